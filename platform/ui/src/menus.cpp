// Menus: items and popups, their merging, and their Qt menus.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <cstring>
#include <map>
#include <string>

#include "frame.h"
#include "resource.h"
#include "uiprivate.h"

// ------------------------------------------------------------ menus

static void FillFromTemplate(TMenu& m, const std::vector<TMenuItemTemplate>& items);

// Holds menus as trees of items and turns them into Qt menus. Items come from a resource template
// or are appended and inserted one by one; a popup hangs on its item by a shared pointer, so
// merged menus can share it. A popup's QMenu is made at the first Native call and filled again at
// each showing, when the command route is asked what is enabled. A choice in a bar menu goes to
// RouteMainCommand, while a tracked popup hands its id back through RunModal and has its owner
// route it.
TMenu::TMenu() = default;
// An id with no registered template leaves the menu empty.
TMenu::TMenu(TResId id) {
  if (const TMenuTemplate* t = FindMenu(id)) FillFromTemplate(*this, t->Items);
}
TMenu::~TMenu() = default;

// A template item without a text is a separator. One with the id -1 becomes a popup even when its
// popup list is empty; nested lists are filled by recursion.
static void FillFromTemplate(TMenu& m, const std::vector<TMenuItemTemplate>& items) {
  for (const auto& it : items) {
    if (!it.Text) m.AppendMenu(MF_SEPARATOR);
    else if (!it.Popup.empty() || it.Id == -1) {
      auto p = std::make_shared<TPopupMenu>();
      FillFromTemplate(*p, it.Popup);
      m.AppendPopup(p, it.Text);
    } else m.AppendMenu(MF_STRING, it.Id, it.Text);
  }
}

