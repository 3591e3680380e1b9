#include "adjustsparse.h"

#include <Eigen/OrderingMethods>
#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <future>
#include <new>
#include <numeric>

#include <omp.h>
#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "cholmod.h"

// The symmetric matrix product of the linear algebra library the
// factorisation uses: C = alpha A B + beta C with A symmetric, one triangle
// of it given.
extern "C" void dsymm_(const char* side, const char* triangle, const int* m, const int* n, const double* alpha,
                       const double* a, const int* lda, const double* b, const int* ldb, const double* beta,
                       double* c, const int* ldc);

namespace {

using TSparse = Eigen::SparseMatrix<double, Eigen::ColMajor, int>;
using TFactor = Eigen::SimplicialLDLT<TSparse, Eigen::Lower, Eigen::AMDOrdering<int>>;

// Rows below a run of columns from which their products go to the library.
constexpr size_t kBlockProduct = 48;

void Check(double value) {
  if (!std::isfinite(value)) throw 0;
}

// Fresh memory costs a fault for every page first touched, on a virtual
// machine the most of its cost: the large arrays of a run, and those of the
// factorisation library, lie on large pages (TMemBlock::AllocateLarge).
template <class T>
struct TLargeAllocator {
  using value_type = T;
  TLargeAllocator() = default;
  template <class U>
  TLargeAllocator(const TLargeAllocator<U>&) {}
  T* allocate(size_t n) {
    void* p = n <= SIZE_MAX / sizeof(T) ? TMemBlock::AllocateLarge(n * sizeof(T)) : nullptr;
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t) { std::free(p); }
  friend bool operator==(const TLargeAllocator&, const TLargeAllocator&) { return true; }
  friend bool operator!=(const TLargeAllocator&, const TLargeAllocator&) { return false; }
};
template <class T>
using TLargeVector = std::vector<T, TLargeAllocator<T>>;

void* LibraryMalloc(size_t bytes) { return TMemBlock::AllocateLarge(bytes); }
void* LibraryCalloc(size_t count, size_t size) {
  if (size && count > SIZE_MAX / size) return nullptr;
  void* p = TMemBlock::AllocateLarge(count * size);
  if (p) std::memset(p, 0, count * size);
  return p;
}
void* LibraryRealloc(void* old, size_t bytes) {
  void* p = std::realloc(old, bytes);
  TMemBlock::AdviseLargePages(p, bytes);
  return p;
}

// The unknowns of one equation with their scaled coefficients: the
// orientation of a direction's station (coefficient -1) and the coordinate
// terms of the row's slots.
struct TRow {
  int Count = 0;
  int Unknown[5];
  double Value[5];
};

// The thread of the library's work, as the run that may leave it sees it.
// Once left, the work yields most of the processor to the program: its
// thread goes ten steps of nice below the program's own (to 19 at most), so
// that on a core it shares the run it was left by takes some nine tenths of
// it and returns at once. It stays within the
// normal class: the next F9 and the program's end wait for it, and at the
// idle class, or at the lowest priority, it would all but stop on a
// processor another program keeps busy, and they with it (a priority once
// lowered cannot be raised again without a right the program lacks). Which
// of the two threads comes first, the work's start or its leaving, does not
// matter: the later of the two lowers the thread.
class TWorkThread {
 public:
  // On the work's thread, as it starts.
  void Started() {
#if defined(__linux__)
    thread_.store(gettid());
#endif
    if (left_.load()) Lower();
  }
  // On the calling thread, as the run leaves the work.
  void Leave() {
    left_.store(true);
    Lower();
  }

