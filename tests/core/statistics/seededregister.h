#pragma once
// A small register for the statistics tests, every number of which the tests
// work out by hand: seven smears (one the day after the period), three smears
// elsewhere, five women in the register, four VIA screenings, four referral
// and follow-up records and three colposcopy visits, over two districts of a
// test province (99), a unit without an area and a unit missing from the
// facility list. The period is 1 January to 31 March 2010; "today" is
// 30 June 2010 (BE 2553).

#include "core/db/database.h"

#include <QDate>

namespace tavek::test {

inline const QDate kPeriodFirst{2010, 1, 1};
inline const QDate kPeriodLast{2010, 3, 31};
inline const QDate kAsOf{2010, 6, 30};

// Fills the register of an empty-listed database (code lists and age bands
// emptied first).
void seedRegister(db::Database &db);

} // namespace tavek::test
