#pragma once
// Values read from an Access file (as text) converted for a column of the
// catalogue: text cut to the column's width, dates and numbers checked.

#include "core/db/catalogue.h"

#include <QString>
#include <QVariant>

namespace tavek::import {

struct StoredValue {
    QVariant value;  // what is bound: NULL for empty text
    bool cut = false; // text longer than the column, cut to it
    QString refusal;  // why the text does not convert (a bad date or number)
};

// Dates as the Access reader gives them ("yyyy-MM-dd HH:mm:ss", or the date
// alone) and, from text columns of older files, "dd/mm/yyyy" with a Buddhist-era
// or Gregorian year.
StoredValue storedValue(const db::Column &column, const QString &text);

// A yes/no column: true for "1", "-1", "true", "yes", "y" (any case).
bool isYes(const QString &text);

} // namespace tavek::import
