// Dialogs from templates, their controls and transfer buffers, the input
// dialog and the common dialogs. Every modal run goes through RunModal
// (modal.h): a dialog's request carries the live TDialog* in `object` and the
// template id in `resId`; an answerer may fill the controls and return the id
// of the button it "presses", which then acts as the real button would
// (IDOK runs CanClose and the transfer back).
//
// Transfer buffers are plain records with natural alignment whose fields
// follow the order in which the control objects were constructed:
//   TEdit: char[textLimit]; TCheckBox, TRadioButton: uint32 0/1;
//   TListBox: TListBoxData; TComboBox: TComboBoxData.
// Controls of other kinds, and controls with DisableTransfer, take no field.
#pragma once
#include <string>
#include <vector>

#include "frame.h"
#include "modal.h"
#include "window.h"

class TControl : public TWindow {
 public:
  ~TControl() override;
  // A control built on a template item of its dialog.
  bool IsFromResource() const { return fromResource_; }
 protected:
  TControl(TWindow* parent, int id, const char* title, int x, int y, int w, int h, TModule* module);
  TControl(TWindow* parent, int resourceId, TModule* module);
  bool fromResource_ = false;
};

class TStatic : public TControl {
 public:
  TStatic(TWindow* parent, int id, const char* title, int x, int y, int w, int h, uint textLimit = 0, TModule* module = nullptr);
  TStatic(TWindow* parent, int resourceId, uint textLimit = 0, TModule* module = nullptr);
  void SetText(const char* text);
  int GetText(char* buf, int size) const;
};

class TButton : public TControl {
 public:
  TButton(TWindow* parent, int id, const char* text, int x, int y, int w, int h, bool isDefault = false, TModule* module = nullptr);
  TButton(TWindow* parent, int resourceId, TModule* module = nullptr);
  // Presses it as the user would (sends its command to the parent).
  void Click();
};

class TGroupBox : public TControl {
 public:
  TGroupBox(TWindow* parent, int id, const char* text, int x, int y, int w, int h, TModule* module = nullptr);
  TGroupBox(TWindow* parent, int resourceId, TModule* module = nullptr);
};

enum : uint { BF_UNCHECKED = 0, BF_CHECKED = 1, BF_GRAYED = 2 };

class TCheckBox : public TControl {
 public:
  TCheckBox(TWindow* parent, int id, const char* title, int x, int y, int w, int h, TGroupBox* group = nullptr, TModule* module = nullptr);
  TCheckBox(TWindow* parent, int resourceId, TGroupBox* group = nullptr, TModule* module = nullptr);
  uint GetCheck() const;
  void SetCheck(uint state);
  void Check() { SetCheck(BF_CHECKED); }
  void Uncheck() { SetCheck(BF_UNCHECKED); }
  void Toggle() { SetCheck(GetCheck() == BF_CHECKED ? BF_UNCHECKED : BF_CHECKED); }
  uint Transfer(void* buffer, TTransferDirection direction) override;
  // The user clicks it (radio buttons clear the others of their run).
  virtual void Click();
 protected:
  uint state_ = BF_UNCHECKED;
};

// Exclusive within a run that starts at a control with WS_GROUP (or at the
// first control of the dialog) and ends before the next such control.
class TRadioButton : public TCheckBox {
 public:
  TRadioButton(TWindow* parent, int id, const char* title, int x, int y, int w, int h, TGroupBox* group = nullptr, TModule* module = nullptr);
  TRadioButton(TWindow* parent, int resourceId, TGroupBox* group = nullptr, TModule* module = nullptr);
  void Click() override;
};

