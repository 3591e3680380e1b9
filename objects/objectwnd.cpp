/*
 * Two kinds of MDI window: one lists an object's houses and catalogs, the other edits one of its
 * documents in a grid. Menu commands, double clicks and grid events go through handlers bound in
 * the constructors, which pass the work on to the object or document and first check that the
 * pointer is still set, since closing clears it. The document window keeps grid rows and document
 * rows apart through shown_, the grid index of a blank row the document does not have, or -1.
 * Events coming from the grid must be translated with DocRow or TakeRow before the document is
 * touched, and document rows with GridRow on the way back.
 */
#include "objectwnd.h"

#include <string>

#include "addressdlg.h"
#include "classificator.h"
#include "dialog.h"
#include "infodialogs.h"
#include "modal.h"
#include "resource.h"
#include "selectdialog.h"

// The hooks are empty until the program sets them. Without Dispose a closed object window deletes
// itself, and without Print command 119 stays disabled.
std::function<void(TObjectWindow*)> TObjectWindow::Dispose;
std::function<void(TObject&, TWindow*)> TObjectWindow::Print;
std::function<void(TObjectDocument&, const char*)> TDocumentWnd::Print;

// Both window constructors call this, so each menu is looked up first and registered only once.
// The numbers must agree with those the constructors and MenuOf put into the frames' menu
// descriptions.
void RegisterObjectMenus() {
  if (!FindMenu(11003))
    RegisterMenu({11003,
                  {{"Объект", -1,
                    {{"Новая экспликация...\tCtrl+D", 102},
                     // No key: Ctrl+C stays the copy of the fields and grids.
                     {"Новый участок...", 101},
                     {nullptr},
                     {"Титульный лист...", 103},
                     {"Адрес...", 223},
                     {nullptr},
                     {"Межевые знаки", 202},
                     {"Опись документов", 201},
                     {"Ведомость площадей", 200},
                     {"Земли по видам", 225},
                     {"Протокол согласований", 199}}}}});
  if (!FindMenu(11012))
    RegisterMenu({11012,
                  {{"Площади", -1,
                    {{"Значение...\tF2", 216}, {"Добавить запись", 209}, {nullptr}, {"Заполнить стандартно", 206}}}}});
  if (!FindMenu(11013))
    RegisterMenu({11013,
                  {{"Документы", -1,
                    {{"Значение...\tF2", 216}, {"Добавить запись", 211}, {nullptr}, {"Заполнить стандартно", 205}}}}});
  if (!FindMenu(11014))
    RegisterMenu({11014,
                  {{"Межевые", -1,
                    {{"Землепользователь", 221},
                     {"Представитель з/п", 220},
                     {nullptr},
                     {"Заполнить автоматически", 204},
                     {"Значение...\tF2", 216}}}}});
}

namespace {

// LBS_SORT is taken out because a line's position is used as an index into Houses or Catalogs; a
// sorted list would open the wrong part on a double click. LBS_NOTIFY is needed for the double
// click to be reported at all.
TListBox* MakeList(TWindow* parent, int id) {
  auto* list = new TListBox(parent, id, 0, 0, 0, 0);
  list->Attr.Style = (list->Attr.Style & ~uint32(LBS_SORT)) | LBS_NOTIFY | WS_VSCROLL | LBS_NOINTEGRALHEIGHT;
  return list;
}

}  // namespace

// ------------------------------------------------------------ the object window

