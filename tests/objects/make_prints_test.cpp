// Every report of the sample work printed to PDF by make_prints and read
// back: the files it names, the act's traverse volume, the outline's address
// line, no text of any page outside its page, and nothing drawn where a
// printer cannot print. Then a work with the hard cases of the figures: each
// page and the exchange files agree on them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "codepage.h"
#include "commandoutput.h"

namespace {

namespace fs = std::filesystem;

std::string Text(const fs::path& pdf) { return orvtest::CommandOutput("pdftotext -layout '" + pdf.string() + "' -"); }

// The pages of a PDF that have a dark pixel within `mm` of the paper's edge,
// rendered at a low resolution without smoothing ("3 at 12,4" for page 3).
std::vector<std::string> PagesDarkAtTheEdge(const fs::path& pdf, const fs::path& scratch, double mm) {
  constexpr int kDpi = 50;
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  orvtest::CommandOutput("pdftoppm -r " + std::to_string(kDpi) + " -gray -aa no -aaVector no '" + pdf.string() +
                         "' '" + (scratch / "p").string() + "'");
  const int edge = int(std::ceil(mm / 25.4 * kDpi));
  std::vector<std::string> dark;
  int pages = 0;
  for (const auto& entry : fs::directory_iterator(scratch)) {
    ++pages;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    in.get();
    const std::string pixels((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (magic != "P5" || w <= 0 || h <= 0 || pixels.size() < size_t(w) * h) {
      dark.push_back(entry.path().filename().string() + " unreadable");
      continue;
    }
    bool found = false;
    for (int y = 0; y < h && !found; ++y)
      for (int x = 0; x < w && !found; ++x) {
        const bool near = x < edge || y < edge || x >= w - edge || y >= h - edge;
        if (near && static_cast<unsigned char>(pixels[size_t(y) * w + x]) < 128) {
          dark.push_back(entry.path().stem().string() + " at " + std::to_string(x) + "," + std::to_string(y));
          found = true;
        }
      }
  }
  if (pages == 0) dark.push_back("no page rendered");
  return dark;
}

bool Contains(const std::string& text, const char* cp1251) { return text.find(Cp1251ToUtf8(cp1251)) != std::string::npos; }

// A minus sign right before a digit: a negative figure.
bool HasNegativeFigure(const std::string& text) {
  for (size_t at = text.find('-'); at != std::string::npos; at = text.find('-', at + 1))
    if (at + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[at + 1]))) return true;
  return false;
}

// The areas of the closed polylines of a DXF file that have an arc (a bulge)
// among their vertices: the straight polygon and the segment of each arc.
std::vector<double> ArcPolylineAreas(const std::string& dxf) {
  std::vector<double> areas;
  std::istringstream in(dxf);
  std::vector<std::pair<int, std::string>> groups;
  for (std::string code, value; std::getline(in, code) && std::getline(in, value);) {
    if (!value.empty() && value.back() == '\r') value.pop_back();
    groups.emplace_back(std::stoi(code), value);
  }
  struct Vertex {
    double x = 0, y = 0, bulge = 0;
  };
  std::vector<Vertex> ring;
  for (const auto& [code, value] : groups) {
    if (code == 0 && value == "POLYLINE") ring.clear();
    if (code == 0 && value == "VERTEX") ring.emplace_back();
    if (ring.empty()) continue;
    if (code == 10) ring.back().x = std::stod(value);
    if (code == 20) ring.back().y = std::stod(value);
    if (code == 42) ring.back().bulge = std::stod(value);
    if (code == 0 && value == "SEQEND") {
      double area = 0;
      bool arc = false;
      for (size_t i = 0; i < ring.size(); ++i) {
        const Vertex& a = ring[i];
        const Vertex& b = ring[(i + 1) % ring.size()];
        area += 0.5 * ((a.x - ring[0].x) * (b.y - ring[0].y) - (b.x - ring[0].x) * (a.y - ring[0].y));
        if (a.bulge == 0) continue;
        arc = true;
        // The arc spans 4·atan(bulge); a positive bulge turns anticlockwise.
        const double t = 4 * std::atan(std::fabs(a.bulge)), c = std::hypot(b.x - a.x, b.y - a.y);
        const double r = c / (2 * std::sin(t / 2));
        area += (a.bulge > 0 ? 1 : -1) * r * r / 2 * (t - std::sin(t));
      }
      if (arc) areas.push_back(std::fabs(area));
      ring.clear();
    }
  }
  return areas;
}

TEST(MakePrints, EveryReportOfTheSampleWorkLiesOnItsPages) {
  const fs::path dir = fs::temp_directory_path() / ("orvena-prints-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  std::string command = "'";
  command.append(MAKE_PRINTS).append("' '").append(SAMPLE_WORK).append("' '").append(dir.string());
  command.append("' 2>/dev/null; echo rc=$?");
  const std::string listed = orvtest::CommandOutput(command);
  ASSERT_NE(listed.find("rc=0"), std::string::npos) << listed;
  for (const char* name : {"book-titles", "book-scheme", "book-source-points", "station-2-1", "traverse-1",
                           "object-1-parcel-1-catalogue", "object-1-parcel-1-plan", "object-1-parcel-1-scheme",
                           "object-1-building-1-explication", "object-1-building-1-outline", "object-1-title",
                           "object-1-explications", "object-1-acceptance-act", "object-1-lands-by-kind",
                           "plan-500"})
    EXPECT_TRUE(fs::exists(dir / (std::string(name) + ".pdf"))) << name;

  // The act counts the work's one traverse of 627.344 m.
  EXPECT_NE(Text(dir / "object-1-acceptance-act.pdf").find(Cp1251ToUtf8("- теодолитные ходы 0.6 км;")),
            std::string::npos);
  EXPECT_NE(Text(dir / "object-1-building-1-outline.pdf").find(Cp1251ToUtf8("Адрес работ : ул. Мира, 5")),
            std::string::npos);

  const fs::path pagesDir = dir.string() + "-pages";
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".pdf") continue;
    ++files;
    const auto words = orvtest::PdfWords(entry.path().string());
    EXPECT_FALSE(words.empty()) << entry.path();
    for (const auto& w : words)
      EXPECT_TRUE(w.XMin >= 0 && w.XMax <= w.PageWidth && w.YMin >= 0 && w.YMax <= w.PageHeight)
          << entry.path().filename() << " page " << w.Page << ": " << w.Text << " at " << w.XMin << ","
          << w.YMin << " - " << w.XMax << "," << w.YMax;
    // A printer's printable area ends 5 mm inside the paper's edge.
    for (const std::string& page : PagesDarkAtTheEdge(entry.path(), pagesDir, 4))
      ADD_FAILURE() << entry.path().filename() << ": dark within 4 mm of the edge on " << page;
  }
  EXPECT_GE(files, 20);
  fs::remove_all(pagesDir);
  if (!getenv("KEEPPDF")) fs::remove_all(dir);
}

