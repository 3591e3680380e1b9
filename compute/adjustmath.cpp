#include "adjustmath.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <memory>
#include <new>

#include "adjustsparse.h"
#include "angle.h"
#include "memblock.h"

namespace {
int64_t turnInterval = 50'000'000;  // ns

int64_t Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

TAdjustProgress::TAdjustProgress() : lastTurn_(Now()) {}

void TAdjustProgress::PumpWhenDue() {
  const int64_t now = Now();
  if (now - lastTurn_ < turnInterval) return;
  lastTurn_ = now;
  Pump();
}

void TAdjustProgress::SetTurnInterval(int64_t nanoseconds) { turnInterval = nanoseconds; }

const char* const kMsgStopped = "Операция прервана пользователем.";
const char* const kMsgDistorted = "Ошибка : Сеть искажена.Невозможно уравнять её.";
const char* const kMsgNoMemory = "Ошибка : Не хватает памяти";
const char* const kMsgDone = "Операция завершена.";
const char* const kMsgNoConvergence = "Ошибка : Уравнивание не сошлось за 10 приближений.";
const char* const kMsgPutBack = "Координаты точек возвращены к предварительным.";

namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;

// The element (i, j), j <= i, of the packed lower triangle.
inline double& Packed(double* packed, size_t i, size_t j) { return packed[i * (i + 1) / 2 + j]; }
inline double Packed(const double* packed, size_t i, size_t j) {
  return packed[i * (i + 1) / 2 + j];
}


// y = y - r x over m elements of two distinct arrays.
void SubtractScaled(double* __restrict y, const double* __restrict x, double r, unsigned m) {
  for (unsigned i = 0; i < m; ++i) y[i] -= r * x[i];
}

// The length of a column, safe from overflow and underflow of the squares.
double Length(const double* a, unsigned m) {
  double scale = 0.0;
  for (unsigned i = 0; i < m; ++i) scale = std::max(scale, std::fabs(a[i]));
  if (scale == 0.0 || !std::isfinite(scale)) return scale;
  double sum = 0.0;
  for (unsigned i = 0; i < m; ++i) {
    const double x = a[i] / scale;
    sum += x * x;
  }
  return scale * std::sqrt(sum);
}

void Check(double value) {
  if (!std::isfinite(value)) throw 0;
}

// The angle text with its sign in front: the angle type shows turns, not
// signs. A text that shows zero has no sign.
std::string SignedAngleText(TAdjustMessages& messages, double radians) {
  const std::string text = messages.AngleText(std::fabs(radians));
  if (radians < 0 && text.find_first_of("123456789") != std::string::npos) return "-" + text;
  return text;
}

}  // namespace

// Four running sums, so that the products do not wait on one another.
double Dot(const double* __restrict a, const double* __restrict b, unsigned m) {
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
  unsigned i = 0;
  for (; i + 4 <= m; i += 4) {
    s0 += a[i] * b[i];
    s1 += a[i + 1] * b[i + 1];
    s2 += a[i + 2] * b[i + 2];
    s3 += a[i + 3] * b[i + 3];
  }
  for (; i < m; ++i) s0 += a[i] * b[i];
  return (s0 + s1) + (s2 + s3);
}

// ---- Equation rows ---------------------------------------------------------

namespace {

// The length of the line from the station to the target, checked.
double LineLength(const TEquationEnds& ends, double w) {
  const double s0 = std::hypot(ends.Xg - ends.Xh, ends.Yg - ends.Yh);
  Check(s0);
  Check(w);
  if (s0 == 0.0) throw 0;
  return s0;
}

// Coefficients (a, b) of dX, dY of the target, and their negatives for the
// station, into the columns of whichever of the two is adjusted.
void AddPointTerms(double* design, unsigned m, unsigned row, const TEquationEnds& ends, double a,
                   double b) {
  if (ends.Ph >= 0) {
    design[size_t(2 * ends.Ph) * m + row] += -a;
    design[size_t(2 * ends.Ph + 1) * m + row] += -b;
  }
  if (ends.Pg >= 0) {
    design[size_t(2 * ends.Pg) * m + row] += a;
    design[size_t(2 * ends.Pg + 1) * m + row] += b;
  }
}

}  // namespace

double SetDistanceRow(double* design, unsigned m, unsigned row, const TEquationEnds& ends,
                      double w) {
  const double s0 = LineLength(ends, w);
  AddPointTerms(design, m, row, ends, (ends.Xg - ends.Xh) / s0 * w, (ends.Yg - ends.Yh) / s0 * w);
  return s0;
}

double SetDirectionRow(double* design, unsigned m, unsigned row, const TEquationEnds& ends,
                       double w) {
  const double dx = ends.Xg - ends.Xh;
  const double dy = ends.Yg - ends.Yh;
  const double s0 = LineLength(ends, w);
  // sin α / S0 and cos α / S0, times the root weight.
  const double sx = dy / (s0 * s0) * w;
  const double cx = dx / (s0 * s0) * w;
  Check(sx);
  Check(cx);
  AddPointTerms(design, m, row, ends, -sx, cx);
  double alpha = std::atan2(dy, dx);
  if (alpha < 0) alpha += kTwoPi;
  if (alpha >= kTwoPi) alpha -= kTwoPi;
  return alpha;
}

