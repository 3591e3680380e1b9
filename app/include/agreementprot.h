// "Протокол согласования" (template 10050): the segments of a land object's
// agreement protocol by number, each with its boundary text, its status and
// the cards of its land user and representative. Every change goes into the
// object at once; "Закрыть" stores the current segment's boundary and
// status, Esc does not.
#pragma once
#include "dialog.h"

class TObject;
class TOvMDIClient;
class TAgreementProtItem;

class TAgreementProtDialog : public TDialog {
 public:
  // The parent is the object window; the client holds the registers.
  TAgreementProtDialog(TWindow* parent, TOvMDIClient* client, TResId resId = 10050, TModule* module = nullptr);

  void SetupWindow() override;
  bool CanClose() override;

  void BNAddClicked();
  void BNDeleteClicked();
  void BNLandUserIDClicked();
  void BNRepIDClicked();
  void LBNSelchange();
  void ShowLandUserCard(int kind, int index);
  void ShowRepCard(int kind, int index);

  TListBox* Segments;
  TEdit* Boundary;
  TEdit* LandUser;
  TEdit* Rep;
  TComboBox* Status;

 private:
  TAgreementProtItem* Current();
  void StoreCurrent();
  void EnableSegmentControls(bool enable);
  void Identify(bool representative);

  int current_ = -1;
  TOvMDIClient* client_;
  TObject* object_ = nullptr;
};
