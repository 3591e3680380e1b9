// The plan of a base in a main window of its own, its client area w x h,
// painting through a host of the test's making.
#pragma once
#include <functional>

#include "config.h"
#include "datatable.h"
#include "owl.h"
#include "paintwnd.h"
#include "qtfixture.h"

template <class HostT>
struct PlanOf {
  TJurnalConfiguration config;
  TApplication app{"Orvena"};
  TMDIClient* client = new TMDIClient;
  TDecoratedMDIFrame* frame = new TDecoratedMDIFrame("Orvena", IDM_MAIN, *client);
  TDataTable base;
  HostT host;
  TPaintWindow* plan = nullptr;

  // `prepare` sets what the settings must hold before the plan is made.
  explicit PlanOf(int w = 400, int h = 400, const std::function<void(TJurnalConfiguration&)>& prepare = {}) {
    JurnalConfig = &config;
    if (prepare) prepare(config);
    frame->MoveWindow(0, 0, 1200, 1000);
    app.SetMainWindow(frame);
    frame->Create();
    plan = new TPaintWindow(*client, nullptr, base, host);
    TMDIChild* f = plan->Frame();
    f->MoveWindow(0, 0, w + 100, h + 100);
    f->Create();
    orvtest::Pump();
    TRect c = plan->GetClientRect();
    f->MoveWindow(0, 0, w + 100 + (w - c.Width()), h + 100 + (h - c.Height()));
    orvtest::Pump();
  }
  ~PlanOf() {
    orvtest::Pump();
    IfWindowsClosable = 1;
    delete plan;
    delete frame;
    IfWindowsClosable = 0;
    JurnalConfig = nullptr;
  }
};
