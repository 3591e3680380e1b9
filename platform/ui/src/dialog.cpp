/*
 * Puts a window-class library's controls and dialogs on top of Qt widgets. Control objects keep
 * their own text, check state and strings, so a program can fill them before a widget exists;
 * MakeControlNative later builds the Qt widget from that state and wires its signals back to the
 * parent's EvChildNotify. TDialog::Build joins a template with the child objects, and Execute then
 * loads the data, runs the modal loop through RunModal and tears the widget down. The file, print,
 * colour and font dialogs just fill a ModalRequest that points at the caller's data.
 * QtModalBackend answers such a request with a real Qt window and writes the user's choice
 * straight into that data.
 */
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QDropEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QAbstractProxyModel>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QScreen>
#include <QStandardPaths>
#include <QDir>
#include <QFileInfo>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <qdrawutil.h>
#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

#include "bytestext.h"
#include "dialog.h"
#include "linelist.h"
#include "resource.h"
#include "uiprivate.h"

QWidget* MakeFrameNative(TWindow* w, QWidget* parent);
bool RunHelpViewer(ModalRequest& r);

// Removes mnemonic marks for widgets that draw their text as it stands. A single '&' is dropped,
// also at the very end, and a doubled one becomes one real '&': "&Save && exit" gives "Save &
// exit".
static QString NoAmp(const std::string& s) {
  QString q = Q(s);
  QString r;
  for (int i = 0; i < q.size(); ++i) {
    if (q[i] == '&') { if (i + 1 < q.size() && q[i + 1] == '&') { r += '&'; ++i; } continue; }
    r += q[i];
  }
  return r;
}

// Bytes to skip from buffer to the next address aligned for T. With alignment 4 an address ending
// in 3 gives 4 - 3 = 1; an address already aligned gives 4 % 4 = 0, which is what the outer
// remainder is for. The Transfer methods count this padding in the size they return.
template <class T>
static uint Pad(void* buffer) {
  return uint((alignof(T) - (reinterpret_cast<std::uintptr_t>(buffer) % alignof(T))) % alignof(T));
}

// ------------------------------------------------------------ controls

TControl::TControl(TWindow* parent, int id, const char* title, int x, int y, int w, int h, TModule* module)
    : TWindow(parent, title, module, Kind::Control) {
  Attr.Id = id; Attr.X = x; Attr.Y = y; Attr.W = w; Attr.H = h;
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
}
// A control named by resource id has no geometry or style of its own yet: TDialog::Build adds the
// template item's style and places the widget from the item's rectangle.
TControl::TControl(TWindow* parent, int resourceId, TModule* module) : TWindow(parent, nullptr, module, Kind::Control) {
  Attr.Id = resourceId;
  fromResource_ = true;
}
TControl::~TControl() = default;

// Labels opt out of the data transfer. TEdit derives from this class and so has to opt in again in
// its own constructors.
TStatic::TStatic(TWindow* p, int id, const char* t, int x, int y, int w, int h, uint, TModule* m) : TControl(p, id, t, x, y, w, h, m) { DisableTransfer(); }
TStatic::TStatic(TWindow* p, int id, uint, TModule* m) : TControl(p, id, m) { DisableTransfer(); }
// title_ keeps the text with its ampersands; just the label on screen gets the text without them.
void TStatic::SetText(const char* t) {
  title_ = t ? t : "";
  if (IsWindow())
    if (auto* l = qobject_cast<QLabel*>(GetImpl()->widget.data())) l->setText(NoAmp(title_));
}
int TStatic::GetText(char* buf, int size) const { return GetWindowText(buf, size); }

TButton::TButton(TWindow* p, int id, const char* t, int x, int y, int w, int h, bool, TModule* m) : TControl(p, id, t, x, y, w, h, m) {}
TButton::TButton(TWindow* p, int id, TModule* m) : TControl(p, id, m) {}
// Inside a dialog a click takes the same way as Enter and Esc, through PressButton, which ignores
// a disabled control. Other parents get a plain BN_CLICKED notification.
void TButton::Click() {
  if (auto* d = dynamic_cast<TDialog*>(GetParent())) d->PressButton(GetId());
  else if (GetParent()) GetParent()->EvChildNotify(GetId(), BN_CLICKED, this);
}

TGroupBox::TGroupBox(TWindow* p, int id, const char* t, int x, int y, int w, int h, TModule* m) : TControl(p, id, t, x, y, w, h, m) {}
TGroupBox::TGroupBox(TWindow* p, int id, TModule* m) : TControl(p, id, m) {}

TCheckBox::TCheckBox(TWindow* p, int id, const char* t, int x, int y, int w, int h, TGroupBox*, TModule* m) : TControl(p, id, t, x, y, w, h, m) { EnableTransfer(); }
TCheckBox::TCheckBox(TWindow* p, int id, TGroupBox*, TModule* m) : TControl(p, id, m) { EnableTransfer(); }
uint TCheckBox::GetCheck() const { return state_; }
// state_ is the record and the widget mirrors it, so the state may be set before the widget
// exists. A state other than BF_CHECKED is stored as given but shown as not checked. The blocker
// keeps a change made by the program from looking like one made by the user.
void TCheckBox::SetCheck(uint s) {
  state_ = s;
  if (IsWindow())
    if (auto* b = qobject_cast<QAbstractButton*>(GetImpl()->widget.data())) { QSignalBlocker bl(b); b->setChecked(s == BF_CHECKED); }
}
// The buffer holds one aligned 32-bit flag. Any nonzero value loads as checked, and saving writes
// exactly 1 or 0. With any other direction the buffer stays untouched and the call just reports
// its size.
uint TCheckBox::Transfer(void* buffer, TTransferDirection dir) {
  uint pad = Pad<uint32>(buffer);
  auto* p = reinterpret_cast<uint32*>(static_cast<char*>(buffer) + pad);
  if (dir == tdSetData) SetCheck(*p ? BF_CHECKED : BF_UNCHECKED);
  else if (dir == tdGetData) *p = GetCheck() == BF_CHECKED ? 1 : 0;
  return pad + sizeof(uint32);
}
void TCheckBox::Click() {
  Toggle();
  if (GetParent()) GetParent()->EvChildNotify(GetId(), BN_CLICKED, this);
}

TRadioButton::TRadioButton(TWindow* p, int id, const char* t, int x, int y, int w, int h, TGroupBox* g, TModule* m) : TCheckBox(p, id, t, x, y, w, h, g, m) {}
TRadioButton::TRadioButton(TWindow* p, int id, TGroupBox* g, TModule* m) : TCheckBox(p, id, g, m) {}
void TRadioButton::Click() {
  // Clears the other buttons of its run: the run starts at a control with
  // WS_GROUP (or the first control) and ends before the next one.
  TWindow* parent = GetParent();
  if (parent) {
    const auto& kids = parent->Children();
    auto me = std::find(kids.begin(), kids.end(), this);
    // Walks back from this button to the head of its run. With children A (WS_GROUP), B, C, D
    // (WS_GROUP), a click on C walks back to A; the loop below then clears A and B and stops at D.
    auto start = me;
    while (start != kids.begin() && !((*start)->Attr.Style & WS_GROUP)) --start;
    for (auto it = start; it != kids.end(); ++it) {
      // The head carries WS_GROUP itself, so it is exempt from the test; otherwise the run would
      // end before its first button.
      if (it != start && ((*it)->Attr.Style & WS_GROUP)) break;
      // Labels and other controls may stand inside a run: the cast passes over them without ending
      // it.
      if (auto* r = dynamic_cast<TRadioButton*>(*it); r && r != this) r->SetCheck(BF_UNCHECKED);
    }
  }
  // The state is set before the parent is told, so a handler that looks at the buttons finds just
  // this one of its run checked.
  SetCheck(BF_CHECKED);
  if (parent) parent->EvChildNotify(GetId(), BN_CLICKED, this);
}

// The limit counts the terminating zero, as a char array's size does: 256 means at most 255
// characters. A limit of 0 means the text is not cut.
TEdit::TEdit(TWindow* p, int id, const char* t, int x, int y, int w, int h, uint limit, bool multi, TModule* m)
    : TStatic(p, id, t, x, y, w, h, limit, m), textLimit_(limit) {
  if (multi) Attr.Style |= ES_MULTILINE;
  EnableTransfer();
}
TEdit::TEdit(TWindow* p, int id, uint limit, TModule* m) : TStatic(p, id, limit, m), textLimit_(limit) { EnableTransfer(); }
// Cuts the text to the limit less one for the terminating zero: with a limit of 10, nine
// characters stay, and with a limit of 1 the field is always empty. Null counts as empty text.
void TEdit::SetText(const char* t) {
  std::string s = t ? t : "";
  if (textLimit_ > 0 && s.size() > textLimit_ - 1) s.resize(textLimit_ - 1);
  title_ = s;
  if (IsWindow()) {
    QWidget* w = GetImpl()->widget;
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(Q(s));
    else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) pe->setPlainText(Q(s));
  } else if (GetParent()) {
    // With a widget, its textChanged signal leads to EN_CHANGE by way of the handler set in
    // MakeControlNative. Without one nobody else would tell the parent, so it is done here.
    GetParent()->EvChildNotify(GetId(), EN_CHANGE, this);
  }
}
int TEdit::GetText(char* buf, int size) const { return GetWindowText(buf, size); }
std::string TEdit::GetText() const { return title_; }
// Takes start and end, while Qt wants start and length: 2 and 5 select three characters. A
// multi-line field, or one without a widget yet, ignores the call.
void TEdit::SetSelection(int s, int e) {
  if (IsWindow())
    if (auto* l = qobject_cast<QLineEdit*>(GetImpl()->widget.data())) l->setSelection(s, e - s);
}
void TEdit::GetSelection(int& s, int& e) const {
  s = e = 0;
  if (IsWindow())
    if (auto* l = qobject_cast<QLineEdit*>(GetImpl()->widget.data())) {
      // Qt gives -1 as the start when nothing is selected; both ends then become the caret's
      // position. With "bcd" selected in "abcde" the answer is 1 and 4; with no selection and the
      // caret at 4 it is 4 and 4.
      s = l->selectionStart();
      e = s < 0 ? (s = l->cursorPosition()) : s + int(l->selectedText().size());
    }
}
// A read-only field looks like one, as the window system's dialogs show it:
// on the dialog's ground; and a one-line field is passed by the keyboard and
// the mouse's focus, so no caret blinks in a text nobody can type in.
static void DressReadOnly(QWidget* field, bool readOnly) {
  QPalette p = field->palette();
  // The colours come from the application's palette for this kind of widget, not from the field's
  // present one, which an earlier call may have changed. That is how switching back to editable
  // restores the usual ground.
  const QPalette standard = QApplication::palette(field);
  p.setBrush(QPalette::Base, standard.brush(readOnly ? QPalette::Window : QPalette::Base));
  field->setPalette(p);
  if (qobject_cast<QLineEdit*>(field)) field->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
}

