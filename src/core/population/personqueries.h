#pragma once
// The person queries of the identity windows: the name search over every table
// that holds women (VIA aside), and the existing records of an identity number.

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>

namespace tavek::db {
class Database;
}

namespace tavek {

// One row per identity number of pap_tran, pap2_tran, pop_tran and pap_activity
// whose names begin with the prefixes (empty: no condition), in Thai name order:
// ID_NO, TITLE_CODE, TITLE_NAME, FIRST_NAME, LAST_NAME, BIRTH_DAY, BIRTH_MONTH,
// BIRTH_YEAR, BIRTH_STRING, PAP_NO (rows behind it), full_name and age (years
// from the birth year to today; NULL without a birth year).
QSqlQuery searchNames(db::Database &db, const QString &firstPrefix, const QString &lastPrefix, const QDate &today);

// Her row of pop_tran in the local population register, else in the provincial
// one; an empty record when she is in neither. `fromLocal` tells which one.
QSqlRecord registerPerson(db::Database &local, db::Database &province, const QString &idNo, bool *fromLocal = nullptr);

// Conditions of the person union; empty members do not restrict.
struct PersonFilter {
    QString idNo;            // exact
    QString firstNamePrefix; // names begin with the text as typed
    QString lastNamePrefix;
};

// Orders offered by the person look-ups: Birth is by birth year, month and day
// (oldest first), BirthString by the birth text.
enum class PersonOrder { Name, IdNo, Birth, BirthString };
// The ORDER BY list of an order, over the person columns.
QString personOrderSql(PersonOrder order);

// Every woman known through a Pap visit, a population entry of a woman with a
// Pap visit, an activity or a colposcopy visit, one row per ID_NO with
// PAP_NO (count of rows), full_name and cal_age (age in the BE year of today).
QSqlQuery query_qpopall(db::Database &db, const PersonFilter &filter, PersonOrder order, const QDate &today);

// SQL true when an age lies in a target band of pap_age: it equals the band's
// FROM_AGE or lies in [FROM_AGE, TO_AGE). The age expression's bound values come
// first, then the band type ("PAP", "VIA").
QString targetAgeSql(const QString &ageExpression);

// The Pap smear visits of a number, each with its cytology reading: full_name,
// full_pap (TR_NO and the manual number), is_pop, age_desc, changwat and result
// (the reading's summary).
QSqlQuery papVisitsOf(db::Database &db, const QString &idNo);

// The summary of a cytology reading shown beside an earlier visit: the negative
// category, a comma for each abnormal group, then " : " and the chosen items.
QString papResultSummary(const QString &cate100, const QString &cate200, const QString &cate220,
                         const QString &cate300, const QString &items);

// The VIA screenings of a number: full_name, full_pap, age_desc, changwat and
// via_result_name.
QSqlQuery viaVisitsOf(db::Database &db, const QString &idNo);

} // namespace tavek
