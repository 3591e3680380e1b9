// Every report of the sample work printed to PDF by make_prints and read
// back: the files it names, the act's traverse volume, the outline's address
// line, and no text of any page outside its page.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "codepage.h"
#include "commandoutput.h"

namespace {

namespace fs = std::filesystem;

std::string Text(const fs::path& pdf) { return orvtest::CommandOutput("pdftotext -layout '" + pdf.string() + "' -"); }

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
  }
  EXPECT_GE(files, 20);
  if (!getenv("KEEPPDF")) fs::remove_all(dir);
}

}  // namespace
