// The grid editor: a table of text cells under a strip of column titles.
//
// A host describes the table with a TTBTableInfo, loads it into its TTabula
// and fills the cells; the grid tells the host about the user's changes by
// four window messages sent to the grid's parent. Their parameters carry the
// column and the row whole; a host reads them only through GridNotifyCell.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Table flags.
enum : int {
  TBL_NOINSERTROW = 0x20,  // the user may not insert or delete single rows
};

// Column flags.
enum : unsigned {
  COL_READONLY = 0x01,  // the user cannot edit the column's cells
  COL_HALFROW = 0x02,   // the cells sit half a row lower, between two rows
  COL_RIGHT = 0x04,
  COL_CENTER = 0x08,
  COL_LEFT = 0x10,
};

// The most characters a cell holds.
constexpr int TABULA_MAXCELL = 254;

// Messages to the grid's owner window (WM_USER + n). The window layer names
// them too; a file that sees the layer takes its names.
#if __has_include("wintypes.h")
#include "wintypes.h"
#else
enum : unsigned {
  WM_GRIDCELLCHANGED = 0x400 + 103,
  WM_GRIDLINEINSERTED = 0x400 + 104,
  WM_GRIDLINEDELETED = 0x400 + 105,
  WM_GRIDREADONLYCELL = 0x400 + 106,
};
#endif
enum : unsigned {
  WM_GRIDINVERTSELECTION = 0x400 + 200,  // the grid's own, never sent to the owner
};

// The description of a table that a host fills and hands to ReInitTable.
// The host fills ColNum, RowNum, Flags and, per column in column order, a
// title, a flag word and a width in characters (a width above 254 is taken
// as 254). Reserve, ColX and ColOffset are the grid's.
class TTBTableInfo {
 public:
  TTBTableInfo() = default;
  ~TTBTableInfo() = default;

  int ColNum = 0;
  int RowNum = 0;
  std::vector<uint32_t> ColWidth;
  int Flags = 0;
  std::vector<uint32_t> ColFlags;
  std::vector<std::string> ColTitle;
  int Reserve = 0;
  std::vector<uint32_t> ColX;       // ColNum + 1 positions in width units
  std::vector<uint32_t> ColOffset;  // ColNum + 1 byte offsets inside a row record

  // Empties the five lists.
  void DestroyTableInfo();
};

// The cell or row that a grid message names.
struct TGridCell {
  int Col = 0;  // -1 for a row message
  int Row = 0;
};

// Message parameters of the window layer (as wide as a pointer).
using TGridWParam = std::uintptr_t;
using TGridLParam = std::intptr_t;

// How the grid packs its messages: the column in the upper half of the
// parameter, the row in the lower 32 bits, nothing cut.
struct TGridMessage {
  unsigned Msg;
  TGridWParam WParam;
  TGridLParam LParam;
};
TGridMessage GridPackNotify(unsigned msg, int col, int row);

// The one decoder of the four owner messages. A message that is none of them
// gives {-1, -1}.
TGridCell GridNotifyCell(unsigned msg, TGridWParam wParam, TGridLParam lParam);
