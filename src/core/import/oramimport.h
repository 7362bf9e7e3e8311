#pragma once
// Screenings of the outside VIA system (ORAM, an Access file with the tables
// `provider` and `screening`) copied into via_tran and via_tr, with the
// system's providers added to the performers list (id_setup 'PER_CODE').

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tavek {
class Tdm;
}

namespace tavek::db {
class RowSource;
class TableSource;
}

namespace tavek::import {

inline const QString kOramTitle = QStringLiteral("Import ข้อมูล VIA จากระบบ ORAM");
inline const QString kOramProgressTitle = QStringLiteral("Import VIA จากระบบ ORAM");
inline const QString kOramNoData = QStringLiteral("ไม่มีข้อมูล ORAM ที่ต้องการ Import");
inline const QString kOramDone = QStringLiteral("Import เรียบร้อยแล้ว");

// "Import ข้อมูล VIA จาก ORAM จำนวน N ราย  ต้องการยืนยันการ Import".
QString oramQuestion(qint64 count);

struct OramResult {
    qint64 read = 0;            // screening rows read
    qint64 added = 0;           // screenings added
    qint64 skipped = 0;         // screenings the register holds already
    qint64 detailRows = 0;      // via_tr rows added
    qint64 performersAdded = 0; // providers added to the performers list
    QMap<QString, qint64> cut;  // "table.COLUMN" -> values cut to the column's width
    bool stopped = false;       // stopped by the user: nothing stored
    qint64 cutTotal() const;
    // The lines of the closing message (and of the command's output).
    QStringList lines() const;
};

// The two tables of an ORAM file. Throws Error with a clear message when the
// file is not an Access database or lacks either table.
struct OramFile {
    std::unique_ptr<db::RowSource> providers;
    std::unique_ptr<db::RowSource> screenings;
};
OramFile openOramFile(db::TableSource &file);
OramFile openOramFile(const QString &path);

// Called per screening row with rows done and the total; false asks to stop.
using OramProgress = std::function<bool(qint64 done, qint64 total)>;

// Adds every provider missing from the performers list, then every screening
// not yet in via_tran (same unit and screening number; for a row lacking
// either, same identity number — or, without one, same name — unit and date),
// each with a via_tr row per 'VIA_P' code. All of it in one transaction: a
// stop or a failure (a value that does not convert, named with its row) leaves
// the database as it was. Text longer than its column is cut and counted.
OramResult importOram(Tdm &dm, db::RowSource &providers, db::RowSource &screenings, const OramProgress &progress = {});

} // namespace tavek::import
