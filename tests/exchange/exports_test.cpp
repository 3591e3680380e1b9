// The drawing and list exports byte for byte, the arcs' bulges, the DXF read
// by an independent reader, and the NXY and Kartex imports.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "exchangetest.h"
#include "contourexport.h"
#include "contouritems.h"
#include "exports.h"
#include "pstream.h"
#include "scripted.h"

namespace {

TExportContour Contour(std::vector<std::string> points, int index = 0, std::string labels = "") {
  TExportContour c;
  c.Points = std::move(points);
  c.Index = index;
  c.DXFLabels = std::move(labels);
  return c;
}

// The search resumes one byte after each hit, so overlapping matches would each count. The
// patterns used here, such as "\r\n", cannot overlap themselves, so the result is the plain number
// of occurrences.
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The base's Y comes first because it goes under group 10, the drawing's horizontal axis, and the
// base's X goes under group 20. Point 3, with X = 2 and Y = 0, is therefore Vertex("0.00",
// "2.00").
std::string Vertex(const char* y, const char* x, const char* layer = "parcel") {
  return std::string("0\r\nVERTEX\r\n10\r\n") + y + "\r\n20\r\n" + x + "\r\n8\r\n" + layer + "\r\n";
}

}  // namespace

class Exports : public ExchangeTest {
 protected:
  // Points 1, 2 and 3 lie on the circle of radius 1 around (1, 0), and 1 and 3 are opposite ends
  // of a diameter. An arc from 1 through 2 to 3 is thus an exact half circle with bulge 1. Point 4
  // lies on the other side, so the contour has a straight part too. Moving any of the first three
  // changes the bulges, extents and vertex texts expected by the tests that call this.
  void ArcWork() {
    base.AddPoint("1", 0, 0, pkUser);
    base.AddPoint("2", 1, 1, pkUser);
    base.AddPoint("3", 2, 0, pkUser);
    base.AddPoint("4", 1, -5, pkUser);
  }
};

TEST_F(Exports, DXFOfAnEmptyWorkHasItsSectionsLayersAndNothingElse) {
  std::string layers;
  // The order of the names matters because the whole file is compared as one string. Their number
  // must agree with the 7 that the expected text gives after group 70 of the LAYER table.
  for (const char* l : {"point", "point_name", "text", "building", "parcel", "angle", "distance"})
    layers += std::string("0\r\nLAYER\r\n2\r\n") + l + "\r\n70\r\n0\r\n62\r\n0\r\n6\r\nCONTINUOUS\r\n";
  // With no points to measure, both corners of the extents are expected as 0.00 instead of some
  // starting value of a minimum or maximum search.
  EXPECT_EQ(WriteDXF(base, {}),
            "0\r\nSECTION\r\n2\r\nHEADER\r\n9\r\n$DWGCODEPAGE\r\n3\r\nANSI_1251\r\n9\r\n$EXTMAX\r\n10\r\n0.00\r\n20\r\n0.00\r\n9\r\n$EXTMIN\r\n10\r\n0.00\r\n20\r\n0.00\r\n"
            "0\r\nENDSEC\r\n0\r\nSECTION\r\n2\r\nTABLES\r\n0\r\nTABLE\r\n2\r\nLAYER\r\n70\r\n7\r\n" +
                layers +
                "0\r\nENDTAB\r\n0\r\nENDSEC\r\n0\r\nSECTION\r\n2\r\nBLOCKS\r\n0\r\nENDSEC\r\n"
                "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n");
}

