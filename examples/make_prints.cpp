// Prints every report of a work into PDF files through the program's own
// print code, each with its defaults and every choice on:
//   make_prints <work.jrn> <folder>
// One file a report, named after the report and its item: the field book's
// title sheets, scheme and source points, each station page and traverse,
// each parcel's catalogues, boundary plan and scheme, each building's
// explication and outline, each land object's title page, explications,
// documents and acts, and the plan at 1:500. Runs without a display and with
// the built-in settings (headless.h). A report with nothing to print says why
// and writes no file. Returns 0 only when every report that printed a page
// was written whole.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "bookprint.h"
#include "codepage.h"
#include "config.h"
#include "contourprint.h"
#include "fieldbook.h"
#include "fixedfield.h"
#include "gdi.h"
#include "goodtextdc.h"
#include "headless.h"
#include "hod.h"
#include "jurnalwnd.h"
#include "landobject.h"
#include "objectjob.h"
#include "ovclient.h"
#include "page.h"
#include "paintwnd.h"
#include "profile.h"
#include "workkit.h"

namespace fs = std::filesystem;

namespace {

// The print jobs of one run, each into a file of its own.
class TPrintRun {
 public:
  TPrintRun(TOvMDIClient& client, std::string folder) : client_(client), folder_(std::move(folder)) {
    client_.Printing.Message = [](const char* text) { std::fprintf(stderr, "%s\n", Cp1251ToTerminal(text).c_str()); };
  }

  // A report printed by `body` into the job begun here; `body` gives the
  // report's reason when it printed no page.
  void Report(const std::string& name, const std::function<std::string(TDC&)>& body) {
    Run(name, [&] {
      TDC* dc = client_.BeginPrint(name.c_str());
      if (!dc) return;
      const std::string why = body(*dc);
      client_.EndPrint(*dc, why.c_str());
    });
  }
  // A report that always prints its page.
  void Sheet(const std::string& name, const std::function<void(TDC&)>& body) {
    Report(name, [&body](TDC& dc) {
      body(dc);
      return std::string();
    });
  }
  // A report whose command begins and ends its own job.
  void Command(const std::string& name, const std::function<void()>& command) { Run(name, command); }

  int Written() const { return written_; }
  int Failed() const { return failed_; }

 private:
  void Run(const std::string& name, const std::function<void()>& print) {
    const std::string file = folder_ + "/" + name + ".pdf";
    std::error_code ec;
    fs::remove(file, ec);
    SetPrintTarget(folder_, file);
    print();
    SetPrintTarget("");
    const bool exists = fs::exists(file, ec) && fs::file_size(file, ec) > 0;
    if (client_.Printing.LastJob() == TPrintFrame::TJobEnd::Failed) {
      ++failed_;
      std::fprintf(stderr, "%s: not written\n", file.c_str());
    } else if (exists) {
      ++written_;
      std::printf("%s\n", file.c_str());
    } else {
      // The report had nothing to print for this work (it said why).
      std::fprintf(stderr, "%s: no page\n", file.c_str());
    }
  }

