// The grid's model on a big table: filling, reading, typing, inserting and
// undoing at the end and at the start of 10,000 rows of 6 columns.
#include <benchmark/benchmark.h>

#include <string>

#include "vell.h"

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
  void CellChanged(int, int) override { ++n; }
  void LineInserted(int) override { ++n; }
  void LineDeleted(int) override { ++n; }
  void ReadOnlyCell(int, int) override { ++n; }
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

}  // namespace

BENCHMARK_MAIN();
