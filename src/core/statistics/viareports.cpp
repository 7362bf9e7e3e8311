/*
 * Turns each VIA report definition into a catalogue entry. Person lists become list queries whose
 * row and count statements come from viastatistics. Grouped reports run their grouped query and
 * offer the screenings of one group as a detail list. The coverage report runs the coverage table.
 * Every closure calls viaConditionsOf on the conditions it is handed, so each run reads the query
 * window's current values rather than ones captured when the catalogue was built.
 */
#include "core/statistics/viareports.h"

#include "core/statistics/reporttools.h"
#include "core/statistics/viastatistics.h"

namespace tavek::statistics {

namespace {

QStringList personCaptions()
{
    return {QStringLiteral("Ref.VIA No"),     QStringLiteral("วันที่รับบริการ"), QStringLiteral("หมายเลขเอกสาร"),
            QStringLiteral("คลินิก/หน่วยย่อย"), QStringLiteral("ชื่อ-นามสกุล"),   QStringLiteral("อายุ"),
            QStringLiteral("ที่อยู่"),           QStringLiteral("ผล VIA"),         QStringLiteral("สถานะการจี้เย็น"),
            QStringLiteral("สรุป"),             QStringLiteral("ความเสี่ยง"),      QStringLiteral("สถานะ"),
            QStringLiteral("สถานพยาบาลให้บริการ"), QStringLiteral("VIA_RESULT")};
}

// Pairs a row statement with its count statement. The 14 captions line up with viaPersonColumns
// and with the cells viaPersonCells builds. The summary reads the first value of the count query's
// result, and a missing value gives 0 through QVariantList::value.
ListQuery persons(const ViaStatement &rows, const ViaStatement &count)
{
    ListQuery q;
    q.columns = viaPersonColumns();
    q.captions = personCaptions();
    q.rows = Sql(rows.sql, rows.values);
    q.count = Sql(count.sql, count.values);
    q.make = viaPersonCells;
    q.summary = [](const QVariantList &numbers) { return QStringList{QStringLiteral("จำนวน %1 ราย").arg(numbers.value(0).toLongLong())}; };
    return q;
}

// Sums column 2, the per-group count, over every row, so groups of 3 and 5 give a total of 8. CODE
// is the key column, so a chosen row's code is the key that the detail list is asked for.
ReportTable groups(const ViaReportDef &def, const ViaTable &t)
{
    ReportTable r;
    r.columns = t.columns;
    r.captions = {QStringLiteral("รหัส"), def.groupHeading, QStringLiteral("จำนวนผู้รับบริการ"), QStringLiteral("สัดส่วน")};
    r.rows = t.rows;
    r.keyColumn = QStringLiteral("CODE");
    qint64 total = 0;
    for (const QVariantList &row : t.rows)
        total += row[2].toLongLong();
    r.summary << QStringLiteral("รวม %L1 ราย").arg(total);
    return r;
}

// The rows pass through as viaCoverage built them, already numbered and with their percentages;
// this table has no summary line and no key column.
ReportTable coverage(const ViaTable &t)
{
    ReportTable r;
    r.columns = t.columns;
    r.captions = {QStringLiteral("ลำดับ"), QStringLiteral("รายการ"), QStringLiteral("จำนวน"), QStringLiteral("คิดเป็นร้อยละ (%)")};
    r.rows = t.rows;
    return r;
}

ReportShape shapeOf(ViaShape s)
{
    switch (s) {
    case ViaShape::Persons:
        return ReportShape::List;
    case ViaShape::Groups:
        return ReportShape::Grouped;
    case ViaShape::Coverage:
        return ReportShape::Coverage;
    }
    // Reached only for a value outside the three enumerators.
    return ReportShape::List;
}

} // namespace

ViaConditions viaConditionsOf(const ReportConditions &c)
{
    ViaConditions v;
    v.targetOnly = c.targetOnly;
    v.from = c.from;
    v.to = c.to;
    // All dates only when neither date is valid. A single valid date still filters on its own side
    // in standardCondition.
    v.allDates = !c.from.isValid() && !c.to.isValid();
    v.unitCode = c.unit;
    v.performerCode = c.performer;
    v.subUnit = c.subUnit;
    // The coverage table's year: the one asked for, else the fiscal year named
    // after the current Buddhist-era year.
    v.yearKind = c.year && c.year->kind == YearKind::Calendar ? QStringLiteral("Y") : QStringLiteral("B");
    // The Buddhist era is the calendar year plus 543, so an asOf in 2010 gives 2553.
    v.yearBE = c.year ? c.year->yearBE : c.asOf.year() + 543;
    return v;
}

std::vector<ReportDefinition> viaReports()
{
    std::vector<ReportDefinition> all;
    for (const ViaReportDef &def : viaReportDefs()) {
        ReportDefinition d;
        d.page = ReportPage::Via;
        d.code = def.code;
        d.item = def.item;
        d.shape = shapeOf(def.shape);
        // The title and code are copied into the closures, which are kept in the definitions after
        // this loop ends.
        const QString title = def.title;
        d.title = [title](const ReportConditions &) { return title; };
        const QString code = def.code;
        switch (def.shape) {
        case ViaShape::Persons:
            detail::setList(d, [code](const ReportConditions &c) {
                const ViaConditions v = viaConditionsOf(c);
                return persons(viaReportStatement(code, v, c.sort), viaPersonCount(code, v));
            });
            break;
        case ViaShape::Groups:
            // The whole definition is captured because groups() needs its group heading as well as
            // its code.
            d.run = [def](db::Database &db, const ReportConditions &c) {
                return groups(def, runViaReport(db, def.code, viaConditionsOf(c), c.sort));
            };
            // The key is a group's CODE, where '' stands for the rows with no code. The detail
            // list and its count are built with the same conditions and key, so their numbers
            // agree.
            detail::setDetailList(d, [code](const ReportConditions &c, const QString &key) {
                const ViaConditions v = viaConditionsOf(c);
                return persons(viaGroupWomenStatement(code, v, key, c.sort), viaGroupWomenCount(code, v, key));
            });
            break;
        case ViaShape::Coverage:
            // Coverage takes no sort: runViaReport is called with its default sort and ignores it
            // for this shape.
            d.run = [code](db::Database &db, const ReportConditions &c) {
                return coverage(runViaReport(db, code, viaConditionsOf(c)));
            };
            break;
        }
        all.push_back(std::move(d));
    }
    return all;
}

} // namespace tavek::statistics
