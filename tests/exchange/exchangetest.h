// A work without windows for the exchange tests: base of points, field book,
// message log and the two registers, with small file helpers.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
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

// A ФОД file of `type` whose angles are in the format of code `angleCode`:
// the frame and the header of the program's files around `body`, closed by
// its checksum.
inline std::string FodTestFile(int type, int angleCode, const std::string& body) {
  std::string text = "_FILE = 1251\r\n[\r\n_ЗАГОЛОВОК_ФАЙЛА = [ _ФОРМАТ = ФОД _ВЕРСИЯ = 1 _РО = [ 1 ] _ТГО = [ 2 ]\r\n"
                     "_ТИП_ФАЙЛА = " + std::to_string(type) + " _ФОРМАТ_УГЛОВ = " + std::to_string(angleCode) +
                     " _ДАТА = 01.02.2003 _ШИФР = X1\r\n_ВЕРСИИ_КЛАССИФИКАТОРОВ = [\r\n";
  for (int i = 1; i <= 15; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "_КЛАССИФИКАТОР_%02d = \"1.00\"\r\n", i);
    text += line;
  }
  text += "] ]\r\n" + body + "]";
  return text + " = " + std::to_string(FodChecksum(text));
}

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
