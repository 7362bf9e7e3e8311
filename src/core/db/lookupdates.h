#pragma once
// When a record look-up's date range narrows its search. The look-ups open on
// today's dates, yet a woman's earlier records must be found by her name or a
// number: a range the user did not set gives way to any condition that names a
// woman or a record.

#include <QString>

#include <initializer_list>

namespace tavek::db {

// allDates: its "ทุกวันที่" is ticked; chosen: the user typed a date or changed
// the tick (or the caller preset the range); identifying: the texts of the
// conditions that name a woman or a record (names, identity number, record
// numbers), given when not blank.
bool dateRangeApplies(bool allDates, bool chosen, std::initializer_list<QString> identifying);

} // namespace tavek::db
