#pragma once
// Typing as the user would, for texts QTest's key names do not cover (Thai):
// one key press a character, carrying its text.

#include <QCoreApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace tavek::test {

inline void typeText(QWidget *to, const QString &text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(to, &press);
    }
}

} // namespace tavek::test
