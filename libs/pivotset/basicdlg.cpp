/*
 * Lets the user edit the source points of a work as rows of a list, and copies added or changed
 * points to a shared store file. A row is plain text: FormatSourceRow makes it and ParseSourceRow
 * reads it back, so the list itself holds the data while the dialog is open. The add and change
 * dialogs check an entry in CanClose, then hand it over as text in a transfer buffer, and the list
 * dialog reads it again with ReadBasicEntry. The list is changed first; ToFile then opens the
 * store, adds the point and lets the store save itself.
 */
#include "basicdlg.h"

#include <algorithm>
#include <cstring>

#include "angle.h"
#include "basicxy.h"
#include "codepage.h"
#include "fixedfield.h"
#include "sourcepoints.h"
#include "trigon.h"

namespace {

// One more than the 19 characters the store takes: a number of 20 characters can stand in the
// work, but ToFile refuses it for the shared file.
constexpr size_t NumberLimit = 20;

// A missing control reads as an empty field, which EntryTaken treats as an entry not finished.
std::string EditText(TEdit* edit) { return edit ? edit->GetText() : std::string(); }

// OK of the add and change dialogs; `held` is the number the change dialog
// was given ("" when adding). An empty field keeps the dialog open without a
// word; a number or a coordinate that cannot be taken is told and takes the
// focus.
bool EntryTaken(TDialog& d, TEdit* number, TEdit* x, TEdit* y, const std::string& held) {
  const std::string n = EditText(number), tx = EditText(x), ty = EditText(y);
  if (n.empty() || tx.empty() || ty.empty()) return false;
  if (const std::string problem = NameProblem(n, held); !problem.empty()) {
    d.MessageBox(problem.c_str(), "Orvena", MB_OK | MB_ICONEXCLAMATION);
    number->SetFocus();
    return false;
  }
  double X = 0, Y = 0;
  if (!ReadNumberField(&d, tx.c_str(), "X", X)) {
    x->SetFocus();
    return false;
  }
  if (!ReadNumberField(&d, ty.c_str(), "Y", Y)) {
    y->SetFocus();
    return false;
  }
  std::string name;
  // The last word belongs to the reader that the list dialog runs on the transfer buffer, so a
  // dialog closed with OK holds an entry that reads there too. The values read here are dropped.
  return ReadBasicEntry(n.c_str(), tx.c_str(), ty.c_str(), name, X, Y, held.c_str());
}

}  // namespace

// The results are written only after every check has passed: on false, name, X and Y are as the
// caller left them. A null number counts as empty and is refused; a null `held` counts as "".
bool ReadBasicEntry(const char* number, const char* x, const char* y, std::string& name, double& X, double& Y,
                    const char* held) {
  std::string n = number ? number : "";
  // SpacesNoPasaran works in place on a terminated string, so it gets a writable copy, and the
  // limit below applies to what it leaves.
  std::vector<char> buf(n.begin(), n.end());
  buf.push_back('\0');
  SpacesNoPasaran(buf.data());
  n = buf.data();
  if (n.empty() || n.size() > NumberLimit || NewControl(n, held ? held : "") != std::string_view::npos) return false;
  double vx = 0, vy = 0;
  if (!ReadPlainNumber(x, vx) || !ReadPlainNumber(y, vy)) return false;
  name = n;
  X = vx;
  Y = vy;
  return true;
}

TFont BasicRowFont() { return TFont("Liberation Mono", -12, 0, 0, 0, FW_NORMAL, FIXED_PITCH | FF_MODERN); }

// ------------------------------------------------------------ the list

TBasicXYDialog::TBasicXYDialog(const char* baseFile, TWindow* parent, TResId resId, TModule* module)
    : TDialog(parent, resId, module), BaseFile(baseFile ? baseFile : ""), rowFont_(BasicRowFont()) {
  List = new TListBox(this, IDC_BASICLIST);
  Command(IDC_BASICADDBTN, [this] { BNAddClicked(); });
  Command(IDC_BASICCHANGE, [this] { BNChangeClicked(); });
  Command(IDC_BASICDELETE, [this] { BNDeleteClicked(); });
  Notify(IDC_BASICLIST, LBN_DBLCLK, [this] { LBNDblclk(); });
  Command(998, [this] { BNHelp(); });
}

// The snapshot for CmCancel has to follow the base call, once the list control exists and has its
// rows.
void TBasicXYDialog::SetupWindow() {
  TDialog::SetupWindow();
  List->SetWindowFont(rowFont_);
  rowsGiven_ = Rows();
}

