/*
 * Lets the user keep the two registers of land users and choose a person from them. The list
 * dialog adds, edits and deletes persons, with a card dialog for each kind whose transfer buffer
 * is copied to and from the register entry. The identification dialog shows one person's card and
 * opens the list to choose another. A person is referred to by kind and position in the register,
 * so a deletion first passes through RepairLandUserReferences, which asks the user, clears
 * references to that person and lowers the later ones. LiveReferences brings the references of
 * open identification dialogs into the same repair.
 */
#include "landusers.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "agreementprot.h"
#include "classificator.h"
#include "config.h"
#include "fixedfield.h"
#include "landobject.h"
#include "landobjects.h"
#include "modal.h"
#include "ovclient.h"
#include "pstream.h"
#include "registers.h"
#include "resource.h"
#include "workkit.h"

namespace {

// Both widths are deduced, so a register field and a dialog field can be copied without either
// size being written at the call.
template <size_t N, size_t M>
void Copy(char (&to)[N], const char (&from)[M]) {
  CopyField(to, FieldText(from));
}

// The document types of "qlf_11.qlf", the one whose text is `selected`
// chosen (nothing when the key has no entry).
void FillDocTypes(TComboBoxData& data, int selected) {
  TClassificator types(ClassifierFile("qlf_11.qlf").c_str());
  char text[256];
  std::string chosen;
  // The text is kept apart because the loop below reuses the same buffer. A key of -1 or one
  // without an entry leaves it empty, and then no line is chosen.
  if (selected != -1 && types.GetValue(selected, text, sizeof text) != -1) chosen = text;
  for (int key = types.GetFirstKey(); key != -1; key = types.GetNextKey()) {
    types.GetValue(key, text, sizeof text);
    // The key travels as the line's data, where ChosenDocType finds it again. The test on SelIndex
    // keeps a later entry with the same text from taking over the choice.
    data.AddStringItem(text, static_cast<uint32>(key), !chosen.empty() && chosen == text && data.SelIndex < 0);
  }
}

// Turns the chosen line back into its classifier key. With no line chosen, or an index past the
// stored data, the result is -1, the value for no document type.
int ChosenDocType(const TComboBoxData& data) {
  const int i = data.SelIndex;
  if (i < 0 || i >= static_cast<int>(data.ItemDatas.size())) return -1;
  return static_cast<int32_t>(data.ItemDatas[static_cast<size_t>(i)]);
}

// DocType is not copied here: BNEditClicked passes it to FillDocTypes, which fills the list and
// chooses the line.
void ToBuffer(TPhisucalSubjectDlgXfer& x, const TPhisicalSubject& p) {
  Copy(x.FullName, p.FullName);
  Copy(x.ShortName, p.ShortName);
  Copy(x.BirthYear, p.BirthYear);
  Copy(x.DocNumber, p.DocNumber);
  Copy(x.DocSeries, p.DocSeries);
  Copy(x.IssuedBy, p.IssuedBy);
  Copy(x.IssueDate, p.IssueDate);
  Copy(x.Address, p.Address);
  Copy(x.Note, p.Note);
}

void FromBuffer(TPhisicalSubject& p, const TPhisucalSubjectDlgXfer& x) {
  Copy(p.FullName, x.FullName);
  Copy(p.ShortName, x.ShortName);
  Copy(p.BirthYear, x.BirthYear);
  Copy(p.DocNumber, x.DocNumber);
  Copy(p.DocSeries, x.DocSeries);
  Copy(p.IssuedBy, x.IssuedBy);
  Copy(p.IssueDate, x.IssueDate);
  Copy(p.Address, x.Address);
  Copy(p.Note, x.Note);
  // The keys are read from the list's line data, so the buffer must have been through FillDocTypes
  // before the dialog ran.
  p.DocType = ChosenDocType(x.DocTypes);
}

void ToBuffer(TUridicalSubjectDlgXfer& x, const TUridicalSubject& p) {
  Copy(x.FullName, p.FullName);
  Copy(x.ShortName, p.ShortName);
  Copy(x.RegNumber, p.RegNumber);
  Copy(x.LegalAddress, p.LegalAddress);
  Copy(x.Note, p.Note);
}

void FromBuffer(TUridicalSubject& p, const TUridicalSubjectDlgXfer& x) {
  Copy(p.FullName, x.FullName);
  Copy(p.ShortName, x.ShortName);
  Copy(p.RegNumber, x.RegNumber);
  Copy(p.LegalAddress, x.LegalAddress);
  Copy(p.Note, x.Note);
}

// Setting the first character to zero is enough to make each field an empty text.
void EmptyTexts(TPhisucalSubjectDlgXfer& x) {
  for (char* f : {x.FullName, x.ShortName, x.BirthYear, x.DocNumber, x.DocSeries, x.IssuedBy, x.IssueDate, x.Address, x.Note})
    f[0] = 0;
}

// The references held by open identification dialogs: a deletion made in
// their list dialog repairs them as it repairs the objects'.
std::vector<std::pair<int*, int*>> LiveReferences;

// The result is null both when the window is not the client and when the client has no open work,
// so callers need only one test.
TWork* WorkOf(TWindow* client) {
  auto* c = dynamic_cast<TOvMDIClient*>(client);
  return c ? ::WorkOf(*c) : nullptr;
}

// A register changed by the list dialog of `client`: what the status bar
// said of earlier events no longer applies.
void MovedOn(TWindow* client) {
  if (auto* c = dynamic_cast<TOvMDIClient*>(client)) c->StatusMovedOn();
}

}  // namespace

