// Writes the sample work through the program's own work and its windows:
//   make_sample <file.jrn>
// Runs without a display; the settings are the built-in ones, whatever the
// user's INI file says.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "config.h"
#include "cwindow.h"
#include "frame.h"
#include "orvresources.h"
#include "ovclient.h"
#include "profile.h"
#include "sample_work.h"
#include "workfile.h"
#include "workinfo.h"
#include "workkit.h"

namespace {

void Place(TCWindow& w, int x, int y, int width, int height) {
  if (TMDIChild* f = w.Frame()) f->MoveWindow(x, y, width, height);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "make_sample <file.jrn>\n");
    return 2;
  }
  const std::string path = argv[1];
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  char noIni[] = "/tmp/orvsampleXXXXXX";
  if (!::mkdtemp(noIni)) return 1;
  SetProfileDirectory(std::string(noIni) + "/");

  TQtApplication qt("make_sample");
  RegisterProgramResources();
  int result = 1;
  {
    TApplication app("Orvena");
    auto* client = new TOvMDIClient;
    auto* kit = new TOvWorkKit(*client);
    client->SetWorkKit(std::unique_ptr<TWorkKit>(kit));
    auto* frame = new TDecoratedMDIFrame("Orvena", IDM_MAIN, *client);
    app.SetMainWindow(frame);
    frame->Create();
    frame->MoveWindow(0, 0, 1200, 800);

    WorkInfo.Reset();
    CopyField(WorkInfo.Firm, "ООО \"Межа\"");
    CopyField(WorkInfo.OrderCode, "sample");
    CopyField(WorkInfo.BoundaryCode, "К7");
    CopyField(WorkInfo.CustomerName, "Иванов Петр Сергеевич");
    CopyField(WorkInfo.FieldWorker, "Сидоров А.А.");
    CopyField(WorkInfo.Teodolit, "2Т30П");
    CopyField(WorkInfo.Dalnomer, "СТ5");
    // A date of its own, so that the sample made on another day is the same.
    CopyField(WorkInfo.RegDate, "14.12.2026");

    kit->CreateWork();
    TWork& work = *kit->Work();
    BuildSampleWork(work.Base, work.Book);
    BuildSampleObject(work.Objects);
    Place(*work.JurnalWindow, 0, 0, 260, 300);
    Place(*work.BaseWindow, 260, 0, 380, 300);
    // The plan to the right of the lists, the messages below them: each
    // window in sight at the start.
    Place(*work.PlanWindow, 640, 0, 380, 500);
    Place(*work.MessageWindow, 0, 300, 640, 200);

    TWorkFileHost host;
    host.Owner = static_cast<TWindow*>(client);
    host.Config = JurnalConfig;
    host.Info = &WorkInfo;
    TWorkParts parts = kit->OpenParts();
    bool ok = SaveWorkFile(path, parts, host);

    // The file must read back into the same work: read it, write it again
    // beside it and compare the bytes.
    std::string copy = path + ".check";
    if (ok) {
      kit->WillRead(path);
      TWorkParts fresh = kit->FreshParts();
      ok = ReadWorkFile(path, fresh, host) == TWorkReadResult::Opened;
      if (ok) {
        kit->DestroyWork();
        kit->AdoptParts();
        TWorkParts again = kit->OpenParts();
        ok = SaveWorkFile(copy, again, host);
      }
      const std::string written = ReadAll(path);
      ok = ok && !written.empty() && written == ReadAll(copy);
      std::filesystem::remove(copy);
      std::filesystem::remove(BackupName(copy));
    }
    if (!ok) {
      std::fprintf(stderr, "%s does not read back as it was written\n", argv[1]);
    } else {
      TWork& w = *kit->Work();
      std::printf("%s: %d points, %zu station pages, %zu traverse, %d land object\n", argv[1], w.Base.Count,
                  w.Book.Pages.size(), w.Book.Hods.size(), w.Objects.Count());
      result = 0;
    }
    IfWindowsClosable = 1;
    kit->DestroyWork();
    delete frame;
    IfWindowsClosable = 0;
  }
  std::filesystem::remove_all(noIni);
  return result;
}
