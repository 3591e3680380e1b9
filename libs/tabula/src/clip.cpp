// Clipboard texts and the deletion of selected rows.
#include <algorithm>

#include "modal.h"
#include "vell.h"

std::string TVellTable::CmCopy(TVellClip* clip) const {
  int c1, r1, c2, r2;
  SelRect(c1, r1, c2, r2);
  std::string text;
  if (clip) {
    *clip = TVellClip();
    clip->Titles = Info.ColTitle;
    clip->FirstCol = c1;
  }
  for (int r = r1; r <= r2; ++r) {
    if (clip) clip->Rows.emplace_back();
    for (int c = c1; c <= c2; ++c) {
      if (c > c1) text += '\t';
      text += Cell(c, r);
      if (clip) clip->Rows.back().push_back(CellBack(c, r, Cell(c, r), true));
    }
    text += "\r\n";
  }
  if (clip) clip->Text = text;
  return text;
}

bool TVellTable::CmCut(std::string& clipText, TVellClip* clip) {
  // Each emptied cell goes to the host as a typed change does: one it
  // refuses is no record, and a cut it took nothing of is no step.
  if (!SelActive) {
    if (IsReadOnly(HPos)) return false;
    if (WriteAsTyped(HPos, VPos, "")) Modified = 1;
    if (View) {
      View->DrawCursor();
      View->CutCellOnly();
    }
    return false;
  }
  if (SelColFirst >= 0) {
    SelColFirst = SelColLast = -1;
    if (View) View->HeaderChanged();
  }
  clipText = CmCopy(clip);
  int c1, r1, c2, r2;
  SelRect(c1, r1, c2, r2);
  const TStep step(*this);
  int n = 0;
  for (int r = r1; r <= r2; ++r)
    for (int c = c1; c <= c2; ++c) {
      if (IsReadOnly(c) || !WriteAsTyped(c, r, "")) continue;
      ++n;
      Modified = 1;
    }
  if (n > 0) SaveCount(1, n);
  BringCursorIntoView();
  SelActive = 0;
  if (View) {
    View->SelectionChanged();
    View->RepaintFrom(r1);
  }
  return true;
}

// The lines of a clipboard text, each with the row of the copy it holds.
// Every line break (CR LF, or CR or LF alone) ends one row, so that each
// line goes to the row it was copied for, an empty line too: in a text this
// program copied, the clipboard still its own, an empty line is a row whose
// one cell was empty, and it empties that cell, so that a block cut and
// pasted back is the block again; in a text from elsewhere (equal or not to
// the program's last copy) it leaves its row as it is. The breaks that end
// a text from elsewhere give no rows; the program's own text ends each of
// its rows with one.
namespace {
struct TClipLine {
  std::string_view Text;
  size_t Row;  // the copy's row
};
}  // namespace

static std::vector<TClipLine> ClipLines(std::string_view text, bool copied) {
  std::vector<TClipLine> lines;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find_first_of("\r\n", i);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back({text.substr(i, end - i), lines.size()});
    i = end;
    if (i < text.size()) i += text.substr(i, 2) == "\r\n" ? 2 : 1;
  }
  if (!copied)
    while (!lines.empty() && lines.back().Text.empty()) lines.pop_back();
  return lines;
}

