// The program's client in a main frame of its own, with the work kit and the
// makers of the item windows, and a new work open (its four title pages
// confirmed); the work is closed unsaved at the end.
#pragma once
#include <memory>

#include "contourwnd.h"
#include "fieldbookwindows.h"
#include "frame.h"
#include "orvresources.h"
#include "ovclient.h"
#include "qtfixture.h"
#include "scripted.h"
#include "shelltest.h"
#include "workkit.h"

class OpenWork : public ShellTest {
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
    bookWindows = std::make_unique<TFieldBookWindows>(client);
    objectWindows = std::make_unique<TContourWindows>(client);
    std::snprintf(JurnalConfig->ClassifierDir, sizeof JurnalConfig->ClassifierDir, "%s/", dir_.c_str());
    user.Answer(ModalKind::FileOpen, [this](ModalRequest& r) {
      static_cast<TOpenSaveData*>(r.object)->FileName = Path("AB123.jrn");
      return int(IDOK);
    });
    for (int page = 0; page < 4; ++page) user.Answer(ModalKind::Dialog, IDOK);
    client->RouteCommand(24331);
    work = kit->Work();
  }
  void TearDown() override {
    if (client->IsWorkOpen()) {
      user.Answer(ModalKind::MessageBox, IDNO);
      client->RouteCommand(24339);
    }
    objectWindows.reset();
    bookWindows.reset();
    delete frame;
    app.reset();
    orvtest::DeleteClosedWindows();
    ShellTest::TearDown();
  }

  ScriptedAnswerer user;
  std::unique_ptr<TApplication> app;
  TOvMDIClient* client = nullptr;
  TOvWorkKit* kit = nullptr;
  TDecoratedMDIFrame* frame = nullptr;
  TWork* work = nullptr;
  std::unique_ptr<TFieldBookWindows> bookWindows;
  std::unique_ptr<TContourWindows> objectWindows;
};
