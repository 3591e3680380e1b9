// Menus, frame windows, MDI and the bars of the main window.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "window.h"

class TPopupMenu;

// A menu: items with command ids, and popups. Popups keep their identity
// while menus merge, so what the program adds to one (the recent files)
// survives. Texts are Windows-1251; "\t" separates the key text; "&" marks
// the mnemonic.
class TMenu {
 public:
  TMenu();
  explicit TMenu(TResId resId);  // from the menu resources
  virtual ~TMenu();
  TMenu(const TMenu&) = default;  // shares the popups
  TMenu& operator=(const TMenu&) = default;

  struct Item {
    std::string Text;
    int Id = 0;        // 0 for separators and popups
    uint Flags = 0;    // MF_SEPARATOR, MF_POPUP, MF_GRAYED, MF_CHECKED
    std::shared_ptr<TPopupMenu> Popup;
  };
  int GetMenuItemCount() const { return int(items_.size()); }
  const Item& GetItem(int pos) const { return items_.at(pos); }
  bool AppendMenu(uint flags, int id = 0, const char* text = nullptr);
  bool AppendPopup(std::shared_ptr<TPopupMenu> popup, const char* text);
  bool InsertMenu(int pos, uint flags, int id = 0, const char* text = nullptr);  // by position
  bool DeleteMenu(int idOrPos, uint flags);  // MF_BYCOMMAND (default) or MF_BYPOSITION
  bool RemoveMenu(int idOrPos, uint flags) { return DeleteMenu(idOrPos, flags); }
  bool ModifyMenu(int id, uint flags, int newId, const char* text);
  bool EnableMenuItem(int id, uint flags);
  bool CheckMenuItem(int id, uint flags);
  int GetMenuState(int id) const;  // flags, -1 when missing
  int GetMenuString(int id, char* buf, int size) const;
  int GetMenuItemID(int pos) const;
  std::shared_ptr<TPopupMenu> GetSubMenu(int pos) const;
  // Finds the item with `id` anywhere below this menu.
  Item* FindItem(int id);
  // Increases whenever the menu changes (the window layer rebuilds then).
  unsigned Version() const;

 protected:
  std::vector<Item> items_;
  unsigned version_ = 0;
  friend class TMenuDescr;
};

class TPopupMenu : public TMenu {
 public:
  TPopupMenu() = default;
  TPopupMenu(const TPopupMenu&) = default;  // a Qt menu of its own when shown
  TPopupMenu& operator=(const TPopupMenu&) = default;
  ~TPopupMenu() override;  // its Qt menu goes with it
  // Shows the menu at screen point p, modally (through RunModal, as a
  // ModalKind::PopupMenu whose object is a TPopupMenuRequest), and routes the
  // chosen command to `owner`. Returns the chosen id, 0 for none; an answer
  // that names no enabled command item of the menu chooses nothing.
  int TrackPopupMenu(uint flags, TPoint screen, int reserved, TWindow& owner, const TRect* r = nullptr);
  void* Native() const;  // the layer's own menu
};

// What a popup menu's wait for the user carries.
struct TPopupMenuRequest {
  TPopupMenu* Menu = nullptr;
  TPoint Screen;             // the menu's top-left corner, in screen coordinates
  TWindow* Owner = nullptr;  // where the chosen command goes
};

// A menu with its popups counted in six groups (File, Edit, Container,
// Object, Window, Help). Merging takes, group by group, the child's popups
// where it declares any, else the frame's.
class TMenuDescr : public TMenu {
 public:
  enum TGroup { FileGroup, EditGroup, ContainerGroup, ObjectGroup, WindowGroup, HelpGroup, NumGroups };
  TMenuDescr();
  TMenuDescr(TResId resId, int fg, int eg, int cg, int og, int wg, int hg);
  int GetGroupCount(int g) const { return groups_[g]; }
  // The merged menu: this descriptor with `child`'s groups where it has any.
  // Popups are shared, not copied.
  std::shared_ptr<TMenu> Merge(const TMenuDescr* child) const;

 private:
  int groups_[NumGroups] = {0, 0, 0, 0, 0, 0};
};

class TGadgetWindow;

class TFrameWindow : public TWindow {
 public:
  TFrameWindow(TWindow* parent, const char* title = nullptr, TWindow* clientWnd = nullptr,
               bool shrinkToClient = false, TModule* module = nullptr);
  ~TFrameWindow() override;
  TWindow* GetClientWindow() const { return client_; }
  TWindow* SetClientWindow(TWindow* clientWnd);
  bool AssignMenu(TResId menuResId);
  void SetMenuDescr(const TMenuDescr& descr);
  const TMenuDescr* GetMenuDescr() const { return menuDescr_.get(); }
  TMenu* GetMenu() const { return menuDescr_.get(); }  // the frame's own menu
  void SetIcon(TModule* module, TResId iconId);
  // The menu bar changed (items added or removed): show it anew.
  void DrawMenuBar();
  bool SetAccelTable(TResId accelId) { Attr.AccelTable = accelId; return true; }