namespace {

// Writes a row through `write` into the dense design, or into a design of one
// row and four columns (station dX, dY, target dX, dY) whose terms then go
// into the row's slots.
template <class F>
double IntoSlots(const TEquationSystem& s, unsigned row, const TEquationEnds& ends, F&& write) {
  if (s.Design) return write(s.Design, s.m, row, ends);
  if (ends.Ph >= 0 && ends.Ph == ends.Pg) throw 0;
  TEquationEnds local = ends;
  local.Ph = ends.Ph >= 0 ? 0 : -1;
  local.Pg = ends.Pg >= 0 ? 1 : -1;
  double terms[4] = {};
  const double result = write(terms, 1, 0, local);
  unsigned slot = 4 * row;
  for (int e = 0; e < 2; ++e) {
    const int end = e == 0 ? ends.Ph : ends.Pg;
    if (end < 0) continue;
    for (int c = 0; c < 2; ++c) {
      s.RowColumns[slot] = unsigned(2 * end + c) + 1;
      s.RowValues[slot] = terms[2 * e + c];
      ++slot;
    }
  }
  return result;
}

}  // namespace

double SetDistanceRow(const TEquationSystem& s, unsigned row, const TEquationEnds& ends, double w) {
  return IntoSlots(s, row, ends, [w](double* design, unsigned m, unsigned r, const TEquationEnds& e) {
    return SetDistanceRow(design, m, r, e, w);
  });
}

double SetDirectionRow(const TEquationSystem& s, unsigned row, const TEquationEnds& ends, double w) {
  return IntoSlots(s, row, ends, [w](double* design, unsigned m, unsigned r, const TEquationEnds& e) {
    return SetDirectionRow(design, m, r, e, w);
  });
}

// ---- Solution --------------------------------------------------------------

int TransformEquations(unsigned m, unsigned u, unsigned k, double* design, double* packed,
                       unsigned* blocks, TAdjustProgress& progress, TAdjustMessages& messages) {
  try {
    if (u < k || (u - k) % 2 != 0) throw 0;
    const uint64_t total = uint64_t(u) * u;

    // Orientations: every direction of a station has the coefficient -1, so
    // the orthonormal column of orientation K is -1/sqrt(n_K) on its block.
    uint64_t rows = 0;
    for (unsigned K = 0; K < k; ++K) {
      if (blocks[K] == 0) throw 0;
      rows += blocks[K];
      Packed(packed, K, K) = 1.0 / std::sqrt(double(blocks[K]));
      progress.SetRect(uint64_t(K + 1) * (K + 1), total);
      if (progress.StopTest()) return 0;
    }
    if (rows > m) throw 0;
    if (k > 0) {
      unsigned start = 0;
      for (unsigned K = 0; K < k; ++K) {
        const unsigned size = blocks[K];
        blocks[K] = start;
        start += size;
      }
      blocks[k] = start;
    }

    // The orientations' share of a column: every direction block loses its mean.
    auto takeOrientations = [&](unsigned c, double* a) {
      for (unsigned K = 0; K < k; ++K) {
        const double tKK = Packed(packed, K, K);
        double sum = 0.0;
        for (unsigned i = blocks[K]; i < blocks[K + 1]; ++i) sum += a[i];
        const double t = -tKK * sum;
        Packed(packed, c, K) += t;
        const double shift = t * tKK;
        for (unsigned i = blocks[K]; i < blocks[K + 1]; ++i) a[i] += shift;
      }
    };
    // The share of the final column e, taken out of the column as reduced so
    // far (modified Gram-Schmidt).
    auto takeColumn = [&](unsigned c, double* a, unsigned e) {
      const double* q = design + size_t(e - k) * m;
      const double r = Dot(a, q, m);
      Packed(packed, c, e) += r;
      SubtractScaled(a, q, r, m);
    };

    // The columns go in panels: every final column before a panel is read
    // once for the whole panel, then the panel's columns are finished one by
    // one. Each column sees the same reductions in the same order as alone.
    constexpr unsigned kPanel = 16;
    std::vector<double> originals(kPanel);
    for (unsigned c0 = k; c0 < u; c0 += kPanel) {
      const unsigned c1 = std::min(u, c0 + kPanel);
      for (unsigned c = c0; c < c1; ++c) {
        double* a = design + size_t(c - k) * m;
        for (unsigned j = 0; j <= c; ++j) Packed(packed, c, j) = 0.0;
        const double original = Length(a, m);
        if (!(original > 0.0) || !std::isfinite(original)) throw 0;
        originals[c - c0] = original;
        takeOrientations(c, a);
      }
      for (unsigned e = k; e < c0; ++e) {
        const double* q = design + size_t(e - k) * m;
        for (unsigned c = c0; c < c1; ++c) {
          double* a = design + size_t(c - k) * m;
          const double r = Dot(a, q, m);
          Packed(packed, c, e) += r;
          SubtractScaled(a, q, r, m);
        }
      }

      for (unsigned c = c0; c < c1; ++c) {
        double* a = design + size_t(c - k) * m;
        for (unsigned e = c0; e < c; ++e) takeColumn(c, a, e);
        const double original = originals[c - c0];
        double after = Length(a, m);
        // A column that lost nearly all its length is reduced once more: the
        // rounding of the first reduction is then no longer negligible.
        if (after < 0.01 * original) {
          takeOrientations(c, a);
          for (unsigned e = k; e < c; ++e) takeColumn(c, a, e);
          after = Length(a, m);
        }
        // A column that is (up to rounding) a combination of the earlier ones:
        // the equations leave the point free in some direction.
        if (!(after > kDependentColumn * original) || !std::isfinite(after)) throw 0;

        const double inv = 1.0 / after;
        Packed(packed, c, c) = inv;
        for (unsigned e = k; e < c; ++e) Packed(packed, c, e) *= inv;
        for (unsigned i = 0; i < m; ++i) a[i] *= inv;

        // Row c of the inverse factor, from the rows before it.
        for (unsigned e = k; e < c; ++e) {
          const double tce = Packed(packed, c, e);
          for (unsigned f = k; f < e; ++f) Packed(packed, c, f) -= tce * Packed(packed, e, f);
          Packed(packed, c, e) = -tce * Packed(packed, e, e);
        }
        for (unsigned e = k; e <= c; ++e) Check(Packed(packed, c, e));

        progress.SetRect(uint64_t(c + 1) * (c + 1), total);
        if (progress.StopTest()) return 0;
      }
    }
    return 1;
  } catch (...) {
    messages.AddMessage(kMsgDistorted);
    return 0;
  }
}