// The figures' work made afresh in `dir` as figures.jrn, its prints in
// dir/pdf and, with `exchange`, its exchange files in dir; the shell's
// "rc=N" of the whole.
std::string MakeFiguresWork(const fs::path& dir, bool exchange) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string work = (dir / "figures.jrn").string();
  std::string command = "'";
  command.append(FIGURES_WORK).append("' '").append(SAMPLE_WORK).append("' '").append(work);
  command.append("' 2>/dev/null && '").append(MAKE_PRINTS).append("' '").append(work).append("' '");
  command.append((dir / "pdf").string()).append("' >/dev/null 2>&1");
  if (exchange) {
    command.append(" && '").append(MAKE_EXCHANGE).append("' '").append(work).append("' '");
    command.append(dir.string()).append("' >/dev/null 2>&1");
  }
  return orvtest::CommandOutput(command + "; echo rc=$?");
}

// The sample work and a second land object: an L listed clockwise whose inner
// corner the directions alone make -90°, a parcel whose side is an arc 1 mm
// out of line, a square whose west side is an arc bowing into it, a shed of
// 5 x 2.5 m and a house of 198 m².
TEST(MakePrints, FiguresAgreeOnEveryPageAndWithTheExchangeFiles) {
  const fs::path dir = fs::temp_directory_path() / ("orvena-figures-" + std::to_string(::getpid()));
  const std::string rc = MakeFiguresWork(dir, true);
  ASSERT_NE(rc.find("rc=0"), std::string::npos) << rc;
  auto page = [&](const std::string& name) { return Text(dir / "pdf" / ("object-2-" + name + ".pdf")); };

  // The L's catalogue: every turn angle (radians, the first number after the
  // point's name) in one turn, and their sum that of a hexagon's angles.
  std::istringstream catalogue(page("parcel-1-catalogue"));
  double sum = 0;
  int corners = 0;
  for (std::string line; std::getline(catalogue, line);) {
    std::istringstream row(line);
    std::string name;
    double angle = 0;
    if (!(row >> name >> angle) || name.size() != 2 || name[0] != 'L') continue;
    EXPECT_TRUE(angle >= 0 && angle < 2 * M_PI) << name << " " << angle;
    if (name == "L4") {
      EXPECT_NEAR(angle, 3 * M_PI / 2, 1e-6) << "the inner corner";
    }
    sum += angle;
    ++corners;
  }
  EXPECT_EQ(corners, 6) << catalogue.str();
  EXPECT_NEAR(sum, 4 * M_PI, 6e-6);
  // No negative figure on any page of the parcels and buildings.
  for (const char* name : {"parcel-1-catalogue", "parcel-1-plan", "parcel-1-scheme", "parcel-1-special-catalogue",
                           "parcel-2-catalogue", "parcel-2-plan", "building-1-explication", "building-1-outline",
                           "building-2-outline", "explications"})
    EXPECT_FALSE(HasNegativeFigure(page(name))) << name;
  // The square with the inward arc: every corner is labelled on its plan,
  // the one boxed in by the arc too.
  const std::string inward = page("parcel-3-plan");
  for (const char* corner : {"Р9-1", "Р9-2", "Р9-3", "Р9-4", "Р9-5"})
    EXPECT_TRUE(Contains(inward, corner)) << Cp1251ToUtf8(corner) << "\n" << inward;

  // The shed of 12.5 m² is 13 m² wherever it is shown, and the totals add
  // what the pages show.
  EXPECT_TRUE(Contains(page("building-1-explication"), "Площадь 13 кв.м."));
  EXPECT_TRUE(Contains(page("building-1-outline"), "Площадь здания составляет 13 кв.м."));
  const std::string explications = page("explications");
  EXPECT_TRUE(Contains(explications, "Площадь 13 кв.м.") && Contains(explications, "Площадь 198 кв.м."));
  EXPECT_TRUE(Contains(explications, "Общая площадь под зданиями и сооружениями составляет 211 кв.м."));
  std::istringstream statement(page("area-statement"));
  std::string built;
  for (std::string line; std::getline(statement, line);)
    if (Contains(line, "Под зданиями и сооружениями")) built = line.substr(line.find_last_not_of("0123456789") + 1);
  EXPECT_EQ(built, "211");

  // The flat arc: the area of the parcel's DXF outline, the catalogue, the
  // plan and the ФОД file's all the same to the millimetre.
  std::ifstream dxfFile(dir / "figures.dxf", std::ios::binary);
  double outline = 0;  // the sample's parcel has an arc as well
  for (double area : ArcPolylineAreas(std::string(std::istreambuf_iterator<char>(dxfFile), {})))
    if (std::fabs(area - 6000) < 1) outline = area;
  EXPECT_NEAR(outline, 6000.066666666672, 1e-6);
  char shown[64];
  std::snprintf(shown, sizeof shown, "%.2f = %.0f ", outline, std::floor(outline + 0.5));
  EXPECT_NE(page("parcel-2-catalogue").find(shown), std::string::npos) << shown << page("parcel-2-catalogue");
  EXPECT_TRUE(Contains(page("parcel-2-plan"), "Площадь участка составляет 6000 кв.м."));
  std::ifstream fod(dir / "figures.fo3", std::ios::binary);
  const std::string topo(std::istreambuf_iterator<char>(fod), {});
  EXPECT_NE(topo.find("_ПЛОЩАДЬ = 6000.07 "), std::string::npos);

  // The lands by kind of 200.5, 100.4999999, 0.5, 1000.5 and 0.4999999 m²:
  // rows of 201, 101, 1, 1001 and 1, and the total is their sum; the ФОД
  // file keeps their square decimetres.
  std::istringstream lands(page("lands-by-kind"));
  std::string total;
  for (std::string line; std::getline(lands, line);)
    if (Contains(line, "Итого")) {
      std::istringstream row(line.substr(line.find(Cp1251ToUtf8("Итого")) + Cp1251ToUtf8("Итого").size()));
      row >> total;
    }
  EXPECT_EQ(total, "1305");
  EXPECT_NE(topo.find("[ [ 1 ]  100.50 ]\r\n[ [ 1 ]  0.50 ]\r\n[ [ 1 ]  1000.50 ]"), std::string::npos);
  // The object's one boundary mark has no number yet: the acceptance act
  // counts none.
  EXPECT_TRUE(Contains(page("acceptance-act"), "- межевые знаки 0 шт."));
  if (!getenv("KEEPPDF")) fs::remove_all(dir);
}