  TOvMDIClient& client_;
  std::string folder_;
  int written_ = 0, failed_ = 0;
};

// A part of a file name: letters and digits as they are, the rest "_".
std::string NamePart(const std::string& text) {
  std::string r;
  for (unsigned char c : text) r += std::isalnum(c) ? char(c) : '_';
  return r.empty() ? "_" : r;
}

std::string Numbered(const char* kind, size_t index) { return std::string(kind) + "-" + std::to_string(index + 1); }

void PrintFieldBook(TPrintRun& run, TWork& work) {
  TJurnalWindow* book = work.JurnalWindow.get();
  if (!book) return;
  auto drawing = [](void (TJurnalWindow::*sheet)(TDC&), TJurnalWindow* w) {
    return [w, sheet](TDC& job) {
      TGoodTextDC dc(job);
      (w->*sheet)(dc);
    };
  };
  run.Sheet("book-titles", [book](TDC& job) {
    TGoodTextDC dc(job);
    book->PrintControlTitle(dc);
    book->PrintBoundaryTitle(dc);
  });
  run.Report("book-scheme", [book](TDC& job) {
    TGoodTextDC dc(job);
    return book->PrintNetworkScheme(dc);
  });
  run.Sheet("book-source-points", drawing(&TJurnalWindow::PrintSourcePoints, book));
  for (size_t i = 0; i < work.Book.Pages.size(); ++i) {
    TPage& page = *work.Book.Pages[i];
    run.Report(Numbered("station", i) + "-" + NamePart(page.StationName),
               [&page](TDC& dc) { return PrintStationStatements({&page}, dc); });
  }
  for (size_t i = 0; i < work.Book.Hods.size(); ++i) {
    THod& hod = *work.Book.Hods[i];
    run.Report(Numbered("traverse", i), [&hod](TDC& dc) { return PrintTraverseStatement(hod, dc); });
  }
}

// A parcel's documents one by one, every drawing choice on.
void PrintParcelDocuments(TPrintRun& run, TPrintFrame& frame, TCatalog& parcel, const std::string& item) {
  static const struct {
    const char* name;
    int32_t TCatalogPrintDialogXfer::*choice;
  } documents[] = {{"catalogue", &TCatalogPrintDialogXfer::Catalog},
                   {"plan", &TCatalogPrintDialogXfer::Plan},
                   {"special-catalogue", &TCatalogPrintDialogXfer::Special},
                   {"scheme", &TCatalogPrintDialogXfer::Scheme}};
  for (const auto& d : documents)
    run.Report(item + "-" + d.name, [&](TDC& dc) {
      return PrintParcel(parcel, frame, dc, [&d](void* transfer) {
        auto& x = *static_cast<TCatalogPrintDialogXfer*>(transfer);
        x.Catalog = x.Plan = x.Special = x.Scheme = 0;
        x.*d.choice = 1;
        x.Numbers = x.Angles = x.Distances = x.Area = x.Grid = x.Callouts = 1;
        return IDOK;
      });
    });
}

void PrintBuildingDocuments(TPrintRun& run, TPrintFrame& frame, THouse& house, const std::string& item) {
  for (bool outline : {false, true})
    run.Report(item + (outline ? "-outline" : "-explication"), [&](TDC& dc) {
      return PrintBuilding(house, frame, dc, [outline](void* transfer) {
        auto& x = *static_cast<THousePrintDialogXfer*>(transfer);
        x.Explication = outline ? 0 : 1;
        x.Abris = outline ? 1 : 0;
        x.Numbers = x.Angles = x.Distances = x.Area = x.Grid = 1;
        return IDOK;
      });
    });
}

// The object's own reports one by one, through the object print's choice.
void PrintObjectDocuments(TPrintRun& run, TPrintFrame& frame, TObject& object, const std::string& item) {
  static const struct {
    const char* name;
    uint32 TObjectPrintDialogXfer::*choice;
  } reports[] = {{"title", &TObjectPrintDialogXfer::PrintTitlePage},
                 {"explications", &TObjectPrintDialogXfer::PrintHouses},
                 {"area-statement", &TObjectPrintDialogXfer::PrintAreaStatement},
                 {"inventory", &TObjectPrintDialogXfer::PrintDocumentList},
                 {"acceptance-act", &TObjectPrintDialogXfer::PrintAcceptAkt},
                 {"marks-act", &TObjectPrintDialogXfer::PrintMarksAkt},
                 {"marks-description", &TObjectPrintDialogXfer::PrintMarksDescription},
                 {"lands-by-kind", &TObjectPrintDialogXfer::PrintLandsByKind}};
  const int fillAkt = GetPrivateProfileInt("config", "FillAkt", 0, IniFileName);
  for (const auto& r : reports)
    run.Report(item + "-" + r.name, [&](TDC& dc) {
      TObjectPrintDialogXfer choice(object);
      choice.PrintCatalogs = choice.PrintHouses = choice.PrintTitlePage = choice.PrintAreaStatement = 0;
      choice.PrintProtocol = choice.PrintDocumentList = choice.PrintAcceptAkt = choice.PrintMarksAkt = 0;
      choice.PrintMarksDescription = choice.PrintLandsByKind = 0;
      choice.*r.choice = 1;
      return PrintObjectReports(object, frame, dc, choice, [](void*) { return IDCANCEL; }, fillAkt);
    });
}

int PrintAll(TOvMDIClient& client, const std::string& folder) {
  TWork* work = WorkOf(client);
  if (!work) return 1;
  TPrintRun run(client, folder);
  PrintFieldBook(run, *work);
  for (size_t k = 0; k < work->Objects.Items.size(); ++k) {
    TObject& object = *work->Objects.Items[k];
    const std::string item = Numbered("object", k);
    for (size_t i = 0; i < object.Catalogs.size(); ++i)
      PrintParcelDocuments(run, client.Printing, *object.Catalogs[i], item + "-" + Numbered("parcel", i));
    for (size_t i = 0; i < object.Houses.size(); ++i)
      PrintBuildingDocuments(run, client.Printing, *object.Houses[i], item + "-" + Numbered("building", i));
    PrintObjectDocuments(run, client.Printing, object, item);
  }
  // The plan's own command: its dialog keeps its defaults, the whole base
  // at 1:500.
  if (TPaintWindow* plan = work->PlanWindow.get()) run.Command("plan-500", [plan] { plan->CmPrint(); });
  std::fprintf(stderr, "%d written, %d failed\n", run.Written(), run.Failed());
  return run.Failed() == 0 && run.Written() > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "make_prints <work.jrn> <folder>\n");
    return 2;
  }
  const std::string work = argv[1], folder = argv[2];
  std::error_code ec;
  fs::create_directories(folder, ec);
  // A print's dialog keeps the choice it opens with.
  return RunOnWork("make_prints", work, true, [&](TOvMDIClient& client) {
    UseExampleClassifiers(ORVENA_CLASSIFIERS);
    return PrintAll(client, folder);
  });
}
