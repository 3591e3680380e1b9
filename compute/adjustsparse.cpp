#include "adjustsparse.h"

#include <Eigen/OrderingMethods>
#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

using TSparse = Eigen::SparseMatrix<double, Eigen::ColMajor, int>;
using TFactor = Eigen::SimplicialLDLT<TSparse, Eigen::Lower, Eigen::AMDOrdering<int>>;

void Check(double value) {
  if (!std::isfinite(value)) throw 0;
}

// The unknowns of one equation with their scaled coefficients: the
// orientation of a direction's station (coefficient -1) and the coordinate
// terms of the row's slots.
struct TRow {
  int Count = 0;
  int Unknown[5];
  double Value[5];
};

}  // namespace

struct TSparseAdjustment::TImpl {
  unsigned m = 0, k = 0, u = 0;
  std::vector<int> station;  // the orientation of each direction row
  TSparse normal;
  TFactor factor;
  std::vector<int> perm;  // the factor's place of each unknown
  size_t factorEntries = 0;  // below the diagonal of the factor, once analysed

  TRow Row(const TEquationSystem& s, unsigned i) const {
    TRow r;
    if (i < station.size()) {
      r.Unknown[r.Count] = station[i];
      r.Value[r.Count++] = -1.0;
    }
    for (unsigned slot = 4 * i; slot < 4 * i + 4; ++slot)
      if (s.RowColumns[slot] != 0) {
        r.Unknown[r.Count] = int(k + s.RowColumns[slot] - 1);
        r.Value[r.Count++] = s.RowValues[slot];
      }
    return r;
  }

  // A^T b for an m-vector b.
  Eigen::VectorXd Transposed(const TEquationSystem& s, const double* b) const {
    Eigen::VectorXd out = Eigen::VectorXd::Zero(u);
    for (unsigned i = 0; i < m; ++i) {
      const TRow r = Row(s, i);
      for (int a = 0; a < r.Count; ++a) out[r.Unknown[a]] += r.Value[a] * b[i];
    }
    return out;
  }
  // (A x)_i.
  double Times(const TEquationSystem& s, unsigned i, const double* x) const {
    const TRow r = Row(s, i);
    double sum = 0.0;
    for (int a = 0; a < r.Count; ++a) sum += r.Value[a] * x[r.Unknown[a]];
    return sum;
  }
  Eigen::VectorXd SolveNormal(const Eigen::VectorXd& b) const {
    Eigen::VectorXd x = factor.solve(b);
    for (Eigen::Index i = 0; i < x.size(); ++i) Check(x[i]);
    return x;
  }
};

TSparseAdjustment::TSparseAdjustment() : impl_(std::make_unique<TImpl>()) {}
TSparseAdjustment::~TSparseAdjustment() = default;

void TSparseAdjustment::Release() {
  impl_ = std::make_unique<TImpl>();
  inverse_.Release();
  solution_.clear();
  solution_.shrink_to_fit();
}

size_t TSparseAdjustment::HeldBytes() const {
  const size_t entries = size_t(impl_->normal.nonZeros()) + impl_->factorEntries;
  return entries * (sizeof(double) + sizeof(int)) + size_t(impl_->u) * 6 * sizeof(int) +
         impl_->station.size() * sizeof(int);
}

