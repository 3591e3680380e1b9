// The drawing and list exports of the open work (DXF, UCM, NXY, XYN, the
// boundary marks, РК-1, OBJ) and the imports of NXY lists and of the Kartex
// measurement file. Each export gives the whole file as bytes; the commands
// put it in place only when it was made whole.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "page.h"

class TDataTable;
class TFieldBook;
class TOvMDIClient;
class ipstream;
class opstream;

// A parcel or building as the exports see it: its point list in order (a
// leading "@" marks an arc's middle point), its 0-based place in its object,
// and, for a parcel, the DXF labels of its turn angles and sides.
struct TExportContour {
  std::vector<std::string> Points;
  int Index = 0;
  std::string DXFLabels;
};

// A land object: its parcels, its buildings and the point numbers of its
// boundary marks.
struct TExportObject {
  std::vector<TExportContour> Parcels;
  std::vector<TExportContour> Buildings;
  std::vector<std::string> Marks;
};
using TExportObjects = std::vector<TExportObject>;

// The points of the base an export writes, in base order. Every export
// leaves out the points that no reader of ours (nor the plan) would take: a
// coordinate that is no number or lies beyond MaxCoordinate. A contour meets
// such a point as one missing from the base. A point's place in the list is
// its row in the coordinate table of the ФОД pair. Made once per export; it
// refers to the base, which must outlive it and stay unchanged meanwhile.
struct TDataPoint;
class TWrittenPoints {
 public:
  explicit TWrittenPoints(const TDataTable& base);
  std::vector<const TDataPoint*>::const_iterator begin() const { return points_.begin(); }
  std::vector<const TDataPoint*>::const_iterator end() const { return points_.end(); }
  // The point of this number, or its row; null (-1) when the base has no such
  // point or the export leaves it out.
  const TDataPoint* Find(const std::string& name) const;
  int Row(const std::string& name) const;

 private:
  const TDataTable& base_;
  std::vector<const TDataPoint*> points_;
  std::vector<int> rows_;  // by place in the base, -1 for a point left out
};
// The sentence that names the points an export of the base left out (with
// `marksOf`, only those named as boundary marks); "" when none.
std::string PointsLeftOutText(const TDataTable& base, const TExportObjects* marksOf = nullptr);

std::string WriteDXF(const TDataTable& base, const TExportObjects& objects);
std::string WriteUCM(const TDataTable& base, const TExportObjects& objects);
// One line per point of the base: "number X Y" or "X Y number".
std::string WriteNXY(const TDataTable& base);
std::string WriteXYN(const TDataTable& base);
// The NXY line of every base point once per naming as a boundary mark.
std::string WriteMarks(const TDataTable& base, const TExportObjects& objects);
// The fixed sample record of the РК-1 layout.
std::string WriteRK1();
std::string WriteOBJ(const TDataTable& base, const TExportObjects& objects);

// The bulge of the arc from S through M to E in the drawing's axes (x east,
// y north): 0 when the three points give no circle.
double ArcBulge(double xs, double ys, double xm, double ym, double xe, double ye);

// Reading an import file whole: only a regular file of at most `limit` bytes
// is read, opened without blocking (a FIFO or a device never holds the program
// up). "" with the contents in `bytes`, or the message that refuses the file:
// it names the file (the path in the file system's bytes) and why it was not
// read.
std::string ReadImportFile(const std::string& path, size_t limit, std::string& bytes);

// The limits of the import files, far above anything a work can take in: an
// NXY list of 10,000 points is under 1 MB, a Kartex file of 600,000 points
// about 40 MB.
inline constexpr size_t NXYMaxBytes = size_t(4) << 20;
inline constexpr size_t KartexMaxBytes = size_t(64) << 20;
inline constexpr size_t FODMaxBytes = size_t(64) << 20;

// What an NXY import did with the points of the lines it read.
struct TNXYCounts {
  int Added = 0;    // new points
  int Changed = 0;  // points the base held, given other coordinates
  int Same = 0;     // points the base held where the list gives them
  int Refused = 0;  // not taken: by the base or by the user's No
  std::vector<std::string> NoRoom;  // of those, the new points a full base could not take
};
// Reads an NXY list into the base as user points, line by line, up to the
// first line of fewer than three fields. A line whose X or Y is no number,
// or a coordinate no point may have (PointProblem), makes the list a damaged
// one: nothing of it is taken and nothing asked, and the text of the
// problem, naming the line and the point, is returned ("" when none).
std::string ImportNXY(TDataTable& base, const std::string& bytes, TNXYCounts* counts = nullptr);
// The line that ends an NXY import: the points added, changed and not taken,
// and the numbers of those a full base had no room for.
std::string NXYImportedText(const std::string& shownPath, const TNXYCounts& counts);

// True when the base would refuse a new point of this number for want of
// room (a number it holds is replaced, not added).
bool NoRoomFor(const TDataTable& base, const char* name);
// The text that tells how many new points a full base did not take and names
// them: all, or the first `named` and how many more, which the message
// window names.
std::string PointsNotTakenText(const std::vector<std::string>& names, size_t named = SIZE_MAX);

// The Kartex measurement file: stations with their back-sight and points.
struct TKTXPoint {
  std::string Name;  // at most 19 characters
  std::string Code;  // at most 9
  double Values[8] = {};  // 1 direction, 2 zenith angle, 8 slope distance

  bool Read(ipstream& is);
  void Write(opstream& os) const;
};
struct TKTXStation {
  std::string Name;
  std::string Code;
  double Values1[5] = {};
  std::string BackSight;
  double Values2[5] = {};  // the fourth: the direction to the back-sight
  std::vector<TKTXPoint> Points;

  bool Read(ipstream& is);
  void Write(opstream& os) const;
};
struct TKTXMeasure {
  std::vector<TKTXStation> Stations;

  // The whole file, checked: false (and nothing kept) when a count runs past
  // the bytes left, a text is longer than its field or the file ends early.
  bool Read(ipstream& is);
  void Write(opstream& os) const;
};
// What the Kartex import made of the slope distances: second-face distances
// taken by their absolute value, distances the field book holds as none (0
// to its centimetre, or no number), and negative slope distances refused.
struct TKartexCounts {
  int SecondFace = 0;
  int Unmeasured = 0;
  int NegativeSlope = 0;
};
// Why the measurements cannot come into a work, or "": a station, a
// back-sight or a point whose number holds a control character
// (NameProblem), the first one named.
std::string KartexNameProblem(const TKTXMeasure& measure);
// Appends one closed page per station after the book's pages: the
// back-sight first, then the points with their horizontal distances
// |slope · sin zenith|.
TKartexCounts AddKartexPages(TFieldBook& book, TOvMDIClient* client, const TKTXMeasure& measure);