// One counter numbers the structural changes of all menus, so menus changed at different times
// carry different versions. Enabling and checking take no new number.
static unsigned g_menuVersion = 0;
unsigned TMenu::Version() const { return version_; }
bool TMenu::AppendMenu(uint flags, int id, const char* text) {
  items_.push_back({text ? text : "", (flags & MF_SEPARATOR) ? 0 : id, flags, nullptr});
  version_ = ++g_menuVersion;
  return true;
}
bool TMenu::AppendPopup(std::shared_ptr<TPopupMenu> popup, const char* text) {
  items_.push_back({text ? text : "", 0, MF_POPUP, std::move(popup)});
  version_ = ++g_menuVersion;
  return true;
}
bool TMenu::InsertMenu(int pos, uint flags, int id, const char* text) {
  // A position outside the menu means the end: with 3 items, both -1 and 7 become 3.
  if (pos < 0 || pos > int(items_.size())) pos = int(items_.size());
  items_.insert(items_.begin() + pos, Item{text ? text : "", (flags & MF_SEPARATOR) ? 0 : id, flags, nullptr});
  version_ = ++g_menuVersion;
  return true;
}
// With MF_BYPOSITION only this level is touched. By command id the search goes depth first through
// the popups and stops at the first match, so a second item with the same id stays.
bool TMenu::DeleteMenu(int idOrPos, uint flags) {
  if (flags & MF_BYPOSITION) {
    if (idOrPos < 0 || idOrPos >= int(items_.size())) return false;
    items_.erase(items_.begin() + idOrPos);
    version_ = ++g_menuVersion;
    return true;
  }
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].Id == idOrPos && !(items_[i].Flags & MF_POPUP)) {
      items_.erase(items_.begin() + long(i));
      version_ = ++g_menuVersion;
      return true;
    }
    if (items_[i].Popup && items_[i].Popup->DeleteMenu(idOrPos, flags)) return true;
  }
  return false;
}
// Searches depth first, the first match winning. The pointer leads into the vector of items and
// holds only until items are added or removed there.
TMenu::Item* TMenu::FindItem(int id) {
  for (auto& it : items_) {
    // Popups and separators are stored with id 0, so their flags keep them from being taken for a
    // command.
    if (it.Id == id && !(it.Flags & (MF_POPUP | MF_SEPARATOR))) return &it;
    if (it.Popup)
      if (Item* f = it.Popup->FindItem(id)) return f;
  }
  return nullptr;
}
bool TMenu::ModifyMenu(int id, uint flags, int newId, const char* text) {
  Item* it = FindItem(id);
  if (!it) return false;
  it->Id = newId;
  // The flags are replaced whole: a gray or check mark set earlier is lost unless the new flags
  // carry it.
  it->Flags = flags;
  it->Text = text ? text : "";
  version_ = ++g_menuVersion;
  return true;
}
bool TMenu::EnableMenuItem(int id, uint flags) {
  Item* it = FindItem(id);
  if (!it) return false;
  // Both bits are cleared before the new ones go in, so flags with neither bit enable the item;
  // its check mark is untouched.
  it->Flags = (it->Flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return true;
}
bool TMenu::CheckMenuItem(int id, uint flags) {
  Item* it = FindItem(id);
  if (!it) return false;
  it->Flags = (it->Flags & ~MF_CHECKED) | (flags & MF_CHECKED);
  return true;
}
int TMenu::GetMenuState(int id) const {
  Item* it = const_cast<TMenu*>(this)->FindItem(id);
  return it ? int(it->Flags) : -1;
}
int TMenu::GetMenuString(int id, char* buf, int size) const {
  Item* it = const_cast<TMenu*>(this)->FindItem(id);
  if (!it || !buf || size <= 0) return 0;
  std::strncpy(buf, it->Text.c_str(), size_t(size - 1));
  // strncpy writes no terminator when the text fills the space. "Open" with size 4 gives "Ope" and
  // returns 3.
  buf[size - 1] = 0;
  return int(std::strlen(buf));
}
int TMenu::GetMenuItemID(int pos) const {
  if (pos < 0 || pos >= int(items_.size())) return -1;
  return (items_[pos].Flags & MF_POPUP) ? -1 : items_[pos].Id;
}
std::shared_ptr<TPopupMenu> TMenu::GetSubMenu(int pos) const {
  if (pos < 0 || pos >= int(items_.size())) return nullptr;
  return items_[pos].Popup;
}

TMenuDescr::TMenuDescr() = default;
TMenuDescr::TMenuDescr(TResId id, int fg, int eg, int cg, int og, int wg, int hg) : TMenu(id) {
  groups_[0] = fg; groups_[1] = eg; groups_[2] = cg; groups_[3] = og; groups_[4] = wg; groups_[5] = hg;
}
// Goes group by group: the child's items stand in for ours where its count is above 0. With our
// counts 1, 2 and the child's 0, 1, the result is our item 0, then the child's item 0. Items are
// copied, but their popups are shared with the source menus.
std::shared_ptr<TMenu> TMenuDescr::Merge(const TMenuDescr* child) const {
  auto m = std::make_shared<TMenu>();
  int mine = 0, theirs = 0;
  for (int g = 0; g < NumGroups; ++g) {
    bool useChild = child && child->groups_[g] > 0;
    if (useChild) {
      for (int k = 0; k < child->groups_[g] && theirs + k < int(child->items_.size()); ++k)
        m->items_.push_back(child->items_[size_t(theirs + k)]);
    } else {
      for (int k = 0; k < groups_[g] && mine + k < int(items_.size()); ++k) m->items_.push_back(items_[size_t(mine + k)]);
    }
    // Both positions move on whichever side was used, or the next group would start at the wrong
    // item.
    mine += groups_[g];
    if (child) theirs += child->groups_[g];
  }
  m->version_ = ++g_menuVersion;
  return m;
}

// ------------------------------------------------------------ the Qt side of menus

// The Qt menu of each popup shown so far. It belongs to its popup and goes
// with it: a window's popups die with the window, the frame's with the frame.
static std::map<const TPopupMenu*, QPointer<QMenu>>& NativeMenus() {
  static std::map<const TPopupMenu*, QPointer<QMenu>> m;
  return m;
}

static void FillQMenu(QMenu* qm, TPopupMenu* pm, TWindow* routeOwner);
static void AddWindowList(QMenu* qm, TMDIClient& client);

TPopupMenu::~TPopupMenu() {
  auto& nm = NativeMenus();
  auto it = nm.find(this);
  if (it == nm.end()) return;
  QMenu* qm = it->second;
  // The key is an address that a later popup may get again, so the entry must not outlive this
  // popup.
  nm.erase(it);
  if (!qm) return;
  // The menu may be the one whose choice is running now (a command that
  // closes the window the menu belongs to): it hears no more of this popup
  // and goes once the event loop is back. A program ending without a loop
  // deletes it with the application.
  QObject::disconnect(qm, &QMenu::aboutToShow, nullptr, nullptr);
  // aboutToHide is still connected here, so hiding an open menu also ends its hint.
  qm->hide();
  qm->deleteLater();
}

void* TPopupMenu::Native() const {
  auto& nm = NativeMenus();
  auto it = nm.find(this);
  if (it != nm.end() && it->second) return it->second.data();
  auto* qm = new QMenu();
  nm[this] = qm;
  auto* self = const_cast<TPopupMenu*>(this);
  // Filling again at each showing keeps enabling, checks and texts current. The bare pointer to
  // the popup holds because the destructor disconnects this signal.
  QObject::connect(qm, &QMenu::aboutToShow, qm, [qm, self] { FillQMenu(qm, self, nullptr); });
  QObject::connect(qm, &QMenu::aboutToHide, qm, [] { EndHint(); });
  FillQMenu(qm, self, nullptr);
  return qm;
}

static void FillQMenu(QMenu* qm, TPopupMenu* pm, TWindow* routeOwner) {
  qm->clear();
  TDecoratedMDIFrame* frame = MainFrame();
  // A tracked popup asks its owner's route, a bar menu the route from the main frame. With no
  // start the items' own flags decide alone.
  TWindow* start = routeOwner ? routeOwner : RouteStart(frame);
  for (int i = 0; i < pm->GetMenuItemCount(); ++i) {
    const TMenu::Item& it = pm->GetItem(i);
    if (it.Flags & MF_SEPARATOR) { qm->addSeparator(); continue; }
    if (it.Popup) {
      QMenu* sub = static_cast<QMenu*>(it.Popup->Native());
      sub->setTitle(MenuText(it.Text.c_str()));
      qm->addMenu(sub);
      continue;
    }
    // An item without a text (a recent-files entry not yet used) keeps its
    // place and command in the menu but is not shown: it would be an empty
    // band. A separator it leaves at the end goes with it (Qt hides it).
    if (it.Text.empty()) continue;
    QString text = MenuText(it.Text.c_str());
    QAction* a = qm->addAction(text);
    int id = it.Id;
    bool enabled = !(it.Flags & (MF_GRAYED | MF_DISABLED));
    if (start) {
      TCommandEnabler ce(id);
      start->RouteCommandEnable(ce);
      // The enabler's answer replaces the item's own gray flags rather than adding to them.
      enabled = ce.IsEnabled();
      // A negative check leaves the item without a check box, 1 checks it, and other values show
      // it unchecked.
      if (ce.GetCheck() >= 0) { a->setCheckable(true); a->setChecked(ce.GetCheck() == 1); }
      if (ce.HasText()) a->setText(MenuText(ce.GetText().c_str()));
    }
    // The item's own mark comes last and wins over an enabler that said unchecked.
    if (it.Flags & MF_CHECKED) { a->setCheckable(true); a->setChecked(true); }
    a->setEnabled(enabled);
    QObject::connect(a, &QAction::hovered, a, [id] { ShowHint(id); });
    // A tracked popup names its choice (TrackPopupMenu routes it); a menu
    // of the bar routes its own.
    if (routeOwner) {
      a->setData(id);
      continue;
    }
    QObject::connect(a, &QAction::triggered, a, [id] {
      RouteMainCommand(id);
    });
  }
  if (!routeOwner && frame && frame->GetMDIClient() && pm->FindItem(24361)) AddWindowList(qm, *frame->GetMDIClient());
}

static void AddWindowList(QMenu* qm, TMDIClient& client) {
  const std::vector<TMDIChild*> children = client.ListedChildren();
  if (children.empty()) return;
  qm->addSeparator();
  TMDIChild* active = client.GetActiveMDIChild();
  for (size_t i = 0; i < children.size(); ++i) {
    QAction* a = qm->addAction(MenuText(TMDIClient::ListedText(int(i), children[i]->GetCaption()).c_str()));
    a->setCheckable(true);
    a->setChecked(children[i] == active);
    // The child is looked up again when chosen: it may be gone by then.
    QPointer<QWidget> native = children[i]->GetImpl()->widget;
    QObject::connect(a, &QAction::triggered, a, [native] {
      TDecoratedMDIFrame* f = MainFrame();
      TMDIClient* c = f ? f->GetMDIClient() : nullptr;
      // The pointer turns null by itself when the child's widget is deleted, so a new widget at
      // the same address is not mistaken for it.
      if (!c || !native) return;
      for (TMDIChild* ch : c->ListedChildren())
        if (ch->GetImpl()->widget == native) c->ActivateListed(ch);
    });
  }
}

int TPopupMenu::TrackPopupMenu(uint, TPoint screen, int, TWindow& owner, const TRect*) {
  TPopupMenuRequest what{this, screen, &owner};
  ModalRequest r;
  r.kind = ModalKind::PopupMenu;
  r.object = &what;
  r.owner = &owner;
  int id = RunModal(r);
  if (id == 0) return 0;
  // The item is looked up afresh, since the menu may have changed while the modal loop ran.
  Item* it = FindItem(id);
  if (!it || it->Popup || (it->Flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED))) return 0;
  owner.RouteCommand(id);
  return id;
}

