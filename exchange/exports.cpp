// The drawing and list exports, and the NXY and Kartex imports.
#include "exports.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "angle.h"
#include "codepage.h"
#include "datatable.h"
#include "fieldbook.h"
#include "fixedfield.h"
#include "pstream.h"
#include "textout.h"
#include "trigon.h"
#include "wholefile.h"

namespace {

// WriteDXF writes one LAYER record for each name here, and its table header gives their number as
// a literal 7, so a layer added to this list needs that count changed too.
const char* const Layers[] = {"point", "point_name", "text", "building", "parcel", "angle", "distance"};

// The text made from the name field is also the key by which marks are looked up, so a mark must
// spell the number exactly as this returns it.
std::string Name(const TDataPoint& p) { return FieldText(p.Name); }

// The writers choose their points by this test, through TWrittenPoints, and PointsLeftOutText
// reports by it as well, so the files and the warning agree.
bool PointWritten(const TDataPoint& p) { return CoordinatesFit(p.X, p.Y); }

// How many times the boundary marks of the objects name each point number.
std::map<std::string, int> MarkNamings(const TExportObjects& objects) {
  std::map<std::string, int> namings;
  // A mark shared by two objects, or named twice by one, counts 2. IsMark needs only the presence
  // of a key, WriteMarks also the count.
  for (const TExportObject& o : objects)
    for (const std::string& m : o.Marks) ++namings[m];
  return namings;
}

bool IsMark(const std::map<std::string, int>& namings, const TDataPoint& p) { return namings.count(Name(p)) > 0; }

// The middle point's number of an arc entry.
std::string ArcPoint(const std::string& entry) { return entry.substr(1); }
bool IsArcEntry(const std::string& entry) { return !entry.empty() && entry[0] == '@'; }

// The three points of the arc whose middle point is entry m. The contour is
// closed, so the entries wrap around: the start is the entry before it (the
// last one for the first entry), the end the entry after it (the first one
// for the last entry). False when one of them is missing.
bool ArcPoints(const TWrittenPoints& points, const std::vector<std::string>& list, size_t m, const TDataPoint*& s,
               const TDataPoint*& mid, const TDataPoint*& e) {
  // With two entries the start and the end would be the same entry, and with one the arc entry
  // would be its own neighbour, so no arc can be built.
  if (list.size() < 3) return false;
  // In the list "@5", "6", "7" the entry at 0 gives start 7, middle 5 and end 6.
  s = points.Find(m == 0 ? list.back() : list[m - 1]);
  mid = points.Find(ArcPoint(list[m]));
  e = points.Find(m + 1 == list.size() ? list.front() : list[m + 1]);
  return s && mid && e;
}

// The entries of a contour in order up to the first one whose point (or one
// of whose arc's points) is missing: `arc(m, start, middle, end)` for an arc
// entry, `vertex(m, point)` for any other.
template <class Arc, class Vertex>
void WalkContour(const TWrittenPoints& points, const std::vector<std::string>& list, Arc arc, Vertex vertex) {
  for (size_t m = 0; m < list.size(); ++m) {
    if (IsArcEntry(list[m])) {
      const TDataPoint *s, *mid, *e;
      // The walk ends instead of skipping the entry, since the next point would otherwise be
      // joined across the gap. What the callbacks received before that stays in the output.
      if (!ArcPoints(points, list, m, s, mid, e)) return;
      arc(m, *s, *mid, *e);
      continue;
    }
    const TDataPoint* p = points.Find(list[m]);
    if (!p) return;
    vertex(m, *p);
  }
}

// A DXF file is made of pairs of lines, a group code and then its value.
std::string Group(int code, const std::string& value) { return std::to_string(code) + "\r\n" + value + "\r\n"; }

void DXFPolyline(std::string& out, const TWrittenPoints& points, const TExportContour& c, const char* layer, int colour) {
  // Flag 70 = 1 closes the polyline, so the first vertex is not repeated at the end. 66 = 1
  // announces the VERTEX records, which run up to SEQEND.
  out += "0\r\nPOLYLINE\r\n62\r\n" + std::to_string(colour) + "\r\n8\r\n" + layer + "\r\n70\r\n1\r\n66\r\n1\r\n";
  std::string closingBulge;  // an arc that starts at the last entry
  WalkContour(
      points, c.Points,
      [&](size_t m, const TDataPoint& s, const TDataPoint& mid, const TDataPoint& e) {
        // Group 42 belongs to the vertex record it stands in and bends the side leaving that
        // vertex. The start of an arc is the entry just before it, so a bulge appended at once
        // lands in the right record.
        std::string bulge = "42\r\n" + FixedText(ArcBulge(s.Y, s.X, mid.Y, mid.X, e.Y, e.X), 8) + "\r\n";
        // The start of an arc in first place is the last entry, whose vertex is not written yet,
        // so the bulge waits. For "@5", "6", "7" the output is vertex 6, vertex 7 and then the
        // bulge of the arc 7-5-6.
        if (m == 0) closingBulge = bulge;
        else out += bulge;
      },
      [&](size_t m, const TDataPoint& p) {
        out += "0\r\nVERTEX\r\n10\r\n" + CoordinateText(p.Y) + "\r\n20\r\n" + CoordinateText(p.X) + "\r\n8\r\n" + layer +
               "\r\n";
        if (m + 1 == c.Points.size()) out += closingBulge;
      });
  out += "0\r\nSEQEND\r\n";
}

// Y, the east coordinate, goes first here, the opposite of the order in NXYLine.
std::string XY(const TDataPoint& p) { return "xy=" + CoordinateText(p.Y) + "," + CoordinateText(p.X) + "\r\n"; }

void UCMContour(std::string& out, const TWrittenPoints& points, const TExportContour& c) {
  out += "place lstring\r\n";
  WalkContour(
      points, c.Points,
      [&out](size_t, const TDataPoint& s, const TDataPoint& mid, const TDataPoint& e) {
        // An arc cannot be part of the line string, so the string is ended, the arc placed through
        // its three points and a new string begun at the arc's end. If the end point's own entry
        // comes next, it repeats the same coordinates.
        out += "reset\r\nplace arc\r\n" + XY(s) + XY(mid) + XY(e) + "place lstring\r\n" + XY(e);
      },
      [&out](size_t, const TDataPoint& p) { out += XY(p); });
  // The line string has no closing flag, so the first point is given again. An arc entry in first
  // place is looked up with its "@"; where that finds nothing no point is added, and none is
  // needed, as that arc already joins the last entry to the second.
  if (!c.Points.empty())
    if (const TDataPoint* first = points.Find(c.Points.front())) out += XY(*first);
  out += "reset\r\n";
}

// Number, X, Y is the order in which ImportNXY reads the fields back.
std::string NXYLine(const TDataPoint& p) { return Name(p) + " " + CoordinateText(p.X) + " " + CoordinateText(p.Y) + "\r\n"; }

// A decimal number as typed elsewhere ("," for the point); false when the
// text is none.
bool Coordinate(const std::string& text, double& v) {
  TLinear value;
  // On failure v is left as it was.
  if (!value.SetFromString(text.c_str())) return false;
  v = value;
  return true;
}

}  // namespace

