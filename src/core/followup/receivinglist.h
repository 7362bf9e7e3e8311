#pragma once
// The receiving unit's list of received and treated women (pap_activity rows
// of type "G", "T", "H", "N"), the pick of imported referrals to take up, the
// referral search of the sending side, and closing a record.

#include "core/db/pagedquery.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

#include <map>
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

// Every row at once (the printed list).
std::vector<ReceivingRow> receivingList(db::Database &db, const ReceivingConditions &conditions);
qint64 receivingCount(db::Database &db, const ReceivingConditions &conditions);

// The list on screen: the rows of one statement read as the view reaches them,
// each row's computed columns made when it is shown, counted apart when asked
// (db::PagedQueryModel). Orders and conditions as receivingList's.
class ReceivingListModel final : public db::PagedQueryModel {
    Q_OBJECT
public:
    explicit ReceivingListModel(QObject *parent = nullptr);
    // The columns shown, in order: a column of ReceivingRow and its caption.
    void setShownColumns(const std::vector<std::pair<QString, QString>> &columns);
    void search(db::Database &db, const ReceivingConditions &conditions);
    // A row as receivingList gives it.
    ReceivingRow row(int row) const;
    QString shownColumn(int column) const;

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<std::pair<QString, QString>> m_columns;
    void forgetRows() override { m_shown.clear(); }

    db::Database *m_db = nullptr;
    mutable db::ShownRows<ReceivingRow> m_shown; // with their computed columns
};
// The statement and its values (for the query plan); without the treatment
// lines' column when `withLines` is false.
QString receivingSql(const ReceivingConditions &conditions, QVariantList *values, bool withLines = true);
// Columns a title click orders by (full_name by first and last name).
bool receivingSortable(const QString &column);

// "ปิดรายการติดตาม": the record is closed and travels in the next export.
void closeVisit(db::Database &db, const QString &trNo, const QString &now);
// A record is closed by CLOSE_VISIT "Y"; empty, blank or any other mark
// ("N" of another installation) is open, in the list as here.
bool isOpen(const QVariant &closeVisit);

// The treatment lines of a record as the list shows them: each method with
// " (วันที่ dd mmm ee)", joined with ",".
QString treatmentText(db::Database &db, const QString &trNo);
QString followTypeName(const QString &type);
// The referral text of an activity record (refer_full): where she was sent,
// where she came from, or that she came by herself; empty otherwise.
QString referralText(const QString &followType, const QString &referDate, const QString &referHospitalName);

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
