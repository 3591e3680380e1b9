// The plan's drawing parameters (template 10016 "Параметры отрисовки"): the
// eight layer switches in its transfer buffer (check boxes 3101 to 3108:
// names of source, traverse, ray and user points, traverses, buildings,
// parcels, grid), and buttons that change the settings at once: the label
// font and colour of each point kind (5001 to 5004), the traverse, building
// and parcel pens (5005 to 5007), the grid (5008), the ground (5009) and the
// pen of an item whose window is open (5010). Only the switches wait for OK.
#pragma once
#include "config.h"
#include "dialog.h"

class TPaintParamDlg : public TDialog {
 public:
  TPaintParamDlg(TWindow* parent, TJurnalConfiguration& cfg, TResId resId = 10016, TModule* module = nullptr);

 private:
  void PickColor(std::unique_ptr<TColor>& setting);
  void PickFont(std::unique_ptr<TFont>& font, std::unique_ptr<TColor>& textColor);
  void GridParams();
  TJurnalConfiguration& cfg_;
};

// Command 149 "Параметры отрисовки...": the dialog over the settings, then
// the plan (when a work is open) repaints whatever button closed it.
void CmPaintParams(TWindow* parent, TJurnalConfiguration& cfg, TWindow* plan);
