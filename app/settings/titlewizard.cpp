/*
 * Runs the four title pages of a work in turn and puts the answers into its title data. The page
 * classes attach control objects to the templates that RegisterSettingsDialogs supplies. For each
 * page RunTitleWizard fills a transfer record, shows the page over it and stores the record on OK.
 * The first, third and fourth pages draw on one shared list reader, so their loading order is also
 * the order in which the lists are read.
 */
#include "titlewizard.h"

#include "config.h"

namespace {
const char* const HelpFile = "ovhelp.hlp";
}  // namespace

TWorkRegDialog1::TWorkRegDialog1(TWindow* parent, TResId resId, TModule* module) : TDialog(parent, resId, module) {
  RegisterSettingsDialogs();
  // The ids are those of the template. As in OWL, data is transferred in the order the controls
  // are created, so that order must match the record; sizeof ties each text limit to its field.
  new TComboBox(this, 6101);
  new TEdit(this, 4101, sizeof(TWorkRegDialog1Xfer::OrderCode));
  new TEdit(this, 4102, sizeof(TWorkRegDialog1Xfer::BoundaryCode));
  new TEdit(this, 4103, sizeof(TWorkRegDialog1Xfer::RegDate));
  new TEdit(this, 4104, sizeof(TWorkRegDialog1Xfer::Notes));
  Command(998, [this] { WinHelp(this, HelpFile, HELP_CONTEXT, 5033); });
}

TWorkRegDialog2::TWorkRegDialog2(TWindow* parent, TResId resId, TModule* module) : TDialog(parent, resId, module) {
  RegisterSettingsDialogs();
  new TEdit(this, 4101, sizeof(TWorkRegDialog2Xfer::CustomerName));
  new TEdit(this, 4102, sizeof(TWorkRegDialog2Xfer::CustomerAddress));
  new TEdit(this, 4103, sizeof(TWorkRegDialog2Xfer::ShortName));
  new TEdit(this, 4104, sizeof(TWorkRegDialog2Xfer::ShortAddress));
  new TRadioButton(this, 2001);
  new TRadioButton(this, 2002);
  Command(5001, [this] { CmImport(); });
  Command(998, [this] { WinHelp(this, HelpFile, HELP_CONTEXT, 5034); });
}

TWorkRegDialog3::TWorkRegDialog3(TWindow* parent, TResId resId, TModule* module) : TDialog(parent, resId, module) {
  RegisterSettingsDialogs();
  for (int id : {6101, 6102, 6103, 6104}) new TComboBox(this, id);
  Command(998, [this] { WinHelp(this, HelpFile, HELP_CONTEXT, 5035); });
}

TWorkRegDialog4::TWorkRegDialog4(TWindow* parent, TResId resId, TModule* module) : TDialog(parent, resId, module) {
  RegisterSettingsDialogs();
  for (int id : {6101, 6102}) new TComboBox(this, id);
  Command(998, [this] { WinHelp(this, HelpFile, HELP_CONTEXT, 5036); });
}

namespace {

// Runs one page over its record; the page is gone when this returns.
template <class Page, class Xfer>
bool RunPage(TWindow* parent, Xfer& xfer) {
  Page page(parent);
  // The record belongs to the caller and outlives the page, so its contents can still be stored
  // after the page is destroyed.
  page.SetTransferBuffer(&xfer);
  return page.Execute() == IDOK;
}

}  // namespace

bool RunTitleWizard(TWindow* parent, TWorkInfo& info, const char* programDir) {
  // The lists are read as the pages need them, so a wizard left early never
  // reads the later ones; the file stays open while the wizard runs.
  TTitleLists lists(TitleListPath(programDir));

  TWorkRegDialog1Xfer x1;
  LoadPage1(x1, info, lists.ReadList());
  if (!RunPage<TWorkRegDialog1>(parent, x1)) return false;
  // Stored before the next page opens: a cancel on page 3 returns false with pages 1 and 2 already
  // stored in info.
  StorePage1(info, x1);

  TWorkRegDialog2Xfer x2;
  LoadPage2(x2, info);
  if (!RunPage<TWorkRegDialog2>(parent, x2)) return false;
  StorePage2(info, x2);

  TWorkRegDialog3Xfer x3;
  LoadPage3(x3, info, lists);
  if (!RunPage<TWorkRegDialog3>(parent, x3)) return false;
  StorePage3(info, x3);

  TWorkRegDialog4Xfer x4;
  LoadPage4(x4, info, lists);
  if (!RunPage<TWorkRegDialog4>(parent, x4)) return false;
  StorePage4(info, x4);
  return true;
}

bool RunTitleWizard(TWindow* parent) {
  return RunTitleWizard(parent, WorkInfo, JurnalConfig ? JurnalConfig->ClassifierDir : "");
}