// A template that is already registered is left as it is, which lets every dialog constructor here
// that uses these templates call this again. The control numbers must agree with those the
// constructors bind.
void RegisterLandUserDialogs() {
  if (!FindDialog(10052)) {
    TDlgTemplate t{10052, "Список землепользователей", 0, 0, 330, 170, {}};
    // LBS_NOTIFY makes the list report selection changes and double clicks, which the dialog
    // handles. LBS_SORT must stay out: a line's position is used as the person's position in the
    // register.
    const uint32 list = LBS_NOTIFY | WS_VSCROLL;
    t.Items = {
        {TCtlKind::Static, -1, "Физические лица", 8, 6, 120, 8},
        {TCtlKind::ListBox, 6501, "", 8, 16, 120, 126, list},
        {TCtlKind::Button, 5001, "Добавить", 8, 146, 58, 14},
        {TCtlKind::Button, 5003, "Удалить", 70, 146, 58, 14},
        {TCtlKind::Static, -1, "Юридические лица", 136, 6, 120, 8},
        {TCtlKind::ListBox, 6502, "", 136, 16, 120, 126, list},
        {TCtlKind::Button, 5002, "Добавить", 136, 146, 58, 14},
        {TCtlKind::Button, 5004, "Удалить", 198, 146, 58, 14},
        {TCtlKind::DefButton, IDOK, "OK", 264, 16, 58, 14},
        {TCtlKind::Button, IDCANCEL, "Отмена", 264, 34, 58, 14},
        {TCtlKind::Button, 5005, "Правка", 264, 60, 58, 14},
        {TCtlKind::Button, 998, "Справка", 264, 86, 58, 14},
    };
    RegisterDialog(t);
  }
  if (!FindDialog(10054)) {
    TDlgTemplate t{10054, "Физическое лицо", 0, 0, 300, 200, {}};
    const char* labels[] = {"Полное ФИО", "Краткое ФИО", "Год рождения", "Тип документа", "Номер документа",
                            "Серия документа", "Кем выдан", "Дата выдачи", "Адрес прописки", "Примечание"};
    // These run in step with the labels. 6101, the document type, stands among the edit fields so
    // that it keeps its row in the column.
    const int ids[] = {4101, 4102, 4103, 6101, 4104, 4105, 4106, 4107, 4108, 4109};
    for (int i = 0; i < 10; ++i) {
      // Rows are 18 units apart, so the fourth one (i = 3) starts at 8 + 54 = 62.
      const int y = 8 + i * 18;
      t.Items.push_back({TCtlKind::Static, -1, labels[i], 8, y + 2, 70, 8});
      // A combo box's height includes its dropped-down list, hence 80 where an edit field has 12.
      if (ids[i] == 6101) t.Items.push_back({TCtlKind::ComboBox, 6101, "", 80, y, 150, 80, CBS_DROPDOWNLIST});
      else t.Items.push_back({TCtlKind::Edit, ids[i], "", 80, y, 150, 12});
    }
    t.Items.push_back({TCtlKind::DefButton, IDOK, "OK", 240, 8, 52, 14});
    t.Items.push_back({TCtlKind::Button, IDCANCEL, "Отмена", 240, 26, 52, 14});
    t.Items.push_back({TCtlKind::Button, 998, "Справка", 240, 44, 52, 14});
    RegisterDialog(t);
  }
  if (!FindDialog(10055)) {
    TDlgTemplate t{10055, "Юридическое лицо", 0, 0, 300, 110, {}};
    const char* labels[] = {"Полное наименование", "Краткое наименование", "Реестровый номер", "Юридический адрес",
                            "Примечание"};
    for (int i = 0; i < 5; ++i) {
      const int y = 8 + i * 18;
      t.Items.push_back({TCtlKind::Static, -1, labels[i], 8, y + 2, 80, 8});
      // This gives 4101 to 4105, the numbers TUridicalSubjectDlg binds its fields to.
      t.Items.push_back({TCtlKind::Edit, 4101 + i, "", 90, y, 140, 12});
    }
    t.Items.push_back({TCtlKind::DefButton, IDOK, "OK", 240, 8, 52, 14});
    t.Items.push_back({TCtlKind::Button, IDCANCEL, "Отмена", 240, 26, 52, 14});
    t.Items.push_back({TCtlKind::Button, 998, "Справка", 240, 44, 52, 14});
    RegisterDialog(t);
  }
}

