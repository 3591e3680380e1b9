#include "linelist.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {
constexpr int kMargin = 3;  // left of the text
}

TLineList::TLineList(QWidget* parent) : QAbstractScrollArea(parent) {
  advances_.fill(-1);
  stops_.assign(1, 0);
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::StyledPanel);
  setBackgroundRole(QPalette::Base);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  verticalScrollBar()->setSingleStep(1);
  horizontalScrollBar()->setSingleStep(8);
  UpdateScrollBars();
}

int TLineList::RowHeight() const { return fontMetrics().height() + 2; }

// The lines are drawn letter by letter, without kerning, as a list box of
// the window system draws them.
QFont TLineList::TextFont() const {
  QFont f = font();
  f.setKerning(false);
  return f;
}

// A character's advance as the text is laid out (not rounded to a whole
// pixel), kept for Latin and Cyrillic; the font's metrics are made only for
// a character not met before.
qreal TLineList::Advance(QChar c, std::optional<QFontMetricsF>& fm) const {
  const char16_t u = c.unicode();
  if (u < advances_.size() && advances_[u] >= 0) return advances_[u];
  if (!fm) fm.emplace(TextFont());
  const qreal a = fm->horizontalAdvance(c);
  if (u < advances_.size()) advances_[u] = float(a);
  return a;
}

// A tab of a list without tab stops stands for four spaces.
static constexpr int kTabSpaces = 4;

// The widths of the columns as paintEvent draws them: the sums of their
// characters' advances, rounded up. Shaping every added line would cost
// several times all the rest of adding it.
QList<int> TLineList::Measure(const QString& text) const {
  ++measured_;
  std::optional<QFontMetricsF> fm;
  QList<int> columns;
  qreal width = 0;
  for (QChar c : text) {
    if (c != u'\t') {
      width += Advance(c, fm);
    } else if (tabStops_) {
      columns.push_back(int(std::ceil(width)));
      width = 0;
    } else {
      for (int k = 0; k < kTabSpaces; ++k) width += Advance(u' ', fm);
    }
  }
  columns.push_back(int(std::ceil(width)));
  return columns;
}

// Each word of the line is drawn where its column's stop and the kept
// advances of the characters before it in the column put it, and the spaces
// between words are never laid out: a line drawn again, alone or with the
// rest, lands on the same pixels.
void TLineList::DrawLine(QPainter& p, const QString& text, qreal x0, int top, int height) const {
  std::optional<QFontMetricsF> fm;
  const qsizetype n = text.size();
  size_t column = 0;
  qreal x = x0;
  qsizetype i = 0;
  while (i < n) {
    const QChar c = text[i];
    if (c == u'\t' && tabStops_) {
      column = std::min(column + 1, stops_.size() - 1);
      x = x0 + stops_[column];
      ++i;
      continue;
    }
    if (c == u' ' || c == u'\t') {
      for (int k = 0; k < (c == u' ' ? 1 : kTabSpaces); ++k) x += Advance(u' ', fm);
      ++i;
      continue;
    }
    qsizetype j = i;
    qreal width = 0;
    while (j < n && text[j] != u' ' && text[j] != u'\t') width += Advance(text[j++], fm);
    p.drawText(QRectF(x, top, std::max<qreal>(width, 1), height),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, text.mid(i, j - i));
    x += width;
    i = j;
  }
}

// The average width of the letters, rounded as the window system rounds its
// dialog units; a tab stop falls every 8 of them.
int TLineList::TabStep() const {
  if (tabStep_ > 0) return tabStep_;
  std::optional<QFontMetricsF> fm;
  qreal sum = 0;
  for (char16_t c = u'A'; c <= u'Z'; ++c) sum += Advance(c, fm) + Advance(QChar(c + 32), fm);
  tabStep_ = 8 * std::max(1, int(std::lround(sum / 52)));
  return tabStep_;
}

// The text may run to the list's right edge, as a list box's extent ends
// with its widest line: a line that fits the list asks for no sideways bar.
int TLineList::Widest() const {
  if (byColumn_.empty()) return 0;
  return kMargin + stops_.back() + byColumn_.back().rbegin()->first;
}

