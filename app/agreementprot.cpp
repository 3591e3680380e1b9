/*
 * Edits the agreement segments of the land object whose window is the parent, one at a time. The
 * list holds segment numbers, and current_ remembers which segment the controls show. Boundary and
 * status pass from the controls into the segment through StoreCurrent, which runs on a selection
 * change and on closing, while person references are written as soon as one is chosen. Current
 * turns current_ into a segment pointer, and its callers rely on null to mean that there is
 * nothing to change.
 */
#include "agreementprot.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "classificator.h"
#include "config.h"
#include "fixedfield.h"
#include "landobject.h"
#include "landusers.h"
#include "modal.h"
#include "objectwnd.h"
#include "ovclient.h"
#include "registers.h"
#include "resource.h"

namespace {

void RegisterAgreementProtDialog() {
  // The constructor calls this for each dialog it builds, so a template already registered is left
  // alone.
  if (FindDialog(10050)) return;
  TDlgTemplate t{10050, "Протокол согласования", 0, 0, 340, 210, {}};
  const uint32 card = ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_HSCROLL;
  t.Items = {
      {TCtlKind::Static, -1, "Сегмент", 8, 6, 40, 8},
      {TCtlKind::ListBox, 6501, "", 8, 16, 40, 150, LBS_NOTIFY | WS_VSCROLL},
      {TCtlKind::Button, 5003, "+", 8, 170, 18, 14},
      {TCtlKind::Button, 5004, "-", 30, 170, 18, 14},
      {TCtlKind::Static, -1, "Граница", 56, 6, 100, 8},
      {TCtlKind::Edit, 4101, "", 56, 16, 210, 30, ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL},
      {TCtlKind::Static, -1, "Землепользователь", 56, 50, 100, 8},
      {TCtlKind::Edit, 4102, "", 56, 60, 186, 50, card},
      {TCtlKind::Button, 5001, "ID", 246, 60, 20, 14},
      {TCtlKind::Static, -1, "Представитель з.п.", 56, 114, 100, 8},
      {TCtlKind::Edit, 4103, "", 56, 124, 186, 50, card},
      {TCtlKind::Button, 5002, "ID", 246, 124, 20, 14},
      {TCtlKind::Static, -1, "Статус", 56, 180, 40, 8},
      {TCtlKind::ComboBox, 6101, "", 100, 178, 166, 80, CBS_DROPDOWNLIST},
      {TCtlKind::DefButton, IDOK, "Закрыть", 274, 16, 58, 14},
      {TCtlKind::Button, 998, "Справка", 274, 34, 58, 14},
  };
  RegisterDialog(t);
}

}  // namespace

TAgreementProtDialog::TAgreementProtDialog(TWindow* parent, TOvMDIClient* client, TResId resId, TModule* module)
    : TDialog(parent, resId, module), client_(client) {
  RegisterAgreementProtDialog();
  // With another kind of parent object_ stays null: the list then stays empty, and adding or
  // deleting changes nothing.
  if (auto* w = dynamic_cast<TObjectWindow*>(parent)) object_ = w->Object;
  Segments = new TListBox(this, 6501);
  Boundary = new TEdit(this, 4101, 255);
  LandUser = new TEdit(this, 4102, 4096);
  Rep = new TEdit(this, 4103, 4096);
  Status = new TComboBox(this, 6101, 1);
  Command(5003, [this] { BNAddClicked(); });
  Command(5004, [this] { BNDeleteClicked(); });
  Command(5001, [this] { BNLandUserIDClicked(); });
  Command(5002, [this] { BNRepIDClicked(); });
  Command(998, [this] { WinHelp(this, "ovhelp.hlp", HELP_CONTEXT, 5008); });
  Notify(6501, LBN_SELCHANGE, [this] { LBNSelchange(); });
}

// Null without an object or when current_ is outside the array, as with -1 after a deletion; the
// pointer must not be kept across a deletion.
TAgreementProtItem* TAgreementProtDialog::Current() {
  if (!object_ || current_ < 0 || current_ >= object_->AgreementProt.Count()) return nullptr;
  return object_->AgreementProt[current_];
}

void TAgreementProtDialog::EnableSegmentControls(bool enable) {
  // The add button 5003 is not in the list, since a segment can be added while none is selected.
  for (int id : {5001, 5002, 5004, 4101})
    if (TWindow* c = Control(id)) c->EnableWindow(enable);
}

