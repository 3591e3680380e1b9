// The grid of the plan (template 10017 "Параметры сетки"). Transfer buffer:
// the lines flag (radio 2001 "Полностью"), the crosses flag (radio 2002
// "Только кресты"), both uint32, and the step text char[255] (edit 4101).
// "Цвет" (5001) chooses the grid colour: on OK in the colour dialog the
// colour behind the reference is replaced at once, whatever the grid dialog
// ends with. OK is kept until the step is a whole positive number of metres.
#pragma once
#include <memory>

#include "dialog.h"

class TNetParamDlg : public TDialog {
 public:
  TNetParamDlg(TWindow* parent, std::unique_ptr<TColor>& color, TResId resId = 10017, TModule* module = nullptr);
  bool CanClose() override;
  static constexpr int StepSize = 255;

 private:
  void PickColor();
  std::unique_ptr<TColor>& color_;
};

// The sixteen custom colours offered by every colour choice of the plan's
// drawing parameters, kept while the program runs: 0x010101 and the fifteen
// greys k * 0x101010 until the user changes them in a colour dialog.
TColor* PlanCustomColors();

// A colour of the settings chosen in the colour dialog (the current one
// preselected, black when none is set). On OK the setting gets a new colour
// and true is returned; Cancel keeps it.
bool ChoosePlanColor(TWindow* parent, std::unique_ptr<TColor>& setting);

// A step text the plan can draw a grid with: digits only (spaces around them
// allowed), at least 1.
bool IsGridStep(const char* text);
