// Resource tables of a program or library: dialog templates, menus,
// accelerators, strings and bitmaps. Each module registers its tables once at
// start; lookups go by id.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "gdi.h"
#include "wintypes.h"

// Control kinds of a dialog template.
enum class TCtlKind { Static, Edit, Button, DefButton, CheckBox, RadioButton, GroupBox, ListBox, ComboBox, Icon, Frame };

// One control of a template, in dialog units (x 1/4 of the average character
// width, y 1/8 of the character height of the dialog font).
struct TDlgItem {
  TCtlKind Kind;
  int Id;
  const char* Text;  // Windows-1251
  int X, Y, W, H;
  uint32 Style = 0;  // extra styles: WS_GROUP, ES_READONLY, ES_MULTILINE, LBS_..., CBS_...
};

struct TDlgTemplate {
  int Id;
  const char* Caption;
  int X, Y, W, H;
  std::vector<TDlgItem> Items;
  int FontPoints = 8;
};

// Menu templates: a popup is an item with children.
struct TMenuItemTemplate {
  const char* Text;  // null: a separator
  int Id = 0;
  std::vector<TMenuItemTemplate> Popup = {};
};
struct TMenuTemplate {
  int Id;
  std::vector<TMenuItemTemplate> Items;
};

struct TAccelEntry {
  uint8 Flags;  // FVIRTKEY | FSHIFT | FCONTROL | FALT
  uint Key;     // a virtual key
  int Command;
};
struct TAccelTable {
  int Id;
  std::vector<TAccelEntry> Entries;
};

struct TStringEntry {
  int Id;
  const char* Text;
};

// A bitmap the program draws itself: size and a painter over a memory context.
struct TBitmapResource {
  int Id;
  int Width, Height;
  std::function<void(TDC& dc)> Draw;
};

// Registering replaces earlier entries with the same id.
void RegisterDialog(const TDlgTemplate& t);
void RegisterMenu(const TMenuTemplate& t);
void RegisterAccelerators(const TAccelTable& t);
void RegisterStrings(const std::vector<TStringEntry>& strings);
void RegisterBitmap(const TBitmapResource& b);

const TDlgTemplate* FindDialog(int id);
const TMenuTemplate* FindMenu(int id);
const TAccelTable* FindAccelerators(int id);
const char* FindString(int id);  // null when missing
const TBitmapResource* FindBitmap(int id);
