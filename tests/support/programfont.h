#pragma once
// The program's own font (as it starts) while a test measures a window.

#include <QApplication>
#include <QFont>

namespace tavek::test {

struct ProgramFont {
    QFont before = QApplication::font();
    ProgramFont()
    {
        QFont font(QStringLiteral("Loma"), 10);
        font.setStyleHint(QFont::SansSerif);
        QApplication::setFont(font);
    }
    ~ProgramFont() { QApplication::setFont(before); }
};

} // namespace tavek::test
