#pragma once
// The receiving unit's list of received and treated women (pap_activity rows
// of type "G", "T", "H", "N"), the pick of imported referrals to take up, the
// referral search of the sending side, and closing a record.

#include <QDate>
#include <QString>
#include <QVariantMap>

#include <vector>

namespace tavek::db {
class Database;
}

namespace tavek {

struct ReceivingConditions {
    enum class Treated { All, WithTreatment, WithoutTreatment };
    QString clinic;   // FU_UNIT_NAME, empty: any
    QString unit;     // HOSPITAL_CODE, empty: any
    bool allDates = true;
    QDate from, to;   // both days included
    QString firstName, lastName; // anywhere in the name
    Treated treated = Treated::All;
    bool withClosed = false;
    QString order;    // a list column; empty: by date
};

// A row of the list: the record's number, woman, place, referral and close
// columns plus full_name, treat, place, refer_full, follow_name,
// refer_hos_name2 and reason_name2.
using ReceivingRow = QVariantMap;

std::vector<ReceivingRow> receivingList(db::Database &db, const ReceivingConditions &conditions);
// The statement and its values (for the query plan).
QString receivingSql(const ReceivingConditions &conditions, QVariantList *values);
// Columns a title click orders by (full_name by first and last name).
bool receivingSortable(const QString &column);

// "ปิดรายการติดตาม": the record is closed and travels in the next export.
void closeVisit(db::Database &db, const QString &trNo, const QString &now);
// An empty CLOSE_VISIT, stored or imported as NULL or as '', is open.
bool isOpen(const QVariant &closeVisit);

// The treatment lines of a record as the list shows them: each method with
// " (วันที่ dd mmm ee)", joined with ",".
QString treatmentText(db::Database &db, const QString &trNo);
QString followTypeName(const QString &type);

// Referrals of type "R" to take up: by name (anywhere), referral date range and
// the referring unit.
struct ReferralPickConditions {
    QString firstName, lastName;
    bool allDates = true;
    QDate from, to;
    QString referringUnit;
};
std::vector<QVariantMap> referralsToTake(db::Database &db, const ReferralPickConditions &conditions);

// The sending side's search of its referral and follow-up records ("R", "F"):
// unit, follow-up date range and name prefixes.
struct FollowSearchConditions {
    QString unit;
    bool allDates = false;
    QDate from, to;
    QString firstName, lastName;
};
std::vector<QVariantMap> searchFollowUps(db::Database &db, const FollowSearchConditions &conditions);

} // namespace tavek