class TEdit : public TStatic {
 public:
  // textLimit: the buffer size; the user can type textLimit - 1 characters.
  TEdit(TWindow* parent, int id, const char* text, int x, int y, int w, int h, uint textLimit = 0, bool multiline = false, TModule* module = nullptr);
  TEdit(TWindow* parent, int resourceId, uint textLimit = 0, TModule* module = nullptr);
  // Program-made text changes send EN_CHANGE to the parent.
  void SetText(const char* text);
  int GetText(char* buf, int size) const;
  std::string GetText() const;
  void SetSelection(int start, int end);
  void GetSelection(int& start, int& end) const;
  void Clear() { SetText(""); }
  void SetReadOnly(bool ro);
  uint GetTextLimit() const { return textLimit_; }
  void LimitText(uint limit) { textLimit_ = limit; }
  bool IsModified() const;
  uint Transfer(void* buffer, TTransferDirection direction) override;
 private:
  uint textLimit_;
};

// The data record of a list box in a transfer buffer.
class TListBoxData {
 public:
  std::vector<std::string> Strings;
  std::vector<uint32> ItemDatas;
  std::vector<int> SelIndices;
  void AddString(const char* s, bool isSelected = false);
  void AddStringItem(const char* s, uint32 itemData, bool isSelected = false);
  void AddItemData(uint32 d) { ItemDatas.push_back(d); }
  void Select(int index);
  void SelectString(const char* s);
  void ResetSelections() { SelIndices.clear(); }
  void Clear() { Strings.clear(); ItemDatas.clear(); SelIndices.clear(); }
  int GetSelCount() const { return int(SelIndices.size()); }
  std::string GetSelString(int i = 0) const;
};

