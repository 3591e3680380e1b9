/*
 * Links each fake window to the maker that lists it and fills a book with pages and traverses
 * directly in its lists. MakeWindow adds a window to the open list, and Close takes it off before
 * destroying it. Page and Hod read the list size before appending, so an index equals the item's
 * position.
 */
#include "fixture.h"

#include <algorithm>

#include "pstream.h"

void FakeWindow::Close() {
  if (closed) *closed = true;
  // With no maker installed, or one of another type, the cast gives null and the window is just
  // deleted.
  if (auto* maker = dynamic_cast<FakeWindows*>(TWindowsShell::Maker)) maker->Forget(this);
  delete this;
}

// Clearing the flag first makes a second call do nothing. The cell then shows what the item
// returned, so "4 5" appears as "45".
void FakeWindow::CommitEdit() {
  if (!editing) return;
  editing = false;
  std::string text;
  if (auto* page = dynamic_cast<TPage*>(item))
    text = page->StoreCell(editColumn, editRow, editText.c_str());
  else if (auto* hod = dynamic_cast<THod*>(item))
    text = hod->StorePoint(editRow, editText.c_str());
  SetData(editColumn, editRow, text.c_str());
}

TItemWindow* FakeWindows::MakeWindow(TWindowsShell& item, const char* caption) {
  auto* w = new FakeWindow;
  w->item = &item;
  w->caption = caption;
  open.push_back(w);
  ++made;
  return w;
}

void FakeWindows::Forget(FakeWindow* w) { open.erase(std::remove(open.begin(), open.end(), w), open.end()); }

int FakeHost::CalcPredvXY(TFieldBook& book) {
  ++predv;
  if (onPredv) onPredv(book);
  return 1;
}

TPage* Book::Page(const char* station, std::vector<Obs> obs) {
  TPage* page = new TPage(nullptr, static_cast<int>(book.Pages.size()), &book, 0, station);
  book.Pages.push_back(page);
  for (const Obs& o : obs) {
    TJournalPagePoint p;
    p.SetName(o.name);
    p.Direction = o.direction;
    p.Distance = o.distance;
    page->Points.push_back(p);
  }
  return page;
}

THod* Book::Hod(std::vector<std::string> points) {
  THod* hod = new THod(nullptr, static_cast<int>(book.Hods.size()), &book, 0);
  book.Hods.push_back(hod);
  hod->Points = std::move(points);
  return hod;
}

std::vector<std::string> Book::Messages() const {
  std::vector<std::string> out;
  for (int i = 0; i < log.Count(); ++i) out.push_back(log.Text(i));
  return out;
}
