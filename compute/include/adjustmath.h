// The numerical steps of the network adjustment, apart from the field book:
// the equation rows, the transformation of the scaled equations (orientation
// elimination and Gram-Schmidt in place, leaving the inverse of the triangular
// factor in a packed triangle), the residual operator, the coordinate
// corrections, the residual vector, the chi-square test, the residual
// tolerance control and the blunder search, and the run of these steps over
// their working memory.
//
// Layouts (m equations: D directions first, then S distances; k orientation
// unknowns; n points; u = k + 2n unknowns):
// - design: m * 2n doubles, column by column; column c (unknown k + c) at c*m;
//   columns 2p and 2p+1 are dX and dY of the point at list position p. The
//   orientation columns are not stored: every direction row of station K has
//   the scaled coefficient -1 for orientation K.
// - packed: lower triangle of order u, row by row, (i, j) at i(i+1)/2 + j.
// - blocks: k + 1 unsigned; n_K on entry to the transformation, the first row
//   of each station's block (and D last) on exit.
// - residual operator: m * m doubles, row by row; element (a, b) is R(b, a),
//   where v = R l maps the free terms onto the residuals, so row i is the
//   column i of R and the diagonal holds the redundancy numbers.
//
// Large networks go another way to the same outputs (adjustsparse.h): the
// normal matrix of the scaled equations, orientations included, factorised
// sparse, with the redundancy numbers from its selected inverse and the
// blunder search's sums from solves, so that no m x m or u x u block is held.
//
// The solution is repeated from the corrected coordinates until the largest
// coordinate correction is below kConverged; the checks run once, on the last.
// A run that fails or is stopped before the corrections of its last solution
// are all applied puts every point back where it found it, and says so.
//
// Every step reports through TAdjustProgress (step text, progress pairs,
// pumping, the stop flag) and TAdjustMessages (the message window).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "intlist.h"

// Progress dialog, message pump and stop flag of a running computation.
class TAdjustProgress {
 public:
  TAdjustProgress();
  virtual ~TAdjustProgress() = default;
  virtual void SetText(const char* text) {}
  virtual void ResetRect() {}
  virtual void SetRect(uint64_t done, uint64_t total) {}
  // Handles every pending window message.
  virtual void Pump() {}
  // The stop flag, as the progress dialog left it.
  virtual bool Stopped() { return false; }
  // PumpWhenDue, then tells whether the user asked to stop.
  bool StopTest() {
    PumpWhenDue();
    return Stopped();
  }
  // A turn of the pump once some 50 ms have passed since the run began or
  // since the last turn made here. The run holds the work; its loops call
  // this after every row, point or unknown, and its stages end with a stop
  // test: between its steps the windows paint and "Стоп" and a close are
  // answered, while a turn is not paid for at every step.
  void PumpWhenDue();
  // The least time between two turns of PumpWhenDue; zero makes every call
  // a turn (tests that take the run at each of its steps).
  static void SetTurnInterval(int64_t nanoseconds);

 private:
  int64_t lastTurn_;  // steady clock, nanoseconds
};

// The message window as the computation sees it.
class TAdjustMessages {
 public:
  virtual ~TAdjustMessages() = default;
  virtual void AddMessage(const char* text) = 0;
  // A line about one measurement: its station and target, and the column of
  // the station page to open (1 the direction, 2 the distance).
  virtual void AddMeasurementMessage(const char* text, const TMeasurementRow& row, int column) {
    AddMessage(text);
  }
  // The name of a point of the base of points.
  virtual std::string PointName(int baseIndex) = 0;
  // An angle (radians, not negative) as text in the current angle format.
  virtual std::string AngleText(double radians) = 0;
};

// The message texts shared by the steps and their driver.
extern const char* const kMsgStopped;      // "Операция прервана пользователем."
extern const char* const kMsgDistorted;    // "Ошибка : Сеть искажена.Невозможно уравнять её."
extern const char* const kMsgNoMemory;     // "Ошибка : Не хватает памяти"
extern const char* const kMsgDone;         // "Операция завершена."
// The solution did not settle within kMaxSolutions.
extern const char* const kMsgNoConvergence;
// After a run that failed before its last solution was in place: the points
// it had moved stand at their preliminary coordinates again. A stop puts
// them back as well, without this line.
extern const char* const kMsgPutBack;

// The solution repeats until no coordinate correction is this large (metres),
// at most kMaxSolutions times.
inline constexpr double kConverged = 1e-4;
inline constexpr int kMaxSolutions = 10;

// Which way the equations are solved. Auto takes the dense way below
// kSparseFromUnknowns unknowns and the sparse one from there on; the size is
// read off bench/adjust_bench, and the figures are written there.
// SparseSimplicial is the sparse way with the factorisation and ordering it
// had before the nested dissection: the tests check the one by the other.
enum class TAdjustMethod { Auto, Dense, Sparse, SparseSimplicial };
inline constexpr unsigned kSparseFromUnknowns = 50;

