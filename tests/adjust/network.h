// Synthetic networks for the adjustment: true positions on a jittered grid,
// every point a station that observes its nearest neighbours, the source
// points at their true coordinates and the new points as computed points at
// the truth plus a small offset (their preliminary coordinates).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "adjustdriver.h"
#include "datatable.h"
#include "fieldbook.h"
#include "intlist.h"
#include "messages.h"
#include "page.h"

struct NetworkShape {
  int sources = 3;
  int points = 12;
  int neighbours = 4;
  bool directions = true;
  bool distances = true;
  double dirNoise = 0;   // standard error of a direction, radians
  double distNoise = 0;  // standard error of a distance, metres
  double offset = 0.05;  // largest offset of a preliminary coordinate
  unsigned seed = 1;
};

struct TruePoint {
  std::string name;
  double x, y;
  bool source;
};

// Counts what the field book asked of the program.
struct CountingHost : TFieldBookHost {
  int objects = 0;
  void ComputeObjects() override { ++objects; }
};

struct Network {
  TDataTable base;
  TMessageLog log;
  CountingHost host;
  TFieldBook book{nullptr, &base, &log, &host};
  std::vector<TruePoint> truth;

  explicit Network(const NetworkShape& shape);
  Network() = default;
  // Instrument errors: seconds of arc for a direction, metres and per metre.
  void Errors(double seconds, double a, double b);
  TPage* Page(const std::string& station);
  TJournalPagePoint* Observation(const std::string& station, const std::string& target);
  const TruePoint& True(const std::string& name) const;
  std::vector<std::string> Messages() const;
  int CountLines(const std::string& text) const;
  // Lines that hold `text` anywhere.
  int CountLinesWith(const std::string& text) const;
  // The largest distance of a new point from its true place.
  double WorstError() const;
};

// The run without windows: the preliminary coordinates are those of the
// base, every computed point is adjusted; a stop can be planned for the n-th
// pump of a step.
struct TestRun : TAdjustRun {
  explicit TestRun(TFieldBook& b) : book(b) {}
  int CalcPredvXY(TFieldBook& b) override {
    ++predv;
    return realPredv ? TAdjustRun::CalcPredvXY(b) : 1;
  }
  bool realPredv = false;  // the program's preliminary stage
  int FindPointsToAdjust(TFieldBook& b, TIntList*& list, int& sources) override;
  bool realSelection = false;  // the program's choice of the points to adjust
  void SetText(const char* text) override { texts.push_back(text); }
  void Pump() override;
  bool Stopped() override { return book.Stop != 0; }
  void UnknownError(TFieldBook&) override { ++unknown; }

  TFieldBook& book;
  std::vector<std::string> texts;
  std::string stopIn;  // the step text during which to stop
  int stopAfter = 1;   // pumps of that step before the stop
  int predv = 0, unknown = 0;
};

double Seconds(double s);