int BuildResidualOperator(unsigned m, unsigned k, unsigned n, const double* design,
                          const double* packed, const unsigned* blocks, const double* rootWeights,
                          double* residualOperator, TAdjustProgress& progress) {
  const unsigned columns = 2 * n;
  const unsigned directions = k > 0 ? blocks[k] : 0;
  const uint64_t total = uint64_t(m) * m;
  // Rows go in tiles, so that each column of the design is read once per
  // tile rather than once per row.
  constexpr unsigned kTile = 16;
  double diagonal[kTile];
  unsigned K = 0;
  for (unsigned i0 = 0; i0 < m; i0 += kTile) {
    const unsigned i1 = std::min(m, i0 + kTile);
    for (unsigned i = i0; i < i1; ++i) {
      std::fill(residualOperator + size_t(i) * m, residualOperator + size_t(i) * m + i, 0.0);
      diagonal[i - i0] = 1.0;
    }
    // g(i, j) = -(sum over the coordinate columns of q[i] q[j]), j < i.
    for (unsigned e = 0; e < columns; ++e) {
      const double* q = design + size_t(e) * m;
      for (unsigned i = i0; i < i1; ++i) {
        const double coef = q[i];
        if (coef == 0.0) continue;
        diagonal[i - i0] -= coef * coef;
        double* row = residualOperator + size_t(i) * m;
        SubtractScaled(row, q, coef, i);
      }
    }
    for (unsigned i = i0; i < i1; ++i) {
      double* row = residualOperator + size_t(i) * m;
      // The orientation's share within the station's block.
      if (i < directions) {
        while (K + 1 < k && i >= blocks[K + 1]) ++K;
        const double tKK = Packed(packed, K, K);
        const double share = tKK * tKK;
        diagonal[i - i0] -= share;
        for (unsigned j = blocks[K]; j < i; ++j) row[j] -= share;
      }
      Check(diagonal[i - i0]);
    }
    // Back to the units of the equations: element (i, j) = g w_i / w_j for
    // j < i, and its mirror (j, i) = g w_j / w_i.
    for (unsigned j = 0; j < i1; ++j) {
      const double wj = rootWeights[j];
      double* mirror = residualOperator + size_t(j) * m;
      for (unsigned i = std::max(i0, j + 1); i < i1; ++i) {
        const double wi = rootWeights[i];
        double& lower = residualOperator[size_t(i) * m + j];
        const double g = lower;
        mirror[i] = g * wj / wi;
        lower = g * wi / wj;
        Check(mirror[i]);
        Check(lower);
      }
    }
    for (unsigned i = i0; i < i1; ++i) residualOperator[size_t(i) * m + i] = diagonal[i - i0];
    progress.SetRect(uint64_t(i1) * i1, total);
    progress.PumpWhenDue();
    if (progress.Stopped()) return 0;
  }
  return 1;
}