// The style bit is kept up to date even without a widget, because MakeControlNative reads it to
// decide how a new field starts.
void TEdit::SetReadOnly(bool ro) {
  if (ro) Attr.Style |= ES_READONLY; else Attr.Style &= ~ES_READONLY;
  if (IsWindow()) {
    if (auto* l = qobject_cast<QLineEdit*>(GetImpl()->widget.data())) l->setReadOnly(ro);
    if (auto* l = qobject_cast<QPlainTextEdit*>(GetImpl()->widget.data())) l->setReadOnly(ro);
    if (GetImpl()->widget) DressReadOnly(GetImpl()->widget, ro);
  }
}
// Qt clears this flag when a text is set by setText, so it reports editing done since the last
// SetText. Multi-line fields and fields without a widget answer false.
bool TEdit::IsModified() const {
  if (IsWindow())
    if (auto* l = qobject_cast<QLineEdit*>(GetImpl()->widget.data())) return l->isModified();
  return false;
}
// The field takes a fixed block of textLimit_ bytes in the buffer, or one byte when there is no
// limit, however short the text is. Changing a field's limit therefore moves every later field in
// the caller's structure.
uint TEdit::Transfer(void* buffer, TTransferDirection dir) {
  auto* p = static_cast<char*>(buffer);
  uint n = textLimit_ ? textLimit_ : 1;
  if (dir == tdSetData) {
    // strnlen stops at the block's end, so a block filled to its last byte without a zero is not
    // read beyond it.
    std::string s(p, strnlen(p, n));
    SetText(s.c_str());
  } else if (dir == tdGetData) {
    std::string s = title_;
    // With a limit of 8 the text "abcdefghij" is written as "abcdefg" and a zero, eight bytes in
    // all. After a shorter text the rest of the block keeps its old bytes.
    if (s.size() > n - 1) s.resize(n - 1);
    std::memcpy(p, s.c_str(), s.size() + 1);
  }
  return n;
}

void TListBoxData::AddString(const char* s, bool sel) {
  Strings.push_back(s ? s : "");
  if (sel) SelIndices.push_back(int(Strings.size()) - 1);
}
// ItemDatas is paired with Strings by position, and plain AddString adds no entry to it. A list
// that carries data should add all its strings through this method, or the data lands on the wrong
// strings.
void TListBoxData::AddStringItem(const char* s, uint32 d, bool sel) { AddString(s, sel); ItemDatas.push_back(d); }
void TListBoxData::Select(int i) { if (i >= 0 && i < int(Strings.size())) SelIndices.push_back(i); }
// Selects the first equal string and stops. Without a match the selection stays as it was, unlike
// in TComboBoxData, where it is replaced.
void TListBoxData::SelectString(const char* s) {
  for (size_t i = 0; i < Strings.size(); ++i)
    if (Strings[i] == (s ? s : "")) { Select(int(i)); return; }
}
// The argument counts among the selected entries, not among all strings: with SelIndices {2, 0},
// asking for 0 gives Strings[2]. Either index out of range gives an empty string.
std::string TListBoxData::GetSelString(int i) const {
  if (i < 0 || i >= int(SelIndices.size())) return {};
  int k = SelIndices[size_t(i)];
  return k >= 0 && k < int(Strings.size()) ? Strings[size_t(k)] : std::string();
}

void TComboBoxData::AddString(const char* s, bool sel) {
  Strings.push_back(s ? s : "");
  if (sel) Select(int(Strings.size()) - 1);
}
void TComboBoxData::AddStringItem(const char* s, uint32 d, bool sel) { AddString(s, sel); ItemDatas.push_back(d); }
// SelIndex and Selection change together: an index out of range clears both.
void TComboBoxData::Select(int i) {
  if (i < 0 || i >= int(Strings.size())) { SelIndex = -1; Selection.clear(); return; }
  SelIndex = i;
  Selection = Strings[size_t(i)];
}
void TComboBoxData::SelectString(const char* s) {
  for (size_t i = 0; i < Strings.size(); ++i)
    if (Strings[i] == (s ? s : "")) { Select(int(i)); return; }
  // A text that is not in the list is still kept in Selection with SelIndex at -1;
  // TComboBox::Transfer shows it in an editable box as if typed.
  SelIndex = -1;
  Selection = s ? s : "";
}

// TListBox serves both a plain list and a combo box, so its methods ask LW and CB which widget
// they drive. For the other kind, or before the widget exists, the answer is null, and just
// strings_ and data_ change.
static TLineList* LW(const TListBox* b) { return b->GetImpl() ? dynamic_cast<TLineList*>(b->GetImpl()->widget.data()) : nullptr; }
static QComboBox* CB(const TListBox* b) { return b->GetImpl() ? qobject_cast<QComboBox*>(b->GetImpl()->widget.data()) : nullptr; }

TListBox::TListBox(TWindow* p, int id, int x, int y, int w, int h, TModule* m) : TControl(p, id, nullptr, x, y, w, h, m) {
  Attr.Style |= LBS_NOTIFY | WS_VSCROLL | WS_BORDER;
  EnableTransfer();
}
TListBox::TListBox(TWindow* p, int id, TModule* m) : TControl(p, id, m) { EnableTransfer(); }
// Passes single-byte characters to the list's type-ahead search. Codes below 32, such as Enter,
// Tab and Backspace, are not text and are left out.
void TListBox::EvChar(uint key, uint, uint) {
  if (TLineList* lw = LW(this); lw && key >= 32 && key < 256) lw->TypeAhead(Q(std::string(1, char(key))));
}

