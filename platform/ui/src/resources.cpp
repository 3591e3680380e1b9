/*
 * Keeps dialogs, menus, accelerators, bitmaps and strings in tables by id, one table for each
 * kind; registering an id again replaces its entry.
 */
#include "resource.h"

#include <map>

namespace {
template <class T>
std::map<int, T>& Table() {
  // Built on first use, so registration also works during static initialisation, in any order.
  static std::map<int, T> t;
  return t;
}
std::map<int, std::string>& Strings() {
  static std::map<int, std::string> s;
  return s;
}
}  // namespace

void RegisterDialog(const TDlgTemplate& t) { Table<TDlgTemplate>()[t.Id] = t; }
void RegisterMenu(const TMenuTemplate& t) { Table<TMenuTemplate>()[t.Id] = t; }
void RegisterAccelerators(const TAccelTable& t) { Table<TAccelTable>()[t.Id] = t; }
void RegisterBitmap(const TBitmapResource& b) { Table<TBitmapResource>()[b.Id] = b; }
void RegisterStrings(const std::vector<TStringEntry>& strings) {
  for (const auto& s : strings) Strings()[s.Id] = s.Text ? s.Text : "";
}

template <class T>
static const T* Find(int id) {
  auto& t = Table<T>();
  auto it = t.find(id);
  // Map entries do not move, so the pointer stays good while others are added.
  return it == t.end() ? nullptr : &it->second;
}
const TDlgTemplate* FindDialog(int id) { return Find<TDlgTemplate>(id); }
const TMenuTemplate* FindMenu(int id) { return Find<TMenuTemplate>(id); }
const TAccelTable* FindAccelerators(int id) { return Find<TAccelTable>(id); }
const TBitmapResource* FindBitmap(int id) { return Find<TBitmapResource>(id); }
// Null means an unknown id; a string registered without a text gives "".
const char* FindString(int id) {
  auto it = Strings().find(id);
  return it == Strings().end() ? nullptr : it->second.c_str();
}
