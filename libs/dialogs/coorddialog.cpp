#include "ovdialogs.h"

TCoordinateEnterDiallog::TCoordinateEnterDiallog(TWindow* parent, TResId resId, TModule* module)
    : TDialog(parent, resId, module) {
  // In the order of the transfer buffer.
  new TEdit(this, 4101, NumberSize);
  new TEdit(this, 4102, XSize);
  new TEdit(this, 4103, YSize);
  Command(998, [this] { WinHelp(this, "ovhelp.hlp", HELP_CONTENTS, 0); });
}
