#pragma once
// The candidates of an export: the rows of one data set listed by the page's
// conditions (all bound values), and their ticks (SELECT_FLAG "Y" or empty),
// stored in the rows themselves so that they outlive the window.

#include "core/db/pagedquery.h"
#include "core/exchange/sections.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QSqlRecord;

#include <vector>

namespace tavek {
class Tdm;
}
namespace tavek::db {
class Database;
}

namespace tavek::exporting {

using exchange::DataSet;

struct ExportConditions {
    // The period choice: rows never exported (or changed since), or a date range
    // (for the population: every row).
    enum class Period { Unsent, Range };
    Period period = Period::Unsent;
    QDate from, to; // both days included

    // Pap smears and readings only.
    enum class Ages { All, Target, Range };
    Ages ages = Ages::All;
    int ageFrom = 0, ageTo = 0;
    bool rightChosen = false; // "เลือกสิทธิฯ"
    QString right;            // the chosen right's code; empty: rows without one

    // The unit of the rows (the smear-taking unit for readings); empty for any.
    // Required for VIA.
    QString unit;
    bool viaTargetOnly = false; // "เฉพาะกลุ่มเป้าหมาย" of the VIA page
};

struct ListColumn {
    QString caption;
    QString column; // in Candidate::row
    bool date = false;
};

struct Candidate {
    QString key; // TR_NO (POP_NO for the population)
    bool ticked = false;
    QString hospitalCode; // decides the file's name for P, C and L
    QVariantMap row;      // the listed columns
};

// The root table of a data set and its record's key column.
QString rootTable(DataSet set);
QString keyColumn(DataSet set);

// The grid's columns after the tick column.
std::vector<ListColumn> listColumns(DataSet set);

// The rows of the data set by the conditions, in the page's order. Throws
// Error kNoViaUnit for a VIA list without a unit. Without `shown`, the listed
// columns are not read (`row` stays empty): an export of a whole register needs
// the keys alone.
std::vector<Candidate> listCandidates(db::Database &db, DataSet set, const ExportConditions &conditions, bool shown = true);

// The statement of listCandidates (its columns: key, tick, unit, then with
// `shown` the listed columns), for a list read as its grid scrolls; the
// number of its rows (with `tickedOnly`, of its ticked rows); and a row of it.
// Throw as listCandidates.
db::Statement candidatesStatement(DataSet set, const ExportConditions &conditions, bool shown = true);
db::Statement candidatesCountStatement(DataSet set, const ExportConditions &conditions, bool tickedOnly = false);
Candidate candidateOf(const QSqlRecord &record);
// The ticked rows of the list, in its order, without their listed columns:
// what an export of the list sends.
std::vector<Candidate> tickedCandidates(db::Database &db, DataSet set, const ExportConditions &conditions);

// Writes "Y" (ticked) or an empty value into SELECT_FLAG of the rows, in one
// transaction.
void setTicks(db::Database &db, DataSet set, const QStringList &keys, bool ticked);
// The same for every row of the list, or with `targetOnly` for those whose age
// is a target age (PAP bands for Pap smears, readings and colposcopy visits,
// VIA bands for VIA; a list without ages has none), with one statement: rows
// not yet read included.
void setListedTicks(db::Database &db, DataSet set, const ExportConditions &conditions, bool ticked, bool targetOnly = false);
QStringList tickedKeys(const std::vector<Candidate> &candidates);

// Every ticked row of the data set, in the page's order; for VIA and
// colposcopy, which keep their ticks after an export, only those not exported
// since. Their listed columns are not read (`row` stays empty): an export of a
// whole register needs the keys alone.
std::vector<Candidate> tickedRows(db::Database &db, DataSet set);

inline const QString kNothingTicked = QStringLiteral("โปรดเลือกข้อมูลที่ต้องการ Export");
inline const QString kNoViaUnit = QStringLiteral("โปรดระบุหน่วยงานที่ทำ VIA");
inline const QString kNothingListed = QStringLiteral("ไม่มีข้อมูล");

} // namespace tavek::exporting