int TLineList::VisibleRows() const { return std::max(1, viewport()->height() / RowHeight()); }

int TLineList::TopRow() const { return verticalScrollBar()->value(); }

int TLineList::RowAt(const QPoint& p) const {
  if (p.y() < 0) return -1;
  int row = TopRow() + p.y() / RowHeight();
  return row < Count() ? row : -1;
}

QSize TLineList::sizeHint() const { return {160, 120}; }

void TLineList::CountColumns(const QList<int>& columns) {
  if (byColumn_.size() < size_t(columns.size())) byColumn_.resize(size_t(columns.size()));
  for (qsizetype k = 0; k < columns.size(); ++k) ++byColumn_[size_t(k)][columns[k]];
}

void TLineList::UncountColumns(const QList<int>& columns) {
  for (qsizetype k = 0; k < columns.size() && size_t(k) < byColumn_.size(); ++k) {
    std::map<int, int>& counts = byColumn_[size_t(k)];
    auto it = counts.find(columns[k]);
    if (it != counts.end() && --it->second == 0) counts.erase(it);
  }
  // A column that no line reaches any more goes; those before it stay, as
  // every line that has a column has the ones before it.
  while (!byColumn_.empty() && byColumn_.back().empty()) byColumn_.pop_back();
}

// A column starts at the first tab stop past the furthest reach of the
// column before it: never between the ends of two lines' columns, so a tab
// takes every line to the same place.
bool TLineList::PlaceColumns() {
  std::vector<int> stops(std::max<size_t>(1, byColumn_.size()), 0);
  for (size_t k = 1; k < stops.size(); ++k) {
    const int reach = stops[k - 1] + byColumn_[k - 1].rbegin()->first;
    stops[k] = (reach / TabStep() + 1) * TabStep();
  }
  if (stops == stops_) return false;
  stops_ = std::move(stops);
  return true;
}

void TLineList::MeasureAll() {
  byColumn_.clear();
  for (int i = 0; i < Count(); ++i) {
    columns_[i] = Measure(lines_[i]);
    CountColumns(columns_[i]);
  }
  PlaceColumns();
}

// The ranges follow the viewport that the bars leave. A range that brings a
// bar or takes it away changes the viewport (a bar shown takes its width or
// its height), and the area would show or hide its bars only at the loop's
// next turn: it lays them out now, and the ranges are set again from the
// viewport as it then stands, until it stays.
void TLineList::UpdateScrollBars() {
  if (updatingBars_) return;
  updatingBars_ = true;
  for (int pass = 0; pass < 3; ++pass) {
    const QSize port = viewport()->size();
    // Whole lines scroll, as in a list box: the last page ends with the last line.
    const int page = VisibleRows();
    QScrollBar* v = verticalScrollBar();
    v->setPageStep(page);
    v->setRange(0, std::max(0, Count() - page));
    QScrollBar* h = horizontalScrollBar();
    h->setPageStep(std::max(1, port.width()));
    h->setRange(0, std::max(0, Widest() - port.width()));
    const auto shownRight = [this](QScrollBar* bar) { return bar->isVisibleTo(this) == (bar->maximum() > 0); };
    if (shownRight(v) && shownRight(h)) break;
    QEvent layout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(this, &layout);
    if (viewport()->size() == port) break;
  }
  updatingBars_ = false;
}

void TLineList::InsertLine(int row, const QString& text) {
  if (row < 0 || row > Count()) row = Count();
  lines_.insert(row, text);
  if (mode_ != Mode::Single) selected_.insert(selected_.begin() + row, 0);
  if (sole_ >= row) ++sole_;
  if (current_ >= row) ++current_;
  if (anchor_ >= row) ++anchor_;
  QList<int> columns = Measure(text);
  CountColumns(columns);
  columns_.insert(row, std::move(columns));
  const bool moved = PlaceColumns();
  UpdateScrollBars();
  // Only lines in view are painted again, unless the columns moved.
  const int top = TopRow();
  if (moved || row <= top + VisibleRows()) viewport()->update();
}

