/*
 * Turns a statistics report into the rows and values its printed layouts need. printReport reruns
 * the report; then, for each layout name, rowsFor picks the rows: the shown table, the records of
 * one or every row, or counts queried here by finding, district or age band. addRecordColumns
 * joins further columns onto record rows through the temporary print_keys table. storeKeys fills
 * that table and each user empties it afterwards, so these calls must not interleave.
 * addPrintedFields then derives the display fields, each row is cut down to the layout's fields,
 * and numeric columns are summed into sum_ values alongside counts and header texts.
 */
#include "core/statistics/printreport.h"

#include "core/db/database.h"
#include "core/db/persontext.h"
#include "core/db/sqldialect.h"
#include "core/error.h"
#include "core/statistics/reportoutput.h"
#include "core/statistics/reportrun.h"
#include "core/statistics/reporttools.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <optional>

namespace tavek::statistics {

using reports::Row;

namespace {

// Trimmed text of a column; a missing column gives an empty string, so text tests treat absent and
// blank alike.
QString text(const Row &r, const char *column) { return r.value(QLatin1String(column)).toString().trimmed(); }
// True only for the exact flag Y after trimming; lower case or any other value counts as no.
bool yes(const Row &r, const char *column) { return text(r, column) == QLatin1String("Y"); }

// Joins the non-empty parts with single spaces, so a missing part leaves no double space; {"a",
// "", "b"} gives "a b", and all-empty input gives an empty string.
QString joined(const QStringList &parts)
{
    QStringList kept;
    for (const QString &p : parts)
        if (!p.isEmpty())
            kept << p;
    return kept.join(u' ');
}

// "<address> ต.<tumbon> อ.<amphor> จ.<changwat>", each part only when named.
QString addressOf(const QString &address, const QString &village, const QString &area, const db::AreaNameMap &areas)
{
    QStringList parts{address};
    // The village goes right after the address, prefixed ม., so address 12 and village 4 give "12
    // ม.4".
    if (!village.isEmpty())
        parts << QStringLiteral("ม.") + village;
    // An empty area code skips the lookup; an unknown code adds no area parts, so the address then
    // ends at the house and village.
    const auto found = area.isEmpty() ? areas.constEnd() : areas.constFind(area);
    if (found != areas.constEnd()) {
        if (!found->tumbon.isEmpty())
            parts << QStringLiteral("ต.") + found->tumbon;
        if (!found->amphor.isEmpty())
            parts << QStringLiteral("อ.") + found->amphor;
        if (!found->changwat.isEmpty())
            parts << QStringLiteral("จ.") + found->changwat;
    }
    return joined(parts);
}

// A missing or non-numeric column reads as 0 through toLongLong.
qint64 number(const Row &r, const QString &column) { return r.value(column).toLongLong(); }

// Adds the named columns of a row, a missing one counting as 0; M261=2, M262 absent and M263=5
// give 7.
qint64 sumOf(const Row &r, std::initializer_list<const char *> columns)
{
    qint64 n = 0;
    for (const char *c : columns)
        n += number(r, QLatin1String(c));
    return n;
}

// ---- Reading the rows ----------------------------------------------------------------

Row rowOf(const ReportTable &t, const QVariantList &values)
{
    Row r;
    // Pairs the table's columns with the values by position; a row shorter than the columns leaves
    // the rest as null variants, and extra values are dropped.
    for (int i = 0; i < t.columns.size(); ++i)
        r.insert(t.columns[i], values.value(i));
    return r;
}

// Every table row as a column-keyed map, in table order.
std::vector<Row> rowsOf(const ReportTable &t)
{
    std::vector<Row> rows;
    rows.reserve(t.rows.size());
    for (const QVariantList &values : t.rows)
        rows.push_back(rowOf(t, values));
    return rows;
}

// The column naming a row of a report's table.
int nameColumn(const ReportTable &t)
{
    // The first of these columns the table has wins, so a table with both DES and NAME is named by
    // DES; -1 when none is present.
    for (const char *c : {"DES", "NAME", "AGE_DESC", "ITEM"}) {
        const int i = t.column(QLatin1String(c));
        if (i >= 0)
            return i;
    }
    return -1;
}

QString keyOf(const ReportTable &t, const QVariantList &row) { return cellText(row.value(t.column(t.keyColumn))); }

QString nameOf(const ReportTable &t, const QVariantList &row)
{
    const int name = nameColumn(t);
    // Falls back from the name column's text to the key, then to "-", so a printed name is never
    // empty.
    QString n = name >= 0 ? cellText(row.value(name)).trimmed() : QString();
    if (n.isEmpty())
        n = keyOf(t, row);
    return n.isEmpty() ? QStringLiteral("-") : n;
}

// Runs the statement and copies each result row into a map keyed by the field names the database
// returns, in result order; an empty result gives no rows.
std::vector<Row> readRows(db::Database &db, const Sql &sql)
{
    std::vector<Row> rows;
    QSqlQuery q = db.exec(sql.text, sql.values);
    const QSqlRecord record = q.record();
    while (q.next()) {
        Row r;
        for (int i = 0; i < record.count(); ++i)
            r.insert(record.fieldName(i), q.value(i));
        rows.push_back(std::move(r));
    }
    return rows;
}

// Keys in print order in a temporary table (SEQ, KEY_NO), for one statement
// joined on it instead of a statement per row.
void storeKeys(db::Database &db, const std::vector<Row> &rows, const QString &keyColumn)
{
    // IF NOT EXISTS lets every call reuse the one temporary table instead of failing on the second
    // create.
    db.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS print_keys (SEQ INTEGER PRIMARY KEY, KEY_NO TEXT)"));
    // Clearing and all the inserts run inside one transaction, committed only after the last
    // insert.
    db::Transaction tr(db);
    db.exec(QStringLiteral("DELETE FROM print_keys"));
    QSqlQuery insert = db.prepare(QStringLiteral("INSERT INTO print_keys (SEQ, KEY_NO) VALUES (?, ?)"));
    for (size_t i = 0; i < rows.size(); ++i) {
        // SEQ is the row's index in the vector, which is how addColumnsByKey finds the row to
        // extend; KEY_NO is the row's key value as it stands, possibly null.
        insert.addBindValue(qlonglong(i));
        insert.addBindValue(rows[i].value(keyColumn));
        db::Database::run(insert);
    }
    tr.commit();
}

// Columns of another table added to each row, found by a key of the row.
void addColumnsByKey(db::Database &db, std::vector<Row> &rows, const QString &keyColumn, const QString &select, const QVariantList &values)
{
    if (rows.empty())
        return;
    // The select must put the print_keys SEQ in its first column; every later column is copied
    // onto the row with that index.
    storeKeys(db, rows, keyColumn);
    QSqlQuery q = db.exec(select, values);
    const QSqlRecord record = q.record();
    while (q.next()) {
        const qlonglong seq = q.value(0).toLongLong();
        // A sequence outside the vector is skipped rather than indexed.
        if (seq < 0 || seq >= qlonglong(rows.size()))
            continue;
        Row &r = rows[size_t(seq)];
        // Field names are upper-cased and overwrite any same-named column already in the row; a
        // row whose key the select does not return keeps only its own columns.
        for (int i = 1; i < record.count(); ++i)
            r.insert(record.fieldName(i).toUpper(), q.value(i));
    }
    // Emptied afterwards so the next user of print_keys starts from no keys.
    db.exec(QStringLiteral("DELETE FROM print_keys"));
}

// A correlated subquery on the outer alias t that joins, with " ," between them, the descriptions
// of the chosen (SELECT_FLAG Y) sub-findings of one category type. The type is pasted into the SQL
// text and is only given as a constant here.
QString findings(const char *type)
{
    return QStringLiteral("(SELECT %1 FROM pap_lab_sub s JOIN id_pap f ON f.ID_TYPE = s.CATE_TYPE AND f.ID_CODE = s.CATE_SUB "
                          "WHERE s.TR_NO = t.TR_NO AND s.CATE_TYPE = '%2' AND s.SELECT_FLAG = 'Y')")
        .arg(db::textAggregate(QStringLiteral("f.ID_DESC"), QStringLiteral(" ,")), QLatin1String(type));
}

// What the lists of records leave out and the paper shows.
void addRecordColumns(db::Database &db, std::vector<Row> &rows)
{
    if (rows.empty())
        return;
    // The kind of records is judged from the first row alone: readings by READING_NO, VIA records
    // by VIA_NO, visits by VISIT_DATE. Rows of any other kind are left as they are.
    const Row &first = rows.front();
    if (first.contains(QStringLiteral("READING_NO"))) {
        // The two ? in the presence and reject subqueries take ADEQ_PRE and ADEQ_REJ in that
        // order. The LEFT JOIN keeps a transaction without a pap_lab row, whose lab columns then
        // come back null.
        addColumnsByKey(db, rows, QStringLiteral("TR_NO"),
                        QStringLiteral("SELECT k.SEQ, t.PERFORM_NAME, t.TARGET_BUDGET_FLAG, l.CYTO_NO, l.HOSPITAL_LAB_NAME, "
                                       "l.CATE_100, l.CATE_200, l.CATE_220, l.CATE_300, "
                                       "(SELECT MIN(p.ID_DESC) FROM id_pap p WHERE p.ID_TYPE = ? AND p.ID_CODE = l.ADEQUACY_PRESENCE) AS PRESENCE_NAME, "
                                       "(SELECT MIN(p.ID_DESC) FROM id_pap p WHERE p.ID_TYPE = ? AND p.ID_CODE = l.ADEQUACY_REJECT) AS REJECT_NAME, ")
                            + findings("ADEQ_LIM") + QStringLiteral(" AS ADEQ_LIM, ") + findings("CATE_2")
                            + QStringLiteral(" AS CATE_FINDINGS FROM print_keys k JOIN pap_tran t ON t.TR_NO = k.KEY_NO "
                                             "LEFT JOIN pap_lab l ON l.TR_NO = t.TR_NO ORDER BY k.SEQ"),
                        {QStringLiteral("ADEQ_PRE"), QStringLiteral("ADEQ_REJ")});
    } else if (first.contains(QStringLiteral("VIA_NO"))) {
        addColumnsByKey(db, rows, QStringLiteral("TR_NO"),
                        QStringLiteral("SELECT k.SEQ, v.ID_NO, v.PERFORM_NAME, v.ADDRESS, v.MOO_NO, v.AREA_CODE "
                                       "FROM print_keys k JOIN via_tran v ON v.TR_NO = k.KEY_NO ORDER BY k.SEQ"),
                        {});
    } else if (first.contains(QStringLiteral("VISIT_DATE"))) {
        addColumnsByKey(db, rows, QStringLiteral("TR_NO"),
                        QStringLiteral("SELECT k.SEQ, m.ICD_NAME, m.HIS_FIND FROM print_keys k JOIN cpl_mas m ON m.TR_NO = k.KEY_NO "
                                       "ORDER BY k.SEQ"),
                        {});
    }
}

// ---- Counts of their own ------------------------------------------------------------

const QString kNoDistrict = QStringLiteral("ไม่ระบุอำเภอ");

// SQL for the first four characters of the alias's AREA, or '' when AREA is null; the same text
// goes into SELECT and GROUP BY so both group identically.
QString districtOf(const QString &hospitalAlias) { return QStringLiteral("COALESCE(SUBSTR(%1.AREA, 1, 4), '')").arg(hospitalAlias); }

// References to everything the row builders need; it owns nothing and lives only as long as
// printReport's locals.
struct Context {
    db::Database &db;
    const ReportDefinition &report;
    const ReportConditions &conditions;
    const PrintRequest &request;
    const ReportTable &table;
    const db::AreaNameMap &areas;
};

// No limit when the whole report is printed; in every other state the request's key limits rows to
// that one key.
std::optional<QString> scope(const Context &x)
{
    return x.request.state == PrintState::All ? std::nullopt : std::optional<QString>(x.request.key);
}

// The chosen findings of a kind (ADEQ_LIM, CATE_2) among the smears behind each
// row (the open one, or every one), counted by finding; a row whose smears have
// none is one line of 0. Each line carries its row: `group` (the key) and
// `groupName`.
std::vector<Row> findingCounts(const Context &x, const QString &type, const QString &group, const QString &groupName)
{
    std::vector<Row> out;
    const std::optional<QString> only = scope(x);
    for (const QVariantList &tableRow : x.table.rows) {
        const QString key = keyOf(x.table, tableRow);
        if (only && *only != key)
            continue;
        // Category lines carry the key before the name, so key 2 and name X give "2 X"; adequacy
        // lines carry the name alone.
        const QString name = group == QLatin1String("CATE") ? key + u' ' + nameOf(x.table, tableRow) : nameOf(x.table, tableRow);
        const std::vector<Row> smears = rowsOf(x.report.details(x.db, x.conditions, key));
        std::vector<Row> counted;
        if (!smears.empty()) {
            // The smears' TR_NO values go into print_keys so the counts come from one grouped
            // statement, and are cleared right after.
            storeKeys(x.db, smears, QStringLiteral("TR_NO"));
            // Only findings flagged Y are counted, per sub-code; MIN picks one description per
            // code, and a code missing from id_pap gets a null DES.
            counted = readRows(x.db, Sql(QStringLiteral("SELECT s.CATE_SUB AS CODE, MIN(f.ID_DESC) AS DES, COUNT(*) AS MNUM "
                                                        "FROM print_keys k JOIN pap_lab_sub s ON s.TR_NO = k.KEY_NO "
                                                        "AND s.CATE_TYPE = ? AND s.SELECT_FLAG = ? "
                                                        "LEFT JOIN id_pap f ON f.ID_TYPE = s.CATE_TYPE AND f.ID_CODE = s.CATE_SUB "
                                                        "GROUP BY s.CATE_SUB ORDER BY s.CATE_SUB"),
                                                     {type, QStringLiteral("Y")}));
            x.db.exec(QStringLiteral("DELETE FROM print_keys"));
        }
        // A row without any finding still prints, as one line with an empty code, description -
        // and count 0.
        if (counted.empty())
            counted.push_back({{QStringLiteral("CODE"), QString()}, {QStringLiteral("DES"), QStringLiteral("-")}, {QStringLiteral("MNUM"), 0}});
        for (Row &r : counted) {
            r.insert(group, key);
            r.insert(groupName, name);
            out.push_back(std::move(r));
        }
    }
    return out;
}

// An empty district gets the fixed no-district label. Otherwise the district's own area entry is
// the four-digit code padded with 00, so 1001 is looked up as 100100. Without that entry or its
// amphor name, the code itself is shown.
QString districtName(const db::AreaNameMap &areas, const QString &district)
{
    if (district.isEmpty())
        return kNoDistrict;
    const auto found = areas.constFind(district + QStringLiteral("00"));
    return found == areas.constEnd() || found->amphor.isEmpty() ? district : found->amphor;
}

std::vector<Row> unitsByDistrict(db::Database &db, const ReportConditions &c, const std::optional<QString> &key,
                                 const db::AreaNameMap &areas)
{
    const QString district = districtOf(QStringLiteral("h"));
    // Counts smears per district of the unit's area and per unit code; the name prefers the
    // smear's HOSPITAL_NAME, then the unit table's NAME, then ''.
    Sql sql(QStringLiteral("SELECT %1 AS AMPHOR, COALESCE(t.HOSPITAL_CODE, '') AS CODE, COALESCE(MIN(t.HOSPITAL_NAME), MIN(h.NAME), '') "
                           "AS full_name, COUNT(*) AS MNUM").arg(district) + detail::smearFrom(SmearFilter::District)
            + QStringLiteral(" WHERE "));
    // The filter's bound values follow the select's, and the district key is appended last,
    // matching the order of the ? placeholders.
    sql += smearFilter(c, SmearFilter::District);
    if (key)
        sql += Sql(QStringLiteral(" AND %1 = ?").arg(district), {*key});
    // Ordered by district, then unit code; smears without a unit code group together under ''.
    sql += Sql(QStringLiteral(" GROUP BY %1, COALESCE(t.HOSPITAL_CODE, '') ORDER BY 1, 2").arg(district));
    std::vector<Row> rows = readRows(db, sql);
    for (Row &r : rows)
        r.insert(QStringLiteral("AMPHOR_NAME"), districtName(areas, text(r, "AMPHOR")));
    return rows;
}

std::vector<Row> subdistrictsByDistrict(db::Database &db, const ReportConditions &c, const std::optional<QString> &province,
                                        const db::AreaNameMap &areas)
{
    // Groups by the four-digit district and by the full subdistrict of LAW_AREA_CODE; a null code
    // becomes '' at both levels.
    Sql sql(QStringLiteral("SELECT COALESCE(SUBSTR(t.LAW_AREA_CODE, 1, 4), '') AS AMPHOR, COALESCE(t.LAW_AREA_CODE, '') AS CODE, "
                           "COUNT(*) AS MNUM") + detail::smearFrom(SmearFilter::District) + QStringLiteral(" WHERE "));
    sql += smearFilter(c, SmearFilter::District);
    // Here the scope key is compared with the first two characters of the code, so the open row's
    // key is matched as a province code.
    if (province)
        sql += Sql(QStringLiteral(" AND COALESCE(SUBSTR(t.LAW_AREA_CODE, 1, 2), '') = ?"), {*province});
    sql += Sql(QStringLiteral(" GROUP BY COALESCE(SUBSTR(t.LAW_AREA_CODE, 1, 4), ''), COALESCE(t.LAW_AREA_CODE, '') ORDER BY 1, 2"));
    std::vector<Row> rows = readRows(db, sql);
    for (Row &r : rows) {
        r.insert(QStringLiteral("AMPHOR_NAME"), districtName(areas, text(r, "AMPHOR")));
        const auto found = areas.constFind(text(r, "CODE"));
        // NAME is the subdistrict's tumbon name, or - when the code is not listed or has none.
        r.insert(QStringLiteral("NAME"), found == areas.constEnd() || found->tumbon.isEmpty() ? QStringLiteral("-") : found->tumbon);
    }
    return rows;
}

// Smears in and outside the area by age group and district (and unit).
std::vector<Row> inOutByAge(db::Database &db, const ReportConditions &c, const std::optional<QString> &band, bool byUnit,
                            const db::AreaNameMap &areas)
{
    const QString district = districtOf(QStringLiteral("h"));
    const QString unitKey = byUnit ? QStringLiteral(", COALESCE(t.HOSPITAL_CODE, '')") : QString();
    // INGRP counts INAREA_HOS equal to Y and OUTGRP every other smear, null included, so INGRP +
    // OUTGRP equals MNUM. The two Y values bind those two ? ahead of the filter's values.
    Sql sql(QStringLiteral("SELECT CAST(bb.FROM_AGE AS INTEGER) AS FROM_AGE, MIN(bb.AGE_DESC) AS AGE_DESC, %1 AS DISTRICT, "
                           "%2 AS CODE, %3 AS full_name, SUM(CASE WHEN t.INAREA_HOS = ? THEN 1 ELSE 0 END) AS INGRP, "
                           "SUM(CASE WHEN t.INAREA_HOS = ? THEN 0 ELSE 1 END) AS OUTGRP, COUNT(*) AS MNUM")
                .arg(district, byUnit ? QStringLiteral("COALESCE(t.HOSPITAL_CODE, '')") : district,
                     byUnit ? QStringLiteral("COALESCE(MIN(t.HOSPITAL_NAME), MIN(h.NAME), '')") : QStringLiteral("''"))
                + detail::smearFrom(SmearFilter::District) + QStringLiteral(" JOIN "),
            {QStringLiteral("Y"), QStringLiteral("Y")});
    // The inner join to the age bands drops smears whose age falls in no band.
    sql += papAgeBands() + Sql(QStringLiteral(" bb ON t.AGE >= bb.FROM_AGE AND t.AGE <= bb.TO_AGE WHERE "));
    sql += smearFilter(c, SmearFilter::District);
    // A band key must be a band's integer FROM_AGE, such as "35"; any other key throws rather than
    // matching nothing.
    if (band) {
        bool ok = false;
        const int from = band->toInt(&ok);
        if (!ok)
            throw Error(QStringLiteral("the rows of this report are ages; %1 is not one").arg(shortQuote(*band)));
        sql += Sql(QStringLiteral(" AND bb.FROM_AGE = ?"), {from});
    }
    // Without units CODE is the district itself, so each group is one district per band; ORDER BY
    // 1, 3, 4 sorts by FROM_AGE, district, then code.
    sql += Sql(QStringLiteral(" GROUP BY bb.FROM_AGE, bb.TO_AGE, %1%2 ORDER BY 1, 3, 4").arg(district, unitKey));
    std::vector<Row> rows = readRows(db, sql);
    for (Row &r : rows) {
        r.insert(QStringLiteral("DISTRICT_NAME"), districtName(areas, text(r, "DISTRICT")));
        // Without units the row's name is the district's name, the same text as DISTRICT_NAME.
        if (!byUnit)
            r.insert(QStringLiteral("NAME"), districtName(areas, text(r, "DISTRICT")));
    }
    return rows;
}

// ---- The fields of the paper -----------------------------------------------------------

// The fields a layout prints, groups by and totals; the rest of a row is dropped.
QSet<QString> fieldsOf(const PrintLayout &l)
{
    // A field named only as a percentage base or in a total is kept too, so the value a percent
    // divides by survives the pruning.
    QSet<QString> fields;
    for (const PrintColumn &c : l.columns) {
        fields << c.field;
        if (!c.percentOf.isEmpty())
            fields << c.percentOf;
    }
    for (const PrintGroup &g : l.groups) {
        fields << g.key << g.nameField;
        for (const PrintTotal &t : g.footer)
            fields << t.field << t.percentOf;
    }
    for (const PrintTotal &t : l.totals)
        fields << t.field << t.percentOf;
    return fields;
}

// The records behind every row of the table, each carrying its row's key and name.
std::vector<Row> recordsOfEveryRow(const Context &x, bool elsewhere)
{
    std::vector<Row> rows;
    // Picks the first or second detail reader; a report without the chosen one yields no records.
    const auto &details = elsewhere ? x.report.secondDetails : x.report.details;
    if (!details)
        return rows;
    // Rows keyed by age open on their ages; a row without an age has none to open.
    const bool byAge = x.report.shape == ReportShape::AgeSummary || x.report.shape == ReportShape::Coverage
                       || x.report.shape == ReportShape::InOut;
    for (const QVariantList &tableRow : x.table.rows) {
        const QString key = keyOf(x.table, tableRow);
        // Age-keyed rows without a key, such as a total line, are skipped instead of being opened
        // with an empty key.
        if (byAge && key.isEmpty())
            continue;
        const QString name = nameOf(x.table, tableRow);
        // One detail query per table row, so the work grows with the table.
        const ReportTable records = details(x.db, x.conditions, key);
        for (const QVariantList &values : records.rows) {
            Row r = rowOf(records, values);
            r.insert(QStringLiteral("row_key"), key);
            r.insert(QStringLiteral("row_name"), name);
            rows.push_back(std::move(r));
        }
    }
    return rows;
}

std::vector<Row> rowsFor(const Context &x, const PrintLayout &l)
{
    const bool row = x.request.state == PrintState::Row;
    switch (l.rows) {
    case PrintRows::Shown:
        // Shown rows are the open row's records in the Row state and the shown table in any other
        // state.
        return row ? rowsOf(x.report.details(x.db, x.conditions, x.request.key)) : rowsOf(x.table);
    case PrintRows::Elsewhere:
        // The second detail reader is given the request's key whatever the state; a report without
        // one prints no rows here.
        return x.report.secondDetails ? rowsOf(x.report.secondDetails(x.db, x.conditions, x.request.key)) : std::vector<Row>{};
    case PrintRows::AllRecords:
        return recordsOfEveryRow(x, false);
    case PrintRows::AllElsewhere:
        return recordsOfEveryRow(x, true);
    case PrintRows::AdequacyDetails:
        return findingCounts(x, QStringLiteral("ADEQ_LIM"), QStringLiteral("ADEQUACY"), QStringLiteral("adeq_name"));
    case PrintRows::CategoryDetails:
        return findingCounts(x, QStringLiteral("CATE_2"), QStringLiteral("CATE"), QStringLiteral("catecode"));
    case PrintRows::UnitsByDistrict:
        // scope limits these counts to the open key except when everything is printed.
        return unitsByDistrict(x.db, x.conditions, scope(x), x.areas);
    case PrintRows::SubdistrictsByDistrict:
        return subdistrictsByDistrict(x.db, x.conditions, scope(x), x.areas);
    case PrintRows::DistrictsByAge:
        return inOutByAge(x.db, x.conditions, scope(x), false, x.areas);
    case PrintRows::UnitsByAge:
        return inOutByAge(x.db, x.conditions, scope(x), true, x.areas);
    }
    // Reached only for a PrintRows value not listed above.
    return {};
}

// Records within each group kept together and ordered by an inner key.
void orderWithinGroups(std::vector<Row> &rows, const QString &outer, const QString &inner)
{
    // Walks runs of consecutive rows with equal outer values; i runs one past the end so the last
    // run is sorted too. Runs are not merged: outer values A, A, B, A make three runs [0,2), [2,3)
    // and [3,4). Inner values compare as strings, so "10" sorts before "9", and ties keep their
    // order.
    size_t start = 0;
    for (size_t i = 1; i <= rows.size(); ++i) {
        if (i < rows.size() && rows[i].value(outer) == rows[start].value(outer))
            continue;
        std::stable_sort(rows.begin() + qsizetype(start), rows.begin() + qsizetype(i), [&inner](const Row &a, const Row &b) {
            return a.value(inner).toString() < b.value(inner).toString();
        });
        start = i;
    }
}

// The row of the table that was opened, for the subtitle.
QString subtitleOf(const ReportTable &t, const QString &key)
{
    // Empty when the table has no key or name column, or when no row carries the key.
    const int name = nameColumn(t);
    if (t.column(t.keyColumn) < 0 || name < 0)
        return {};
    for (const QVariantList &row : t.rows)
        if (keyOf(t, row) == key) {
            const QString caption = t.captions.value(name);
            // The caption of the name column, then " : ", then the row's name; without a caption,
            // the name alone.
            return (caption.isEmpty() ? QString() : caption + QStringLiteral(" : ")) + nameOf(t, row);
        }
    return {};
}

} // namespace

void addPrintedFields(Row &r, const db::AreaNameMap &areas)
{
    auto has = [&r](const char *c) { return r.contains(QLatin1String(c)); };
    auto set = [&r](const char *c, const QVariant &v) { r.insert(QLatin1String(c), v); };
    // full_name is made only when the row has a first name and no full_name of its own.
    if (has("FIRST_NAME") && !has("full_name"))
        set("full_name", db::fullName(text(r, "TITLE_NAME"), text(r, "FIRST_NAME"), text(r, "LAST_NAME")));
    // Either column alone builds full_addr, and the parts it lacks are dropped by addressOf.
    if (has("ADDRESS") || has("AREA_CODE"))
        set("full_addr", addressOf(text(r, "ADDRESS"), text(r, "MOO_NO"), text(r, "AREA_CODE"), areas));
    if (has("LAW_AREA_CODE") && has("LAW_ADDRESS"))
        set("full_law_addr_code", addressOf(text(r, "LAW_ADDRESS"), text(r, "LAW_MOO_NO"), text(r, "LAW_AREA_CODE"), areas));
    // An asterisk marks the age when TARGET_BUDGET_FLAG is B, so age 35 becomes 35*.
    if (has("AGE") && !text(r, "AGE").isEmpty()) {
        const QString age = cellText(r.value(QStringLiteral("AGE")));
        set("age_desc", age + (text(r, "TARGET_BUDGET_FLAG") == QLatin1String("B") ? QStringLiteral("*") : QString()));
        set("age_name", QStringLiteral("อายุ ") + age + QStringLiteral(" ปี"));
    }
    if (has("PAP_NO")) {
        // full_pap is TR_NO followed by the manual number in angle brackets when there is one, so
        // T1 and M5 give "T1 <M5>"; reason and is_pop copy REASON and INAREA under the printed
        // names.
        const QString manual = text(r, "MANUAL_NO");
        set("full_pap", text(r, "TR_NO") + (manual.isEmpty() ? QString() : QStringLiteral(" <") + manual + u'>'));
        set("reason", r.value(QStringLiteral("REASON")));
        set("is_pop", r.value(QStringLiteral("INAREA")));
    }
    if (has("READING_NO")) {
        const QString limits = text(r, "ADEQ_LIM");
        const QString found = text(r, "CATE_FINDINGS");
        QString result;
        // The result lists each flagged category in order, comma-joined, then " : " and the chosen
        // findings; CATE_100 and CATE_300 both Y with no findings give the negative text, a comma,
        // then Other malignant neoplasms.
        if (yes(r, "CATE_100"))
            result = QStringLiteral("Negative for Intraepithelial Lesion or Malignancy");
        if (yes(r, "CATE_200") || yes(r, "CATE_220"))
            result += (result.isEmpty() ? QString() : QStringLiteral(",")) + QStringLiteral("Epithelial cells abnormalities");
        if (yes(r, "CATE_300"))
            result += (result.isEmpty() ? QString() : QStringLiteral(",")) + QStringLiteral("Other malignant neoplasms");
        if (!found.isEmpty())
            result += QStringLiteral(" : ") + found;
        // Adequacy is its name, then the presence and reject descriptions run together, then "
        // with " and the limiting findings when there are any.
        const QString adequacy = text(r, "ADEQUACY_NAME") + QStringLiteral(": ") + text(r, "PRESENCE_NAME") + text(r, "REJECT_NAME")
                                 + (limits.isEmpty() ? QString() : QStringLiteral(" with ") + limits);
        // A row counts as read when READING_NO is non-blank; an unread row gets empty adeq_result
        // and result and a fixed notice in result_cell.
        const bool read = !text(r, "READING_NO").isEmpty();
        set("adeq_result", read ? adequacy : QString());
        set("result", read ? result : QString());
        // The result cell: adequacy, then the result; or that nothing was read yet.
        set("result_cell", !read ? QStringLiteral("ยังไม่มีการบันทึกข้อมูล") : result.isEmpty() ? adequacy : adequacy + u'\n' + result);
        set("adeq_detail", limits);
        set("cate_detail", found);
    }
    if (has("RESULT_FLAG")) {
        const QString flag = text(r, "RESULT_FLAG");
        // N, A and U map to fixed labels; any other flag gives no label, leaving only RESULT_TEXT
        // in result_summary.
        const QString kind = flag == QLatin1String("N")   ? QStringLiteral("ผลปกติ")
                             : flag == QLatin1String("A") ? QStringLiteral("ผลผิดปกติ")
                             : flag == QLatin1String("U") ? QStringLiteral("ไม่ทราบผล")
                                                          : QString();
        set("result_summary", joined({kind, text(r, "RESULT_TEXT")}));
    }
    // place prefers the follow-up hospital's name, falling back to HOSPITAL_NAME when that is
    // blank.
    if (has("FOLLOW_TYPE")) {
        set("place", text(r, "FU_HOSPITAL_NAME").isEmpty() ? text(r, "HOSPITAL_NAME") : text(r, "FU_HOSPITAL_NAME"));
        set("refer_full", text(r, "REFER_HOSPITAL_NAME"));
        set("follow_name", joined({text(r, "RESULT_CODE_NAME"), text(r, "TR_NOTE")}));
    }
    // descode joins code and description when the row has none of its own, so 01 and X give "01
    // X".
    if (has("CODE") && has("DES") && !has("descode"))
        set("descode", joined({text(r, "CODE"), text(r, "DES")}));
    // M261 stands for the whole set: the group sums are made only when it is present, and any
    // missing member counts as 0.
    if (has("M261")) {
        set("m26", sumOf(r, {"M261", "M262", "M263"}));
        set("m27", sumOf(r, {"M271", "M272", "M273"}));
        set("m29", sumOf(r, {"M291", "M292", "M293"}));
        set("m3", sumOf(r, {"M301", "M302", "M303", "M304", "M305", "M306", "M307", "M308"}));
    }
}

std::vector<PrintedReport> printReport(db::Database &db, const ReportDefinition &report, const ReportConditions &conditions,
                                       const PrintRequest &request)
{
    // The layout names decide what prints; none means the report, or its rows, print nothing.
    const QStringList names = printLayoutNames(report.code, request.state);
    if (names.isEmpty())
        throw Error(request.state == PrintState::Shown ? QStringLiteral("the report %1 has no printed form").arg(report.code)
                                                       : QStringLiteral("the rows of %1 print nothing of their own").arg(report.code));
    // Any state but Shown opens rows, which needs the report's detail reader.
    if (request.state != PrintState::Shown && !report.details)
        throw Error(QStringLiteral("the rows of %1 do not open").arg(report.code));
    // Read afresh: the paper starts from the first row with current data.
    const ReportResult shown = runReport(db, report, conditions);
    // Area names are read once and shared by every layout and row.
    const db::AreaNameMap areas = db::readAreaNames(db);
    const Context context{db, report, conditions, request, shown.table, areas};
    const PrintChoice choice = printChoice(report.code);

    std::vector<PrintedReport> out;
    for (const QString &name : names) {
        PrintedReport printed;
        printed.layout = findPrintLayout(name);
        if (!printed.layout)
            throw Error(QStringLiteral("no printed layout %1").arg(name));
        const PrintLayout &l = *printed.layout;
        // Each layout reads its own rows, so layouts sharing a source query it again.
        std::vector<Row> rows = rowsFor(context, l);
        addRecordColumns(db, rows);
        // Only record lists with two or more groups are reordered, by the second group's key
        // within runs of the first.
        if (l.groups.size() > 1 && (l.rows == PrintRows::AllRecords || l.rows == PrintRows::AllElsewhere))
            orderWithinGroups(rows, l.groups[0].key, l.groups[1].key);

        const QSet<QString> fields = fieldsOf(l);
        QVariantMap &values = printed.data.values;
        QMap<QString, double> sums;
        qint64 read = 0;
        // Sums are taken after the derived fields are added and cover every integer or floating
        // value, including columns about to be dropped.
        for (Row &r : rows) {
            addPrintedFields(r, areas);
            if (r.contains(QStringLiteral("READING_NO")) && !text(r, "READING_NO").isEmpty())
                ++read;
            for (auto it = r.begin(); it != r.end();) {
                const int type = it.value().typeId();
                // Numbers held as text are not summed.
                if (type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::Double)
                    sums[it.key()] += it.value().toDouble();
                // Columns the layout does not use are erased, so the printed rows carry only its
                // fields.
                it = fields.contains(it.key()) ? std::next(it) : r.erase(it);
            }
        }
        // The totals handed in: the rows, those read and waiting, each number column's sum.
        for (const PrintColumn &c : l.columns)
            if (c.format != reports::Format::Plain)
                sums[c.field] += 0;
        // Each sum is handed in under sum_ and the column name, so MNUM totals as sum_MNUM; every
        // non-plain column has an entry, 0 when no row held a number in it.
        for (auto it = sums.cbegin(); it != sums.cend(); ++it)
            values.insert(QStringLiteral("sum_") + it.key(), it.value());
        // waiting is every row not counted as read, so rows without READING_NO count as waiting.
        values.insert(QStringLiteral("rows"), qlonglong(rows.size()));
        values.insert(QStringLiteral("read"), read);
        values.insert(QStringLiteral("waiting"), qlonglong(rows.size()) - read);
        values.insert(QStringLiteral("title"), shown.title);
        values.insert(QStringLiteral("conditions"), shown.conditionsLine);
        values.insert(QStringLiteral("unit"), request.unitLine);
        // Only an opened row gets a subtitle, the caption and name of its row in the shown table.
        if (request.state == PrintState::Row)
            values.insert(QStringLiteral("subtitle"), subtitleOf(shown.table, request.key));
        // The pages are built from the values as they stand at this point; the caption entries
        // below are added afterwards and reach only the data handed with the pages.
        printed.pages = buildLayout(l, values);
        printed.pages.title = shown.title;
        // caption_<i> holds the chosen heading for the column at index i whose field is the chosen
        // field; with no chosen field nothing is added.
        for (size_t i = 0; i < l.columns.size(); ++i)
            if (!choice.field.isEmpty() && l.columns[i].field == choice.field)
                values.insert(QStringLiteral("caption_%1").arg(i), choice.heading);
        // The pruned rows move into the printed data.
        printed.data.rows = std::move(rows);
        out.push_back(std::move(printed));
    }
    return out;
}

} // namespace tavek::statistics
