// The window of a list box: one line of text per entry, all lines of one
// height. Nothing is laid out line by line: adding a line at the end,
// selecting it and scrolling it into view cost the same however long the list
// is, and painting draws only the lines in view.
#pragma once
#include <QAbstractScrollArea>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class TLineList : public QAbstractScrollArea {
 public:
  enum class Mode { Single, Multiple, Extended };

  explicit TLineList(QWidget* parent = nullptr);

  // Told of the user's changes of the selection and of a double click on a
  // line; changes made through the functions below tell nothing.
  std::function<void()> SelectionChanged;
  std::function<void()> DoubleClicked;

  void SetMode(Mode mode);
  Mode GetMode() const { return mode_; }

  int Count() const { return int(lines_.size()); }
  QString Line(int row) const { return row >= 0 && row < Count() ? lines_[row] : QString(); }
  void InsertLine(int row, const QString& text);
  void RemoveLine(int row);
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

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void changeEvent(QEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  QSize sizeHint() const override;

 private:
  int LineWidth(const QString& text) const;
  int VisibleRows() const;
  void UpdateScrollBars();
  // The user's choice of `row` with the modifiers of the event.
  void Choose(int row, Qt::KeyboardModifiers mods, bool toggle);
  void Changed();

  QStringList lines_;
  // A single-selection list keeps its one selected line (-1: none) so that
  // changing it touches no other line; the others keep a mark per line.
  std::vector<char> selected_;
  int sole_ = -1;
  int current_ = -1;
  int anchor_ = -1;
  int widest_ = 0;
  bool widestStale_ = false;
  Mode mode_ = Mode::Single;
  // Advances of the characters met so far (Latin and Cyrillic), -1 unknown.
  mutable std::array<int16_t, 0x500> advances_;
};
