/*
 * Builds the SQL that lists one data set's rows for the export page, reads those rows as
 * Candidates and writes their ticks. listSpec holds each data set's FROM clause and columns.
 * listWhere turns the page's ExportConditions into a WHERE clause with bound values. rowsStatement
 * puts both into a SELECT whose first three columns are key, tick and unit, and candidateOf reads
 * those columns by position. Tick writes go to rootTable by keyColumn inside a transaction.
 * setListedTicks reuses listWhere inside a subquery, so it also reaches rows the grid has not read
 * yet.
 */
#include "core/export/exportlist.h"

#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/db/persontext.h"
#include "core/error.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace tavek::exporting {

namespace {

// How a data set's rows are listed: the FROM clause (alias "r" for the root
// table), the fixed condition, the period's date column, the unit column and
// the order.
struct ListSpec {
    QString from;
    QString fixed;
    QString dateColumn;
    QString unitColumn;
    QString ageColumn;   // empty: no age conditions
    QString rightColumn; // empty: no treatment-right condition
    QString hospitalColumn;
    QString order;
    QString shown; // the listed columns
    // Set only for Pap, Cytology, VIA and colposcopy, as a trailing member; the other data sets
    // leave it empty, so setListedTicks with targetOnly does nothing for them.
    QString targetAgeColumn = {}; // empty: no target group
};

// The alias full_name is the column that listColumns shows as the name.
const QString kName = db::fullNameSql(QStringLiteral("r")) + QStringLiteral(" AS full_name");

ListSpec listSpec(DataSet set)
{
    // The shown columns shared by the three pap_activity data sets (referral, follow-up,
    // treatment).
    const QString activity = QStringLiteral(
        "r.TR_DATE, %1, r.BIRTH_STRING, r.HOSPITAL_NAME, r.REFER_DATE, r.REFER_HOSPITAL_NAME, r.FU_HOSPITAL_NAME, r.ICD_NAME, "
        "r.EXPORT_DATE").arg(kName);
    switch (set) {
    case DataSet::Pap:
        return {"pap_tran r", {}, "r.OBTAIN_DATE", "r.HOSPITAL_CODE", "r.AGE", "r.PATENT_CODE", "r.HOSPITAL_CODE",
                "r.TR_NO",
                QStringLiteral("r.TR_NO, r.PAP_NO, %1, r.AGE, r.OBTAIN_DATE, r.HOSPITAL_NAME, r.LAB_HOSPITAL_NAME, "
                               "r.EXPORT_DATE").arg(kName),
                "r.AGE"};
    // Readings are joined to their smear by TR_NO. The unit, age and right conditions, and
    // list_unit, come from the smear's columns (p). The name comes from the reading's own PAP_*
    // columns.
    case DataSet::Cytology:
        return {"pap_lab r LEFT JOIN pap_tran p ON p.TR_NO = r.TR_NO", {}, "r.REPORT_DATE", "p.HOSPITAL_CODE", "p.AGE",
                "p.PATENT_CODE", "p.HOSPITAL_CODE", "r.CREATE_DATE, r.TR_NO",
                QStringLiteral("r.TR_NO, r.CYTO_NO, IFNULL(r.PAP_TITLE_NAME, '') || IFNULL(r.PAP_FIRST_NAME, '') || ' ' || "
                               "IFNULL(r.PAP_LAST_NAME, '') AS full_name, p.AGE, r.REPORT_DATE, r.HOSPITAL_LAB_NAME, "
                               "p.HOSPITAL_NAME, r.EXPORT_DATE"),
                "p.AGE"};
    // A referral's period is judged by REFER_DATE, while follow-up and treatment are judged by
    // TR_DATE.
    case DataSet::Referral:
        return {"pap_activity r", "r.FOLLOW_TYPE = 'R'", "r.REFER_DATE", "r.HOSPITAL_CODE", {}, {}, "r.HOSPITAL_CODE",
                "r.TR_DATE, r.TR_NO", activity};
    case DataSet::FollowUp:
        return {"pap_activity r", "r.FOLLOW_TYPE = 'F'", "r.TR_DATE", "r.HOSPITAL_CODE", {}, {}, "r.HOSPITAL_CODE",
                "r.TR_DATE, r.TR_NO", activity};
    case DataSet::Treatment:
        return {"pap_activity r", "r.FOLLOW_TYPE IN ('G', 'T', 'N', 'H')", "r.TR_DATE", "r.HOSPITAL_CODE", {}, {},
                "r.HOSPITAL_CODE", "r.TR_DATE, r.TR_NO", activity};
    case DataSet::Via:
        return {"via_tran r", {}, "r.TR_DATE", "r.HOSPITAL_CODE", {}, {}, "r.HOSPITAL_CODE", "r.TR_NO",
                QStringLiteral("r.TR_NO, r.VIA_NO, %1, r.AGE, r.TR_DATE, r.HOSPITAL_NAME, r.EXPORT_DATE").arg(kName), "r.AGE"};
    // There is no date column and no unit column, so a Range period and a chosen unit add no
    // condition here, and every row is listed.
    case DataSet::Population:
        return {"pop_tran r", {}, {}, {}, {}, {}, "r.HOSPITAL_CODE", "r.FIRST_NAME, r.LAST_NAME, r.POP_NO",
                QStringLiteral("r.POP_NO, r.ID_NO, %1, r.AGE, r.LAW_ADDRESS, r.LAW_MOO_NO, r.LAW_AREA_CODE, r.EXPORT_DATE")
                    .arg(kName)};
    case DataSet::Colposcopy:
        return {"cpl_mas r", {}, "r.VISIT_DATE", "r.HOSPITAL_CODE", {}, {}, "r.HOSPITAL_CODE", "r.TR_NO",
                QStringLiteral("r.TR_NO, %1, r.AGE, r.VISIT_DATE, r.HOSPITAL_NAME, r.DOCTOR_NAME, r.EXPORT_DATE")
                    .arg(kName),
                "r.AGE"};
    }
    return {};
}

// The rows of `where` in the page's order: key, tick and unit, then with
// `shown` the listed columns.
db::Statement rowsStatement(DataSet set, const QString &where, QVariantList values, bool shown)
{
    const ListSpec spec = listSpec(set);
    // candidateOf relies on this column order (key, tick, unit). For VIA without shown, this gives
    // "SELECT r.TR_NO AS list_key, r.SELECT_FLAG AS list_tick, r.HOSPITAL_CODE AS list_unit FROM
    // via_tran r WHERE … ORDER BY r.TR_NO".
    return {QStringLiteral("SELECT r.%1 AS list_key, r.SELECT_FLAG AS list_tick, %2 AS list_unit%3 FROM %4 WHERE %5 ORDER BY %6")
                .arg(keyColumn(set), spec.hospitalColumn, shown ? QStringLiteral(", ") + spec.shown : QString(), spec.from, where,
                     spec.order),
            std::move(values)};
}

std::vector<Candidate> readCandidates(db::Database &db, const db::Statement &statement)
{
    return db::readAll(db, statement, [](const QSqlRecord &record) { return candidateOf(record); });
}

// The conditions of the page as SQL over the aliases of the data set's FROM
// clause, with their values.
struct Where {
    QString sql;
    QVariantList values;
};

Where listWhere(DataSet set, const ExportConditions &c)
{
    const ListSpec spec = listSpec(set);
    // This check runs before any SQL is built, so a VIA list, count or tick update without a unit
    // always throws.
    if (set == DataSet::Via && c.unit.isEmpty())
        throw Error(kNoViaUnit);
    // Gives every later condition an AND to join, and keeps the WHERE valid when no condition is
    // added.
    QStringList where{QStringLiteral("0=0")};
    QVariantList values;
    if (!spec.fixed.isEmpty())
        where << spec.fixed;
    // Unsent ignores from and to entirely.
    if (c.period == ExportConditions::Period::Unsent) {
        where << QStringLiteral("r.EXPORT_DATE IS NULL");
    } else if (!spec.dateColumn.isEmpty()) {
        // Half-open: from the first day up to the day after the second.
        where << spec.dateColumn + QStringLiteral(" >= ?") << spec.dateColumn + QStringLiteral(" < ?");
        // For from = 1 March and to = 31 March, the bounds are >= 1 March and < 1 April, so a
        // value later in the day on 31 March is still listed.
        values << db::SqlDate(c.from) << db::SqlDate(c.to.addDays(1));
    }
    if (!spec.ageColumn.isEmpty()) {
        // A target age must equal one of the PAP FROM_AGE values exactly. Range keeps both ends,
        // so ages 30 to 60 include 30 and 60.
        if (c.ages == ExportConditions::Ages::Target)
            where << spec.ageColumn + QStringLiteral(" IN (SELECT FROM_AGE FROM pap_age WHERE TR_TYPE = 'PAP')");
        else if (c.ages == ExportConditions::Ages::Range) {
            where << spec.ageColumn + QStringLiteral(" >= ?") << spec.ageColumn + QStringLiteral(" <= ?");
            values << c.ageFrom << c.ageTo;
        }
    }
    // Only Pap smears and readings have a right column.
    if (!spec.rightColumn.isEmpty() && c.rightChosen) {
        // Empty text is stored as NULL: "no right chosen" lists the rows without one.
        where << QStringLiteral("IFNULL(%1, '') = IFNULL(?, '')").arg(spec.rightColumn);
        // The value's position matches the placeholder added just above, as each placeholder is
        // appended together with its value.
        values << c.right;
    }
    // Compares r.AGE directly, because VIA has no ageColumn in its spec.
    if (set == DataSet::Via && c.viaTargetOnly)
        where << QStringLiteral("r.AGE IN (SELECT FROM_AGE FROM pap_age WHERE TR_TYPE = 'VIA')");
    if (!spec.unitColumn.isEmpty() && !c.unit.isEmpty()) {
        where << spec.unitColumn + QStringLiteral(" = ?");
        values << c.unit;
    }
    return {where.join(QStringLiteral(" AND ")), values};
}

} // namespace

