// "Посчитать" (F9) of the field book: the handler of the field-book window
// and the driver that runs the whole network computation in its fixed order
// (preliminary coordinates, points to adjust, the adjustment with its checks,
// the recomputation of the points left out, then pickets, traverses and land
// objects), reporting each step in the message log and in the progress
// dialog and letting the user stop between steps.
#pragma once
#include <cstddef>

#include "adjustmath.h"
#include "fieldbook.h"

class TJurnalWindow;
class TIntList;

// What one run asks of the program around it: the progress dialog with the
// message pump and the stop flag (TAdjustProgress), the preliminary stage and
// the box of an unknown error. The defaults run the real stages and show the
// box through the modal entry point.
class TAdjustRun : public TAdjustProgress {
 public:
  // The preliminary coordinates of the network: the computed points are
  // cleared and every determined point solved into the base as pkControl. 1,
  // or 0 when the stage failed (it has said why).
  virtual int CalcPredvXY(TFieldBook& book);
  // The points to adjust (base indices, a new list the caller owns) and the
  // number of source points. 1, or 0 after its failure message.
  virtual int FindPointsToAdjust(TFieldBook& book, TIntList*& list, int& sourceCount);
  // "Неизвестная ошибка" (the program's name as caption, owner the field book's
  // window): a failure that reached the run outside its guarded steps.
  virtual void UnknownError(TFieldBook& book);
  // The progress box shown with its text before the run goes on; a turn of
  // the pump unless told otherwise.
  virtual void ShowProgress() { Pump(); }
  // The way the equations are solved; by their size unless set.
  TAdjustMethod Method = TAdjustMethod::Auto;
};

enum class TNetworkOutcome {
  Failed,         // a failure was reported; only the pickets recomputed
  Stopped,        // stopped by the user: the base as before the run
  StoppedAdjusted,  // stopped in the checks that follow distortions: the
                    // base as a finished run leaves it, the checks not made
                    // named
  NotNeeded,      // no point to adjust; pickets, traverses and objects recomputed
  NoDistortions,  // adjusted, the chi-square test passed; closing recomputation done
  Distortions,    // adjusted with the checks, the points left out recomputed,
                  // closing recomputation done
};

// The driver. The instrument errors and the stop flag are the field book's;
// `stats`, when given, receives the sizes and the peak of working memory.
// Every way out leaves the base's window listing the base and ends the log
// with one line of how the run ended.
// A stop ("Стоп", or a close: TFieldBook::StopToClose) leaves the base either
// as it was before the run or as the finished run leaves it, never between:
// one that comes before the corrections of the last solution are all in
// place puts the base back as it was, pickets included, and computes
// nothing; one that comes later ends only the checks that report (the
// residual control and the blunder search), while what changes the base runs
// to its end: the chi-square test, whose answer decides it, the points left
// out computed again after distortions, the closing recomputation. The last
// line then names the checks not made.
// A run that fails under a close, or whose preliminary stage fails, puts the
// base back as well. Any other way out leaves the pickets computed from the
// base as it then stands.
TNetworkOutcome AdjustNetwork(TFieldBook& book, TAdjustRun& run, TAdjustStats* stats = nullptr);

// The computed points (pkControl) outside the adjusted list solved again
// from the current base with the one-solution methods, tried in descending
// name order, each at most once. 1 when all were solved or there was none;
// 0 when some remain (one line each) or memory ran out.
int RecalcPoints(TFieldBook& book, const TIntList& adjusted, TAdjustProgress& progress);

// An instrument error as the settings hold it: the text read as a number
// typed in a dialog is read ("," or "." as the point, blanks around, an
// exponent allowed: "3.428e-5"). False, `value` untouched, when the text is
// no such number.
bool ErrorValue(const char* text, double& value);

// The whole F9 command on a field-book window: instrument errors from the
// settings (a zero one reported, the run goes on; a text that is no number
// reported naming its field, and nothing runs), the message log cleared,
// the progress dialog shown and the main window disabled for the run, then
// the message window shown and made active.
void CalculateNetwork(TJurnalWindow& window);
// Makes F9 (command 129) of every field-book window run CalculateNetwork.
void InstallNetworkAdjustment();