void TLineList::RemoveLine(int row) {
  if (row < 0 || row >= Count()) return;
  lines_.removeAt(row);
  UncountColumns(columns_[row]);
  columns_.removeAt(row);
  PlaceColumns();
  if (mode_ != Mode::Single) selected_.erase(selected_.begin() + row);
  if (sole_ > row) --sole_;
  else if (sole_ == row) sole_ = -1;
  if (current_ > row) --current_;
  else if (current_ == row) current_ = -1;
  if (anchor_ > row) --anchor_;
  else if (anchor_ == row) anchor_ = -1;
  UpdateScrollBars();
  viewport()->update();
}

void TLineList::ReplaceLine(int row, const QString& text) {
  if (row < 0 || row >= Count()) return;
  lines_[row] = text;
  QList<int> columns = Measure(text);
  bool moved = false;
  if (columns != columns_[row]) {
    UncountColumns(columns_[row]);
    CountColumns(columns);
    columns_[row] = std::move(columns);
    moved = PlaceColumns();
    UpdateScrollBars();
  }
  const int top = TopRow();
  if (moved || (row >= top && row <= top + VisibleRows())) viewport()->update();
}

void TLineList::Clear() {
  lines_.clear();
  selected_.clear();
  current_ = anchor_ = sole_ = -1;
  columns_.clear();
  byColumn_.clear();
  PlaceColumns();
  UpdateScrollBars();
  viewport()->update();
}

void TLineList::SetCurrentRow(int row) {
  current_ = row >= 0 && row < Count() ? row : -1;
  anchor_ = current_;
  if (current_ >= 0) ScrollTo(current_, false);
  viewport()->update();
}

bool TLineList::IsSelected(int row) const {
  if (row < 0 || row >= Count()) return false;
  return mode_ == Mode::Single ? row == sole_ : selected_[size_t(row)] != 0;
}

void TLineList::SetSelected(int row, bool select) {
  if (row < 0 || row >= Count()) return;
  if (mode_ == Mode::Single) {
    if (select) sole_ = row;
    else if (sole_ == row) sole_ = -1;
  } else {
    selected_[size_t(row)] = select;
  }
  viewport()->update();
}

void TLineList::ClearSelection() {
  if (mode_ == Mode::Single) sole_ = -1;
  else std::fill(selected_.begin(), selected_.end(), 0);
  viewport()->update();
}

std::vector<int> TLineList::SelectedRows() const {
  if (mode_ == Mode::Single) return sole_ >= 0 ? std::vector<int>{sole_} : std::vector<int>{};
  std::vector<int> rows;
  for (int i = 0; i < Count(); ++i)
    if (selected_[size_t(i)]) rows.push_back(i);
  return rows;
}

int TLineList::FirstSelected() const {
  if (mode_ == Mode::Single) return sole_;
  auto it = std::find(selected_.begin(), selected_.end(), 1);
  return it == selected_.end() ? -1 : int(it - selected_.begin());
}

void TLineList::SetTabStops(bool on) {
  if (on == tabStops_) return;
  tabStops_ = on;
  MeasureAll();
  UpdateScrollBars();
  viewport()->update();
}

void TLineList::SetMode(Mode mode) {
  if (mode == mode_) return;
  const std::vector<int> rows = SelectedRows();
  mode_ = mode;
  selected_.assign(size_t(Count()), 0);
  sole_ = -1;
  for (int row : rows) SetSelected(row, true);
}

void TLineList::ScrollTo(int row, bool atTop) {
  if (row < 0 || row >= Count()) return;
  UpdateScrollBars();
  QScrollBar* v = verticalScrollBar();
  const int top = v->value(), page = VisibleRows();
  if (atTop) v->setValue(row);
  else if (row < top) v->setValue(row);
  else if (row >= top + page) v->setValue(row - page + 1);
}

void TLineList::scrollContentsBy(int, int) { viewport()->update(); }