int TSparseAdjustment::Factorize(const TEquationSystem& s, TAdjustProgress& progress) {
  Release();
  TImpl& d = *impl_;
  d.m = s.m;
  d.k = s.k;
  d.u = s.k + 2 * s.n;
  // The direction rows of each station, in the order of the blocks.
  for (unsigned K = 0; K < s.k; ++K) d.station.insert(d.station.end(), s.Blocks[K], int(K));

  // The lower triangle of N, equation by equation; the diagonal as built
  // is every column's squared length before any reduction.
  std::vector<Eigen::Triplet<double, int>> terms;
  terms.reserve(size_t(s.m) * 15);
  std::vector<double> built(d.u, 0.0);
  for (unsigned i = 0; i < s.m; ++i) {
    const TRow r = d.Row(s, i);
    for (int a = 0; a < r.Count; ++a) {
      Check(r.Value[a]);
      built[r.Unknown[a]] += r.Value[a] * r.Value[a];
      for (int b = 0; b < r.Count; ++b)
        if (r.Unknown[b] <= r.Unknown[a])
          terms.emplace_back(r.Unknown[a], r.Unknown[b], r.Value[a] * r.Value[b]);
    }
  }
  // An unknown that no equation touches.
  for (unsigned c = 0; c < d.u; ++c)
    if (!(built[c] > 0.0) || !std::isfinite(built[c])) throw 0;
  d.normal.resize(d.u, d.u);
  d.normal.setFromTriplets(terms.begin(), terms.end());
  terms.clear();
  terms.shrink_to_fit();
  progress.SetRect(1, 4);
  progress.Pump();

  d.factor.analyzePattern(d.normal);
  if (d.factor.info() != Eigen::Success) throw 0;
  progress.SetRect(2, 4);
  progress.Pump();
  d.factor.factorize(d.normal);
  if (d.factor.info() != Eigen::Success) throw 0;
  // The factor and the selected inverse on its pattern must fit under the cap
  // together with the blocks already held.
  d.factorEntries = size_t(d.factor.matrixL().nestedExpression().nonZeros());
  const uint64_t entries = uint64_t(d.factorEntries) + d.u;
  const uint64_t need = entries * (2 * sizeof(double) + sizeof(int));
  if (need > TMemBlock::Cap() || TMemBlock::TotalReserved() > TMemBlock::Cap() - need) {
    Release();
    return 0;
  }
  d.perm.assign(d.u, 0);
  const auto& indices = d.factor.permutationP().indices();
  for (unsigned c = 0; c < d.u; ++c) d.perm[c] = indices[c];
  // A pivot that lost nearly all of its column's length: the column is (up
  // to rounding) a combination of the others, as on the dense way.
  const Eigen::VectorXd& pivots = d.factor.vectorD();
  for (unsigned c = 0; c < d.u; ++c) {
    const double pivot = pivots[d.perm[c]];
    if (!(pivot > kDependentColumn * kDependentColumn * built[c]) || !std::isfinite(pivot)) throw 0;
  }
  progress.SetRect(4, 4);
  progress.Pump();
  return 1;
}

std::vector<double> TSparseAdjustment::Solve(const TEquationSystem& s) {
  const TImpl& d = *impl_;
  std::vector<double> wl(s.m);
  for (unsigned i = 0; i < s.m; ++i) wl[i] = s.RootWeights[i] * s.FreeTerms[i];
  const Eigen::VectorXd x = -d.SolveNormal(d.Transposed(s, wl.data()));
  solution_.assign(x.data(), x.data() + x.size());
  return std::vector<double>(solution_.begin() + d.k, solution_.end());
}