QString rootTable(DataSet set)
{
    switch (set) {
    case DataSet::Pap: return QStringLiteral("pap_tran");
    case DataSet::Cytology: return QStringLiteral("pap_lab");
    case DataSet::Referral:
    case DataSet::FollowUp:
    case DataSet::Treatment: return QStringLiteral("pap_activity");
    case DataSet::Via: return QStringLiteral("via_tran");
    case DataSet::Population: return QStringLiteral("pop_tran");
    case DataSet::Colposcopy: return QStringLiteral("cpl_mas");
    }
    return {};
}

QString keyColumn(DataSet set) { return set == DataSet::Population ? QStringLiteral("POP_NO") : QStringLiteral("TR_NO"); }

// Each column name must match a column or alias in the data set's shown list. The third member
// marks the columns to display as dates.
std::vector<ListColumn> listColumns(DataSet set)
{
    const QString name = QStringLiteral("ชื่อ-นามสกุล");
    switch (set) {
    case DataSet::Pap:
        return {{"Ref.Pap.No", "TR_NO"}, {"Pap.No", "PAP_NO"}, {name, "full_name"}, {"อายุ", "AGE"},
                {"วันที่ป้ายเสมียร์", "OBTAIN_DATE", true}, {"หน่วยป้ายเสมียร์", "HOSPITAL_NAME"}, {"หน่วยอ่านผล", "LAB_HOSPITAL_NAME"}};
    case DataSet::Cytology:
        return {{"Ref.Pap.No", "TR_NO"}, {"Cyto No", "CYTO_NO"}, {name, "full_name"}, {"อายุ", "AGE"},
                {"วันที่ออกผล", "REPORT_DATE", true}, {"หน่วยอ่านผล", "HOSPITAL_LAB_NAME"}, {"หน่วยป้ายเสมียร์", "HOSPITAL_NAME"}};
    case DataSet::Referral:
    case DataSet::FollowUp:
    case DataSet::Treatment:
        return {{"วันที่บันทึก", "TR_DATE", true}, {name, "full_name"}, {"วันเดือนปีเกิด", "BIRTH_STRING"},
                {"หน่วยบริการ", "HOSPITAL_NAME"}, {"วันที่ส่งต่อ", "REFER_DATE", true}, {"ส่งต่อ/รับจาก", "REFER_HOSPITAL_NAME"},
                {"สถานที่รักษา", "FU_HOSPITAL_NAME"}, {"การวินิจฉัยโรค", "ICD_NAME"}};
    case DataSet::Via:
        return {{"Ref.VIA No", "TR_NO"}, {"หมายเลขเอกสาร", "VIA_NO"}, {name, "full_name"}, {"อายุ", "AGE"},
                {"วันที่รับบริการ", "TR_DATE", true}, {"หน่วยทำ VIA", "HOSPITAL_NAME"}};
    case DataSet::Population:
        return {{"เลขประจำตัวประชาชน", "ID_NO"}, {name, "full_name"}, {"อายุ", "AGE"}, {"บ้านเลขที่", "LAW_ADDRESS"},
                {"หมู่", "LAW_MOO_NO"}, {"รหัสพื้นที่", "LAW_AREA_CODE"}};
    case DataSet::Colposcopy:
        return {{"Ref.Col.No", "TR_NO"}, {name, "full_name"}, {"อายุ", "AGE"}, {"Visit Date", "VISIT_DATE", true},
                {"หน่วยบริการ", "HOSPITAL_NAME"}, {"แพทย์", "DOCTOR_NAME"}};
    }
    return {};
}

