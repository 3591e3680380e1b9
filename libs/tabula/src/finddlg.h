// The find (2000) and replace (2001) dialogs of the grid body; their
// transfer records are the kept find settings.
#pragma once
#include "dialog.h"
#include "vell.h"

constexpr int kFindDialog = 2000;
constexpr int kReplaceDialog = 2001;

// Registers the two templates with the window layer (once).
void RegisterGridDialogs();

class TVellSearchDialog : public TDialog {
 public:
  TVellSearchDialog(TWindow* parent, TVellSearchDialogXfer& data);
};

class TVellReplaceDialog : public TDialog {
 public:
  TVellReplaceDialog(TWindow* parent, TVellReplaceDialogXfer& data);
};
