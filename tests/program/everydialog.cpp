/*
 * Builds the lists of named factories that the dialog tests run through, and finds the Qt widget
 * behind a window. The first list pairs class names with factories that construct each class under
 * a null parent; the second probes the template numbers and wraps each usable template in a
 * counting dialog. Nothing is constructed for the first list until a factory is called, so a
 * caller that wants the classes' templates in the second runs those factories before asking for
 * it.
 */
#include "everydialog.h"

#include <QApplication>
#include <QWidget>

#include "addressdlg.h"
#include "agreementprot.h"
#include "basicdlg.h"
#include "calcdialogs.h"
#include "exchangecmds.h"
#include "finddlg.h"
#include "hoddlg.h"
#include "infodialogs.h"
#include "jurnalprint.h"
#include "landusers.h"
#include "netparam.h"
#include "ovdialogs.h"
#include "paintprint.h"
#include "resource.h"
#include "selectdialog.h"
#include "solver.h"
#include "titlewizard.h"
#include "viewobjects.h"

namespace orvtest {
namespace {

// The counter is ignored here, so it stays at zero for dialogs made this way.
template <class D, class... A>
TMake Real(A&&... args) {
  // The arguments are captured by copy because the factory outlives this call, and are passed on
  // as constants, so one factory can make many dialogs: Real<TLineMarkDialog>(0) passes nullptr
  // and 0 each time.
  return [=](int&) -> std::unique_ptr<TDialog> { return std::make_unique<D>(nullptr, args...); };
}

}  // namespace

QWidget* WidgetOf(const TWindow* w) {
  // A widget without the property yields a null pointer, so a null `w` would match the first such
  // widget.
  for (QWidget* q : QApplication::allWidgets())
    if (q->property("orvwin").value<void*>() == w) return q;
  return nullptr;
}

std::vector<TNamedDialog> DialogClasses() {
  // What the dialogs keep of their own lives as long as the dialogs.
  static std::unique_ptr<TColor> gridColor;
  // Being static, these can be named by the lambdas below without a capture; nothing here resets
  // them between one dialog and the next.
  static int kind = 0, index = 0;
  static TVellSearchDialogXfer search;
  static TVellReplaceDialogXfer replace;
  return {
      {"TInputDialog",
       [](int&) -> std::unique_ptr<TDialog> {
         // Static because the dialog is returned while it may still hold the pointer; the size
         // passed is 32, terminator included.
         static char buffer[32] = "";
         return std::make_unique<TInputDialog>(nullptr, "База", "Введите номер удаляемой точки", buffer,
                                               int(sizeof buffer));
       }},
      {"OrvenaAboutDlg", Real<OrvenaAboutDlg>()},
      {"TDopErrorsDialog", Real<TDopErrorsDialog>()},
      {"TKTXUnitsDialog", Real<TKTXUnitsDialog>()},
      {"TCoordinateEnterDiallog", Real<TCoordinateEnterDiallog>()},
      {"TCatalogPrintDialog", Real<TCatalogPrintDialog>()},
      {"THousePrintDialog", Real<THousePrintDialog>()},
      {"TObjectPrintDialog", Real<TObjectPrintDialog>()},
      {"TViewObjectsDialog", Real<TViewObjectsDialog>()},
      {"TPaintPrintDialog", Real<TPaintPrintDialog>()},
      {"TJurnalPrint", Real<TJurnalPrint>()},
      {"TNetParamDlg",
       [](int&) -> std::unique_ptr<TDialog> { return std::make_unique<TNetParamDlg>(nullptr, gridColor); }},
      {"TModifyBasicXYDialog", Real<TModifyBasicXYDialog>()},
      {"TReversDialog", Real<TReversDialog>()},
      {"TPolarnDillog", Real<TPolarnDillog>()},
      {"TLineMarkDialog", Real<TLineMarkDialog>(0)},
      {"TCrossPointDialog", Real<TCrossPointDialog>()},
      {"TCircleArea2PR", Real<TCircleArea2PR>()},
      {"TCircleArea3P", Real<TCircleArea3P>()},
      {"TCoordSelectDialog", Real<TCoordSelectDialog>()},
      {"TCatalogInfoDialog", Real<TCatalogInfoDialog>()},
      {"THouseInfoDialog", Real<THouseInfoDialog>()},
      {"TSelectDialog", Real<TSelectDialog>()},
      {"TWorkRegDialog1", Real<TWorkRegDialog1>()},
      {"TWorkRegDialog2", Real<TWorkRegDialog2>()},
      {"TWorkRegDialog3", Real<TWorkRegDialog3>()},
      {"TWorkRegDialog4", Real<TWorkRegDialog4>()},
      {"TPhisucalSubjectDlg", Real<TPhisucalSubjectDlg>()},
      {"TUridicalSubjectDlg", Real<TUridicalSubjectDlg>()},
      {"TObjectIDDlg",
       [](int&) -> std::unique_ptr<TDialog> {
         return std::make_unique<TObjectIDDlg>(nullptr, kind, index);
       }},
      {"TComboboxInputExDialog", Real<TComboboxInputExDialog>()},
      {"THodInfoDialog", Real<THodInfoDialog>()},
      {"TAddressDlg", Real<TAddressDlg>(std::string())},
      {"TVellSearchDialog", [](int&) -> std::unique_ptr<TDialog> { return std::make_unique<TVellSearchDialog>(nullptr, search); }},
      {"TVellReplaceDialog",
       [](int&) -> std::unique_ptr<TDialog> { return std::make_unique<TVellReplaceDialog>(nullptr, replace); }},
  };
}

std::vector<TNamedDialog> DialogTemplates() {
  // The agreement protocol registers its template as it is made; made as a
  // window it would read a classifier the tests do not have.
  TAgreementProtDialog(nullptr, nullptr);
  std::vector<TNamedDialog> r;
  // Numbers run from 1 to 65535; a 16-bit counter would wrap and never end the loop.
  for (int id = 1; id < 0x10000; ++id) {
    const TDlgTemplate* t = FindDialog(id);
    // A template without items would give the callers no control to queue input for or to paint.
    if (!t || t->Items.empty()) continue;
    // A template 10029 without a caption is named `10029 ""`. The dialog keeps a reference to
    // `told`, so the caller's counter must outlive it.
    r.push_back({std::to_string(id) + " \"" + (t->Caption ? t->Caption : "") + "\"",
                 [id](int& told) -> std::unique_ptr<TDialog> { return std::make_unique<TCounting>(id, told); }});
  }
  return r;
}

}  // namespace orvtest