// Every row starts as -1, the mark of a point left out, and the written ones are then numbered
// without gaps: of three points whose second does not fit, the rows are 0, -1, 1. A negative Count
// gives an empty table instead of a huge size.
TWrittenPoints::TWrittenPoints(const TDataTable& base) : base_(base), rows_(size_t(std::max(base.Count, 0)), -1) {
  for (int i = 0; i < base.Count; ++i)
    if (PointWritten(base.Points[i])) {
      rows_[size_t(i)] = int(points_.size());
      // Only the address is kept, so the base's points must stay where they are for as long as
      // this object is used.
      points_.push_back(&base.Points[i]);
    }
}

int TWrittenPoints::Row(const std::string& name) const {
  if (name.size() > 20) return -1;
  const int i = base_.FindPoint(name.c_str());
  // An index beyond the rows numbered in the constructor has no row here and counts as not found,
  // like a point that was left out.
  return i < 0 || size_t(i) >= rows_.size() ? -1 : rows_[size_t(i)];
}

const TDataPoint* TWrittenPoints::Find(const std::string& name) const {
  const int row = Row(name);
  return row < 0 ? nullptr : points_[size_t(row)];
}

std::string PointsLeftOutText(const TDataTable& base, const TExportObjects* marksOf) {
  const std::map<std::string, int> marks = marksOf ? MarkNamings(*marksOf) : std::map<std::string, int>();
  std::string list;
  for (int i = 0; i < base.Count; ++i) {
    const TDataPoint& p = base.Points[i];
    // With marksOf given, only the points named by boundary marks are reported, which suits an
    // export such as WriteMarks that writes no others. Without it every point left out is
    // reported.
    if (PointWritten(p) || (marksOf && !IsMark(marks, p))) continue;
    // One coordinate is named for each point: Y when X fits, otherwise X, even if both are out of
    // range.
    const bool xFits = CoordinateFits(p.X);
    list += (list.empty() ? "" : ", ") + Name(p) + (xFits ? " (Y = " : " (X = ") +
            (std::isnan(xFits ? p.Y : p.X) ? std::string("не число") : FixedText(xFits ? p.Y : p.X, 2)) + ")";
  }
  // An empty result means that there is nothing to report.
  if (list.empty()) return list;
  return "Не записаны точки, которых не принял бы ни импорт, ни план (координата не число или больше " +
         FixedText(MaxCoordinate, 0) + " м по модулю): " + list + ".";
}