// The second object of the figures' work has an address of 250 characters:
// every page of its reports that names the address holds every word of it,
// and every word of those pages lies on the printable area.
TEST(MakePrints, ALongAddressIsWholeOnEveryPageThatNamesIt) {
  const fs::path dir = fs::temp_directory_path() / ("orvena-address-" + std::to_string(::getpid()));
  const std::string rc = MakeFiguresWork(dir, false);
  ASSERT_NE(rc.find("rc=0"), std::string::npos) << rc;
  const std::string address = Cp1251ToUtf8(
      "Ленинградская область, Всеволожский муниципальный район, Заневское городское поселение, деревня "
      "Новосергиевка, улица Центральная, земельный участок в кадастровом квартале сорок семь, участок номер "
      "двенадцать, строение третье, корпус второй, литера Б.");
  std::map<std::string, int> wanted;
  {
    std::istringstream words(address);
    for (std::string w; words >> w;) ++wanted[w];
  }
  const std::string label = Cp1251ToUtf8("Адрес");
  const double margin = 15 - 0.5;  // the printable area's edge, in points
  for (const char* report : {"title", "explications", "area-statement", "inventory", "lands-by-kind",
                             "marks-description", "acceptance-act", "parcel-1-catalogue", "parcel-1-special-catalogue",
                             "parcel-1-plan", "parcel-1-scheme", "building-1-explication", "building-1-outline"}) {
    SCOPED_TRACE(report);
    const auto words = orvtest::PdfWords((dir / "pdf" / ("object-2-" + std::string(report) + ".pdf")).string());
    ASSERT_FALSE(words.empty());
    std::map<int, std::map<std::string, int>> pages;
    for (const auto& w : words) {
      ++pages[w.Page][w.Text];
      EXPECT_TRUE(w.XMin >= margin && w.XMax <= w.PageWidth - margin && w.YMin >= margin &&
                  w.YMax <= w.PageHeight - margin)
          << "page " << w.Page << ": " << w.Text << " at " << w.XMin << "," << w.YMin;
    }
    int named = 0;
    for (const auto& [number, counted] : pages) {
      if (!counted.count(label) && std::string(report) != "title") continue;
      if (std::string(report) == "title" && !counted.count(Cp1251ToUtf8("Новосергиевка,"))) continue;
      ++named;
      for (const auto& [word, times] : wanted) {
        const auto found = counted.find(word);
        EXPECT_GE(found == counted.end() ? 0 : found->second, times) << "page " << number << ": " << word;
      }
    }
    EXPECT_GE(named, 1);
  }
  if (!getenv("KEEPPDF")) fs::remove_all(dir);
}

}  // namespace

