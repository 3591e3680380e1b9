// The window of a list box: one line of text per entry, all lines of one
// height. Nothing is laid out line by line: adding a line at the end,
// selecting it and scrolling it into view cost the same however long the list
// is, and painting draws only the lines in view. Each line is measured once,
// when it comes: the list keeps how many lines have each width, so that
// taking a line out, the widest too, measures nothing again. The user's habits of a list
// box hold: typing the first letters of a line goes to it, the pointer
// dragged with the button held selects the lines it passes, and Ctrl+A
// selects every line of a list that takes more than one.
//
// A list with tab stops draws the parts of a line between its tabs as
// columns that stand at one x on every line: a column starts at the first
// tab stop (every 8 average character widths of the font) past the furthest
// reach of the column before it on any line, so that lines whose first
// fields are padded to different lengths, or hold wider letters, still show
// their later fields one under the other. The furthest reaches are kept by
// count, as the widest line is; a line that comes or goes moves the columns
// of every line when it changes a reach, and the whole list is drawn again.
// A list without tab stops draws a tab as four spaces.
//
// Every list shows each line whole: a line wider than the list brings the
// sideways bar, which scrolls to the end of the widest line, whatever the
// window system's styles say (a list box of its own would clip the line at
// its edge without its sideways-scroll style, and a column of a list with
// tab stops that one long line pushes right would then be cut on every
// line). The ranges are set from the viewport the bars leave, so the last
// line stays whole in view above a sideways bar that comes with it.
#pragma once
#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QPainter;

class TLineList : public QAbstractScrollArea {
 public:
  enum class Mode { Single, Multiple, Extended };

  explicit TLineList(QWidget* parent = nullptr);

  // Told of the user's changes of the selection and of a double click on a
  // line, as signals are (a list whose signals are blocked tells nothing);
  // changes made through the functions below tell nothing.
  std::function<void()> SelectionChanged;
  std::function<void()> DoubleClicked;

  void SetMode(Mode mode);
  Mode GetMode() const { return mode_; }
  void SetTabStops(bool on);
  bool HasTabStops() const { return tabStops_; }

  int Count() const { return int(lines_.size()); }
  QString Line(int row) const { return row >= 0 && row < Count() ? lines_[row] : QString(); }
  void InsertLine(int row, const QString& text);
  void RemoveLine(int row);
  // The line at `row` shows `text`; its selection stays.
  void ReplaceLine(int row, const QString& text);
  void Clear();

  // The line with the keyboard focus (-1: none); setting it scrolls it into
  // view and leaves the selection as it is.
  int CurrentRow() const { return current_; }
  void SetCurrentRow(int row);
  bool IsSelected(int row) const;
  void SetSelected(int row, bool select);
  void ClearSelection();
  std::vector<int> SelectedRows() const;
  int FirstSelected() const;

  // The first line in view; showing a line at the top, or anywhere in view.
  int TopRow() const;
  void ScrollTo(int row, bool atTop);
  // The line at a point of the viewport, -1 below the last.
  int RowAt(const QPoint& p) const;
  int RowHeight() const;
  // A character typed to the list: the line it (with what was typed just
  // before) begins becomes the one chosen, as the keyboard does.
  void TypeAhead(const QString& typed);
  // How many lines have been measured since the list was made.
  long long Measured() const { return measured_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void changeEvent(QEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  QSize sizeHint() const override;

 private:
  QFont TextFont() const;
  qreal Advance(QChar c, std::optional<QFontMetricsF>& fm) const;
  // The widths of the line's columns (one for a line without tabs, or in a
  // list without tab stops), each rounded up to a whole pixel.
  QList<int> Measure(const QString& text) const;
  void DrawLine(QPainter& p, const QString& text, qreal x, int top, int height) const;
  // The width the list scrolls to: the end of the furthest column, margins included.
  int Widest() const;
  // The distance between two tab stops of the font.
  int TabStep() const;
  int VisibleRows() const;
  void UpdateScrollBars();
  // A line of these column widths comes or goes.
  void CountColumns(const QList<int>& columns);
  void UncountColumns(const QList<int>& columns);
  // The columns placed again from the furthest reaches; true when one moved.
  bool PlaceColumns();
  // Every line measured again (the font or the tab stops changed).
  void MeasureAll();
  // The user's choice of `row` with the modifiers of the event.
  void Choose(int row, Qt::KeyboardModifiers mods, bool toggle);
  void Changed();
  // The line that the typed text (added to what was typed just before)
  // begins, from the current line on; -1 when none does.
  int FindTyped(const QString& typed);
  // The line under the pointer while the button is held, scrolling the list
  // when the pointer has left it above or below.
  int DragRow(const QPoint& p);
  void DragTo(int row, Qt::KeyboardModifiers mods);

  QStringList lines_;
  // A single-selection list keeps its one selected line (-1: none) so that
  // changing it touches no other line; the others keep a mark per line.
  std::vector<char> selected_;
  int sole_ = -1;
  int current_ = -1;
  int anchor_ = -1;
  // The column widths of each line (kept in a list that moves its entries
  // as a block, as it moves the lines); for each column, how many lines
  // have each width in it; and where each column starts, from the text's start.
  QList<QList<int>> columns_;
  std::vector<std::map<int, int>> byColumn_;
  std::vector<int> stops_;
  bool tabStops_ = false;
  bool updatingBars_ = false;
  mutable int tabStep_ = 0;
  mutable long long measured_ = 0;
  // Type-ahead: the text typed so far and when its last letter came.
  QString typed_;
  QElapsedTimer typedAt_;
  // A drag with the button held: the line pressed, the selection before the
  // press and whether the press selected or cleared its line.
  int pressRow_ = -1;
  std::vector<char> beforePress_;
  bool pressSelects_ = true;
  Mode mode_ = Mode::Single;
  // Advances of the characters met so far (Latin and Cyrillic), -1 unknown.
  mutable std::array<float, 0x500> advances_;
};
