// Keys pressed and texts typed where the focus is, as a user would, each
// followed by the events it brings about. Test programs that use it link
// Qt's test library.
#pragma once
#include <QApplication>
#include <QTest>
#include <string>

#include "qtfixture.h"

namespace orvtest {

inline void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
  Pump();
}

// Characters of the basic Latin range, one key each.
inline void Type(const char* text) {
  for (char ch : std::string(text)) {
    QTest::keyClick(QApplication::focusWidget(), ch);
    Pump();
  }
}

}  // namespace orvtest
