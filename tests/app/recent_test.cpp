/*
 * Checks the recent-files list by its outward effects: the keys that Add leaves in the INI file,
 * read back in order, and the command and text pairs that RefreshRecentMenu passes to its
 * callback. ShellTest gives each test its own configuration directory, so both start without
 * stored entries.
 */
#include "config.h"
#include "recent.h"
#include "shelltest.h"

namespace {

class Recent : public ShellTest {
 protected:
  std::vector<std::string> Ini() {
    std::vector<std::string> v;
    for (int i = 0; i < RecentFileCount; ++i) {
      char buf[300];
      // The "?" default shows a key that was not written, which an empty string would hide.
      GetPrivateProfileString("files", ("file" + std::to_string(i)).c_str(), "?", buf, sizeof buf, IniFileName);
      v.push_back(buf);
    }
    return v;
  }
};

TEST_F(Recent, ASixthWorkDropsTheOldestAndAKnownOneMovesNothing) {
  TRecentFiles files;
  files.Load();
  for (const char* p : {"/w/1.jrn", "/w/2.jrn", "/w/3.jrn", "/w/4.jrn", "/w/5.jrn"}) ASSERT_TRUE(files.Add(p));
  EXPECT_EQ(Ini(), (std::vector<std::string>{"/w/5.jrn", "/w/4.jrn", "/w/3.jrn", "/w/2.jrn", "/w/1.jrn"}));

  files.Add("/w/6.jrn");
  EXPECT_EQ(Ini(), (std::vector<std::string>{"/w/6.jrn", "/w/5.jrn", "/w/4.jrn", "/w/3.jrn", "/w/2.jrn"}));

  files.Add("/w/4.jrn");  // already there: the order stays
  files.Add("/W/4.JRN");  // another text: a new entry
  EXPECT_EQ(Ini(), (std::vector<std::string>{"/W/4.JRN", "/w/6.jrn", "/w/5.jrn", "/w/4.jrn", "/w/3.jrn"}));
}

TEST_F(Recent, RefreshHandsTheFiveEntriesToTheMenuEveryTime) {
  WritePrivateProfileString("files", "file0", "/w/новая.jrn", IniFileName);
  WritePrivateProfileString("files", "file2", "/w/c.jrn", IniFileName);
  TRecentFiles files;
  std::vector<std::pair<int, std::string>> menu;
  for (int refresh = 0; refresh < 3; ++refresh) {
    // Without this, entries of earlier refreshes would pile up in the comparison.
    menu.clear();
    RefreshRecentMenu(files, [&](int command, const std::string& text) { menu.emplace_back(command, text); });
  }
  // Command numbers do not rise with position: file2 comes third under 179, and
  // RecentFileIndex(179) returns 2.
  EXPECT_EQ(menu, (std::vector<std::pair<int, std::string>>{
                      {176, "/w/новая.jrn"}, {180, ""}, {179, "/w/c.jrn"}, {178, ""}, {177, ""}}));
  EXPECT_EQ(RecentFileIndex(179), 2);
  EXPECT_EQ(RecentFileIndex(181), -1);
}

}  // namespace
