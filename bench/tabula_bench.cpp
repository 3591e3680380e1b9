// The grid on a big table: its model filling, reading, typing, inserting and
// undoing at the end and at the start of 10,000 rows of 6 columns, and its
// window painting, paging through the table and typing, offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <string>

#include "tabula.h"
#include "vell.h"
#include "vellwin.h"

namespace {

constexpr int kRows = 10000;

TTBTableInfo SixColumns() {
  TTBTableInfo info;
  info.ColNum = 6;
  info.RowNum = 1;
  for (uint32_t w : {20u, 8u, 8u, 8u, 10u, 10u}) {
    info.ColWidth.push_back(w);
    info.ColFlags.push_back(0);
    info.ColTitle.push_back("T");
  }
  return info;
}

struct Quiet : TVellListener {
  int n = 0;
  bool CellChanged(int, int) override {
    ++n;
    return true;
  }
  void LineInserted(int) override { ++n; }
  void LineDeleted(int) override { ++n; }
  bool ReadOnlyCell(int, int, unsigned) override { return ++n, false; }
};

void Fill(TVellTable& t) {
  t.SetRowNum(kRows);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < 6; ++c) t.SetData(c, r, "1234567");
}

void BM_Fill(benchmark::State& state) {
  TTBTableInfo info = SixColumns();
  for (auto _ : state) {
    TVellTable t(nullptr, nullptr, &info);
    Fill(t);
    benchmark::DoNotOptimize(t.Cell(5, kRows - 1));
  }
  state.SetItemsProcessed(state.iterations() * kRows * 6);
}
BENCHMARK(BM_Fill)->Unit(benchmark::kMillisecond);

// Reading one page of cells, page after page, through the whole table.
void BM_ScrollPages(benchmark::State& state) {
  TTBTableInfo info = SixColumns();
  TVellTable t(nullptr, nullptr, &info);
  Fill(t);
  t.SetPageRows(40);
  size_t bytes = 0;
  for (auto _ : state) {
    t.SetCurPos(0, 0);
    while (t.VPos < kRows - 1) {
      t.KeyDown(TVellKey::PageDown, false, false);
      for (int r = t.TopRow(); r < std::min(t.TopRow() + 40, kRows); ++r)
        for (int c = 0; c < 6; ++c) bytes += std::char_traits<char>::length(t.Cell(c, r));
    }
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations() * (kRows / 40));
}
BENCHMARK(BM_ScrollPages)->Unit(benchmark::kMicrosecond);

// Typing into a cell and leaving it with Enter, at the start or the end.
void BM_TypeCell(benchmark::State& state) {
  TTBTableInfo info = SixColumns();
  Quiet q;
  TVellTable t(&q, nullptr, &info);
  Fill(t);
  int row = state.range(0) ? kRows - 2 : 0;
  bool odd = false;
  for (auto _ : state) {
    t.SetCurPos(2, row);
    t.BeginEdit(2, row);
    t.EditChanged("9");
    t.EditChanged((odd = !odd) ? "98" : "97");
    t.KeyDown(TVellKey::Enter, false, false);
  }
  state.SetLabel(state.range(0) ? "end" : "start");
}
BENCHMARK(BM_TypeCell)->Arg(0)->Arg(1);

// Ins and its undo at the start or the end of the table.
void BM_InsertUndo(benchmark::State& state) {
  TTBTableInfo info = SixColumns();
  Quiet q;
  TVellTable t(&q, nullptr, &info);
  Fill(t);
  int row = state.range(0) ? kRows - 1 : 0;
  for (auto _ : state) {
    t.SetCurPos(0, row);
    t.CmInsertLine();
    t.CmUndo();
  }
  state.SetLabel(state.range(0) ? "end" : "start");
}
BENCHMARK(BM_InsertUndo)->Arg(0)->Arg(1);

// ---------------------------------------------------------------- the window

void EnsureQt() {
  static int argc = 1;
  static char name[] = "tabula_bench";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  new QApplication(argc, argv);
  InstallWindowLayer();
}

// A 722 x 400 host with a filled grid; about 18 rows are visible.
struct Shown {
  TWindow host{nullptr, "host"};
  TTabula* grid;
  TVellWindow* body;
  Shown() {
    EnsureQt();
    host.Attr.Style = WS_POPUP | WS_VISIBLE;
    host.Attr.W = 722;
    host.Attr.H = 400;
    grid = new TTabula(&host);
    TTBTableInfo info = SixColumns();
    grid->ReInitTable(&info);
    grid->Attr.W = 722;
    grid->Attr.H = 400;
    host.Create();
    body = grid->Body();
    grid->DisableRepaint();
    grid->SetRowNum(kRows);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < 6; ++c) grid->SetData(c, r, "1234567");
    grid->EnableRepaint();
    Paint();
  }
  ~Shown() { host.Destroy(); }
  void Paint() {
    QApplication::processEvents();
    body->UpdateWindow();
  }
};

// Painting the whole visible body, wherever the table is scrolled to.
void BM_WindowPaint(benchmark::State& state) {
  Shown w;
  w.grid->SetCurPos(0, int(state.range(0)));
  w.Paint();
  for (auto _ : state) {
    w.body->Invalidate();
    w.body->UpdateWindow();
  }
  state.SetItemsProcessed(state.iterations() * 6 * w.body->Table().PageRows());
  state.SetLabel(state.range(0) ? "rows 9000 on" : "rows 0 on");
}
BENCHMARK(BM_WindowPaint)->Arg(0)->Arg(9000)->Unit(benchmark::kMicrosecond);

// Page Down from the first row to the last, each page painted.
void BM_WindowPageScroll(benchmark::State& state) {
  Shown w;
  int pages = 0;
  for (auto _ : state) {
    w.grid->SetCurPos(0, 0);
    w.Paint();
    while (w.grid->GetY() < kRows - 1) {
      w.body->SendMessage(WM_KEYDOWN, VK_NEXT, 1);
      w.body->UpdateWindow();
      ++pages;
    }
  }
  state.SetItemsProcessed(pages);
  state.counters["pages"] = double(pages) / double(state.iterations());
}
BENCHMARK(BM_WindowPageScroll)->Unit(benchmark::kMillisecond);

// Typing a character into a cell through the in-cell edit and leaving it
// with Enter, near the start or the end of the table.
void BM_WindowTypeCell(benchmark::State& state) {
  Shown w;
  int row = state.range(0) ? kRows - 20 : 0;
  for (auto _ : state) {
    w.grid->SetCurPos(2, row);
    w.body->SendMessage(WM_CHAR, '9', 1);
    w.body->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
    w.body->UpdateWindow();
  }
  state.SetLabel(state.range(0) ? "end" : "start");
}
BENCHMARK(BM_WindowTypeCell)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
