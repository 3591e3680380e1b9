// A work without windows for the exchange tests: base of points, field book,
// message log and the two registers, with small file helpers.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "angle.h"
#include "datatable.h"
#include "fieldbook.h"
#include "fod.h"
#include "hod.h"
#include "messages.h"
#include "page.h"
#include "registers.h"
#include "shelltest.h"
#include "workinfo.h"

class ExchangeTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    WorkInfo.Reset();
    savedMode_ = TAngle::Mode;
    TAngle::Mode = 5;
  }
  void TearDown() override {
    TAngle::Mode = savedMode_;
    ShellTest::TearDown();
  }
  TExchangeWork Work() {
    TExchangeWork w;
    w.Base = &base;
    w.Book = &book;
    w.Log = &log;
    w.PhisicalSubjects = &phisical;
    w.UridicalSubjects = &uridical;
    return w;
  }
  TPage* AddStation(const char* name) {
    auto* page = new TPage(nullptr, int(book.Pages.size()), &book, 0, name);
    book.Pages.push_back(page);
    return page;
  }
  static void Observe(TPage* page, const char* target, double direction, double distance) {
    TJournalPagePoint p;
    p.SetName(target);
    p.Direction = direction;
    p.Distance = distance;
    page->Points.push_back(p);
  }
  THod* AddHod(std::vector<std::string> points) {
    auto* hod = new THod(nullptr, int(book.Hods.size()), &book, 0);
    hod->Points = std::move(points);
    book.Hods.push_back(hod);
    return hod;
  }
  std::string LastMessage() const { return log.Count() ? log.Text(log.Count() - 1) : std::string(); }
  bool HasMessage(const std::string& text) const {
    for (int i = 0; i < log.Count(); ++i)
      if (log.Text(i) == text) return true;
    return false;
  }

  TDataTable base;
  TMessageLog log;
  TFieldBook book{nullptr, &base, &log};
  TPhisicalRegister phisical;
  TUridicalRegister uridical;

 private:
  int savedMode_ = 5;
};
