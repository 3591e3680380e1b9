// Every dialog of the program reads as it was drawn: each control is painted
// alone, and what it paints is what the user sees of it. A group box's frame
// line and caption cross no control, and no two controls cover one another
// (a group box only holds the controls inside it).
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "codepage.h"
#include "everydialog.h"
#include "orvresources.h"
#include "qtfixture.h"
#include "workkit.h"

namespace {

using orvtest::TNamedDialog;
using orvtest::WidgetOf;

// A pixel is seen when it stands out from the dialog's ground; a group box's
// faint wash over its inside does not.
constexpr int kSeen = 16;

// One control as it is seen, in the dialog's pixels.
struct TSeen {
  std::string name;
  QRect place;    // the widget
  QImage paint;   // the widget painted alone on the dialog's ground
  QRgb ground;
  QRect painted;  // the bounds of what stands out
  bool group;

  bool PaintsAt(QPoint p) const {
    if (!place.contains(p)) return false;
    const QRgb c = paint.pixel(p - place.topLeft());
    return std::max({std::abs(qRed(c) - qRed(ground)), std::abs(qGreen(c) - qGreen(ground)),
                     std::abs(qBlue(c) - qBlue(ground))}) >= kSeen;
  }
};

std::string Named(const QWidget* w) {
  std::string text;
  if (auto* g = qobject_cast<const QGroupBox*>(w)) text = Utf8ToCp1251(g->title().toStdString());
  else if (QVariant t = w->property("text"); t.isValid()) text = Utf8ToCp1251(t.toString().toStdString());
  std::ostringstream s;
  s << w->metaObject()->className() << " \"" << text << "\"";
  return s.str();
}

std::string Where(const QRect& r) {
  std::ostringstream s;
  s << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
  return s.str();
}

std::vector<TSeen> SeenControls(QWidget* dialog) {
  std::vector<TSeen> seen;
  for (QWidget* w : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w->isWindow() || !w->isVisibleTo(dialog) || w->size().isEmpty()) continue;
    TSeen c{Named(w), w->geometry(), QImage(w->size(), QImage::Format_RGB32),
            dialog->palette().color(QPalette::Window).rgb(), {}, false};
    c.paint.fill(c.ground);
    w->render(&c.paint, QPoint(), QRegion(), QWidget::DrawChildren);
    for (int y = c.place.top(); y <= c.place.bottom(); ++y)
      for (int x = c.place.left(); x <= c.place.right(); ++x)
        if (c.PaintsAt({x, y})) c.painted |= QRect(x, y, 1, 1);
    c.group = qobject_cast<QGroupBox*>(w) != nullptr;
    if (!c.painted.isEmpty()) seen.push_back(std::move(c));
  }
  return seen;
}

// The first pixel in `r` that `group` paints, if any.
std::optional<QPoint> GroupPaintsIn(const TSeen& group, const QRect& r) {
  const QRect both = r & group.place;
  for (int y = both.top(); y <= both.bottom(); ++y)
    for (int x = both.left(); x <= both.right(); ++x)
      if (group.PaintsAt({x, y})) return QPoint(x, y);
  return std::nullopt;
}

// What of the dialog's controls covers another, one line each.
std::vector<std::string> Covered(QWidget* dialog) {
  std::vector<std::string> faults;
  const std::vector<TSeen> seen = SeenControls(dialog);
  for (size_t i = 0; i < seen.size(); ++i)
    for (size_t k = i + 1; k < seen.size(); ++k) {
      const TSeen& a = seen[i];
      const TSeen& b = seen[k];
      std::optional<QPoint> at;
      if (a.group && b.group) {
        for (int y = a.painted.top(); y <= a.painted.bottom() && !at; ++y)
          for (int x = a.painted.left(); x <= a.painted.right() && !at; ++x)
            if (a.PaintsAt({x, y}) && b.PaintsAt({x, y})) at = QPoint(x, y);
      } else if (a.group || b.group) {
        at = GroupPaintsIn(a.group ? a : b, a.group ? b.painted : a.painted);
      } else if (a.painted.intersects(b.painted)) {
        at = (a.painted & b.painted).topLeft();
      }
      if (at)
        faults.push_back(a.name + " (" + Where(a.painted) + ") и " + b.name + " (" + Where(b.painted) + ") в " +
                         std::to_string(at->x()) + "," + std::to_string(at->y()));
    }
  return faults;
}

class DialogLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = std::make_unique<TApplication>("Orvena");
    InstallWindowLayer();
    RegisterProgramResources();
    RegisterWorkTemplates();
  }
  void TearDown() override { orvtest::Pump(); }
  std::unique_ptr<TApplication> app_;
};

void ExpectNothingCovered(const TNamedDialog& named) {
  SCOPED_TRACE(named.name);
  int told = 0;
  std::unique_ptr<TDialog> dialog = named.make(told);
  ASSERT_TRUE(dialog->Create());
  QWidget* shown = WidgetOf(dialog.get());
  ASSERT_TRUE(shown);
  for (const std::string& fault : Covered(shown)) ADD_FAILURE() << fault;
  dialog->Destroy();
  dialog.reset();
  orvtest::Pump();
}

TEST_F(DialogLayout, NoControlOfAnyDialogCoversAnother) {
  for (const TNamedDialog& d : orvtest::DialogClasses()) ExpectNothingCovered(d);
  const std::vector<TNamedDialog> templates = orvtest::DialogTemplates();
  EXPECT_GE(templates.size(), 30u);
  for (const TNamedDialog& d : templates) ExpectNothingCovered(d);
}

}  // namespace