 protected:
  TFrameWindow(TWindow* parent, const char* title, TWindow* clientWnd, TModule* module, Kind kind);
  TWindow* client_ = nullptr;
  std::unique_ptr<TMenuDescr> menuDescr_;
};

class TMDIChild;

class TMDIClient : public TWindow {
 public:
  explicit TMDIClient(TModule* module = nullptr);
  ~TMDIClient() override;
  TMDIChild* GetActiveMDIChild() const;
  std::vector<TMDIChild*> GetChildren() const;
  // The window list at the end of the frame's window popup (the popup that
  // holds the cascade command 24361): the shown child frames in the order
  // they were made, as "&1 <title>", "&2 <title>", ..., the active one
  // checked. Choosing one restores it when it is an icon and brings it to
  // the top as the active child.
  std::vector<TMDIChild*> ListedChildren() const;
  static std::string ListedText(int index, const std::string& title);
  void ActivateListed(TMDIChild* child);
  // Ctrl+F6 and Ctrl+Shift+F6: the next or the previous of the listed
  // children becomes the active one, an icon staying an icon.
  void ActivateNext(bool forward = true);
  // Arrangement commands.
  void CascadeChildren();
  void TileChildren(bool horizontal = false);
  void ArrangeIcons();
  bool CloseChildren();
  // The frame whose client this is.
  TFrameWindow* GetFrame() const;
  // WM_MDIACTIVATE with a child frame's handle in wParam activates it.
  TResult WindowProc(uint msg, TParam1 wp, TParam2 lp) override;

 private:
  friend class TMDIChild;
  friend struct TWindowImpl;
  TMDIChild* active_ = nullptr;
};

class TMDIChild : public TFrameWindow {
 public:
  TMDIChild(TMDIClient& parent, const char* title = nullptr, TWindow* clientWnd = nullptr,
            bool shrinkToClient = false, TModule* module = nullptr);
  ~TMDIChild() override;
  TMDIClient* GetMDIClient() const { return static_cast<TMDIClient*>(GetParent()); }
  // Makes this the active child; its menu merges into the main menu. The
  // child that was active, then this one, get WM_MDIACTIVATE (wParam the
  // child left, lParam the child activated), which each passes on to its
  // client window.
  void Activate();
  TResult WindowProc(uint msg, TParam1 wp, TParam2 lp) override;
  void Minimize();
  void Maximize();
  void Restore();
  // The window class name (for the program's own identification).
  virtual const char* GetClassName() const { return "TMDIChild"; }
  // The frame's close box: WM_CLOSE arrives at EvClose (the default closes).
  void EvClose() override;
};

// A gadget of a control bar or status bar.
class TGadget {
 public:
  enum TBorderStyle { None, Plain, Raised, Recessed, Embossed };
  explicit TGadget(int id = 0) : id_(id) {}
  virtual ~TGadget() = default;
  int GetId() const { return id_; }
 private:
  int id_;
};

class TSeparatorGadget : public TGadget {
 public:
  explicit TSeparatorGadget(int size = 6) : size_(size) {}
  int Size() const { return size_; }
 private:
  int size_;
};

class TButtonGadget : public TGadget {
 public:
  enum TType { Command, Exclusive, NonExclusive, RepeatCmd };
  enum TState { Up, Down, Indeterminate };
  // The bitmap is the program's bitmap resource `bitmapId`.
  TButtonGadget(TResId bitmapId, int commandId, TType type = Command, bool enabled = false,
                TState state = Up, bool repeat = false);
  ~TButtonGadget() override;
  TType GetType() const { return type_; }
  TState GetButtonState() const;
  void SetButtonState(TState state);  // a latching button released by the program
  bool IsEnabled() const;
  void SetEnabled(bool e);
  int BitmapId() const { return bitmap_; }
  void* Native() const { return native_; }
  void SetNative(void* n) { native_ = n; }
 private:
  int bitmap_;
  TType type_;
  bool enabled_;
  TState state_;
  void* native_ = nullptr;
};

class TTextGadget : public TGadget {
 public:
  explicit TTextGadget(int id = 0, TBorderStyle border = Recessed, int numChars = 10, const char* text = nullptr);
  void SetText(const char* text);
  const char* GetText() const { return text_.c_str(); }
  void* Native() const { return native_; }
  void SetNative(void* n) { native_ = n; }
 private:
  std::string text_;
  void* native_ = nullptr;
};

// A bar of gadgets: the layer's base of the control bar and the status bar.
class TGadgetWindow : public TWindow {
 public:
  enum TTileDirection { Horizontal, Vertical };
  ~TGadgetWindow() override;
  // Takes ownership of the gadget.
  void Insert(TGadget& gadget);
  TGadget* GadgetWithId(int id) const;
  const std::vector<std::unique_ptr<TGadget>>& Gadgets() const { return gadgets_; }
  // Runs the command enablers for the command buttons now.
  void IdleAction();
 protected:
  TGadgetWindow(TWindow* parent, TFont* font, TModule* module);
  std::vector<std::unique_ptr<TGadget>> gadgets_;
  std::unique_ptr<TFont> gadgetFont_;
};