TObjectWindow::TObjectWindow(TMDIClient& mdiClient, TOvMDIClient* client, const char* title, TObject* object)
    : TFramedItemWindow(mdiClient, client, title), Object(object) {
  RegisterObjectMenus();
  HouseList = MakeList(this, 100);
  CatalogList = MakeList(this, 101);
  Command(129, [this] {
    if (Object) Object->Compute();
  });
  Command(102, [this] {
    if (Object) Object->CmNewHouse();
  });
  Command(101, [this] {
    if (Object) Object->CmNewCatalog();
  });
  Command(223, [this] {
    if (Object) Object->CmAddress();
  });
  // The object's land user; the caption follows whatever closed the dialog.
  Command(103, [this] {
    if (!Object || !Object->ObjectHost) return;
    Object->ObjectHost->Identify(Object->LandUserKind, Object->LandUserIndex);
    Object->UpdateCaption();
  });
  Command(199, [this] {
    if (Object && Object->ObjectHost) Object->ObjectHost->AgreementProtocol(*Object);
  });
  // The id is captured by value, since the handler runs long after the loop variable is gone.
  for (int id : {cmBoundaryMarks, cmDocuments, cmAreaStatement, cmLandsByKind})
    Command(id, [this, id] {
      if (Object) Object->ShowDocument(id);
    });
  // Deleting the object closes this window: nothing of it is used afterwards.
  Command(124, [this] {
    if (Object) Object->CmDelete();
  });
  Command(125, [this] {
    if (Object) Object->Hide();
  });
  Command(235, [this] { WinHelp(this, "ovhelp.hlp", HELP_CONTEXT, 6007); });
  Command(119, [this] {
    if (Object && Print) Print(*Object, this);
  });
  Enabler(119, [](TCommandEnabler& ce) { ce.Enable(static_cast<bool>(Print)); });
  // The selected line doubles as the index of the house, so lines must stay in the order of
  // Houses. With no selection the index is negative and nothing opens; the catalogs below follow
  // the same rule.
  Notify(100, LBN_DBLCLK, [this] {
    int i = HouseList->GetSelIndex();
    if (Object && i >= 0 && i < Object->HouseCount) Object->Houses[static_cast<size_t>(i)]->Show();
  });
  Notify(101, LBN_DBLCLK, [this] {
    int i = CatalogList->GetSelIndex();
    if (Object && i >= 0 && i < Object->CatalogCount) Object->Catalogs[static_cast<size_t>(i)]->Show();
  });
  if (TMDIChild* frame = Frame()) frame->SetMenuDescr(TMenuDescr(11003, 0, 1, 0, 0, 0, 0));
}

// The object's pointer is cleared only if it still names this window, so another window opened for
// the object keeps its link. After Close the pointer Object is already null and the object is not
// touched here.
TObjectWindow::~TObjectWindow() {
  if (Object && Object->Window == static_cast<TItemWindow*>(this)) Object->Window = nullptr;
}

void TObjectWindow::SetupWindow() {
  TCWindow::SetupWindow();
  TRect r = GetClientRect();
  Layout(r.Width(), r.Height());
}

// Catalogs take the upper half and houses the lower. The offset of -1 pushes the outer border out
// of the client area: with a height of 400 the catalogs run from -1 to 199 and the houses from 200
// to 400.
void TObjectWindow::Layout(int w, int h) {
  CatalogList->MoveWindow(-1, -1, w, h / 2);
  HouseList->MoveWindow(-1, h / 2, w, h / 2);
}

void TObjectWindow::EvSize(uint sizeType, const TSize& size) {
  TCWindow::EvSize(sizeType, size);
  Layout(size.cx, size.cy);
}

// Focus goes on to the catalogs so that the keyboard works in a list at once, but only when that
// list has a window to receive it.
void TObjectWindow::EvSetFocus(HWND lostFocus) {
  TCWindow::EvSetFocus(lostFocus);
  if (CatalogList->IsWindow()) CatalogList->SetFocus();
}

