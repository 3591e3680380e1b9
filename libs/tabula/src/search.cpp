// Find and replace over the cell texts.
#include <algorithm>
#include <cstring>
#include <optional>
#include <set>

#include "codepage.h"
#include "modal.h"
#include "vell.h"

TVellSearchDialogXfer TVellTable::LastSearch;
TVellReplaceDialogXfer TVellTable::LastReplace;

int ReplaceSubstring(std::string& text, std::string_view what, std::string_view with) {
  if (what.empty()) return -1;
  size_t at = text.find(what);
  if (at == std::string::npos) return -1;
  text.replace(at, what.size(), with);
  return 1;
}

namespace {

// Whole cells compare without regard to the case of the Latin letters only.
bool EqualLatinNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

const char* kInconsistent = "Ошибка! Несогласованность действий пользователя и опций поиска.";
const char* kNotFound = "Техт не найден.";

}  // namespace

bool TVellTable::Matches(int col, int row, std::string_view pattern, bool wholeCells) const {
  std::string_view text = Cell(col, row);
  if (wholeCells) return EqualLatinNoCase(text, pattern);
  return text.find(pattern) != std::string_view::npos;
}

// The cells in the order of examination. `corners`: the rectangle is taken
// whole; else the start corner (or the cursor cell) is left out.
void TVellTable::ScanOrder(bool down, bool inSel, int c1, int r1, int c2, int r2, bool corners, bool byColumn,
                           std::vector<std::pair<int, int>>& order) const {
  if (!inSel) {
    if (down) {
      for (int c = HPos + 1; c < ColNum; ++c) order.emplace_back(c, VPos);
      for (int r = VPos + 1; r < RowNum; ++r)
        for (int c = 0; c < ColNum; ++c) order.emplace_back(c, r);
    } else {
      for (int c = HPos - 1; c >= 0; --c) order.emplace_back(c, VPos);
      for (int r = VPos - 1; r >= 0; --r)
        for (int c = ColNum - 1; c >= 0; --c) order.emplace_back(c, r);
    }
    return;
  }
  if (down && byColumn) {
    for (int c = c1; c <= c2; ++c)
      for (int r = r1; r <= r2; ++r) order.emplace_back(c, r);
  } else if (down) {
    for (int r = r1; r <= r2; ++r)
      for (int c = c1; c <= c2; ++c)
        if (corners || r != r1 || c != c1) order.emplace_back(c, r);
  } else {
    for (int r = r2; r >= r1; --r)
      for (int c = c2; c >= c1; --c)
        if (corners || r != r2 || c != c2) order.emplace_back(c, r);
  }
}

// Takes the selection rectangle for a search in the selection and switches
// the selection off; false (with the box) when none is shown.
bool TVellTable::TakeSelection(int& c1, int& r1, int& c2, int& r2, unsigned icon) {
  if (!SelActive) {
    MessageBox(Owner, kInconsistent, nullptr, MB_OK | icon);
    return false;
  }
  SelRect(c1, r1, c2, r2);
  ClearSelection();
  return true;
}

void TVellTable::Search(const TVellSearchDialogXfer& s, bool findNext) {
  if (Editing) EndEdit();
  std::string_view pattern(s.Text, strnlen(s.Text, sizeof s.Text - 1));
  bool inSel = s.InSelection == 1, down = s.Down == 1;
  int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  if (inSel) {
    if (!TakeSelection(c1, r1, c2, r2, findNext ? 0u : unsigned(MB_ICONEXCLAMATION))) return;
  } else {
    ClearSelection();
  }
  std::vector<std::pair<int, int>> order;
  ScanOrder(down, inSel, c1, r1, c2, r2, false, false, order);
  auto hit = std::find_if(order.begin(), order.end(),
                          [&](auto& p) { return Matches(p.first, p.second, pattern, s.WholeCells != 0); });
  if (hit != order.end()) {
    HPos = hit->first;
    VPos = hit->second;
  } else {
    MessageBox(Owner, kNotFound, nullptr, MB_OK);
  }
  BringCursorIntoView();
  if (View) View->DrawCursor();
}

