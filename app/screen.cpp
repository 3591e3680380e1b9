#include "screen.h"

#include <QGuiApplication>
#include <QScreen>

TSize ScreenSize() {
  QScreen* s = QGuiApplication::primaryScreen();
  if (!s) return {1024, 768};
  QRect r = s->geometry();
  return {r.width(), r.height()};
}
