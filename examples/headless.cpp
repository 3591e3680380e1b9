#include "headless.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "codepage.h"
#include "frame.h"
#include "modal.h"
#include "orvresources.h"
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
  SetModalScript([takeDialogs](ModalRequest& r) {
    if (r.kind == ModalKind::MessageBox)
      std::fprintf(stderr, "[%s] %s\n", Cp1251ToUtf8(r.caption).c_str(), Cp1251ToUtf8(r.text).c_str());
    const bool take = r.kind == ModalKind::MessageBox || (takeDialogs && r.kind == ModalKind::Dialog);
    return take ? int(IDOK) : int(IDCANCEL);
  });
  int result = 1;
  {
    TApplication app("Orvena");
    auto* client = new TOvMDIClient;
    client->SetWorkKit(std::make_unique<TOvWorkKit>(*client));
    auto* frame = new TDecoratedMDIFrame("Orvena", IDM_MAIN, *client);
    app.SetMainWindow(frame);
    frame->Create();
    if (client->OpenWork(work)) result = body(*client);
    delete frame;
  }
  std::filesystem::remove_all(noIni);
  return result;
}