// A bulge is the tangent of a quarter of the arc's angle, which equals twice the arc's height over
// its chord. It is positive for an arc running counterclockwise from start to end in the drawing
// and negative for a clockwise one.
double ArcBulge(double xs, double ys, double xm, double ym, double xe, double ye) {
  // Passed as drawing pairs (x east, y north); the orientation tests below
  // are in the system's axes (X north, Y east).
  double qx = 0, qy = 0;
  // A bulge of 0 is a straight side, the answer when the points give no centre, and below when the
  // chord or the radius is 0.
  if (!ArcCenter(xs, ys, xm, ym, xe, ye, qx, qy)) return 0;
  double r = ArcRadius(xs, ys, xm, ym, xe, ye);
  double c = std::hypot(xe - xs, ye - ys);
  if (c == 0 || r == 0) return 0;
  // h is the distance from the centre to the chord. For a half circle the difference is 0 and
  // rounding can push it just below, where the root would be no number.
  double h2 = r * r - 0.25 * c * c;
  double h = h2 > 0 ? std::sqrt(h2) : 0;
  // System axes: X = drawing y, Y = drawing x.
  auto orient = [&](double px, double py) { return ys * (px - xe) + py * (xe - xs) + ye * (xs - px); };
  // The signs tell on which side of the chord the middle point and the centre lie. On the same
  // side the arc is more than a half circle and its height is r + h, otherwise it is r - h.
  double dM = orient(xm, ym), dQ = orient(qx, qy);
  // From (0, 0) over (1, 1) to (2, 0) r is 1, c is 2, h is 0 and dM is 2, so the bulge is -1: a
  // clockwise half circle.
  if (dM > 0) return dQ > 0 ? -2 * (r + h) / c : -2 * (r - h) / c;
  return dQ > 0 ? 2 * (r - h) / c : 2 * (r + h) / c;
}

