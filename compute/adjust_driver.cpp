#include "adjustdriver.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "angle.h"
#include "config.h"
#include "datatable.h"
#include "fieldqueries.h"
#include "hod.h"
#include "intlist.h"
#include "jurnalwnd.h"
#include "messages.h"
#include "messagewnd.h"
#include "modal.h"
#include "ovdialogs.h"
#include "page.h"
#include "predv.h"

namespace {

// The message log of the field book as the numerical steps see it.
class TBookMessages : public TAdjustMessages {
 public:
  explicit TBookMessages(TFieldBook& book) : book_(book) {}

  void AddMessage(const char* text) override {
    if (text && std::strncmp(text, "Ошибка", std::strlen("Ошибка")) == 0) LastError = text;
    book_.Message(text);
  }

  // The line opens the first page of the station at the first observation
  // of the target, in the column of the measurement.
  void AddMeasurementMessage(const char* text, const TMeasurementRow& row, int column) override {
    const std::string station = PointName(row.Station);
    const std::string target = PointName(row.Target);
    TAbstractMessageResponse* response = nullptr;
    int index = 0;
    if (FindStation(&book_.Pages, station.c_str(), &index)) {
      TPage* page = book_.Pages[static_cast<size_t>(index)];
      int line = static_cast<int>(page->Points.size());
      for (size_t j = 0; j < page->Points.size(); ++j)
        if (target == page->Points[j].Name) {
          line = static_cast<int>(j);
          break;
        }
      response = new (std::nothrow) TPageMessageResponse(page, line, column);
    }
    book_.Message(text, response);
  }

  std::string PointName(int baseIndex) override {
    const TDataTable* base = book_.Base;
    if (!base || baseIndex < 0 || baseIndex >= base->Count) throw 0;
    return base->Points[baseIndex].Name;
  }

  std::string AngleText(double radians) override { return TAngle(radians).AsString(); }

  // The last error line of the numerical steps: why a run failed.
  std::string LastError;

 private:
  TFieldBook& book_;
};

// The field book as the source of the equations, and the base of points as
// the receiver of the corrections.
class TBookSource : public TAdjustSource {
 public:
  TBookSource(TFieldBook& book, TIntList& points, int* stations, unsigned k, TAdjustProgress& progress)
      : book_(book), points_(points), stations_(stations), k_(k), progress_(progress) {}

  int BuildEquations(const TEquationSystem& s) override {
    const TDataTable* base = book_.Base;
    const unsigned m = s.m;
    position_.assign(size_t(base->Count), -1);
    for (unsigned p = points_.Count; p-- > 0;)
      if (points_[p] >= 0 && points_[p] < base->Count) position_[size_t(points_[p])] = int(p);
    LookUp();
    unsigned q = 0;  // the next direction row
    unsigned t = 0;  // distance rows filled so far
    unsigned st = 0;  // position in the station list
    for (size_t pg = 0; pg < book_.Pages.size(); ++pg) {
      progress_.PumpWhenDue();
      TPage* page = book_.Pages[pg];
      const int* targets = indices_.data() + pageStarts_[pg];
      const int station = stationIndices_[pg];
      const int h = Usable(station);
      if (h < 0) continue;
      const bool directions = k_ > 0 && st < k_ && stations_[st] == static_cast<int>(pg);
      unsigned c = 0;
      for (size_t j = 0; j < page->Points.size(); ++j) {
        const TJournalPagePoint& obs = page->Points[j];
        const int g = Usable(targets[j]);
        if (g < 0) continue;
        TEquationEnds ends;
        ends.Xh = base->Points[h].X;
        ends.Yh = base->Points[h].Y;
        ends.Xg = base->Points[g].X;
        ends.Yg = base->Points[g].Y;
        ends.Ph = Position(h);
        ends.Pg = Position(g);
        if (IsSet(obs.Distance)) {
          if (t >= s.Rows->DistanceCount) throw 0;
          const unsigned i = m - 1 - t;
          const double w = page->DistanceWeight(static_cast<int>(j));
          const double s0 = SetDistanceRow(s, i, ends, w);
          s.RootWeights[i] = w;
          s.FreeTerms[i] = s0 - static_cast<double>(obs.Distance);
          (*s.Rows)[i] = TMeasurementRow{h, g};
          ++t;
        }
        if (directions && IsSet(obs.Direction)) {
          if (q >= s.Rows->DirectionCount) throw 0;
          const unsigned i = q;
          const double w = page->DirectionWeight(static_cast<int>(j));
          SetDirectionRow(s, i, ends, w);
          s.RootWeights[i] = w;
          s.FreeTerms[i] = page->DirectionFreeTerm(static_cast<int>(j), &points_, station, targets);
          (*s.Rows)[i] = TMeasurementRow{h, g};
          ++q;
          ++c;
        }
      }
      if (directions) {
        s.Blocks[st] = c;
        if (st + 1 < k_) ++st;
        else st = k_;  // every direction station has been met
      }
    }
    // The same rules as the counts: anything else is a network that changed
    // under the run.
    if (q != s.Rows->DirectionCount || t != s.Rows->DistanceCount) throw 0;
    return 1;
  }