void TAgreementProtDialog::SetupWindow() {
  TDialog::SetupWindow();
  if (object_)
    for (int i = 0; i < object_->AgreementProt.Count(); ++i) Segments->AddString(std::to_string(i).c_str());
  TClassificator statuses(ClassifierFile("qlf_14.qlf").c_str());
  char text[256];
  for (int key = statuses.GetFirstKey(); key != -1; key = statuses.GetNextKey()) {
    statuses.GetValue(key, text, sizeof text);
    // The classifier key travels as item data, because an entry's position in the box need not
    // equal its key; StoreCurrent reads the key back from there.
    Status->SetItemData(Status->AddString(text), static_cast<uint32>(key));
  }
  EnableSegmentControls(false);
}

// The boundary as typed (at most 254 characters) and the chosen status; a
// segment keeps its status while none is chosen.
void TAgreementProtDialog::StoreCurrent() {
  TAgreementProtItem* s = Current();
  if (!s) return;
  const std::string text = Boundary->GetText();
  const size_t n = text.size() < sizeof s->Boundary - 1 ? text.size() : sizeof s->Boundary - 1;
  std::memcpy(s->Boundary, text.data(), n);
  s->Boundary[n] = 0;
  const int sel = Status->GetSelIndex();
  if (sel >= 0) s->Status = static_cast<int32_t>(Status->GetItemData(sel));
}

void TAgreementProtDialog::BNAddClicked() {
  if (!object_) return;
  object_->AgreementProt.Add(new TAgreementProtItem);
  // The label is the zero-based index of the new last segment: with two present, the third is
  // listed as "2". It is not selected, so the controls keep showing the current one.
  Segments->AddString(std::to_string(object_->AgreementProt.Count() - 1).c_str());
}

void TAgreementProtDialog::BNDeleteClicked() {
  const int sel = Segments->GetSelIndex();
  if (object_ && sel >= 0 && sel < object_->AgreementProt.Count()) {
    // Cleared before the segment is destroyed, so that the next selection change does not store
    // the old controls' text into whichever segment now has that index.
    current_ = -1;
    object_->AgreementProt.Destroy(sel);
    // Labels are plain indexes, so the last one goes whichever segment was deleted: removing 1
    // from 0, 1, 2 leaves 0, 1.
    Segments->DeleteString(Segments->GetCount() - 1);
    Segments->SetSelIndex(-1);
  }
  EnableSegmentControls(false);
}

void TAgreementProtDialog::LBNSelchange() {
  EnableSegmentControls(true);
  // Must run before current_ changes, because the controls still hold the previous segment's text
  // and status.
  StoreCurrent();
  current_ = Segments->GetSelIndex();
  TAgreementProtItem* s = Current();
  if (!s) return;
  Boundary->SetText(FieldText(s->Boundary).c_str());
  // The entry of the segment's status, none for a key that has no entry.
  int entry = -1;
  for (int i = 0; i < Status->GetCount() && entry < 0; ++i)
    if (static_cast<int32_t>(Status->GetItemData(i)) == s->Status) entry = i;
  // With -1 the box shows no choice, and StoreCurrent then leaves the segment's unknown key as it
  // is.
  Status->SetSelIndex(entry);
  ShowLandUserCard(s->LandUserKind, s->LandUserIndex);
  ShowRepCard(s->RepKind, s->RepIndex);
}

void TAgreementProtDialog::ShowLandUserCard(int kind, int index) {
  LandUser->SetText(PersonCard(client_, kind, index).c_str());
}

void TAgreementProtDialog::ShowRepCard(int kind, int index) { Rep->SetText(PersonCard(client_, kind, index).c_str()); }

// Lets the user pick a person from the registers and writes kind and index straight into the
// current segment through references; leaving the list other than by OK changes nothing.
void TAgreementProtDialog::Identify(bool representative) {
  TSubjectListDlgXfer xfer;
  TSubjectListDlg list(client_);
  list.SetTransferBuffer(&xfer);
  if (list.Execute() != IDOK) return;
  TAgreementProtItem* s = Current();
  if (!s) return;
  int32_t& kind = representative ? s->RepKind : s->LandUserKind;
  int32_t& index = representative ? s->RepIndex : s->LandUserIndex;
  if (xfer.Uridical.GetSelCount() > 0) {
    kind = 1;
    index = xfer.Uridical.SelIndices[0];
  }
  // Tested second, so a natural person (kind 2) wins over a legal one (kind 1) if both lists have
  // a selection.
  if (xfer.Phisical.GetSelCount() > 0) {
    kind = 2;
    index = xfer.Phisical.SelIndices[0];
  }
  if (representative) ShowRepCard(kind, index);
  else ShowLandUserCard(kind, index);
}

void TAgreementProtDialog::BNLandUserIDClicked() { Identify(false); }
void TAgreementProtDialog::BNRepIDClicked() { Identify(true); }

// No selection change follows for the segment still shown, so its edits are stored here; closing
// is never refused.
bool TAgreementProtDialog::CanClose() {
  StoreCurrent();
  return true;
}
