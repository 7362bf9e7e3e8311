#pragma once
// Thai code page 874 ("windows-874"), used only where text leaves or enters the
// program through a file. Inside, text is Unicode.

#include <QByteArray>
#include <QString>

namespace tavek::exchange {

// Each character the code page lacks becomes "?"; *replaced (when given) is
// increased by the number of such characters.
QByteArray toCp874(QStringView text, int *replaced = nullptr);
// The same bytes appended to `out`.
void appendCp874(QByteArray &out, QStringView text, int *replaced = nullptr);

// Each byte the code page leaves undefined becomes "?"; *replaced (when given)
// is increased by the number of such bytes.
QString fromCp874(QByteArrayView bytes, int *replaced = nullptr);

} // namespace tavek::exchange
