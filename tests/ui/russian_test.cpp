// Qt's own dialogs behind the layer speak Russian: the program's Qt
// application loads Qt's Russian translation. The application is made under
// the Russian locale of our users, in this test program of its own.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <memory>

#include "codepage.h"
#include "dialog.h"
#include "window.h"

namespace {

class RussianQt : public ::testing::Environment {
 public:
  void SetUp() override {
    ::setenv("LANG", "ru_RU.UTF-8", 1);
    ::setenv("LC_ALL", "ru_RU.UTF-8", 1);
    qt = std::make_unique<TQtApplication>("ui_russian_tests");
    InstallWindowLayer();
  }
  void TearDown() override { qt.reset(); }
  std::unique_ptr<TQtApplication> qt;
};
::testing::Environment* const russianQt = ::testing::AddGlobalTestEnvironment(new RussianQt);

QString U(const char* cp1251) { return QString::fromStdString(Cp1251ToUtf8(cp1251)); }

// The texts of the buttons and labels of the modal dialog that `run` shows;
// the dialog is cancelled once they are read.
QStringList TextsOfDialog(const std::function<void()>& run) {
  QStringList texts;
  QTimer t;
  t.setInterval(20);
  QObject::connect(&t, &QTimer::timeout, [&] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !texts.isEmpty()) return;
    for (auto* b : w->findChildren<QAbstractButton*>())
      if (b->isVisible()) texts << b->text().remove('&');
    for (auto* l : w->findChildren<QLabel*>())
      if (l->isVisible()) texts << l->text().remove('&');
    texts.removeAll(QString());
    w->close();
  });
  t.start();
  run();
  return texts;
}

TEST(QtInRussian, TheProgramsQtDialogsShowRussianButtons) {
  struct Case {
    const char* name;
    std::function<void()> run;
  } cases[] = {
      {"open", [] {
         TOpenSaveData data(TOpenSaveData::FileMustExist, "Журналы|*.jrn|");
         TFileOpenDialog(nullptr, data, 0, "Открыть журнал").Execute();
       }},
      {"save", [] {
         TOpenSaveData data(0, "Журналы|*.jrn|");
         TFileSaveDialog(nullptr, data, 0, "Сохранить журнал").Execute();
       }},
      {"colour", [] {
         TChooseColorData data;
         TChooseColorDialog(nullptr, data).Execute();
       }},
      {"font", [] {
         TChooseFontData data;
         TChooseFontDialog(nullptr, data).Execute();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList texts = TextsOfDialog(c.run);
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts.contains(U("Отмена"))) << texts.join(" | ").toStdString();
    EXPECT_FALSE(texts.contains("Cancel")) << texts.join(" | ").toStdString();
  }
}

TEST(QtInRussian, QtsOwnTextsAreTranslated) {
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), U("Отмена"));
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Open").remove('&'), U("Открыть"));
}

}  // namespace