// Returns the place where the string ended up, which in a sorted list need not be the end; callers
// that attach item data need that index. Combo boxes and lists mark sorting with different style
// bits, hence the cast.
int TListBox::AddString(const char* s) {
  std::string str = s ? s : "";
  int at = int(strings_.size());
  if (Attr.Style & ((dynamic_cast<TComboBox*>(this) ? CBS_SORT : LBS_SORT))) {
    // Goes past equal entries, so a duplicate lands after those already there: adding "b" to "a",
    // "b", "c" gives index 2. The order is that of std::string, by character code and not by the
    // rules of a language.
    at = 0;
    while (at < int(strings_.size()) && strings_[size_t(at)] <= str) ++at;
  }
  return InsertString(str.c_str(), at);
}
// strings_ and data_ grow together, so one index fits both, and the widget follows them. An index
// outside the list appends.
int TListBox::InsertString(const char* s, int index) {
  if (index < 0 || index > int(strings_.size())) index = int(strings_.size());
  strings_.insert(strings_.begin() + index, s ? s : "");
  data_.insert(data_.begin() + index, 0);
  if (auto* l = LW(this)) l->InsertLine(index, Q(strings_[size_t(index)]));
  // Qt makes the first item put into an empty combo box current and copies it into the edit field.
  // Setting the edit text again brings back what text_ holds, and the blocker keeps the parent
  // from hearing of either change.
  if (auto* c = CB(this)) { QSignalBlocker b(c); c->insertItem(index, Q(strings_[size_t(index)])); if (c->isEditable()) c->setEditText(Q(static_cast<TComboBox*>(this)->text_)); }
  return index;
}
// Returns the number of strings left, or -1 when there was no such entry.
int TListBox::DeleteString(int index) {
  if (index < 0 || index >= int(strings_.size())) return -1;
  strings_.erase(strings_.begin() + index);
  data_.erase(data_.begin() + index);
  if (auto* l = LW(this)) l->RemoveLine(index);
  if (auto* c = CB(this)) { QSignalBlocker b(c); c->removeItem(index); }
  return int(strings_.size());
}
// The entry keeps its place and its item data, even in a sorted list.
int TListBox::ReplaceString(int index, const char* s) {
  if (index < 0 || index >= int(strings_.size())) return -1;
  strings_[size_t(index)] = s ? s : "";
  if (auto* l = LW(this)) l->ReplaceLine(index, Q(strings_[size_t(index)]));
  if (auto* c = CB(this)) { QSignalBlocker b(c); c->setItemText(index, Q(strings_[size_t(index)])); }
  return index;
}
void TListBox::ClearList() {
  strings_.clear();
  data_.clear();
  if (auto* l = LW(this)) l->Clear();
  if (auto* c = CB(this)) { QSignalBlocker b(c); c->clear(); }
}
int TListBox::GetCount() const { return int(strings_.size()); }
// Copies without a length check: the caller's buffer must hold GetStringLen(index) + 1 bytes. For
// an index out of range the buffer is left alone and the answer is -1.
int TListBox::GetString(char* buf, int index) const {
  if (index < 0 || index >= int(strings_.size())) return -1;
  std::strcpy(buf, strings_[size_t(index)].c_str());
  return int(strings_[size_t(index)].size());
}
std::string TListBox::GetString(int index) const {
  return index >= 0 && index < int(strings_.size()) ? strings_[size_t(index)] : std::string();
}
int TListBox::GetStringLen(int index) const {
  return index >= 0 && index < int(strings_.size()) ? int(strings_[size_t(index)].size()) : -1;
}
// The search begins after start, so -1 covers the whole list and an earlier result continues from
// the next entry. It compares whole strings, case included, and does not wrap round to the top.
int TListBox::FindExactString(const char* s, int start) const {
  std::string str = s ? s : "";
  for (int i = std::max(0, start + 1); i < int(strings_.size()); ++i)
    if (strings_[size_t(i)] == str) return i;
  return -1;
}
// In a multiple-selection list the answer is the current row, which need not be a selected one; in
// a single-selection list it is the selected row. Without a widget there is no selection to
// report.
int TListBox::GetSelIndex() const {
  if (auto* l = LW(this)) return IsMultiple() ? l->CurrentRow() : l->FirstSelected();
  if (auto* c = CB(this)) return c->currentIndex();
  return -1;
}
// The selection lives in the widget, so this has an effect just after the widget is built. For a
// list box an index of -1 clears the selection and returns 0, while an index past the end clears
// it too but returns -1.
int TListBox::SetSelIndex(int index) {
  if (auto* l = LW(this)) {
    l->ClearSelection();
    if (index >= 0 && index < l->Count()) { l->SetCurrentRow(index); l->SetSelected(index, true); return index; }
    l->SetCurrentRow(-1);
    return index < 0 ? 0 : -1;
  }
  if (auto* c = CB(this)) {
    QSignalBlocker b(c);
    c->setCurrentIndex(index);
    // text_ follows the choice, because InsertString later puts text_ back into an editable field.
    if (index >= 0 && index < int(strings_.size())) static_cast<TComboBox*>(this)->text_ = strings_[size_t(index)];
    return index;
  }
  return -1;
}
int TListBox::GetSelCount() const { return int(GetSelIndexes().size()); }
// Combo boxes and single lists share this path: they give one index at most, or an empty result.
std::vector<int> TListBox::GetSelIndexes() const {
  std::vector<int> r;
  if (auto* l = LW(this)) r = l->SelectedRows();
  else if (int s = GetSelIndex(); s >= 0) r.push_back(s);
  return r;
}
// An index of -1 means every row. A combo box has no such selection and answers -1.
int TListBox::SetSel(int index, bool select) {
  if (auto* l = LW(this)) {
    if (index == -1) { for (int i = 0; i < l->Count(); ++i) l->SetSelected(i, select); return 0; }
    if (index < 0 || index >= l->Count()) return -1;
    l->SetSelected(index, select);
    return 0;
  }
  return -1;
}
uint32 TListBox::GetItemData(int index) const { return index >= 0 && index < int(data_.size()) ? data_[size_t(index)] : 0; }
int TListBox::SetItemData(int index, uint32 d) {
  if (index < 0 || index >= int(data_.size())) return -1;
  data_[size_t(index)] = d;
  return 0;
}
// Asks for the row two pixels inside the list's corner, and turns a negative answer into 0.
int TListBox::GetTopIndex() const {
  if (auto* l = LW(this)) return std::max(0, l->RowAt(QPoint(2, 2)));
  return 0;
}
int TListBox::SetTopIndex(int index) {
  if (auto* l = LW(this); l && index >= 0 && index < l->Count()) l->ScrollTo(index, true);
  return 0;
}
void TListBox::SetTabStops(const std::vector<int>& t) { tabStops_ = t; }
// The scroll bar is decided against the list's width at the time of the call. Before the widget
// exists just the number is kept.
void TListBox::SetHorizontalExtent(int px) {
  horizontalExtent_ = px;
  if (auto* l = LW(this))
    l->setHorizontalScrollBarPolicy(px > l->width() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
}
// The buffer must hold a living TListBoxData, since its vectors are assigned to. The size returned
// is that of the structure itself, whatever its strings take up.
uint TListBox::Transfer(void* buffer, TTransferDirection dir) {
  uint pad = Pad<TListBoxData>(buffer);
  auto* d = reinterpret_cast<TListBoxData*>(static_cast<char*>(buffer) + pad);
  if (dir == tdSetData) {
    ClearList();
    for (size_t i = 0; i < d->Strings.size(); ++i) {
      // A sorted list puts the entry in its place: the data goes where it went.
      int at = AddString(d->Strings[i].c_str());
      if (i < d->ItemDatas.size()) SetItemData(at, d->ItemDatas[i]);
    }
    if (IsMultiple()) { SetSel(-1, false); for (int s : d->SelIndices) SetSel(s, true); }
    else SetSelIndex(d->SelIndices.empty() ? -1 : d->SelIndices.front());
  } else if (dir == tdGetData) {
    // The strings go back in the order of the list, sorted or not, so the saved data and selection
    // indexes fit them.
    d->Strings = strings_;
    d->ItemDatas = data_;
    d->SelIndices = GetSelIndexes();
  }
  return pad + sizeof(TListBoxData);
}

// Assigns the style instead of adding to it: the base constructor has set list box bits, and those
// have no place in a combo box's style.
TComboBox::TComboBox(TWindow* p, int id, int x, int y, int w, int h, uint32 style, uint limit, TModule* m)
    : TListBox(p, id, x, y, w, h, m), textLimit_(limit) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | style;
}
TComboBox::TComboBox(TWindow* p, int id, uint limit, TModule* m) : TListBox(p, id, m), textLimit_(limit) {}
// In an editable box a string that is not in the list still appears, as typed text. A box with a
// fixed list ends up with nothing chosen.
int TComboBox::SetSelString(const char* s, int start) {
  int i = FindExactString(s, start);
  SetSelIndex(i);
  if (i < 0 && IsEditable()) SetText(s);
  return i;
}
int TComboBox::GetText(char* buf, int size) const {
  if (!buf || size <= 0) return 0;
  std::string t = GetText();
  std::strncpy(buf, t.c_str(), size_t(size - 1));
  // strncpy writes no zero when the text fills the space, so the last byte is set in any case: a
  // size of 5 gives at most four characters.
  buf[size - 1] = 0;
  return int(std::strlen(buf));
}
// An editable box answers with what stands in the field, a fixed one with the stored string of its
// current entry, and a box without a widget with the text last set.
std::string TComboBox::GetText() const {
  if (auto* c = CB(this)) {
    if (c->isEditable()) return A(c->currentText());
    int i = c->currentIndex();
    return i >= 0 && i < GetCount() ? GetString(i) : std::string();
  }
  return text_;
}
void TComboBox::SetText(const char* s) {
  text_ = s ? s : "";
  if (auto* c = CB(this)) {
    QSignalBlocker b(c);
    // Editable boxes take any text. A fixed list can show nothing but its own entries, so it goes
    // to the equal one, or to no choice when there is none.
    if (c->isEditable()) c->setEditText(Q(text_));
    else c->setCurrentIndex(FindExactString(text_.c_str()));
  }
}
void TComboBox::ShowList(bool show) {
  auto* c = CB(this);
  if (!c) return;
  if (show) c->showPopup();
  else c->hidePopup();
}
bool TComboBox::IsListShown() const {
  auto* c = CB(this);
  return c && c->view() && c->view()->isVisible();
}
uint TComboBox::Transfer(void* buffer, TTransferDirection dir) {
  uint pad = Pad<TComboBoxData>(buffer);
  auto* d = reinterpret_cast<TComboBoxData*>(static_cast<char*>(buffer) + pad);
  if (dir == tdSetData) {
    ClearList();
    for (size_t i = 0; i < d->Strings.size(); ++i) {
      int at = AddString(d->Strings[i].c_str());
      if (i < d->ItemDatas.size()) SetItemData(at, d->ItemDatas[i]);
    }
    // The chosen entry is looked up by its text, because a sorted box may have moved it: from
    // {"b", "a"} with SelIndex 0 the entry "b" now stands at 1. Without a valid SelIndex the text
    // in Selection is looked up instead.
    int sel = d->SelIndex >= 0 && d->SelIndex < int(d->Strings.size()) ? FindExactString(d->Strings[size_t(d->SelIndex)].c_str()) : FindExactString(d->Selection.c_str());
    SetSelIndex(sel);
    if (sel < 0 && IsEditable()) SetText(d->Selection.c_str());
  } else if (dir == tdGetData) {
    d->Strings = strings_;
    d->ItemDatas = data_;
    d->Selection = GetText();
    // While the user types in an editable box, Qt leaves the current index on the entry last
    // chosen. The index saved is therefore found from the text itself, and is -1 for a text
    // outside the list.
    d->SelIndex = CB(this) && !IsEditable() ? CB(this)->currentIndex() : FindExactString(d->Selection.c_str());
  }
  return pad + sizeof(TComboBoxData);
}

// ------------------------------------------------------------ native controls

static void NotifyParent(TWindow* ctl, uint code) {
  if (TWindow* p = ctl->GetParent()) p->EvChildNotify(ctl->GetId(), code, ctl);
}

namespace {
// A one-line edit whose left press reaches its window first: the caret
// moves only when the window's handler lets the edit go on.
class TLineEditWidget : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && !PressGoesOn(this, e)) return;
    QLineEdit::mousePressEvent(e);
  }
  // The field keeps its selection when the focus leaves it, as the window
  // system's edit does: a command chosen meanwhile (from a menu opened with
  // a press elsewhere) acts on the selected characters.
  void focusOutEvent(QFocusEvent* e) override {
    // The selection and the caret's side are noted before the base class runs, as it may drop the
    // selection.
    const int start = selectionStart();
    const int length = int(selectedText().size());
    const bool atStart = cursorPosition() == start;
    QLineEdit::focusOutEvent(e);
    if (start >= 0 && length > 0 && !hasSelectedText()) {
      // A negative length selects backwards and leaves the caret at the left end, where it was.
      // For characters 2 to 5 selected from right to left this is setSelection(5, -3), with the
      // caret at 2.
      if (atStart) setSelection(start + length, -length);
      else setSelection(start, length);
    }
  }
  // A paste into a one-line field takes the clipboard's text up to its
  // first tab or line break: a name copied from a grid or from a column of
  // another program brings neither the next cell nor an end of line into
  // the field, where they would be characters nobody sees.
  void keyPressEvent(QKeyEvent* e) override {
    // Which keys count as Paste depends on the platform, so Shift+Insert is tested by itself too.
    const bool paste = e->matches(QKeySequence::Paste) ||
                       (e->key() == Qt::Key_Insert && e->modifiers() == Qt::ShiftModifier);
    if (!paste) return QLineEdit::keyPressEvent(e);
    e->accept();
    PasteLine();
  }
  // The window system's two other ways of bringing text in, the middle
  // button's paste of the selection and a drop, take the same first line.
  void mouseReleaseEvent(QMouseEvent* e) override {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (e->button() != Qt::MiddleButton || !clipboard || !clipboard->supportsSelection() ||
        !rect().contains(e->position().toPoint()))
      return QLineEdit::mouseReleaseEvent(e);
    e->accept();
    if (isReadOnly()) return;
    // insert replaces a selection; dropping it first makes the pasted text an addition at the
    // caret.
    deselect();
    const QString text = LineOf(clipboard->text(QClipboard::Selection));
    if (!text.isEmpty()) insert(text);
  }
  void dropEvent(QDropEvent* e) override {
    if (!e->mimeData()->hasText()) return QLineEdit::dropEvent(e);
    // An event's data cannot be exchanged, so a second event that carries just the first line goes
    // to the base class. The drag's source looks at the first event, which is why the action and
    // the acceptance are copied back to it.
    QMimeData line;
    line.setText(LineOf(e->mimeData()->text()));
    QDropEvent lined(e->position(), e->possibleActions(), &line, e->buttons(), e->modifiers(), e->type());
    lined.setDropAction(e->dropAction());
    // Starts as refused, so that the flag read afterwards is the base class's own answer.
    lined.setAccepted(false);
    QLineEdit::dropEvent(&lined);
    e->setDropAction(lined.dropAction());
    e->setAccepted(lined.isAccepted());
  }
  void contextMenuEvent(QContextMenuEvent* e) override {
    QMenu* menu = createStandardContextMenu();
    // The menu's paste is the item that shows the paste key.
    const QString key = QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* a : menu->actions())
      if (a->objectName() == QLatin1String("edit-paste") || a->text().endsWith(key)) {
        // Cuts the item from Qt's own paste, which would bring in the whole text, before tying it
        // to PasteLine. With both connected the text would go in twice.
        QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
        QObject::connect(a, &QAction::triggered, this, [this] { PasteLine(); });
      }
    // popup returns at once, while the menu is still open, so the menu has to delete itself when
    // it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
  }

 private:
  static QString LineOf(const QString& text) { return Q(std::string(FirstLine(A(text)))); }
  void PasteLine() {
    if (isReadOnly()) return;
    const QString text = Q(ClipboardGetLine());
    // An empty line is still inserted over a selection, which deletes it. With nothing selected
    // and nothing to paste the field is left alone.
    if (!text.isEmpty() || hasSelectedText()) insert(text);
  }
};