void TVellTable::CmFind(const TVellSearchDialogXfer& settings) {
  LastSearch = settings;
  Search(LastSearch, false);
}

void TVellTable::CmFindNext() { Search(LastSearch, true); }

// A replacement goes in by the cell's one way in, and to the host as a
// typed change does: one the cell or the host refuses is no record and no
// count. A confirmed replacement is a step of its own, for the host too.
bool TVellTable::ReplaceOne(int col, int row, const std::string& newText, int& counter, bool confirmed) {
  if (!Accepts(col, row, newText)) return false;
  std::optional<TStep> own;
  if (confirmed) own.emplace(*this);
  const bool taken = WriteAsTyped(col, row, newText);
  if (taken) Modified = 1;
  if (View) View->DrawCursor();
  if (taken && !confirmed) ++counter;
  return true;
}

namespace {

// The texts one cell goes through when every occurrence is replaced in turn,
// leftmost first, each result cut to the column. A scan can go on for ever
// only when the new text holds the find text, so that a replacement can bring
// a match back; the cut keeps the texts finite, so such a cell then comes back
// to a text it had before. That cell is scanned once instead, each search
// resuming after the text just put in.
std::vector<std::string> ReplaceSteps(std::string text, const std::string& find, const std::string& with,
                                      size_t width) {
  std::vector<std::string> steps;
  const bool mayRecur = with.find(find) != std::string::npos;
  std::set<std::string> seen{text};
  std::string cur = text;
  bool endless = false;
  while (ReplaceSubstring(cur, find, with) == 1) {
    if (cur.size() > width) cur.resize(width);
    if (mayRecur && !seen.insert(cur).second) {
      endless = true;
      break;
    }
    steps.push_back(cur);
  }
  if (!endless) return steps;
  steps.clear();
  cur = text;
  size_t from = 0;
  for (;;) {
    size_t at = cur.find(find, from);
    if (at == std::string::npos) break;
    cur.replace(at, find.size(), with);
    from = at + with.size();
    if (cur.size() > width) cur.resize(width);
    steps.push_back(cur);
    if (from >= cur.size()) break;
  }
  return steps;
}

}  // namespace

void TVellTable::ReplaceRow(size_t at, const std::vector<std::pair<int, int>>& order, const std::string& find,
                            const std::string& with, bool whole, const std::string& first, int& counter,
                            std::set<std::pair<int, int>>& written) {
  struct TCell {
    int Col;
    std::string Text;
  };
  const int row = order[at].second;
  std::vector<TCell> cells = {{order[at].first, first}};
  // The cells after it in the row that take their one replacement without
  // a word; one that would be refused is left to the scan, which says so.
  for (size_t j = at + 1; j < order.size() && order[j].second == row; ++j) {
    const int col = order[j].first;
    if (!Matches(col, row, find, whole)) continue;
    std::string text = with;
    if (!whole) {
      std::vector<std::string> steps = ReplaceSteps(Cell(col, row), find, with, size_t(TypedWidth(col)));
      if (steps.size() != 1) break;
      text = steps[0];
    }
    std::string takes;
    if (text.size() > size_t(TypedWidth(col)) || NewControl(text, Cell(col, row)) != std::string::npos ||
        (Listener && !Listener->TakesText(col, row, text.c_str(), takes)))
      break;
    cells.push_back({col, text});
  }
  std::vector<TTabulaValue> backs;
  for (const TCell& c : cells) {
    backs.push_back(CellBack(c.Col, row, Cell(c.Col, row)));
    AddChange(c.Col, row, Cell(c.Col, row), c.Text);
  }
  for (const TCell& c : cells) SetCell(c.Col, row, c.Text);
  for (size_t k = 0; k < cells.size(); ++k) {
    const int col = cells[k].Col;
    // A cell the host rewrote while it took an earlier one (a number that
    // names another point) is read again by the scan as it shows now.
    if (k > 0 && Cell(col, row) != cells[k].Text) {
      std::erase_if(Changes, [&](const TTabulaChange& c) { return c.Col == col && c.Row == row; });
      continue;
    }
    written.insert({col, row});
    HPos = col;
    VPos = row;
    if (ReportChange(std::move(backs[k]), col, row)) {
      Modified = 1;
      ++counter;
    }
    if (View) View->DrawCursor();
  }
}

