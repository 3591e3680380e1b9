// The program's own resources: menus, the accelerator table, the hints of
// the string table, dialog templates and the pictures we draw ourselves
// (control-bar buttons by command id, the splash, the icon).
#pragma once

// Registers everything with the window layer; safe to call more than once.
void RegisterProgramResources();

// Resource numbers the program refers to.
enum : int {
  IDM_MAIN = 11011,        // main menu and accelerator table
  IDM_POINT = 11001,       // "Точка"
  IDM_MESSAGES = 11002,    // "Сообщения"
  IDM_PLAN = 11004,        // "План"
  IDM_BASE = 11008,        // "База"
  IDM_HOD = 11009,         // "Ход"
  IDM_JURNAL = 11010,      // "Журнал"
  IDD_CALC = 10015,        // progress "Процесс"
  IDD_DOPERRORS = 10012,   // tolerances
  IDD_KTXUNITS = 10046,    // angle units
  IDD_ABOUT = 22000,
  IDB_SPLASH = 10300,
  IDI_ORVENA = 12001,
  IDC_TOOL = 12003,        // cursor of the plan's information and line tools
};

// The command buttons of the control bar, left to right; 0 is a separator.
struct TBarButton {
  int Command;
  bool Exclusive;
};
extern const TBarButton ControlBarButtons[];
extern const int ControlBarButtonCount;
