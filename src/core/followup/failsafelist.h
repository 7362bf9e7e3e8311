#pragma once
// The failsafe list: every abnormal result of the unit that has not led to the
// next step in time, and every smear or referral still waiting for its answer.
// An item stays until a later record of the same woman closes it, whatever unit
// made that record; a woman without an identity number is closed only by the
// records that name her item (the reading of her smear, the answer naming her
// referral, the cryotherapy or referral on her screening).

#include <QDate>
#include <QString>
#include <QVariantMap>

#include <vector>

namespace tavek::db {
class Database;
}

namespace tavek {

// Days after which an open item is overdue.
struct FailsafeDays {
    int pap = 60;     // abnormal reading without referral, colposcopy or treatment
    int via = 30;     // positive or suspicious VIA without cryotherapy or referral
    int refer = 90;   // referral sent ("R") without answer ("G", "T", "H")
    int reading = 30; // smear taken here without its reading
};

enum class FailsafeKind { PapAbnormal, ViaPositive, ReferralUnanswered, SmearUnread };

struct FailsafeConditions {
    QString unit;      // the unit in use (records without a unit code count as its own)
    QDate asOf;        // the day the list is made for
    FailsafeDays days;
};

// A row: KIND ("P", "V", "R", "S"), REC_NO (the open item's record number),
// ID_NO, TITLE_NAME, FIRST_NAME, LAST_NAME, TEL_NO, ADDRESS, MOO_NO,
// AREA_CODE, RESULT, RESULT_DATE, UNIT_CODE, UNIT_NAME.
using FailsafeRow = QVariantMap;

// Streamed: the first rows come at once (a grid reading as it scrolls); Whole:
// every row soonest (printing, CSV). The same rows in the same order.
enum class FailsafeRead { Streamed, Whole };

// The one statement of the list, oldest first (unknown dates before all), and
// its bound values.
QString failsafeSql(const FailsafeConditions &conditions, QVariantList *values, FailsafeRead read = FailsafeRead::Streamed);
std::vector<FailsafeRow> failsafeList(db::Database &db, const FailsafeConditions &conditions);
qint64 failsafeCount(db::Database &db, const FailsafeConditions &conditions);

// Every row of a statement, each as its columns by name (both lists).
std::vector<QVariantMap> readRows(db::Database &db, const QString &sql, const QVariantList &values);

FailsafeKind failsafeKind(const FailsafeRow &row);
// "ผลเซลล์ผิดปกติ", "VIA ผิดปกติ", "ส่งต่อ", "ป้ายเซลล์" ...
QString failsafeKindName(FailsafeKind kind);
// What the item still waits for.
QString failsafeMissing(FailsafeKind kind);
// Days past the item's deadline on the list's day; -1 when its date is unknown.
int daysOverdue(const FailsafeRow &row, const FailsafeConditions &conditions);

} // namespace tavek
