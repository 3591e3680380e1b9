// The question an import asks when what it added met what the work held:
// the ФОД pair and the Kartex file ask it alike.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "fod.h"

class TFieldBook;

// What an import changed of what the work held before it: the stations the
// work already had a page of, the points whose coordinates or kind it
// replaced and the title fields it rewrote, each point and field with a
// line for the log.
struct TImportClashes {
  std::vector<std::string> Stations;
  std::vector<std::string> Points;
  std::vector<std::string> PointLines;
  std::vector<std::string> Fields;
  std::vector<std::string> FieldLines;
  // Stations and points are asked about; a title field alone is told.
  bool Asked() const { return !Stations.empty() || !Points.empty(); }
};

// The station names of the pages from `held` on that a page before `held`
// bears too, each once, in the order of the new pages.
std::vector<std::string> StationsMet(const TFieldBook& book, size_t held);

// How an import names itself: `Import` ("Импорт ФОДа") captions the box and
// begins its log lines, `Opening` is the box's first sentence.
struct TImportNames {
  std::string Import;
  std::string Opening;
};

// Tells the log what the import changed and, when it met the work's
// stations or points, asks whether the work keeps it: the box names them
// (the first twenty of each) and the title fields, "Нет" the default.
// True: kept.
bool KeptDespiteClashes(const TExchangeWork& work, const TImportClashes& c, const TImportNames& names);