// ------------------------------------------------------------ person cards

TPhisucalSubjectDlg::TPhisucalSubjectDlg(TWindow* parent, TResId resId, TModule* module)
    : TDialog(parent, resId, module) {
  RegisterLandUserDialogs();
  // The limits repeat the widths of the fields in TPhisicalSubject, such as 5 for BirthYear;
  // change them together. The order of creation is the order in which the transfer buffer is
  // matched to the controls.
  new TEdit(this, 4101, 255);
  new TEdit(this, 4102, 50);
  new TEdit(this, 4103, 5);
  new TComboBox(this, 6101, 1);
  new TEdit(this, 4104, 10);
  new TEdit(this, 4105, 10);
  new TEdit(this, 4106, 255);
  new TEdit(this, 4107, 11);
  new TEdit(this, 4108, 255);
  new TEdit(this, 4109, 255);
  Command(998, [this] { WinHelp(this, "ovhelp.hlp", HELP_CONTEXT, 5005); });
}

TUridicalSubjectDlg::TUridicalSubjectDlg(TWindow* parent, TResId resId, TModule* module)
    : TDialog(parent, resId, module) {
  RegisterLandUserDialogs();
  // The numbers are shared with the other card but mean other fields: 4103 is the register number
  // with a width of 50 here, and the birth year with a width of 5 there.
  new TEdit(this, 4101, 255);
  new TEdit(this, 4102, 50);
  new TEdit(this, 4103, 50);
  new TEdit(this, 4104, 255);
  new TEdit(this, 4105, 255);
  Command(998, [this] { WinHelp(this, "ovhelp.hlp", HELP_CONTEXT, 5004); });
}

// ------------------------------------------------------------ the list

TSubjectListDlg::TSubjectListDlg(TWindow* parent, TResId resId, TModule* module) : TDialog(parent, resId, module) {
  RegisterLandUserDialogs();
  Phisical = new TListBox(this, 6501);
  Uridical = new TListBox(this, 6502);
  // The dialog only points at the registers, which belong to the work. The work is found through
  // the parent, so the parent has to be the client.
  if (TWork* work = WorkOf(parent)) {
    phisical_ = &work->PhisicalSubjects;
    uridical_ = &work->UridicalSubjects;
  }
  Command(5001, [this] { BNAddPhisicalClicked(); });
  Command(5002, [this] { BNAddUridicalClicked(); });
  Command(5003, [this] { BNDeletePhisicalClicked(); });
  Command(5004, [this] { BNDeleteUridicalClicked(); });
  Command(5005, [this] { BNEditClicked(); });
  Command(998, [this] { WinHelp(this, "ovhelp.hlp", HELP_CONTEXT, 5006); });
  // Selecting in one list clears the other, so that one person at most is chosen across both.
  // Editing and identification look at both lists and count on this.
  Notify(6501, LBN_SELCHANGE, [this] { Uridical->SetSelIndex(-1); });
  Notify(6502, LBN_SELCHANGE, [this] { Phisical->SetSelIndex(-1); });
  Notify(6501, LBN_DBLCLK, [this] { BNEditClicked(); });
  Notify(6502, LBN_DBLCLK, [this] { BNEditClicked(); });
}

