#pragma once
// The printed list of the records one import merged, per record kind.

#include "core/import/exchangeimport.h"
#include "core/reports/layout.h"

#include <QDateTime>
#include <QSet>

namespace tavek::db {
class Database;
}

namespace tavek::import {

struct ImportList {
    reports::Layout layout;
    reports::ReportData data;
};

// "รายงานการ Import ..." of the kind: the file's name in capitals, the count and the
// time of printing, one line per merged record, "รวม" n "คน".
ImportList importList(const ImportResult &result, RecordKind kind, const QDateTime &printed);

// The columns of a merged record the lists read (ImportResult keeps only these).
const QSet<QString> &importListColumns();

// The title of the list of a kind (the activity list's follows the file: R, F or T).
QString importListTitle(RecordKind kind, char letter);

// The verification window's heading of a kind ("Import ข้อมูลพื้นฐานการตรวจ Pap smear ").
QString verificationHeading(RecordKind kind);

// A column of the verification window's grid: a column of the record, its caption.
struct GridColumn {
    QString caption;
    QString column;
    bool date = false;
};
std::vector<GridColumn> verificationColumns(RecordKind kind);
// The text of a record's cell ("full_name" and "age_text" computed, dates as "dd mmm eeee").
QString cellText(const exchange::TransferTable &records, qsizetype row, const GridColumn &column);

// "เปรียบเทียบข้อมูล": an incoming reading beside the local one with its number.
struct ComparedValue {
    QString caption, incoming, local;
};
std::vector<ComparedValue> compareReading(db::Database &db, const exchange::TransferTable &readings, qsizetype row);

} // namespace tavek::import