// A column whose length after the reduction is at most this share of its
// length as built is taken as dependent on the columns before it: the point
// is not fixed by the equations (in one direction or at all).
inline constexpr double kDependentColumn = 1e-10;
// The sum of a[i] * b[i] over m terms.
double Dot(const double* a, const double* b, unsigned m);
// A redundancy number at or below this is taken as zero: the equation is not
// controlled by the others and its residual says nothing.
inline constexpr double kNoRedundancy = 1e-10;

// ---- Equation rows ---------------------------------------------------------

// The coordinates of the two ends of a measurement and, for a point to adjust,
// its position in the point list (-1 for a fixed point).
struct TEquationEnds {
  double Xh, Yh;  // station
  double Xg, Yg;  // target
  int Ph = -1;    // list position of the station, -1 when fixed
  int Pg = -1;    // list position of the target, -1 when fixed
};

// Writes the scaled coefficients of a distance equation into row `row` of the
// design (w the root weight). Returns the computed distance S0. Throws 0 when
// the two ends coincide or a value is not finite.
double SetDistanceRow(double* design, unsigned m, unsigned row, const TEquationEnds& ends, double w);
// The same for a direction equation; returns the computed direction angle in
// [0, 2π). Throws 0 when the two ends coincide.
double SetDirectionRow(double* design, unsigned m, unsigned row, const TEquationEnds& ends, double w);

// The equation system of one run (below) as a row is written into it: into
// the dense design when it has one, else into the four slots of the row.
struct TEquationSystem;
double SetDistanceRow(const TEquationSystem& s, unsigned row, const TEquationEnds& ends, double w);
double SetDirectionRow(const TEquationSystem& s, unsigned row, const TEquationEnds& ends, double w);

// ---- Solution --------------------------------------------------------------

// Orientation elimination and Gram-Schmidt in place. 1 when done; 0 when
// stopped (no message: the caller reports the stop), or after kMsgDistorted
// (a dependent column, a fault).
int TransformEquations(unsigned m, unsigned u, unsigned k, double* design, double* packed,
                       unsigned* blocks, TAdjustProgress& progress, TAdjustMessages& messages);

// Builds the residual operator from the transformed design. 1 when done, 0
// when stopped (no message: the caller reports the stop). Throws 0 on a
// non-finite element.
int BuildResidualOperator(unsigned m, unsigned k, unsigned n, const double* design,
                          const double* packed, const unsigned* blocks, const double* rootWeights,
                          double* residualOperator, TAdjustProgress& progress);

// The corrections dX, dY of every point to adjust, 2n values in list order:
// x = -U^-1 Q^T (w l). Throws 0 when a correction is not finite.
std::vector<double> ComputeCorrections(unsigned m, unsigned k, unsigned n, const double* design,
                                       const double* packed, const double* rootWeights,
                                       const double* freeTerms, TAdjustProgress& progress);

// v = R l. Throws 0 when a residual is not finite.
void ComputeResiduals(unsigned m, const double* residualOperator, const double* freeTerms,
                      double* residuals, TAdjustProgress& progress);

// ---- Checks ----------------------------------------------------------------

// The bound G of the chi-square test at 99 % for r degrees of freedom.
double ChiSquareBound(long long r);
// -1 the network contains distortions, 1 it does not, 0 the test cannot be
// made (redundancy not positive, a fault); the message says which.
int ChiSquareTest(unsigned m, unsigned u, const double* rootWeights, const double* residuals,
                  TAdjustProgress& progress, TAdjustMessages& messages);

// The tolerance multiplier of a residual for r degrees of freedom (r >= 0).
double ResidualMultiplier(long long r);
// Lists every measurement whose residual exceeds its tolerance in magnitude.
// 1, or 0 after its failure message.
// `redundancy` holds the redundancy numbers R(i, i).
int CheckResiduals(unsigned m, unsigned u, const double* redundancy,
                   const double* residuals, const double* rootWeights, const TMeasurements& rows,
                   TAdjustProgress& progress, TAdjustMessages& messages);

// The correlation limit above which the blunder search lists a measurement.
inline constexpr double kBlunderCorrelation = 0.6;
// The blunder search compares column i of the residual operator of the
// scaled equations, M = W R W^-1 (symmetric, the quantities it acts on being
// w_j l_j), with the scaled residuals y_j = w_j v_j, through sums about the
// means: Cxx(i) of the column's squares, Cxy(i) of its products with y, Cyy
// of the squares of y.
struct TBlunderSums {
  std::vector<double> Cxx, Cxy;
  double Cyy = 0;
};
// The sums from the stored residual operator (row i is column i of R).
TBlunderSums DenseBlunderSums(unsigned m, const double* residualOperator, const double* rootWeights,
                              const double* residuals);
