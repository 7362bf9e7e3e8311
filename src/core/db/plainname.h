#pragma once
// File names taken from data (record numbers, unit codes, picture names) must be
// plain: letters, digits, '.', '_' and '-' only, so that nothing leaves its folder.
// Header-only: the exchange library, which stands alone, uses it too.

#include <QStringView>

namespace tavek::db {

inline bool isPlainFileName(QStringView name)
{
    if (name.isEmpty() || name == QLatin1StringView(".") || name == QLatin1StringView(".."))
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '.' || u == '_'
                        || u == '-';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace tavek::db
