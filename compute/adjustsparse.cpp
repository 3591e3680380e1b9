#include "adjustsparse.h"

#include <Eigen/OrderingMethods>
#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <numeric>

#include "cholmod.h"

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

// The factorisation of CHOLMOD under a nested-dissection (METIS) or
// minimum-degree ordering, whichever fills less: on the grid networks of
// thousands of points the nested dissection leaves a third less fill, and
// the selected inverse's work goes with the fill. It is taken column by
// column: the library's supernodal one runs parts of itself on threads that
// wait by spinning, which costs more than it gives at these sizes. The
// columns of L below the diagonal (rows ascending) and the pivots are read
// in place through the same bounds as Eigen's, so that the rest reads one
// form for both ways.
class TOrderedFactor {
 public:
  TOrderedFactor() {
    cholmod_start(&common_);
    common_.print = 0;
    common_.error_handler = nullptr;
    common_.nmethods = 2;
    common_.method[0].ordering = CHOLMOD_AMD;
    common_.method[1].ordering = CHOLMOD_METIS;
    common_.postorder = 1;
  }
  ~TOrderedFactor() {
    Free();
    if (symbolic_) cholmod_free_factor(&symbolic_, &common_);
    cholmod_finish(&common_);
  }
  // Gives back the numerical factor; the ordering and the analysis stay.
  void Free() {
    if (factor_) cholmod_free_factor(&factor_, &common_);
  }
  TOrderedFactor(const TOrderedFactor&) = delete;
  TOrderedFactor& operator=(const TOrderedFactor&) = delete;

  // Factorises the lower triangle of N. The ordering and the analysis of
  // the last call serve again while N keeps its pattern (the solutions of
  // one run). Throws 0 when N is not positive definite, std::bad_alloc when
  // memory runs out.
  void Factorize(TSparse& normal) {
    Free();
    cholmod_sparse a{};
    a.nrow = a.ncol = size_t(normal.rows());
    a.nzmax = size_t(normal.nonZeros());
    a.p = normal.outerIndexPtr();
    a.i = normal.innerIndexPtr();
    a.x = normal.valuePtr();
    a.stype = -1;
    a.itype = CHOLMOD_INT;
    a.xtype = CHOLMOD_REAL;
    a.dtype = CHOLMOD_DOUBLE;
    a.sorted = 1;
    a.packed = 1;
    common_.supernodal = CHOLMOD_SIMPLICIAL;
    const int* p = normal.outerIndexPtr();
    const int* i = normal.innerIndexPtr();
    const size_t columns = size_t(normal.cols()) + 1;
    const bool same = symbolic_ && starts_.size() == columns && std::equal(p, p + columns, starts_.begin()) &&
                      rows_.size() == size_t(p[columns - 1]) && std::equal(i, i + p[columns - 1], rows_.begin());
    if (!same) {
      if (symbolic_) cholmod_free_factor(&symbolic_, &common_);
      starts_.clear();
      rows_.clear();
      symbolic_ = cholmod_analyze(&a, &common_);
      Check();
      starts_.assign(p, p + columns);
      rows_.assign(i, i + p[columns - 1]);
    }
    factor_ = cholmod_copy_factor(symbolic_, &common_);
    Check();
    cholmod_factorize(&a, factor_, &common_);
    Check();
    if (factor_->minor < factor_->n || factor_->is_super || factor_->is_ll) throw 0;
  }
  // The factor's order: the unknown at each place.
  const int* Order() const { return static_cast<const int*>(factor_->Perm); }
  // Column j of L below the diagonal at [first[j], last[j]) of *row and
  // *value, rows ascending; pivot[j] the j-th pivot; *slots the length of
  // the arrays. The arrays stay the factor's own.
  void Expose(std::vector<int>& first, std::vector<int>& last, const int** row, const double** value,
              std::vector<double>& pivot, size_t* slots) {
    const size_t n = factor_->n;
    const int* p = static_cast<const int*>(factor_->p);
    const int* count = static_cast<const int*>(factor_->nz);
    int* i = static_cast<int*>(factor_->i);
    double* x = static_cast<double*>(factor_->x);
    first.resize(n);
    last.resize(n);
    pivot.resize(n);
    std::vector<std::pair<int, double>> column;
    for (size_t j = 0; j < n; ++j) {
      // The diagonal comes first and holds the pivot; the rows below it
      // come out of the factorisation ascending, and are put so if not.
      const int a0 = p[j], a1 = p[j] + count[j];
      if (a1 <= a0 || size_t(i[a0]) != j) throw 0;
      pivot[j] = x[a0];
      first[j] = a0 + 1;
      last[j] = a1;
      if (std::is_sorted(i + a0 + 1, i + a1)) continue;
      column.clear();
      for (int a = a0 + 1; a < a1; ++a) column.emplace_back(i[a], x[a]);
      std::sort(column.begin(), column.end());
      for (size_t a = 0; a < column.size(); ++a) {
        i[size_t(a0) + 1 + a] = column[a].first;
        x[size_t(a0) + 1 + a] = column[a].second;
      }
    }
    *row = i;
    *value = x;
    *slots = factor_->nzmax;
  }