  void AddCorrection(unsigned p, double dX, double dY) override {
    const int index = points_[p];
    TDataTable* base = book_.Base;
    if (index < 0 || index >= base->Count) throw 0;
    TDataPoint& point = base->Points[index];
    if (!std::isfinite(point.X + dX) || !std::isfinite(point.Y + dY)) throw 0;
    point.X += dX;
    point.Y += dY;
  }

  bool GetPosition(unsigned p, double& X, double& Y) override {
    const TDataPoint& point = Point(p);
    X = point.X;
    Y = point.Y;
    return true;
  }

  void SetPosition(unsigned p, double X, double Y) override {
    TDataPoint& point = Point(p);
    point.X = X;
    point.Y = Y;
  }

 private:
  TDataPoint& Point(unsigned p) {
    const int index = points_[p];
    if (index < 0 || index >= book_.Base->Count) throw 0;
    return book_.Base->Points[index];
  }
  // The base indices of every page's station and targets, looked up once
  // for the run: its points stay where they are in the base while it runs
  // (only their coordinates change). Looked up again should the base have
  // another number of points.
  void LookUp() {
    const TDataTable* base = book_.Base;
    if (lookedUp_ == base->Count && pageStarts_.size() == book_.Pages.size() + 1) return;
    pageStarts_.assign(1, 0);
    stationIndices_.clear();
    indices_.clear();
    for (TPage* page : book_.Pages) {
      stationIndices_.push_back(base->FindPoint(page->StationName.c_str()));
      for (const TJournalPagePoint& obs : page->Points) indices_.push_back(base->FindPoint(obs.Name));
      pageStarts_.push_back(indices_.size());
    }
    lookedUp_ = base->Count;
  }
  // The point at base index i (-1 for none) when it takes part, or -1.
  int Usable(int i) const {
    const TDataTable* base = book_.Base;
    if (i < 0) return -1;
    const int kind = base->Points[i].Kind;
    if (kind == pkSource) return i;
    if (kind == pkControl && position_[size_t(i)] >= 0) return i;
    return -1;
  }
  // The list position of a point to adjust, -1 for a source point.
  int Position(int index) const {
    if (book_.Base->Points[index].Kind == pkSource) return -1;
    return position_[size_t(index)] >= 0 ? position_[size_t(index)] : 0;
  }