class TControlBar : public TGadgetWindow {
 public:
  TControlBar(TWindow* parent = nullptr, TTileDirection direction = Horizontal,
              TFont* font = nullptr, TModule* module = nullptr);
  // Hints show on pointer entry.
  enum THintMode { PressHints, EnterHints };
  void SetHintMode(THintMode mode) { hintMode_ = mode; }
 private:
  THintMode hintMode_ = PressHints;
};

class TStatusBar : public TGadgetWindow {
 public:
  enum TModeIndicator { ExtendSelection = 1, CapsLock = 2, NumLock = 4, ScrollLock = 8, Overtype = 16 };
  TStatusBar(TWindow* parent = nullptr, TGadget::TBorderStyle style = TGadget::Recessed,
             uint modeIndicators = 0, TFont* font = nullptr, TModule* module = nullptr);
  // The message area tells of events and states. A text that reports an
  // event (a computation's result, a refusal, a question's outcome) stands
  // until the user moves on (MovedOn); a window's standing line states what
  // the window shows now (a parcel's area) and shows whenever no event of
  // that window stands.
  //
  // An event's text. It belongs to the child frame of the MDI client that is
  // active when it is set (or to none): it goes when another child becomes
  // active, or when that child goes. An empty text takes it away.
  void SetText(const char* text);
  // An event's text of a window (`owner` or a window inside it): it is kept
  // with that window's child frame and shows whenever that child is the
  // active one, coming back when it is activated again; it goes with the
  // child. An empty text takes it away.
  void SetText(const char* text, const TWindow* owner);
  // The standing line of a window (`owner` or a window inside it); empty for
  // none.
  void SetStandingText(const char* text, const TWindow* owner);
  // The user moved on: Esc, Ins, or a change of the work (an edit, an undo,
  // a redo, a paste, an import). What was said of earlier events no longer
  // applies: every window's event goes, and the active window's standing
  // line shows.
  void MovedOn();
  // The line shown, a hint aside.
  std::string GetText() const;
  // The layer tells the bar when the active child changed and when a child
  // went.
  void ActiveChildChanged(const TWindow* active);
  void ChildGone(const TWindow* child);
  // A hint (of the menu item or button under the pointer) is shown in place
  // of the text until it is taken away (nullptr) or a new text is set.
  void SetHintText(const char* hint);
  std::string GetShownText() const { return hinting_ ? hint_ : GetText(); }
  uint ModeIndicators() const { return modes_; }
 private:
  struct TLine {
    std::string event, standing;
    bool kept = false;  // the event comes back with its window
  };
  const TWindow* ActiveChild() const;
  const TWindow* ChildOf(const TWindow* owner) const;
  void Show();
  uint modes_;
  std::map<const TWindow*, TLine> lines_;  // by child frame; null: no child
  std::string hint_;
  bool hinting_ = false;
};

// The main window of an MDI program: menu, client, bars at the edges.
class TDecoratedMDIFrame : public TFrameWindow {
 public:
  TDecoratedMDIFrame(const char* title, TResId menuResId, TMDIClient& client,
                     bool trackMenuSelection = false, TModule* module = nullptr);
  ~TDecoratedMDIFrame() override;
  enum TLocation { Top, Bottom, Left, Right };
  void Insert(TWindow& decoration, TLocation where = Top);
  TMDIClient* GetMDIClient() const { return static_cast<TMDIClient*>(GetClientWindow()); }
  TStatusBar* GetStatusBar() const { return status_; }
  TControlBar* GetControlBar() const { return control_; }
  // The menu now shown: this frame's, merged with the active child's.
  std::shared_ptr<TMenu> GetMergedMenu() const { return merged_; }
  // Re-merges with the active child (the layer calls it on activation).
  void MergeChildMenu(TMDIChild* child);
  // Runs the command enablers of every item of the shown menu and of the
  // control bar, as the idle time would.
  void UpdateCommandStates();
  // The keys of the accelerator table; true when one was turned into a command.
  bool TranslateAccelerator(uint vk, uint modifiers /* FSHIFT|FCONTROL|FALT */);
  // The frame comes back as the user left it: when its window goes, its
  // normal place and size and whether it was maximised are kept in the
  // section `name` of the layer's settings file "windows.ini" (in the
  // profile directory), and its window is made from them, on the screen.
  // Asked for before Create; without it the frame starts afresh every time.
  void RememberPlacementAs(const std::string& name) { keptAs_ = name; }
  // The section asked for, empty when none was.
  const std::string& PlacementSection() const { return keptAs_; }

 private:
  friend struct TWindowImpl;
  std::string keptAs_;
  TStatusBar* status_ = nullptr;
  TControlBar* control_ = nullptr;
  std::shared_ptr<TMenu> merged_;
  bool trackMenu_;
};