// A group box as the templates were laid out for: the frame's top line runs
// through the middle of the caption, which stands a character in from the
// left and breaks the line. A template's controls start below the caption,
// so the frame crosses none of them.
class TGroupFrame : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QFontMetrics m(font());
    const QString caption = title();
    // The frame's top goes down by half the caption's height: with a font 14 pixels high the line
    // runs at 7, the middle of a caption that fills 0 to 14.
    const QRect frame = rect().adjusted(0, m.height() / 2, 0, 0);
    const QRect text(m.averageCharWidth(), 0, m.horizontalAdvance(caption), m.height());
    if (!caption.isEmpty()) {
      const int gap = m.horizontalAdvance(QLatin1Char(' '));
      // Takes the caption's rectangle, a blank wider on each side, out of the area that may be
      // painted, which leaves the gap in the line. Without a caption the line runs whole.
      p.setClipRegion(QRegion(rect()) - text.adjusted(-gap, 0, gap, 0));
    }
    qDrawShadeRect(&p, frame, palette(), true, 1);
    // The caption lies in the very area just cut out, so clipping must end before it is drawn.
    p.setClipping(false);
    style()->drawItemText(&p, text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, palette(), isEnabled(), caption,
                          QPalette::WindowText);
  }
};
}  // namespace

// The order of the casts matters: a combo box is also a list box, a radio button also a check box,
// and an edit also a static. The derived class has to be asked for first, or it would get its
// base's widget. A window that fits no case gives null, and Build passes over it.
static QWidget* MakeControlNative(TWindow* w, QWidget* parent) {
  QWidget* q = nullptr;
  if (auto* c = dynamic_cast<TComboBox*>(w)) {
    auto* cb = new QComboBox(parent);
    cb->setEditable(c->IsEditable());
    for (int i = 0; i < c->GetCount(); ++i) cb->addItem(Q(c->GetString(i)));
    // Qt chooses the first entry by itself once items are added; a box starts without a choice
    // until the program or the transfer makes one.
    cb->setCurrentIndex(-1);
    // activated comes from the user's choice alone, while editTextChanged below also fires when
    // the program sets the text. That is why the TComboBox methods block signals around their own
    // changes.
    QObject::connect(cb, &QComboBox::activated, cb, [c](int) { NotifyParent(c, CBN_SELCHANGE); });
    QObject::connect(cb, &QComboBox::editTextChanged, cb, [c](const QString&) { NotifyParent(c, CBN_EDITCHANGE); });
    q = cb;
  } else if (auto* l = dynamic_cast<TListBox*>(w)) {
    auto* lw = new TLineList(parent);
    if (l->Attr.Style & LBS_EXTENDEDSEL) lw->SetMode(TLineList::Mode::Extended);
    else if (l->Attr.Style & LBS_MULTIPLESEL) lw->SetMode(TLineList::Mode::Multiple);
    lw->SetTabStops(l->Attr.Style & LBS_USETABSTOPS);
    for (int i = 0; i < l->GetCount(); ++i) lw->InsertLine(i, Q(l->GetString(i)));
    lw->SelectionChanged = [l] { NotifyParent(l, LBN_SELCHANGE); };
    lw->DoubleClicked = [l] { NotifyParent(l, LBN_DBLCLK); };
    q = lw;
  } else if (auto* r = dynamic_cast<TRadioButton*>(w)) {
    auto* rb = new QRadioButton(Q(r->GetCaption()), parent);
    // Qt would make all radio buttons of one parent a single group and refuse to uncheck the
    // chosen one. Groups here are runs marked by WS_GROUP, and TRadioButton::Click keeps them.
    rb->setAutoExclusive(false);
    rb->setChecked(r->GetCheck() == BF_CHECKED);
    // With auto-exclusion off, Qt unchecks a checked button that is clicked again; Click sets it
    // back.
    QObject::connect(rb, &QAbstractButton::clicked, rb, [r] { r->Click(); });
    q = rb;
  } else if (auto* c2 = dynamic_cast<TCheckBox*>(w)) {
    auto* cb = new QCheckBox(Q(c2->GetCaption()), parent);
    cb->setChecked(c2->GetCheck() == BF_CHECKED);
    QObject::connect(cb, &QAbstractButton::clicked, cb, [c2] { c2->Click(); });
    q = cb;
  } else if (auto* e = dynamic_cast<TEdit*>(w)) {
    std::string text = e->GetCaption();
    if (e->Attr.Style & ES_MULTILINE) {
      auto* pe = new QPlainTextEdit(parent);
      pe->setPlainText(Q(text));
      pe->setReadOnly(e->Attr.Style & ES_READONLY);
      if (e->Attr.Style & ES_READONLY) DressReadOnly(pe, true);
      // Connected after the first text is set, so building the field sends no EN_CHANGE. From here
      // on each change is stored in the control before the parent hears of it, and GetText works
      // without asking the widget.
      QObject::connect(pe, &QPlainTextEdit::textChanged, pe, [e, pe] {
        std::string s = A(pe->toPlainText());
        e->SetCaption(s.c_str());
        NotifyParent(e, EN_CHANGE);
      });
      q = pe;
    } else {
      auto* le = new TLineEditWidget(parent);
      // The same rule as in TEdit::SetText: one place of the limit belongs to the terminating
      // zero, so 256 lets the user type 255 characters. A limit of 0 or 1 leaves Qt's own maximum.
      if (e->GetTextLimit() > 1) le->setMaxLength(int(e->GetTextLimit()) - 1);
      le->setText(Q(text));
      le->setReadOnly(e->Attr.Style & ES_READONLY);
      if (e->Attr.Style & ES_READONLY) DressReadOnly(le, true);
      if (e->Attr.Style & ES_PASSWORD) le->setEchoMode(QLineEdit::Password);
      if (e->Attr.Style & ES_RIGHT) le->setAlignment(Qt::AlignRight);
      QObject::connect(le, &QLineEdit::textChanged, le, [e](const QString& t) {
        std::string s = A(t);
        // keep the text without echoing it back into the widget
        e->TWindow::SetCaption(s.c_str());
        NotifyParent(e, EN_CHANGE);
      });
      q = le;
    }
  } else if (auto* s = dynamic_cast<TStatic*>(w)) {
    auto* lb = new QLabel(NoAmp(s->GetCaption()), parent);
    // SS_ICON shares bits with the alignment styles, so all its bits must match; a plain bit test
    // would take a centred label for an icon.
    if ((s->Attr.Style & SS_ICON) == SS_ICON) {
      // An icon: the picture whose number is the text, else the program's.
      TBitmap b(std::atoi(s->GetCaption().c_str()));
      QIcon icon = b.IsNull() ? QApplication::windowIcon() : QIcon(QPixmap::fromImage(b.GetImpl()->image));
      lb->setText(QString());
      lb->setPixmap(icon.pixmap(32, 32));
      q = lb;
    } else if (s->Attr.Style & SS_CENTER) lb->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    if (s->Attr.Style & SS_RIGHT) lb->setAlignment(Qt::AlignRight | Qt::AlignTop);
    if (!q) {
      lb->setWordWrap(true);
      q = lb;
    }
  } else if (auto* g = dynamic_cast<TGroupBox*>(w)) {
    // A group box only frames its controls: a click goes through it to the
    // control beneath, whichever of them the template names first.
    q = new TGroupFrame(NoAmp(g->GetCaption()), parent);
    q->setAttribute(Qt::WA_TransparentForMouseEvents);
  } else if (auto* b = dynamic_cast<TButton*>(w)) {
    auto* pb = new QPushButton(Q(b->GetCaption()), parent);
    // In a dialog Qt would otherwise turn whichever button has the focus into the default one. The
    // default stays with the button that has BS_DEFPUSHBUTTON, which is also the one that Enter
    // looks for in TDialogWidget.
    pb->setAutoDefault(false);
    if (b->Attr.Style & BS_DEFPUSHBUTTON) pb->setDefault(true);
    QObject::connect(pb, &QAbstractButton::clicked, pb, [b] { b->Click(); });
    q = pb;
  }
  return q;
}

// Frame windows are tried first, then controls. Null tells the caller that the window is neither.
QWidget* MakeNativeWidget(TWindow* w, QWidget* parent) {
  if (QWidget* f = MakeFrameNative(w, parent)) return f;
  if (dynamic_cast<TControl*>(w)) return MakeControlNative(w, parent);
  return nullptr;
}

// ------------------------------------------------------------ dialogs

class TDialogWidget : public QDialog {
 public:
  TDialogWidget(TDialog* owner, QWidget* parent) : QDialog(parent), owner_(owner) {}
  TDialog* owner_;
  // A destroyed dialog's widget lives on until it is deleted later: what
  // reaches it meanwhile (a close, a key) has no dialog to go to.
  TDialog* Live() { return static_cast<TDialog*>(LiveOwner(this, owner_)); }
  // Does not call QDialog::reject: the request becomes the owner's Cancel, and the widget closes
  // when that leads to EndDialog.
  void reject() override {
    if (TDialog* d = Live()) d->PressButton(IDCANCEL);
  }
 protected:
  void closeEvent(QCloseEvent* e) override {
    // Ignored so that Qt does not hide the window by itself; whether it closes is up to the
    // owner's answer to WM_CLOSE.
    e->ignore();
    if (TDialog* d = Live()) d->SendMessage(WM_CLOSE);
  }
  void keyPressEvent(QKeyEvent* e) override {
    TDialog* d = Live();
    if (!d) return;
    if (e->key() == Qt::Key_Escape) { d->PressButton(IDCANCEL); return; }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      // Enter presses the first enabled default button in the order of the children. When there is
      // none the key ends here, because QDialog would otherwise look for a default button of its
      // own.
      for (TWindow* c : d->Children())
        if (dynamic_cast<TButton*>(c) && (c->Attr.Style & BS_DEFPUSHBUTTON) && c->IsWindowEnabled()) { d->PressButton(c->GetId()); return; }
      return;
    }
    QDialog::keyPressEvent(e);
  }
};

TDialog::TDialog(TWindow* parent, TResId resId, TModule* module)
    : TWindow(parent, nullptr, module, Kind::Dialog), resId_(resId) {
  Attr.Style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  // Both ids lead here from a button, from the keyboard and from the loop in Execute, since all of
  // them go through PressButton and EvCommand.
  Command(IDOK, [this] { CmOk(); });
  Command(IDCANCEL, [this] { CmCancel(); });
}
TDialog::~TDialog() { Destroy(); }