  TFieldBook& book_;
  TIntList& points_;
  int* stations_;
  unsigned k_;
  TAdjustProgress& progress_;
  // The list position of each base index, -1 for a point not in the list
  // (the first one when a point is listed twice); made by BuildEquations.
  std::vector<int> position_;
  // What LookUp found: each page's targets at pageStarts_[page] in indices_.
  std::vector<size_t> pageStarts_;
  std::vector<int> stationIndices_, indices_;
  int lookedUp_ = -1;  // the number of points of the base then
};

// The stop rule of the adjustment proper, as AdjustNetwork says: a stop is
// acted on until the points are adjusted, and after that only where nothing
// is left of the run but the checks that report: once the chi-square test
// has found distortions (or could not be made) and once the residual control
// has run. While the residuals and the test decide what the base becomes,
// and once the blunder search has run, it waits and is not acted on.
bool StopActedOn(TAdjustPhase phase) {
  switch (phase) {
    case TAdjustPhase::Solving:
    case TAdjustPhase::ResidualControl:
    case TAdjustPhase::BlunderSearch:
      return true;
    case TAdjustPhase::Adjusted:
    case TAdjustPhase::Checked:
      break;
  }
  return false;
}

// The progress of the adjustment proper, its stop heard by the rule above in
// the phase the run has reached.
class TAdjustmentProgress : public TAdjustProgress {
 public:
  TAdjustmentProgress(TAdjustRun& run, const TAdjustStats& stats) : run_(run), stats_(stats) {}
  void SetText(const char* text) override { run_.SetText(text); }
  void ResetRect() override { run_.ResetRect(); }
  void SetRect(uint64_t done, uint64_t total) override { run_.SetRect(done, total); }
  void Pump() override { run_.Pump(); }
  bool Stopped() override { return run_.Stopped() && StopActedOn(stats_.Phase); }

 private:
  TAdjustRun& run_;
  const TAdjustStats& stats_;
};

// Pickets of every page, every traverse, every land object.
void ClosingRecomputation(TFieldBook& book, TAdjustRun& run) {
  run.SetText("Пересчет объектов");
  for (TPage* page : book.Pages) {
    page->ComputePickets();
    run.PumpWhenDue();
  }
  for (THod* hod : book.Hods) {
    hod->Compute();
    run.PumpWhenDue();
  }
  if (book.Host) book.Host->ComputeObjects();
}

// The last line of the log, "" when there is none.
std::string LastLine(const TFieldBook& book) {
  if (!book.Messages || book.Messages->Count() == 0) return std::string();
  return book.Messages->Text(book.Messages->Count() - 1);
}

// The line that ends every run: how it ended.
std::string EndingLine(TNetworkOutcome outcome, const std::string& reason) {
  switch (outcome) {
    case TNetworkOutcome::NotNeeded:
      return "Сеть не нуждается в уравнивании.";
    case TNetworkOutcome::NoDistortions:
      return "Сеть уравнена.";
    case TNetworkOutcome::Distortions:
      return "Сеть уравнена, но не прошла контроль искажений.";
    case TNetworkOutcome::Stopped:
      return std::string("Сеть не уравнена. ") + kMsgStopped;
    case TNetworkOutcome::StoppedAdjusted:
      break;
    case TNetworkOutcome::Failed:
      break;
  }
  return "Сеть не уравнена. " + (reason.empty() ? std::string("Неизвестная ошибка") : reason);
}

// A run stopped in the checks that only report: the line names those not
// made, by the phase the stop ended.
std::string StoppedAdjustedLine(const TAdjustStats& stats) {
  std::string line = std::string("Сеть уравнена, но не прошла контроль искажений. ") + kMsgStopped;
  if (stats.Phase == TAdjustPhase::ResidualControl)
    return line + " Не выполнены поиск измерений с недопустимыми поправками и поиск наиболее вероятных ошибок в "
                  "измерениях.";
  return line + " Не выполнен поиск наиболее вероятных ошибок в измерениях.";
}

std::string PointsLine(unsigned n) {
  char line[64];
  std::snprintf(line, sizeof line, "Точек, подлежащих уравниванию : %u", n);
  return line;
}

}  // namespace

// ---- The preliminary stage -------------------------------------------------

