/*
 * Runs a task on one work without a display, with scripted answers to dialogs and a temporary
 * settings directory. The order matters: the environment and settings come before the application,
 * and the directory is removed after it is gone.
 */
#include "headless.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "codepage.h"
#include "config.h"
#include "fixedfield.h"
#include "frame.h"
#include "modal.h"
#include "orvresources.h"
#include "ovapp.h"
#include "ovclient.h"
#include "process.h"
#include "profile.h"
#include "window.h"
#include "workkit.h"

int RunOnWork(const char* program, const std::string& work, bool takeDialogs,
              const std::function<int(TOvMDIClient& client)>& body) {
  // As the program's own: a write past the file-size limit is a failed
  // write said in the program's words, not the end of the run.
  PrepareProcess();
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  char noIni[] = "/tmp/orvtoolXXXXXX";
  if (!::mkdtemp(noIni)) return 1;
  SetProfileDirectory(std::string(noIni) + "/");

  TQtApplication qt(program);
  RegisterProgramResources();
  // Installed before the work is opened, so questions asked while loading are answered too.
  SetModalScript([takeDialogs](ModalRequest& r) {
    if (r.kind == ModalKind::MessageBox)
      std::fprintf(stderr, "[%s] %s\n", Cp1251ToTerminal(r.caption).c_str(), Cp1251ToTerminal(r.text).c_str());
    const bool take = r.kind == ModalKind::MessageBox || (takeDialogs && r.kind == ModalKind::Dialog);
    return take ? int(IDOK) : int(IDCANCEL);
  });
  // The classifiers lie beside the tool, as they lie beside the program.
  const std::string own = ProgramDirectory(nullptr);
  // A path that would not fit with its terminator leaves StartPath as it was.
  if (own.size() < sizeof StartPath) CopyField(StartPath, own.c_str());
  int result = 1;
  {
    TApplication app("Orvena");
    auto* client = new TOvMDIClient;
    client->SetWorkKit(std::make_unique<TOvWorkKit>(*client));
    auto* frame = new TDecoratedMDIFrame("Orvena", IDM_MAIN, *client);
    app.SetMainWindow(frame);
    frame->Create();
    if (client->OpenWork(work)) result = body(*client);
    // The frame is deleted while the application object still exists.
    delete frame;
  }
  std::filesystem::remove_all(noIni);
  return result;
}

void UseExampleClassifiers(const char* exampleDir) {
  if (!JurnalConfig) return;
  const std::filesystem::path own = FieldText(JurnalConfig->ClassifierDir);
  std::error_code ec;
  // An empty setting means the current directory. With `ec` an unreadable directory yields no
  // entries instead of throwing, so the example set is used.
  for (const auto& entry : std::filesystem::directory_iterator(own.empty() ? std::filesystem::path(".") : own, ec))
    if (entry.path().extension() == ".qlf") return;
  CopyField(JurnalConfig->ClassifierDir, std::string(exampleDir) + "/");
}
