// The list of the work's land objects (template 10031 "Объекты"): one line
// per object, its index as the line's item data; OK with a line chosen.
// Transfer buffer: the list data, then two ints that the caller presets to
// 1 and 0; the dialog leaves them as they are.
#pragma once
#include <cstdint>

#include "dialog.h"

struct TViewObjectsDialogXfer {
  TListBoxData List;
  uint32 First = 1;
  uint32 Second = 0;
};

class TViewObjectsDialog : public TDialog {
 public:
  TViewObjectsDialog(TWindow* parent, TResId resId = 10031, TModule* module = nullptr);
  TListBox* List;  // 6501
};

// Registers template 10031 unless it is there.
void RegisterViewObjectsDialog();
