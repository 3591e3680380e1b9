// The card of a point: every parcel, building, traverse and station page
// that uses it, its coordinates and its kind; choosing a line opens that
// item's window. The plan's information tool and the base window's
// "Информация" run it.
#pragma once
#include <string>
#include <vector>

#include "dialog.h"

class TDataTable;
class TFieldBook;
class TLandObjects;

// The transfer buffer, in the order of the dialog's controls. The caller
// fills the point numbers; the dialog hands nothing back.
struct InfBuf {
  TListBoxData Points;
  TListBoxData Objects;
  char Text[255] = {};
};

// What the card looks through.
struct TPointInfoWork {
  TDataTable* Base = nullptr;
  TLandObjects* Objects = nullptr;
  TFieldBook* Book = nullptr;
};

class InfDlg : public TDialog {
 public:
  // A line of list 6502: object and parcel (0), traverse (1), object and
  // building (2), a user point in nothing (3), station page and observation (4).
  struct TEntry {
    int First = -1, Second = -1, Kind = -1;
  };

  InfDlg(TWindow* parent, InfBuf* buffer, const TPointInfoWork& work);

  char PointName[21] = {};
  std::string Card;
  std::vector<TEntry> Entries;  // in step with the lines of list 6502
  int Found = 0;
  int Selected = -1, SelectedFirst = -1, SelectedSecond = -1;

  // Fills the lines and the card for PointName.
  void Fill();
  // OK: opens the chosen line's item after the dialog closes as cancelled.
  void CmOk() override;

 protected:
  void SetupWindow() override;

 private:
  void PointChanged();
  void LineChanged();
  void Open();
  void Add(int kind, int first, int second, const std::string& line);

  TPointInfoWork work_;
  TListBox* points_;
  TListBox* lines_;
  TEdit* text_;
};

// The card text: "X = %10.2f\r\nY = %10.2f\r\n".
std::string PointCard(double x, double y);

// Runs the card modally with `parent` (the MDI client) as parent.
void RunPointInfo(TWindow& parent, InfBuf& buffer, const TPointInfoWork& work);