void TVellTable::CmPaste(std::string_view clipText, const TVellClip* carried) {
  ClearSelection();
  int saved = RepaintOn;
  RepaintOn = 0;
  const bool copied = carried != nullptr;
  const std::vector<TClipLine> lines = ClipLines(clipText, copied);
  // The values go back into the columns they came from, in a table of the
  // same columns; each field takes the value of its own cell of the copy.
  const bool values = copied && carried->Titles == Info.ColTitle && carried->FirstCol == HPos;
  if (!lines.empty()) {
    const TStep step(*this);
    int count = 0;
    int startCol = HPos, startRow = VPos;
    for (size_t l = 0; l < lines.size(); ++l) {
      int row = startRow + int(l);
      if (row >= RowNum) {
        if ((Info.Flags & TBL_NOINSERTROW) || row != RowNum || !AddLineToEnd()) continue;
        SaveInsertLine(1, row);
        ++count;
        NotifyLineInserted(row);
        Modified = 1;
      }
      std::string_view line = lines[l].Text;
      if (line.empty() && !copied) continue;
      const std::vector<TTabulaValue>* held =
          values && lines[l].Row < carried->Rows.size() ? &carried->Rows[lines[l].Row] : nullptr;
      // The line's texts go in together: each cell of the row holds its
      // text before the first of them is reported, so that the host sees
      // the row as pasted (the X and Y of one point, say) while it takes
      // each one; a text the host rewrote meanwhile is the pasted one again
      // when its own report comes.
      struct TTyped {
        int Col;
        std::string_view Text;
        TTabulaValue Back;
      };
      std::vector<TTyped> typed;
      int col = startCol;
      size_t from = 0;
      for (;;) {
        size_t tab = line.find('\t', from);
        std::string_view field = line.substr(from, tab == std::string_view::npos ? line.npos : tab - from);
        const TTabulaValue* value = nullptr;
        if (held && size_t(col - startCol) < held->size()) value = &(*held)[size_t(col - startCol)];
        if (value && !value->HasValue()) value = nullptr;
        // A field is taken whole or not at all, as typing takes it: one the
        // cell cannot hold or read is refused aloud and the cell keeps what
        // it held.
        if (col < ColNum && !IsReadOnly(col) && (value || Accepts(col, row, field))) {
          if (value) {
            TTabulaValue old = CellBack(col, row, Cell(col, row));
            if (PutBack(col, row, *value)) {
              SaveChangeCell(1, std::move(old), col, row);
              ++count;
              Modified = 1;
            }
          } else {
            typed.push_back({col, field, CellBack(col, row, Cell(col, row))});
          }
        }
        if (tab == std::string_view::npos || ++col >= ColNum) break;
        from = tab + 1;
      }
      // The line's fields are one set of changes of the step before the
      // host hears of the first.
      for (const TTyped& t : typed) AddChange(t.Col, row, Cell(t.Col, row), t.Text.substr(0, size_t(TypedWidth(t.Col))));
      for (size_t k = 0; k < typed.size(); ++k) {
        // What the host holds behind a cell is taken as the line's earlier
        // fields left it (a number pasted before its coordinates names the
        // point they belong to), the cell showing what it showed.
        if (k > 0) {
          const std::string shown = typed[k].Back.Shown;
          SetCell(typed[k].Col, row, shown);
          typed[k].Back = CellBack(typed[k].Col, row, shown);
        }
        // The row shows the line while the host asks of it.
        for (size_t j = k; j < typed.size(); ++j) {
          SetCell(typed[j].Col, row, typed[j].Text);
          if (View) View->DrawCell(typed[j].Col, row);
        }
        if (ReportChange(std::move(typed[k].Back), typed[k].Col, row)) {
          ++count;
          Modified = 1;
        }
      }
    }
    // A paste the host took nothing of is no step.
    if (count > 0) SaveCount(1, count);
  }
  RepaintOn = saved;
  if (View) View->RepaintAll();
}

void TVellTable::CmClear() {
  if (SelColFirst >= 0) {
    MessageBox(Owner, "Вы не можете удалять столбцы таблицы", nullptr, MB_OK);
    return;
  }
  int c1, r1, c2, r2;
  SelRect(c1, r1, c2, r2);
  if (SelActive) {
    SelActive = 0;
    if (View) View->SelectionChanged();
  }
  bool refused = false;
  if (c1 != 0 || c2 != ColNum - 1) {
    MessageBox(Owner, "Для удаления Вы должны выделить всю строку", nullptr, MB_OK);
    refused = true;
  }
  if (r2 - r1 + 1 >= RowNum) {
    MessageBox(Owner, "Вы не можете удалить ВСЕ строки таблицы", nullptr, MB_OK);
    refused = true;
  }
  if (refused) return;
  int saved = RepaintOn;
  RepaintOn = 0;
  const TStep step(*this);
  int n = 0;
  for (int r = r1; r <= r2; ++r) {
    std::vector<TTabulaValue> back = RowBack(r1, RowTexts(r1));
    if (!DeleteLine(r1)) break;
    SaveDeletedLine(r1, std::move(back));
    ++n;
    NotifyLineDeleted(r1);
    Modified = 1;
  }
  SaveCount(1, n);
  RepaintOn = saved;
  if (View) View->RepaintFrom(r1);
}