void TVellTable::CmReplace(const TVellReplaceDialogXfer& settings) {
  LastReplace = settings;
  const TVellReplaceDialogXfer& s = LastReplace;
  if (Editing) EndEdit();
  std::string find(s.FindText, strnlen(s.FindText, sizeof s.FindText - 1));
  std::string with(s.NewText, strnlen(s.NewText, sizeof s.NewText - 1));
  bool whole = s.WholeCells != 0, all = s.ReplaceAll != 0, confirm = s.Confirm != 0;
  bool inSel = s.InSelection == 1, down = s.Down == 1;
  // Every text holds the empty text: there is nothing to replace it by.
  if (!whole && find.empty()) {
    MessageBox(Owner, "Не задан текст для замены.", nullptr, MB_OK);
    return;
  }
  int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  if (inSel) {
    if (!TakeSelection(c1, r1, c2, r2, 0)) return;
  } else {
    ClearSelection();
  }
  std::vector<std::pair<int, int>> order;
  ScanOrder(down, inSel, c1, r1, c2, r2, true, !all, order);
  std::erase_if(order, [&](auto& p) { return IsReadOnly(p.first); });
  std::string question = "Заменить '" + find + "' на '" + with + "'";
  const char* caption = (inSel && all && down) ? "orvena" : nullptr;
  int counter = 0;
  bool matched = false;
  // Unconfirmed replacements are one step; each confirmed one its own.
  std::optional<TStep> step;
  if (!confirm) step.emplace(*this);
  // The cells an unconfirmed replacement wrote together with an earlier one
  // of their row, and reported with it.
  std::set<std::pair<int, int>> written;
  for (size_t at = 0; at < order.size(); ++at) {
    const auto [col, row] = order[at];
    if (written.count({col, row}) || !Matches(col, row, find, whole)) continue;
    matched = true;
    HPos = col;
    VPos = row;
    BringCursorIntoView();
    std::vector<std::string> steps;
    if (whole) {
      steps.push_back(with);
    } else {
      steps = ReplaceSteps(Cell(col, row), find, with, size_t(TypedWidth(col)));
      if (!all) steps.resize(std::min<size_t>(steps.size(), 1));
    }
    // Unasked, a cell replaced once takes the cells of its row that follow
    // it in the scan and are replaced once too: the row's changes are one
    // set before the host hears of the first (the X and Y of a point).
    if (!confirm && all && steps.size() == 1) {
      if (!Accepts(col, row, steps[0])) break;
      ReplaceRow(at, order, find, with, whole, steps[0], counter, written);
      continue;
    }
    bool cancelled = false;
    for (const std::string& next : steps) {
      if (confirm) {
        if (View) View->DrawCursor();
        int answer = MessageBox(Owner, question.c_str(), caption, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL || (!all && answer != IDYES)) {
          cancelled = true;
          break;
        }
        if (answer != IDYES) break;  // No: on with the next cell
      }
      // A text the cell refuses was said: the command ends there, what it
      // replaced before staying.
      if (!ReplaceOne(col, row, next, counter, confirm)) {
        cancelled = true;
        break;
      }
    }
    if (cancelled || !all) break;
  }
  if (!matched) MessageBox(Owner, kNotFound, nullptr, MB_OK);
  if (counter > 1) SaveCount(1, counter);
}