std::string WriteDXF(const TDataTable& base, const TExportObjects& objects) {
  const TWrittenPoints points(base);
  double maxX = 0, maxY = 0, minX = 0, minY = 0;
  // The first point sets all four limits. Starting from 0 alone would leave a minimum of 0 for a
  // work whose coordinates are all positive. With no points the limits stay 0.
  bool first = true;
  for (const TDataPoint* p : points) {
    if (first || p->X > maxX) maxX = p->X;
    if (first || p->Y > maxY) maxY = p->Y;
    if (first || p->X < minX) minX = p->X;
    if (first || p->Y < minY) minY = p->Y;
    first = false;
  }
  // The code page is named, so that other readers take the texts (the point
  // numbers) as the Windows-1251 bytes they are.
  std::string out = "0\r\nSECTION\r\n2\r\nHEADER\r\n9\r\n$DWGCODEPAGE\r\n" + Group(3, "ANSI_1251") +
                    "9\r\n$EXTMAX\r\n" + Group(10, CoordinateText(maxY)) + Group(20, CoordinateText(maxX)) + "9\r\n$EXTMIN\r\n" +
                    Group(10, CoordinateText(minY)) + Group(20, CoordinateText(minX)) + "0\r\nENDSEC\r\n";
  out += "0\r\nSECTION\r\n2\r\nTABLES\r\n0\r\nTABLE\r\n2\r\nLAYER\r\n70\r\n7\r\n";
  for (const char* layer : Layers) out += "0\r\nLAYER\r\n2\r\n" + std::string(layer) + "\r\n70\r\n0\r\n62\r\n0\r\n6\r\nCONTINUOUS\r\n";
  out += "0\r\nENDTAB\r\n0\r\nENDSEC\r\n";
  out += "0\r\nSECTION\r\n2\r\nBLOCKS\r\n0\r\nENDSEC\r\n";
  out += "0\r\nSECTION\r\n2\r\nENTITIES\r\n";
  for (const TDataPoint* p : points)
    out += "0\r\nPOINT\r\n10\r\n" + CoordinateText(p->Y) + "\r\n20\r\n" + CoordinateText(p->X) + "\r\n62\r\n3\r\n8\r\npoint\r\n";
  // The text's two point pairs, 10/20 and 11/21, get the same position, east first as in the rest
  // of the drawing.
  auto text = [&](const TDataPoint& p, const char* height, int colour, const char* layer) {
    std::string y = CoordinateText(p.Y), x = CoordinateText(p.X);
    out += "0\r\nTEXT\r\n1\r\n" + Name(p) + "\r\n10\r\n" + y + "\r\n20\r\n" + x + "\r\n40\r\n" + height + "\r\n11\r\n" +
           y + "\r\n21\r\n" + x + "\r\n62\r\n" + std::to_string(colour) + "\r\n8\r\n" + layer + "\r\n";
  };
  for (const TDataPoint* p : points) text(*p, "0.5", 0, "point_name");
  // A point that is a mark gets a second, larger text on the "text" layer besides its "point_name"
  // one, so either layer is complete without the other.
  const std::map<std::string, int> marks = MarkNamings(objects);
  for (const TDataPoint* p : points)
    if (IsMark(marks, *p)) text(*p, "1", 1, "text");
  for (const TExportObject& o : objects) {
    for (const TExportContour& c : o.Parcels) DXFPolyline(out, points, c, "parcel", 4);
    for (const TExportContour& c : o.Buildings) DXFPolyline(out, points, c, "building", 7);
  }
  // DXFLabels goes out unchanged inside the ENTITIES section, so it must already consist of whole
  // entities with their own line ends.
  for (const TExportObject& o : objects)
    for (const TExportContour& c : o.Parcels) out += c.DXFLabels;
  out += "0\r\nENDSEC\r\n0\r\nEOF\r\n";
  return out;
}

std::string WriteUCM(const TDataTable& base, const TExportObjects& objects) {
  const TWrittenPoints points(base);
  // These settings hold for whatever is placed after them, so each group of settings has to come
  // before its elements.
  std::string out = "lv=10\r\nwt=2\r\nco=3\r\nlc=0\r\n";
  auto label = [&out](const TDataPoint& p) { out += "place text;" + Name(p) + "\r\n" + XY(p) + "reset\r\n"; };
  for (const TDataPoint* p : points) out += "place point\r\n" + XY(*p);
  out += "lv=5\r\nwt=0\r\nco=0\r\nlc=0\r\nft=150\r\nth=0.5\r\ntw=0.5\r\nactive txj lt\r\n";
  for (const TDataPoint* p : points) label(*p);
  out += "lv=15\r\nwt=0\r\nco=0\r\nlc=0\r\nft=150\r\nth=1\r\ntw=1\r\nactive txj lt\r\n";
  const std::map<std::string, int> marks = MarkNamings(objects);
  for (const TDataPoint* p : points)
    if (IsMark(marks, *p)) label(*p);
  for (const TExportObject& o : objects) {
    // The parcel settings are repeated for each object, because the buildings of the object before
    // left their own in force.
    out += "lv=11\r\nwt=0\r\nco=4\r\n";
    for (const TExportContour& c : o.Parcels) UCMContour(out, points, c);
    out += "lv=12\r\nwt=0\r\nco=7\r\n";
    for (const TExportContour& c : o.Buildings) UCMContour(out, points, c);
  }
  out += "lv=13\r\nwt=0\r\nco=0\r\n";
  return out;
}

std::string WriteNXY(const TDataTable& base) {
  std::string out;
  // The loop binds the temporary list directly, which keeps it alive until the last point is
  // written.
  for (const TDataPoint* p : TWrittenPoints(base)) out += NXYLine(*p);
  return out;
}

