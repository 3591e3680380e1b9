// Fixtures of the program's client in a main frame of its own.
#pragma once
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "contourwnd.h"
#include "fieldbookwindows.h"
#include "codepage.h"
#include "frame.h"
#include "orvresources.h"
#include "ovclient.h"
#include "qtfixture.h"
#include "scripted.h"
#include "shelltest.h"
#include "workkit.h"

// Whether two bases hold the same points, each with its kind and coordinates.
inline bool SameBase(const std::vector<TDataPoint>& a, const std::vector<TDataPoint>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::strcmp(a[i].Name, b[i].Name) || a[i].X != b[i].X || a[i].Y != b[i].Y || a[i].Kind != b[i].Kind)
      return false;
  return true;
}

// The program's client in a main frame of its own, with the work kit; no
// work is open.
class ProgramFrame : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    RegisterProgramResources();
    RegisterWorkTemplates();
    app = std::make_unique<TApplication>("Orvena");
    client = new TOvMDIClient;
    kit = new TOvWorkKit(*client);
    client->SetWorkKit(std::unique_ptr<TWorkKit>(kit));
    frame = new TDecoratedMDIFrame("Orvena", IDM_MAIN, *client);
    frame->SetMenuDescr(TMenuDescr(IDM_MAIN, 4, 0, 4, 0, 0, 0));
    app->SetMainWindow(frame);
    frame->Create();
  }
  void TearDown() override {
    delete frame;
    app.reset();
    orvtest::DeleteClosedWindows();
    ShellTest::TearDown();
  }
  bool Enabled(int id) {
    TCommandEnabler ce(id);
    client->RouteCommandEnable(ce);
    return ce.IsEnabled();
  }
  // The next file dialog of `kind` chooses `file` (a UTF-8 path).
  void ChooseFile(const std::string& file, ModalKind kind = ModalKind::FileOpen) {
    user.Answer(kind, [file](ModalRequest& r) {
      static_cast<TOpenSaveData*>(r.object)->FileName = Utf8ToCp1251(file);
      return int(IDOK);
    });
  }
  // "Шрифт окон...": the font dialog answers `face` of `height` (negative:
  // the character height).
  void WindowFont(const char* face, int height) {
    user.Answer(ModalKind::Font, [face, height](ModalRequest& r) {
      auto* data = static_cast<TChooseFontData*>(r.object);
      std::snprintf(data->LogFont.lfFaceName, sizeof data->LogFont.lfFaceName, "%s", face);
      data->LogFont.lfHeight = height;
      return int(IDOK);
    });
    client->RouteCommand(203);
  }
  // New as `file`, with the four title pages confirmed.
  void NewWork(const std::string& file) {
    ChooseFile(file, ModalKind::FileSave);
    for (int page = 0; page < 4; ++page) user.Answer(ModalKind::Dialog, IDOK);
    client->RouteCommand(24331);
  }

  ScriptedAnswerer user;
  std::unique_ptr<TApplication> app;
  TOvMDIClient* client = nullptr;
  TOvWorkKit* kit = nullptr;
  TDecoratedMDIFrame* frame = nullptr;
};

// The frame with the makers of the item windows; a work still open at the
// end is closed unsaved.
class ItemWindowsFrame : public ProgramFrame {
 protected:
  void SetUp() override {
    ProgramFrame::SetUp();
    bookWindows = std::make_unique<TFieldBookWindows>(client);
    objectWindows = std::make_unique<TContourWindows>(client);
  }
  void TearDown() override {
    if (client->IsWorkOpen()) {
      user.Answer(ModalKind::MessageBox, IDNO);
      client->RouteCommand(24339);
    }
    objectWindows.reset();
    bookWindows.reset();
    ProgramFrame::TearDown();
  }

  std::unique_ptr<TFieldBookWindows> bookWindows;
  std::unique_ptr<TContourWindows> objectWindows;
};

// The frame with the makers of the item windows and a new work open.
class OpenWork : public ItemWindowsFrame {
 protected:
  void SetUp() override {
    ItemWindowsFrame::SetUp();
    std::snprintf(JurnalConfig->ClassifierDir, sizeof JurnalConfig->ClassifierDir, "%s/", dir_.c_str());
    NewWork(Path("AB123.jrn"));
    work = kit->Work();
    // A new work that did not open has said why; no case runs without one.
    ASSERT_NE(work, nullptr);
  }

  TWork* work = nullptr;
};