void TSubjectListDlg::SetupWindow() {
  TDialog::SetupWindow();
  // Lines are added in register order, so line i stands for person i. Adding, editing and deleting
  // keep that match.
  if (phisical_)
    for (int i = 0; i < phisical_->Count(); ++i) Phisical->AddString((*phisical_)[i]->ShortName);
  if (uridical_)
    for (int i = 0; i < uridical_->Count(); ++i) Uridical->AddString((*uridical_)[i]->ShortName);
}

// OK needs a person selected in one of the lists, so that a caller who gets IDOK has a selection
// to take over.
bool TSubjectListDlg::CanClose() {
  return TDialog::CanClose() && (Uridical->GetSelIndex() >= 0 || Phisical->GetSelIndex() >= 0);
}

void TSubjectListDlg::BNAddPhisicalClicked() {
  if (!phisical_) return;
  TPhisucalSubjectDlgXfer xfer{};
  EmptyTexts(xfer);
  // The document types are loaded before the card opens, with none chosen for a new person.
  FillDocTypes(xfer.DocTypes, -1);
  TPhisucalSubjectDlg dialog(this);
  dialog.SetTransferBuffer(&xfer);
  if (dialog.Execute() != IDOK) return;
  // Nothing has changed up to this point, so a cancelled card leaves no trace. From here the new
  // line and the new entry both go to the end and get the same position. The parent is the client,
  // whose status bar is meant.
  MovedOn(GetParent());
  Phisical->AddString(xfer.ShortName);
  auto* p = new TPhisicalSubject;
  phisical_->Add(p);
  FromBuffer(*p, xfer);
}

// Works as for a natural person, but the value-initialised buffer needs no further filling, since
// this card has no classifier list.
void TSubjectListDlg::BNAddUridicalClicked() {
  if (!uridical_) return;
  TUridicalSubjectDlgXfer xfer{};
  TUridicalSubjectDlg dialog(this);
  dialog.SetTransferBuffer(&xfer);
  if (dialog.Execute() != IDOK) return;
  MovedOn(GetParent());
  Uridical->AddString(xfer.ShortName);
  auto* p = new TUridicalSubject;
  uridical_->Add(p);
  FromBuffer(*p, xfer);
}

// Serves both the edit button and a double click in either list. The card works on a copy of the
// entry, which is written back only after OK.
void TSubjectListDlg::BNEditClicked() {
  const int a = Phisical->GetSelIndex();
  if (phisical_ && a >= 0 && a < phisical_->Count()) {
    TPhisicalSubject& p = *(*phisical_)[a];
    TPhisucalSubjectDlgXfer xfer{};
    ToBuffer(xfer, p);
    // The stored key decides which line is chosen when the card opens.
    FillDocTypes(xfer.DocTypes, p.DocType);
    TPhisucalSubjectDlg dialog(this);
    dialog.SetTransferBuffer(&xfer);
    if (dialog.Execute() == IDOK) {
      MovedOn(GetParent());
      // The line is replaced at its own position, because moving it would break the match with the
      // register. The selection is then cleared, so the user selects again before OK or another
      // edit.
      Phisical->DeleteString(a);
      Phisical->InsertString(xfer.ShortName, a);
      Phisical->SetSelIndex(-1);
      FromBuffer(p, xfer);
    }
  }
  const int b = Uridical->GetSelIndex();
  if (uridical_ && b >= 0 && b < uridical_->Count()) {
    TUridicalSubject& p = *(*uridical_)[b];
    TUridicalSubjectDlgXfer xfer{};
    ToBuffer(xfer, p);
    TUridicalSubjectDlg dialog(this);
    dialog.SetTransferBuffer(&xfer);
    if (dialog.Execute() == IDOK) {
      MovedOn(GetParent());
      // The same replacement in place as for natural persons, for the same reason.
      Uridical->DeleteString(b);
      Uridical->InsertString(xfer.ShortName, b);
      Uridical->SetSelIndex(-1);
      FromBuffer(p, xfer);
    }
  }
}