TWindow* TDialog::Control(int id) const { return ChildWithId(id); }

// A combo box is given the height of its dropped-down list, field included;
// the closed field takes the height its font needs. A height no taller than
// the field gives no list height: the list then shows its usual ten rows.
static void PlaceControl(QWidget* q, const QRect& r) {
  auto* cb = qobject_cast<QComboBox*>(q);
  if (!cb) { q->setGeometry(r); return; }
  QFontMetrics m(cb->font());
  int field = m.height() + 8;
  cb->setGeometry(r.x(), r.y(), r.width(), field);
  int row = m.height() + 2;
  // With a font 14 pixels high the field takes 22 and a row 16. A control 102 high then leaves 80
  // for the list, which is five rows; one 30 high leaves 8, less than a row, and changes nothing.
  int list = r.height() - field;
  if (list >= row) cb->setMaxVisibleItems(list / row);
}

// Makes the widgets once; a second call finds them and returns. The template's items come first,
// each joined to the child object with its id or given a new one, and then the children that no
// item named.
bool TDialog::Build() {
  if (IsWindow()) return true;
  EnsureLayerInstalled();
  const TDlgTemplate* t = FindDialog(resId_);
  // The parent's top-level window becomes the Qt parent. A parent without a widget leaves the
  // dialog unowned.
  QWidget* pw = GetParent() && GetParent()->IsWindow() ? GetParent()->GetImpl()->widget->window() : nullptr;
  auto* d = new TDialogWidget(this, pw);
  GetImpl()->widget = d;
  // Ties the widget back to its window object; each control's widget gets the same property below.
  d->setProperty("orvwin", QVariant::fromValue<void*>(this));
  QFont f("Liberation Sans");
  f.setPixelSize(12);
  d->setFont(f);
  QFontMetricsF m(f);
  // Template sizes are in dialog units: a quarter of the average letter width across and an eighth
  // of the font's height down. With letters 6 wide and a height of 14, a template of 200 by 62
  // becomes 300 by 109 pixels. The font is fixed above, so the layout does not follow the
  // desktop's font.
  double bx = m.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52.0 / 4.0;
  double by = m.height() / 8.0;
  auto px = [&](int v, double b) { return int(std::lround(v * b)); };
  if (t) {
    if (title_.empty() && t->Caption) title_ = t->Caption;
    d->setFixedSize(px(t->W, bx), px(t->H, by));
    for (const TDlgItem& it : t->Items) {
      TWindow* ctl = ChildWithId(it.Id);
      // Ids -1 and 0xFFFF belong to items that nobody addresses, and a template may have many of
      // them. Each gets an object of its own; found by id, they would all share the first one and
      // its widget.
      if (!ctl || it.Id == -1 || it.Id == 0xFFFF) {
        switch (it.Kind) {
          case TCtlKind::Edit: ctl = new TEdit(this, it.Id, 256); break;
          case TCtlKind::Button: case TCtlKind::DefButton: ctl = new TButton(this, it.Id); break;
          case TCtlKind::CheckBox: ctl = new TCheckBox(this, it.Id); break;
          case TCtlKind::RadioButton: ctl = new TRadioButton(this, it.Id); break;
          case TCtlKind::GroupBox: ctl = new TGroupBox(this, it.Id); break;
          case TCtlKind::ListBox: ctl = new TListBox(this, it.Id); break;
          case TCtlKind::ComboBox: ctl = new TComboBox(this, it.Id); break;
          default: ctl = new TStatic(this, it.Id); break;
        }
        // The transfer buffer is laid out for the controls the program made itself. A control that
        // exists just because the template names it must not claim a part of it.
        ctl->DisableTransfer();
      }
      ctl->Attr.Style |= it.Style;
      if (it.Kind == TCtlKind::DefButton) ctl->Attr.Style |= BS_DEFPUSHBUTTON;
      // The low two bits hold the kind of combo box. With none given the box becomes a fixed
      // drop-down list.
      if (it.Kind == TCtlKind::ComboBox && !(ctl->Attr.Style & 0x3)) ctl->Attr.Style |= CBS_DROPDOWNLIST;
      // A caption the program has set wins over the template's text.
      if (ctl->GetCaption().empty() && it.Text) ctl->SetCaption(it.Text);
      QWidget* q = MakeControlNative(ctl, d);
      if (!q) continue;
      ctl->GetImpl()->widget = q;
      q->setProperty("orvwin", QVariant::fromValue<void*>(ctl));
      PlaceControl(q, QRect(px(it.X, bx), px(it.Y, by), px(it.W, bx), px(it.H, by)));
      if (it.Style & WS_DISABLED) q->setEnabled(false);
      q->show();
    }
  }
  // Controls the program made with coordinates of their own.
  for (TWindow* c : Children()) {
    // Controls that the template loop has already given a widget are passed over here.
    if (c->IsWindow()) continue;
    QWidget* q = MakeControlNative(c, d);
    if (!q) continue;
    c->GetImpl()->widget = q;
    q->setProperty("orvwin", QVariant::fromValue<void*>(c));
    if (c->Attr.W > 0) PlaceControl(q, QRect(c->Attr.X, c->Attr.Y, c->Attr.W, c->Attr.H));
    q->show();
  }
  d->setWindowTitle(Q(title_));
  return true;
}

void TDialog::SetupWindow() {
  TWindow::SetupWindow();
  // The data goes in after the widgets exist, because a list's selection is kept in its widget and
  // would be lost before that.
  TransferData(tdSetData);
}

int TDialog::Execute() {
  // Without windows nobody can answer: cancelled, as the entry point would.
  if (!ModalAnswered()) return IDCANCEL;
  if (!Build()) return -1;
  ended_ = false;
  // Cancel is the result until EndDialog says otherwise, so a dialog that goes away in any other
  // way counts as cancelled.
  result_ = IDCANCEL;
  running_ = true;
  // May itself end the dialog; the loop's first test then keeps it from being shown at all.
  SetupWindow();
  ModalRequest r;
  r.kind = RequestKind();
  r.resId = resId_;
  r.caption = title_;
  r.object = this;
  r.owner = GetParent();
  // RunModal may come back with an id although nothing has ended the dialog. The id is then
  // pressed like a button, and when the dialog refuses to close, for example because CanClose
  // fails, it is run again. The guard keeps a dialog that goes on refusing from looping for ever.
  for (int guard = 0; !ended_ && guard < 1000; ++guard) {
    int a = RunModal(r);
    // A handler may have ended the dialog or destroyed its window; there is nothing left to press
    // then.
    if (ended_ || !IsWindow()) break;
    PressButton(a);
    // Cancel ends the dialog even if its handler did not.
    if (!ended_ && a == IDCANCEL) EndDialog(IDCANCEL);
  }
  running_ = false;
  int res = result_;
  Destroy();
  return res;
}

// Shows the dialog beside the program and returns at once. running_ is not set here, so a later
// EndDialog destroys the window itself.
bool TDialog::Create() {
  if (!Build()) return false;
  SetupWindow();
  GetImpl()->widget->show();
  return true;
}

void TDialog::EndDialog(int ret) {
  ended_ = true;
  result_ = ret;
  if (!IsWindow()) return;
  auto* d = static_cast<QDialog*>(GetImpl()->widget.data());
  // A modal dialog still has exec on the call stack: done makes it return, and Execute destroys
  // the window afterwards. A modeless one has nobody waiting and is destroyed here.
  if (running_) { if (d->isVisible()) d->done(ret); }
  else Destroy();
}

// Every result but Cancel is checked by CanClose and saves the data first. A refusal leaves the
// dialog open and the buffer as it was.
void TDialog::CloseWindow(int ret) {
  if (ret == IDOK || ret != IDCANCEL) {
    if (!CanClose()) return;
    TransferData(tdGetData);
  }
  EndDialog(ret);
}

// A disabled control blocks its id whichever way it comes. An id without a control still goes
// through, so Esc works in a dialog that has no Cancel button.
void TDialog::PressButton(int id) {
  if (TWindow* c = ChildWithId(id); c && c->IsWindow() && !c->IsWindowEnabled()) return;
  EvCommand(id);
}

void TDialog::CmOk() {
  if (!CanClose()) return;
  // Must come before EndDialog, which for a modeless dialog destroys the widgets the data is read
  // from.
  TransferData(tdGetData);
  EndDialog(IDOK);
}
void TDialog::CmCancel() { EndDialog(IDCANCEL); }
// Goes through PressButton, so a disabled Cancel button also disables the title bar's close
// button.
void TDialog::EvClose() { PressButton(IDCANCEL); }

// The input dialog: prompt 4091, input 4090.
enum { IdInput = 4090, IdPrompt = 4091 };
// buffer belongs to the caller and must live as long as the dialog: it gives the first text and
// receives the answer. size counts the terminating zero.
TInputDialog::TInputDialog(TWindow* parent, const char* title, const char* prompt, char* buffer, int size, TModule* module)
    : TDialog(parent, 32514, module), prompt_(prompt ? prompt : ""), buffer_(buffer), size_(size) {
  SetCaption(title);
  new TStatic(this, IdPrompt);
  // At least 1, since a limit of 0 would mean no limit to TEdit.
  auto* e = new TEdit(this, IdInput, uint(std::max(1, size)));
  // The text travels through buffer_ in SetupWindow and CmOk, not through the transfer buffer.
  e->DisableTransfer();
  // Registered at the first use, and just when no template has this number yet, so one the program
  // brings is used instead. Its sizes are in dialog units, as in any template.
  if (!FindDialog(32514))
    RegisterDialog({32514, "", 0, 0, 200, 62, {
      {TCtlKind::Static, IdPrompt, "", 6, 6, 188, 10},
      {TCtlKind::Edit, IdInput, "", 6, 18, 188, 12},
      {TCtlKind::DefButton, IDOK, "OK", 86, 40, 50, 14},
      {TCtlKind::Button, IDCANCEL, "Отмена", 144, 40, 50, 14}}});
}
void TInputDialog::SetupWindow() {
  TDialog::SetupWindow();
  if (auto* s = ControlAs<TStatic>(IdPrompt)) s->SetText(prompt_.c_str());
  if (auto* e = ControlAs<TEdit>(IdInput)) e->SetText(buffer_ ? buffer_ : "");
}
void TInputDialog::CmOk() {
  if (!CanClose()) return;
  if (auto* e = ControlAs<TEdit>(IdInput); e && buffer_ && size_ > 0) {
    std::string s = e->GetText();
    // Cuts to what the caller's buffer holds with its zero: a size of 20 takes at most 19
    // characters. On Cancel this method does not run and the buffer keeps its old text.
    if (int(s.size()) > size_ - 1) s.resize(size_t(size_ - 1));
    std::memcpy(buffer_, s.c_str(), s.size() + 1);
  }
  EndDialog(IDOK);
}
int TInputDialog::Execute() { return TDialog::Execute(); }