std::vector<double> ComputeCorrections(unsigned m, unsigned k, unsigned n, const double* design,
                                       const double* packed, const double* rootWeights,
                                       const double* freeTerms, TAdjustProgress& progress) {
  const unsigned columns = 2 * n;
  const unsigned u = k + columns;
  // The weighted free terms projected on each orthonormal column.
  std::vector<double> weighted(m);
  for (unsigned i = 0; i < m; ++i) weighted[i] = rootWeights[i] * freeTerms[i];
  std::vector<double> z(columns);
  for (unsigned e = 0; e < columns; ++e) z[e] = Dot(design + size_t(e) * m, weighted.data(), m);

  std::vector<double> corrections(columns);
  for (unsigned p = 0; p < n; ++p) {
    for (unsigned c = k + 2 * p; c < k + 2 * p + 2; ++c) {
      double sum = 0.0;
      for (unsigned e = c; e < u; ++e) sum += Packed(packed, e, c) * z[e - k];
      const double d = -sum;
      Check(d);
      corrections[c - k] = d;
    }
    progress.SetRect(2ull * p, 2ull * n);
    progress.PumpWhenDue();
  }
  return corrections;
}

void ComputeResiduals(unsigned m, const double* residualOperator, const double* freeTerms,
                      double* residuals, TAdjustProgress& progress) {
  std::fill(residuals, residuals + m, 0.0);
  for (unsigned a = 0; a < m; ++a) {
    const double l = freeTerms[a];
    const double* row = residualOperator + size_t(a) * m;
    if (l != 0.0)
      for (unsigned b = 0; b < m; ++b) residuals[b] += row[b] * l;
    progress.SetRect(a, m);
    progress.PumpWhenDue();
  }
  for (unsigned b = 0; b < m; ++b) Check(residuals[b]);
}

// ---- Checks ----------------------------------------------------------------

double ChiSquareBound(long long r) {
  const double dr = double(r);
  const double b = 0.2222 / dr;
  const double f = 1.0 - b + 2.326 * std::sqrt(b);
  return ((f * dr) * f) * f;
}

int ChiSquareTest(unsigned m, unsigned u, const double* rootWeights, const double* residuals,
                  TAdjustProgress& progress, TAdjustMessages& messages) {
  progress.SetText("Хи-квадрат контроль");
  try {
    const long long r = (long long)m - (long long)u;
    if (r <= 0) throw 0;
    double q = 0.0;
    for (unsigned i = 0; i < m; ++i) {
      const double x = rootWeights[i] * residuals[i];
      q += x * x;
    }
    const double g = ChiSquareBound(r);
    const double ratio = q / g;
    Check(q);
    Check(g);
    Check(ratio);
    if (q > g) {
      messages.AddMessage(FormatText("Сеть содержит искажения K = %10.2f", ratio).c_str());
      return -1;
    }
    messages.AddMessage(FormatText("Сеть не содержит искажений K = %10.2f", ratio).c_str());
    return 1;
  } catch (...) {
    messages.AddMessage("Невозможно осуществить Хи-квадрат контроль.");
    return 0;
  }
}

double ResidualMultiplier(long long r) {
  const double L = std::log(double(r) + 1.0);
  return ((((0.00030117 * L - 0.0083285) * L + 0.0906) * L - 0.4968) * L + 1.6535) * L + 1.06;
}

int CheckResiduals(unsigned m, unsigned u, const double* redundancyNumbers,
                   const double* residuals, const double* rootWeights, const TMeasurements& rows,
                   TAdjustProgress& progress, TAdjustMessages& messages) {
  progress.SetText("Контроль значений поправок");
  try {
    const long long r = (long long)m - (long long)u;
    // Fewer equations than unknowns: the residuals say nothing.
    if (r < 0) throw 0;
    const double multiplier = ResidualMultiplier(r);
    for (unsigned i = 0; i < m; ++i) {
      const double w = rootWeights[i];
      if (w == 0.0) continue;
      const double redundancy = redundancyNumbers[i];
      if (!(redundancy > kNoRedundancy)) continue;
      const double tolerance = multiplier * std::sqrt(redundancy / (w * w));
      const double v = residuals[i];
      Check(tolerance);
      Check(v);
      if (!(std::fabs(v) > tolerance)) continue;
      const TMeasurementRow& row = rows[i];
      const std::string station = messages.PointName(row.Station);
      const std::string target = messages.PointName(row.Target);
      if (rows.IsDirection(i)) {
        const std::string residual = SignedAngleText(messages, v);
        const std::string limit = messages.AngleText(tolerance);
        messages.AddMeasurementMessage(
            FormatText("Направление с %s на %s поправка : %s, допуск : %s", station.c_str(),
                   target.c_str(), residual.c_str(), limit.c_str())
                .c_str(),
            row, 1);
      } else {
        messages.AddMeasurementMessage(
            FormatText("Расстояние с %s на %s поправка : %.3f, допуск : %.3f", station.c_str(),
                   target.c_str(), v, tolerance)
                .c_str(),
            row, 2);
      }
    }
    return 1;
  } catch (...) {
    messages.AddMessage("Невозможно осуществить контроль значений поправок.");
    return 0;
  }
}

