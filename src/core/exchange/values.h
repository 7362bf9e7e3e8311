#pragma once
// The text form of values in an exchange file and the typed values of
// transfer tables.

#include "core/exchange/sections.h"

#include "core/error.h"

#include <QString>
#include <QVariant>

namespace tavek::exchange {

// A value that cannot be read as its column's type.
class ValueError : public Error {
public:
    using Error::Error;
};

// "DD/MM/YYYY", with " HH:MM:SS" after it unless the time is midnight.
QString formatDateTime(const QDateTime &value);
// "DD/MM/YYYY".
QString formatDate(QDate value);
// Shortest decimal form with at most 15 significant digits, "." as decimal
// point, never an exponent; empty for infinities and NaN.
QString formatNumber(double value);

// The text of a typed value as written in a record line; empty for null.
QString formatValue(const Field &field, const QVariant &value);
// A value of a record line in its column's type: dates "D/M/YYYY" with an
// optional time "H:MM" or "H:MM:SS", text cut to the width, empty gives null.
// Throws ValueError.
QVariant parseValue(const Field &field, QStringView text);

// A value from the database or the program in its column's type: text cut to
// the width (dates and numbers in their text form), date-times from QDateTime,
// QDate or "yyyy-MM-dd[ HH:mm:ss]", numbers and integers from anything
// numeric. Empty text gives null. Throws ValueError.
QVariant fieldValue(const Field &field, const QVariant &value);

// The first `width` characters (code points) of text.
QString cutToWidth(const QString &text, int width);
// The UTF-16 units of the text's first `width` characters (a surrogate pair
// being one character): the length cutToWidth keeps.
qsizetype widthPrefix(QStringView text, int width);

// Carriage returns and line feeds replaced by blanks.
QString StripLineBreaks(QString value);

} // namespace tavek::exchange