Candidate candidateOf(const QSqlRecord &record)
{
    Candidate c;
    c.key = record.value(0).toString();
    // Only the exact text "Y" counts as ticked; NULL or empty text reads as unticked.
    c.ticked = record.value(1).toString() == QLatin1String("Y");
    c.hospitalCode = record.value(2).toString();
    // Every column after the first three is stored under its field name; without shown there are
    // none, so row stays empty.
    for (int i = 3; i < record.count(); ++i)
        c.row.insert(record.fieldName(i), record.value(i));
    return c;
}

db::Statement candidatesStatement(DataSet set, const ExportConditions &conditions, bool shown)
{
    const Where where = listWhere(set, conditions);
    return rowsStatement(set, where.sql, where.values, shown);
}

db::Statement candidatesCountStatement(DataSet set, const ExportConditions &conditions, bool tickedOnly)
{
    const Where where = listWhere(set, conditions);
    // Uses the same FROM and WHERE as the list, without ORDER BY. The ticked condition has no
    // placeholder, so the values are passed unchanged.
    return {QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2%3")
                .arg(listSpec(set).from, where.sql, tickedOnly ? QStringLiteral(" AND r.SELECT_FLAG = 'Y'") : QString()),
            where.values};
}

std::vector<Candidate> listCandidates(db::Database &db, DataSet set, const ExportConditions &c, bool shown)
{
    return readCandidates(db, candidatesStatement(set, c, shown));
}

