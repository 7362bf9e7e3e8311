#pragma once

#include <QString>

#include <stdexcept>

namespace tavek {

// Base of every error the program reports to the user: its text is readable.
class Error : public std::runtime_error {
public:
    explicit Error(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// What an action that ran out of memory says; nothing it did is kept.
inline QString outOfMemoryMessage()
{
    return QStringLiteral("หน่วยความจำไม่พอสำหรับงานนี้ งานถูกยกเลิกโดยไม่มีการเปลี่ยนแปลงข้อมูล (out of memory)");
}

// A value as a message quotes it: at most `most` characters, a longer one cut
// with "…" and its length, so a damaged input never floods the message.
inline QString shortQuote(QStringView value, qsizetype most = 60)
{
    if (value.size() <= most)
        return value.toString();
    return value.first(most).toString() + QStringLiteral("… (%1 characters)").arg(value.size());
}

} // namespace tavek
