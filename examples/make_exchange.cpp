// Writes the exchange files of a work through the program's own export code:
//   make_exchange <work.jrn> <folder>
// The files are named after the work ("sample.fo2", "sample.fo3", ...) and
// dated by a day of their own, so that files made on another day are the
// same. Runs without a display and with the built-in settings.
#include <stdlib.h>

#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <string>

#include "angle.h"
#include "config.h"
#include "exchangecmds.h"
#include "frame.h"
#include "orvresources.h"
#include "ovclient.h"
#include "profile.h"
#include "workkit.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "make_exchange <work.jrn> <folder>\n");
    return 2;
  }
  const std::string work = argv[1], folder = argv[2];
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  char noIni[] = "/tmp/orvexchangeXXXXXX";
  if (!::mkdtemp(noIni)) return 1;
  SetProfileDirectory(std::string(noIni) + "/");

  int qargc = 1;
  char name[] = "make_exchange";
  char* qargv[] = {name, nullptr};
  QApplication qt(qargc, qargv);
  RegisterProgramResources();
  int result = 1;
  {
    TApplication app("Orvena");
    auto* client = new TOvMDIClient;
    client->SetWorkKit(std::make_unique<TOvWorkKit>(*client));
    auto* frame = new TDecoratedMDIFrame("Orvena", IDM_MAIN, *client);
    app.SetMainWindow(frame);
    frame->Create();
    if (client->OpenWork(work)) {
      JurnalConfig->AngleUnit = 5;
      TAngle::Mode = 5;
      const std::string base =
          folder + "/" + std::filesystem::path(work).stem().string();
      TFODExportValues values;
      values.DistrictCode = 1;
      values.Day = 14, values.Month = 12, values.Year = 2026;
      TFODFiles fod = BuildFODFiles(ExchangeWorkOf(*client), values);
      bool ok = fod.Problem.empty() && WriteWholeFiles({{base + ".fo3", fod.Topo}, {base + ".fo2", fod.Jurnal}});
      result = ok ? 0 : 1;
    }
    delete frame;
  }
  std::filesystem::remove_all(noIni);
  return result;
}
