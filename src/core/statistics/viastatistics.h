#pragma once
// The VIA statistics: eleven reports on the screenings of via_tran — person
// lists, counts by group with the women of a group, and the coverage table of a
// year. Each report is one statement with every value bound; ORDER BY comes
// from a fixed map of the shown columns.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace tavek::db {
class Database;
}

class QSqlRecord;

namespace tavek::statistics {

// What the VIA page of the report query hands over.
struct ViaConditions {
    bool targetOnly = false;       // only women of the VIA target ages
    bool allDates = false;         // no service-date condition
    QDate from, to;                // the service dates, both included (a null end: none)
    QString unitCode, unitText;    // a facility CODE (empty: all) and its text
    QString performerCode;         // a "PER_CODE" ID_CODE (empty: all)
    QString subUnit;               // the ID_DESC of a clinic; empty or "ทั้งหมด": all
    QString yearKind = QStringLiteral("B"); // via_list13: "B" fiscal or "Y" calendar year
    int yearBE = 0;                          // via_list13: the Buddhist-era year
};

enum class ViaShape { Persons, Groups, Coverage };

struct ViaReportDef {
    QString code;         // "via_list1", "via_list4" … "via_list13"
    QString item;         // the item of the report query's list
    QString title;
    ViaShape shape;
    QString groupColumn;  // the via_tran column a group report counts by
    QString groupHeading; // the grid's heading of the group name ("ผู้ให้บริการ", …)
};

const std::vector<ViaReportDef> &viaReportDefs();
// nullptr for a code not in the list.
const ViaReportDef *findViaReport(const QString &code);

// A report's rows: the columns and their values (dates as stored texts).
struct ViaTable {
    QStringList columns;
    std::vector<QVariantList> rows;
    int column(const QString &name) const { return int(columns.indexOf(name)); }
};

// Columns of the person lists (TR_NO first), the groups and the coverage table.
QStringList viaPersonColumns();
inline const QStringList kViaGroupColumns{QStringLiteral("CODE"), QStringLiteral("DES"), QStringLiteral("MNUM"),
                                          QStringLiteral("MPERCENT")};
inline const QStringList kViaCoverageColumns{QStringLiteral("ORDER_NO"), QStringLiteral("ITEM"), QStringLiteral("CNT"),
                                             QStringLiteral("COVERA")};

// The ORDER BY of a shown column's name (a clicked title or the request's sort
// column); computed columns by their source columns, anything unknown by the
// report's key. Never a text from the caller.
QString viaPersonOrder(const QString &sort);
QString viaGroupOrder(const QString &sort);

// The conditions line shown and printed under the heading.
QString viaConditionsText(db::Database &db, const ViaConditions &c);

// The one statement of a person or group report with its values (for a plan).
struct ViaStatement {
    QString sql;
    QVariantList values;
};
ViaStatement viaReportStatement(const QString &code, const ViaConditions &c, const QString &sort = {});
// The count of a person list's statement (a group's women when `groupCode` is
// given), without its order.
ViaStatement viaPersonCount(const QString &code, const ViaConditions &c);
// The women of one group of a group report, in the order of `sort`, and their count.
ViaStatement viaGroupWomenStatement(const QString &code, const ViaConditions &c, const QString &groupCode, const QString &sort = {});
ViaStatement viaGroupWomenCount(const QString &code, const ViaConditions &c, const QString &groupCode);
// A person row's cells (in the order of viaPersonColumns) from its statement's record.
QVariantList viaPersonCells(const QSqlRecord &record);

// The report of a code (an unknown code gives an empty table). Groups carry
// MPERCENT: MNUM × 100 / the total, empty when either is 0.
ViaTable runViaReport(db::Database &db, const QString &code, const ViaConditions &c, const QString &sort = {});
// The women of one group of a group report: the rows whose column holds the
// code, or is empty (NULL or '') for the empty code.
ViaTable viaGroupWomen(db::Database &db, const QString &code, const ViaConditions &c, const QString &groupCode,
                       const QString &sort = {});

// via_list13: the ten lines counted in one statement over the year's range, then
// via_coverage emptied and refilled in one transaction; returns its rows.
ViaTable viaCoverage(db::Database &db, const ViaConditions &c);

} // namespace tavek::statistics
