// The plan's print choice.
#pragma once
#include "dialog.h"

// Template 10026 "Печать картинки". Transfer buffer: twelve uint32 0/1
// values: "Авто" (2009), the scales 1:200, 1:500, 1:1000, 1:2000, 1:5000 and
// 1:10000 (2001 to 2006), the area "Все" (2007) and "Экран" (2008), then the
// point names (3101), the traverses (3102), the parcels and buildings
// (3103). "Авто" stands apart from the scales: choosing it leaves them as
// they are, choosing a scale switches it off.
class TPaintPrintDialog : public TDialog {
 public:
  TPaintPrintDialog(TWindow* parent, TResId resId = 10026, TModule* module = nullptr);
};