// The font goes on to the lists and to the open windows of the parts and
// documents.
void TObjectWindow::EvSetFont(TParam1 font, bool redraw) {
  TCWindow::EvSetFont(font, redraw);
  CatalogList->SendMessage(WM_SETFONT, font, redraw);
  HouseList->SendMessage(WM_SETFONT, font, redraw);
  if (!Object) return;
  // A part or document may be absent or have no window open; both cases are passed over. The cast
  // is needed because an item holds its window by another base than TWindow.
  auto relay = [&](TWindowsShell* item) {
    if (auto* w = item ? dynamic_cast<TWindow*>(item->Window) : nullptr) w->SendMessage(WM_SETFONT, font, redraw);
  };
  for (THouse* h : Object->Houses) relay(h);
  for (TCatalog* c : Object->Catalogs) relay(c);
  relay(Object->MZDescription);
  relay(Object->AreaDescription);
  relay(Object->DocumentList);
  relay(Object->AreaByType);
}

void TObjectWindow::AppendLine(int listId, const std::string& text) {
  TListBox* list = listId == ListHouses ? HouseList : CatalogList;
  list->AddString(text.c_str());
}

// Only the last line can go, which keeps the remaining positions equal to the indexes of the
// parts. An empty list is left alone.
void TObjectWindow::RemoveLastLine(int listId) {
  TListBox* list = listId == ListHouses ? HouseList : CatalogList;
  int n = list->GetCount();
  if (n > 0) list->DeleteString(n - 1);
}

// Object is cleared first, so that handlers run while the frame closes, and the destructor later,
// find nothing to work on. The window may be gone after the last statement, so no member may be
// used past it.
void TObjectWindow::Close() {
  Object = nullptr;
  CloseFrame();
  if (Dispose) Dispose(this);
  else delete this;
}

// A missing buffer, an unknown dialog number, or the address dialog without an object all give
// IDCANCEL, so a caller sees them as the user backing out.
int TObjectWindow::ExecuteDialog(int resId, void* transfer) {
  if (!transfer) return IDCANCEL;
  if (resId == 10042) {
    TCatalogInfoDialog dialog(this, 10042);
    dialog.SetTransferBuffer(transfer);
    return dialog.Execute();
  }
  if (resId == 10043) {
    THouseInfoDialog dialog(this, 10043);
    dialog.SetTransferBuffer(transfer);
    return dialog.Execute();
  }
  if (resId == 10053 && Object) {
    TAddressDlg dialog(this, Object->Host->ClassifierDir() + "qlf_01g.qlf", 10053);
    dialog.SetTransferBuffer(transfer);
    return dialog.Execute();
  }
  return IDCANCEL;
}

// ------------------------------------------------------------ document windows

namespace {

// The column with the classifier's text is read-only because it is filled by choosing a key
// through CmValue, not by typing. The one starting row matches the blank row that shown_ = 0
// describes for an empty document.
TTBTableInfo DocumentLayout(const TObjectDocument& d) {
  TTBTableInfo info;
  info.RowNum = 1;
  info.Flags = 0;
  if (dynamic_cast<const TMZDescription*>(&d)) {
    info.ColNum = 2;
    info.ColWidth = {20, 40};
    info.ColFlags = {0, COL_READONLY};
    info.ColTitle = {"Межевой знак", "Описание"};
  } else if (dynamic_cast<const TDocumentList*>(&d)) {
    info.ColNum = 1;
    info.ColWidth = {100};
    info.ColFlags = {COL_READONLY};
    info.ColTitle = {"Документ"};
  } else {
    info.ColNum = 2;
    info.ColWidth = {60, 10};
    info.ColFlags = {COL_READONLY, 0};
    info.ColTitle = {dynamic_cast<const TAreaByType*>(&d) ? "Вид земель" : "Вид угодий", "Площадь"};
  }
  return info;
}

// The area menu is the fallback for both kinds of area document, so a new document type needs its
// own test here, in DocumentLayout and in HelpOf.
int MenuOf(const TObjectDocument& d) {
  if (dynamic_cast<const TMZDescription*>(&d)) return 11014;
  if (dynamic_cast<const TDocumentList*>(&d)) return 11013;
  return 11012;
}

int HelpOf(const TObjectDocument& d) {
  if (dynamic_cast<const TMZDescription*>(&d)) return 6013;
  if (dynamic_cast<const TDocumentList*>(&d)) return 6010;
  if (dynamic_cast<const TAreaByType*>(&d)) return 6012;
  return 6011;
}

}  // namespace