int TAdjustRun::CalcPredvXY(TFieldBook& book) { return ::CalcPredvXY(book, this); }

int TAdjustRun::FindPointsToAdjust(TFieldBook& book, TIntList*& list, int& sourceCount) {
  return ::FindPointsToAdjust(book, list, sourceCount);
}

void TAdjustRun::UnknownError(TFieldBook& book) {
  MessageBox(book.Owner, "Неизвестная ошибка", nullptr, MB_OK);  // the program's name as caption
}

// ---- The driver -------------------------------------------------------------

namespace {

// The run up to its end: `reason` names a failure.
// `stageFailed` is set when the preliminary stage failed.
TNetworkOutcome RunNetwork(TFieldBook& book, TAdjustRun& run, TAdjustStats& stats, std::string& reason,
                           bool& stageFailed) {
  std::unique_ptr<TIntList> points;
  std::unique_ptr<int[]> stations;
  TBookMessages messages(book);
  try {
    run.SetText("Вычисление предварительных координат...");
    // The progress box shows what runs, and its "Стоп", before the long
    // preliminary stage.
    run.ShowProgress();
    for (TPage* page : book.Pages) page->UpdateFromWindow();
    if (!run.CalcPredvXY(book)) {
      // Stopped inside the stage.
      if (run.Stopped()) return TNetworkOutcome::Stopped;
      // The stage has said why, its last line the sum of it.
      const std::string last = LastLine(book);
      reason = "Не вычислены предварительные координаты" + (last.empty() ? std::string(".") : ": " + last);
      stageFailed = true;
      return TNetworkOutcome::Failed;
    }
    if (run.StopTest()) return TNetworkOutcome::Stopped;

    book.Message("Поиск точек, подлежащих уравниванию...");
    run.SetText("Поиск точек, подлежащих уравниванию...");
    TIntList* list = nullptr;
    int sources = 0;
    reason = kMsgNoMemory;
    if (!run.FindPointsToAdjust(book, list, sources)) return TNetworkOutcome::Failed;
    points.reset(list);
    if (!points) return TNetworkOutcome::Failed;
    reason.clear();
    const unsigned n = points->Count;
    book.Message(PointsLine(n));
    book.Message(kMsgDone);
    if (n == 0) {
      ClosingRecomputation(book, run);
      return TNetworkOutcome::NotNeeded;
    }
    if (run.StopTest()) return TNetworkOutcome::Stopped;

    book.Message("Уравнивание сети...");
    unsigned S = 0, D = 0, k = 0;
    int* stationList = nullptr;
    if (!CountMeasurements(&book.Pages, points.get(), &S, &D, &k, &stationList, book.Base, book.Messages)) {
      reason = kMsgNoMemory;
      return TNetworkOutcome::Failed;
    }
    stations.reset(stationList);

    TAdjustmentProgress progress(run, stats);
    TBookSource source(book, *points, stations.get(), k, progress);
    const TAdjustOutcome outcome = RunAdjustment(D, S, k, n, source, progress, messages, &stats, run.Method);
    // The adjustment moved its points in place: the base's window lists them
    // again, before anything is inserted before them.
    std::vector<int> moved(points->Count);
    for (unsigned p = 0; p < points->Count; ++p) moved[p] = (*points)[p];
    book.Base->CoordinatesMoved(moved);
    stations.reset();
    switch (outcome) {
      case TAdjustOutcome::Failed:
        reason = messages.LastError;
        return TNetworkOutcome::Failed;
      case TAdjustOutcome::Stopped:
        if (stats.Phase == TAdjustPhase::Solving) return TNetworkOutcome::Stopped;
        // Stopped in the checks after distortions were found: the base
        // becomes the finished run's all the same.
        break;
      case TAdjustOutcome::NoDistortions:
        points.reset();
        ClosingRecomputation(book, run);
        return TNetworkOutcome::NoDistortions;
      case TAdjustOutcome::Distortions:
        break;
    }
    RecalcPoints(book, *points, run);
    points.reset();
    ClosingRecomputation(book, run);
    return outcome == TAdjustOutcome::Stopped ? TNetworkOutcome::StoppedAdjusted : TNetworkOutcome::Distortions;
  } catch (...) {
    points.reset();
    stations.reset();
    run.UnknownError(book);
    reason = "Неизвестная ошибка";
    return TNetworkOutcome::Failed;
  }
}

}  // namespace

