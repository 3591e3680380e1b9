// The seven-word heads that open the records of document items and of content
// windows in the work file. Every word is written as the low 16 bits of its
// value and read back as a signed 16-bit number, so positions left of or above
// the client area survive.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class opstream;
class ipstream;

// The head of a document item (station page, traverse, land object...):
// type, the placement of its window's frame, whether the window was open, and
// a reserved word.
struct TItemHead {
  int TypeId = 0;
  int X = 0, Y = 0, W = 0, H = 0;
  int IsOpen = 0;
};

// Frame states kept in the last word of a window head.
enum : int { fsNormal = 0, fsMinimized = 1, fsMaximized = 2 };

// The head of a content window (field book, base of points, plan, messages):
// type, frame placement in its normal state, the shown flag and the frame state.
struct TWindowHead {
  int TypeId = 0;
  int X = 0, Y = 0, W = 0, H = 0;
  int Shown = 1;
  int State = fsNormal;
};

// Writes all seven words.
void WriteItemHead(opstream& os, const TItemHead& head);
void WriteWindowHead(opstream& os, const TWindowHead& head);

// Read words 2 to 7: the owner has already read the type word, which is left
// as it is in `head`. False when the stream ran out (the stream is failed then
// and `head` keeps its old values).
bool ReadItemHead(ipstream& is, TItemHead& head);
bool ReadWindowHead(ipstream& is, TWindowHead& head);

// The point numbers of an older work: `length` bytes holding numbers separated
// by line breaks of any kind, cut at the first zero byte. Appends them to
// `out`; false when the bytes are not there or a number is longer than
// `limit` (the stream is failed then).
bool ReadOldNumberBlock(ipstream& is, size_t length, size_t limit, std::vector<std::string>& out);
