/*
 * Builds layout items and turns stored values into printed text. Every item helper goes through
 * one constructor that leaves the picture, prefix, suffix and base empty. formatValue renders a
 * value by its Format and parses dates from several stored shapes. recordRow reads a single
 * database row into a Row keyed by capitalised column names.
 */
#include "core/reports/layout.h"

#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/error.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlRecord>

#include <cmath>

namespace tavek::reports {

namespace {

Item make(Item::Kind kind, const QRectF &rect, const QString &text, Format format, TextStyle style)
{
    // The fields after the style (picture, prefix, suffix, base) start empty; percent and picture
    // set theirs afterwards.
    return Item{kind, rect, text, format, style, {}, {}, {}, {}};
}

// Stored date-times are ISO texts; a QDate or QDateTime is taken as it is.
QDateTime dateTimeOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    const QString text = value.toString().trimmed();
    // The shapes are tried in turn: ISO text, then a date and time separated by a space, then the
    // first ten characters as a bare date at midnight. When none of them parse, an invalid
    // date-time is returned.
    QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid())
        dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDate::fromString(text.left(10), Qt::ISODate).startOfDay();
    return dt;
}

} // namespace

Item text(const QRectF &rect, const QString &caption, TextStyle style) { return make(Item::Kind::Text, rect, caption, Format::Plain, style); }
Item field(const QRectF &rect, const QString &column, Format format, TextStyle style) { return make(Item::Kind::Field, rect, column, format, style); }
Item memo(const QRectF &rect, const QString &column, TextStyle style) { return make(Item::Kind::Memo, rect, column, Format::Plain, style); }
Item pageNumber(const QRectF &rect, const QString &caption, TextStyle style) { return make(Item::Kind::PageNumber, rect, caption, Format::Plain, style); }
Item count(const QRectF &rect, Format format, TextStyle style) { return make(Item::Kind::Count, rect, {}, format, style); }
Item sum(const QRectF &rect, const QString &column, Format format, TextStyle style) { return make(Item::Kind::Sum, rect, column, format, style); }
Item percent(const QRectF &rect, const QString &column, const QString &base, TextStyle style)
{
    // Percentages always print with two decimals and a " %" suffix. The suffix is added only when
    // the value text is not empty.
    Item item = make(Item::Kind::Percent, rect, column, Format::TwoDecimals, style);
    item.base = base;
    item.suffix = QStringLiteral(" %");
    return item;
}
Item printTime(const QRectF &rect, const QString &caption, TextStyle style) { return make(Item::Kind::PrintTime, rect, caption, Format::ThaiDateTime, style); }
Item line(const QPointF &from, const QPointF &to) { return make(Item::Kind::Line, QRectF(from, to), {}, Format::Plain, {}); }
Item box(const QRectF &rect) { return make(Item::Kind::Box, rect, {}, Format::Plain, {}); }

Item picture(const QRectF &rect, const QImage &image)
{
    Item item = make(Item::Kind::Picture, rect, {}, Format::Plain, {});
    item.picture = image;
    return item;
}

QString formatValue(const QVariant &value, Format format)
{
    // A null value or an empty string prints nothing in every format, so a missing number is left
    // blank rather than shown as 0.
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
        return {};
    // A fixed English locale keeps digit grouping the same on every machine. Integer rounds half
    // away from zero, so 1234.5 prints as 1,235; TwoDecimals prints the same value as 1,234.50.
    static const QLocale numbers(QLocale::English, QLocale::UnitedStates);
    switch (format) {
    case Format::Plain:
        return value.toString();
    case Format::ThaiDate:
        return db::thaiDate(dateTimeOf(value).date());
    case Format::ThaiDateTime:
        return db::thaiDateTime(dateTimeOf(value));
    case Format::Integer:
        return numbers.toString(qlonglong(std::llround(value.toDouble())));
    case Format::TwoDecimals:
        return numbers.toString(value.toDouble(), 'f', 2);
    }
    return value.toString();
}

Row recordRow(db::Database &db, const QString &table, const QString &key, const QString &id, const QString &missing)
{
    // Table and key are the caller's own names, never data.
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table, key), {id});
    // When no row matches, Error is thrown with the caller's `missing` text. When several rows
    // match, only the first is read.
    if (!q.next())
        throw Error(missing);
    Row r;
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i)
        r.insert(record.fieldName(i).toUpper(), q.value(i));
    return r;
}

} // namespace tavek::reports
