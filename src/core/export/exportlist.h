#pragma once
// The candidates of an export: the rows of one data set listed by the page's
// conditions (all bound values), and their ticks (SELECT_FLAG "Y" or empty),
// stored in the rows themselves so that they outlive the window.

#include "core/exchange/sections.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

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

// Writes "Y" (ticked) or an empty value into SELECT_FLAG of the rows, in one
// transaction.
void setTicks(db::Database &db, DataSet set, const QStringList &keys, bool ticked);
// The listed rows whose age is a target age (PAP bands for Pap smears, readings
// and colposcopy visits, VIA bands for VIA).
QStringList targetGroupKeys(db::Database &db, DataSet set, const std::vector<Candidate> &candidates);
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
