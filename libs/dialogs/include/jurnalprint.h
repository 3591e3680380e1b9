// The field book's print dialog (template 10018 "Печать журнала"): which
// sheets to print, and which traverses and stations.
#pragma once
#include "dialog.h"

// Transfer buffer, in the order of the controls 3101, 3104, 3102, 3103,
// 3105, 6501, 6502.
struct TJurnalPrintXfer {
  uint32 PrintTitle = 1;     // "Титульный лист"
  uint32 PrintSource = 1;    // "Исходные"
  uint32 PrintHods = 1;      // "Хода"
  uint32 PrintStations = 1;  // "Координирование"
  uint32 PrintScheme = 1;    // "Схема планового обоснования"
  TListBoxData HodItems;     // one line a traverse
  TListBoxData StationItems; // one line a station page
};

class TJurnalPrint : public TDialog {
 public:
  TJurnalPrint(TWindow* parent, TResId resId = 10018, TModule* module = nullptr);
};
