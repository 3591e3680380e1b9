// Dialog classes shared by the program. Each is built with its parent, its
// template number and a module (null: the program's resources); the caller
// attaches a transfer buffer where the dialog has one, runs it and deletes it.
#pragma once
#include "dialog.h"

// The progress of a long computation (template 10015 "Процесс"): the name of
// the current step, its progress, and "Стоп". Run modeless. "Стоп" (and the
// close box, and Esc) set the referenced flag to 1 and never clear it; the
// window stays until its owner deletes it.
class TCalcDialog : public TDialog {
 public:
  TCalcDialog(TWindow* parent, int& stopFlag, TResId resId = 10015, TModule* module = nullptr);
  ~TCalcDialog() override;
  // The name of the current step (static 4101).
  void SetText(const char* text);
  // The progress of the current step, done of total.
  void SetRect(int done, int total);
  // A new step: nothing done yet.
  void ResetRect();
  // What the progress line shows now.
  std::string ProgressText() const;
  void SetupWindow() override;

 private:
  void Stop();
  int& stop_;
  TStatic* text_;
  TStatic* progress_;
  std::string stepText_;
  std::string progressText_;
};

// The about box (template 22000); no transfer buffer, the result is ignored.
// It fills the product line with the system the program runs on (22004),
// the version (22001), the build date (22002) and the system's name,
// release and machine (22003).
class OrvenaAboutDlg : public TDialog {
 public:
  OrvenaAboutDlg(TWindow* parent, TResId resId = 22000, TModule* module = nullptr);
  void SetupWindow() override;
};

// The tolerances (template 10012). Transfer buffer: the settings'
// TDopErrorsDialogXfer: six char[25] texts with the angular choice (a combo
// box data record the dialog fills itself) after the third.
class TDopErrorsDialog : public TDialog {
 public:
  TDopErrorsDialog(TWindow* parent, TResId resId = 10012, TModule* module = nullptr);
  void SetupWindow() override;
  static constexpr int TextSize = 25;
};

// The angle format (template 10046): one combo box data record with the five
// unit texts and the current selection.
class TKTXUnitsDialog : public TDialog {
 public:
  TKTXUnitsDialog(TWindow* parent, TResId resId = 10046, TModule* module = nullptr);
};

// The coordinates of a point typed by the user (template 10048 "Ввод
// координат пункта"). Transfer buffer: the point number char[21], X char[11]
// and Y char[12], in the order of edits 4101, 4102 and 4103. "Помощь" (998)
// opens the help; the typed texts are checked by the caller.
class TCoordinateEnterDiallog : public TDialog {
 public:
  TCoordinateEnterDiallog(TWindow* parent, TResId resId = 10048, TModule* module = nullptr);
  static constexpr int NumberSize = 21;
  static constexpr int XSize = 11;
  static constexpr int YSize = 12;
};

// The parcel's print choice (template 10023 "Печать участка"). Transfer
// buffer: ten uint32 check states (what to print: catalogue, plan, special
// regime, scheme; on the plan: numbers, angles, distances, area, grid,
// callouts) and the two char[10] callout parameters "A:" and "B:".
class TCatalogPrintDialog : public TDialog {
 public:
  TCatalogPrintDialog(TWindow* parent, TResId resId = 10023, TModule* module = nullptr);
  static constexpr int TextSize = 10;
};

// The building's print choice (template 10030 "Печать экспликации").
// Transfer buffer: the two uint32 radio states (explication, outline) and
// five uint32 check states (numbers, angles, distances, area, grid).
class THousePrintDialog : public TDialog {
 public:
  THousePrintDialog(TWindow* parent, TResId resId = 10030, TModule* module = nullptr);
};

// The object's print choice (template 10022 "Печать объекта"). Transfer
// buffer: ten uint32 check states (parcels, explications, title page,
// statement of areas, agreement protocol, inventory, acceptance act, mark
// act, mark description, lands by kind), then the list data of the parcels
// (6501) and of the explications (6502), several lines selectable.
class TObjectPrintDialog : public TDialog {
 public:
  TObjectPrintDialog(TWindow* parent, TResId resId = 10022, TModule* module = nullptr);
};
