#pragma once
// The number another unit gave a record (its paper reference) when that unit's
// record is entered here by hand: typed when the user knows it, otherwise made
// here in a series of its own, so that it never meets one of theirs.

#include "core/db/recordnumbers.h"

#include <QString>

#include <optional>

namespace tavek {

class EntryServices;

struct ReferenceQuestion {
    QString title;     // of the question
    QString question;  // does the user know the other unit's reference
    QString typeTitle; // of the typing
    QString typeLabel; // above the typed reference
};

// The reference: typed (trimmed) after a "ทราบ", made after a "ไม่ทราบ";
// nothing when the user gives up typing or types only spaces.
std::optional<QString> otherUnitReference(EntryServices &services, db::RecordNumbers numbers, const ReferenceQuestion &question);

// A reference made here: "M" and the next export number.
QString madeReference(db::RecordNumbers &numbers);

} // namespace tavek
