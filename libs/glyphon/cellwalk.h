// What the drawing device and its labels share: device coordinates held near
// the page, and the walk over the grid cells that a segment crosses.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// Device coordinates stay within 100 m of the page origin: a plane point far
// outside the drawing (or no number at all) lands there instead of giving an
// undefined integer or a walk of billions of cells.
constexpr double kFar = 1'000'000;

inline int Trunc(double v) {
  if (std::isnan(v)) return 0;
  if (v > kFar) return int(kFar);
  if (v < -kFar) return -int(kFar);
  return int(v);
}

// Visits the cells from (col, row) along a move of dc columns and dr rows,
// both ends and one cell past the far end included, and leaves (col, row)
// where the walk ended. Stops at once, with false, when `visit` returns
// false.
template <class Visit>
bool WalkCells(int64_t& col, int64_t& row, int64_t dc, int64_t dr, Visit visit) {
  const int sc = dc > 0 ? 1 : (dc < 0 ? -1 : 0), sr = dr > 0 ? 1 : (dr < 0 ? -1 : 0);
  dc = std::llabs(dc);
  dr = std::llabs(dr);
  const int64_t n = std::max(dc, dr);
  int64_t ec = 0, er = 0;
  for (int64_t pass = 0; pass <= n + 1; ++pass) {
    if (!visit(col, row)) return false;
    ec += dc;
    er += dr;
    if (ec > n) { ec -= n; col += sc; }
    if (er > n) { er -= n; row += sr; }
  }
  return true;
}

// The cell that WalkCells from (col, row) along a move of dc columns and dr
// rows visits on its pass `pass` (0 the first).
inline void CellOnPass(int64_t& col, int64_t& row, int64_t dc, int64_t dr, int64_t pass) {
  const int sc = dc > 0 ? 1 : (dc < 0 ? -1 : 0), sr = dr > 0 ? 1 : (dr < 0 ? -1 : 0);
  dc = std::llabs(dc);
  dr = std::llabs(dr);
  const int64_t n = std::max(dc, dr);
  // After k passes the walk has stepped ceil(k d / n) - 1 cells along an
  // axis that moves d: its remainder stays within (0, n].
  const auto steps = [&](int64_t d) { return pass * d >= 1 ? (pass * d - 1) / n : 0; };
  col += sc * steps(dc);
  row += sr * steps(dr);
}

}  // namespace