// Under a file-size limit the tool runs to its end, as the program does:
// each report too large is named with the system's reason and leaves no
// file, the rest are written whole, and the exit status says that some
// failed. A report with nothing to print says why and is no failure.
TEST(MakePrints, AFileSizeLimitFailsOnlyTheLargeReports) {
  const fs::path dir = fs::temp_directory_path() / ("orvena-limit-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  constexpr int kLimit = 20000;
  std::string command = "prlimit --fsize=" + std::to_string(kLimit) + " '";
  command.append(MAKE_PRINTS).append("' '").append(SAMPLE_WORK).append("' '").append(dir.string());
  command.append("' 2>&1 >/dev/null; echo rc=$?");
  const std::string said = orvtest::CommandOutput(command);
  EXPECT_NE(said.find("rc=1"), std::string::npos) << said;
  std::istringstream lines(said);
  int notWritten = 0, failed = -1, written = -1;
  for (std::string line; std::getline(lines, line);) {
    std::sscanf(line.c_str(), "%d written, %d failed", &written, &failed);
    const std::string tail = ": not written";
    if (line.size() < tail.size() || line.compare(line.size() - tail.size(), tail.size(), tail) != 0) continue;
    ++notWritten;
    const std::string file = line.substr(0, line.size() - tail.size());
    EXPECT_FALSE(fs::exists(file)) << file;
    EXPECT_NE(said.find(Cp1251ToUtf8("Не удалось записать отчёт в файл ") + file + ": "), std::string::npos) << file;
  }
  EXPECT_GT(notWritten, 0) << said;
  EXPECT_EQ(failed, notWritten) << said;
  EXPECT_GT(written, 0) << said;
  for (const auto& entry : fs::directory_iterator(dir)) {
    EXPECT_EQ(entry.path().extension(), ".pdf") << entry.path();
    EXPECT_LE(fs::file_size(entry.path()), uintmax_t(kLimit)) << entry.path();
  }
  EXPECT_NE(said.find(Cp1251ToUtf8("Не могу печатать: На точке стояния П2 нет пикетов\n") + (dir / "station-1-_2.pdf").string() +
                      ": no page"),
            std::string::npos)
      << said;
  fs::remove_all(dir);
}