TBlunderSums DenseBlunderSums(unsigned m, const double* residualOperator, const double* rootWeights,
                              const double* residuals) {
  TBlunderSums sums;
  sums.Cxx.resize(m);
  sums.Cxy.resize(m);
  std::vector<double> y(m), x(m);
  double meanY = 0.0;
  for (unsigned j = 0; j < m; ++j) {
    y[j] = rootWeights[j] * residuals[j];
    meanY += y[j];
  }
  meanY /= m ? m : 1;
  for (unsigned j = 0; j < m; ++j) {
    y[j] -= meanY;
    sums.Cyy += y[j] * y[j];
  }
  for (unsigned i = 0; i < m; ++i) {
    // Row i of the array is column i of R; M(j, i) = R(j, i) w_j / w_i.
    const double* column = residualOperator + size_t(i) * m;
    double meanX = 0.0;
    for (unsigned j = 0; j < m; ++j) {
      x[j] = column[j] * rootWeights[j] / rootWeights[i];
      meanX += x[j];
    }
    meanX /= m;
    // Sums about the means (two passes), so that no difference of large
    // sums can change the sign of a spread.
    double sxx = 0.0, sxy = 0.0;
    for (unsigned j = 0; j < m; ++j) {
      const double dx = x[j] - meanX;
      sxx += dx * dx;
      sxy += dx * y[j];
    }
    sums.Cxx[i] = sxx;
    sums.Cxy[i] = sxy;
  }
  return sums;
}

int FindBlunders(const double* redundancyNumbers, const TBlunderSums& sums, const double* residuals,
                 const TMeasurements& rows, TAdjustProgress& progress, TAdjustMessages& messages) {
  progress.SetText("Поиск измерений");
  try {
    const unsigned m = rows.Count();
    if (sums.Cxx.size() < m || sums.Cxy.size() < m) throw 0;
    for (unsigned i = 0; i < m; ++i) {
      const double redundancy = redundancyNumbers[i];
      if (!(redundancy > kNoRedundancy)) {
        messages.AddMessage("");
        continue;
      }
      const double spread = std::sqrt(sums.Cxx[i] * sums.Cyy);
      Check(spread);
      if (!(spread > 0.0)) {
        messages.AddMessage("");
        continue;
      }
      const double c = sums.Cxy[i] / spread;
      Check(c);
      if (!(std::fabs(c) > kBlunderCorrelation)) continue;
      const double error = -residuals[i] / redundancy;
      Check(error);
      const TMeasurementRow& row = rows[i];
      const std::string station = messages.PointName(row.Station);
      const std::string target = messages.PointName(row.Target);
      if (rows.IsDirection(i)) {
        const std::string text = SignedAngleText(messages, error);
        messages.AddMeasurementMessage(
            FormatText("К/к: %.4f  направление с %s на %s ошибка %s", c, station.c_str(), target.c_str(),
                       text.c_str())
                .c_str(),
            row, 1);
      } else {
        messages.AddMeasurementMessage(
            FormatText("К/к: %.4f  расстояние с %s на %s ошибка %.3f", c, station.c_str(),
                   target.c_str(), error)
                .c_str(),
            row, 2);
      }
    }
    return 1;
  } catch (...) {
    messages.AddMessage("Невозможно осуществить поиск измерений.");
    return 0;
  }
}

int FindBlunders(const double* residualOperator, const double* rootWeights, const double* residuals,
                 const TMeasurements& rows, TAdjustProgress& progress, TAdjustMessages& messages) {
  const unsigned m = rows.Count();
  TBlunderSums sums;
  std::vector<double> redundancy(m);
  try {
    sums = DenseBlunderSums(m, residualOperator, rootWeights, residuals);
    for (unsigned i = 0; i < m; ++i) redundancy[i] = residualOperator[size_t(i) * m + i];
  } catch (...) {
    progress.SetText("Поиск измерений");
    messages.AddMessage("Невозможно осуществить поиск измерений.");
    return 0;
  }
  return FindBlunders(redundancy.data(), sums, residuals, rows, progress, messages);
}

// ---- The run ---------------------------------------------------------------

