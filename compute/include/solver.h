// The methods of the one-point solver (CalcPointPredvXY, predv.h) and the
// dialog in which the user picks one of two solutions.
//
// Every method takes the point's relations to known points, its number (a
// copy), the field book (pages, base, log) and the run's list of warned
// points; it returns 1 when it stored the point in the base as a control
// point, 0 otherwise. A method whose measurements are missing returns 0
// without a word. A method whose arithmetic faults (a division by zero, an
// operation without a defined result, an overflow: operands are checked
// before each division, root and arc cosine, and every result for being
// finite) or that raises anything returns 0 after DistortionWarning. No
// infinite or undefined coordinate is ever stored.
#pragma once
#include <string>
#include <unordered_map>

#include "dialog.h"
#include "predv.h"

// The warning about a point whose computation failed, given once per point
// in a run: the number joins `warned` and the line "Предупреждение № %i :
// Сеть искажена.Возможно не удастся вычислить координаты точки %s" goes to
// the log, numbered by the size of `warned`.
void DistortionWarning(TFieldBook* book, TPStringArray* warned, const std::string& name);

// While one lives, the methods find the station pages of `book` (the first
// page of each station) through it instead of walking the pages; the pages
// must not change meanwhile. Scoped: the one made before it serves again
// once it is gone.
class TStationIndex {
 public:
  explicit TStationIndex(const TFieldBook& book);
  ~TStationIndex();
  TStationIndex(const TStationIndex&) = delete;
  TStationIndex& operator=(const TStationIndex&) = delete;
  const std::unordered_map<std::string, int>& Stations() const { return stations_; }

 private:
  std::unordered_map<std::string, int> stations_;
  const TFieldBook* previousBook_;
  const std::unordered_map<std::string, int>* previousStations_;
};

// How squarely the best two of the point's distances to known points cut:
// the absolute cosine of the angle at the point between the lines to the
// two known points (0 a right angle), 2 when no two of them meet.
double DistanceCrossing(const TKnownRelations* relations, const std::string& name, const TFieldBook* book);

// The first relation with a direction measured at the known point and a
// distance measured at either end: 1 and its base index in *index.
int FindPolarRelation(const TKnownRelations* relations, int* index);
// A direction and a distance from the known point at base index `index`.
int CalcPolarXY(TKnownRelations* relations, std::string name, int index, TFieldBook* book, TPStringArray* warned);
// Forward intersection of the rays of two oriented stations.
int IntersectByDirections(TKnownRelations* relations, std::string name, TFieldBook* book, TPStringArray* warned);
// Two distances; a direction from an oriented station picks the solution.
int IntersectByDistancesAndDirection(TKnownRelations* relations, std::string name, TFieldBook* book,
                                     TPStringArray* warned);
// Two distances; the angle measured at the point picks the solution.
int IntersectByDistancesAndAngle(TKnownRelations* relations, std::string name, TFieldBook* book,
                                 TPStringArray* warned);
// Two distances; a third distance picks the solution.
int IntersectByThreeDistances(TKnownRelations* relations, std::string name, TFieldBook* book, TPStringArray* warned);
// A direction from an oriented known station, and two directions measured at
// the point: back to that station and to a second known point.
int CalcCombinedXY(TKnownRelations* relations, std::string name, TFieldBook* book, TPStringArray* warned);
// Directions measured at the point to three known points.
int CalcResectionXY(TKnownRelations* relations, std::string name, TFieldBook* book, TPStringArray* warned);
// Two distances; the user picks one of the two solutions.
int IntersectByDistancesAsk(TKnownRelations* relations, std::string name, TFieldBook* book, TPStringArray* warned);
// A distance and a direction from an oriented station; the user picks.
int IntersectByDistanceAndDirectionAsk(TKnownRelations* relations, std::string name, TFieldBook* book,
                                       TPStringArray* warned);

// The transfer record of the choice dialog.
struct TCoordSelectDialogXfer {
  char Message[255] = {};  // the question (edit 4101)
  TListBoxData Solutions;  // the two lines of list 4102 and the selection
};

// "Выбор координат" (template 10056): the question in a read-only text and
// the two solutions in a list. OK takes the selected line; "Отмена" is
// disabled, and closing the window leaves the record as it was. A double
// click only selects.
class TCoordSelectDialog : public TDialog {
 public:
  enum : int { IDD_COORDSELECT = 10056, IDC_MESSAGE = 4101, IDC_VARIANTS = 4102 };
  TCoordSelectDialog(TWindow* parent, TResId resId = IDD_COORDSELECT, TModule* module = nullptr);

  TEdit* MessageEdit;
  TListBox* VariantList;
};

// Registers template 10056 (once; later calls do nothing).
void RegisterCoordSelectDialog();

// Asks which of the two solutions to take: 0 for the first (Enter at once,
// or the dialog closed), 1 for the second selected and confirmed with OK.
int ChooseSolution(TFieldBook* book, const std::string& name, const std::string& from1, const std::string& from2,
                   double x1, double y1, double x2, double y2);