TNetworkOutcome AdjustNetwork(TFieldBook& book, TAdjustRun& run, TAdjustStats* stats) {
  TAdjustStats own;
  TAdjustStats& kept = stats ? *stats : own;
  kept.Phase = TAdjustPhase::Solving;
  // The base's window and the work's other windows follow the run once, at
  // its end, whatever it changed.
  std::optional<TDataTable::TChanges> changes;
  if (book.Base) changes.emplace(*book.Base);
  // The work as it stood before the run, for a run that keeps nothing of itself.
  std::vector<TDataPoint> before;
  if (book.Base) before = book.Base->Copy();
  std::string reason;
  bool stageFailed = false;
  const TNetworkOutcome outcome = RunNetwork(book, run, kept, reason, stageFailed);
  // A run stopped before its coordinates are adjusted, by "Стоп" or by a
  // close, keeps nothing of itself: the work is as it was before it, its
  // pickets included, and nothing is computed again from it. The same holds
  // for a failure under a close, and for a preliminary stage that failed,
  // which has put the base back as it found it.
  const bool putBack = outcome == TNetworkOutcome::Stopped ||
                       (outcome == TNetworkOutcome::Failed && book.Stop == TFieldBook::StopToClose);
  if (putBack && book.Base) book.Base->PutBack(before);
  if (outcome == TNetworkOutcome::Failed && !putBack && !stageFailed) {
    // The run began by taking the pickets out of the base: they come back
    // from the coordinates the base holds now, as the preliminary
    // coordinates' own command computes them.
    try {
      run.SetText("Пересчет объектов");
      for (TPage* page : book.Pages) {
        page->ComputePickets();
        run.PumpWhenDue();
      }
    } catch (...) {
    }
  }
  book.Message(outcome == TNetworkOutcome::StoppedAdjusted ? StoppedAdjustedLine(kept) : EndingLine(outcome, reason));
  return outcome;
}

bool ErrorValue(const char* text, double& value) {
  double v = 0;
  if (!text || !ReadPlainNumber(text, v)) return false;
  value = v;
  return true;
}

// ---- The command -----------------------------------------------------------

namespace {

// The progress dialog of the run and the message pump of the program.
class TDialogRun : public TAdjustRun {
 public:
  TDialogRun(TFieldBook& book, TCalcDialog& dialog) : book_(book), dialog_(dialog) {}
  void SetText(const char* text) override { dialog_.SetText(text); }
  void ResetRect() override { dialog_.ResetRect(); }
  // The dialog counts in ints: large pairs are brought down together.
  void SetRect(uint64_t done, uint64_t total) override {
    while (total > uint64_t(INT_MAX)) {
      total >>= 1;
      done >>= 1;
    }
    dialog_.SetRect(int(done), int(total));
  }
  // The run's hold keeps the work whole through it: the windows paint and "Стоп" is heard.
  void Pump() override { TApplication::PumpWaitingMessages(); }
  // Until the box is on the screen with its text and "Стоп" painted.
  void ShowProgress() override { dialog_.ShowPainted(1000); }
  bool Stopped() override { return book_.Stop != 0; }