int TSparseAdjustment::Redundancy(const TEquationSystem& s, double* redundancy,
                                  TAdjustProgress& progress) {
  const TImpl& d = *impl_;
  const TSparse& L = d.factor.matrixL().nestedExpression();
  const int* start = L.outerIndexPtr();
  const int* row = L.innerIndexPtr();
  const double* value = L.valuePtr();
  const Eigen::VectorXd& pivots = d.factor.vectorD();
  const size_t entries = size_t(start[d.u]);
  if (!inverse_.ReserveAndCommit((entries + d.u + 1) * sizeof(double))) throw std::bad_alloc();
  double* Z = inverse_.As<double>();  // Z(row[a], j) at a, as L
  double* diagonal = Z + entries;     // Z(j, j)

  // Column j of Z from the columns after it (the factor's order):
  // Z(i, j) = -sum over k of Z(i, k) L(k, j), i and k in the pattern of
  // column j, which the later columns' patterns hold (the fill rule).
  int widest = 0;
  for (unsigned j = 0; j < d.u; ++j) widest = std::max(widest, start[j + 1] - start[j]);
  std::vector<double> sum(size_t(widest) + 1);
  for (unsigned j = d.u; j-- > 0;) {
    const int a0 = start[j], a1 = start[j + 1];
    std::fill(sum.begin(), sum.begin() + (a1 - a0), 0.0);
    for (int a = a0; a < a1; ++a) {
      const int k = row[a];
      const double lkj = value[a];
      sum[a - a0] -= diagonal[k] * lkj;
      int at = start[k];
      const int end = start[k + 1];
      for (int b = a + 1; b < a1; ++b) {
        const int i = row[b];
        while (at < end && row[at] < i) ++at;
        if (at == end || row[at] != i) throw 0;
        const double zik = Z[at];
        sum[b - a0] -= zik * lkj;
        sum[a - a0] -= zik * value[b];
      }
    }
    double zjj = 1.0 / pivots[j];
    for (int a = a0; a < a1; ++a) {
      Z[a] = sum[a - a0];
      zjj -= value[a] * Z[a];
    }
    Check(zjj);
    diagonal[j] = zjj;
    if (j % 64 == 0) {
      progress.SetRect(uint64_t(d.u - j) * (d.u - j), uint64_t(d.u) * d.u);
      progress.Pump();
      if (progress.Stopped()) return 0;
    }
  }
  auto inverse = [&](int p, int q) {
    p = d.perm[p];
    q = d.perm[q];
    if (p == q) return diagonal[p];
    if (p < q) std::swap(p, q);
    const int* first = row + start[q];
    const int* last = row + start[q + 1];
    const int* at = std::lower_bound(first, last, p);
    if (at == last || *at != p) throw 0;
    return Z[at - row];
  };
  for (unsigned i = 0; i < s.m; ++i) {
    const TRow r = d.Row(s, i);
    double h = 0.0;
    for (int a = 0; a < r.Count; ++a)
      for (int b = 0; b < r.Count; ++b) h += r.Value[a] * r.Value[b] * inverse(r.Unknown[a], r.Unknown[b]);
    redundancy[i] = 1.0 - h;
    Check(redundancy[i]);
  }
  return 1;
}

void TSparseAdjustment::Residuals(const TEquationSystem& s, double* residuals) const {
  for (unsigned i = 0; i < s.m; ++i) {
    const double scaled = impl_->Times(s, i, solution_.data()) + s.RootWeights[i] * s.FreeTerms[i];
    residuals[i] = scaled / s.RootWeights[i];
    Check(residuals[i]);
  }
}

TBlunderSums TSparseAdjustment::BlunderSums(const TEquationSystem& s, const double* redundancy,
                                            const double* residuals) {
  const TImpl& d = *impl_;
  const unsigned m = s.m;
  std::vector<double> y(m), ones(m, 1.0);
  for (unsigned i = 0; i < m; ++i) y[i] = s.RootWeights[i] * residuals[i];
  double meanY = 0.0;
  for (unsigned i = 0; i < m; ++i) meanY += y[i];
  const double sy = meanY;
  meanY /= m ? m : 1;
  TBlunderSums sums;
  for (unsigned i = 0; i < m; ++i) sums.Cyy += (y[i] - meanY) * (y[i] - meanY);
  // M b = b - A N^-1 A^T b, for b = 1 and b = y.
  const Eigen::VectorXd x1 = d.SolveNormal(d.Transposed(s, ones.data()));
  const Eigen::VectorXd xy = d.SolveNormal(d.Transposed(s, y.data()));
  sums.Cxx.resize(m);
  sums.Cxy.resize(m);
  for (unsigned i = 0; i < m; ++i) {
    const double sx = 1.0 - d.Times(s, i, x1.data());
    const double sxy = y[i] - d.Times(s, i, xy.data());
    sums.Cxx[i] = redundancy[i] - sx * sx / m;
    sums.Cxy[i] = sxy - sx * sy / m;
    Check(sums.Cxx[i]);
    Check(sums.Cxy[i]);
  }
  return sums;
}
