// The dialogs of the reference points: the list of a work's source points
// (TBasicXYDialog), adding a point with a look-up in the firm's file of
// reference points (TAddBasicXYDialog) and changing a point's coordinates
// (TModifyBasicXYDialog). Their templates are the program's resources.
//
// The list's rows are those of sourcepoints.h. Rows the dialog makes carry
// the item value 0; the caller's own values stay with its rows, so that it
// can tell a row the user left alone from one the user changed.
#pragma once
#include <string>
#include <vector>

#include "dialog.h"
#include "gdi.h"

// The font of the rows: their columns line up only in fixed-pitch letters.
TFont BasicRowFont();

enum : int {
  IDD_BASICLIST = 10029,    // "Исходные пункты"
  IDD_BASICADD = 10028,     // "Добавить пункт"
  IDD_BASICMODIFY = 10027,  // "Изменить координаты исходного пункта"
  IDC_BASICNUMBER = 4101,
  IDC_BASICX = 4102,
  IDC_BASICY = 4103,
  IDC_BASICSHEET = 4104,
  IDC_BASICADDRESS = 4105,
  IDC_BASICNOTE = 4106,
  IDC_BASICLIST = 6501,
  IDC_BASICTOFILE = 3101,
  IDC_BASICADDBTN = 5001,  // "Добавить" of the list, "Варианты" of the add dialog
  IDC_BASICCHANGE = 5002,
  IDC_BASICDELETE = 5003,
};

struct TBasicXYDialogXfer {
  TListBoxData List;
};

struct TAddBasicXYDialogXfer {
  char Number[255];
  char X[255];
  char Y[255];
  char Sheet[255];    // carried, never filled or read
  char Address[255];  // carried, never filled or read
  char Note[255];     // carried, never filled or read
  TListBoxData List;
  uint32 ToFile;
};

struct TModifyBasicXYDialogXfer {
  char Number[255];
  char X[255];
  char Y[255];
  uint32 ToFile;
};

// What OK of the add and modify dialogs waits for: a number of 1 to 20
// characters once its blanks are gone, bringing no control character that
// `held`, the number being changed, did not hold (NameProblem of codepage.h),
// and an X and a Y that are numbers ("12,5" is 12.5, "1.2e3" is 1200). True
// with the values.
bool ReadBasicEntry(const char* number, const char* x, const char* y, std::string& name, double& X,
                    double& Y, const char* held = nullptr);

class TBasicXYDialog : public TDialog {
 public:
  TBasicXYDialog(const char* baseFile, TWindow* parent, TResId resId = IDD_BASICLIST, TModule* module = nullptr);
  void SetupWindow() override;
  // Esc and the close box: a list the user changed asks whether the work
  // takes the changes ("Да", as "Закрыть"), drops them ("Нет") or the list
  // stays open ("Отмена").
  void CmCancel() override;

  // "Добавить": a new row (in place of a row of the same number), and the
  // point into the file when asked.
  void BNAddClicked();
  // "Изменить": the selected row with new coordinates, also into the file.
  void BNChangeClicked();
  // "Удалить": the selected row leaves the list; the file is not touched.
  void BNDeleteClicked();
  void LBNDblclk();
  void BNHelp();

  std::string BaseFile;  // the file of reference points
  TListBox* List;

 private:
  TFont rowFont_;
  std::vector<std::string> Rows() const;
  std::vector<std::string> rowsGiven_;  // as the list opened, sorted
  // Hands the point to the file; a number the file cannot hold stays in
  // the work only, and the user is told.
  void ToFile(const std::string& name, double X, double Y);
};

class TAddBasicXYDialog : public TDialog {
 public:
  TAddBasicXYDialog(const char* baseFile, TWindow* parent, TResId resId = IDD_BASICADD, TModule* module = nullptr);
  void SetupWindow() override;
  bool CanClose() override;

  // "Варианты": the file's points whose number holds the typed text.
  void BNShowVariantsClicked();
  // The chosen variant's number, X and Y go into the edits.
  void LBNDblclk();
  void BNHelp();

  std::string BaseFile;
  TEdit *Number, *X, *Y, *Sheet, *Address, *Note;
  TListBox* List;
  TCheckBox* ToFile;

 private:
  TFont rowFont_;
};

class TModifyBasicXYDialog : public TDialog {
 public:
  TModifyBasicXYDialog(TWindow* parent, TResId resId = IDD_BASICMODIFY, TModule* module = nullptr);
  void SetupWindow() override;
  bool CanClose() override;
  void BNHelp();

  TEdit *Number, *X, *Y;
  TCheckBox* ToFile;

 private:
  std::string Given;  // the number the dialog was given: the work's own
};
