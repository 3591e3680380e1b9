// What the buildings and parcels of the open work ask of the program: its
// base of points, the status bar, the boundary code of the title data, the
// classifier directory and the active colour of the settings. The plan
// window fills the plan's doors when it comes.
#pragma once
#include "contour.h"

class TOvMDIClient;

class TWorkContourHost : public TContourHost {
 public:
  TWorkContourHost(TOvMDIClient& client, TDataTable& base) : client_(client), base_(base) {}
  TDataTable* Base() override { return &base_; }
  void SetStatusText(const char* text) override;
  std::string BoundaryCode() override;
  std::string ClassifierDir() override;
  unsigned long ActiveColor() override;

 private:
  TOvMDIClient& client_;
  TDataTable& base_;
};
