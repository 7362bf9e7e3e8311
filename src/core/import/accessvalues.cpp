#include "core/import/accessvalues.h"

#include "core/db/database.h"
#include "core/db/dates.h"

#include <cmath>

namespace tavek::import {

namespace {

QDateTime accessDateTime(const QString &text)
{
    for (const char *format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd", "yyyy-MM-ddTHH:mm:ss"}) {
        const QDateTime t = QDateTime::fromString(text, QString::fromLatin1(format));
        if (t.isValid())
            return t;
    }
    try {
        return db::ThaiDateTimeToDate(text);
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
        const QDateTime t = accessDateTime(text);
        if (t.isValid())
            out.value = db::isoDateTime(t);
        else
            out.refusal = QStringLiteral("%1 \"%2\" ไม่ใช่วันที่").arg(QLatin1StringView(column.name), text);
        return out;
    }
    case db::ColumnType::Integer:
    case db::ColumnType::Number: {
        bool ok = false;
        const double d = text.toDouble(&ok);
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
    return t == QLatin1String("1") || t == QLatin1String("-1") || t == QLatin1String("true") || t == QLatin1String("yes")
           || t == QLatin1String("y");
}

} // namespace tavek::import
