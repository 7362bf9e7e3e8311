/*
 * Applies the range unless "all dates" is ticked; a range the user chose always applies; otherwise
 * any non-blank identifying text, whitespace trimmed, drops it.
 */
#include "core/db/lookupdates.h"

namespace tavek::db {

bool dateRangeApplies(bool allDates, bool chosen, std::initializer_list<QString> identifying)
{
    if (allDates)
        return false;
    if (chosen)
        return true;
    for (const QString &text : identifying)
        if (!text.trimmed().isEmpty())
            return false;
    return true;
}

} // namespace tavek::db