 private:
  void Lower() {
#if defined(__linux__)
    const pid_t thread = thread_.load();
    if (!thread || lowered_.exchange(true)) return;
    errno = 0;
    const int own = getpriority(PRIO_PROCESS, id_t(thread));
    if (errno == 0) setpriority(PRIO_PROCESS, id_t(thread), std::min(19, own + 10));
#endif
  }
  std::atomic<bool> left_{false};
  std::atomic<bool> lowered_{false};
#if defined(__linux__)
  std::atomic<pid_t> thread_{0};
#endif
};

// Library work left running by a run that was stopped during it. It goes
// on to its end on its own thread, with what it owns, at a lower
// priority (TWorkThread), and its result is thrown away; the next
// factorisation waits for it before it starts (the two would share the
// processors and the memory), and so does the program's end.
class TLeftWork {
 public:
  ~TLeftWork() {
    for (std::future<void>& job : jobs_) job.wait();
  }
  void Keep(std::future<void> job) { jobs_.push_back(std::move(job)); }
  // Waits up to `time` for the work still running; true while some is.
  bool Running(std::chrono::milliseconds time) {
    while (!jobs_.empty()) {
      if (jobs_.front().wait_for(time) != std::future_status::ready) return true;
      jobs_.erase(jobs_.begin());
      time = std::chrono::milliseconds(0);
    }
    return false;
  }

 private:
  std::vector<std::future<void>> jobs_;  // only the user-interface thread
};

TLeftWork& LeftWork() {
  static TLeftWork work;
  return work;
}

}  // namespace

// The factorisation of CHOLMOD under a nested-dissection (METIS) or
// minimum-degree ordering, whichever fills less: on the grid networks of
// thousands of points the nested dissection leaves a third less fill, and
// the selected inverse's work goes with the fill. It is taken by blocks of
// columns that share their rows, the blocks' products by the linear algebra
// library, on a thread of their own. The factor is then read out as the
// columns of unit L below the diagonal (rows ascending) and the pivots,
// through the same bounds as Eigen's, so that the rest reads one form for
// both ways.
//
// It is held shared: the thread of the library's work holds it too, so that
// a run stopped meanwhile can leave it to finish there (TLeftWork).
class TOrderedFactor : public std::enable_shared_from_this<TOrderedFactor> {
 public:
  // A new factor, once the work a stopped run left behind has ended (the
  // pump turning meanwhile): the library's settings, which a new factor
  // sets, are that work's too, the two would share the processors, and each
  // holds a factor's memory. Null when the run is stopped while it waits.
  static std::shared_ptr<TOrderedFactor> Start(TAdjustProgress& progress) {
    while (LeftWork().Running(std::chrono::milliseconds(20))) {
      progress.Pump();
      if (progress.Stopped()) return nullptr;
    }
    return std::make_shared<TOrderedFactor>();
  }
  TOrderedFactor() {
    cholmod_start(&common_);
    SuiteSparse_config.malloc_func = LibraryMalloc;
    SuiteSparse_config.calloc_func = LibraryCalloc;
    SuiteSparse_config.realloc_func = LibraryRealloc;
    common_.print = 0;
    common_.error_handler = nullptr;
    common_.nmethods = 2;
    common_.method[0].ordering = CHOLMOD_AMD;
    common_.method[1].ordering = CHOLMOD_METIS;
    common_.postorder = 1;
    common_.supernodal = CHOLMOD_SUPERNODAL;
    common_.final_asis = 1;
  }
  ~TOrderedFactor() {
    Free();
    cholmod_finish(&common_);
  }
  // Gives back the factor with its ordering and analysis, and its rows as
  // read out.
  void Free() {
    if (factor_) cholmod_free_factor(&factor_, &common_);
    lrows_ = {};
  }
  TOrderedFactor(const TOrderedFactor&) = delete;
  TOrderedFactor& operator=(const TOrderedFactor&) = delete;

