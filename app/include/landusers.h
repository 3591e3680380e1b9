// The land users of the open work in dialogs: the list of both registers,
// where persons are added, edited and deleted (and chosen by the callers
// that attach a transfer buffer), and the two cards that edit one natural
// and one legal person.
#pragma once
#include <string>
#include <vector>

#include "dialog.h"
#include "registers.h"

class TObject;

// The two lists' data in the order of their controls; a caller reads only
// the selected index of each.
struct TSubjectListDlgXfer {
  TListBoxData Phisical;
  TListBoxData Uridical;
};

struct TPhisucalSubjectDlgXfer {
  char FullName[255];
  char ShortName[50];
  char BirthYear[5];
  TComboBoxData DocTypes;  // each entry's classifier key as its item data
  char DocNumber[10];
  char DocSeries[10];
  char IssuedBy[255];
  char IssueDate[11];
  char Address[255];
  char Note[255];
};

struct TUridicalSubjectDlgXfer {
  char FullName[255];
  char ShortName[50];
  char RegNumber[50];
  char LegalAddress[255];
  char Note[255];
};

// "Физическое лицо" (template 10054).
class TPhisucalSubjectDlg : public TDialog {
 public:
  TPhisucalSubjectDlg(TWindow* parent, TResId resId = 10054, TModule* module = nullptr);
};

// "Юридическое лицо" (template 10055).
class TUridicalSubjectDlg : public TDialog {
 public:
  TUridicalSubjectDlg(TWindow* parent, TResId resId = 10055, TModule* module = nullptr);
};

// "Список землепользователей" (template 10052). The parent is the MDI
// client; every change reaches the registers at once, whatever closes the
// dialog. OK needs a person selected in one of the lists.
class TSubjectListDlg : public TDialog {
 public:
  TSubjectListDlg(TWindow* parent, TResId resId = 10052, TModule* module = nullptr);

  void SetupWindow() override;
  bool CanClose() override;

  void BNAddPhisicalClicked();
  void BNAddUridicalClicked();
  void BNDeletePhisicalClicked();
  void BNDeleteUridicalClicked();
  void BNEditClicked();

  TListBox* Phisical;
  TListBox* Uridical;

 private:
  TPhisicalRegister* phisical_ = nullptr;
  TUridicalRegister* uridical_ = nullptr;
};

// Registers templates 10052, 10054 and 10055 unless they are there.
void RegisterLandUserDialogs();

// Takes person `index` of kind `kind` (1 legal, 2 natural) out of every
// reference of the objects: first one question per place that names the
// person (No refuses, nothing changed: 0), then the references to it become
// "none" and those to later persons of its kind move up by one (1). The
// caller then removes the record from its register.
int RepairLandUserReferences(const void* owner, const std::vector<TObject*>& objects, int kind, int index);
// Persons of `kind` from position `count` on have left their register
// without a question: every reference to them becomes "none".
void ForgetLandUsersFrom(const std::vector<TObject*>& objects, int kind, int count);

class TOvMDIClient;
// "Землепользователи": the list dialog to keep the registers.
void CmLandUsers(TOvMDIClient* client);

// "Идентификация субъекта" (template 10051): the card of the person that the
// caller's (kind, index) names, read-only, and "Правка", which points the
// reference at the person chosen in the list dialog. The parent is the MDI
// client. The reference is changed only when the list dialog closes by OK.
class TObjectIDDlg : public TDialog {
 public:
  TObjectIDDlg(TWindow* parent, int& kind, int& index, TResId resId = 10051, TModule* module = nullptr);
  ~TObjectIDDlg() override;
  void SetupWindow() override;
  void BNEditClicked();
  void ShowCard();

  TEdit* Card;

 private:
  int& kind_;
  int& index_;
};

// The card of a person reference: "Субъект не определен" for none (and for a
// reference that names no record).
std::string PersonCard(TWindow* client, int kind, int index);

// "Новый объект..": the identification dialog for a new land object, made on OK.
void CmNewObject(TOvMDIClient* client);