 private:
  void Check() {
    if (common_.status == CHOLMOD_OUT_OF_MEMORY) throw std::bad_alloc();
    if (common_.status != CHOLMOD_OK && common_.status != CHOLMOD_NOT_POSDEF) throw 0;
    if (common_.status == CHOLMOD_NOT_POSDEF) throw 0;
  }
  cholmod_common common_{};
  cholmod_factor* symbolic_ = nullptr;  // the analysis of the pattern in starts_ and rows_
  std::vector<int> starts_, rows_;
  cholmod_factor* factor_ = nullptr;
};

struct TSparseAdjustment::TImpl {
  unsigned m = 0, k = 0, u = 0;
  std::vector<int> station;  // the orientation of each direction row
  TSparse normal;
  bool simplicial = false;
  TFactor factor;  // Eigen's factorisation under its minimum-degree ordering
  // The factor as both ways leave it: L below the diagonal by columns, the
  // pivots, the place of each unknown in the factor's order (perm) and the
  // unknown at each place (order).
  TOrderedFactor* ordered = nullptr;  // TSparseAdjustment's
  std::vector<int> first, last, perm, order;
  const int* row = nullptr;
  const double* value = nullptr;
  size_t slots = 0;  // the length of row and value
  std::vector<double> pivots;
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
    Eigen::VectorXd x;
    if (simplicial) {
      x = factor.solve(b);
    } else {
      // P^T L^-T D^-1 L^-1 P b by the columns of L.
      std::vector<double> y(u);
      for (unsigned j = 0; j < u; ++j) y[j] = b[order[j]];
      for (unsigned j = 0; j < u; ++j)
        for (int a = first[j]; a < last[j]; ++a) y[size_t(row[a])] -= value[a] * y[j];
      for (unsigned j = 0; j < u; ++j) y[j] /= pivots[j];
      for (unsigned j = u; j-- > 0;)
        for (int a = first[j]; a < last[j]; ++a) y[j] -= value[a] * y[size_t(row[a])];
      x.resize(u);
      for (unsigned j = 0; j < u; ++j) x[order[j]] = y[j];
    }
    for (Eigen::Index i = 0; i < x.size(); ++i) Check(x[i]);
    return x;
  }
};

TSparseAdjustment::TSparseAdjustment(bool simplicial) : impl_(std::make_unique<TImpl>()), simplicial_(simplicial) {
  impl_->simplicial = simplicial;
}
TSparseAdjustment::~TSparseAdjustment() = default;

void TSparseAdjustment::Release() {
  if (ordered_) ordered_->Free();
  impl_ = std::make_unique<TImpl>();
  impl_->simplicial = simplicial_;
  inverse_.Release();
  solution_.clear();
  solution_.shrink_to_fit();
}