TEST_F(Exports, DXFWritesPointsMarksAndContoursWithTheirArcs) {
  ArcWork();
  base.AddPoint("Н5", 512.3, 208.456, pkUser);
  TExportObjects objects(2);
  // Н5 is marked by both objects, so the test can tell whether a mark shared by two objects is
  // drawn twice.
  objects[0].Marks = {"Н5", "1"};
  objects[1].Marks = {"Н5"};
  // The contours put the arc in different places of the list. In the first it stands between two
  // ordinary entries. The second names point 9, which the base lacks. In the third, "@2" is the
  // last entry and has no successor in the list.
  objects[0].Parcels = {Contour({"1", "@2", "3", "4"}, 0, "<labels>"), Contour({"1", "9", "3"}),
                        Contour({"3", "4", "1", "@2"})};
  // A building contour gets a label text too, so that the last check can show that the writer
  // drops it. Here "@2" stands first and has no predecessor in the list.
  objects[0].Buildings = {Contour({"@2", "3", "4", "1"}, 0, "<not for buildings>")};
  std::string dxf = WriteDXF(base, objects);

  // The corners follow the drawing's axes: group 10 takes the largest and smallest Y, 208.456 and
  // -5, and group 20 takes the largest and smallest X, 512.3 and 0. They are rounded to
  // centimetres like the entities.
  EXPECT_NE(dxf.find("$EXTMAX\r\n10\r\n208.46\r\n20\r\n512.30\r\n9\r\n$EXTMIN\r\n10\r\n-5.00\r\n20\r\n0.00\r\n"),
            std::string::npos);
  EXPECT_NE(dxf.find("0\r\nPOINT\r\n10\r\n208.46\r\n20\r\n512.30\r\n62\r\n3\r\n8\r\npoint\r\n"), std::string::npos);
  // The point's name and its mark are separate TEXT entities at the same place. The name has
  // height 0.5 on layer point_name, and the mark below has height 1 on layer text.
  EXPECT_NE(dxf.find("0\r\nTEXT\r\n1\r\nН5\r\n10\r\n208.46\r\n20\r\n512.30\r\n40\r\n0.5\r\n11\r\n208.46\r\n21\r\n512.30\r\n"
                     "62\r\n0\r\n8\r\npoint_name\r\n"),
            std::string::npos);
  EXPECT_EQ(Count(dxf, "8\r\ntext\r\n"), 2u);  // 1 and Н5, each once
  EXPECT_NE(dxf.find("0\r\nTEXT\r\n1\r\nН5\r\n10\r\n208.46\r\n20\r\n512.30\r\n40\r\n1\r\n11\r\n208.46\r\n21\r\n512.30\r\n"
                     "62\r\n1\r\n8\r\ntext\r\n"),
            std::string::npos);
  // Flag 70 = 1 closes the polyline and 66 = 1 announces that vertices follow, so the first point
  // is not repeated at the end.
  const std::string head = "0\r\nPOLYLINE\r\n62\r\n4\r\n8\r\nparcel\r\n70\r\n1\r\n66\r\n1\r\n";
  // In {1, @2, 3, 4} the arc's middle point gets no vertex of its own; it becomes group 42 on the
  // vertex before it, point 1. The contour {1, 9, 3} stops at the unknown point 9: vertex 1 is
  // written, and point 3 is left out although the base has it.
  EXPECT_NE(dxf.find(head + Vertex("0.00", "0.00") + "42\r\n1.00000000\r\n" + Vertex("0.00", "2.00") +
                     Vertex("-5.00", "1.00") + "0\r\nSEQEND\r\n" + head + Vertex("0.00", "0.00") + "0\r\nSEQEND\r\n"),
            std::string::npos);
  // An arc last in the list ends at the first entry: its bulge, on the last
  // vertex, closes the ring.
  EXPECT_NE(dxf.find("0\r\nSEQEND\r\n" + head + Vertex("0.00", "2.00") + Vertex("-5.00", "1.00") +
                     Vertex("0.00", "0.00") + "42\r\n1.00000000\r\n0\r\nSEQEND\r\n"),
            std::string::npos);
  // An arc first in the list starts at the last entry: the bulge closes the ring.
  EXPECT_NE(dxf.find("0\r\nPOLYLINE\r\n62\r\n7\r\n8\r\nbuilding\r\n70\r\n1\r\n66\r\n1\r\n" + Vertex("0.00", "2.00", "building") +
                     Vertex("-5.00", "1.00", "building") + Vertex("0.00", "0.00", "building") +
                     "42\r\n1.00000000\r\n0\r\nSEQEND\r\n<labels>0\r\nENDSEC\r\n0\r\nEOF\r\n"),
            std::string::npos);
  EXPECT_EQ(dxf.find("<not for buildings>"), std::string::npos);
}

// A bulge is the tangent of a quarter of the arc's angle, positive when the arc runs
// anticlockwise. A half circle gives tan 45° = 1 and a quarter circle tan 22.5° = 0.41421356. Arcs
// that define no circle must give 0, which a drawing shows as a straight segment.
TEST(ArcBulge, SignAndSizeFollowTheArcInTheDrawingsAxes) {
  // The point (r, r) is the middle of the unit circle's first quadrant, so it lies exactly between
  // (1, 0) and (0, 1) on the arc.
  const double r = std::sqrt(0.5);
  const struct {
    double sx, sy, mx, my, ex, ey;  // system X, Y of S, M, E
    double bulge;
  } cases[] = {
      {0, 0, 1, 1, 2, 0, 1},           // half circle, anticlockwise in the drawing
      {2, 0, 1, 1, 0, 0, -1},          // the same the other way round
      {1, 0, r, r, 0, 1, -0.41421356},  // a quarter circle: tan 22.5°
      {0, 1, r, r, 1, 0, 0.41421356},
      {0, 0, 1, 0, 2, 0, 0},  // on one line: no circle
      {0, 0, 1, 1, 0, 0, 0},  // start and end alike
  };
  // Each pair is passed with Y before X, which turns the system's axes into the drawing's.
  // Swapping them back would mirror the figure and reverse the sign of each bulge that is not 0.
  // The tolerance of 1e-8 covers the eight decimals of the quarter circle's expected value.
  for (const auto& c : cases)
    EXPECT_NEAR(ArcBulge(c.sy, c.sx, c.my, c.mx, c.ey, c.ex), c.bulge, 1e-8) << c.mx << " " << c.my;
}