// The document must not be null: it is read for the grid's layout before the body runs. Its
// dynamic type decides which commands are bound, and these must cover the ids of the menu that
// MenuOf picks.
TDocumentWnd::TDocumentWnd(TMDIClient& mdiClient, TOvMDIClient* client, const char* title, TObjectDocument* document)
    : TGridItemWindow(mdiClient, client, title, document, DocumentLayout(*document)), Document(document) {
  // The grid's one row, until the document's rows are put on it.
  shown_ = document->RowCount() > 0 ? -1 : 0;
  RegisterObjectMenus();
  const int help = HelpOf(*document);
  Command(125, [this] {
    if (Document) Document->Hide();
  });
  Command(235, [this, help] { WinHelp(this, "ovhelp.hlp", HELP_CONTEXT, help); });
  Command(119, [this] {
    if (!Document || !Print) return;
    // The job is named after what it will hold: the cell being typed counts.
    Document->UpdateFromWindow();
    // The name is a temporary that lives only until this call ends, so a Print hook that needs it
    // later has to copy it.
    Print(*Document, Document->PrintName().c_str());
  });
  Enabler(119, [](TCommandEnabler& ce) { ce.Enable(static_cast<bool>(Print)); });
  Command(216, [this] { CmValue(); });
  // A letter typed on the key's cell chooses from the list as it opens.
  Message(WM_GRIDREADONLYCELL, [this](TParam1, TParam2 l) {
    if (unsigned typed = GridTypedChar(WM_GRIDREADONLYCELL, l))
      CmValue(typed);
    else
      SendMessage(WM_COMMAND, 216, 0);
    return TResult(1);
  });
  if (dynamic_cast<TMZDescription*>(document)) {
    // The document is looked up again on every call instead of being captured, because Document
    // may have been cleared since the command was bound.
    auto identify = [this](bool representative) {
      auto* d = dynamic_cast<TMZDescription*>(Document);
      if (!d || !d->Owner || !d->Owner->ObjectHost) return;
      if (representative) d->Owner->ObjectHost->Identify(d->RepKind, d->RepIndex);
      else d->Owner->ObjectHost->Identify(d->LandUserKind, d->LandUserIndex);
    };
    Command(221, [identify] { identify(false); });
    Command(220, [identify] { identify(true); });
    Command(204, [this] {
      if (auto* d = dynamic_cast<TMZDescription*>(Document)) d->FillAuto();
    });
    // The row handed over is a grid row. TakeRow turns it into a document row, creating one if the
    // code lands on the blank row.
    Command(170, [this] {
      if (!dynamic_cast<TMZDescription*>(Document)) return;
      AddCodeToRow([this](int row, const char* shown) {
        if (auto* d = dynamic_cast<TMZDescription*>(Document)) d->AddCode(TakeRow(row), shown);
      });
    });
  } else if (dynamic_cast<TDocumentList*>(document)) {
    Command(211, [this] { CmAddRecord(); });
    Command(205, [this] {
      if (auto* d = dynamic_cast<TDocumentList*>(Document)) d->FillStandard();
    });
  } else if (dynamic_cast<TAreaByType*>(document)) {
    Command(209, [this] { CmAddRecord(); });
    Command(206, [this] { ::MessageBox(static_cast<TWindow*>(this), "Не реализовано", "Orvena", MB_OK); });
  } else {
    Command(209, [this] { CmAddRecord(); });
    Command(206, [this] {
      if (auto* d = dynamic_cast<TAreaDescription*>(Document)) d->FillStandard();
    });
  }
  if (TMDIChild* frame = Frame()) frame->SetMenuDescr(TMenuDescr(MenuOf(*document), 0, 1, 0, 0, 0, 0));
}

