#include "core/statistics/viareports.h"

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

ReportTable persons(const ViaTable &t)
{
    ReportTable r;
    r.columns = t.columns;
    r.captions = personCaptions();
    r.rows = t.rows;
    r.summary << QStringLiteral("จำนวน %1 ราย").arg(t.rows.size());
    return r;
}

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
    return ReportShape::List;
}

} // namespace

ViaConditions viaConditionsOf(const ReportConditions &c)
{
    ViaConditions v;
    v.targetOnly = c.targetOnly;
    v.from = c.from;
    v.to = c.to;
    v.allDates = !c.from.isValid() && !c.to.isValid();
    v.unitCode = c.unit;
    v.performerCode = c.performer;
    v.subUnit = c.subUnit;
    // The coverage table's year: the one asked for, else the fiscal year named
    // after the current Buddhist-era year.
    v.yearKind = c.year && c.year->kind == YearKind::Calendar ? QStringLiteral("Y") : QStringLiteral("B");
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
        const QString title = def.title;
        d.title = [title](const ReportConditions &) { return title; };
        const QString code = def.code;
        switch (def.shape) {
        case ViaShape::Persons:
            d.run = [code](db::Database &db, const ReportConditions &c) {
                return persons(runViaReport(db, code, viaConditionsOf(c), c.sort));
            };
            break;
        case ViaShape::Groups:
            d.run = [def](db::Database &db, const ReportConditions &c) {
                return groups(def, runViaReport(db, def.code, viaConditionsOf(c), c.sort));
            };
            d.details = [code](db::Database &db, const ReportConditions &c, const QString &key) {
                return persons(viaGroupWomen(db, code, viaConditionsOf(c), key, c.sort));
            };
            break;
        case ViaShape::Coverage:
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
