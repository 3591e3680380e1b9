// The four pages that register a work and edit its title data later
// ("Регистрация", "Заказчик", "Исполнители", "Приборы"), and the wizard that
// runs them in turn over WorkInfo.
#pragma once
#include "dialog.h"
#include "workinfo.h"

// Template numbers of the pages.
enum : int {
  IDD_WORKREG1 = 10038,  // "Регистрация"
  IDD_WORKREG2 = 10037,  // "Заказчик"
  IDD_WORKREG3 = 10036,  // "Исполнители"
  IDD_WORKREG4 = 10035,  // "Приборы"
};

// Registers the templates of the four pages and of the pick-one dialog;
// safe to call more than once. The pages' constructors call it themselves.
void RegisterSettingsDialogs();

// Each page holds its control objects in the order of its transfer record
// (workinfo.h) and answers "Справка" with its help topic.
class TWorkRegDialog1 : public TDialog {
 public:
  TWorkRegDialog1(TWindow* parent, TResId resId = IDD_WORKREG1, TModule* module = nullptr);
};

class TWorkRegDialog2 : public TDialog {
 public:
  TWorkRegDialog2(TWindow* parent, TResId resId = IDD_WORKREG2, TModule* module = nullptr);

 private:
  void CmImport() {}  // "Импорт" is offered disabled and does nothing
};

class TWorkRegDialog3 : public TDialog {
 public:
  TWorkRegDialog3(TWindow* parent, TResId resId = IDD_WORKREG3, TModule* module = nullptr);
};

class TWorkRegDialog4 : public TDialog {
 public:
  TWorkRegDialog4(TWindow* parent, TResId resId = IDD_WORKREG4, TModule* module = nullptr);
};

// Runs the four pages over `info`, with the choice lists of "jrntitle.dat"
// in programDir. Each page that ends with OK stores its values at once; a
// page ended any other way stores nothing and ends the wizard. True only when
// all four pages ended with OK.
bool RunTitleWizard(TWindow* parent, TWorkInfo& info, const char* programDir);
// The same over WorkInfo, with the lists of the program directory of the
// settings.
bool RunTitleWizard(TWindow* parent);
