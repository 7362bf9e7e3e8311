#pragma once
// Byte scrambling of the unit's identity in the settings row: a 16-bit running
// key started from the low 16 bits of the installation key.

#include <QByteArray>
#include <QtGlobal>

namespace tavek {

QByteArray ScrambleText(const QByteArray &text, quint32 key);
QByteArray UnscrambleText(const QByteArray &text, quint32 key);

} // namespace tavek
