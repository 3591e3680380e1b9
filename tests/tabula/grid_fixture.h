// A grid body without a window: what it reports is logged as short lines
// ("cell 1,2", "ins 3", "del 3", "ro 3,5"); the input dialog answers from a
// queue (nullopt: Cancel). What it said: "long 1", "control 1", "unread 1 x".
#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "vell.h"

struct GridLog : TVellListener {
  std::vector<std::string> events;
  bool CellChanged(int col, int row) override;
  void LineInserted(int row) override;
  void LineDeleted(int row) override;
  // "ro 3,5", "ro 3,5 x" for a typed x; answered as `answerReadOnly` says.
  bool ReadOnlyCell(int col, int row, unsigned typed) override;
  bool answerReadOnly = false;
  // A text the cells cannot read ("" for none).
  std::string unreadable;
  bool TakesText(int col, int row, const char* text, std::string& takes) override;
  // The cells whose changes the host takes nothing of (GRID_CHANGEREFUSED).
  std::set<std::pair<int, int>> refuse;
  // Called with each reported cell, before the report is answered.
  std::function<void(int col, int row)> onChanged;
  // The steps begun (StepBegins).
  int steps = 0;
  void StepBegins() override { ++steps; }
};

struct GridInput : TVellView {
  std::deque<std::optional<std::string>> answers;
  std::vector<std::string> prompts;
  bool InputText(const char* caption, const char* prompt, std::string& text, int maxLen) override;
  // What the grid said and took back: "long 1", "unread 1 x", "ro 3", "back".
  std::vector<std::string> said;
  void Refused(int col) override { said.push_back("long " + std::to_string(col)); }
  void ControlRefused(int col) override { said.push_back("control " + std::to_string(col)); }
  void RefusedText(int col, const std::string& text, const std::string&) override {
    said.push_back("unread " + std::to_string(col) + " " + text);
  }
  void ReadOnlyRefused(int col) override { said.push_back("ro " + std::to_string(col)); }
  void TakeBackSaid() override { said.push_back("back"); }
};

TTBTableInfo Describe(std::vector<uint32_t> widths, int rows, std::vector<uint32_t> flags = {}, int tableFlags = 0);

struct Grid {
  explicit Grid(const TTBTableInfo& info) : t(&log, &input, &info) {}
  // Rows of cells, separated by '|' between cells: {"a|b", "c|d"}; the table
  // gets as many rows as given.
  Grid(std::vector<uint32_t> widths, std::vector<std::string> rows, std::vector<uint32_t> flags = {},
       int tableFlags = 0);
  std::vector<std::string> Column(int col) const;
  std::string Row(int row) const;  // cells joined by '|'
  // Types characters on the body as the user does: the first opens the edit.
  void Type(const std::string& chars);
  std::vector<std::string> Take();  // the events so far, emptied

  GridLog log;
  GridInput input;
  TVellTable t;
};
