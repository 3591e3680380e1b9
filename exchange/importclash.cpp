#include "importclash.h"

#include <algorithm>

#include "fieldbook.h"
#include "messages.h"
#include "modal.h"
#include "page.h"

namespace {

// "a, b, c", the first `most` of them and how many more.
std::string NamesText(const std::vector<std::string>& names, size_t most) {
  std::string text;
  for (size_t i = 0; i < names.size() && i < most; ++i) text += (i ? ", " : "") + names[i];
  if (names.size() > most) text += " и ещё " + std::to_string(names.size() - most);
  return text;
}

}  // namespace

std::vector<std::string> StationsMet(const TFieldBook& book, size_t held) {
  std::vector<std::string> met;
  held = std::min(held, book.Pages.size());
  for (size_t i = held; i < book.Pages.size(); ++i) {
    const std::string& name = book.Pages[i]->StationName;
    if (std::find(met.begin(), met.end(), name) != met.end()) continue;
    for (size_t j = 0; j < held; ++j)
      if (book.Pages[j]->StationName == name) {
        met.push_back(name);
        break;
      }
  }
  return met;
}

// A station of the work's number would be joined to the work's own in the
// computation, a replaced point loses what it held, and a title field is
// what the work's caption, title sheet and prints show.
bool KeptDespiteClashes(const TExchangeWork& work, const TImportClashes& c, const TImportNames& names) {
  const std::string& import = names.Import;
  if (work.Log) {
    if (!c.Stations.empty()) {
      const std::string line = "Внимание! " + import + ": точки стояния, которые в работе уже были: " +
                               NamesText(c.Stations, c.Stations.size()) + ".";
      work.Log->AddMessage(line.c_str());
    }
    if (!c.Points.empty()) {
      const std::string line =
          "Внимание! " + import + " заменил координаты или вид точек (" + std::to_string(c.Points.size()) + "):";
      work.Log->AddMessage(line.c_str());
      for (const std::string& l : c.PointLines) work.Log->AddMessage(l.c_str());
    }
    // A new title from the file is what an import into a new work brings:
    // said, without a warning.
    for (const std::string& l : c.FieldLines) work.Log->AddMessage((import + " заменил " + l).c_str());
  }
  if (!c.Asked()) return true;
  std::string text = names.Opening;
  if (!c.Stations.empty())
    text += "\r\n\r\nТочки стояния, которые в работе уже были: " + NamesText(c.Stations, 20) +
            ".\r\nСтраницы файла с этими номерами добавлены к страницам работы; при расчёте (F9) страницы с "
            "одним номером считаются одной точкой стояния, и если это разные точки, сеть будет посчитана неверно.";
  if (!c.Points.empty())
    text += "\r\n\r\nТочки, координаты или вид которых импорт заменил: " + NamesText(c.Points, 20) +
            " (прежние и новые координаты - в окне сообщений).";
  if (!c.Fields.empty())
    text += std::string(c.Fields.size() == 1 ? "\r\n\r\nПоле титульного листа, которое импорт заменил: "
                                             : "\r\n\r\nПоля титульного листа, которые импорт заменил: ") +
            NamesText(c.Fields, c.Fields.size()) + ".";
  text += "\r\n\r\nОставить импорт в работе? \"Нет\" вернёт работу к виду до импорта.";
  return MessageBox(work.Owner, text.c_str(), import.c_str(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}