  // Factorises the lower triangle of N. With `samePattern` (N has the
  // pattern of the last call: the solutions of one run) the ordering and
  // the analysis of the last call serve again, and the factor is written
  // over the last one. True when done; false when the run was stopped
  // meanwhile: the work is left to finish on its own, N with it, and this
  // factor serves no more. Throws 0 when N is not positive definite,
  // std::bad_alloc when memory runs out.
  bool Factorize(TSparse& normal, bool samePattern, TAdjustProgress& progress) {
    const bool analyse = !samePattern || !factor_;
    if (analyse) Free();
    // N goes with the work while it runs, and comes back after it.
    normal_.swap(normal);
    input_ = cholmod_sparse{};
    input_.nrow = input_.ncol = size_t(normal_.rows());
    input_.nzmax = size_t(normal_.nonZeros());
    input_.p = normal_.outerIndexPtr();
    input_.i = normal_.innerIndexPtr();
    input_.x = normal_.valuePtr();
    input_.stype = -1;
    input_.itype = CHOLMOD_INT;
    input_.xtype = CHOLMOD_REAL;
    input_.dtype = CHOLMOD_DOUBLE;
    input_.sorted = 1;
    input_.packed = 1;
    if (!WhilePumping(progress, analyse)) return false;
    normal.swap(normal_);
    if (!factor_) {
      Check();
      throw 0;
    }
    const int status = common_.status;
    if (status != CHOLMOD_OK || factor_->minor < factor_->n || !factor_->is_super) {
      Free();
      common_.status = status;
      Check();
      throw 0;
    }
    return true;
  }
  // The factor's order: the unknown at each place.
  const int* Order() const { return static_cast<const int*>(factor_->Perm); }
  // Column j of L below the diagonal at [first[j], last[j]) of *row and
  // *value, rows ascending; pivot[j] the j-th pivot; *slots the length of
  // the arrays. The factor is held as L L^T by blocks of columns that share
  // their rows; it is read out here as unit L and the pivots D, column by
  // column, the values into the front of the library's own array, which
  // serves for nothing else until the next factorisation writes over it.
  void Expose(std::vector<int>& first, std::vector<int>& last, const int** row, const double** value,
              std::vector<double>& pivot, size_t* slots) {
    const size_t n = factor_->n;
    const size_t blocks = factor_->nsuper;
    const int* super = static_cast<const int*>(factor_->super);
    const int* pi = static_cast<const int*>(factor_->pi);
    const int* px = static_cast<const int*>(factor_->px);
    const int* s = static_cast<const int*>(factor_->s);
    double* x = static_cast<double*>(factor_->x);
    size_t entries = 0;
    for (size_t b = 0; b < blocks; ++b) {
      const size_t columns = size_t(super[b + 1] - super[b]);
      const size_t height = size_t(pi[b + 1] - pi[b]);
      if (height < columns) throw 0;
      entries += columns * height - columns * (columns + 1) / 2;
    }
    first.resize(n);
    last.resize(n);
    pivot.resize(n);
    lrows_.resize(entries);
    std::vector<std::pair<int, double>> column;
    size_t at = 0;
    for (size_t b = 0; b < blocks; ++b) {
      const int j0 = super[b];
      const size_t columns = size_t(super[b + 1] - j0);
      const size_t height = size_t(pi[b + 1] - pi[b]);
      const int* rows = s + pi[b];
      for (size_t c = 0; c < columns; ++c) {
        const size_t j = size_t(j0) + c;
        const double* l = x + px[b] + c * height;
        if (size_t(rows[c]) != j || !(l[c] > 0.0)) throw 0;
        const double ljj = l[c];
        pivot[j] = ljj * ljj;
        first[j] = int(at);
        // The values go to the front of the library's own array: no place
        // is written before it has been read, for the columns before this
        // one took no more places than they held.
        for (size_t r = c + 1; r < height; ++r, ++at) {
          lrows_[at] = rows[r];
          x[at] = l[r] / ljj;
        }
        last[j] = int(at);
        if (std::is_sorted(lrows_.begin() + first[j], lrows_.begin() + last[j])) continue;
        column.clear();
        for (int a = first[j]; a < last[j]; ++a) column.emplace_back(lrows_[size_t(a)], x[size_t(a)]);
        std::sort(column.begin(), column.end());
        for (size_t a = 0; a < column.size(); ++a) {
          lrows_[size_t(first[j]) + a] = column[a].first;
          x[size_t(first[j]) + a] = column[a].second;
        }
      }
    }
    *row = lrows_.data();
    *value = x;
    *slots = entries;
  }