std::string WriteXYN(const TDataTable& base) {
  std::string out;
  for (const TDataPoint* p : TWrittenPoints(base))
    out += CoordinateText(p->X) + " " + CoordinateText(p->Y) + " " + Name(*p) + "\r\n";
  return out;
}

std::string WriteMarks(const TDataTable& base, const TExportObjects& objects) {
  const std::map<std::string, int> marks = MarkNamings(objects);
  std::string out;
  for (const TDataPoint* p : TWrittenPoints(base)) {
    // The lines follow the order of the base, not that of the marks. A mark whose number matches
    // no written point yields no line.
    const auto named = marks.find(Name(*p));
    if (named == marks.end()) continue;
    const std::string line = NXYLine(*p);
    // A mark named by two objects is written twice, once for each naming.
    for (int i = 0; i < named->second; ++i) out += line;
  }
  return out;
}

std::string WriteOBJ(const TDataTable& base, const TExportObjects& objects) {
  std::string out = "POINTS_BEGIN\r\n" + WriteNXY(base) + "POINTS_END\r\n";
  for (size_t k = 0; k < objects.size(); ++k) {
    auto contours = [&](const std::vector<TExportContour>& list, const char* kind) {
      for (const TExportContour& c : list) {
        // The object is numbered by its place from 0 and the contour by its own Index: the
        // building with Index 2 of the first object is "ID=H-0-2".
        out += "ID=" + std::string(kind) + "-" + std::to_string(k) + "-" + std::to_string(c.Index) + "\r\n";
        // Entries are copied as they stand, with the "@" of an arc's middle point and without a
        // test that the point is in the list above.
        for (const std::string& entry : c.Points) out += entry + " ";
        out += "\r\n";
      }
    };
    contours(objects[k].Buildings, "H");
    contours(objects[k].Parcels, "C");
  }
  return out;
}

// ------------------------------------------------------------ import files

std::string ReadImportFile(const std::string& path, size_t limit, std::string& bytes) {
  TWholeFile f = ReadWholeFile(path, limit);
  // Cleared before the outcome is looked at, so a failed read does not leave the caller with
  // earlier contents.
  bytes.clear();
  if (f.outcome == TWholeFile::Read) {
    bytes = std::move(f.bytes);
    return std::string();
  }
  if (f.outcome == TWholeFile::TooLarge)
    return "Файл " + Utf8ToCp1251(path) + " больше " + std::to_string(limit >> 20) +
           " МБ: такой файл не может быть прочитан.";
  return "Не могу открыть файл " + Utf8ToCp1251(path) + ": " + NotReadReason(f);
}

// ------------------------------------------------------------ NXY import

bool NoRoomFor(const TDataTable& base, const char* name) {
  // The count stops at the size of the field. A name that fills it entirely, or an empty one, is
  // not a matter of room and gives false, and the length tests come before FindPoint so that it
  // gets only a name that fits.
  size_t len = strnlen(name, sizeof(TDataPoint::Name));
  // A point already in the base needs no new place, so even a full base has room for it.
  return len > 0 && len < sizeof(TDataPoint::Name) && base.Count >= base.Capacity && base.FindPoint(name) < 0;
}

// At most `named` names are listed and the rest are counted: 12 names with a limit of 10 end in "и
// ещё 2".
std::string PointsNotTakenText(const std::vector<std::string>& names, size_t named) {
  std::string text = "Не добавлено точек: " + std::to_string(names.size()) + " (в базе может быть не более " +
                     std::to_string(TDataTable::MaxPoints) + " точек): ";
  for (size_t i = 0; i < names.size() && i < named; ++i) text += (i ? ", " : "") + names[i];
  if (names.size() > named)
    text += " и ещё " + std::to_string(names.size() - named) + " (все названы в окне \"Сообщения\")";
  return text + ".";
}

