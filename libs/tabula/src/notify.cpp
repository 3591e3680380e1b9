/*
 * Packs a grid event into the two message parameters and reads it back. GridNotifyCell must look
 * in the parameter GridPackNotify filled: lParam for a changed cell, wParam for the others. Line
 * messages carry no column, so it comes back as -1.
 */
#include "tabinfo.h"

static_assert(sizeof(TGridWParam) >= 8 && sizeof(TGridLParam) >= 8,
              "the grid packs a column and a row of 32 bits each into one parameter");

namespace {
// The cast through uint32_t keeps a negative row's sign bits out of the column: column 2, row -1
// gives 0x00000002FFFFFFFF, which Unpack turns back into 2 and -1.
uint64_t Pack(int col, int row) { return (uint64_t(uint32_t(col)) << 32) | uint32_t(row); }
TGridCell Unpack(uint64_t v) { return {int(int32_t(uint32_t(v >> 32))), int(int32_t(uint32_t(v)))}; }
}  // namespace

TGridMessage GridPackNotify(unsigned msg, int col, int row, unsigned typed) {
  switch (msg) {
    case WM_GRIDCELLCHANGED: return {msg, 0, TGridLParam(Pack(col, row))};
    case WM_GRIDLINEINSERTED:
    case WM_GRIDLINEDELETED: return {msg, TGridWParam(uint32_t(row)), 0};
    case WM_GRIDREADONLYCELL: return {msg, TGridWParam(Pack(col, row)), TGridLParam(typed & 0xFF)};
    default: return {msg, 0, 0};
  }
}

unsigned GridTypedChar(unsigned msg, TGridLParam lParam) {
  return msg == WM_GRIDREADONLYCELL ? unsigned(uint64_t(lParam) & 0xFF) : 0;
}

TGridCell GridNotifyCell(unsigned msg, TGridWParam wParam, TGridLParam lParam) {
  switch (msg) {
    case WM_GRIDCELLCHANGED: return Unpack(uint64_t(lParam));
    case WM_GRIDLINEINSERTED:
    case WM_GRIDLINEDELETED: return {-1, int(int32_t(uint32_t(wParam)))};
    case WM_GRIDREADONLYCELL: return Unpack(uint64_t(wParam));
    default: return {-1, -1};
  }
}