int RunQtPopupMenu(ModalRequest& r) {
  auto* what = static_cast<TPopupMenuRequest*>(r.object);
  if (!what || !what->Menu || !what->Owner) return 0;
  QMenu qm;
  FillQMenu(&qm, what->Menu, what->Owner);
  QAction* chosen = qm.exec(QPoint(what->Screen.x, what->Screen.y));
  // This QMenu does not come from Native and has no aboutToHide connection, so the hint is ended
  // by hand.
  EndHint();
  return chosen && chosen->isEnabled() ? chosen->data().toInt() : 0;
}

void BuildMenuBar(QMenuBar* bar, const TMenu& m) {
  bar->clear();
  for (int i = 0; i < m.GetMenuItemCount(); ++i) {
    const TMenu::Item& it = m.GetItem(i);
    if (it.Popup) {
      // The bar shows the popup's own QMenu and does not own it; clearing the bar leaves that menu
      // alive for the next build.
      auto* qm = static_cast<QMenu*>(it.Popup->Native());
      qm->setTitle(MenuText(it.Text.c_str()));
      bar->addMenu(qm);
    } else if (!(it.Flags & MF_SEPARATOR)) {
      int id = it.Id;
      QAction* a = bar->addAction(MenuText(it.Text.c_str()));
      QObject::connect(a, &QAction::triggered, a, [id] {
        RouteMainCommand(id);
      });
    }
  }
}