 private:
  // The library's ordering and factorisation take most of a second on the
  // largest networks and cannot be interrupted: they run on a thread of
  // their own while the calling one keeps turning the pump, so that the
  // windows are painted and "Стоп" and a close are answered meanwhile. A
  // stop leaves the work to its thread: false, and the run goes on without
  // waiting for it.
  bool WhilePumping(TAdjustProgress& progress, bool analyse) {
    // No work of an earlier run is left running here (Start).
    auto worker = std::make_shared<TWorkThread>();
    std::future<void> done = std::async(std::launch::async, [self = shared_from_this(), analyse, worker]() mutable {
      worker->Started();
      // The library would run parts of the work on further threads that wait
      // by spinning; on a busy machine or one core they cost more than they
      // give. The setting belongs to the thread that asks, so it is made here.
      omp_set_max_active_levels(0);
      if (analyse) self->factor_ = cholmod_analyze(&self->input_, &self->common_);
      if (self->factor_ && self->common_.status == CHOLMOD_OK)
        cholmod_factorize(&self->input_, self->factor_, &self->common_);
      // Left alone, the work frees what it holds as soon as it ends.
      self.reset();
    });
    while (done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
      progress.Pump();
      if (progress.Stopped()) {
        worker->Leave();
        LeftWork().Keep(std::move(done));
        return false;
      }
    }
    done.get();
    return true;
  }
  void Check() {
    if (common_.status == CHOLMOD_OUT_OF_MEMORY) throw std::bad_alloc();
    if (common_.status != CHOLMOD_OK && common_.status != CHOLMOD_NOT_POSDEF) throw 0;
    if (common_.status == CHOLMOD_NOT_POSDEF) throw 0;
  }
  cholmod_common common_{};
  cholmod_factor* factor_ = nullptr;
  TSparse normal_;  // N while the library works on it
  cholmod_sparse input_{};  // the library's view of normal_
  TLargeVector<int> lrows_;  // the rows of the factor as read out by Expose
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
  // The place among the values of N of each term as the equations give it,
  // and the unknowns of the equations it was made for (their slots and the
  // block sizes), so that the next solution of the run, whose equations have
  // the same unknowns, fills N in place.
  TLargeVector<int> termAt;
  std::vector<unsigned> patternRows, patternBlocks;