// Document is cleared before the base class closes, so grid events arriving meanwhile stop at
// their null checks.
void TDocumentWnd::Close() {
  Document = nullptr;
  TGridItemWindow::Close();
}

int TDocumentWnd::ItemRows() const { return Document ? Document->RowCount() + (shown_ >= 0 ? 1 : 0) : 0; }

// Grid rows below the blank one lie one further down than in the document. With shown_ = 2, grid
// row 1 is document row 1, grid row 3 is document row 2, and grid row 2 gives -1.
int TDocumentWnd::DocRow(int row) const {
  if (row == shown_) return -1;
  return shown_ >= 0 && row > shown_ ? row - 1 : row;
}

// The inverse of DocRow: with shown_ = 2, document row 1 stays at 1 and document row 2 goes to
// grid row 3.
int TDocumentWnd::GridRow(int row) const { return shown_ >= 0 && row >= shown_ ? row + 1 : row; }

void TDocumentWnd::SetRowNum(int rows) {
  // The grid keeps at least one row: a document without rows shows one.
  shown_ = rows > 0 ? -1 : 0;
  TGridItemWindow::SetRowNum(rows > 0 ? rows : 1);
  if (shown_ >= 0)
    for (int c = 0; c < Grid->GetColNum(); ++c) Grid->SetData(c, shown_, "");
}

void TDocumentWnd::SetData(int column, int row, const char* text) { Grid->SetData(column, GridRow(row), text); }

void TDocumentWnd::SetCurPos(int column, int row) { Grid->SetCurPos(column, GridRow(row)); }

// The blank row has no document row, so 0 is returned for it; a caller cannot take the result as
// proof that the document has a row.
int TDocumentWnd::CurrentRow() const {
  const int row = DocRow(Grid->GetY());
  return row >= 0 ? row : 0;
}

// Turns a grid row into a document row for writing. If it is the blank row, a real one is inserted
// at the same index, and clearing shown_ makes the two numberings equal again. Call it only when
// something is about to be stored, since it changes the document.
int TDocumentWnd::TakeRow(int row) {
  if (!Document || row != shown_) return DocRow(row);
  // The rows above the shown one are the document's first rows.
  Document->InsertRow(row);
  shown_ = -1;
  return row;
}

// Undoes TakeRow when a value marked as "no row" is put back. The cell is cleared, and if that
// leaves the row empty it is deleted and becomes the blank row again. There can be only one blank
// row, hence the test that none is shown already.
bool TDocumentWnd::GiveBackNoRow(int column, int row) {
  if (row == shown_) return true;
  const int d = DocRow(row);
  if (d < 0 || d >= Document->RowCount()) return false;
  Document->ClearCell(column, d);
  // A row that holds something put into it since stays the document's.
  if (shown_ < 0 && Document->RowEmpty(d)) {
    Document->DeleteRow(d);
    shown_ = row;
    for (int c = 0; c < Grid->GetColNum(); ++c) Grid->SetData(c, row, "");
  }
  return true;
}

// The text is copied out of the grid before TakeRow, which may insert a row, so it does not depend
// on the grid's own storage staying as it was.
bool TDocumentWnd::CellChanged(int column, int row) {
  if (!Document) return true;
  const char* t = Grid->GetData(column, row);
  std::string text = t ? t : "";
  Document->CellTyped(column, TakeRow(row), text.c_str());
  return true;
}

bool TDocumentWnd::CellValue(int column, int row, TTabulaValue& value) {
  if (!Document) return false;
  // The shown row's value is that there is no row: given back, it shows
  // the row again.
  if (row == shown_) {
    value.SetText(std::string());
    value.Step = noRow_;
    return true;
  }
  return Document->CellValue(column, DocRow(row), value);
}

// Unlike CellValue, the blank row yields nothing here, so the "no row" mark does not get into a
// copy and cannot clear a cell where it is pasted.
bool TDocumentWnd::CopiedValue(int column, int row, TTabulaValue& value) {
  return Document && row != shown_ && Document->CellValue(column, DocRow(row), value);
}