namespace {

// count elements of `size` bytes, at least one. Refused when the product
// does not fit, or when it would take the blocks of the program together past
// the cap of one block: the run's largest blocks are held at the same time,
// and none of them may push the machine into exhausting its memory.
bool ReserveElements(TMemBlock& block, uint64_t count, size_t size) {
  uint64_t bytes = 0;
  if (__builtin_mul_overflow(std::max<uint64_t>(count, 1), uint64_t(size), &bytes)) return false;
  if (bytes > SIZE_MAX) return false;
  if (bytes > TMemBlock::Cap() || TMemBlock::TotalReserved() > TMemBlock::Cap() - bytes) return false;
  return block.ReserveAndCommit(size_t(bytes));
}

bool AllFinite(const double* values, uint64_t count) {
  for (uint64_t i = 0; i < count; ++i)
    if (!std::isfinite(values[i])) return false;
  return true;
}

// The equations as built must be usable: finite coefficients and free terms,
// positive finite root weights, direction blocks of two or more rows that
// together make up the D direction rows.
bool EquationsSound(const TEquationSystem& s, unsigned D) {
  for (unsigned i = 0; i < s.m; ++i)
    if (!(s.RootWeights[i] > 0.0) || !std::isfinite(s.RootWeights[i])) return false;
  if (!AllFinite(s.FreeTerms, s.m)) return false;
  if (s.Design && !AllFinite(s.Design, uint64_t(s.m) * 2 * s.n)) return false;
  if (s.RowValues && !AllFinite(s.RowValues, uint64_t(s.m) * 4)) return false;
  uint64_t rows = 0;
  for (unsigned K = 0; K < s.k; ++K) {
    if (s.Blocks[K] < 2) return false;
    rows += s.Blocks[K];
  }
  return rows == D;
}

}  // namespace

