/*
 * Converts field values between their database types and exchange-file text: dates as
 * "DD/MM/YYYY", date-times with an optional " hh:mm:ss", numbers written out in full decimal, and
 * whole numbers in base 10. formatValue writes a value, parseValue reads file text back and
 * fieldValue brings a database QVariant to its column's type, where dates may come as ISO strings.
 * Unreadable input throws ValueError saying which form was expected. Text is cut to the field's
 * width in characters, a surrogate pair counting as one.
 */
#include "core/exchange/values.h"

#include <cmath>

namespace tavek::exchange {

namespace {

// Reads 1..maxDigits digits at pos; -1 when there is none.
int readNumber(QStringView s, qsizetype &pos, int minDigits, int maxDigits)
{
    int value = 0;
    int digits = 0;
    // maxDigits bounds the read, so a four-digit year takes exactly four digits: in "12/3/20245"
    // the year is 2024 and the leftover "5" then fails the parse.
    while (pos < s.size() && digits < maxDigits && s[pos].unicode() >= '0' && s[pos].unicode() <= '9') {
        value = value * 10 + (s[pos].unicode() - '0');
        ++pos;
        ++digits;
    }
    // pos has already moved past any digits read; callers give up on -1, so that never matters.
    return digits >= minDigits ? value : -1;
}

bool readChar(QStringView s, qsizetype &pos, char c)
{
    if (pos < s.size() && s[pos] == QLatin1Char(c)) {
        ++pos;
        return true;
    }
    return false;
}

// "D/M/YYYY" and, when allowed, " H:MM" or " H:MM:SS" after it.
bool parseDateText(QStringView s, bool allowTime, QDate *date, QTime *time)
{
    // Spaces around the whole value are allowed.
    s = s.trimmed();
    qsizetype pos = 0;
    const int day = readNumber(s, pos, 1, 2);
    if (day < 0 || !readChar(s, pos, '/'))
        return false;
    const int month = readNumber(s, pos, 1, 2);
    if (month < 0 || !readChar(s, pos, '/'))
        return false;
    const int year = readNumber(s, pos, 4, 4);
    if (year < 0)
        return false;
    *date = QDate(year, month, day);
    *time = QTime(0, 0);
    // Anything after the year must be a time; a date-only field rejects it.
    if (pos < s.size()) {
        if (!allowTime || !readChar(s, pos, ' '))
            return false;
        // Any number of spaces may separate date and time.
        while (readChar(s, pos, ' ')) {
        }
        const int hour = readNumber(s, pos, 1, 2);
        if (hour < 0 || !readChar(s, pos, ':'))
            return false;
        // Minutes need two digits: "9:05" is read, "9:5" is not.
        const int minute = readNumber(s, pos, 2, 2);
        if (minute < 0)
            return false;
        int second = 0;
        // Seconds are optional, but once a second ':' is present two digits must follow.
        if (readChar(s, pos, ':') && (second = readNumber(s, pos, 2, 2)) < 0)
            return false;
        if (pos != s.size())
            return false;
        *time = QTime(hour, minute, second);
    }
    // QDate and QTime reject out-of-range parts, so "31/2/2024" or "25:00" fail here; a bare date
    // gets midnight.
    return date->isValid() && time->isValid();
}

// "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss", as the database holds date-times.
QDateTime parseIso(const QString &s)
{
    // A date-only string fails the first format and is tried again without the time; the result is
    // invalid when neither fits.
    QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd"));
    return dt;
}

// Marked noreturn so the callers' branches need no return after it.
[[noreturn]] void notA(const Field &field, const QString &text)
{
    const char *what = "";
    switch (field.type) {
    case FieldType::DateTime:
        what = "a date and time (DD/MM/YYYY hh:mm:ss)";
        break;
    case FieldType::Date:
        what = "a date (DD/MM/YYYY)";
        break;
    case FieldType::Number:
        what = "a number";
        break;
    case FieldType::Integer:
        what = "a whole number";
        break;
    case FieldType::Text:
        what = "text";
        break;
    }
    throw ValueError(QStringLiteral("\"%1\" is not %2").arg(shortQuote(text), QLatin1StringView(what)));
}

} // namespace

QString formatDate(QDate value)
{
    int y = 0, m = 0, d = 0;
    value.getDate(&y, &m, &d);
    // Written by hand: the general formatter costs more than a record line.
    // Other years (and invalid dates) as the formatter writes them.
    if (!value.isValid() || y < 1 || y > 9999)
        return value.toString(QStringLiteral("dd/MM/yyyy"));
    // The year is already known to be 1..9999, so four digit positions suffice: 5 March 2024
    // becomes "05/03/2024".
    const char16_t text[10] = {char16_t(u'0' + d / 10), char16_t(u'0' + d % 10), u'/',
                               char16_t(u'0' + m / 10), char16_t(u'0' + m % 10), u'/',
                               char16_t(u'0' + y / 1000), char16_t(u'0' + y / 100 % 10),
                               char16_t(u'0' + y / 10 % 10), char16_t(u'0' + y % 10)};
    return QString(reinterpret_cast<const QChar *>(text), 10);
}

QString formatDateTime(const QDateTime &value)
{
    const QTime t = value.time();
    QString text = formatDate(value.date());
    if (!t.isValid()) {
        text += QLatin1Char(' ') + t.toString(QStringLiteral("HH:mm:ss"));
    } else if (t.hour() != 0 || t.minute() != 0 || t.second() != 0) {
        const int h = t.hour(), mi = t.minute(), se = t.second();
        const char16_t clock[9] = {u' ', char16_t(u'0' + h / 10), char16_t(u'0' + h % 10), u':',
                                   char16_t(u'0' + mi / 10), char16_t(u'0' + mi % 10), u':',
                                   char16_t(u'0' + se / 10), char16_t(u'0' + se % 10)};
        text.append(reinterpret_cast<const QChar *>(clock), 9);
    }
    return text;
}

QString formatNumber(double value)
{
    // Infinity and NaN become an empty field, which reads back as null.
    if (!std::isfinite(value))
        return {};
    if (value == 0)
        return QStringLiteral("0"); // also for -0
    // Fifteen significant digits and their exponent, then written out in full.
    const QString sci = QString::number(std::fabs(value), 'e', 14); // "d.dddddddddddddde+XX"
    const qsizetype e = sci.indexOf(QLatin1Char('e'));
    const int exponent = sci.mid(e + 1).toInt();
    QString digits = sci.left(e).remove(QLatin1Char('.'));
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    QString text;
    if (exponent < 0)
        text = QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
    else if (exponent + 1 >= digits.size())
        text = digits + QString(exponent + 1 - digits.size(), QLatin1Char('0'));
    else
        text = digits.left(exponent + 1) + QLatin1Char('.') + digits.mid(exponent + 1);
    return value < 0 ? QLatin1Char('-') + text : text;
}

QString formatValue(const Field &field, const QVariant &value)
{
    // Null is written as an empty field; parseValue turns an empty field back into null.
    if (value.isNull())
        return {};
    switch (field.type) {
    case FieldType::Text:
        return value.toString();
    case FieldType::DateTime:
        return formatDateTime(value.toDateTime());
    case FieldType::Date:
        return formatDate(value.toDate());
    case FieldType::Number:
        return formatNumber(value.toDouble());
    case FieldType::Integer:
        return QString::number(value.toLongLong());
    }
    return {};
}

QVariant parseValue(const Field &field, QStringView text)
{
    if (text.isEmpty())
        return {};
    switch (field.type) {
    case FieldType::Text:
        // Text longer than the field is cut rather than rejected.
        return cutToWidth(text.toString(), field.width);
    case FieldType::DateTime:
    case FieldType::Date: {
        QDate date;
        QTime time;
        if (!parseDateText(text, field.type == FieldType::DateTime, &date, &time))
            notA(field, text.toString());
        if (field.type == FieldType::Date)
            return date;
        return QDateTime(date, time);
    }
    case FieldType::Number: {
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            notA(field, text.toString());
        return v;
    }
    case FieldType::Integer: {
        bool ok = false;
        // Spaces around the integer are allowed; base 10 only, so "0x10" is rejected.
        const qlonglong v = text.trimmed().toLongLong(&ok, 10);
        if (!ok)
            notA(field, text.toString());
        return v;
    }
    }
    return {};
}

QVariant fieldValue(const Field &field, const QVariant &value)
{
    // Both invalid and null variants become a null cell.
    if (value.isNull() || !value.isValid())
        return {};
    const int type = value.typeId();
    switch (field.type) {
    case FieldType::Text: {
        QString text;
        // Dates and numbers stored in a text column use the same forms as date and number columns.
        if (type == QMetaType::QDateTime)
            text = formatDateTime(value.toDateTime());
        else if (type == QMetaType::QDate)
            text = formatDate(value.toDate());
        else if (type == QMetaType::Double || type == QMetaType::Float)
            text = formatNumber(value.toDouble());
        else
            text = value.toString();
        // A value whose text is empty is stored as null, not as an empty string.
        if (text.isEmpty())
            return {};
        return cutToWidth(text, field.width);
    }
    case FieldType::DateTime:
    case FieldType::Date: {
        QDateTime dt;
        // A type other than QDateTime, QDate, QString or QByteArray leaves dt invalid and is
        // rejected.
        if (type == QMetaType::QDateTime)
            dt = value.toDateTime();
        else if (type == QMetaType::QDate)
            dt = QDateTime(value.toDate(), QTime(0, 0));
        else if (type == QMetaType::QString || type == QMetaType::QByteArray) {
            const QString s = value.toString();
            if (s.isEmpty())
                return {};
            dt = parseIso(s);
        }
        if (!dt.isValid())
            notA(field, value.toString());
        if (field.type == FieldType::Date)
            return dt.date();
        return dt;
    }
    case FieldType::Number:
    case FieldType::Integer: {
        // An empty string means null here, as it does for dates; other strings must convert fully.
        if ((type == QMetaType::QString || type == QMetaType::QByteArray) && value.toString().isEmpty())
            return {};
        bool ok = false;
        if (field.type == FieldType::Number) {
            const double v = value.toDouble(&ok);
            if (!ok || !std::isfinite(v))
                notA(field, value.toString());
            return v;
        }
        const qlonglong v = value.toLongLong(&ok);
        if (!ok)
            notA(field, value.toString());
        return v;
    }
    }
    return {};
}

QString cutToWidth(const QString &text, int width)
{
    // Width counts characters, not UTF-16 units; see widthPrefix.
    if (text.size() <= width)
        return text;
    return text.left(widthPrefix(text, width));
}

qsizetype widthPrefix(QStringView text, int width)
{
    if (text.size() <= width)
        return text.size();
    qsizetype units = 0;
    // Example: "a", an emoji (a surrogate pair) and "b" are four units; width 2 takes 1 then 2
    // units and returns 3, never splitting the pair. A lone surrogate counts as one character.
    for (int chars = 0; chars < width && units < text.size(); ++chars)
        units += text[units].isHighSurrogate() && units + 1 < text.size() && text[units + 1].isLowSurrogate() ? 2 : 1;
    return units;
}

QString StripLineBreaks(QString value)
{
    // Each CR and each LF becomes its own space, so CR LF gives two spaces, the length is kept and
    // the value stays on one line.
    for (QChar &c : value)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return value;
}

} // namespace tavek::exchange
