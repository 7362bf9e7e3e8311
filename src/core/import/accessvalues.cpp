#include "core/import/accessvalues.h"

#include "core/db/database.h"
#include "core/db/dates.h"

#include <cmath>

namespace tavek::import {

namespace {

// Digits at [from, from + count) as a number, -1 when any is not a digit.
int digits(const QString &text, int from, int count)
{
    // The caller must keep [from, from + count) inside the text; there is no bounds check here.
    int v = 0;
    for (int i = from; i < from + count; ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

// The stored form of a date-time text; empty when it is not one. The form the
// Access reader gives is checked by its parts: no time zone is looked up (a
// local QDateTime asks the system's zone file at every conversion).
QString accessDateTime(const QString &text)
{
    // A time is accepted only in the 19-character form, with a space or "T" at index 10. Either
    // separator is stored as a space.
    const bool withTime = text.size() == 19 && (text[10] == u' ' || text[10] == u'T') && text[13] == u':' && text[16] == u':';
    if ((text.size() == 10 || withTime) && text[4] == u'-' && text[7] == u'-') {
        const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
        const QTime time = withTime ? QTime(digits(text, 11, 2), digits(text, 14, 2), digits(text, 17, 2)) : QTime(0, 0);
        // A -1 from digits makes the QDate or QTime invalid, so non-digits are refused. For
        // example, day 30 of month 02 is refused.
        if (year < 0 || !QDate(year, month, day).isValid() || !time.isValid())
            return {};
        return text.left(10) + (withTime ? u' ' + text.mid(11) : QStringLiteral(" 00:00:00"));
    }
    try {
        return db::isoDateTime(db::ThaiDateTimeToDate(text));
    } catch (const db::DateError &) {
        return {};
    }
}

} // namespace

StoredValue storedValue(const db::Column &column, const QString &raw)
{
    const QString text = raw.trimmed();
    StoredValue out;
    if (text.isEmpty()) {
        out.value = db::textOrNull({});
        return out;
    }
    switch (column.type) {
    case db::ColumnType::DateTime: {
        const QString stored = accessDateTime(text);
        if (!stored.isEmpty())
            out.value = stored;
        else
            out.refusal = QStringLiteral("%1 \"%2\" ไม่ใช่วันที่").arg(QLatin1StringView(column.name), text);
        return out;
    }
    case db::ColumnType::Integer:
    case db::ColumnType::Number: {
        bool ok = false;
        const double d = text.toDouble(&ok);
        // "3.5" and "3000000000" are refused for an Integer column. "1e3" parses as 1000 and is
        // stored as 1000.
        if (!ok || !std::isfinite(d) || (column.type == db::ColumnType::Integer && (d != std::floor(d) || std::fabs(d) > 2147483647.0)))
            out.refusal = QStringLiteral("%1 \"%2\" ไม่ใช่%3").arg(QLatin1StringView(column.name), text,
                                                                 column.type == db::ColumnType::Integer ? QStringLiteral("จำนวนเต็ม")
                                                                                                        : QStringLiteral("ตัวเลข"));
        else if (column.type == db::ColumnType::Integer)
            out.value = qlonglong(d);
        else
            out.value = d;
        return out;
    }
    case db::ColumnType::Text:
        // The width is compared with the untrimmed text, and the untrimmed text is what gets
        // stored. Trimming only decides emptiness and the date and number conversions.
        if (column.width > 0 && raw.size() > column.width) {
            out.cut = true;
            out.value = raw.left(column.width);
            return out;
        }
        break;
    case db::ColumnType::Memo:
        break;
    }
    out.value = raw;
    return out;
}

bool isYes(const QString &text)
{
    const QString t = text.trimmed().toLower();
    // Anything else is false, including "0", "no" and empty text.
    return t == QLatin1String("1") || t == QLatin1String("-1") || t == QLatin1String("true") || t == QLatin1String("yes")
           || t == QLatin1String("y");
}

} // namespace tavek::import