TAdjustOutcome RunAdjustment(unsigned D, unsigned S, unsigned k, unsigned n,
                             TAdjustSource& source, TAdjustProgress& progress,
                             TAdjustMessages& messages, TAdjustStats* stats, TAdjustMethod method) {
  TMemBlock design, freeTerms, rootWeights, blocks, packed, residualOperator, residualVector;
  TMemBlock rowColumns, rowValues, redundancy;
  TSparseAdjustment sparse(method == TAdjustMethod::SparseSimplicial);
  std::unique_ptr<TMeasurements> rows;
  size_t peak = 0;
  auto note = [&] {
    const size_t held = design.Reserved() + freeTerms.Reserved() + rootWeights.Reserved() +
                        blocks.Reserved() + packed.Reserved() + residualOperator.Reserved() +
                        residualVector.Reserved() + rowColumns.Reserved() + rowValues.Reserved() +
                        redundancy.Reserved() + sparse.BlockBytes() + sparse.HeldBytes();
    peak = std::max(peak, held);
    if (stats) stats->PeakBytes = peak;
  };
  // Until the corrections of the last solution are all in place, the points
  // hold only a step on the way: a run that ends there puts them back. A
  // failure says so; a stop does not, for the run that was stopped keeps
  // nothing of itself and its caller puts back the whole work. Nor does a
  // stop write a line: the caller's closing line is the one that says so.
  std::function<void(bool)> putBack = [](bool) {};
  auto fail = [&](const char* text) {
    if (text) messages.AddMessage(text);
    putBack(true);
    return TAdjustOutcome::Failed;
  };
  auto stopped = [&] {
    putBack(false);
    return TAdjustOutcome::Stopped;
  };
  auto enter = [&](TAdjustPhase phase) {
    if (stats) stats->Phase = phase;
  };

  const uint64_t m64 = uint64_t(D) + S;
  const uint64_t u64 = uint64_t(k) + 2ull * n;
  if (m64 > 0xFFFFFFFFull || u64 > 0xFFFFFFFFull) return fail(kMsgNoMemory);
  const unsigned m = unsigned(m64);
  const unsigned u = unsigned(u64);
  const bool useSparse =
      method == TAdjustMethod::Sparse || method == TAdjustMethod::SparseSimplicial ||
      (method == TAdjustMethod::Auto && u >= kSparseFromUnknowns);
  if (stats) {
    const bool keep = stats->KeepOutputs;
    *stats = TAdjustStats();
    stats->KeepOutputs = keep;
    stats->Equations = m;
    stats->Unknowns = u;
    stats->Sparse = useSparse;
  }

  progress.SetText("Выделение памяти");
  if ((useSparse ? !ReserveElements(rowColumns, m64 * 4, sizeof(unsigned)) ||
                       !ReserveElements(rowValues, m64 * 4, sizeof(double))
                 : !ReserveElements(design, m64 * 2 * n, sizeof(double))) ||
      !ReserveElements(freeTerms, m, sizeof(double)) ||
      !ReserveElements(rootWeights, m, sizeof(double)) ||
      !ReserveElements(blocks, uint64_t(k) + 1, sizeof(unsigned)) ||
      !ReserveElements(redundancy, m, sizeof(double)))
    return fail(kMsgNoMemory);
  note();
  if (progress.StopTest()) return stopped();

  try {
    rows = std::make_unique<TMeasurements>(D, S);
  } catch (...) {
    return fail(kMsgNoMemory);
  }
  TEquationSystem system;
  system.m = m;
  system.k = k;
  system.n = n;
  system.Design = design.As<double>();
  system.RootWeights = rootWeights.As<double>();
  system.FreeTerms = freeTerms.As<double>();
  system.Blocks = blocks.As<unsigned>();
  system.Rows = rows.get();
  system.RowColumns = rowColumns.As<unsigned>();
  system.RowValues = rowValues.As<double>();

  // Where the points stood when the run began: their preliminary coordinates.
  std::vector<double> start(2ull * n), applied(2ull * n, 0.0);
  bool positions = true;
  try {
    for (unsigned p = 0; p < n && positions; ++p)
      positions = source.GetPosition(p, start[2 * p], start[2 * p + 1]);
  } catch (...) {
    positions = false;
  }
  bool moved = false;
  putBack = [&](bool say) {
    if (!moved) return;
    moved = false;
    try {
      for (unsigned p = 0; p < n; ++p) {
        if (positions)
          source.SetPosition(p, start[2 * p], start[2 * p + 1]);
        else if (applied[2 * p] != 0.0 || applied[2 * p + 1] != 0.0)
          source.AddCorrection(p, -applied[2 * p], -applied[2 * p + 1]);
      }
    } catch (...) {
    }
    if (say) messages.AddMessage(kMsgPutBack);
  };

  std::vector<double> corrections;
  // Moves the points by the corrections of a solution and adds them to those
  // applied; false when a point cannot take its correction.
  auto apply = [&] {
    progress.SetText("Вычисление поправок в координаты");
    progress.ResetRect();
    moved = true;
    try {
      for (unsigned p = 0; p < n; ++p) {
        source.AddCorrection(p, corrections[2 * p], corrections[2 * p + 1]);
        applied[2 * p] += corrections[2 * p];
        applied[2 * p + 1] += corrections[2 * p + 1];
        progress.SetRect(2ull * p, 2ull * n);
        progress.PumpWhenDue();
      }
    } catch (...) {
      return false;
    }
    return true;
  };
  for (int solution = 1;; ++solution) {
    progress.SetText("Построение системы уравнений");
    progress.ResetRect();
    if (design.Data()) std::fill(system.Design, system.Design + m64 * 2 * n, 0.0);
    if (rowColumns.Data()) {
      std::fill(system.RowColumns, system.RowColumns + m64 * 4, 0u);
      std::fill(system.RowValues, system.RowValues + m64 * 4, 0.0);
    }
    std::fill(system.Blocks, system.Blocks + k + 1, 0u);
    try {
      if (!source.BuildEquations(system)) return fail(nullptr);
    } catch (const std::bad_alloc&) {
      return fail(kMsgNoMemory);
    } catch (...) {
      return fail(kMsgDistorted);
    }
    if (!EquationsSound(system, D)) return fail(kMsgDistorted);
    if (progress.StopTest()) return stopped();

    if (useSparse) {
      progress.SetText("Преобразование системы уравнений");
      progress.ResetRect();
      try {
        sparse.Release();
        const int factorized = sparse.Factorize(system, progress);
        if (factorized < 0) return stopped();
        if (!factorized) return fail(kMsgNoMemory);
        note();
        if (progress.Stopped()) return stopped();
        corrections = sparse.Solve(system);
      } catch (const std::bad_alloc&) {
        return fail(kMsgNoMemory);
      } catch (...) {
        return fail(kMsgDistorted);
      }
    } else {
      if (!packed.Data() && !ReserveElements(packed, u64 * (u64 + 1) / 2, sizeof(double)))
        return fail(kMsgNoMemory);
      std::fill(packed.As<double>(), packed.As<double>() + u64 * (u64 + 1) / 2, 0.0);
      note();
      progress.SetText("Преобразование системы уравнений");
      progress.ResetRect();
      if (!TransformEquations(m, u, k, design.As<double>(), packed.As<double>(),
                              blocks.As<unsigned>(), progress, messages)) {
        putBack(!progress.Stopped());
        return progress.Stopped() ? TAdjustOutcome::Stopped : TAdjustOutcome::Failed;
      }
      // The residual operator is held from the first solution on, so that a
      // network too large for it is refused before any point moves.
      if (!residualOperator.Data()) {
        if (!ReserveElements(residualOperator, m64 * m64, sizeof(double))) return fail(kMsgNoMemory);
        note();
        if (progress.StopTest()) return stopped();
      }
      try {
        TAdjustProgress quiet;
        corrections = ComputeCorrections(m, k, n, design.As<double>(), packed.As<double>(),
                                         rootWeights.As<double>(), freeTerms.As<double>(), quiet);
      } catch (const std::bad_alloc&) {
        return fail(kMsgNoMemory);
      } catch (...) {
        return fail(kMsgDistorted);
      }
    }
    double largest = 0.0;
    for (double c : corrections) largest = std::max(largest, std::fabs(c));
    if (stats) {
      stats->Solutions = solution;
      stats->LastCorrection = largest;
    }
    if (largest < kConverged) break;
    if (solution == kMaxSolutions) return fail(kMsgNoConvergence);
    // Not there yet: the points move, and the equations are built again
    // from where they now stand.
    if (!apply()) return fail(kMsgDistorted);
    if (progress.StopTest()) return stopped();
  }

  // The last solution: its residual operator (or the redundancy numbers),
  // its corrections into the base, its residuals.
  progress.SetText("Построение векторов ошибок");
  progress.ResetRect();
  try {
    if (useSparse) {
      if (!sparse.Redundancy(system, redundancy.As<double>(), progress)) return stopped();
      note();
    } else {
      if (!BuildResidualOperator(m, k, n, design.As<double>(), packed.As<double>(),
                                 blocks.As<unsigned>(), rootWeights.As<double>(),
                                 residualOperator.As<double>(), progress))
        return stopped();
      for (unsigned i = 0; i < m; ++i)
        redundancy.As<double>()[i] = residualOperator.As<double>()[size_t(i) * m + i];
    }
  } catch (const std::bad_alloc&) {
    return fail(kMsgNoMemory);
  } catch (...) {
    return fail(kMsgDistorted);
  }
  if (progress.Stopped()) return stopped();
  if (stats) {
    double sum = 0.0;
    for (unsigned i = 0; i < m; ++i) sum += redundancy.As<double>()[i];
    stats->RedundancySum = sum;
  }

  // Every correction is known to be finite before the first one is applied.
  if (!apply()) return fail(kMsgDistorted);
  // The points stand where the adjustment puts them: from here on they stay,
  // whatever becomes of the checks.
  putBack = [](bool) {};
  enter(TAdjustPhase::Adjusted);
  if (progress.Stopped()) return stopped();

  if (!useSparse) {
    design.Release();
    packed.Release();
    blocks.Release();
  }
  if (!ReserveElements(residualVector, m, sizeof(double))) return fail(kMsgNoMemory);
  note();
  if (progress.StopTest()) return stopped();

  progress.SetText("Вычисление поправок в координаты");
  progress.ResetRect();
  try {
    if (useSparse)
      sparse.Residuals(system, residualVector.As<double>());
    else
      ComputeResiduals(m, residualOperator.As<double>(), freeTerms.As<double>(),
                       residualVector.As<double>(), progress);
  } catch (...) {
    return fail(kMsgDistorted);
  }
  if (progress.Stopped()) return stopped();
  if (stats && stats->KeepOutputs) {
    stats->Corrections = applied;
    stats->Redundancy.assign(redundancy.As<double>(), redundancy.As<double>() + m);
    stats->Residuals.assign(residualVector.As<double>(), residualVector.As<double>() + m);
  }
  if (!useSparse) freeTerms.Release();
  messages.AddMessage(kMsgDone);
  if (progress.StopTest()) return stopped();

  messages.AddMessage("Общий контроль искажений сети...");
  const int chi = ChiSquareTest(m, u, rootWeights.As<double>(), residualVector.As<double>(),
                                progress, messages);
  if (stats) stats->ChiSquare = chi;
  if (chi == 1) {
    messages.AddMessage(kMsgDone);
    return TAdjustOutcome::NoDistortions;
  }
  enter(TAdjustPhase::ResidualControl);
  if (progress.StopTest()) return stopped();

  messages.AddMessage(kMsgDone);
  messages.AddMessage("Поиск измерений с недопустимыми поправками...");
  CheckResiduals(m, u, redundancy.As<double>(), residualVector.As<double>(),
                 rootWeights.As<double>(), *rows, progress, messages);
  messages.AddMessage(kMsgDone);
  enter(TAdjustPhase::BlunderSearch);
  if (progress.StopTest()) return stopped();

  messages.AddMessage("Поиск наиболее вероятных ошибок в измерениях...");
  TBlunderSums sums;
  bool summed = true;
  try {
    sums = useSparse ? sparse.BlunderSums(system, redundancy.As<double>(), residualVector.As<double>())
                     : DenseBlunderSums(m, residualOperator.As<double>(), rootWeights.As<double>(),
                                        residualVector.As<double>());
  } catch (...) {
    summed = false;
  }
  if (summed && stats && stats->KeepOutputs) {
    stats->Correlations.assign(m, std::nan(""));
    for (unsigned i = 0; i < m; ++i) {
      const double spread = std::sqrt(sums.Cxx[i] * sums.Cyy);
      if (redundancy.As<double>()[i] > kNoRedundancy && spread > 0.0)
        stats->Correlations[i] = sums.Cxy[i] / spread;
    }
  }
  if (summed) {
    FindBlunders(redundancy.As<double>(), sums, residualVector.As<double>(), *rows, progress,
                 messages);
  } else {
    progress.SetText("Поиск измерений");
    messages.AddMessage("Невозможно осуществить поиск измерений.");
  }
  messages.AddMessage(kMsgDone);
  enter(TAdjustPhase::Checked);
  if (progress.StopTest()) return stopped();
  return TAdjustOutcome::Distortions;
}