namespace {

// This general question comes first; RepairLandUserReferences then asks again for each place where
// the person is used.
bool AskDelete(TWindow* owner) {
  return MessageBox(owner, "Вы действительно хотите удалить землепользователя?", "Предупреждение",
                    MB_YESNO | MB_ICONQUESTION) == IDYES;
}

}  // namespace

void TSubjectListDlg::BNDeletePhisicalClicked() {
  const int a = Phisical->GetSelIndex();
  // The client does the deleting, because the references in land objects have to be repaired as
  // well. The line is removed only when the client reports 1, so a refusal leaves list and
  // register in step.
  auto* client = dynamic_cast<TOvMDIClient*>(GetParent());
  if (a < 0 || !client || !AskDelete(this)) return;
  if (client->DeletePhisicalSubject(a)) Phisical->DeleteString(a);
}

void TSubjectListDlg::BNDeleteUridicalClicked() {
  const int b = Uridical->GetSelIndex();
  auto* client = dynamic_cast<TOvMDIClient*>(GetParent());
  // Stops on no selection, on a parent that is not the client, or on a "no", in that order, so the
  // question appears only when there is something to delete.
  if (b < 0 || !client || !AskDelete(this)) return;
  if (client->DeleteUridicalSubject(b)) Uridical->DeleteString(b);
}

// ------------------------------------------------------------ deleting a person

namespace {

// A person reference held by a land object.
struct TLandUserRef {
  // Both pointers lead into the owner of the reference, so writing through them changes it
  // directly. They hold only while that owner stays where it is.
  int* kind;
  int* index;
  const char* document;  // null: the object's own land user
};

// Gathers each place in the object that names a person: its own land user, two in MZDescription if
// there is one, and two in each protocol segment. With MZDescription and three segments that makes
// 1 + 2 + 6 = 9. A new field that names a person must be added here, or a deletion will not repair
// it.
std::vector<TLandUserRef> LandUserRefsOf(TObject& o) {
  std::vector<TLandUserRef> refs;
  refs.push_back({&o.LandUserKind, &o.LandUserIndex, nullptr});
  if (TMZDescription* act = o.MZDescription) {
    refs.push_back({&act->LandUserKind, &act->LandUserIndex, "Описание межевых"});
    refs.push_back({&act->RepKind, &act->RepIndex, "Описание межевых"});
  }
  for (int i = 0; i < o.AgreementProt.Count(); ++i) {
    TAgreementProtItem& s = *o.AgreementProt[i];
    refs.push_back({&s.LandUserKind, &s.LandUserIndex, "Протокол согласования"});
    refs.push_back({&s.RepKind, &s.RepIndex, "Протокол согласования"});
  }
  return refs;
}

}  // namespace

// Clears, without asking, the references of this kind that point past a register of `count`
// persons. With a count of 5, index 4 stays, while index 5 becomes kind 0 and index -1.
void ForgetLandUsersFrom(const std::vector<TObject*>& objects, int kind, int count) {
  for (TObject* o : objects)
    for (const TLandUserRef& r : LandUserRefsOf(*o))
      if (*r.kind == kind && *r.index >= count) {
        *r.kind = 0;
        *r.index = -1;
      }
}

