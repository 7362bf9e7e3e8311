#pragma once
// Readable QStrings in test failures, and the bytes of a file: for every test
// program, none of which needs more than Qt for them.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }

namespace tavek::test {

// Bytes of a file, to show that something was left untouched.
inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace tavek::test
