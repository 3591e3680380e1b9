// The page window of the help viewer, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTextBrowser>
#include <QTimer>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "codepage.h"
#include "qtfixture.h"
#include "window.h"

namespace {

TEST(HelpPage, ShowsThePageUnderItsCaptionUntilClosed) {
  InstallWindowLayer();
  auto dir = std::filesystem::temp_directory_path() / ("orvena_help_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string page = (dir / "5012.html").string();
  // The temporary stream closes at the end of this statement, so the page is wholly on disk before
  // it is shown.
  std::ofstream(page) << Cp1251ToUtf8("<html><head><meta charset=\"utf-8\"></head><body><h1>Привязка</h1></body></html>");

  QString caption, text;
  QTimer t;
  t.setInterval(20);
  // The timer ticks inside the modal window's event loop, so it must be running before
  // ShowHelpPage is called. Ticks that find no modal window do nothing; the first that finds one
  // copies the texts out before closing it, which lets the call return.
  QObject::connect(&t, &QTimer::timeout, [&] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) return;
    caption = w->windowTitle();
    if (auto* b = w->findChild<QTextBrowser*>()) text = b->toPlainText();
    w->close();
  });
  t.start();
  ShowHelpPage(nullptr, "Справка", page);
  t.stop();
  std::filesystem::remove_all(dir);

  EXPECT_EQ(caption.toStdString(), Cp1251ToUtf8("Справка"));
  EXPECT_EQ(text.trimmed().toStdString(), Cp1251ToUtf8("Привязка"));
}

}  // namespace