size_t TSparseAdjustment::HeldBytes() const {
  const size_t entries = size_t(impl_->normal.nonZeros()) + impl_->factorEntries * (impl_->simplicial ? 2 : 1);
  return entries * (sizeof(double) + sizeof(int)) + size_t(impl_->u) * (8 * sizeof(int) + sizeof(double)) +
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

  if (d.simplicial) {
    d.factor.analyzePattern(d.normal);
    if (d.factor.info() != Eigen::Success) throw 0;
    progress.SetRect(2, 4);
    progress.Pump();
    d.factor.factorize(d.normal);
    if (d.factor.info() != Eigen::Success) throw 0;
    const TSparse& L = d.factor.matrixL().nestedExpression();
    d.first.assign(L.outerIndexPtr(), L.outerIndexPtr() + d.u);
    d.last.assign(L.outerIndexPtr() + 1, L.outerIndexPtr() + d.u + 1);
    d.row = L.innerIndexPtr();
    d.value = L.valuePtr();
    d.slots = size_t(L.outerIndexPtr()[d.u]);
    const Eigen::VectorXd pivots = d.factor.vectorD();
    d.pivots.assign(pivots.data(), pivots.data() + d.u);
    d.perm.assign(d.u, 0);
    const auto& indices = d.factor.permutationP().indices();
    for (unsigned c = 0; c < d.u; ++c) d.perm[c] = indices[c];
  } else {
    if (!ordered_) ordered_ = std::make_unique<TOrderedFactor>();
    d.ordered = ordered_.get();
    d.ordered->Factorize(d.normal);
    progress.SetRect(2, 4);
    progress.Pump();
    d.order.assign(d.ordered->Order(), d.ordered->Order() + d.u);
    d.ordered->Expose(d.first, d.last, &d.row, &d.value, d.pivots, &d.slots);
    d.perm.assign(d.u, 0);
    for (unsigned j = 0; j < d.u; ++j) d.perm[size_t(d.order[j])] = int(j);
  }
  // The factor and the selected inverse on its pattern must fit under the cap
  // together with the blocks already held.
  d.factorEntries = d.slots;
  const uint64_t entries = uint64_t(d.factorEntries) + d.u;
  const uint64_t need = entries * (2 * sizeof(double) + sizeof(int));
  if (need > TMemBlock::Cap() || TMemBlock::TotalReserved() > TMemBlock::Cap() - need) {
    Release();
    return 0;
  }
  // A pivot that lost nearly all of its column's length: the column is (up
  // to rounding) a combination of the others, as on the dense way.
  for (unsigned c = 0; c < d.u; ++c) {
    const double pivot = d.pivots[size_t(d.perm[c])];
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
  const int* first = d.first.data();
  const int* last = d.last.data();
  const int* row = d.row;
  const double* value = d.value;
  const double* pivots = d.pivots.data();
  const size_t entries = d.slots;
  if (!inverse_.ReserveAndCommit((entries + d.u + 1) * sizeof(double))) throw std::bad_alloc();
  double* Z = inverse_.As<double>();  // Z(row[a], j) at a, as L
  double* diagonal = Z + entries;     // Z(j, j)

  // Column j of Z from the columns after it (the factor's order):
  // Z(i, j) = -sum over k of Z(i, k) L(k, j), i and k in the pattern of
  // column j, which the later columns' patterns hold (the fill rule).
  int widest = 0;
  for (unsigned j = 0; j < d.u; ++j) widest = std::max(widest, last[j] - first[j]);
  std::vector<double> sum(size_t(widest) + 1);
  for (unsigned j = d.u; j-- > 0;) {
    const int a0 = first[j], a1 = last[j];
    std::fill(sum.begin(), sum.begin() + (a1 - a0), 0.0);
    for (int a = a0; a < a1; ++a) {
      const int k = row[a];
      const double lkj = value[a];
      sum[a - a0] -= diagonal[k] * lkj;
      int at = first[k];
      const int end = last[k];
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
    const int* from = row + first[q];
    const int* to = row + last[q];
    const int* at = std::lower_bound(from, to, p);
    if (at == to || *at != p) throw 0;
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