// Works in two passes: first it asks about every use in the objects, then it changes references. A
// "no" to any question therefore returns 0 with nothing changed. On 1 the references already suit
// the shortened register, and the caller must destroy the entry.
int RepairLandUserReferences(const void* owner, const std::vector<TObject*>& objects, int kind, int index) {
  for (size_t n = 0; n < objects.size(); ++n)
    for (const TLandUserRef& r : LandUserRefsOf(*objects[n])) {
      if (*r.kind != kind || *r.index != index) continue;
      char text[300];
      if (r.document)
        std::snprintf(text, sizeof text,
                      "Землепользователь участвует в документе '%s' объекта №%u !\nВы по прежнему хотите его удалить?",
                      r.document, static_cast<unsigned>(n + 1));
      else
        std::snprintf(text, sizeof text,
                      "Землепользователь является землевладельцем объекта №%u !\nВы по прежнему хотите его удалить?",
                      static_cast<unsigned>(n + 1));
      if (MessageBox(owner, text, "Предупреждение", MB_YESNO | MB_ICONQUESTION) != IDYES) return 0;
    }
  // An open identification dialog may hold the very field of an object or an
  // act: each reference is repaired once, however many places hold it.
  std::vector<TLandUserRef> all;
  // References are the same when their index fields share an address. Without this test a field
  // held twice would be lowered twice: when person 3 is deleted, index 5 would end as 3 and not 4.
  auto add = [&all](const TLandUserRef& r) {
    for (const TLandUserRef& seen : all)
      if (seen.index == r.index) return;
    all.push_back(r);
  };
  for (TObject* o : objects)
    for (const TLandUserRef& r : LandUserRefsOf(*o)) add(r);
  // Open identification dialogs take part in the repair only; no question is asked about them.
  for (auto& [k, i] : LiveReferences) add({k, i, nullptr});
  for (const TLandUserRef& r : all) {
    if (*r.kind != kind) continue;
    if (*r.index == index) {
      *r.kind = 0;
      *r.index = -1;
    } else if (*r.index > index) {
      // Later persons move down one place when the entry goes. Deleting person 2 turns index 4
      // into 3, leaves 1 alone and clears 2.
      --*r.index;
    }
  }
  return 1;
}

int TOvMDIClient::DeletePhisicalSubject(int index) {
  TWork* work = WorkOf(this);
  if (!work || index < 0 || index >= work->PhisicalSubjects.Count()) return 0;
  // The repair comes before the entry is destroyed, since the user can still refuse and the
  // indices are compared with the register as it stands. The 2 is lkPhisical.
  if (!RepairLandUserReferences(this, work->Objects.Items, 2, index)) return 0;
  StatusMovedOn();
  work->PhisicalSubjects.Destroy(index);
  return 1;
}

int TOvMDIClient::DeleteUridicalSubject(int index) {
  TWork* work = WorkOf(this);
  if (!work || index < 0 || index >= work->UridicalSubjects.Count()) return 0;
  // The 1 is lkUridical, so references to natural persons with the same index are not touched.
  if (!RepairLandUserReferences(this, work->Objects.Items, 1, index)) return 0;
  StatusMovedOn();
  work->UridicalSubjects.Destroy(index);
  return 1;
}

// The result is not needed, because the list dialog changes the registers as the user goes. The
// client must be the parent: through it the dialog finds the work and carries out deletions.
void CmLandUsers(TOvMDIClient* client) {
  TSubjectListDlg dialog(client, 10052);
  dialog.Execute();
}

// ------------------------------------------------------------ identification

std::string PersonCard(TWindow* client, int kind, int index) {
  TWork* work = WorkOf(client);
  // The precisions in the formats cut each text to its field's width less one. For a natural
  // person the texts come to at most 4 * 254 + 49 + 4 + 9 + 9 + 10 = 1097 characters, which leaves
  // ample room for the labels.
  char card[4096];
  if (work && kind == 2 && index >= 0 && index < work->PhisicalSubjects.Count()) {
    const TPhisicalSubject& p = *work->PhisicalSubjects[index];
    std::snprintf(card, sizeof card,
                  "Физическое лицо\r\nФИО полное: %.254s\r\nФИО краткое: %.49s\r\nГод рождения: %.4s\r\nТип документа: "
                  "\r\nНомер документа: %.9s\r\nСерия документа: %.9s\r\nМесто выдачи документа: %.254s\r\nДата "
                  "выдачи документа: %.10s\r\nАдрес прописки: %.254s\r\nПримечание: %.254s\r\n",
                  p.FullName, p.ShortName, p.BirthYear, p.DocNumber, p.DocSeries, p.IssuedBy, p.IssueDate, p.Address,
                  p.Note);
    return card;
  }
  if (work && kind == 1 && index >= 0 && index < work->UridicalSubjects.Count()) {
    const TUridicalSubject& p = *work->UridicalSubjects[index];
    std::snprintf(card, sizeof card,
                  "Юридическое лицо\r\nПолное наименование: %.254s\r\nКраткое наименование: %.49s\r\nРегистрационный "
                  "номер: %.49s\r\nЮридический адрес: %.254s\r\nПримечание: %.254s\r\n",
                  p.FullName, p.ShortName, p.RegNumber, p.LegalAddress, p.Note);
    return card;
  }
  // Reached for kind 0, for an index outside the register and when no work is open.
  return "Субъект не определен";
}

