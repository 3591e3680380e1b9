// The table description and the owner messages of the grid editor: what a
// host fills and what it decodes. The grid window itself is in tabula.h.
#pragma once
#include <cstdint>
#include <memory>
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

// The messages to the grid's owner window (WM_GRIDCELLCHANGED,
// WM_GRIDLINEINSERTED, WM_GRIDLINEDELETED, WM_GRIDREADONLYCELL) are named
// by the window layer.
#include "wintypes.h"
enum : unsigned {
  WM_GRIDINVERTSELECTION = 0x400 + 200,  // the grid's own, never sent to the owner
  WM_GRIDSAYAGAIN = 0x400 + 201,         // the grid's own: its last line said again
};

// The owner's answer to WM_GRIDCELLCHANGED when it took nothing of the
// change (refused it, or the user declined what it asked) and left its data
// as they were: the change makes no undo step, and redo keeps what it held.
// Any other answer takes the change.
constexpr TResult GRID_CHANGEREFUSED = -1;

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
  // Optional, per column: the characters a cell takes while it is typed
  // when that is more than its width (a measurement typed in a longer form
  // than the one it is shown in); what the cell shows keeps to ColWidth.
  std::vector<uint32_t> ColTypeWidth;
  int Reserve = 0;
  std::vector<uint32_t> ColX;       // ColNum + 1 positions in width units
  std::vector<uint32_t> ColOffset;  // ColNum + 1 byte offsets inside a row record

  // Empties the lists.
  void DestroyTableInfo();
};

// A cell one step of the grid changes (a typing, a paste, a replacement, a
// cut): its text before the step and the text the step gives it. `Added`
// and `Heard` order the step's events: when the grid took the change into
// the step, and when it reported it to the host (0: not yet).
struct TTabulaChange {
  int Col = 0, Row = 0;
  std::string Before, After;
  int Added = 0, Heard = 0;
};

// What a host holds behind a cell, whole where the cell shows it rounded or
// in a form of the day (45.149 shown as 45.15, an angle in the chosen
// format): a number or a text, beside the text the cell showed. The grid's
// undo records and its clipboard carry it, and give the value back to the
// host rather than the text to be read again.
struct TTabulaValue {
  enum TKind { NoValueKept, NumberKept, TextKept };
  TKind Kind = NoValueKept;  // the cell's text is all there is
  double Number = 0;
  std::string Text;
  std::string Shown;  // the cell's text when the value was taken
  // The host's own record of the step this value takes back (what the step
  // did to the host's data beyond the cell); the grid only carries it.
  std::shared_ptr<void> Step;

  bool HasValue() const { return Kind != NoValueKept; }
  void SetNumber(double d) {
    Kind = NumberKept;
    Number = d;
  }
  void SetText(std::string t) {
    Kind = TextKept;
    Text = std::move(t);
  }
};

// The cell or row that a grid message names.
struct TGridCell {
  int Col = 0;  // -1 for a row message
  int Row = 0;
};

// Message parameters of the window layer (as wide as a pointer).
using TGridWParam = TParam1;
using TGridLParam = TParam2;

// How the grid packs its messages: the column in the upper half of the
// parameter, the row in the lower 32 bits, nothing cut.
struct TGridMessage {
  unsigned Msg;
  TGridWParam WParam;
  TGridLParam LParam;
};
// WM_GRIDREADONLYCELL carries the character typed on the cell in its lParam
// (0 for F2 or a double click).
TGridMessage GridPackNotify(unsigned msg, int col, int row, unsigned typed = 0);
// The character typed on a read-only cell; 0 for any other message.
unsigned GridTypedChar(unsigned msg, TGridLParam lParam);

// The one decoder of the four owner messages. A message that is none of them
// gives {-1, -1}.
TGridCell GridNotifyCell(unsigned msg, TGridWParam wParam, TGridLParam lParam);