// ------------------------------------------------------------ common dialogs

TOpenSaveData::TOpenSaveData(uint32 flags, const char* filter, const char* dir, const char* ext)
    : Flags(flags), Filter(filter ? filter : ""), InitialDir(dir ? dir : ""), DefExt(ext ? ext : "") {}

TOpenSaveDialog::TOpenSaveDialog(TWindow* parent, TOpenSaveData& data, const char* title, bool save)
    : parent_(parent), data_(data), title_(title ? title : ""), save_(save) {}

// The patterns of a filter "text|pattern|text|pattern|", empty entries left out.
static std::vector<std::string> FilterPatterns(const std::string& filter) {
  // "Text|*.txt|All|*.*|" falls into four parts and gives "*.txt" and "*.*". A last part without a
  // closing bar counts too, but a text with no pattern after it is dropped. Empty pairs are left
  // out just as in QtFilter, so FilterIndex means the same filter in both.
  std::vector<std::string> parts, patterns;
  size_t from = 0;
  for (size_t bar; (bar = filter.find('|', from)) != std::string::npos; from = bar + 1)
    parts.push_back(filter.substr(from, bar - from));
  if (from < filter.size()) parts.push_back(filter.substr(from));
  for (size_t i = 0; i + 1 < parts.size(); i += 2)
    if (!parts[i].empty() || !parts[i + 1].empty()) patterns.push_back(parts[i + 1]);
  return patterns;
}

std::string TOpenSaveData::ChosenExtension() const {
  const std::vector<std::string> patterns = FilterPatterns(Filter);
  // FilterIndex counts from 1; 0 means that no filter is known, and DefExt is the answer.
  if (FilterIndex >= 1 && size_t(FilterIndex) <= patterns.size()) {
    const std::string& p = patterns[size_t(FilterIndex - 1)];
    // Takes a plain "*.ext" alone: "*.jrn" gives "jrn". Patterns with several parts or further
    // wildcards, such as "*.a;*.b" or "*.*", name no single extension and fall back to DefExt.
    if (p.size() > 2 && p.compare(0, 2, "*.") == 0 && p.find_first_of("*?; ", 2) == std::string::npos)
      return p.substr(2);
  }
  return DefExt;
}

// A name typed without an extension in a dialog that may name a new file
// gets the one of the chosen filter, as the system's dialogs with a default
// extension do: "Луговая" in "Журналы (*.jrn)" is "Луговая.jrn".
static void AddMissingExtension(TOpenSaveData& d) {
  const std::string ext = d.ChosenExtension();
  if (ext.empty() || d.FileName.empty()) return;
  const size_t slash = d.FileName.find_last_of("/\\");
  const std::string name = d.FileName.substr(slash == std::string::npos ? 0 : slash + 1);
  // The search starts at the second character, so a leading dot is not taken for an extension.
  // "a.txt" and even "a." already have a dot and stay as they are.
  if (name.empty() || name.find('.', 1) != std::string::npos) return;
  d.FileName += "." + ext;
}

int TOpenSaveDialog::Execute() {
  ModalRequest r;
  r.kind = save_ ? ModalKind::FileSave : ModalKind::FileOpen;
  r.caption = title_;
  r.accept = accept_;
  r.text = data_.Filter;
  r.flags = data_.Flags;
  // The backend writes the file name and the filter index straight into the caller's data, so
  // there is nothing to copy back here.
  r.object = &data_;
  r.owner = parent_;
  if (RunModal(r) != IDOK) return IDCANCEL;
  // An open dialog that demands an existing file returns the name of one, and adding to it would
  // name another. In the other cases a new name may have been typed.
  if (save_ || !(data_.Flags & TOpenSaveData::FileMustExist)) AddMissingExtension(data_);
  return IDOK;
}

// Without any printer the three names are cleared and the answer is false. Otherwise just Device
// is filled.
bool TPrintData::GetDefaultPrinter() {
  QPrinterInfo def = QPrinterInfo::defaultPrinter();
  if (def.isNull()) { Device.clear(); Driver.clear(); Output.clear(); return false; }
  Device = A(def.printerName());
  return true;
}
TPrintDialog::TPrintDialog(TWindow* parent, TPrintData& data, bool setup) : parent_(parent), data_(data), setup_(setup) {}
int TPrintDialog::Execute() {
  ModalRequest r;
  r.kind = setup_ ? ModalKind::PrintSetup : ModalKind::Print;
  r.object = &data_;
  r.owner = parent_;
  r.text = data_.Device;
  return RunModal(r) == IDOK ? IDOK : IDCANCEL;
}

// One array for the whole run of the program, shared by every colour dialog whose caller brings
// none, so custom colours mixed in one such dialog appear in the next.
TColor* TChooseColorDialog::RunCustomColors() {
  static TColor c[16] = {TColor::White, TColor::White, TColor::White, TColor::White, TColor::White, TColor::White, TColor::White, TColor::White,
                         TColor::White, TColor::White, TColor::White, TColor::White, TColor::White, TColor::White, TColor::White, TColor::White};
  return c;
}
TChooseColorDialog::TChooseColorDialog(TWindow* p, TChooseColorData& d) : parent_(p), data_(d) {
  if (!data_.CustColors) data_.CustColors = RunCustomColors();
}
int TChooseColorDialog::Execute() {
  ModalRequest r;
  r.kind = ModalKind::Color;
  r.object = &data_;
  r.owner = parent_;
  return RunModal(r) == IDOK ? IDOK : IDCANCEL;
}
TChooseFontDialog::TChooseFontDialog(TWindow* p, TChooseFontData& d) : parent_(p), data_(d) {}
int TChooseFontDialog::Execute() {
  ModalRequest r;
  r.kind = ModalKind::Font;
  r.object = &data_;
  r.owner = parent_;
  r.text = data_.LogFont.lfFaceName;
  return RunModal(r) == IDOK ? IDOK : IDCANCEL;
}

// ------------------------------------------------------------ the real windows behind RunModal

QWidget* OwnerWidget(const void* owner) {
  // owner must have been stored as a TWindow pointer, for the cast back from void is not checked.
  // Without an owner window the active window is used, so that the dialog still stands over
  // something.
  auto* w = static_cast<TWindow*>(const_cast<void*>(owner));
  if (w && w->IsWindow()) return w->GetImpl()->widget->window();
  return QApplication::activeWindow();
}

// "Text|*.a|Other (*.b)|*.b|" -> "Text (*.a);;Other (*.b)": a text that
// shows its pattern already keeps it once.
QString QtFilter(const std::string& f) {
  QStringList parts = Q(f).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty() && parts[i + 1].isEmpty()) continue;
    QString pat = parts[i + 1];
    // Qt separates patterns by blanks: "Pictures|*.a;*.b|" becomes "Pictures (*.a *.b)".
    pat.replace(';', ' ');
    const QString text = parts[i].trimmed(), shown = QString("(%1)").arg(pat);
    out << (text.endsWith(shown) ? text : QString("%1 %2").arg(text, shown));
  }
  return out.join(";;");
}

// The text colour that a font choice with effects offers: a button in the
// effects group showing the colour, which opens the colour dialog.
namespace {
// The type column of the file dialog in our words: Qt names the types in
// English whatever translation is loaded.
class TRussianIconProvider : public QFileIconProvider {
 public:
  QString type(const QFileInfo& info) const override {
    // A root is a directory too, so it has to be asked about first.
    if (info.isRoot()) return Q("Диск");
    if (info.isDir()) return Q("Папка");
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? Q("Файл") : Q("Файл ") + suffix.toUpper();
  }
};

// The style names of the font dialog come from the fonts themselves, in
// English: the list shows them in Russian, word by word, while the dialog
// goes on choosing by the font's own name.
class TRussianStyleDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QString displayText(const QVariant& value, const QLocale&) const override { return RussianStyleName(value.toString()); }
};

// The size column of the file dialog: Qt writes "KiB" and a translation that
// does not decline ("700 байты"); the column shows the file's size in our
// words instead, from the file itself.
class TFileSizeDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QString Text(const QModelIndex& index) const {
    // The view's index belongs to a sorting proxy, whose rows are not those of the file model.
    // Each step translates the index one model down until the file system model is reached. If
    // there is none, the cell's own text is shown.
    QModelIndex at = index;
    const QAbstractItemModel* model = index.model();
    while (auto* proxy = qobject_cast<const QAbstractProxyModel*>(model)) {
      at = proxy->mapToSource(at);
      model = proxy->sourceModel();
    }
    auto* files = qobject_cast<const QFileSystemModel*>(model);
    if (!files) return index.data().toString();
    // Folders show an empty cell, since the size of a folder's entry says nothing about its
    // contents.
    return files->isDir(at) ? QString() : RussianDataSize(files->size(at));
  }

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // Replaced after the base class has filled the option, so the font, colours and alignment stay
    // those of the model.
    option->text = Text(index);
  }
};

// The sample of the font dialog: Qt's shows Latin letters only.
const char* const FontSample = "АаБбВвЯя";
}  // namespace

QString RussianDataSize(qint64 bytes) {
  if (bytes < 1024) {
    return Q(BytesText(static_cast<unsigned long long>(bytes)));
  }
  static const char* const units[] = {" КБ", " МБ", " ГБ", " ТБ", " ПБ", " ЭБ"};
  double value = double(bytes) / 1024;
  int unit = 0;
  // Divides until the number falls under 1024 or the units run out: 1536 bytes give "1,50 КБ", and
  // 1048576 give 1024, are divided once more and become "1,00 МБ".
  for (; value >= 1024 && unit + 1 < int(std::size(units)); ++unit) value /= 1024;
  return QLocale(QLocale::Russian, QLocale::Russia).toString(value, 'f', 2) + Q(units[unit]);
}

QString ShownText(const QAbstractItemView& view, const QModelIndex& index) {
  // The size column paints another text than its model holds, so the delegate is asked for it.
  if (auto* sizes = dynamic_cast<const TFileSizeDelegate*>(view.itemDelegateForIndex(index))) return sizes->Text(index);
  return index.data().toString();
}

