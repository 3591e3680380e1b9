// The calculation dialogs over a base of points of their own: a host window
// that plays the program, and the scripted user who types into the live
// dialog and presses its buttons.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "angle.h"
#include "calcdialogs.h"
#include "datatable.h"
#include "gdi.h"
#include "orvresources.h"
#include "qtfixture.h"
#include "scripted.h"

class CalcHost : public TWindow, public TCalcHost {
 public:
  CalcHost() : TWindow(nullptr, "host") {}
  TDataTable* CalcBase() override { return WorkOpen ? &Base : nullptr; }
  TDC* CalcBeginPrint(const char* name) override {
    Jobs.push_back(name);
    return Printer ? &Page : nullptr;
  }
  void CalcEndPrint(TDC& dc) override { Ended += &dc == &Page; }

  TDataTable Base;
  bool WorkOpen = true;
  bool Printer = true;
  TRecordingDC Page;
  std::vector<std::string> Jobs;
  int Ended = 0;
};

class CalcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterProgramResources();
    mode_ = TAngle::Mode;
    TAngle::Mode = 1;  // radians: π/2 shows as 1.570796
    Reset();
  }
  void TearDown() override { TAngle::Mode = mode_; }

  // Every dialog opens empty, as at the start of the program.
  static void Reset() {
    TReversDialog::Data = {};
    TPolarnDillog::Data = {};
    TLineMarkDialog::Data.Solutions.Clear();
    TLineMarkDialogXfer& m = TLineMarkDialog::Data;
    for (char* f : {m.Name1, m.X1, m.Y1, m.Measure1, m.Name2, m.X2, m.Y2, m.Measure2, m.NewName}) f[0] = 0;
    TCrossPointDialog::Data = {};
    TCircleArea2PR::Data = {};
    TCircleArea3P::Data = {};
  }

  // The next opening of a dialog: `act` plays the user and returns the
  // button that ends it.
  void Then(std::function<int(TDialog&)> act) {
    user.Answer(ModalKind::Dialog, [act](ModalRequest& r) { return act(*static_cast<TDialog*>(r.object)); });
  }
  // A message box the program must show, answered with OK.
  void ExpectMessage(const std::string& text) {
    user.Answer(ModalKind::MessageBox, [text](ModalRequest& r) {
      EXPECT_EQ(r.text, text);
      return IDOK;
    });
  }
  void Open(int command) { ASSERT_TRUE(RunCalcDialog(&host, command)); }


 public:
  static std::string Num(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
  }
  // A field's text; a multi-line field ends its lines with LF alone.
  static std::string Get(TDialog& d, int id) {
    std::string text = d.ControlAs<TEdit>(id)->GetText();
    std::erase(text, '\r');
    return text;
  }
  static void Set(TDialog& d, int id, const std::string& text) { d.ControlAs<TEdit>(id)->SetText(text.c_str()); }
  static std::vector<std::string> ListLines(TDialog& d, int id) {
    std::vector<std::string> lines;
    auto* list = d.ControlAs<TListBox>(id);
    for (int i = 0; i < list->GetCount(); ++i) lines.push_back(list->GetString(i));
    return lines;
  }
 protected:
  // The point of the base by name: its coordinates and kind, or none.
  const TDataPoint* Point(const char* name) {
    int i = host.Base.FindPoint(name);
    return i < 0 ? nullptr : &host.Base.Points[i];
  }

  CalcHost host;
  ScriptedAnswerer user;

 private:
  int mode_ = 5;
};
