// Every report of the sample work printed to PDF by make_prints and read
// back: the files it names, the act's traverse volume, the outline's address
// line, no text of any page outside its page, and nothing drawn where a
// printer cannot print.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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

TEST(MakePrints, EveryReportOfTheSampleWorkLiesOnItsPages) {
  const fs::path dir = fs::temp_directory_path() / ("orvena-prints-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  std::string command = "'";
  command.append(MAKE_PRINTS).append("' '").append(SAMPLE_WORK).append("' '").append(dir.string());
  command.append("' 2>/dev/null; echo rc=$?");
  const std::string listed = orvtest::CommandOutput(command);
  ASSERT_NE(listed.find("rc=0"), std::string::npos) << listed;
  for (const char* name : {"book-titles", "book-scheme", "book-source-points", "station-1-_2", "traverse-1",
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

}  // namespace