QString RussianStyleName(const QString& style) {
  static const std::pair<const char*, const char*> words[] = {
      {"Regular", "Обычный"},   {"Normal", "Обычный"},      {"Book", "Обычный"},        {"Roman", "Обычный"},
      {"Bold", "Жирный"},       {"Italic", "Курсив"},       {"Oblique", "Наклонный"},   {"Light", "Светлый"},
      {"Medium", "Средний"},    {"Thin", "Тонкий"},         {"Black", "Чёрный"},        {"Heavy", "Тяжёлый"},
      {"Semibold", "Полужирный"}, {"SemiBold", "Полужирный"}, {"Demibold", "Полужирный"}, {"DemiBold", "Полужирный"},
      {"ExtraBold", "Сверхжирный"}, {"ExtraLight", "Сверхсветлый"}, {"Condensed", "Узкий"}, {"Expanded", "Широкий"}};
  QStringList out;
  // Translates word by word and keeps words the table does not know. "Bold Italic" gives "Жирный
  // Курсив" and, after the last step, "Жирный курсив". A name already translated comes out
  // unchanged, which DressFontDialog relies on.
  for (const QString& w : style.split(u' ', Qt::SkipEmptyParts)) {
    QString t = w;
    for (const auto& [en, ru] : words)
      if (w.compare(QLatin1String(en), Qt::CaseInsensitive) == 0) t = Q(ru);
    out << t;
  }
  // "Жирный Курсив" reads as "Жирный курсив".
  for (int i = 1; i < out.size(); ++i) out[i] = out[i].left(1).toLower() + out[i].mid(1);
  return out.join(u' ');
}

void DressFileDialog(QFileDialog& fd) {
  // The icon provider, the column widths and the size delegate below need Qt's own file dialog;
  // the system's has no such widgets to change.
  fd.setOption(QFileDialog::DontUseNativeDialog);
  fd.setIconProvider(new TRussianIconProvider);  // the dialog keeps it
  fd.setViewMode(QFileDialog::Detail);
  // Wide enough for the name, size, type and date columns whole, within the screen.
  QSize want(860, 520);
  // At most nine tenths of the screen each way: on a free area of 800 by 600 the dialog becomes
  // 720 by 520.
  if (QScreen* screen = fd.screen()) want = want.boundedTo(screen->availableGeometry().size() * 9 / 10);
  fd.resize(want);
  // The name is the one Qt gives the detail list inside its dialog. If it is not found, the
  // columns keep Qt's look and the dialog still works.
  if (auto* tree = fd.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* h = tree->header();
    h->setStretchLastSection(false);
    // The name column takes what the others leave, and each of those is as wide as its contents.
    h->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < h->count(); ++c) h->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    tree->setItemDelegateForColumn(1, new TFileSizeDelegate(tree));
  }
}

void DressFontDialog(QFontDialog& dialog) {
  // Family, style and size lists, made in that order.
  QList<QListView*> lists = dialog.findChildren<QListView*>();
  if (lists.size() >= 2) {
    QListView* styles = lists[1];
    styles->setItemDelegate(new TRussianStyleDelegate(styles));
    // The field above the style list shows the chosen style as the list
    // does; the dialog keeps its own record of the style it chose.
    for (auto* edit : dialog.findChildren<QLineEdit*>()) {
      // Each field above a list hands its focus to that list, and this tells the style field from
      // those of family and size.
      if (edit->focusProxy() != styles) continue;
      auto russian = [edit] {
        const QString shown = RussianStyleName(edit->text());
        // Setting the text fires textChanged and calls this again. The second time the text is
        // already in Russian and equal, so it stops there.
        if (shown != edit->text()) edit->setText(shown);
      };
      QObject::connect(edit, &QLineEdit::textChanged, edit, russian);
      russian();
    }
  }
  // The sample line, in the sample group: Cyrillic letters while no
  // writing system of its own is chosen.
  QLineEdit* sample = nullptr;
  for (auto* edit : dialog.findChildren<QLineEdit*>())
    if (qobject_cast<QGroupBox*>(edit->parentWidget())) sample = edit;
  if (!sample) return;
  sample->setText(Q(FontSample));
  if (auto* systems = dialog.findChild<QComboBox*>()) {
    // Runs after the dialog's own handler, which puts the system's sample.
    QObject::connect(systems, &QComboBox::activated, sample, [sample, systems](int index) {
      // The first entry stands for any writing system and takes the Cyrillic sample; for another
      // one the sample Qt has put there stays.
      if (index == 0 || systems->currentText().isEmpty()) sample->setText(Q(FontSample));
    });
  }
}

// The button works on the caller's variable by reference, so color must outlive the dialog. The
// choice reaches the font data just when the font dialog itself is accepted.
static void AddFontColorChoice(QFontDialog& dialog, QColor& color) {
  QList<QGroupBox*> groups = dialog.findChildren<QGroupBox*>();
  QLayout* effects = groups.isEmpty() ? nullptr : groups.first()->layout();
  if (!effects) return;
  auto* button = new QPushButton(Q("Цвет..."));
  auto show = [button, &color] {
    QPixmap swatch(24, 12);
    swatch.fill(color);
    button->setIcon(QIcon(swatch));
  };
  show();
  QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &color, show] {
    QColor chosen = QColorDialog::getColor(color, &dialog);
    // A cancelled colour dialog gives an invalid colour, and the old one stays.
    if (!chosen.isValid()) return;
    color = chosen;
    show();
  });
  // The button is made without a parent; adding it to the group's layout gives it one, which then
  // deletes it.
  effects->addWidget(button);
}

// The font the font dialog opens on, named by the family that really draws it
// and by that family's own style name for its weight and slant: the dialog
// finds a style by the name, and the name it would make itself is
// translated ("Курсив") while the font's styles are not.
static QFont FontForDialog(QFont font) {
  const QString family = QFontInfo(font).family();
  font.setFamily(family);
  QString best;
  int bestDistance = 0;
  for (const QString& style : QFontDatabase::styles(family)) {
    // The distance is the difference in weight, plus 1000 for the wrong slant, which outweighs any
    // difference in weight. For a bold italic font of weight 700, "Bold" scores 1000, "Italic" of
    // weight 400 scores 300 and "Bold Italic" scores 0. Equal scores keep the style named first.
    const int distance = std::abs(QFontDatabase::weight(family, style) - font.weight()) +
                         (QFontDatabase::italic(family, style) != font.italic() ? 1000 : 0);
    if (best.isEmpty() || distance < bestDistance) {
      best = style;
      bestDistance = distance;
    }
  }
  if (!best.isEmpty()) font.setStyleName(best);
  return font;
}

// The width the window system's title bar takes besides the caption: the
// icon, the buttons and their spacing.
constexpr int TitleBarButtonsRoom = 140;

int RunQtMessageBox(ModalRequest& r) {
  QMessageBox box(OwnerWidget(r.owner));
  box.setWindowTitle(Q(r.caption));
  QString text = Q(r.text);
  text.remove('\r');
  // A run without a blank longer than a line (a long path) may break after
  // its slashes, or anywhere when still long, rather than be cut by the
  // box's edge; shorter runs stay as they are.
  constexpr int LongRun = 48, Folder = 16;
  QString broken;
  for (int i = 0; i < text.size();) {
    int end = i;
    while (end < text.size() && !text[end].isSpace()) ++end;
    // Runs up to LongRun characters are copied as they are; just longer ones are given places to
    // break.
    if (end - i <= LongRun) {
      broken += text.mid(i, end - i);
    } else {
      // U+200B is invisible and lets the line break where it stands. It goes in after a slash once
      // the piece is longer than Folder, or after LongRun characters without such a slash: a run
      // of 60 letters gets one after the 48th. A slash at the run's very end gets none.
      for (int k = i, piece = 0; k < end; ++k) {
        // A character outside the basic plane takes two units in a QString; the test keeps a break
        // from falling between them.
        if (piece >= LongRun && !text[k].isLowSurrogate()) {
          broken += QChar(0x200B);
          piece = 0;
        }
        broken += text[k];
        ++piece;
        if (text[k] == '/' && piece > Folder && k + 1 < end) {
          broken += QChar(0x200B);
          piece = 0;
        }
      }
    }
    while (end < text.size() && text[end].isSpace()) broken += text[end++];
    i = end;
  }
  text = broken;
  box.setText(text);
  switch (r.flags & MB_ICONMASK) {
    case MB_ICONSTOP: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  // Remembers which id each button stands for. The answer is found by the button clicked, since
  // exec gives no id of ours for buttons added by text.
  std::vector<std::pair<QAbstractButton*, int>> map;
  auto add = [&](const char* cp, QMessageBox::ButtonRole role, int id) { map.push_back({box.addButton(Q(cp), role), id}); };
  uint type = r.flags & MB_TYPEMASK;
  switch (type) {
    case MB_OKCANCEL: add("OK", QMessageBox::AcceptRole, IDOK); add("Отмена", QMessageBox::RejectRole, IDCANCEL); break;
    case MB_YESNO: add("Да", QMessageBox::YesRole, IDYES); add("Нет", QMessageBox::NoRole, IDNO); break;
    case MB_YESNOCANCEL: add("Да", QMessageBox::YesRole, IDYES); add("Нет", QMessageBox::NoRole, IDNO); add("Отмена", QMessageBox::RejectRole, IDCANCEL); break;
    default: add("OK", QMessageBox::AcceptRole, IDOK); break;
  }
  // The second button is the default when it is asked for and exists; in every other case it is
  // the first, so map must hold at least one button, which each branch above sees to.
  const size_t byDefault = (r.flags & MB_DEFMASK) == MB_DEFBUTTON2 && map.size() > 1 ? 1 : 0;
  box.setDefaultButton(static_cast<QPushButton*>(map[byDefault].first));
  // The box is made as wide as its text needs; the window system then cuts
  // a caption longer than that. Room for the caption and the title bar's
  // buttons keeps it whole.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    QFont title = box.font();
    title.setBold(true);
    const int room = QFontMetrics(title).horizontalAdvance(box.windowTitle()) + TitleBarButtonsRoom;
    // An item without height in a row of its own, across all columns: it adds no space below but
    // holds the box to this width. A caption 300 pixels wide asks for 440.
    grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
  }
  // Esc: Cancel where there is one, OK on a lone OK; a Yes/No box ignores it.
  struct EscFilter : QObject {
    bool yesNo;
    explicit EscFilter(bool yn) : yesNo(yn) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (yesNo && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) return true;
      if (yesNo && e->type() == QEvent::Close) { e->ignore(); return true; }
      return false;
    }
  } filter(type == MB_YESNO);
  // Left without an escape button, Qt picks a lone button with the No role by itself, and Esc
  // would answer No. The filter therefore swallows Esc and the closing of a Yes/No box before the
  // box sees them.
  box.installEventFilter(&filter);
  if (type == MB_YESNO) box.setEscapeButton(static_cast<QAbstractButton*>(nullptr));
  else if (type == MB_OK) box.setEscapeButton(map.front().first);
  else box.setEscapeButton(map.back().first);
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  // If no button was clicked, a lone OK box counts as confirmed and the others as cancelled.
  for (auto& [b, id] : map)
    if (b == clicked) return id;
  return type == MB_OK ? IDOK : IDCANCEL;
}