bool TDocumentWnd::PutValue(int column, int row, const TTabulaValue& value) {
  if (!Document) return false;
  // The first test keeps an ordinary value without a step from being taken for the mark.
  if (value.Step && value.Step == noRow_) return GiveBackNoRow(column, row);
  const bool shown = row == shown_;
  const int d = TakeRow(row);
  if (Document->PutCellValue(column, d, value)) return true;
  // Nothing was put: the row is only shown, as it was.
  if (shown && Document) {
    Document->DeleteRow(d);
    shown_ = row;
  }
  return false;
}

bool TDocumentWnd::TakesText(int column, int, const char* text, std::string& takes) {
  return !Document || Document->TakesText(column, text, takes);
}

// The grid already has the new line when this runs; if its line count does not exceed ItemRows,
// the document needs no row. A line inserted at or above the blank row pushes that down: with
// shown_ = 2 and row = 1, the document gains row 1 and shown_ becomes 3.
void TDocumentWnd::LineInserted(int row) {
  if (!Document) return;
  // The grid's first row, announced when the window opens, is the shown one.
  if (Grid->GetLineNum() <= ItemRows()) return;
  if (shown_ >= row) {
    Document->InsertRow(row);
    ++shown_;
  } else {
    Document->InsertRow(DocRow(row));
  }
}

// Deleting the blank row changes nothing in the document. Otherwise the row is translated before
// shown_ moves, as DocRow depends on its old value: with shown_ = 0, grid row 2 removes document
// row 1.
void TDocumentWnd::LineDeleted(int row) {
  if (!Document) return;
  if (row == shown_) {
    shown_ = -1;
    return;
  }
  Document->DeleteRow(DocRow(row));
  if (shown_ > row) --shown_;
}

void TDocumentWnd::CmValue(unsigned typed) {
  if (!Document) return;
  const bool marks = dynamic_cast<TMZDescription*>(Document) != nullptr;
  TSelectDialogXfer xfer;
  {
    TClassificator classifier(Document->ClassifierPath().c_str());
    char text[256];
    // The key -1 ends the walk and so cannot be a key of the list. Each key travels with its text
    // as the item's data, so equal texts still lead to different keys.
    for (int key = classifier.GetFirstKey(); key != -1; key = classifier.GetNextKey()) {
      classifier.GetValue(key, text, sizeof text);
      xfer.List.AddStringItem(text, static_cast<uint32>(key));
    }
  }
  if (marks) xfer.List.SelectString(LastMarkKind.c_str());
  TSelectDialog dialog(this, IDD_SELECT);
  dialog.Typed = typed;
  dialog.SetTransferBuffer(&xfer);
  // Document is tested again because the window may have been closed while the dialog was open.
  if (dialog.Execute() != IDOK || !Document) return;
  uint32 item;
  if (!SelectedItem(xfer, item)) return;
  // Going back through a signed 32-bit value restores negative keys: -5 is stored as 4294967291
  // and comes out as -5.
  const int key = static_cast<int>(static_cast<int32_t>(item));
  // The row is taken only after a choice is confirmed, so cancelling leaves the blank row blank.
  Document->ChooseKey(TakeRow(Grid->GetY()), key);
  if (marks) LastMarkKind = Document->KeyText(key);
}

void TDocumentWnd::CmAddRecord() {
  if (!Document) return;
  // The shown row, when it is the last, is the one added.
  const int last = Grid->GetLineNum() - 1;
  if (shown_ == last) {
    TakeRow(last);
  } else {
    Grid->AddLineToEnd();
    Document->InsertRow(Document->RowCount());
  }
  // CmValue works on the grid's current row, so the cursor must reach the new line first.
  // Cancelling the list does not remove the row just added.
  Grid->SetCurPos(0, Grid->GetLineNum() - 1);
  CmValue();
}