void TLineList::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  p.setFont(TextFont());
  const int h = RowHeight(), x0 = kMargin - horizontalScrollBar()->value();
  const int width = std::max(viewport()->width(), Widest());
  const QPalette& pal = palette();
  const bool active = hasFocus();
  const int top = TopRow(), last = std::min(Count() - 1, top + viewport()->height() / h + 1);
  for (int row = top; row <= last; ++row) {
    QRect r(-horizontalScrollBar()->value(), (row - top) * h, width, h);
    const bool sel = IsSelected(row);
    if (sel) p.fillRect(r, pal.brush(active ? QPalette::Active : QPalette::Inactive, QPalette::Highlight));
    p.setPen(pal.color(sel ? QPalette::HighlightedText : QPalette::Text));
    DrawLine(p, lines_[row], x0, r.top(), h);
    if (row == current_ && active) {
      QStyleOptionFocusRect o;
      o.initFrom(this);
      o.rect = r.adjusted(0, 0, -1, -1);
      o.backgroundColor = pal.color(sel ? QPalette::Highlight : QPalette::Base);
      style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
    }
  }
}

void TLineList::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  UpdateScrollBars();
}

void TLineList::changeEvent(QEvent* e) {
  QAbstractScrollArea::changeEvent(e);
  if (e->type() == QEvent::FontChange) {
    advances_.fill(-1);
    tabStep_ = 0;
    MeasureAll();
    UpdateScrollBars();
  }
}

void TLineList::focusInEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusInEvent(e);
  viewport()->update();
}

void TLineList::focusOutEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusOutEvent(e);
  viewport()->update();
}

void TLineList::Changed() {
  viewport()->update();
  if (SelectionChanged && !signalsBlocked()) SelectionChanged();
}

void TLineList::Choose(int row, Qt::KeyboardModifiers mods, bool toggle) {
  if (row < 0 || row >= Count()) return;
  if (mode_ == Mode::Single) {
    const bool changed = sole_ != row;
    sole_ = current_ = anchor_ = row;
    ScrollTo(row, false);
    if (changed) Changed();
    else viewport()->update();
    return;
  }
  const std::vector<char> before = selected_;
  if (mode_ == Mode::Multiple) {
    if (toggle) selected_[size_t(row)] = !selected_[size_t(row)];
    current_ = row;
  } else if (mode_ == Mode::Extended && (mods & Qt::ShiftModifier) && anchor_ >= 0) {
    if (!(mods & Qt::ControlModifier)) std::fill(selected_.begin(), selected_.end(), 0);
    for (int i = std::min(anchor_, row); i <= std::max(anchor_, row); ++i) selected_[size_t(i)] = 1;
    current_ = row;
  } else if (mode_ == Mode::Extended && (mods & Qt::ControlModifier)) {
    if (toggle) selected_[size_t(row)] = !selected_[size_t(row)];
    current_ = anchor_ = row;
  } else {
    std::fill(selected_.begin(), selected_.end(), 0);
    selected_[size_t(row)] = 1;
    current_ = anchor_ = row;
  }
  ScrollTo(row, false);
  if (selected_ != before) Changed();
  else viewport()->update();
}

void TLineList::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(e);
  setFocus(Qt::MouseFocusReason);
  const int row = RowAt(e->position().toPoint());
  beforePress_ = selected_;
  Choose(row, e->modifiers(), true);
  pressRow_ = row;
  pressSelects_ = IsSelected(row);
}

void TLineList::mouseMoveEvent(QMouseEvent* e) {
  if (!(e->buttons() & Qt::LeftButton) || pressRow_ < 0 || pressRow_ >= Count())
    return QAbstractScrollArea::mouseMoveEvent(e);
  DragTo(DragRow(e->position().toPoint()), e->modifiers());
}

void TLineList::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) pressRow_ = -1;
  QAbstractScrollArea::mouseReleaseEvent(e);
}

int TLineList::DragRow(const QPoint& p) {
  if (Count() == 0) return -1;
  if (p.y() < 0) return std::max(0, TopRow() - 1);
  if (p.y() >= viewport()->height()) return std::min(Count() - 1, TopRow() + VisibleRows());
  const int row = RowAt(p);
  return row < 0 ? Count() - 1 : row;
}