TEST_F(Exports, DXFReadsCleanInAnIndependentReader) {
  // Debian's own interpreter, which the package serves.
  if (std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null") != 0)
    GTEST_SKIP() << "python3-ezdxf is not installed";
  // These four points and the one added next make the five POINT entities that the script counts.
  ArcWork();
  base.AddPoint("Межа-7", 10, 20, pkUser);
  TExportObjects objects(1);
  objects[0].Marks = {"Межа-7"};
  // The script expects three vertices for these four entries, because "@2" survives only as the
  // bulge of 1 on the first vertex.
  objects[0].Parcels = {Contour({"1", "@2", "3", "4"})};
  objects[0].Buildings = {Contour({"1", "3", "4"})};
  WriteAll(Path("t.dxf"), WriteDXF(base, objects));
  // Read as any program would, without being told the code page.
  WriteAll(Path("check.py"),
           "import sys, ezdxf\n"
           "doc = ezdxf.readfile(sys.argv[1])\n"
           "assert doc.dxfversion == 'AC1009', doc.dxfversion\n"
           "auditor = doc.audit()\n"
           "assert not auditor.has_errors, [str(e) for e in auditor.errors]\n"
           "msp = doc.modelspace()\n"
           "parcel = [e for e in msp.query('POLYLINE') if e.dxf.layer == 'parcel'][0]\n"
           "assert parcel.is_closed\n"
           "v = list(parcel.vertices)\n"
           "assert len(v) == 3 and abs(v[0].dxf.bulge - 1) < 1e-9 and v[1].dxf.bulge == 0\n"
           "texts = [t.dxf.text for t in msp.query('TEXT')]\n"
           "assert '\\u041c\\u0435\\u0436\\u0430-7' in texts, texts\n"
           "assert len(msp.query('POINT')) == 5\n");
  std::string command = "/usr/bin/python3 " + Path("check.py") + " " + Path("t.dxf");
  // A failed assert ends Python with a non-zero status, so 0 means that the script ran through all
  // its checks.
  EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST_F(Exports, UCMScriptOfPointsMarksAndContours) {
  std::string empty = WriteUCM(base, {});
  // Even without points or contours the script has its fixed 23 lines, which set the drawing's
  // attributes.
  EXPECT_EQ(Count(empty, "\r\n"), 23u);
  // The closing settings are compared from the end of the text, so the check does not depend on
  // the lines before them.
  const std::string tail = "active txj lt\r\nlv=13\r\nwt=0\r\nco=0\r\n";
  EXPECT_EQ(empty.substr(empty.size() - tail.size()), tail);

  ArcWork();
  base.AddPoint("Н5", 512.3, 208.456, pkUser);
  TExportObjects objects(1);
  objects[0].Marks = {"Н5"};
  // The empty contour in the middle checks that it still yields a "place lstring" and a "reset",
  // and that it does not disturb the contours around it.
  objects[0].Parcels = {Contour({"1", "@2", "3", "4"}), Contour({}), Contour({"3", "4", "1", "@2"})};
  std::string ucm = WriteUCM(base, objects);
  // As in the DXF, the pair is the base's Y and then its X, rounded to centimetres.
  EXPECT_NE(ucm.find("place point\r\nxy=208.46,512.30\r\n"), std::string::npos);
  EXPECT_NE(ucm.find("tw=1\r\nactive txj lt\r\nplace text;Н5\r\nxy=208.46,512.30\r\nreset\r\nlv=11\r\n"),
            std::string::npos);
  // This format takes an arc by its start, middle and end, so no bulge is needed. The line string
  // is reset at point 1, the arc is placed through 2 to 3, and a new line string starts at 3.
  // Point 3 then appears twice, once as the end of the arc and once as the next entry. The ring is
  // closed by writing the first point again, as with xy=0.00,0.00 at the end of the first contour.
  EXPECT_NE(ucm.find("lv=11\r\nwt=0\r\nco=4\r\n"
                     "place lstring\r\nxy=0.00,0.00\r\nreset\r\nplace arc\r\nxy=0.00,0.00\r\nxy=1.00,1.00\r\nxy=0.00,2.00\r\n"
                     "place lstring\r\nxy=0.00,2.00\r\nxy=0.00,2.00\r\nxy=-5.00,1.00\r\nxy=0.00,0.00\r\nreset\r\n"
                     "place lstring\r\nreset\r\n"
                     // the last entry's arc ends at the first entry
                     "place lstring\r\nxy=0.00,2.00\r\nxy=-5.00,1.00\r\nxy=0.00,0.00\r\nreset\r\nplace arc\r\n"
                     "xy=0.00,0.00\r\nxy=1.00,1.00\r\nxy=0.00,2.00\r\nplace lstring\r\nxy=0.00,2.00\r\nxy=0.00,2.00\r\n"
                     "reset\r\n"
                     "lv=12\r\nwt=0\r\nco=7\r\nlv=13\r\nwt=0\r\nco=0\r\n"),
            std::string::npos);
}

TEST_F(Exports, PointListsAndMarks) {
  base.AddPoint("12", 234.5, 87.1, pkUser);
  // A source point is listed just like a user one. It is added second with the smaller number, so
  // the lists are seen to keep the base's order and not to sort by number.
  base.AddPoint("7", 1, 2, pkSource);
  EXPECT_EQ(WriteNXY(base), "12 234.50 87.10\r\n7 1.00 2.00\r\n");
  EXPECT_EQ(WriteXYN(base), "234.50 87.10 12\r\n1.00 2.00 7\r\n");
  TExportObjects objects(2);
  // Point 99 is not in the base, so its mark yields no line. Point 12 is marked by two objects and
  // is listed twice, unlike in the DXF, where a repeated mark is drawn once.
  objects[0].Marks = {"12", "99"};
  objects[1].Marks = {"12"};
  EXPECT_EQ(WriteMarks(base, objects), "12 234.50 87.10\r\n12 234.50 87.10\r\n");
  EXPECT_EQ(WriteNXY(TDataTable()), "");
}

// In an ID the letter is H for a building and C for a parcel, the first number is the object's
// place in the list and the second is the contour's Index. Buildings come before parcels within an
// object. The entries are copied without a look at the base: 3, 4, 5 and 8 are unknown to it and
// still written, and "@2" keeps its sign. An empty contour leaves an empty line under its ID.
TEST_F(Exports, OBJListsPointsThenEachObjectsBuildingsAndParcels) {
  base.AddPoint("1", 1, 2, pkUser);
  EXPECT_EQ(WriteOBJ(base, {}), "POINTS_BEGIN\r\n1 1.00 2.00\r\nPOINTS_END\r\n");
  TExportObjects objects(2);
  objects[0].Buildings = {Contour({"1", "@2", "3"}, 0)};
  objects[0].Parcels = {Contour({"1"}, 0), Contour({}, 1), Contour({"4", "5"}, 2)};
  objects[1].Parcels = {Contour({"8"}, 0)};
  EXPECT_EQ(WriteOBJ(base, objects),
            "POINTS_BEGIN\r\n1 1.00 2.00\r\nPOINTS_END\r\n"
            "ID=H-0-0\r\n1 @2 3 \r\nID=C-0-0\r\n1 \r\nID=C-0-1\r\n\r\nID=C-0-2\r\n4 5 \r\nID=C-1-0\r\n8 \r\n");
}

TEST(RK1, FixedRecordOf151Lines) {
  std::string rk1 = WriteRK1();
  // There is one line break fewer than there are lines, because the last line ends without one.
  EXPECT_EQ(Count(rk1, "\r\n"), 150u);
  // A search with rfind from position 0 can match at the very start only, so this is a prefix
  // test. The same form is used for messages in other tests.
  EXPECT_EQ(rk1.rfind("БЛК_ИДЕНТ=RC1,v1.0\r\n", 0), 0u);
  const std::string last = "\r\nКОНЕЦ_ФАЙЛА=<?\?\?\?>";
  EXPECT_EQ(rk1.substr(rk1.size() - last.size()), last);
  std::vector<std::string> lines;
  // The text after the last line break is pushed before the loop ends, even if it were empty.
  // Without that the final line would be missing from the count of 151.
  for (size_t at = 0; at <= rk1.size();) {
    size_t end = rk1.find("\r\n", at);
    lines.push_back(rk1.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 2;
  }
  ASSERT_EQ(lines.size(), 151u);
  // Line numbers start at 1 here, as an editor shows them. A line without "=" is its own key,
  // since substr then takes it whole.
  auto key = [&](int n) { return lines[size_t(n - 1)].substr(0, lines[size_t(n - 1)].find('=')); };
  const struct {
    int line;
    const char* key;
  } keys[] = {{12, "КОНЕЦ_БЛК"}, {13, "БЛК_З_ПОЛЬЗ"}, {36, "ФИО"},       {44, "БЛК_З_УЧАСТОК"}, {79, "КОНТУР"},
              {84, "XY"},        {85, "МАРКЕР"},      {90, "ЭКСПЛИКАЦИЯ"}, {104, "XY"},          {105, "ЭКСПЛИКАЦИЯ"},
              {111, "XY"},       {117, "БЛК_ОСНОВАНИЕ"}, {126, "ОСНОВАНИЕ2"}, {149, "НОТАРИУС4"}, {150, "КОНЕЦ_БЛК"}};
  for (auto [line, k] : keys) EXPECT_EQ(key(line), k) << line;
  // A byte 0x0F separates the code from its wording. The hex escape ends there because the next
  // character is not a hexadecimal digit.
  EXPECT_EQ(lines[1], "РАЙОТДЕЛ=1\x0FРайонный отдел");
  EXPECT_EQ(rk1.find('|'), std::string::npos);
}

TEST_F(Exports, NXYImportAddsUserPointsUpToTheFirstShortLine) {
  // The first line has a tab as separator and a trailing word, which is ignored; the second has a
  // decimal comma. The blank line ends the list, so point 7 is not read and two points remain.
  EXPECT_EQ(ImportNXY(base, "5\t100.004 200.006 word\r\n6 1,5 2\r\n\r\n7 3 4\r\n"), "");
  ASSERT_EQ(base.Count, 2);
  EXPECT_STREQ(base.Points[0].Name, "5");
  EXPECT_EQ(base.Points[0].Kind, pkUser);
  // User points are kept to the centimetre: 100.004 becomes 100.00 and 200.006 becomes 200.01.
  EXPECT_NEAR(base.Points[0].X, 100.00, 1e-9);
  EXPECT_NEAR(base.Points[0].Y, 200.01, 1e-9);
  EXPECT_NEAR(base.Points[1].X, 1.5, 1e-9);

  // A number too long for the base is left out; a line without coordinates
  // makes the list a damaged one, of which nothing is taken.
  std::string problem = ImportNXY(base, std::string(30, '9') + " 1 2\n8 1 2\n9 x 2\n10 1 2\n");
  EXPECT_EQ(problem, "В строке 3 нет координат точки 9: x 2");
  EXPECT_EQ(base.Count, 2);
  EXPECT_LT(base.FindPoint("8"), 0);
  // The same two lines without the damaged one are accepted, which shows that the number of 30
  // digits alone is no error.
  problem = ImportNXY(base, std::string(30, '9') + " 1 2\n8 1 2\n");
  EXPECT_EQ(problem, "");
  EXPECT_EQ(base.Count, 3);
  EXPECT_GE(base.FindPoint("8"), 0);
}

TEST_F(Exports, NXYImportTakesNoPointThatNoSurveyHolds) {
  const std::string far = " не может быть принята (допустимо не более 1000000000 м по модулю).";
  // The bound of 1000000000 is inclusive: EDGE sits on it with both signs and is taken, while one
  // centimetre more is refused. "nan" and 400 nines, too large for a double, are reported as
  // missing coordinates and not as values out of range. The message for К7 quotes the number only
  // up to its control character.
  const struct {
    std::string line;
    std::string problem;  // "" when the point is taken
  } cases[] = {
      {"FAR 100000000000000000000.00 5", "В строке 1: Точка FAR: координата X = 100000000000000000000.00" + far},
      {"SOUTH 5 -1000000000.01", "В строке 1: Точка SOUTH: координата Y = -1000000000.01" + far},
      {"NAN nan 5", "В строке 1 нет координат точки NAN: nan 5"},
      {"INF 5 " + std::string(400, '9'), "В строке 1 нет координат точки INF: 5 " + std::string(400, '9')},
      {"EDGE -1000000000 1000000000", ""},
      {"К7\x01 1 2", "В строке 1: Номер точки \"К7...\" не принят: в нём управляющий символ (код 1). Номер точки "
                     "пишется одной строкой видимых знаков."},
  };
  for (const auto& c : cases) {
    TDataTable fresh;
    // A sound line follows each case. Two points after a success and none after a failure show
    // that a refusal also stops the points that come later.
    EXPECT_EQ(ImportNXY(fresh, c.line + "\r\nNEXT 1 2\r\n"), c.problem) << c.line;
    EXPECT_EQ(fresh.Count, c.problem.empty() ? 2 : 0) << c.line;
  }
}

// A point list gives every point as the base's lines write it: read back,
// nothing is asked and nothing moves, whatever lies between two centimetres
// (6100.125 is written 6100.12); and a question always shows a change.
TEST_F(Exports, APointListReadBackIsTheSamePointAndAQuestionAlwaysShowsAChange) {
  std::vector<std::string> asked;
  // The script holds a reference to the local list of questions, so the previous one must be put
  // back before the test ends. Answering No leaves the source points as they are, which lets the
  // same base serve all the shifts below.
  ModalAnswer previous = SetModalScript([&asked](ModalRequest& r) {
    asked.push_back(r.text);
    return int(IDNO);
  });
  // 6100.125 and 2120.375 are exact in binary and lie halfway between two centimetres, where the
  // rounding rule decides the written digit.
  base.AddPoint("X", 6100.125, 2120.375, pkSource);
  // The X values run from 6098 to 6101.995 in steps of 5 mm, so that they fall on and halfway
  // between centimetres. The Y values are negative and shifted by 0, 0.5 or 1 mm, which tries the
  // rounding below zero too.
  for (int k = 0; k < 800; ++k) {
    const double v = 6100 + (k - 400) * 0.005;
    base.AddPoint(("H" + std::to_string(k)).c_str(), v, -v - 0.0005 * (k % 3), pkSource);
  }
  // The list is read back into the base it came from, so this copy is needed to notice a point
  // that moved.
  const TDataTable::TState before = base.State();
  TNXYCounts counts;
  EXPECT_EQ(ImportNXY(base, WriteNXY(base), &counts), "");
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_EQ(asked.size(), 0u) << asked.front();
  EXPECT_EQ(counts.Same, base.Count);
  EXPECT_EQ(counts.Added + counts.Changed + counts.Refused, 0);
  for (int i = 0; i < base.Count; ++i) {
    // The comparison is exact on purpose: a point that kept only its written centimetres would
    // differ by some millimetres.
    EXPECT_EQ(base.Points[i].X, before.Points[size_t(i)].X) << base.Points[i].Name;
    EXPECT_EQ(base.Points[i].Y, before.Points[size_t(i)].Y) << base.Points[i].Name;
    EXPECT_EQ(base.Points[i].Kind, pkSource) << base.Points[i].Name;
  }

  // "X = a Y = b" after `from`.
  auto place = [](const std::string& text, size_t from) {
    // The search for the end starts behind " Y = ", which is five characters long. The value ends
    // at a comma or carriage return, or at the end of the text. Two results are then equal exactly
    // when both shown coordinates are.
    const size_t x = text.find("X = ", from), y = text.find(" Y = ", x), end = text.find_first_of(",\r", y + 5);
    return text.substr(x + 4, y - x - 4) + "/" + text.substr(y + 5, end == std::string::npos ? end : end - y - 5);
  };
  for (int i = 0; i < base.Count; ++i)
    for (double d : {-0.006, -0.005, -0.004, 0.004, 0.005, 0.006, 0.01}) {
      // A copy is passed, so the name and coordinates do not refer to the table while AddPoint
      // works on it.
      const TDataPoint p = base.Points[i];
      base.AddPoint(p.Name, p.X + d, p.Y, pkUser);
    }
  // More questions than points means that shifts were asked about on a large scale, so the loop
  // below does not pass for want of questions.
  EXPECT_GT(asked.size(), size_t(base.Count));
  for (const std::string& q : asked) {
    const size_t now = q.find("новые");
    ASSERT_NE(now, std::string::npos) << q;
    // The old place is read from the start of the question and the new one from the word "новые".
    // If they were equal, the user would be asked about a change that the text does not show.
    EXPECT_NE(place(q, 0), place(q, now)) << q;
  }
  EXPECT_EQ(base.Count, int(before.Points.size()));
  SetModalScript(previous);
}

TEST_F(Exports, NXYImportOfASourcePointAsksFirst) {
  base.AddPoint("1", 10, 20, pkSource);
  ScriptedAnswerer user;
  // The answer is set before the import, because the question comes up while ImportNXY is running.
  user.Answer(ModalKind::MessageBox, IDYES);
  EXPECT_EQ(ImportNXY(base, "1 11 21\n"), "");
  ASSERT_EQ(user.Asked().size(), 1u);
  EXPECT_EQ(user.Asked()[0].text.rfind("Внимание, подтвердите изменение координат точки 1", 0), 0u);
  // A confirmed change turns the source point into a user point with the new coordinates.
  EXPECT_EQ(base.Points[0].Kind, pkUser);
  EXPECT_EQ(base.Points[0].X, 11);
}

namespace {

// Values[1] holds the zenith angle and Values[7] the slope distance, so the horizontal distance is
// Values[7] times the sine of Values[1]. For point 11 that is 100 · sin 60° = 86.60, for point 12
// it is 100, and for point 13 it is -100.
TKTXMeasure TwoStations() {
  TKTXMeasure m;
  TKTXStation s;
  s.Name = "10";
  s.BackSight = "9";
  s.Values2[3] = 1.25;
  TKTXPoint p;
  p.Name = "11";
  p.Values[0] = 0.5;
  p.Values[1] = M_PI / 3;
  p.Values[7] = 100;
  s.Points = {p, p, p, p};
  s.Points[1].Name = "12";
  s.Points[1].Values[1] = M_PI / 2;
  s.Points[2].Name = "13";  // a negative product: the line measured the other way
  s.Points[2].Values[1] = -M_PI / 2;
  s.Points[3].Name = "14";  // direction only: the product is 0
  s.Points[3].Values[7] = 0;
  m.Stations.push_back(s);
  s.Points.clear();
  m.Stations.push_back(s);  // a second station of the same name, without points
  return m;
}

}  // namespace

TEST_F(Exports, KartexStationsBecomeClosedPagesAfterTheExistingOnes) {
  // One page exists beforehand, so the imported stations must be found at indexes 1 and 2.
  AddStation("1");
  opstream out;
  // The measurements go through the file format and back before the conversion, so a field lost by
  // Write or Read would show up in the pages.
  TwoStations().Write(out);
  ipstream in(out.data());
  TKTXMeasure m;
  ASSERT_TRUE(m.Read(in));
  const TKartexCounts counts = AddKartexPages(book, nullptr, m);
  EXPECT_EQ(counts.Unmeasured, 1);
  EXPECT_EQ(counts.SecondFace, 1);
  ASSERT_EQ(book.Pages.size(), 3u);
  const TPage& first = *book.Pages[1];
  EXPECT_EQ(first.StationName, "10");
  EXPECT_FALSE(first.IsOpen);
  // The back sight takes the first row, with Values2[3] as its direction and no distance. The four
  // measured points follow in their order.
  ASSERT_EQ(first.Points.size(), 5u);
  EXPECT_STREQ(first.Points[0].Name, "9");
  EXPECT_EQ(double(first.Points[0].Direction), 1.25);
  EXPECT_FALSE(IsSet(first.Points[0].Distance));
  EXPECT_STREQ(first.Points[1].Name, "11");
  EXPECT_EQ(std::string(TLinear(first.Points[1].Distance).AsString()), "86.60");
  EXPECT_NEAR(first.Points[2].Distance, 100, 1e-9);
  EXPECT_NEAR(first.Points[3].Distance, 100, 1e-9);
  // What the work file cannot hold is no distance from the start.
  EXPECT_FALSE(IsSet(first.Points[4].Distance));
  // Stations of the same name are not merged. The second has no points of its own, so its page
  // holds the back sight's row alone.
  EXPECT_EQ(book.Pages[2]->StationName, "10");
  EXPECT_EQ(book.Pages[2]->Points.size(), 1u);
}

// A horizontal distance the field book would show as 0.00 is none, and a
// negative slope distance is no measurement; neither is a second face.
TEST_F(Exports, KartexDistancesOfNothingOrBelowZeroAreNone) {
  // The slope's sign is judged before the product: with zenith 3π/2 and slope -100 the product is
  // +100, and still there is no distance. With slope +100 the product is -100, a second face, and
  // its size is taken. The sine of M_PI is not exactly 0 in floating point, so zero has to be
  // judged by the shown centimetres, as for 0.004.
  const struct {
    double zenith, slope;
    const char* shown;  // "-": no distance
  } cases[] = {
      {0, 100, "-"},          {M_PI, 100, "-"},          {2 * M_PI, 100, "-"},  {M_PI / 2, 0.004, "-"},
      {M_PI / 2, -100, "-"},  {3 * M_PI / 2, -100, "-"}, {3 * M_PI / 2, 100, "100.00"},
      {M_PI / 2, 0.01, "0.01"},
  };
  TKTXMeasure m;
  m.Stations.resize(1);
  for (const auto& c : cases) {
    TKTXPoint p;
    p.Name = "P";
    p.Values[1] = c.zenith;
    p.Values[7] = c.slope;
    m.Stations[0].Points.push_back(p);
  }
  const TKartexCounts counts = AddKartexPages(book, nullptr, m);
  EXPECT_EQ(counts.Unmeasured, 4);
  EXPECT_EQ(counts.NegativeSlope, 2);
  EXPECT_EQ(counts.SecondFace, 1);
  ASSERT_EQ(book.Pages.size(), 1u);
  const TPage& page = *book.Pages[0];
  // Row 0 is the back sight, which is why case i is found at row i + 1.
  ASSERT_EQ(page.Points.size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const TJournalPagePoint& o = page.Points[i + 1];
    EXPECT_EQ(IsSet(o.Distance) ? std::string(TLinear(o.Distance).AsString()) : "-", cases[i].shown)
        << cases[i].zenith << " " << cases[i].slope;
  }
}

TEST(Kartex, AFileCutAnywhereOrWithLongTextsIsRefusedWhole) {
  opstream out;
  TwoStations().Write(out);
  const std::string& whole = out.data();
  // Each proper prefix of a good file must fail and leave no stations behind, so a caller cannot
  // pick up half a file.
  for (size_t n = 0; n < whole.size(); ++n) {
    ipstream in(whole.substr(0, n));
    TKTXMeasure m;
    EXPECT_FALSE(m.Read(in)) << n;
    EXPECT_TRUE(m.Stations.empty());
  }
  TKTXMeasure longName = TwoStations();
  // The long name is in the second station, so the refusal comes after a first station that can be
  // read.
  longName.Stations[1].Name = std::string(20, 'x');
  opstream bad;
  longName.Write(bad);
  ipstream in(bad.data());
  TKTXMeasure m;
  EXPECT_FALSE(m.Read(in));
  // A count beyond what the file can hold is refused before anything is made.
  opstream huge;
  huge.writeWord32(0xFFFFFFFF);
  ipstream hin(huge.data());
  EXPECT_FALSE(m.Read(hin));
}

TEST_F(Exports, TheSampleFilesReadBack) {
  std::string nxy = ReadAll(ORVENA_EXAMPLES "/sample.nxy");
  EXPECT_EQ(ImportNXY(base, nxy), "");
  // The sample is already in the writer's own format, so reading and writing it must return the
  // same bytes.
  EXPECT_EQ(WriteNXY(base), nxy);
  ipstream in(ReadAll(ORVENA_EXAMPLES "/sample.ktx"));
  TKTXMeasure m;
  ASSERT_TRUE(m.Read(in));
  EXPECT_FALSE(m.Stations.empty());
  // The checks that need no reader stand before the skip and run on a machine without it as well.
  if (std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null") != 0) GTEST_SKIP() << "python3-ezdxf is not installed";
  // Without a code page given, the names come out in Cyrillic, and the
  // sample parcel's outline, arcs included, encloses its area.
  WriteAll(Path("audit.py"),
           "import sys, math, ezdxf\n"
           "doc = ezdxf.readfile(sys.argv[1])\n"
           "assert doc.dxfversion == 'AC1009'\n"
           "assert not doc.audit().has_errors\n"
           "msp = doc.modelspace()\n"
           "names = [t.dxf.text for t in msp.query('TEXT') if t.dxf.layer == 'point_name']\n"
           "assert '\\u0414\\u043e\\u043c-3' in names, names\n"
           "def area(pl):\n"
           "    v = [(p.dxf.location.x, p.dxf.location.y, p.dxf.bulge) for p in pl.vertices]\n"
           "    a = 0\n"
           "    for i, (x1, y1, b) in enumerate(v):\n"
           "        x2, y2, _ = v[(i + 1) % len(v)]\n"
           "        a += (x1 * y2 - x2 * y1) / 2\n"
           "        if b:\n"
           "            t = 4 * math.atan(b)\n"
           "            r = math.hypot(x2 - x1, y2 - y1) / (2 * math.sin(t / 2))\n"
           "            a += r * r / 2 * (t - math.sin(t))\n"
           "    return abs(a)\n"
           "parcels = [area(p) for p in msp.query('POLYLINE') if p.dxf.layer == 'parcel']\n"
           "assert any(abs(a - 1702.29) <= 0.01 for a in parcels), parcels\n");
  // The script adds to the polygon's area a circle segment for each bulge: the angle is t =
  // 4·atan(b) and the segment r²/2·(t − sin t). For b = 1 that makes t = π, r half the chord and
  // the segment half a disc. A negative bulge gives a negative segment and so takes area away.
  std::string command = "/usr/bin/python3 " + Path("audit.py") + " " ORVENA_EXAMPLES "/sample.dxf";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

namespace {

// It lends the contours the test's table. It keeps a reference, so the table must outlive the
// host.
class BaseHost : public TContourHost {
 public:
  explicit BaseHost(TDataTable& base) : base_(base) {}
  TDataTable* Base() override { return &base_; }

 private:
  TDataTable& base_;
};

}  // namespace

TEST_F(Exports, AnObjectsContoursReachTheExportsWithLabelsAndAreas) {
  base.AddPoint("1", 0, 0, pkUser);
  base.AddPoint("2", 0, 10, pkUser);
  base.AddPoint("3", 10, 0, pkUser);
  BaseHost host(base);
  TContourOwner owner;
  owner.Host = &host;
  auto* parcel = new TCatalog(nullptr, 0, &owner, 0);
  // A right triangle with two sides of 10 has the area of 50 that the ФОД contour must carry.
  parcel->Points = {"1", "2", "3"};
  parcel->Regime = 1005;
  owner.Catalogs.push_back(parcel);
  // The count is kept beside the vector and has to be set by hand whenever an entry is added here.
  owner.CatalogCount = 1;
  auto* house = new THouse(nullptr, 0, &owner, 0);
  house->Points = {"1", "@2", "3"};
  house->Floors = "2";
  owner.Houses.push_back(house);
  owner.HouseCount = 1;

  TExportObject e;
  ExportContoursOf(owner, e);
  ASSERT_EQ(e.Parcels.size(), 1u);
  // The names are passed on as entered. For the house below this includes "@2", because the
  // exports work out the arc themselves.
  EXPECT_EQ(e.Parcels[0].Points, parcel->Points);
  EXPECT_NE(e.Parcels[0].DXFLabels.find("8\r\nangle\r\n"), std::string::npos);
  ASSERT_EQ(e.Buildings.size(), 1u);
  EXPECT_EQ(e.Buildings[0].Points, house->Points);

  TFODObject f;
  FODContoursOf(owner, f);
  ASSERT_EQ(f.Parcels.size(), 1u);
  EXPECT_NEAR(f.Parcels[0].Area, 50, 1e-9);
  EXPECT_EQ(f.Parcels[0].Regime, 1005);
  ASSERT_EQ(f.Houses.size(), 1u);
  EXPECT_EQ(f.Houses[0].Floors, "2");
  // The test created the contours with new and frees them itself. That has to wait until both
  // exports have been compared with them.
  for (auto* h : owner.Houses) delete h;
  for (auto* c : owner.Catalogs) delete c;
}
