#include "process.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace {

// Enough for a message box: its window's buffers and the font files its
// text may need.
constexpr int ReserveCount = 16;

int g_reserve[ReserveCount];
int g_held = 0;
int g_letGo = 0;       // nesting of TReserveLetGo
bool g_wanted = false;  // the process keeps a reserve

void TakeReserve() {
  while (g_held < ReserveCount) {
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    g_reserve[g_held++] = fd;
  }
}

}  // namespace

void PrepareProcess() {
  std::signal(SIGXFSZ, SIG_IGN);
  g_wanted = true;
  TakeReserve();
}

TReserveLetGo::TReserveLetGo() {
  if (g_letGo++ > 0) return;
  while (g_held > 0) ::close(g_reserve[--g_held]);
}

TReserveLetGo::~TReserveLetGo() {
  if (--g_letGo == 0 && g_wanted) TakeReserve();
}