void TLineList::DragTo(int row, Qt::KeyboardModifiers mods) {
  if (row < 0 || row == current_) return;
  if (mode_ == Mode::Single) return Choose(row, Qt::NoModifier, false);
  // A plain drag in an extended list selects from the line pressed to the
  // line under the pointer, as Shift with a click does.
  if (mode_ == Mode::Extended && !(mods & Qt::ControlModifier)) return Choose(row, Qt::ShiftModifier, false);
  // Otherwise the lines passed take the state the press gave its line, and
  // the others keep the state they had before the press.
  const std::vector<char> before = selected_;
  if (beforePress_.size() == selected_.size()) selected_ = beforePress_;
  for (int i = std::min(pressRow_, row); i <= std::max(pressRow_, row); ++i) selected_[size_t(i)] = pressSelects_;
  current_ = row;
  ScrollTo(row, false);
  if (selected_ != before) Changed();
  else viewport()->update();
}

int TLineList::FindTyped(const QString& text) {
  if (!typedAt_.isValid() || typedAt_.elapsed() > QApplication::keyboardInputInterval()) typed_.clear();
  typedAt_.start();
  typed_ += text;
  // The same letter typed again and again goes from line to line among those
  // it begins; a longer text stays on the current line while that still fits.
  const bool sameLetter = std::all_of(typed_.begin(), typed_.end(), [this](QChar c) { return c == typed_[0]; });
  const QString key = sameLetter ? typed_.left(1) : typed_;
  const int start = sameLetter ? current_ + 1 : std::max(current_, 0);
  for (int i = 0; i < Count(); ++i) {
    const int row = (start + i) % Count();
    if (lines_[row].startsWith(key, Qt::CaseInsensitive)) return row;
  }
  return -1;
}

void TLineList::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mouseDoubleClickEvent(e);
  const int row = RowAt(e->position().toPoint());
  if (row < 0) return;
  // The second press selects as the first did (a toggling list keeps its choice).
  if (mode_ == Mode::Single) Choose(row, e->modifiers(), false);
  if (DoubleClicked && !signalsBlocked()) DoubleClicked();
}

// The line found becomes the one chosen (the current one in a list that
// toggles), whatever Shift did to the letter.
void TLineList::TypeAhead(const QString& typed) {
  if (Count() == 0) return;
  const int row = FindTyped(typed);
  if (row < 0) return;
  if (mode_ == Mode::Multiple) {
    current_ = row;
    ScrollTo(row, false);
    viewport()->update();
    return;
  }
  Choose(row, Qt::NoModifier, false);
}

void TLineList::keyPressEvent(QKeyEvent* e) {
  if (Count() == 0) return QAbstractScrollArea::keyPressEvent(e);
  const int page = VisibleRows();
  int row = current_;
  switch (e->key()) {
    case Qt::Key_Up: row = std::max(0, row - 1); break;
    case Qt::Key_Down: row = row < 0 ? 0 : std::min(Count() - 1, row + 1); break;
    case Qt::Key_PageUp: row = std::max(0, row - page + 1); break;
    case Qt::Key_PageDown: row = std::min(Count() - 1, std::max(0, row) + page - 1); break;
    case Qt::Key_Home: row = 0; break;
    case Qt::Key_End: row = Count() - 1; break;
    case Qt::Key_Space:
      if (mode_ != Mode::Single && current_ >= 0) {
        selected_[size_t(current_)] = !selected_[size_t(current_)];
        Changed();
        return;
      }
      return QAbstractScrollArea::keyPressEvent(e);
    default:
      if (e->matches(QKeySequence::SelectAll) && mode_ != Mode::Single) {
        const std::vector<char> before = selected_;
        std::fill(selected_.begin(), selected_.end(), 1);
        if (selected_ != before) Changed();
        return;
      }
      if (e->text().isEmpty() || !e->text()[0].isPrint() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return QAbstractScrollArea::keyPressEvent(e);
      if (mode_ != Mode::Multiple) return TypeAhead(e->text());
      row = FindTyped(e->text());
      if (row < 0) return;
      break;
  }
  if (mode_ == Mode::Multiple || (mode_ == Mode::Extended && (e->modifiers() & Qt::ControlModifier))) {
    current_ = row;
    ScrollTo(row, false);
    viewport()->update();
    return;
  }
  Choose(row, e->modifiers() & Qt::ShiftModifier, false);
}
