/*
 * Builds and runs the SQL behind the VIA reports over via_tran: a fixed catalogue of report
 * definitions, person lists with optional filters, counts grouped by one column with their share
 * of the total, the screenings of one group, and a yearly coverage table measured against
 * target_tran. Every statement starts from standardCondition, which appends its bound values to a
 * QVariantList in the same order as the placeholders it writes. Each builder must therefore append
 * values in the order its SQL text names them. Person rows are read as 16 record fields and folded
 * into the 14 cells of viaPersonColumns. viaCoverage also rewrites the via_coverage table inside a
 * transaction.
 */
#include "core/statistics/viastatistics.h"

#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/db/persontext.h"
#include "core/db/sqldialect.h"
#include "core/statistics/targetages.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>
#include <map>
#include <optional>

namespace tavek::statistics {

namespace {

// The sub-unit choice meaning no sub-unit filter, both in the SQL condition and in the conditions
// text.
const QString kAllUnits = QStringLiteral("ทั้งหมด");

enum class PersonFilter { None, SuspectedNotReferred, LatestCryoShifted, LatestReferredUndiagnosed, LatestReferralAnswered };

// Codes not in the map, such as the grouped and coverage reports, get None, the plain list.
PersonFilter personFilterOf(const QString &code)
{
    static const std::map<QString, PersonFilter> filters = {
        {QStringLiteral("via_list1"), PersonFilter::None},
        {QStringLiteral("via_list8"), PersonFilter::SuspectedNotReferred},
        {QStringLiteral("via_list10"), PersonFilter::LatestCryoShifted},
        {QStringLiteral("via_list11"), PersonFilter::LatestReferredUndiagnosed},
        {QStringLiteral("via_list12"), PersonFilter::LatestReferralAnswered}};
    const auto it = filters.find(code);
    return it == filters.end() ? PersonFilter::None : it->second;
}

// The standard condition on the screenings of an alias, its values appended.
QString standardCondition(const ViaConditions &c, const QString &alias, QVariantList &values)
{
    // A condition that is always true, so each later test can begin with AND whatever else is set.
    QString where = QStringLiteral("1 = 1");
    // The start date is inclusive. allDates overrides both dates even when they are valid.
    if (!c.allDates && c.from.isValid()) {
        where += QStringLiteral(" AND %1.TR_DATE >= ?").arg(alias);
        values << db::SqlDate(c.from);
    }
    if (!c.allDates && c.to.isValid()) {
        where += QStringLiteral(" AND %1.TR_DATE < ?").arg(alias);
        // The end is moved one day on and compared with <, so the whole last day is kept: an end
        // of 31/03 gives TR_DATE < 01/04, which includes any time on 31/03.
        values << db::SqlDate(c.to.addDays(1));
    }
    if (c.targetOnly) {
        where += QStringLiteral(" AND ") + inTargetAgesSql(alias + QStringLiteral(".AGE"));
        // The target-age condition takes the kind VIA as its one bound value, appended right after
        // it so the placeholders stay in order.
        values << QStringLiteral("VIA");
    }
    if (!c.performerCode.isEmpty()) {
        where += QStringLiteral(" AND %1.PERFORM_CODE = ?").arg(alias);
        values << c.performerCode;
    }
    if (!c.unitCode.isEmpty()) {
        where += QStringLiteral(" AND %1.HOSPITAL_CODE = ?").arg(alias);
        values << c.unitCode;
    }
    // An empty sub-unit and the all-units choice both mean no sub-unit filter.
    if (!c.subUnit.isEmpty() && c.subUnit != kAllUnits) {
        where += QStringLiteral(" AND %1.UNIT_NAME = ?").arg(alias);
        values << c.subUnit;
    }
    return where;
}

// A code's description in a list of id_pap (one row even if the list repeats it).
QString listDesc(const QString &type, const QString &column)
{
    // MIN keeps the subquery at one row when id_pap repeats a code, and yields NULL when the code
    // has no entry. The type and column are pasted into the SQL text, not bound.
    return QStringLiteral("(SELECT MIN(p.ID_DESC) FROM id_pap p WHERE p.ID_TYPE = '%1' AND p.ID_CODE = %2)").arg(type, column);
}

QString personSelect()
{
    // The select-list order is the index order that viaPersonCells reads: fields 0 to 15. The
    // province is only looked up for a non-empty AREA_CODE; otherwise it is NULL.
    return QStringLiteral("SELECT v.TR_NO, v.TR_DATE, v.VIA_NO, v.UNIT_NAME, ") + db::fullNameSql(QStringLiteral("v"))
           + QStringLiteral(" AS full_name, v.AGE, "
                            "CASE WHEN COALESCE(v.AREA_CODE, '') <> '' THEN (SELECT MIN(a.CHANGWAT) FROM id_area a "
                            "WHERE a.AREA_CODE = v.AREA_CODE) END AS changwat, ")
           + listDesc(QStringLiteral("VIA_RESULT"), QStringLiteral("v.VIA_RESULT")) + QStringLiteral(" AS via, ")
           + listDesc(QStringLiteral("CRYO_STATE"), QStringLiteral("v.CRYO_STATE")) + QStringLiteral(" AS cryo, ")
           + listDesc(QStringLiteral("VIA_SUM"), QStringLiteral("v.VIA_SUM")) + QStringLiteral(" AS via_sum_name, ")
           + QStringLiteral("v.VIA_SUM_2_NAME, v.VIA_SUM_3_NAME, v.RISK_NAME, ")
           + listDesc(QStringLiteral("VIA_STATUS"), QStringLiteral("v.VIA_STATUS"))
           + QStringLiteral(" AS via_status_name, v.HOSPITAL_NAME, v.VIA_RESULT ");
}

ViaTable readPersons(db::Database &db, const QString &sql, const QVariantList &values)
{
    ViaTable t;
    t.columns = viaPersonColumns();
    QSqlQuery q = db.exec(sql, values);
    while (q.next())
        t.rows.push_back(viaPersonCells(q.record()));
    return t;
}

// Only via_list9 limits itself to positive VIA results (VIA_RESULT = '2'), in its grouped
// statement and in its group lists alike.
bool positiveOnly(const QString &code) { return code == QLatin1String("via_list9"); }

// The screenings of a list in the given order: a long list in its default
// order (the record number) is read in that index's order, so its first
// screen comes at once and no sort holds it whole.
QString screeningsFrom(const ViaConditions &c, const std::optional<QString> &sort)
{
    // A list is long with no dates, with a missing end, or with a span over 62 days. For example,
    // 1 Jan to 31 Mar is 89 days and counts as long, while 1 Jan to 28 Feb is 58 days and does
    // not.
    const bool longList = c.allDates || !c.from.isValid() || !c.to.isValid() || c.from.daysTo(c.to) > 62;
    const QString screenings = QStringLiteral("via_tran v");
    // viaPersonOrder yields "v.TR_NO, v.TR_NO" only for the record-number sort or an unknown one,
    // so only the default order is read through the index. Without a sort, the plain table is
    // used.
    return QStringLiteral("FROM ")
           + (sort && longList && viaPersonOrder(*sort) == QLatin1String("v.TR_NO, v.TR_NO")
                  ? db::readInIndexOrder(screenings, QStringLiteral("ix_via_tran_tr_no"))
                  : screenings)
           + u' ';
}

// The person lists' own conditions beyond the standard one; with an empty
// sort, their count.
QString personSql(PersonFilter filter, const ViaConditions &c, const std::optional<QString> &sort, QVariantList &values)
{
    // The standard condition is built first so its values come before any others. For the latest
    // filters, the inner screening's copy of the condition appends its values after them, matching
    // the text order.
    const QString std = standardCondition(c, QStringLiteral("v"), values);
    // The latest screenings are few, found through the women's numbers and sorted.
    const bool latest = filter != PersonFilter::None && filter != PersonFilter::SuspectedNotReferred;
    // With no sort the statement is a COUNT(*) over the same conditions. The latest filters never
    // pass their sort to screeningsFrom, so they never use the index-order read.
    QString sql = (sort ? personSelect() : QStringLiteral("SELECT COUNT(*) ")) + screeningsFrom(c, latest ? std::nullopt : sort);
    QString where = QStringLiteral("WHERE ") + std;
    switch (filter) {
    case PersonFilter::None:
        break;
    case PersonFilter::SuspectedNotReferred:
        where += QStringLiteral(" AND v.DBT_CANCER <> '1' AND NOT EXISTS (SELECT 1 FROM pap_activity a WHERE a.ID_NO = v.ID_NO)");
        break;
    case PersonFilter::LatestCryoShifted:
    case PersonFilter::LatestReferredUndiagnosed:
    case PersonFilter::LatestReferralAnswered: {
        // Her latest screening in the range: no screening of hers in the range
        // is later (every screening of that day when two share it; a screening
        // without a number or a date is nobody's latest). Each candidate is
        // checked through the number's index instead of grouping every
        // screening of the range by woman. Referrals are tested by EXISTS, so
        // a woman referred twice lists each screening once.
        // The list's own condition first: the latest check then runs for its
        // few rows. The referred women are read from the referrals (IN), and
        // their screenings by their numbers, not every screening probed.
        if (filter == PersonFilter::LatestCryoShifted)
            where += QStringLiteral(" AND v.CRYO_STATE = '2'");
        else if (filter == PersonFilter::LatestReferredUndiagnosed)
            where += QStringLiteral(" AND COALESCE(v.DIAG_CODE, '') = '' AND v.ID_NO IN (SELECT a.ID_NO FROM pap_activity a "
                                    "WHERE a.FOLLOW_TYPE = 'R')");
        else
            where += QStringLiteral(" AND v.ID_NO IN (SELECT a.ID_NO FROM pap_activity a WHERE a.FOLLOW_TYPE = 'G')");
        where += QStringLiteral(" AND v.ID_NO IS NOT NULL AND v.TR_DATE IS NOT NULL AND NOT EXISTS (SELECT 1 FROM via_tran w "
                                "WHERE w.ID_NO = v.ID_NO AND w.TR_DATE > v.TR_DATE AND ")
                 + standardCondition(c, QStringLiteral("w"), values) + u')';
        // The inner screening w gets the same standard condition, so "later" is judged only among
        // screenings inside the same range and filters. Because the comparison is strictly later,
        // same-day screenings each remain.
        break;
    }
    }
    // Count statements get no ORDER BY.
    return sql + where + (sort ? QStringLiteral(" ORDER BY ") + viaPersonOrder(*sort) : QString());
}

// The standard condition and one group's code (the empty group: the rows whose
// column is NULL or '', in every report).
QString groupWomenWhere(const ViaReportDef &def, const ViaConditions &c, const QString &groupCode, QVariantList &values)
{
    // The bound group code is compared with COALESCE(column, ''), so the key '' picks the rows
    // whose column is NULL as well as those holding ''.
    QString where = standardCondition(c, QStringLiteral("v"), values);
    where += QStringLiteral(" AND COALESCE(v.%1, '') = ?").arg(def.groupColumn);
    values << groupCode;
    // The same positive-only rule as the grouped statement, so a group's list has as many rows as
    // the group's count.
    if (positiveOnly(def.code))
        where += QStringLiteral(" AND v.VIA_RESULT = '2'");
    return where;
}

// The group's description: the stored name for the performer and the unit, the
// code list's description for the coded columns.
QString groupDesc(const QString &code, const QString &column)
{
    // Performer and hospital groups take the name stored on the screenings. MAX picks one name
    // when a code was saved with different names.
    if (code == QLatin1String("via_list4"))
        return QStringLiteral("MAX(v.PERFORM_NAME)");
    if (code == QLatin1String("via_list7"))
        return QStringLiteral("MAX(v.HOSPITAL_NAME)");
    // The code list's type is the column's own name, for example PV_RESULT, and the code is read
    // through COALESCE so the empty group is looked up as ''.
    const QString desc = listDesc(column, QStringLiteral("COALESCE(v.%1, '')").arg(column));
    if (code == QLatin1String("via_list9"))
        return QStringLiteral("COALESCE(%1, 'ไม่ต้องจี้เย็น')").arg(desc);
    return desc;
}

} // namespace

const std::vector<ViaReportDef> &viaReportDefs()
{
    // The catalogue order is the report order shown. Person lists and the coverage report leave
    // their last two fields empty because they group by nothing.
    static const std::vector<ViaReportDef> reports = {
        {"via_list1", "1.รายชื่อผู้รับบริการ", "รายงานรายชื่อผู้รับบริการ", ViaShape::Persons, {}, {}},
        {"via_list4", "2.รายชื่อผู้รับบริการ แยกตามผู้ให้บริการ", "รายงานรายชื่อผู้รับบริการ แยกตามผู้ให้บริการ",
         ViaShape::Groups, "PERFORM_CODE", "ผู้ให้บริการ"},
        {"via_list5", "3.รายงานผู้รับบริการ แยกตามผลการตรวจภายใน", "รายงานรายชื่อผู้รับบริการ แยกตามผลการตรวจภายใน",
         ViaShape::Groups, "PV_RESULT", "ผลการตรวจภายใน"},
        {"via_list6", "4.รายงานผู้รับบริการ แยกตามผลการตรวจ VIA", "รายงานรายชื่อผู้รับบริการ แยกตามผลการตรวจ VIA",
         ViaShape::Groups, "VIA_RESULT", "ผลการตรวจ VIA"},
        {"via_list7", "5.รายงานผู้รับบริการ แยกตามสถานพยาบาลที่ให้บริการ", "รายงานรายชื่อผู้รับบริการ แยกตามสถานพยาบาลให้บริการ",
         ViaShape::Groups, "HOSPITAL_CODE", "สถานพยาบาล"},
        {"via_list8", "6.รายงานผู้รับบริการที่สงสัยมะเร็ง และยังไม่ได้ส่งต่อ",
         "รายงานรายชื่อผู้รับบริการสงสัยมะเร็ง แต่ยังไม่ได้ส่งต่อ", ViaShape::Persons, {}, {}},
        {"via_list9", "7.รายงานผู้รับบริการตรวจ VIA มีผลบวก แยกตามการจี้เย็น",
         "รายงานรายชื่อผู้รับบริการตรวจ VIA มีผลบวก แยกตามการจี้เย็น", ViaShape::Groups, "CRYO_STATE", "การจี้เย็น"},
        {"via_list10", "8.รายงานผู้รับบริการที่เลื่อนนัดจี้เย็น และยังไม่ได้รับการจี้ใน 30 วัน",
         "รายงานรายชื่อผู้รับบริการที่เลื่อนนัดจี้เย็น และยังไม่ได้รับการจี้ใน 30 วัน", ViaShape::Persons, {}, {}},
        {"via_list11", "9.รายงานผู้รับบริการที่ได้รับการส่งต่อ แต่ยังไม่ได้สรุปการรักษา",
         "รายงานรายชื่อผู้รับบริการที่ได้รับการส่งต่อ แต่ยังไม่ได้สรุปการรักษา", ViaShape::Persons, {}, {}},
        {"via_list12", "10.รายงานผู้รับบริการที่ได้รับการส่งต่อ และได้รับตอบกลับการรับส่งต่อ",
         "รายงานรายชื่อผู้รับบริการที่ได้รับการส่งต่อ และได้รับตอบกลับการรับส่งต่อ", ViaShape::Persons, {}, {}},
        {"via_list13", "11.รายงานผลการคัดกรองมะเร็งปากมดลูก", "รายงานผลการคัดกรองมะเร็งปากมดลูก", ViaShape::Coverage, {}, {}},
    };
    return reports;
}

// Matches codes case-insensitively and returns the first match, or nullptr for an unknown code.
// The pointer points into the static catalogue, so it stays valid after the call.
const ViaReportDef *findViaReport(const QString &code)
{
    for (const ViaReportDef &r : viaReportDefs())
        if (r.code.compare(code, Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

QVariantList viaPersonCells(const QSqlRecord &record)
{
    QVariantList row;
    // The first nine fields go through as read.
    for (int i = 0; i < 9; ++i)
        row << record.value(i);
    // Field 9 is joined with fields 10 and 11, each only when non-empty, with " , " between.
    // Values "A", "" and "C" give "A , C"; an empty field 9 with a non-empty field 10 gives text
    // starting with " , ".
    QString det = record.value(9).toString();
    for (int i : {10, 11})
        if (!record.value(i).toString().isEmpty())
            det += QStringLiteral(" , ") + record.value(i).toString();
    // Fields 12 to 15 close the row, giving 14 cells for 16 fields.
    row << det << record.value(12) << record.value(13) << record.value(14) << record.value(15);
    return row;
}

QStringList viaPersonColumns()
{
    return {QStringLiteral("TR_NO"),     QStringLiteral("TR_DATE"),   QStringLiteral("VIA_NO"),
            QStringLiteral("UNIT_NAME"), QStringLiteral("full_name"), QStringLiteral("AGE"),
            QStringLiteral("changwat"),  QStringLiteral("via"),       QStringLiteral("cryo"),
            QStringLiteral("via_sum_det"), QStringLiteral("RISK_NAME"), QStringLiteral("via_status_name"),
            QStringLiteral("HOSPITAL_NAME"), QStringLiteral("VIA_RESULT")};
}

// Sort names are trimmed and lowercased; an unknown name falls back to the record number.
QString viaPersonOrder(const QString &sort)
{
    static const std::map<QString, QString> orders = {
        {QStringLiteral("tr_no"), QStringLiteral("v.TR_NO")},
        {QStringLiteral("via_tran.tr_no"), QStringLiteral("v.TR_NO")},
        {QStringLiteral("tr_date"), QStringLiteral("v.TR_DATE")},
        {QStringLiteral("via_no"), QStringLiteral("v.VIA_NO")},
        {QStringLiteral("unit_name"), QStringLiteral("v.UNIT_NAME")},
        {QStringLiteral("full_name"), QStringLiteral("v.FIRST_NAME, v.LAST_NAME")},
        {QStringLiteral("first_name"), QStringLiteral("v.FIRST_NAME, v.LAST_NAME")},
        {QStringLiteral("age"), QStringLiteral("v.AGE")},
        {QStringLiteral("changwat"), QStringLiteral("v.AREA_CODE")},
        {QStringLiteral("via"), QStringLiteral("v.VIA_RESULT")},
        {QStringLiteral("via_result"), QStringLiteral("v.VIA_RESULT")},
        {QStringLiteral("cryo"), QStringLiteral("v.CRYO_STATE")},
        {QStringLiteral("cryo_state"), QStringLiteral("v.CRYO_STATE")},
        {QStringLiteral("via_sum_det"), QStringLiteral("v.VIA_SUM, v.VIA_SUM_2, v.VIA_SUM_3")},
        {QStringLiteral("risk_name"), QStringLiteral("v.RISK_NAME")},
        {QStringLiteral("via_status_name"), QStringLiteral("v.VIA_STATUS")},
        {QStringLiteral("hospital_name"), QStringLiteral("v.HOSPITAL_NAME")},
        {QStringLiteral("hospital_code"), QStringLiteral("v.HOSPITAL_CODE")},
        {QStringLiteral("perform_code"), QStringLiteral("v.PERFORM_CODE")},
        {QStringLiteral("pv_result"), QStringLiteral("v.PV_RESULT")},
    };
    const auto it = orders.find(sort.trimmed().toLower());
    const QString first = it == orders.end() ? QStringLiteral("v.TR_NO") : it->second;
    // The record number is always appended as a tie-breaker, so equal keys keep one order between
    // runs. The default order comes out as "v.TR_NO, v.TR_NO", the text screeningsFrom looks for.
    return first + QStringLiteral(", v.TR_NO");
}

QString viaGroupOrder(const QString &sort)
{
    // Both the count and the percentage sort by MNUM, since each group's share is its count over
    // one shared total.
    static const std::map<QString, QString> orders = {
        {QStringLiteral("des"), QStringLiteral("DES")},
        {QStringLiteral("mnum"), QStringLiteral("MNUM")},
        {QStringLiteral("count(*)"), QStringLiteral("MNUM")},
        {QStringLiteral("mpercent"), QStringLiteral("MNUM")},
    };
    const auto it = orders.find(sort.trimmed().toLower());
    const QString first = it == orders.end() ? QStringLiteral("CODE") : it->second;
    // Unknown names sort by the code, which is also the tie-breaker.
    return first + QStringLiteral(", CODE");
}

QString viaConditionsText(db::Database &db, const ViaConditions &c)
{
    QString text;
    if (c.targetOnly)
        text += QStringLiteral("เฉพาะกลุ่มเป้าหมาย ");
    // The dates are written when either one is valid. An invalid date formats as empty text, so an
    // open end shows as a blank after its label.
    if (!c.allDates && (c.from.isValid() || c.to.isValid()))
        text += QStringLiteral("วันที่ให้บริการ ตั้งแต่วันที่ ") + c.from.toString(QStringLiteral("dd/MM/yyyy"))
                + QStringLiteral(" ถึงวันที่ ") + c.to.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("  ");
    // The performer's name is looked up in id_setup. The unit's text comes from the conditions as
    // given.
    if (!c.performerCode.isEmpty())
        text += QStringLiteral("ผู้ให้บริการ ")
                + db.scalar(QStringLiteral("SELECT MIN(ID_DESC) FROM id_setup WHERE ID_TYPE = 'PER_CODE' AND ID_CODE = ?"),
                            {c.performerCode})
                      .toString()
                + QStringLiteral("   ");
    if (!c.unitCode.isEmpty())
        text += QStringLiteral("เฉพาะ") + c.unitText + QStringLiteral(" ");
    if (!c.subUnit.isEmpty() && c.subUnit != kAllUnits)
        text += QStringLiteral("เฉพาะคลินิก/หน่วยย่อย ") + c.subUnit + QStringLiteral(" ");
    return text;
}

ViaStatement viaReportStatement(const QString &code, const ViaConditions &c, const QString &sort)
{
    const ViaReportDef *def = findViaReport(code);
    // Unknown and coverage reports yield an empty statement; coverage has no single statement and
    // is built in viaCoverage.
    if (!def || def->shape == ViaShape::Coverage)
        return {};
    QVariantList values;
    if (def->shape == ViaShape::Persons) {
        const QString sql = personSql(personFilterOf(def->code), c, std::optional<QString>(sort), values);
        return {sql, values};
    }
    // Groups: NULL and '' are one group; the description comes per group from the
    // code list filtered to its own list, so a code of another list is neither
    // dropped nor counted twice.
    const QString column = def->groupColumn;
    // Only the standard condition's values are bound here; the group column and the code list are
    // pasted into the text.
    QString where = standardCondition(c, QStringLiteral("v"), values);
    if (positiveOnly(def->code))
        where += QStringLiteral(" AND v.VIA_RESULT = '2'");
    const QString sql = QStringLiteral("SELECT COALESCE(v.%1, '') AS CODE, %2 AS DES, COUNT(*) AS MNUM FROM via_tran v "
                                       "WHERE %3 GROUP BY COALESCE(v.%1, '') ORDER BY %4")
                            .arg(column, groupDesc(def->code, column), where, viaGroupOrder(sort));
    return {sql, values};
}

ViaTable runViaReport(db::Database &db, const QString &code, const ViaConditions &c, const QString &sort)
{
    const ViaReportDef *def = findViaReport(code);
    if (!def)
        return {};
    // Coverage ignores the sort.
    if (def->shape == ViaShape::Coverage)
        return viaCoverage(db, c);
    const ViaStatement s = viaReportStatement(code, c, sort);
    if (def->shape == ViaShape::Persons)
        return readPersons(db, s.sql, s.values);
    ViaTable t;
    t.columns = kViaGroupColumns;
    QSqlQuery q = db.exec(s.sql, s.values);
    qint64 total = 0;
    while (q.next()) {
        // The share cell starts NULL and is filled once the total of every group is known.
        t.rows.push_back({q.value(0), q.value(1), q.value(2), QVariant()});
        total += q.value(2).toLongLong();
    }
    // Each group's share is its count times 100 over the total: 3 of 12 gives 25.0. A group
    // counting 0, or a total of 0, keeps a NULL share.
    for (QVariantList &row : t.rows)
        if (total > 0 && row[2].toLongLong() > 0)
            row[3] = row[2].toDouble() * 100.0 / double(total);
    return t;
}

ViaStatement viaPersonCount(const QString &code, const ViaConditions &c)
{
    const ViaReportDef *def = findViaReport(code);
    if (!def || def->shape != ViaShape::Persons)
        return {};
    QVariantList values;
    // The count shares personSql with the list, with no sort, so both apply the same filter.
    const QString sql = personSql(personFilterOf(def->code), c, std::nullopt, values);
    return {sql, values};
}

ViaStatement viaGroupWomenStatement(const QString &code, const ViaConditions &c, const QString &groupCode, const QString &sort)
{
    const ViaReportDef *def = findViaReport(code);
    if (!def || def->shape != ViaShape::Groups)
        return {};
    QVariantList values;
    const QString where = groupWomenWhere(*def, c, groupCode, values);
    // The group's screenings go through screeningsFrom, so a long list in the default order is
    // read in index order like the plain list.
    return {personSelect() + screeningsFrom(c, sort) + QStringLiteral("WHERE ") + where + QStringLiteral(" ORDER BY ") + viaPersonOrder(sort),
            values};
}

ViaStatement viaGroupWomenCount(const QString &code, const ViaConditions &c, const QString &groupCode)
{
    const ViaReportDef *def = findViaReport(code);
    if (!def || def->shape != ViaShape::Groups)
        return {};
    QVariantList values;
    const QString where = groupWomenWhere(*def, c, groupCode, values);
    // The count skips the index-order read because it has no order to follow.
    return {QStringLiteral("SELECT COUNT(*) FROM via_tran v WHERE ") + where, values};
}

ViaTable viaGroupWomen(db::Database &db, const QString &code, const ViaConditions &c, const QString &groupCode,
                       const QString &sort)
{
    const ViaStatement s = viaGroupWomenStatement(code, c, groupCode, sort);
    // An unknown or non-grouped code gives an empty statement, and then an empty table without
    // touching the database.
    if (s.sql.isEmpty())
        return {};
    return readPersons(db, s.sql, s.values);
}

ViaTable viaCoverage(db::Database &db, const ViaConditions &c)
{
    // A calendar year starts on 1 January of the Buddhist-era year minus 543, so 2553 gives 2010.
    // A fiscal year goes to fiscalYearRange. Both ranges are used as from inclusive and to
    // exclusive.
    const db::DateRange range = c.yearKind == QLatin1String("Y")
                                    ? db::yearRange(QDate(c.yearBE - 543, 1, 1))
                                    : db::fiscalYearRange(c.yearBE);
    // Every screening or smear of the range counts, with or without an identity
    // number (COUNT(*)); a referred screening counts once per referral row.
    // Each table is read once for all its lines (conditional sums).
    auto counted = [](const QString &condition) {
        // COALESCE turns a SUM over no rows, which is NULL, into 0.
        return QStringLiteral("COALESCE(SUM(CASE WHEN %1 THEN 1 ELSE 0 END), 0)").arg(condition);
    };
    // The target row is the lowest TG_NO of that kind and year; when there is none, the value is
    // NULL. Each use binds two values, kind and year.
    const QString target = QStringLiteral("(SELECT t.%1 FROM target_tran t WHERE t.TG_NO = (SELECT MIN(u.TG_NO) FROM "
                                          "target_tran u WHERE u.TG_YEAR_TYPE = ? AND u.TG_YEAR = ?))");
    // Ages 30 to 45 inclusive are fixed here, not taken from the target-age rule. Each of the
    // three derived tables is an aggregate without GROUP BY, so each gives exactly one row and the
    // cross joins give one row.
    const QString sql =
        QStringLiteral("SELECT %1, %2, x.VIA, y.PAP, y.PAPVIA, x.DBT, x.POS, x.NEG, x.CRYO, z.POSREF, z.NEGREF FROM "
                       "(SELECT %3 AS VIA, %4 AS DBT, %5 AS POS, %6 AS NEG, %7 AS CRYO FROM via_tran v "
                       "WHERE v.AGE >= 30 AND v.AGE <= 45 AND v.TR_DATE >= ? AND v.TR_DATE < ?) x CROSS JOIN "
                       "(SELECT COUNT(*) AS PAP, %8 AS PAPVIA FROM pap_tran p "
                       "WHERE p.AGE >= 30 AND p.AGE <= 45 AND p.OBTAIN_DATE >= ? AND p.OBTAIN_DATE < ?) y CROSS JOIN "
                       "(SELECT %5 AS POSREF, %6 AS NEGREF FROM via_tran v JOIN pap_activity a ON a.ID_NO = v.ID_NO "
                       "WHERE a.FOLLOW_TYPE = 'R' AND v.AGE >= 30 AND v.AGE <= 45 AND v.TR_DATE >= ? AND v.TR_DATE < ?) z")
            .arg(target.arg(QStringLiteral("TG_NUM")), target.arg(QStringLiteral("TG_NUM_VIA")),
                 counted(QStringLiteral("v.VIA_RESULT IN ('1', '2')")), counted(QStringLiteral("v.DBT_CANCER = '2'")),
                 counted(QStringLiteral("v.VIA_RESULT = '2'")), counted(QStringLiteral("v.VIA_RESULT = '1'")),
                 counted(QStringLiteral("v.VIA_RESULT = '2' AND v.CRYO_STATE IN ('1', '2')")),
                 counted(QStringLiteral("COALESCE(p.VIA_TR_NO, '') <> ''")));
    QVariantList values;
    const QString year = QString::number(c.yearBE);
    // The values follow the text: kind and year for TG_NUM, then for TG_NUM_VIA, then the date
    // range for x, y and z in turn.
    values << c.yearKind << year << c.yearKind << year;
    for (int i = 0; i < 3; ++i)
        values << range.from << range.to;
    QSqlQuery q = db.exec(sql, values);
    // The statement yields one row, so a single next() positions on it.
    q.next();
    const double tgNum = q.value(0).toDouble(), tgVia = q.value(1).toDouble();
    // A count as a percentage of its target: 45 against 300 gives 15.0. A target below 1,
    // including a NULL one read as 0, gives 0 instead of dividing.
    const auto covera = [](double cnt, double tg) { return tg < 1 ? 0.0 : cnt * 100.0 / tg; };
    struct Line {
        const char *item;
        bool againstVia;
    };
    // The nine lines follow result columns 2 to 10 in order. againstVia picks the VIA target
    // (TG_NUM_VIA) over the Pap target (TG_NUM) as the divisor.
    const Line lines[] = {{"VIA", true},        {"PAP", false},  {"PAP ที่เกิดจากการทำ VIA ไม่ได้", false},
                          {"สงสัยมะเร็ง", true}, {"VIA+", true},   {"VIA-", true},
                          {"VIA+Cryo", true},   {"VIA+Refer", true}, {"VIA-Refer", true}};
    ViaTable t;
    t.columns = kViaCoverageColumns;
    // Counts are whole numbers (the targets too, as the target window keeps them).
    t.rows.push_back({1, QStringLiteral("จำนวนเป้าหมาย"), qlonglong(std::llround(tgNum + tgVia)), QVariant()});
    for (int i = 0; i < 9; ++i) {
        const qlonglong cnt = q.value(i + 2).toLongLong();
        // The lines are numbered 2 to 10, after the target row.
        t.rows.push_back({i + 2, QString::fromUtf8(lines[i].item), cnt,
                          covera(double(cnt), lines[i].againstVia ? tgVia : tgNum)});
    }
    // The read is finished before the transaction's writes start.
    q.finish();

    // The scratch table changes whole or not at all.
    db::Transaction tr(db);
    // The table is emptied and refilled in full, with each row's cells bound by position in
    // kViaCoverageColumns order, the layout t.columns declares.
    db.exec(QStringLiteral("DELETE FROM via_coverage"));
    QSqlQuery insert = db.prepare(db::insertSql(QStringLiteral("via_coverage"), kViaCoverageColumns));
    for (const QVariantList &row : t.rows) {
        for (const QVariant &v : row)
            insert.addBindValue(v);
        db::Database::run(insert);
    }
    tr.commit();
    return t;
}

} // namespace tavek::statistics