 private:
  TFieldBook& book_;
  TCalcDialog& dialog_;
};

// An error box with the program's name, its text also a line of the log.
void ShowError(TFieldBook& book, const void* owner, const char* text) {
  MessageBox(owner, text, "orvena", MB_OK | MB_ICONSTOP);
  book.Message(text);
}

TMessageWindow* FindMessageWindow(TMDIClient* mdi) {
  if (!mdi) return nullptr;
  for (TMDIChild* child : mdi->GetChildren())
    if (auto* w = dynamic_cast<TMessageWindow*>(child->GetClientWindow())) return w;
  return nullptr;
}

}  // namespace

void CalculateNetwork(TJurnalWindow& window) {
  TFieldBook& book = window.Book;
  book.Stop = 0;
  // The run holds the work until it has returned to the message loop: a
  // close asked meanwhile stops it, and what was asked is taken after it.
  TCommandHold hold([&book] { book.Stop = TFieldBook::StopToClose; });
  const TDopErrorsDialogXfer* errors = JurnalConfig ? JurnalConfig->Tolerances.get() : nullptr;
  // A zero error is told and the run goes on; a text that is no number is
  // never taken for 0: it is told, naming its field, and nothing runs.
  const struct {
    const char* text;
    double& value;
    const char* said;
    const char* field;
  } instruments[] = {
      {errors ? errors->TeodolitError : nullptr, book.TeodolitError, "Неверно задана ошибка теодолита",
       "Точность теодолита"},
      {errors ? errors->DalnomerErrorA : nullptr, book.DalnomerErrorA, "Неверно задана постоянная ошибка дальномера",
       "Постоянная составляющая (A)"},
      {errors ? errors->DalnomerErrorB : nullptr, book.DalnomerErrorB,
       "Неверно задана дополнительная ошибка дальномера", "Дополнительная составляющая (B)"},
  };
  bool unreadable = false;
  for (const auto& e : instruments) {
    if (!ErrorValue(e.text, e.value)) {
      e.value = 0;
      unreadable = true;
      const std::string stored(e.text ? e.text : "", e.text ? strnlen(e.text, 24) : 0);
      const std::string text = std::string(e.said) + ": в поле \"" + e.field +
                               "\" окна \"Точность...\" должно быть число, а не \"" + stored +
                               "\". Сеть не уравнивалась.";
      ShowError(book, &window, text.c_str());
    } else if (e.value == 0) {
      ShowError(book, &window, e.said);
    }
  }
  if (unreadable) {
    if (TMessageWindow* messages = FindMessageWindow(window.Frame() ? window.Frame()->GetMDIClient() : nullptr))
      messages->Activate();
    return;
  }

  if (book.Messages) book.Messages->ClearList();

  TMDIChild* frame = window.Frame();
  TMDIClient* mdi = frame ? frame->GetMDIClient() : nullptr;
  TApplication* app = TApplication::Current();
  TFrameWindow* main = app ? app->GetMainWindow() : nullptr;
  // The main window takes input again on every way out, a failure included,
  // once the command has returned: what the user did to it while the run
  // pumped, its last pump included, is dropped rather than taken afterwards.
  struct Enable {
    TFrameWindow* main = nullptr;
    ~Enable() {
      if (main) main->EnableWindow(true);
    }
  } enable;
  {
    TCalcDialog dialog(mdi ? static_cast<TWindow*>(mdi) : static_cast<TWindow*>(&window), book.Stop);
    dialog.Create();
    if (main) {
      main->EnableWindow(false);
      enable.main = main;
    }
    // The dialog is a window of its own: it stays enabled, or "Стоп" could
    // never be pressed.
    dialog.EnableWindow(true);
    TDialogRun run(book, dialog);
    AdjustNetwork(book, run);
  }
  // The window system hands the focus back once the progress box has gone:
  // that comes first, so that the message window ends active. Still under
  // the hold: a close that comes now waits for the run's return.
  TApplication::PumpWaitingMessages();
  if (TMessageWindow* messages = FindMessageWindow(mdi)) messages->Activate();
}

void InstallNetworkAdjustment() { TJurnalWindow::Calculate = CalculateNetwork; }
