/*
 * Builds a table from '|' separated strings and turns its reports and prompts into plain strings
 * that a test can compare. The listener appends reports to `events` in the order they arrive, and
 * `Take` hands the list over and leaves it empty. Dialog answers must be queued before the command
 * that asks for them.
 */
#include "grid_fixture.h"

#include <gtest/gtest.h>

bool GridLog::CellChanged(int col, int row) {
  events.push_back("cell " + std::to_string(col) + "," + std::to_string(row));
  if (onChanged) onChanged(col, row);
  // Read last: a refused change is still logged, and `onChanged` may alter `refuse` before the
  // answer is given.
  return !refuse.count({col, row});
}
void GridLog::LineInserted(int row) { events.push_back("ins " + std::to_string(row)); }
void GridLog::LineDeleted(int row) { events.push_back("del " + std::to_string(row)); }
bool GridLog::ReadOnlyCell(int col, int row, unsigned typed) {
  events.push_back("ro " + std::to_string(col) + "," + std::to_string(row) + (typed ? std::string(" ") + char(typed) : ""));
  return answerReadOnly;
}

bool GridLog::TakesText(int, int, const char* text, std::string& takes) {
  takes = "что-то иное";
  return unreadable.empty() || unreadable != text;
}

bool GridInput::InputText(const char* caption, const char* prompt, std::string& text, int maxLen) {
  prompts.push_back(prompt);
  if (answers.empty()) {
    // Fails the test yet answers as Cancel does, since front() of an empty deque is undefined.
    ADD_FAILURE() << "unscripted input";
    return false;
  }
  auto a = answers.front();
  answers.pop_front();
  if (!a) return false;
  text = a->substr(0, size_t(maxLen));
  return true;
}

TTBTableInfo Describe(std::vector<uint32_t> widths, int rows, std::vector<uint32_t> flags, int tableFlags) {
  TTBTableInfo info;
  info.ColNum = int(widths.size());
  info.RowNum = rows;
  info.Flags = tableFlags;
  for (size_t i = 0; i < widths.size(); ++i) {
    info.ColWidth.push_back(widths[i]);
    // Flags may be fewer than columns: {COL_READONLY} with two columns marks column 0 alone.
    info.ColFlags.push_back(i < flags.size() ? flags[i] : 0);
    info.ColTitle.push_back("C" + std::to_string(i));
  }
  return info;
}

Grid::Grid(std::vector<uint32_t> widths, std::vector<std::string> rows, std::vector<uint32_t> flags, int tableFlags)
    : Grid(Describe(widths, int(rows.size()), flags, tableFlags)) {
  for (size_t r = 0; r < rows.size(); ++r) {
    size_t from = 0;
    // Ends after the piece with no bar behind it, so "a|" writes "a" and then "".
    for (int c = 0;; ++c) {
      size_t bar = rows[r].find('|', from);
      t.SetData(c, int(r), rows[r].substr(from, bar == std::string::npos ? std::string::npos : bar - from));
      if (bar == std::string::npos) break;
      from = bar + 1;
    }
  }
}

std::vector<std::string> Grid::Column(int col) const {
  std::vector<std::string> v;
  for (int r = 0; r < t.GetLineNum(); ++r) v.emplace_back(t.Cell(col, r));
  return v;
}

std::string Grid::Row(int row) const {
  std::string s;
  for (int c = 0; c < t.GetColNum(); ++c) s += (c ? "|" : "") + std::string(t.Cell(c, row));
  return s;
}

void Grid::Type(const std::string& chars) {
  for (char ch : chars) {
    // A character the table turns down is dropped; the cast keeps bytes above 127 from arriving
    // negative.
    if (!t.IsEditing() && !t.CharTyped(static_cast<unsigned char>(ch))) continue;
    t.EditChanged(std::string(t.Cell(t.HPos, t.VPos)) + ch);
  }
}

std::vector<std::string> Grid::Take() {
  std::vector<std::string> e;
  e.swap(log.events);
  return e;
}