// The folder of the last file chosen, or the one set by SetFileDialogFolder, shared by all file
// dialogs while the program runs.
static QString& FileDialogFolder() {
  static QString folder;
  return folder;
}

void SetFileDialogFolder(const std::string& folder) { FileDialogFolder() = QString::fromStdString(folder); }

static QString StartFolder(const TOpenSaveData& data) {
  // Tried in this order: the folder the caller names, that of the preset file, the one last used
  // if it still exists, the user's documents, and the home folder.
  if (!data.InitialDir.empty()) return Q(data.InitialDir);
  const QFileInfo named(Q(data.FileName));
  // A bare file name has the path "." and says nothing about a folder, so "a.jrn" falls through to
  // the next choice, while "/data/a.jrn" starts in "/data".
  if (!data.FileName.empty() && named.path() != QStringLiteral(".")) return named.absolutePath();
  if (!FileDialogFolder().isEmpty() && QFileInfo(FileDialogFolder()).isDir()) return FileDialogFolder();
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

namespace {

// The window and the widget that had the keys when a modal window opened.
// When it closes the window system hands the activation to whatever it
// likes, or to nothing: they get it back, as on Windows, so that the user
// types on where he was, and the MDI frame he typed in is the active one
// again.
class TKeysComeBack {
 public:
  TKeysComeBack() : window_(QApplication::activeWindow()) {
    // Goes from the focused widget outward and notes each parent, nearest first, with the
    // innermost MDI frame on the way. The guarded pointers become null when the modal window's
    // work deletes a widget.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
      if (!frame_)
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) frame_ = sub;
      chain_.emplace_back(w);
    }
  }
  ~TKeysComeBack() {
    // A box inside a dialog gives the keys back to the dialog, which is
    // still modal; another modal window or a popup keeps them.
    QWidget* modal = QApplication::activeModalWidget();
    if (!window_ || !window_->isVisible() || (modal && modal != window_) || QApplication::activePopupWidget())
      return;
    if (QApplication::activeWindow() != window_) {
      // Another window the modal one made active keeps it.
      if (QApplication::activeWindow()) return;
      // At once, not when the window system answers: the command that asked
      // goes on now, and the focus it moves must stay in this window.
      window_->activateWindow();
      QApplication::setActiveWindow(window_);
    }
    // Done before the focus is looked at, because making a frame active moves the focus too.
    if (frame_ && frame_->isVisible() && !frame_->isMinimized() && frame_->mdiArea() &&
        frame_->mdiArea()->activeSubWindow() != frame_)
      frame_->mdiArea()->setActiveSubWindow(frame_);
    QWidget* focus = QApplication::focusWidget();
    // The focus is already somewhere in the window, perhaps put there by a command on purpose, and
    // is not taken away.
    if (focus && window_->isAncestorOf(focus)) return;
    // The widget that had the focus, or the nearest one around it that can
    // take it (an edit the box ended is gone).
    for (const QPointer<QWidget>& w : chain_)
      if (w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus && w->window() == window_) {
        w->setFocus(Qt::ActiveWindowFocusReason);
        return;
      }
  }
  TKeysComeBack(const TKeysComeBack&) = delete;
  TKeysComeBack& operator=(const TKeysComeBack&) = delete;

 private:
  QPointer<QWidget> window_;
  QPointer<QMdiSubWindow> frame_;
  std::vector<QPointer<QWidget>> chain_;
};

}  // namespace

int QtModalBackend(ModalRequest& r) {
  TLoopTurn turn;
  // Help opens beside the program, a popup menu hands the focus on itself.
  std::optional<TKeysComeBack> keys;
  // The keeper is declared outside the cases, so it is destroyed after the dialog objects inside
  // them, when the modal window is really gone.
  if (r.kind != ModalKind::Help && r.kind != ModalKind::PopupMenu) keys.emplace();
  switch (r.kind) {
    case ModalKind::MessageBox: return RunQtMessageBox(r);
    case ModalKind::Dialog:
    case ModalKind::InputDialog: {
      auto* dlg = static_cast<TDialog*>(r.object);
      // The dialog must have been built by TDialog::Execute already; here it is just shown.
      if (!dlg || !dlg->IsWindow()) return IDCANCEL;
      auto* d = static_cast<QDialog*>(dlg->GetImpl()->widget.data());
      d->exec();
      // The number exec returns is not used: the result is the one EndDialog stored.
      return dlg->Result();
    }
    case ModalKind::FileOpen:
    case ModalKind::FileSave: {
      auto* data = static_cast<TOpenSaveData*>(r.object);
      QFileDialog fd(OwnerWidget(r.owner), Q(r.caption));
      DressFileDialog(fd);
      fd.setNameFilter(QtFilter(data->Filter));
      fd.setAcceptMode(r.kind == ModalKind::FileSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
      // With FileMustExist just a file that is there can be accepted; without it an open dialog
      // also takes a new name.
      if (r.kind == ModalKind::FileOpen) fd.setFileMode((data->Flags & TOpenSaveData::FileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
      if (!(data->Flags & TOpenSaveData::OverwritePrompt)) fd.setOption(QFileDialog::DontConfirmOverwrite);
      if (!r.accept.empty()) fd.setLabelText(QFileDialog::Accept, Q(r.accept));
      fd.setDirectory(StartFolder(*data));
      // The filter chosen names the extension a typed name gets (the dialog
      // adds it itself where it asks before replacing a file).
      const QStringList filters = fd.nameFilters();
      if (data->FilterIndex >= 1 && data->FilterIndex <= filters.size()) fd.selectNameFilter(filters[data->FilterIndex - 1]);
      const auto chosen = [&fd, data, filters](const QString& filter) {
        // indexOf counts from 0 and gives -1 for an unknown filter, so the index becomes 1 for the
        // first filter and 0 for none. In a save dialog the suffix changes along with it, so the
        // question about replacing a file is asked for the full name.
        data->FilterIndex = int(filters.indexOf(filter)) + 1;
        if (fd.acceptMode() == QFileDialog::AcceptSave) fd.setDefaultSuffix(Q(data->ChosenExtension()));
      };
      // Called once by hand, since the signal does not fire for the filter the dialog opens with.
      chosen(fd.selectedNameFilter());
      QObject::connect(&fd, &QFileDialog::filterSelected, &fd, chosen);
      if (!data->FileName.empty()) fd.selectFile(Q(data->FileName));
      if (fd.exec() != QDialog::Accepted || fd.selectedFiles().isEmpty()) return IDCANCEL;
      data->FilterIndex = int(filters.indexOf(fd.selectedNameFilter())) + 1;
      data->FileName = A(fd.selectedFiles().first());
      FileDialogFolder() = QFileInfo(fd.selectedFiles().first()).absolutePath();
      return IDOK;
    }
    case ModalKind::Print:
    case ModalKind::PrintSetup: {
      auto* data = static_cast<TPrintData*>(r.object);
      // Without a printer there is nothing to choose: the user is told where the documents go, and
      // the answer is OK with the caller's data unchanged, so printing goes on.
      if (!HavePrinter()) {
        ModalRequest m;
        m.kind = ModalKind::MessageBox;
        m.caption = ApplicationName();
        m.text = "Принтер в системе не установлен: документы печатаются в файлы PDF в папке " +
                 Utf8ToCp1251(PdfFolder(false)) + ".";
        m.flags = MB_OK | MB_ICONINFORMATION;
        m.owner = r.owner;
        RunQtMessageBox(m);
        return IDOK;
      }
      QPrinter printer(QPrinterInfo::printerInfo(Q(data->Device)));
      QPrintDialog pd(&printer, OwnerWidget(r.owner));
      if (pd.exec() != QDialog::Accepted) return IDCANCEL;
      data->Device = A(printer.printerName());
      data->Copies = printer.copyCount();
      // 2 stands for landscape and 1 for portrait.
      data->Orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
      return IDOK;
    }
    case ModalKind::Color: {
      auto* data = static_cast<TChooseColorData*>(r.object);
      // Qt keeps one set of custom colours for the whole program, so the caller's sixteen are
      // loaded before the dialog opens.
      for (int i = 0; i < 16 && data->CustColors; ++i) QColorDialog::setCustomColor(i, QC(data->CustColors[i]));
      QColor c = QColorDialog::getColor(QC(data->Color), OwnerWidget(r.owner));
      // Read back before the cancel test: colours the user has mixed are kept even when he then
      // cancels the choice itself.
      for (int i = 0; i < 16 && data->CustColors; ++i) {
        QColor k = QColorDialog::customColor(i);
        data->CustColors[i] = TColor(k.red(), k.green(), k.blue());
      }
      if (!c.isValid()) return IDCANCEL;
      data->Color = TColor(c.red(), c.green(), c.blue());
      return IDOK;
    }
    case ModalKind::Font: {
      auto* data = static_cast<TChooseFontData*>(r.object);
      QFontDialog dialog(FontForDialog(FontFromLogFont(data->LogFont, 1.0)), OwnerWidget(r.owner));
      // A copy that the colour button changes; it goes to the caller's data after the dialog is
      // accepted, and a cancelled dialog leaves no trace.
      QColor color = QC(data->Color);
      const bool effects = (data->Flags & TChooseFontData::Effects) != 0;
      if (effects) AddFontColorChoice(dialog, color);
      DressFontDialog(dialog);
      if (dialog.exec() != QDialog::Accepted) return IDCANCEL;
      QFont f = dialog.selectedFont();
      if (effects) data->Color = TColor(color.red(), color.green(), color.blue());
      std::string face = A(f.family());
      std::memset(data->LogFont.lfFaceName, 0, LF_FACESIZE);
      // Copies at most LF_FACESIZE - 1 bytes into the cleared array, so the name ends with a zero
      // even when it is cut.
      std::strncpy(data->LogFont.lfFaceName, face.c_str(), LF_FACESIZE - 1);
      // A font measured in points is turned into pixels at 96 to the inch: 12 points give 12 * 96
      // / 72 = 16.
      int px = f.pixelSize() > 0 ? f.pixelSize() : int(std::lround(f.pointSizeF() * 96 / 72));
      // A negative height in a LOGFONT means the height of the characters without the leading
      // above them, which is what the pixel size measures.
      data->LogFont.lfHeight = -px;
      data->LogFont.lfWeight = f.weight();
      data->LogFont.lfItalic = f.italic();
      data->LogFont.lfUnderline = f.underline();
      // Kept in tenths of a point: 12 points are 120.
      data->PointSize = int(std::lround(f.pointSizeF() * 10));
      return IDOK;
    }
    case ModalKind::Help:
      return RunHelpViewer(r) ? IDOK : IDCANCEL;
    case ModalKind::PopupMenu:
      return RunQtPopupMenu(r);
  }
  return IDCANCEL;
}
