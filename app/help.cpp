/*
 * Maps a help call to a page under the program's help folder and shows it, or tells the user that
 * the topic has none. Context 5008, for example, gives help/5008.html.
 */
#include "ovhelp.h"

#include <filesystem>

#include "modal.h"
#include "ovapp.h"
#include "window.h"

std::string HelpPagePath(uint command, unsigned long data) {
  std::string page;
  if (command == HELP_CONTENTS || command == HELP_FINDER) page = "contents";
  else if (command == HELP_CONTEXT) page = std::to_string(data);
  else return "";
  return std::string(StartPath) + "help/" + page + ".html";
}

bool ShowHelpTopic(TWindow* owner, const char*, uint command, unsigned long data) {
  if (command == HELP_QUIT) return true;
  std::string path = HelpPagePath(command, data);
  std::error_code ec;
  // The error_code overload does not throw, so a path that cannot be examined counts as a missing
  // page.
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
    MessageBox(owner, "Справка по этой теме недоступна.", nullptr, MB_OK | MB_ICONINFORMATION);
    return true;
  }
  ShowHelpPage(owner, "Справка", path);
  return true;
}
