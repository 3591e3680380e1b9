#include "ovdialogs.h"

#include <cstdio>
#include <cstring>

#include "sysname.h"

namespace {
// The build date in our own order, "15.12.2026", from the compiler's
// "Dec 15 2026".
std::string BuildDate() {
  static const char months[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const char* d = __DATE__;
  const char* m = std::strstr(months, std::string(d, 3).c_str());
  int day = 0, year = 0;
  std::sscanf(d + 3, "%d %d", &day, &year);
  char text[40];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", day, m ? int(m - months) / 3 + 1 : 0, year);
  return text;
}
}  // namespace

OrvenaAboutDlg::OrvenaAboutDlg(TWindow* parent, TResId resId, TModule* module) : TDialog(parent, resId, module) {}

void OrvenaAboutDlg::SetupWindow() {
  TDialog::SetupWindow();
  if (auto* s = ControlAs<TStatic>(22001)) s->SetText("Версия 2.11");
  if (auto* s = ControlAs<TStatic>(22002)) s->SetText(("Сборка от " + BuildDate()).c_str());
  // The system the program runs on now, not the one it was first made for.
  const TSystemName system = RunningSystem();
  if (auto* s = ControlAs<TStatic>(22004); s && !system.Name.empty())
    s->SetText(("Orvena 2.11 для " + system.Name).c_str());
  std::string line = "Система: " + (system.Name.empty() ? std::string("неизвестна") : system.Name);
  if (!system.Release.empty()) line += " " + system.Release;
  if (!system.Machine.empty()) line += ", " + system.Machine;
  if (auto* s = ControlAs<TStatic>(22003)) s->SetText(line.c_str());
}