// Sorted, so that only the content counts: a point deleted and added again unchanged is no change,
// even if its row lands elsewhere.
std::vector<std::string> TBasicXYDialog::Rows() const {
  std::vector<std::string> rows;
  for (int i = 0; i < List->GetCount(); ++i) rows.push_back(List->GetString(i));
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TBasicXYDialog::CmCancel() {
  if (Rows() == rowsGiven_) return TDialog::CmCancel();
  const int answer = MessageBox(
      "Список исходных пунктов изменён. Сохранить изменения в работе?\r\n"
      "Пункты, записанные в общую базу исходных пунктов, остаются в ней в любом случае.",
      "Исходные пункты", MB_YESNOCANCEL | MB_ICONQUESTION);
  // Any other answer leaves the dialog open with its rows as they are.
  if (answer == IDYES) CmOk();
  else if (answer == IDNO) TDialog::CmCancel();
}

// TBasicXYArray::Add drops an unfit point without a word, so the same tests are made here first,
// to tell the user that the point is in the work only.
void TBasicXYDialog::ToFile(const std::string& name, double X, double Y) {
  if (!TBasicXYArray::FitsName(name.c_str())) {
    std::string text = "Пункт " + name +
                       " записан только в работу: номер пункта в общей базе исходных пунктов может иметь не более "
                       "19 символов и не может содержать ни знака \"#\", ни управляющих символов (табуляции, "
                       "перевода строки).";
    MessageBox(text.c_str(), "Orvena", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // The limit is 14 characters with three decimals: 9999999999.999 and -999999999.999 just fit,
  // 10000000000.000 has 15.
  if (!TBasicXYArray::FitsCoordinate(X) || !TBasicXYArray::FitsCoordinate(Y)) {
    std::string text = "Пункт " + name +
                       " записан только в работу: координаты в общей базе исходных пунктов должны быть больше "
                       "-1000000000 м и меньше 10000000000 м.";
    MessageBox(text.c_str(), "Orvena", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // The constructor reads the file and the destructor saves it if Add changed something, so the
  // store must go out of scope here for the point to be written. A point already there with equal
  // coordinates causes no save.
  TBasicXYArray store(BaseFile.c_str());
  store.Add(name.c_str(), X, Y);
}

void TBasicXYDialog::BNAddClicked() {
  TAddBasicXYDialogXfer xfer{};
  xfer.ToFile = 1;
  TAddBasicXYDialog dialog(BaseFile.c_str(), this, IDD_BASICADD);
  dialog.SetTransferBuffer(&xfer);
  if (dialog.Execute() != IDOK) return;
  std::string name;
  double X = 0, Y = 0;
  // OK was taken only for an entry that reads.
  if (!ReadBasicEntry(xfer.Number, xfer.X, xfer.Y, name, X, Y)) return;
  // The work holds one point of a number: the new row takes the old one's place.
  for (int i = List->GetCount() - 1; i >= 0; --i) {
    // Going from the last row down keeps the indexes still to come valid: deleting row 3 of 0 to 4
    // moves only row 4. A row that does not parse is left alone.
    std::string other;
    double ox, oy;
    if (ParseSourceRow(List->GetString(i), other, ox, oy) && other == name) List->DeleteString(i);
  }
  List->AddString(FormatSourceRow(name.c_str(), X, Y).c_str());
  if (xfer.ToFile) ToFile(name, X, Y);
}

void TBasicXYDialog::BNChangeClicked() {
  int selected = List->GetSelIndex();
  if (selected < 0) return;
  std::string name;
  double x = 0, y = 0;
  if (!ParseSourceRow(List->GetString(selected), name, x, y)) return;
  TModifyBasicXYDialogXfer xfer{};
  CopyField(xfer.Number, name);
  CopyField(xfer.X, FormatMetres(x));
  CopyField(xfer.Y, FormatMetres(y));
  xfer.ToFile = 1;
  TModifyBasicXYDialog dialog(this, IDD_BASICMODIFY);
  dialog.SetTransferBuffer(&xfer);
  if (dialog.Execute() != IDOK) return;
  double X = 0, Y = 0;
  std::string same;
  // The number read back goes into `same` and is not used: the row and the store keep `name`.
  // Passing it as `held` matches the check made in the dialog's CanClose.
  if (!ReadBasicEntry(xfer.Number, xfer.X, xfer.Y, same, X, Y, name.c_str())) return;
  List->DeleteString(selected);
  // The list decides where the new row stands, so the selection follows the returned index, not
  // the old one.
  int at = List->AddString(FormatSourceRow(name.c_str(), X, Y).c_str());
  List->SetSelIndex(at);
  // The check cannot be cleared: a changed point always goes to the file.
  ToFile(name, X, Y);
}

// Removes the row from the work's list only; the shared store keeps its point.
void TBasicXYDialog::BNDeleteClicked() {
  int selected = List->GetSelIndex();
  if (selected >= 0) List->DeleteString(selected);
}

void TBasicXYDialog::LBNDblclk() { BNChangeClicked(); }

void TBasicXYDialog::BNHelp() { WinHelp(this, "ovhelp.hlp", HELP_CONTEXT, 5011); }

// ------------------------------------------------------------ adding

TAddBasicXYDialog::TAddBasicXYDialog(const char* baseFile, TWindow* parent, TResId resId, TModule* module)
    : TDialog(parent, resId, module), BaseFile(baseFile ? baseFile : ""), rowFont_(BasicRowFont()) {
  Number = new TEdit(this, IDC_BASICNUMBER, 255);
  X = new TEdit(this, IDC_BASICX, 255);
  Y = new TEdit(this, IDC_BASICY, 255);
  Sheet = new TEdit(this, IDC_BASICSHEET, 255);
  Address = new TEdit(this, IDC_BASICADDRESS, 255);
  Note = new TEdit(this, IDC_BASICNOTE, 255);
  List = new TListBox(this, IDC_BASICLIST);
  ToFile = new TCheckBox(this, IDC_BASICTOFILE);
  // The control has the same id as the add button of the list dialog, but here it lists the
  // store's matching points.
  Command(IDC_BASICADDBTN, [this] { BNShowVariantsClicked(); });
  Notify(IDC_BASICLIST, LBN_DBLCLK, [this] { LBNDblclk(); });
  Command(998, [this] { BNHelp(); });
}

void TAddBasicXYDialog::SetupWindow() {
  TDialog::SetupWindow();
  List->SetWindowFont(rowFont_);
}

bool TAddBasicXYDialog::CanClose() { return TDialog::CanClose() && EntryTaken(*this, Number, X, Y, ""); }

// Reads the store anew at each press and lists the points whose number contains the typed text
// anywhere: "12" finds "12" and "112". An empty field matches all points.
void TAddBasicXYDialog::BNShowVariantsClicked() {
  TBasicXYArray store(BaseFile.c_str());
  std::string typed = EditText(Number);
  std::vector<char> buf(typed.begin(), typed.end());
  buf.push_back('\0');
  SpacesNoPasaran(buf.data());
  // Cut to 19 characters, the longest number the store holds; a longer text could match nothing.
  std::string part(buf.data(), strnlen(buf.data(), sizeof(TBasicPoint::Name) - 1));
  List->ClearList();
  for (const TBasicPoint& p : store.Points) {
    std::string name(p.Name, strnlen(p.Name, sizeof p.Name));
    if (name.find(part) != std::string::npos) List->AddString(FormatSourceRow(name.c_str(), p.X, p.Y).c_str());
  }
  // An empty list says why; a store that could not be read has said so.
  if (List->GetCount() > 0 || !store.ReadWhole()) return;
  const std::string text = store.Points.empty()
                               ? "В базе исходных пунктов " + BaseFile + " нет ни одного пункта."
                               : "В базе исходных пунктов нет пунктов, в номере которых есть \"" + part + "\".";
  MessageBox(text.c_str(), "Orvena", MB_OK | MB_ICONINFORMATION);
}

// Only fills the fields; the point is added when OK passes CanClose, like one typed by hand.
void TAddBasicXYDialog::LBNDblclk() {
  int selected = List->GetSelIndex();
  if (selected < 0) return;
  std::string name;
  double x = 0, y = 0;
  if (!ParseSourceRow(List->GetString(selected), name, x, y)) return;
  Number->SetText(name.c_str());
  X->SetText(FormatMetres(x).c_str());
  Y->SetText(FormatMetres(y).c_str());
}

void TAddBasicXYDialog::BNHelp() { WinHelp(this, "ovhelp.hlp", HELP_CONTEXT, 5018); }

// ------------------------------------------------------------ changing

TModifyBasicXYDialog::TModifyBasicXYDialog(TWindow* parent, TResId resId, TModule* module)
    : TDialog(parent, resId, module) {
  Number = new TEdit(this, IDC_BASICNUMBER, 255);
  X = new TEdit(this, IDC_BASICX, 255);
  Y = new TEdit(this, IDC_BASICY, 255);
  ToFile = new TCheckBox(this, IDC_BASICTOFILE);
  Command(998, [this] { BNHelp(); });
}

void TModifyBasicXYDialog::SetupWindow() {
  TDialog::SetupWindow();
  // Taken after the base call, when the field has the number being changed; CanClose later passes
  // it as `held`, so the number is judged against what was given.
  Given = EditText(Number);
}

bool TModifyBasicXYDialog::CanClose() { return TDialog::CanClose() && EntryTaken(*this, Number, X, Y, Given); }

void TModifyBasicXYDialog::BNHelp() { WinHelp(this, "ovhelp.hlp", HELP_CONTEXT, 5020); }
