// The characteristics dialogs of a parcel ("Характеристики участка",
// template 10042) and of a building ("Характеристики экспликации", 10043):
// the contour's area and perimeter, shown only, and the lists of the
// classifier keys (use regime; material and purpose) and of the floors.
// The caller fills the transfer record, runs the dialog and reads the chosen
// keys back on OK.
#pragma once
#include "dialog.h"

struct TCatalogInfoDialogXfer {
  char Area[20];
  char Correction[20];
  char TotalArea[20];
  char Perimeter[20];
  TComboBoxData Regime;
};

struct THouseInfoDialogXfer {
  char Area[20];
  char Correction[20];
  char TotalArea[20];
  char Perimeter[20];
  TComboBoxData Material;
  TComboBoxData Purpose;
  TComboBoxData Floors;
};

// The texts offered for the number of floors, in order; the last is the bare
// ending for the user to complete.
extern const char* const FloorsList[7];

class TCatalogInfoDialog : public TDialog {
 public:
  TCatalogInfoDialog(TWindow* parent, TResId resId = 10042, TModule* module = nullptr);
  TEdit* Fields[4];  // 4101 to 4104
  TComboBox* Regime;  // 6101
};

class THouseInfoDialog : public TDialog {
 public:
  THouseInfoDialog(TWindow* parent, TResId resId = 10043, TModule* module = nullptr);
  TEdit* Fields[4];    // 4101 to 4104
  TComboBox* Material;  // 6101
  TComboBox* Purpose;   // 6103
  TComboBox* Floors;    // 6102
};

// Registers the templates 10042 and 10043 unless they are there.
void RegisterContourInfoDialogs();

// The key of the entry chosen in a list, or `current` when none is chosen.
int ChosenKey(const TComboBoxData& data, int current);
