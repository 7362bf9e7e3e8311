#pragma once
// Filling the provincial register (pop.db): the one-off upgrade from an older
// register file, which adds the women it does not hold yet, and the load of a
// province's delivered register, which replaces every row.

#include <QDate>
#include <QString>

#include <functional>

namespace tavek::db {
class Database;
class RowSource;
}

namespace tavek {

// Called per row with rows done and the total; false asks to stop.
using PopProgress = std::function<bool(qint64 done, qint64 total)>;

struct PopCopyReport {
    qint64 read = 0;          // source rows read
    qint64 copied = 0;        // rows written
    qint64 withoutIdNo = 0;   // source rows skipped for want of a number
    qint64 alreadyThere = 0;  // numbers the register held already
    bool stopped = false;     // stopped by the user before the end
    QString error;            // a failure that ended the walk
    bool complete() const { return !stopped && error.isEmpty(); }
};

inline const QString kPopUpgradeTitle = QStringLiteral("Upgrade ฐานข้อมูลประชากร POP");
inline const QString kPopUpgradeSourceName = QStringLiteral("pop53.mdb");

// The older register file in the data folder (name matched without regard to
// case); empty when there is none.
QString findPopUpgradeSource(const QString &dataFolder);

// Adds every source woman whose ID_NO the register lacks (rows without a number
// are skipped), in batches of `batch` rows, each batch one transaction. Only a
// complete walk stamps pap_init.UPGRADE_POP with "Upgrade POP เมื่อ " + the date;
// a stop keeps the finished rows, a failure the finished batches. A batch waits
// on disk, so its size costs no memory; each one rewrites the pages of the
// register's indexes it touches, nearly all of them on a province's register.
PopCopyReport upgradePopulation(db::RowSource &source, db::Database &pop, db::Database &main, const QDate &today,
                                const PopProgress &progress = {}, int batch = 200000);

// Replaces every row of the register by the source's rows, in one transaction:
// a stop or a failure leaves the register as it was.
PopCopyReport importPopulation(db::RowSource &source, db::Database &pop, const PopProgress &progress = {});

} // namespace tavek
