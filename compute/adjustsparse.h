// The sparse way through the adjustment: the normal matrix N = A^T A of the
// scaled equations, with one column per orientation and two per point,
// factorised N = P^T L D L^T P under a fill-reducing ordering: the better of
// a nested-dissection and a minimum-degree one, or (`simplicial`, the older
// way, kept to check the other by) Eigen's minimum-degree one. Everything the
// checks read is taken from the factor: the corrections and the residuals by
// solves, the redundancy numbers 1 - a_i^T N^-1 a_i from the selected inverse
// of N (its elements on the pattern of the factor, which holds every pair of
// unknowns that share an equation), the blunder search's sums by two solves.
#pragma once
#include <memory>
#include <vector>

#include "adjustmath.h"
#include "memblock.h"

class TOrderedFactor;

class TSparseAdjustment {
 public:
  explicit TSparseAdjustment(bool simplicial = false);
  ~TSparseAdjustment();
  TSparseAdjustment(const TSparseAdjustment&) = delete;
  TSparseAdjustment& operator=(const TSparseAdjustment&) = delete;

  // Forms and factorises N from the rows of `s` (block sizes n_K in
  // s.Blocks). 1 when done; 0 when the memory the factor needs would pass the
  // cap of the blocks (nothing reported); -1 when the run was stopped while
  // the library worked: it is not waited for (it ends on its own thread, and
  // the next factorisation waits for it). Throws 0 when an unknown depends on
  // the others (a column that the equations leave free) or a value is not
  // finite; std::bad_alloc when the heap refuses.
  int Factorize(const TEquationSystem& s, TAdjustProgress& progress);
  // The solution x = -N^-1 A^T (w l) (orientations first) and its 2n
  // coordinate corrections. Throws 0 when a value is not finite.
  std::vector<double> Solve(const TEquationSystem& s);
  // The redundancy numbers of every equation into `redundancy` (m values).
  // 1, or 0 when stopped. Throws 0 on a value that is not finite.
  int Redundancy(const TEquationSystem& s, double* redundancy, TAdjustProgress& progress);
  // The residuals v = (A x + w l) / w of the last solution.
  void Residuals(const TEquationSystem& s, double* residuals) const;
  // The blunder search's sums about the means, with R(i, i) as the sum of
  // squares of column i of the scaled operator (it is idempotent).
  TBlunderSums BlunderSums(const TEquationSystem& s, const double* redundancy,
                           const double* residuals);
  // Bytes the factorisation holds outside the memory blocks.
  size_t HeldBytes() const;
  // Bytes of the memory blocks it holds (the selected inverse).
  size_t BlockBytes() const { return inverse_.Reserved(); }
  // Gives back the factor and the selected inverse. The storage of the
  // factor stays for the next factorisation of the run, which writes over it.
  void Release();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
  // Kept from solution to solution; shared with the library's thread.
  std::shared_ptr<TOrderedFactor> ordered_;
  TMemBlock inverse_;  // the selected inverse: the factor's pattern, then the diagonal
  std::vector<double> solution_;
  bool simplicial_ = false;
};