void RegisterIdentificationDialog() {
  if (FindDialog(10051)) return;
  TDlgTemplate t{10051, "Идентификация субъекта", 0, 0, 300, 170, {}};
  t.Items = {
      {TCtlKind::Edit, 4101, "", 8, 8, 220, 154, ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_HSCROLL},
      {TCtlKind::DefButton, IDOK, "OK", 238, 8, 54, 14},
      {TCtlKind::Button, IDCANCEL, "Отмена", 238, 26, 54, 14},
      {TCtlKind::Button, 5001, "Правка", 238, 52, 54, 14},
      {TCtlKind::Button, 998, "Справка", 238, 78, 54, 14},
  };
  RegisterDialog(t);
}

TObjectIDDlg::TObjectIDDlg(TWindow* parent, int& kind, int& index, TResId resId, TModule* module)
    : TDialog(parent, resId, module), kind_(kind), index_(index) {
  RegisterIdentificationDialog();
  // Registered for as long as the dialog lives: its edit button opens the list, where a deletion
  // may shift or remove the very person held here.
  LiveReferences.emplace_back(&kind_, &index_);
  Card = new TEdit(this, 4101, 4096);
  Command(5001, [this] { BNEditClicked(); });
  Command(998, [this] { WinHelp(this, "ovhelp.hlp", HELP_CONTEXT, 5007); });
}

TObjectIDDlg::~TObjectIDDlg() {
  // Takes out one entry for this dialog's variable, the latest, so another dialog open on the same
  // variable keeps its own.
  for (size_t i = LiveReferences.size(); i-- > 0;)
    if (LiveReferences[i].first == &kind_) {
      LiveReferences.erase(LiveReferences.begin() + static_cast<long>(i));
      break;
    }
}

// The card is filled here and not in the constructor, because the edit control's window exists
// only after the base call.
void TObjectIDDlg::SetupWindow() {
  TDialog::SetupWindow();
  ShowCard();
}

void TObjectIDDlg::ShowCard() { Card->SetText(PersonCard(GetParent(), kind_, index_).c_str()); }

void TObjectIDDlg::BNEditClicked() {
  TSubjectListDlgXfer xfer;
  // The list gets the client as its parent, not this dialog, because it looks up the work and
  // carries out deletions through its parent.
  TSubjectListDlg list(GetParent());
  list.SetTransferBuffer(&xfer);
  if (list.Execute() == IDOK) {
    // A selected line's position is the person's index in the register. The choice goes straight
    // into the caller's variables through the references.
    if (xfer.Uridical.GetSelCount() > 0) {
      kind_ = 1;
      index_ = xfer.Uridical.SelIndices[0];
    }
    if (xfer.Phisical.GetSelCount() > 0) {
      kind_ = 2;
      index_ = xfer.Phisical.SelIndices[0];
    }
  }
  // Done after a cancelled list as well, since persons may have been edited or deleted while it
  // was open.
  ShowCard();
}

void CmNewObject(TOvMDIClient* client) {
  TWork* work = WorkOf(client);
  if (!work) return;
  // Starts with no person, so OK without a choice makes an object with kind 0 and index -1. While
  // the dialog is open these two variables are among LiveReferences and follow deletions.
  int kind = 0, index = -1;
  TObjectIDDlg dialog(client, kind, index);
  if (dialog.Execute() != IDOK) return;
  work->Objects.NewObject(kind, index, 1);
}

// The status bar moves on only after OK; the dialog's result goes back to the caller unchanged.
int TLandObjects::Identify(int& kind, int& index) {
  TObjectIDDlg dialog(&client_, kind, index);
  const int result = dialog.Execute();
  if (result == IDOK) MovedOn();
  return result;
}

void TLandObjects::AgreementProtocol(TObject& object) {
  // The dialog is owned by the object's own window, so without one nothing is opened.
  auto* window = dynamic_cast<TWindow*>(object.Window);
  if (!window) return;
  // The dialog changes the protocol as the user goes, whichever way it
  // closes: what it changed is found by the protocol's record.
  auto record = [&object] {
    opstream os;
    object.AgreementProt.Write(os);
    return os.data();
  };
  const std::string before = record();
  TAgreementProtDialog dialog(window, &client_);
  dialog.Execute();
  if (record() != before) MovedOn();
}
