// The page window of the program's help viewer.
#include <QDialog>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "uiprivate.h"

// Blocks in exec() until the user closes the page; the dialog lives on the stack and, as parent,
// deletes the layout and browser on return. `path` is a local file name in UTF-8, not a URL.
void ShowHelpPage(TWindow* owner, const char* caption, const std::string& path) {
  QDialog dialog(OwnerWidget(owner));
  dialog.setWindowTitle(Q(caption));
  auto* layout = new QVBoxLayout(&dialog);
  auto* browser = new QTextBrowser(&dialog);
  browser->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
  layout->addWidget(browser);
  dialog.resize(560, 420);
  dialog.exec();
}
