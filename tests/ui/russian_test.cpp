// Qt's own dialogs behind the layer speak Russian: the program's Qt
// application loads Qt's Russian translation. The application is made under
// the Russian locale of our users, in this test program of its own.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTimer>
#include <QTreeView>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

#include "codepage.h"
#include "dialog.h"
#include "gdi.h"
#include "tempdir.h"
#include "window.h"

QString RussianDataSize(qint64 bytes);
QString ShownText(const QAbstractItemView& view, const QModelIndex& index);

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

// Runs `run`; `look` is called on its modal dialog until it answers true
// (or a generous time has passed), and the dialog is then cancelled.
void WhileShown(const std::function<void()>& run, const std::function<bool(QWidget*)>& look) {
  QElapsedTimer clock;
  clock.start();
  QTimer t;
  t.setInterval(20);
  QObject::connect(&t, &QTimer::timeout, [&] {
    QWidget* w = QApplication::activeModalWidget();
    if (w && (look(w) || clock.elapsed() > 10000)) w->close();
  });
  t.start();
  run();
}

// The font dialog names the chosen style in Russian in its style field, as
// its list does, and its sample is Cyrillic, also after "any" writing
// system is chosen again.
TEST(QtInRussian, FontDialogStyleFieldAndSample) {
  QString style;
  QStringList samples;
  bool bold = false;
  WhileShown(
      [] {
        TChooseFontData data;
        std::strcpy(data.LogFont.lfFaceName, "DejaVu Sans");
        TChooseFontDialog(nullptr, data).Execute();
      },
      [&](QWidget* w) {
        QList<QListView*> lists = w->findChildren<QListView*>();
        if (lists.size() < 2) return false;
        QListView* styles = lists[1];
        for (int row = 0; row < styles->model()->rowCount(); ++row) {
          const QModelIndex i = styles->model()->index(row, 0);
          if (i.data().toString() == "Bold") {
            styles->setCurrentIndex(i);
            bold = true;
          }
        }
        if (auto* systems = w->findChild<QComboBox*>()) {
          systems->setCurrentIndex(0);
          emit systems->activated(0);
        }
        for (auto* edit : w->findChildren<QLineEdit*>()) {
          if (edit->focusProxy() == styles) style = edit->text();
          else if (edit->isVisible()) samples << edit->text();
        }
        return true;
      });
  ASSERT_TRUE(bold) << "DejaVu Sans has no Bold style here";
  EXPECT_EQ(style, U("Жирный"));
  EXPECT_TRUE(samples.contains(U("АаБбВвЯя"))) << samples.join(" | ").toStdString();
  for (const QString& sample : samples) EXPECT_FALSE(sample.contains("Zz") || sample.contains("zZ")) << sample.toStdString();
}

// The size column of the file dialog is written the Russian way: bytes
// declined by the number, larger sizes in КБ, МБ with a decimal comma.
TEST(QtInRussian, FileDialogSizes) {
  const struct {
    qint64 bytes;
    const char* shown;
  } sizes[] = {{0, "0 байт"},        {1, "1 байт"},        {2, "2 байта"},     {4, "4 байта"},
               {5, "5 байт"},        {11, "11 байт"},      {12, "12 байт"},    {14, "14 байт"},
               {21, "21 байт"},      {22, "22 байта"},     {700, "700 байт"},  {1023, "1023 байта"},
               {1024, "1,00 КБ"},    {5243, "5,12 КБ"},    {3670016, "3,50 МБ"}, {5368709120LL, "5,00 ГБ"}};
  for (const auto& c : sizes) EXPECT_EQ(RussianDataSize(c.bytes), U(c.shown)) << c.bytes;

  namespace fs = std::filesystem;
  const orvtest::TempDir own("orvena-sizes");
  const fs::path dir = own.Path();
  fs::remove_all(dir);
  fs::create_directories(dir / "folder");
  const std::map<std::string, size_t> files = {{"a.dat", 1}, {"b.dat", 2}, {"c.dat", 700}, {"d.dat", 5243}};
  for (const auto& [name, size] : files) std::ofstream(dir / name, std::ios::binary) << std::string(size, 'x');
  std::map<std::string, QString> shown;
  WhileShown(
      [&] {
        TOpenSaveData data(0, "Все файлы (*.*)|*.*|");
        data.InitialDir = dir.string();
        TFileOpenDialog(nullptr, data).Execute();
      },
      [&](QWidget* w) {
        auto* tree = w->findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!tree || !tree->model()) return false;
        shown.clear();
        const QModelIndex root = tree->rootIndex();
        for (int row = 0; row < tree->model()->rowCount(root); ++row) {
          const QModelIndex name = tree->model()->index(row, 0, root);
          shown[name.data().toString().toStdString()] = ShownText(*tree, name.siblingAtColumn(1));
        }
        return shown.size() == files.size() + 1 && shown["d.dat"] == U("5,12 КБ");
      });
  EXPECT_EQ(shown["a.dat"], U("1 байт"));
  EXPECT_EQ(shown["b.dat"], U("2 байта"));
  EXPECT_EQ(shown["c.dat"], U("700 байт"));
  EXPECT_EQ(shown["d.dat"], U("5,12 КБ"));
  EXPECT_EQ(shown["folder"], QString());
  fs::remove_all(dir);
}

// Without a printer the printer set-up says where the PDFs go: the user's
// documents folder.
TEST(QtInRussian, PrinterSetUpWithoutAPrinterNamesTheFolder) {
  if (HavePrinter()) GTEST_SKIP() << "the system has a printer";
  namespace fs = std::filesystem;
  const orvtest::TempDir own("orvena-setup-home");
  const fs::path home = own.Path();
  fs::remove_all(home);
  fs::create_directories(home);
  const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("HOME", home.c_str(), 1);
  ::unsetenv("XDG_CONFIG_HOME");
  SetPrintTarget("");
  QStringList texts = TextsOfDialog([] {
    TPrintData data;
    TPrintDialog(nullptr, data, true).Execute();
  });
  ::setenv("HOME", oldHome.c_str(), 1);
  fs::remove_all(home);
  const QString folder = QString::fromStdString((home / "Documents").string());
  EXPECT_TRUE(texts.filter(folder).size() == 1 && texts.filter("PDF").size() == 1) << texts.join(" | ").toStdString();
}

TEST(QtInRussian, QtsOwnTextsAreTranslated) {
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), U("Отмена"));
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Open").remove('&'), U("Открыть"));
}

}  // namespace