class TListBox : public TControl {
 public:
  TListBox(TWindow* parent, int id, int x, int y, int w, int h, TModule* module = nullptr);
  TListBox(TWindow* parent, int resourceId, TModule* module = nullptr);
  int AddString(const char* s);  // appended unless the style says LBS_SORT
  int InsertString(const char* s, int index);
  int DeleteString(int index);
  // The text of an entry replaced; its data and selection stay. -1 when missing.
  int ReplaceString(int index, const char* s);
  void ClearList();
  int GetCount() const;
  int GetString(char* buf, int index) const;  // length, -1 when missing
  std::string GetString(int index) const;
  int GetStringLen(int index) const;
  int FindExactString(const char* s, int startIndex = -1) const;
  // Selection (single-selection boxes): -1 for none. Program-made changes
  // send no notification.
  int GetSelIndex() const;
  int SetSelIndex(int index);
  // Multiple selection (LBS_MULTIPLESEL / LBS_EXTENDEDSEL).
  int GetSelCount() const;
  std::vector<int> GetSelIndexes() const;
  int SetSel(int index, bool select);
  uint32 GetItemData(int index) const;
  int SetItemData(int index, uint32 data);
  int GetTopIndex() const;
  int SetTopIndex(int index);
  void SetTabStops(const std::vector<int>& dialogUnits);
  void SetHorizontalExtent(int pixels);
  bool IsMultiple() const { return (Attr.Style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
  uint Transfer(void* buffer, TTransferDirection direction) override;
  // A character sent to the list (WM_CHAR) goes to its type-ahead, as one
  // typed there does.
  void EvChar(uint key, uint repeatCount, uint flags) override;
 protected:
  std::vector<std::string> strings_;
  std::vector<uint32> data_;
  std::vector<int> tabStops_;
  int horizontalExtent_ = 0;
  friend struct TWindowImpl;
};

class TComboBoxData {
 public:
  std::vector<std::string> Strings;
  std::vector<uint32> ItemDatas;
  std::string Selection;  // the selected (or typed) text
  int SelIndex = -1;
  void AddString(const char* s, bool isSelected = false);
  void AddStringItem(const char* s, uint32 itemData, bool isSelected = false);
  void AddItemData(uint32 d) { ItemDatas.push_back(d); }
  void Select(int index);
  void SelectString(const char* s);
  void Clear() { Strings.clear(); ItemDatas.clear(); Selection.clear(); SelIndex = -1; }
  const std::string& GetSelection() const { return Selection; }
  int GetSelIndex() const { return SelIndex; }
};

class TComboBox : public TListBox {
 public:
  TComboBox(TWindow* parent, int id, int x, int y, int w, int h, uint32 style, uint textLimit, TModule* module = nullptr);
  TComboBox(TWindow* parent, int resourceId, uint textLimit = 0, TModule* module = nullptr);
  // Selects the item whose text equals s exactly; -1 when none.
  int SetSelString(const char* s, int startIndex = -1);
  // The text in the edit part (the selected item's for a drop-down list).
  int GetText(char* buf, int size) const;
  std::string GetText() const;
  void SetText(const char* s);
  bool IsEditable() const { return (Attr.Style & 0x3) != CBS_DROPDOWNLIST; }
  // Drops the list down (or closes it); whether it is down.
  void ShowList(bool show = true);
  bool IsListShown() const;
  uint Transfer(void* buffer, TTransferDirection direction) override;
 private:
  uint textLimit_;
  std::string text_;
  friend struct TWindowImpl;
  friend class TListBox;
};

struct TDialogImpl;

class TDialog : public TWindow {
 public:
  TDialog(TWindow* parent, TResId resId, TModule* module = nullptr);
  ~TDialog() override;
  // Runs modally; the id of the button that ended it (IDOK 1, IDCANCEL 2,
  // or what the dialog passes to CloseWindow / EndDialog).
  virtual int Execute();
  // Runs modeless: shows it and returns.
  bool Create() override;
  void EndDialog(int retValue);
  void CloseWindow(int retValue = IDCANCEL) override;
  int GetResId() const { return resId_; }
  // The control of the dialog with this id (the program's object, or the one
  // the layer made from the template), or null.
  TWindow* Control(int id) const;
  template <class T> T* ControlAs(int id) const { return dynamic_cast<T*>(Control(id)); }
  // Sends the command of button `id` as the user's press would.
  void PressButton(int id);
  bool IsRunning() const { return running_; }
  int Result() const { return result_; }

  // OK: CanClose, transfer back, end with IDOK. Cancel: end with IDCANCEL.
  virtual void CmOk();
  virtual void CmCancel();
  void SetupWindow() override;
  void EvClose() override;

 protected:
  virtual ModalKind RequestKind() const { return ModalKind::Dialog; }
  int resId_;
  bool running_ = false;
  bool ended_ = false;
  int result_ = 0;
 private:
  friend struct TWindowImpl;
  friend struct TDialogImpl;
  bool Build();
};

// The one-line input dialog (template 32514). Keeps at most bufferSize - 1
// characters; on OK the text is copied into buffer.
class TInputDialog : public TDialog {
 public:
  TInputDialog(TWindow* parent, const char* title, const char* prompt, char* buffer, int bufferSize,
               TModule* module = nullptr);
  const char* GetPrompt() const { return prompt_.c_str(); }
  void SetupWindow() override;
  void CmOk() override;
  int Execute() override;
 protected:
  ModalKind RequestKind() const override { return ModalKind::InputDialog; }
 private:
  std::string prompt_;
  char* buffer_;
  int size_;
};

// ---- common dialogs

// Open/save: one record per command, kept for the run. Filter "text|pattern|..."
struct TOpenSaveData {
  enum : uint32 { ReadOnly = 0x1, OverwritePrompt = 0x2, HideReadOnly = 0x4, PathMustExist = 0x800,
                  FileMustExist = 0x1000, CreatePrompt = 0x2000, NoChangeDir = 0x8 };
  uint32 Flags = 0;
  std::string Filter;
  std::string FileName;  // in and out; Windows-1251
  std::string InitialDir;
  std::string DefExt;
  int FilterIndex = 1;
  int Error = 0;
  TOpenSaveData() = default;
  TOpenSaveData(uint32 flags, const char* filter, const char* initialDir = nullptr, const char* defExt = nullptr);
  void SetFilter(const char* filter) { Filter = filter ? filter : ""; }
  // The extension (without its point) that a name typed without one gets in
  // a dialog that may name a new file: that of the chosen filter (FilterIndex,
  // from 1) when its pattern is one "*.ext", else DefExt.
  std::string ChosenExtension() const;
};

// The folder a file dialog starts in when its record names none (no
// InitialDir, and a FileName without a folder): the one set here last or the
// folder of the file last chosen in a file dialog, whichever came later,
// else the user's documents folder. The program sets the folder of the
// work it opens; a UTF-8 path, empty to forget it.
void SetFileDialogFolder(const std::string& folder);

class TOpenSaveDialog {
 public:
  virtual ~TOpenSaveDialog() = default;
  // IDOK when a name was chosen (in Data().FileName), IDCANCEL otherwise.
  int Execute();
  TOpenSaveData& Data() { return data_; }
  // The confirming button's text, where the dialog's own would mislead.
  void SetAcceptText(const char* text) { accept_ = text ? text : ""; }
 protected:
  TOpenSaveDialog(TWindow* parent, TOpenSaveData& data, const char* title, bool save);
  TWindow* parent_;
  TOpenSaveData& data_;
  std::string title_;
  std::string accept_;
  bool save_;
};
class TFileOpenDialog : public TOpenSaveDialog {
 public:
  TFileOpenDialog(TWindow* parent, TOpenSaveData& data, TResId = 0, const char* title = nullptr, TModule* = nullptr)
      : TOpenSaveDialog(parent, data, title, false) {}
};
class TFileSaveDialog : public TOpenSaveDialog {
 public:
  TFileSaveDialog(TWindow* parent, TOpenSaveData& data, TResId = 0, const char* title = nullptr, TModule* = nullptr)
      : TOpenSaveDialog(parent, data, title, true) {}
};

// The printer set-up record: filled silently from the default printer,
// changed by the set-up form.
struct TPrintData {
  enum : uint32 { NoPageNums = 0x8, NoSelection = 0x4, PrintSetup = 0x40, ReturnDefault = 0x400 };
  uint32 Flags = 0;
  int Copies = 1;
  int FromPage = 1, ToPage = 1, MinPage = 1, MaxPage = 1;
  std::string Driver, Device, Output;  // Device: the printer's name; "" for the PDF file
  int Orientation = 1;  // 1 portrait, 2 landscape
  int PaperSize = 9;    // 9: A4
  int Error = 0;
  // Takes the system's default printer (no window shown).
  bool GetDefaultPrinter();
};

class TPrintDialog {
 public:
  // setupOnly: the printer set-up form.
  TPrintDialog(TWindow* parent, TPrintData& data, bool setupOnly = false);
  int Execute();
 private:
  TWindow* parent_;
  TPrintData& data_;
  bool setup_;
};

// Colour choice: 16 custom colours kept for the whole run.
struct TChooseColorData {
  uint32 Flags = 0;
  TColor Color;
  TColor* CustColors = nullptr;  // 16 entries; null: the layer's own for the run
};
class TChooseColorDialog {
 public:
  TChooseColorDialog(TWindow* parent, TChooseColorData& data);
  int Execute();
  static TColor* RunCustomColors();  // the layer's 16 colours for the run
 private:
  TWindow* parent_;
  TChooseColorData& data_;
};

// Font choice from a LOGFONT, with colour effects.
struct TChooseFontData {
  enum : uint32 { Effects = 0x100, ScreenFonts = 0x1, PrinterFonts = 0x2, InitToLogFontStruct = 0x40 };
  uint32 Flags = 0;
  LOGFONT LogFont;
  TColor Color;
  int PointSize = 0;  // tenths of a point
};
class TChooseFontDialog {
 public:
  TChooseFontDialog(TWindow* parent, TChooseFontData& data);
  int Execute();
 private:
  TWindow* parent_;
  TChooseFontData& data_;
};