std::vector<Candidate> tickedCandidates(db::Database &db, DataSet set, const ExportConditions &c)
{
    Where where = listWhere(set, c);
    // The added condition has no placeholder, so where.values still lines up with the SQL.
    return readCandidates(db, rowsStatement(set, where.sql + QStringLiteral(" AND r.SELECT_FLAG = 'Y'"), where.values, false));
}

void setListedTicks(db::Database &db, DataSet set, const ExportConditions &c, bool ticked, bool targetOnly)
{
    const ListSpec spec = listSpec(set);
    Where where = listWhere(set, c);
    // With targetOnly, the referral, follow-up, treatment and population lists return without
    // writing anything.
    if (targetOnly) {
        if (spec.targetAgeColumn.isEmpty())
            return; // no ages: no target group
        where.sql += QStringLiteral(" AND %1 IN (SELECT FROM_AGE FROM pap_age WHERE TR_TYPE = ? AND FROM_AGE IS NOT NULL)")
                         .arg(spec.targetAgeColumn);
        where.values << (set == DataSet::Via ? QStringLiteral("VIA") : QStringLiteral("PAP"));
    }
    // The SET placeholder comes before every WHERE placeholder, so the tick value must lead the
    // list.
    QVariantList values{ticked ? QVariant(QStringLiteral("Y")) : db::textOrNull({})};
    values << where.values;
    db::Transaction tx(db);
    // The update goes through a key subquery because spec.from may be a join (readings with their
    // smear) whose conditions use the alias p. The UPDATE itself can only name the root table.
    db.exec(QStringLiteral("UPDATE %1 SET SELECT_FLAG = ? WHERE %2 IN (SELECT r.%2 FROM %3 WHERE %4)")
                .arg(rootTable(set), keyColumn(set), spec.from, where.sql),
            values);
    tx.commit();
}

void setTicks(db::Database &db, DataSet set, const QStringList &keys, bool ticked)
{
    // All keys are written in one transaction. A key that matches no row changes nothing and
    // raises nothing.
    db::Transaction tx(db);
    QSqlQuery q = db.prepare(QStringLiteral("UPDATE %1 SET SELECT_FLAG = ? WHERE %2 = ?").arg(rootTable(set), keyColumn(set)));
    for (const QString &key : keys) {
        // Both values are bound again on each pass before the prepared statement runs.
        q.bindValue(0, ticked ? QVariant(QStringLiteral("Y")) : db::textOrNull({}));
        q.bindValue(1, key);
        db::Database::run(q);
    }
    tx.commit();
}

QStringList tickedKeys(const std::vector<Candidate> &candidates)
{
    QStringList keys;
    for (const Candidate &c : candidates)
        if (c.ticked)
            keys << c.key;
    return keys;
}

std::vector<Candidate> tickedRows(db::Database &db, DataSet set)
{
    const ListSpec spec = listSpec(set);
    // Ignores the page's conditions: only the tick, the export state for VIA and colposcopy, and
    // the fixed condition apply.
    QString where = QStringLiteral("r.SELECT_FLAG = 'Y'");
    // VIA screenings and colposcopy visits keep their tick after an export.
    if (set == DataSet::Via || set == DataSet::Colposcopy)
        where += QStringLiteral(" AND r.EXPORT_DATE IS NULL");
    // The fixed FOLLOW_TYPE condition keeps referral, follow-up and treatment rows apart in the
    // pap_activity table they share.
    if (!spec.fixed.isEmpty())
        where += QStringLiteral(" AND ") + spec.fixed;
    // No placeholders are used here, so no values are passed.
    return readCandidates(db, rowsStatement(set, where, {}, false));
}

} // namespace tavek::exporting
