// Writes the exchange files of a work through the program's own export code:
//   make_exchange <work.jrn> <folder>
// The files are named after the work ("sample.fo2", "sample.fo3", ...; the
// Kartex file "sample.ktx" is made of the work's station pages) and
// dated by a day of their own, so that files made on another day are the
// same. Runs without a display and with the built-in settings (headless.h);
// the classifiers beside the tool, or the example set where none lie there.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "angle.h"
#include "codepage.h"
#include "config.h"
#include "exchangecmds.h"
#include "exports.h"
#include "fieldbook.h"
#include "headless.h"
#include "ovclient.h"
#include "pstream.h"
#include "workinfo.h"

namespace {

// A Kartex file of the work's station pages: the first observation of a page
// is its back-sight, the others its points, each with a level sight.
TKTXMeasure KartexOf(const TFieldBook& book) {
  TKTXMeasure m;
  for (const TPage* page : book.Pages) {
    if (page->Points.empty()) continue;
    TKTXStation s;
    s.Name = page->StationName;
    s.BackSight = page->Points[0].Name;
    s.Values2[3] = page->Points[0].Direction;
    for (size_t i = 1; i < page->Points.size(); ++i) {
      const TJournalPagePoint& o = page->Points[i];
      TKTXPoint p;
      p.Name = o.Name;
      p.Values[0] = IsSet(o.Direction) ? double(o.Direction) : 0;
      p.Values[1] = M_PI / 2;
      p.Values[7] = IsSet(o.Distance) ? double(o.Distance) : 0;
      s.Points.push_back(p);
    }
    m.Stations.push_back(s);
  }
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "make_exchange <work.jrn> <folder>\n");
    return 2;
  }
  const std::string work = argv[1], folder = argv[2];
  return RunOnWork("make_exchange", work, false, [&](TOvMDIClient& client) {
    UseExampleClassifiers(ORVENA_CLASSIFIERS);
    JurnalConfig->AngleUnit = 5;
    TAngle::Mode = 5;
    const std::string base = folder + "/" + std::filesystem::path(work).stem().string();
    TFODExportValues values;
    values.DistrictCode = 1;
    // The contractor's code as the program's own export finds it.
    const TFirmCode firm = FirmCode(FieldText(WorkInfo.Firm));
    values.TgoCode = firm.Code;
    if (!firm.Found && firm.Read)
      std::fprintf(stderr, "%s\n", Cp1251ToTerminal("Не могу найти код ТГО в классификаторе").c_str());
    values.Day = 14, values.Month = 12, values.Year = 2026;
    TExchangeWork w = ExchangeWorkOf(client);
    TFODFiles fod = BuildFODFiles(w, values, FODObjectsOf(client));
    TExportObjects objects = ExportObjectsOf(client);
    opstream kartex;
    KartexOf(*w.Book).Write(kartex);
    if (!fod.Problem.empty()) {
      std::fprintf(stderr, "%s\n", Cp1251ToTerminal(fod.Problem).c_str());
      return 1;
    }
    const TFilesPut put = WriteWholeFiles({{base + ".fo3", fod.Topo},
                                           {base + ".fo2", fod.Jurnal},
                                           {base + ".dxf", WriteDXF(*w.Base, objects)},
                                           {base + ".ucm", WriteUCM(*w.Base, objects)},
                                           {base + ".nxy", WriteNXY(*w.Base)},
                                           {base + ".xyn", WriteXYN(*w.Base)},
                                           {base + "-marks.nxy", WriteMarks(*w.Base, objects)},
                                           {base + ".000", WriteRK1()},
                                           {base + ".RWO", WriteOBJ(*w.Base, objects)},
                                           {base + ".ktx", kartex.data()}});
    if (!put) {
      const std::string line = NotWrittenText("Не могу записать файл", put);
      std::fprintf(stderr, "make_exchange: %s\n", Cp1251ToTerminal(line).c_str());
      return 1;
    }
    return 0;
  });
}