// Lists every measurement whose column correlates with the residuals beyond
// the limit (either sign), with its estimated error -v_i / R(i, i). 1, or 0
// after its failure message.
int FindBlunders(const double* redundancy, const TBlunderSums& sums, const double* residuals,
                 const TMeasurements& rows, TAdjustProgress& progress, TAdjustMessages& messages);
// The same from the stored residual operator and the root weights.
int FindBlunders(const double* residualOperator, const double* rootWeights, const double* residuals,
                 const TMeasurements& rows, TAdjustProgress& progress, TAdjustMessages& messages);

// ---- The run ---------------------------------------------------------------

// The working arrays of one run as the equations are built into them.
struct TEquationSystem {
  unsigned m = 0, k = 0, n = 0;  // equations, orientations, points
  double* Design = nullptr;       // m * 2n, zero-filled; null on the sparse way
  double* RootWeights = nullptr;  // m
  double* FreeTerms = nullptr;    // m
  unsigned* Blocks = nullptr;     // k + 1, zero-filled; n_K at K
  TMeasurements* Rows = nullptr;  // D direction rows, S distance rows
  // Without a dense design: row i keeps its (at most four) coordinate
  // terms in slots 4i to 4i + 3, a column as c + 1 (0 an empty slot).
  unsigned* RowColumns = nullptr;  // m * 4, zero-filled
  double* RowValues = nullptr;     // m * 4, zero-filled
};

// What the field book supplies to a run.
class TAdjustSource {
 public:
  virtual ~TAdjustSource() = default;
  // Fills the equations. 1, or 0 after its own failure message.
  virtual int BuildEquations(const TEquationSystem& system) = 0;
  // Adds the correction of the point at list position p to the base of points.
  virtual void AddCorrection(unsigned p, double dX, double dY) = 0;
  // The coordinates of the point at list position p, and setting them back:
  // a run that ends without a result leaves the points where it found them.
  // Without them the corrections applied are taken off again.
  virtual bool GetPosition(unsigned p, double& X, double& Y) { return false; }
  virtual void SetPosition(unsigned p, double X, double Y) {}
};

enum class TAdjustOutcome {
  Failed,         // a failure was reported; nothing more runs
  Stopped,        // the user stopped the run; no line of its own: the
                  // caller's closing line says so
  NoDistortions,  // the chi-square test passed
  Distortions,    // the test found distortions or could not be made; the
                  // checks have run and the points outside the adjustment are
                  // to be recomputed
};

// The phases of RunAdjustment, each set where it begins. The driver hears a
// stop only in some of them (see AdjustNetwork).
enum class TAdjustPhase {
  Solving,          // until the corrections of the last solution are all in
                    // place: a run that ends here puts its points back
  Adjusted,         // the points stay adjusted; the residuals and the
                    // chi-square test
  ResidualControl,  // the test found distortions or could not be made: the
                    // residual control and the blunder search are to come
  BlunderSearch,    // the residual control has run
  Checked,          // the blunder search has run: no check is left
};

struct TAdjustStats {
  size_t PeakBytes = 0;       // the most working memory held at once
  int ChiSquare = 0;          // the chi-square test's answer
  unsigned Equations = 0;     // m
  unsigned Unknowns = 0;      // u
  double RedundancySum = 0;   // the diagonal of the residual operator, m - u
                              // up to rounding
  bool Sparse = false;        // the way the equations were solved
  int Solutions = 0;          // how many times they were solved
  double LastCorrection = 0;  // the largest coordinate correction of the last solution
  TAdjustPhase Phase = TAdjustPhase::Solving;  // where the run is, or ended
  // With KeepOutputs the outputs of the last solution are kept here: the
  // corrections applied over all solutions (2n), and per equation the
  // redundancy number, the residual and the blunder search's correlation
  // (NaN where it has none; only when the search ran).
  bool KeepOutputs = false;
  std::vector<double> Corrections, Redundancy, Residuals, Correlations;
};

// The adjustment proper, from the reservation of its memory to the blunder
// search: D direction and S distance equations, k orientation and 2n
// coordinate unknowns. Every block of working memory is released as soon as
// its last reader has run and on every way out; a reservation that would take
// the blocks held together past TMemBlock::Cap() is refused, and the run ends
// with kMsgNoMemory. The dense way's peak is the design matrix, the packed
// triangle and the residual operator with the small arrays; the sparse way's
// is the rows, the normal matrix with its factor and the selected inverse.
TAdjustOutcome RunAdjustment(unsigned D, unsigned S, unsigned k, unsigned n,
                             TAdjustSource& source, TAdjustProgress& progress,
                             TAdjustMessages& messages, TAdjustStats* stats = nullptr,
                             TAdjustMethod method = TAdjustMethod::Auto);
// A run stopped while the sparse way's factorisation library works returns
// at once and leaves that work to end on its own thread; the next run's
// factorisation, and the program's end, wait for it. Whether such work
// still runs.
bool SparseWorkLeft();