std::string ImportNXY(TDataTable& base, const std::string& bytes, TNXYCounts* counts) {
  TNXYCounts none;
  // The counts are added to and not reset here, so the caller passes fresh ones. Without counts a
  // local set takes them.
  TNXYCounts& n = counts ? *counts : none;
  // The whole list is read first: a damaged line leaves the base as it was,
  // and no point of the list is asked about.
  struct TLine {
    std::string name;
    double x, y;
  };
  std::vector<TLine> lines;
  size_t at = 0;
  // Lines are numbered from 1 for the messages. The last one needs no line feed, and a CR before
  // the line feed is taken as a blank.
  for (int line = 1; at < bytes.size(); ++line) {
    size_t end = bytes.find('\n', at);
    std::string text = bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? bytes.size() : end + 1;
    std::vector<std::string> fields;
    size_t p = 0;
    while (fields.size() < 3) {
      p = text.find_first_not_of(" \t\r\n", p);
      if (p == std::string::npos) break;
      size_t q = text.find_first_of(" \t\r\n", p);
      fields.push_back(text.substr(p, q == std::string::npos ? std::string::npos : q - p));
      p = q;
    }
    // The first line with fewer than three fields, a blank one included, ends the list without a
    // message, and nothing after it is read. Fields beyond the third are ignored.
    if (fields.size() < 3) break;
    double x = 0, y = 0;
    if (!Coordinate(fields[1], x) || !Coordinate(fields[2], y))
      return "В строке " + std::to_string(line) + " нет координат точки " + fields[0] + ": " + fields[1] + " " +
             fields[2];
    const std::string far = PointProblem(fields[0].c_str(), x, y);
    if (!far.empty()) return "В строке " + std::to_string(line) + ": " + far;
    lines.push_back({std::move(fields[0]), x, y});
  }
  // Reached only when the whole list has been accepted; from here on a refused point is counted
  // and the loop goes on.
  TDataTable::TChanges changes(base);
  for (const TLine& l : lines) {
    const char* name = l.name.c_str();
    // Asked before AddPoint so that the names lacking a place can be listed. They count in Refused
    // as well.
    if (NoRoomFor(base, name)) {
      n.NoRoom.push_back(l.name);
      ++n.Refused;
      continue;
    }
    // The lookup is made anew for each line, so a number repeated in the list finds the point its
    // earlier line added: a new point given twice alike, and accepted both times, counts as one
    // added and one same.
    const int held = name[0] && l.name.size() < sizeof(TDataPoint::Name) ? base.FindPoint(name) : -1;
    // Copied before AddPoint, which may overwrite the point; the copy is what tells a change from
    // a repeat.
    const TDataPoint before = held >= 0 ? base.Points[held] : TDataPoint{};
    if (!base.AddPoint(name, l.x, l.y, pkUser)) {
      ++n.Refused;
    } else if (held < 0) {
      ++n.Added;
    } else {
      const TDataPoint& after = base.Points[held];
      const bool same = after.X == before.X && after.Y == before.Y && after.Kind == before.Kind;
      ++(same ? n.Same : n.Changed);
    }
  }
  return std::string();
}

std::string NXYImportedText(const std::string& shownPath, const TNXYCounts& counts) {
  std::string text = "Импорт из файла " + shownPath + ": точек добавлено " + std::to_string(counts.Added) +
                     ", изменено " + std::to_string(counts.Changed) + ", не принято " + std::to_string(counts.Refused);
  if (counts.Same) text += ", совпало с базой " + std::to_string(counts.Same);
  text += ".";
  // These points are already part of the refused count above; here they are named.
  if (!counts.NoRoom.empty()) text += " " + PointsNotTakenText(counts.NoRoom);
  return text;
}

// ------------------------------------------------------------ Kartex

namespace {
// The smallest records, for the test of a count against the bytes left.
constexpr size_t PointBytes = 2 + 8 * 8;
// Three strings of at least one byte each, ten doubles and the four-byte point count make 87
// bytes; a point with two strings and eight doubles takes 66.
constexpr size_t StationBytes = 3 + 10 * 8 + 4;

bool ReadDoubles(ipstream& is, double* v, int n) {
  // All n values are read even after a failure; the state of the stream is tested once at the end.
  for (int i = 0; i < n; ++i) v[i] = is.readDouble();
  return is.good();
}
void WriteDoubles(opstream& os, const double* v, int n) {
  for (int i = 0; i < n; ++i) os.writeDouble(v[i]);
}
}  // namespace

bool TKTXPoint::Read(ipstream& is) {
  Name = is.readString(19);
  Code = is.readString(9);
  // AddKartexPages takes the direction from Values[0], the zenith angle from Values[1] and the
  // slope distance from Values[7].
  return ReadDoubles(is, Values, 8);
}

void TKTXPoint::Write(opstream& os) const {
  os.writeString(Name);
  os.writeString(Code);
  WriteDoubles(os, Values, 8);
}

