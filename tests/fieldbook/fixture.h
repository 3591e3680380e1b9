// A field book with its base of points and message log, a host that records
// what the book asked of the program, and content windows that stand in for
// the real grid windows.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "datatable.h"
#include "fieldbook.h"
#include "hod.h"
#include "messages.h"
#include "page.h"
#include "pstream.h"
#include "windowsshell.h"

// A content window: its placement, cells and cursor, and a cell under edit
// that CommitEdit stores into the item as the real window's handler does.
struct FakeWindow : TItemWindow {
  TWindowsShell* item = nullptr;
  std::string caption;
  int x = 0, y = 0, w = 0, h = 0;
  int shown = 0;
  bool* closed = nullptr;
  std::map<std::pair<int, int>, std::string> cells;
  int rows = 0;
  int cursorColumn = -1, cursorRow = -1;
  int currentRow = 0;
  std::vector<int> commands;
  // A cell being typed: column, row and text.
  bool editing = false;
  int editColumn = 0, editRow = 0;
  std::string editText;

  void GetPlacement(int& ox, int& oy, int& ow, int& oh) const override {
    ox = x, oy = y, ow = w, oh = h;
  }
  void SetPlacement(int nx, int ny, int nw, int nh) override { x = nx, y = ny, w = nw, h = nh; }
  void ShowNormal() override { ++shown; }
  void SetCaption(const char* text) override { caption = text; }
  void Close() override;
  void Command(int id) override { commands.push_back(id); }
  // Answers the item's dialogs when set (the resource id and the record).
  std::function<int(int, void*)> dialog;
  int ExecuteDialog(int resId, void* transfer) override {
    return dialog ? dialog(resId, transfer) : TItemWindow::ExecuteDialog(resId, transfer);
  }
  void CommitEdit() override;
  void SetRowNum(int n) override { rows = n; }
  void SetData(int column, int row, const char* text) override { cells[{column, row}] = text; }
  void SetCurPos(int column, int row) override { cursorColumn = column, cursorRow = row; }
  int CurrentRow() const override { return currentRow; }
  std::string Cell(int column, int row) const {
    auto it = cells.find({column, row});
    return it == cells.end() ? std::string("<unset>") : it->second;
  }
};

// Installs itself as the maker of windows for its lifetime.
struct FakeWindows : TItemWindowMaker {
  std::vector<FakeWindow*> open;  // windows not yet closed
  int made = 0;
  FakeWindows() { TWindowsShell::Maker = this; }
  ~FakeWindows() override { TWindowsShell::Maker = nullptr; }
  TItemWindow* MakeWindow(TWindowsShell& item, const char* caption) override;
  void Forget(FakeWindow* w);
};

struct FakeHost : TFieldBookHost {
  std::string absolute = "0.2", relative = "2000", code = "K7";
  std::vector<std::string> status;
  int hideHods = 0, predv = 0, objects = 0;
  // Runs in place of the preliminary coordinates.
  std::function<void(TFieldBook&)> onPredv;
  std::vector<double> zoom;
  // Answers the input dialog when set (the buffer and its size).
  std::function<int(char*, int)> input;
  std::string LineErrorAbsolute() override { return absolute; }
  std::string LineErrorRelative() override { return relative; }
  std::string BoundaryCode() override { return code; }
  void SetStatusText(const char* text) override { status.push_back(text); }
  void HideHods(TFieldBook& book) override {
    ++hideHods;
    TFieldBookHost::HideHods(book);
  }
  int CalcPredvXY(TFieldBook& book) override;
  void ComputeObjects() override { ++objects; }
  void ZoomPlan(double a, double b, double c, double d) override { zoom = {a, b, c, d}; }
  int InputText(const void* owner, const char* caption, const char* prompt, char* buffer, int size) override {
    return input ? input(buffer, size) : TFieldBookHost::InputText(owner, caption, prompt, buffer, size);
  }
};

// An observation: target, direction and distance (NoValue when missing).
struct Obs {
  const char* name;
  double direction;
  double distance;
};

struct Book {
  TDataTable base;
  TMessageLog log;
  FakeHost host;
  TFieldBook book{nullptr, &base, &log, &host};

  void Point(const char* name, double x, double y, int kind = pkSource) { base.AddPoint(name, x, y, kind); }
  TPage* Page(const char* station, std::vector<Obs> obs);
  THod* Hod(std::vector<std::string> points);
  std::vector<std::string> Messages() const;
};

// The bytes of a stream from a list of pieces, for hand-made records.
struct Bytes {
  opstream os;
  Bytes& w16(int v) { return os.writeWord16(static_cast<uint16_t>(v)), *this; }
  Bytes& w32(int64_t v) { return os.writeWord32(static_cast<uint32_t>(v)), *this; }
  Bytes& d(double v) { return os.writeDouble(v), *this; }
  Bytes& s(const char* t) { return os.fwriteString(t), *this; }
  Bytes& raw(const std::string& b) { return os.writeBytes(b.data(), b.size()), *this; }
  // A content-window head after its type word, and an item head with its type.
  Bytes& windowHead() { return w16(1).w16(2).w16(300).w16(200).w16(1).w16(0); }
  Bytes& itemHead(int type) { return w16(type).w16(5).w16(6).w16(7).w16(8).w16(0).w16(0); }
  std::string str() const { return os.data(); }
};