  // The pattern of the lower triangle of N for the equations of `s` (rows
  // ascending in each column) and termAt.
  void MakePattern(const TEquationSystem& s) {
    // The terms of each column, the rows they fall in and their order
    // among all terms.
    std::vector<int> starts(size_t(u) + 2, 0);
    for (unsigned i = 0; i < s.m; ++i) {
      const TRow r = Row(s, i);
      for (int a = 0; a < r.Count; ++a)
        for (int b = 0; b < r.Count; ++b)
          if (r.Unknown[b] <= r.Unknown[a]) ++starts[size_t(r.Unknown[b]) + 2];
    }
    for (size_t c = 2; c < starts.size(); ++c) starts[c] += starts[c - 1];
    const size_t count = size_t(starts.back());
    if (count > size_t(INT32_MAX)) throw std::bad_alloc();
    TLargeVector<int> termRow(count), termOrder(count);
    int t = 0;
    for (unsigned i = 0; i < s.m; ++i) {
      const TRow r = Row(s, i);
      for (int a = 0; a < r.Count; ++a)
        for (int b = 0; b < r.Count; ++b)
          if (r.Unknown[b] <= r.Unknown[a]) {
            const int at = starts[size_t(r.Unknown[b]) + 1]++;
            termRow[size_t(at)] = r.Unknown[a];
            termOrder[size_t(at)] = t++;
          }
    }
    // Each column's distinct rows, ascending, and the place of every term.
    std::vector<int> place(u, -1), columnStarts(size_t(u) + 1, 0);
    TLargeVector<int> rows;
    rows.reserve(count / 2);
    termAt.assign(count, 0);
    for (unsigned c = 0; c < u; ++c) {
      const size_t from = rows.size();
      for (int a = starts[c]; a < starts[c + 1]; ++a) {
        const int r = termRow[size_t(a)];
        if (place[size_t(r)] != int(c)) {
          place[size_t(r)] = int(c);
          rows.push_back(r);
        }
      }
      std::sort(rows.begin() + ptrdiff_t(from), rows.end());
      for (size_t a = from; a < rows.size(); ++a) place[size_t(rows[a])] = int(a);
      for (int a = starts[c]; a < starts[c + 1]; ++a)
        termAt[size_t(termOrder[size_t(a)])] = place[size_t(termRow[size_t(a)])];
      // The places are no marks of a later column.
      for (size_t a = from; a < rows.size(); ++a) place[size_t(rows[a])] = -1;
      columnStarts[c + 1] = int(rows.size());
    }
    normal = TSparse(u, u);
    normal.resizeNonZeros(Eigen::Index(rows.size()));
    TMemBlock::AdviseLargePages(normal.valuePtr(), rows.size() * sizeof(double));
    TMemBlock::AdviseLargePages(normal.innerIndexPtr(), rows.size() * sizeof(int));
    std::copy(columnStarts.begin(), columnStarts.end(), normal.outerIndexPtr());
    std::copy(rows.begin(), rows.end(), normal.innerIndexPtr());
    patternRows.assign(s.RowColumns, s.RowColumns + size_t(s.m) * 4);
    patternBlocks.assign(s.Blocks, s.Blocks + s.k);
  }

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

bool SparseWorkLeft() { return LeftWork().Running(std::chrono::milliseconds(0)); }

void TSparseAdjustment::Release() {
  std::unique_ptr<TImpl> fresh = std::make_unique<TImpl>();
  fresh->simplicial = simplicial_;
  fresh->normal = std::move(impl_->normal);
  fresh->termAt = std::move(impl_->termAt);
  fresh->patternRows = std::move(impl_->patternRows);
  fresh->patternBlocks = std::move(impl_->patternBlocks);
  impl_ = std::move(fresh);
  inverse_.Release();
  solution_.clear();
  solution_.shrink_to_fit();
}

size_t TSparseAdjustment::HeldBytes() const {
  const size_t entries = size_t(impl_->normal.nonZeros()) + impl_->factorEntries * (impl_->simplicial ? 2 : 1);
  return entries * (sizeof(double) + sizeof(int)) + size_t(impl_->u) * (8 * sizeof(int) + sizeof(double)) +
         impl_->station.size() * sizeof(int) +
         (impl_->termAt.size() + impl_->patternRows.size() + impl_->patternBlocks.size()) * sizeof(int);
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
  // is every column's squared length before any reduction. The terms of a
  // place are summed in the order the equations give them.
  const size_t slots = size_t(s.m) * 4;
  const bool same = d.normal.rows() == Eigen::Index(d.u) && d.patternRows.size() == slots &&
                    std::equal(s.RowColumns, s.RowColumns + slots, d.patternRows.begin()) &&
                    d.patternBlocks.size() == s.k && std::equal(s.Blocks, s.Blocks + s.k, d.patternBlocks.begin());
  if (!same) d.MakePattern(s);
  std::vector<double> built(d.u, 0.0);
  {
    double* x = d.normal.valuePtr();
    std::fill(x, x + d.normal.nonZeros(), 0.0);
    const int* at = d.termAt.data();
    for (unsigned i = 0; i < s.m; ++i) {
      if (i % 4096 == 0) progress.PumpWhenDue();
      const TRow r = d.Row(s, i);
      for (int a = 0; a < r.Count; ++a) {
        Check(r.Value[a]);
        built[r.Unknown[a]] += r.Value[a] * r.Value[a];
        for (int b = 0; b < r.Count; ++b)
          if (r.Unknown[b] <= r.Unknown[a]) x[*at++] += r.Value[a] * r.Value[b];
      }
    }
  }
  // An unknown that no equation touches.
  for (unsigned c = 0; c < d.u; ++c)
    if (!(built[c] > 0.0) || !std::isfinite(built[c])) throw 0;
  progress.SetRect(1, 4);
  progress.PumpWhenDue();

  if (d.simplicial) {
    d.factor.analyzePattern(d.normal);
    if (d.factor.info() != Eigen::Success) throw 0;
    progress.SetRect(2, 4);
    progress.PumpWhenDue();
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
    if (!ordered_) {
      ordered_ = TOrderedFactor::Start(progress);
      if (!ordered_) return -1;
    }
    d.ordered = ordered_.get();
    // N is taken by swap: the library's work holds it while it runs and
    // gives it back when done. When the run is stopped meanwhile, N stays
    // with the work left behind (d.normal is then empty) and the factor is
    // dropped here; the work's thread holds it to its end.
    if (!d.ordered->Factorize(d.normal, same, progress)) {
      d.ordered = nullptr;
      ordered_.reset();
      return -1;
    }
    progress.SetRect(2, 4);
    progress.PumpWhenDue();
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
    impl_->normal = TSparse();
    impl_->termAt = {};
    impl_->patternRows = {};
    impl_->patternBlocks = {};
    if (ordered_) ordered_->Free();
    return 0;
  }
  // A pivot that lost nearly all of its column's length: the column is (up
  // to rounding) a combination of the others, as on the dense way.
  for (unsigned c = 0; c < d.u; ++c) {
    const double pivot = d.pivots[size_t(d.perm[c])];
    if (!(pivot > kDependentColumn * kDependentColumn * built[c]) || !std::isfinite(pivot)) throw 0;
  }
  progress.SetRect(4, 4);
  progress.PumpWhenDue();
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
  // column j, which the later columns' patterns hold (the fill rule), and
  // Z(j, j) = 1 / d_j - sum over k of L(k, j) Z(k, j). The columns are taken
  // a run at a time: a run of columns j0..j1-1 where each column's pattern is
  // the next column and the next column's pattern, so that all of them share
  // the rows R below the run. Z(R, R) is gathered into a dense square once
  // for the run and its products with the run's columns of L are dense.
  std::vector<double> square, part, lower;
  for (unsigned j1 = d.u; j1 > 0;) {
    unsigned j0 = j1 - 1;
    while (j0 > 0) {
      const unsigned j = j0 - 1;
      if (last[j] - first[j] != last[j0] - first[j0] + 1 || first[j] == last[j] || row[first[j]] != int(j0))
        break;
      if (!std::equal(row + first[j] + 1, row + last[j], row + first[j0])) break;
      j0 = j;
    }
    const unsigned w = j1 - j0;
    const int* R = row + first[j1 - 1];
    const size_t r = size_t(last[j1 - 1] - first[j1 - 1]);
    // Z(R, R), its lower triangle by columns.
    square.resize(r * r);
    for (size_t q = 0; q < r; ++q) {
      const int c = R[q];
      double* column = square.data() + q * r;
      column[q] = diagonal[c];
      int a = first[c];
      const int end = last[c];
      for (size_t p = q + 1; p < r; ++p) {
        while (a < end && row[a] < R[p]) ++a;
        if (a == end || row[a] != R[p]) throw 0;
        column[p] = Z[a];
      }
    }
    // -Z(R, R) L(R, j) for the run's columns, into part (r by w): each
    // column of the triangle serves as a column and, through the symmetry,
    // as a row of Z(R, R), and is read once for all of the run's columns.
    // Large blocks go to the library's symmetric product.
    part.assign(r * w, 0.0);
    if (r >= kBlockProduct) {
      lower.resize(r * w);
      for (unsigned t = 0; t < w; ++t) {
        const unsigned j = j0 + t;
        const double* l = value + first[j] + (j1 - 1 - j);
        std::copy(l, l + r, lower.begin() + ptrdiff_t(size_t(t) * r));
      }
      const int rows = int(r), columns = int(w);
      const double minusOne = -1.0, zero = 0.0;
      dsymm_("L", "L", &rows, &columns, &minusOne, square.data(), &rows, lower.data(), &rows, &zero, part.data(),
             &rows);
    }
    for (size_t q = 0; q < r && r < kBlockProduct; ++q) {
      const double* column = square.data() + q * r;
      for (unsigned t = 0; t < w; ++t) {
        const unsigned j = j0 + t;
        const double* __restrict l = value + first[j] + (j1 - 1 - j);
        double* __restrict out = part.data() + size_t(t) * r;
        const double* __restrict g = column;
        const double lq = l[q];
        double d0 = 0.0, d1 = 0.0, d2 = 0.0, d3 = 0.0;
        size_t p = q + 1;
        for (; p + 4 <= r; p += 4) {
          out[p] -= g[p] * lq;
          out[p + 1] -= g[p + 1] * lq;
          out[p + 2] -= g[p + 2] * lq;
          out[p + 3] -= g[p + 3] * lq;
          d0 += g[p] * l[p];
          d1 += g[p + 1] * l[p + 1];
          d2 += g[p + 2] * l[p + 2];
          d3 += g[p + 3] * l[p + 3];
        }
        for (; p < r; ++p) {
          out[p] -= g[p] * lq;
          d0 += g[p] * l[p];
        }
        out[q] -= g[q] * lq + ((d0 + d1) + (d2 + d3));
      }
    }
    // The run's own columns, last first: each takes the terms of the run's
    // later columns.
    for (unsigned t = w; t-- > 0;) {
      const unsigned j = j0 + t;
      const int a0 = first[j];
      const unsigned inside = j1 - 1 - j;  // rows j+1..j1-1 of column j
      const double* l = value + a0;        // L(j+1.., j), then L(R, j)
      double* out = part.data() + size_t(t) * r;
      // Four columns at a time, so that out is read and written once for them.
      unsigned s2 = 0;
      for (; s2 + 4 <= inside; s2 += 4) {
        const double l0 = l[s2], l1 = l[s2 + 1], l2 = l[s2 + 2], l3 = l[s2 + 3];
        const double* __restrict z0 = part.data() + size_t(t + 1 + s2) * r;
        const double* __restrict z1 = z0 + r;
        const double* __restrict z2 = z1 + r;
        const double* __restrict z3 = z2 + r;
        double* __restrict o = out;
        for (size_t p = 0; p < r; ++p) o[p] -= (z0[p] * l0 + z1[p] * l1) + (z2[p] * l2 + z3[p] * l3);
      }
      for (; s2 < inside; ++s2) {
        const double lkj = l[s2];
        const double* __restrict zk = part.data() + size_t(t + 1 + s2) * r;
        double* __restrict o = out;
        for (size_t p = 0; p < r; ++p) o[p] -= zk[p] * lkj;
      }
      // Z(i, j) for i in the run after j.
      for (unsigned s1 = 0; s1 < inside; ++s1) {
        const unsigned i = j + 1 + s1;
        // Z(i, k) for k before i in column k, for k after i in column i.
        double sum = -diagonal[i] * l[s1];
        for (unsigned k = j + 1; k < i; ++k) sum -= Z[first[k] + int(i - k - 1)] * l[k - j - 1];
        const double* zi = Z + first[i];
        for (unsigned k = i + 1; k < j1; ++k) sum -= zi[k - i - 1] * l[k - j - 1];
        const double* zr = part.data() + size_t(i - j0) * r;
        const double* lr = l + inside;
        sum -= Dot(zr, lr, unsigned(r));
        Z[a0 + int(s1)] = sum;
      }
      for (size_t p = 0; p < r; ++p) Z[a0 + int(inside + p)] = out[p];
      double zjj = 1.0 / pivots[j];
      for (int a = a0; a < last[j]; ++a) zjj -= value[a] * Z[a];
      Check(zjj);
      diagonal[j] = zjj;
    }
    if (j0 / 64 != j1 / 64 || j0 == 0) {
      progress.SetRect(uint64_t(d.u - j0) * (d.u - j0), uint64_t(d.u) * d.u);
      progress.PumpWhenDue();
      if (progress.Stopped()) return 0;
    }
    j1 = j0;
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