bool TKTXStation::Read(ipstream& is) {
  Name = is.readString(19);
  Code = is.readString(9);
  // The result is not looked at here, since the test of the stream after the count covers
  // everything read so far.
  ReadDoubles(is, Values1, 5);
  BackSight = is.readString(19);
  ReadDoubles(is, Values2, 5);
  uint32_t count = is.readWord32();
  // The count is checked before memory is taken for it: with 6600 bytes left at most 100 points
  // can follow, so a count of 1000 fails at once.
  if (!is.good() || count > is.remaining() / PointBytes) {
    is.setFail();
    return false;
  }
  Points.resize(count);
  for (TKTXPoint& p : Points)
    if (!p.Read(is)) return false;
  return is.good();
}

// The order of the fields must stay that of Read, as nothing in the record names them.
void TKTXStation::Write(opstream& os) const {
  os.writeString(Name);
  os.writeString(Code);
  WriteDoubles(os, Values1, 5);
  os.writeString(BackSight);
  WriteDoubles(os, Values2, 5);
  os.writeWord32(uint32_t(Points.size()));
  for (const TKTXPoint& p : Points) p.Write(os);
}

bool TKTXMeasure::Read(ipstream& is) {
  Stations.clear();
  uint32_t count = is.readWord32();
  bool ok = is.good() && count <= is.remaining() / StationBytes;
  if (ok) {
    Stations.resize(count);
    for (TKTXStation& s : Stations)
      if (!(ok = s.Read(is))) break;
  }
  // A measure is read whole or not at all: after any failure no station is kept.
  if (!ok || !is.good()) {
    Stations.clear();
    return false;
  }
  return true;
}

void TKTXMeasure::Write(opstream& os) const {
  os.writeWord32(uint32_t(Stations.size()));
  for (const TKTXStation& s : Stations) s.Write(os);
}

std::string KartexNameProblem(const TKTXMeasure& measure) {
  for (const TKTXStation& s : measure.Stations) {
    std::string problem = NameProblem(s.Name);
    // A station may lack a back sight, so only a name that is present is tested. The first problem
    // found is returned, and an empty string when there is none.
    if (problem.empty() && !s.BackSight.empty()) problem = NameProblem(s.BackSight);
    for (size_t i = 0; problem.empty() && i < s.Points.size(); ++i) problem = NameProblem(s.Points[i].Name);
    if (!problem.empty()) return problem;
  }
  return std::string();
}

TKartexCounts AddKartexPages(TFieldBook& book, TOvMDIClient* client, const TKTXMeasure& measure) {
  // The field book shows a distance to the centimetre: a shorter one shows
  // as none.
  constexpr double LeastDistance = 0.005;
  TKartexCounts counts;
  for (const TKTXStation& s : measure.Stations) {
    // The page gets the present number of pages as its index, so it has to be created before it is
    // added to the book.
    auto* page = new TPage(client, int(book.Pages.size()), &book, 0, s.Name.c_str());
    book.Pages.push_back(page);
    TJournalPagePoint back;
    back.SetName(s.BackSight.c_str());
    back.Direction = s.Values2[3];
    // The back sight is the first point of its page, ahead of the measured ones.
    page->Points.push_back(back);
    for (const TKTXPoint& p : s.Points) {
      TJournalPagePoint o;
      o.SetName(p.Name.c_str());
      o.Direction = p.Values[0];
      // The distance counts as absent until the test below accepts it. The point is added to the
      // page in each case, so its direction is kept.
      o.Distance = NoValue;
      // The horizontal distance: a slope of 100 at a zenith angle of 270 degrees gives -100, held
      // as 100 and counted under SecondFace.
      const double slope = p.Values[7], d = slope * std::sin(p.Values[1]);
      // A zenith angle of the second face gives a negative product, the same
      // line measured the other way round. A direction-only point gives 0,
      // and a zenith of 0 or pi next to nothing: the work holds them as no
      // distance, as it does what is no number. A slope distance below 0 is
      // no measurement at all.
      if (slope < 0) {
        ++counts.NegativeSlope;
      } else if (std::isfinite(d) && std::fabs(d) >= LeastDistance) {
        o.Distance = std::fabs(d);
        if (d < 0) ++counts.SecondFace;
      } else {
        ++counts.Unmeasured;
      }
      page->Points.push_back(o);
    }
  }
  return counts;
}
