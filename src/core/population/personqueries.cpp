/*
 * Builds the SQL behind the identity windows' person look-ups and visit histories, and runs it on
 * a db::Database. personUnion merges the person columns of several tables into one row per ID_NO
 * and leaves a %1 slot that each caller fills with its own age column. kFullName and kPlace add
 * name and place columns to queries whose main table is aliased t. searchNames and the visit
 * queries bind values by position, so the bind order must follow the placeholders in the text;
 * query_qpopall binds by name.
 */
#include "core/population/personqueries.h"

#include "core/db/database.h"
#include "core/db/persontext.h"

namespace tavek {

namespace {

const QString kFullName = db::fullNameSql(QStringLiteral("t")) + QStringLiteral(" AS full_name");

// One row per identity number over the branches, PAP_NO counting the rows behind
// it; each branch is "<table> [WHERE condition]".
QString personUnion(const QStringList &branches)
{
    // Every branch table needs all nine of these columns.
    static const QString person = QStringLiteral(
        "ID_NO, TITLE_CODE, TITLE_NAME, FIRST_NAME, LAST_NAME, BIRTH_DAY, BIRTH_MONTH, BIRTH_YEAR, BIRTH_STRING");
    QStringList selects;
    for (const QString &branch : branches)
        selects << QStringLiteral("SELECT %1 FROM %2").arg(person, branch);
    // UNION drops rows that are equal in all nine columns, so a woman entered identically in two
    // tables counts once in PAP_NO. MAX keeps a name typed in one table over an empty one. The
    // three arguments fill %1, %2 and %3 in a single pass, so %3 becomes a literal %1 left for the
    // caller's age column. The trailing space lets a WHERE follow.
    return QStringLiteral("SELECT *, %1 AS full_name, %3 FROM (SELECT ID_NO, MAX(TITLE_CODE) AS TITLE_CODE, "
                          "MAX(TITLE_NAME) AS TITLE_NAME, MAX(FIRST_NAME) AS FIRST_NAME, MAX(LAST_NAME) AS LAST_NAME, "
                          "MAX(BIRTH_DAY) AS BIRTH_DAY, MAX(BIRTH_MONTH) AS BIRTH_MONTH, MAX(BIRTH_YEAR) AS BIRTH_YEAR, "
                          "MAX(BIRTH_STRING) AS BIRTH_STRING, COUNT(*) AS PAP_NO FROM (%2) GROUP BY ID_NO) ")
        .arg(db::fullNameSql(), selects.join(QStringLiteral(" UNION ")), QStringLiteral("%1"));
}
const QString kPlace = QStringLiteral(
    "CASE WHEN IFNULL(t.AREA_CODE, '') <> '' THEN (SELECT a.CHANGWAT FROM id_area a WHERE a.AREA_CODE = t.AREA_CODE) END AS changwat, "
    "CASE WHEN IFNULL(t.AREA_CODE, '') <> '' THEN (SELECT a.AMPHOR FROM id_area a WHERE a.AREA_CODE = t.AREA_CODE) END AS amphor, "
    "CASE WHEN IFNULL(t.AREA_CODE, '') <> '' THEN (SELECT a.TUMBON FROM id_area a WHERE a.AREA_CODE = t.AREA_CODE) END AS tumbon, "
    "CASE WHEN t.AGE IS NULL THEN NULL ELSE CAST(CAST(t.AGE AS INTEGER) AS TEXT) END AS age_desc");

} // namespace

QString targetAgeSql(const QString &ageExpression)
{
    // FROM_AGE is inside the band and TO_AGE is not: for a 30-to-60 band, ages 30 and 59 match but
    // 60 does not. A band whose FROM_AGE equals its TO_AGE still matches that one age.
    return QStringLiteral("EXISTS (SELECT 1 FROM (SELECT %1 AS age) x JOIN pap_age b ON b.TR_TYPE = ? "
                          "AND (x.age = b.FROM_AGE OR (b.FROM_AGE <= x.age AND x.age < b.TO_AGE)))")
        .arg(ageExpression);
}

QSqlQuery searchNames(db::Database &db, const QString &firstPrefix, const QString &lastPrefix, const QDate &today)
{
    QSqlQuery q = db.prepareScrollable(
        personUnion({QStringLiteral("pap_tran"), QStringLiteral("pap2_tran"), QStringLiteral("pop_tran"),
                     QStringLiteral("pap_activity")})
            .arg(QStringLiteral("CASE WHEN IFNULL(BIRTH_YEAR, '') = '' THEN NULL ELSE ? - (CAST(BIRTH_YEAR AS INTEGER) - 543) END AS age"))
        + QStringLiteral("WHERE (? = '' OR FIRST_NAME LIKE ? ESCAPE '\\') AND (? = '' OR LAST_NAME LIKE ? ESCAPE '\\') "
                         "ORDER BY FIRST_NAME COLLATE THAI, LAST_NAME COLLATE THAI"));
    // The age placeholder comes first: a birth year of 2520 less 543 is 1977, so a current year of
    // 2020 gives 43.
    q.addBindValue(today.year());
    // Each prefix binds twice: raw for the empty test, then escaped for the ESCAPE clause with a
    // trailing %.
    q.addBindValue(firstPrefix);
    q.addBindValue(db::likeEscaped(firstPrefix) + u'%');
    q.addBindValue(lastPrefix);
    q.addBindValue(db::likeEscaped(lastPrefix) + u'%');
    db::Database::run(q);
    return q;
}

QString personOrderSql(PersonOrder order)
{
    switch (order) {
    case PersonOrder::IdNo: return QStringLiteral("ID_NO");
    case PersonOrder::Birth: // the birth parts are texts of one or two digits
        // Integer casts keep "9" before "10", which text order would reverse.
        return QStringLiteral("CAST(BIRTH_YEAR AS INTEGER), CAST(BIRTH_MONTH AS INTEGER), CAST(BIRTH_DAY AS INTEGER)");
    case PersonOrder::BirthString: return QStringLiteral("BIRTH_STRING");
    case PersonOrder::Name: break;
    }
    return QStringLiteral("FIRST_NAME COLLATE THAI, LAST_NAME COLLATE THAI");
}

QSqlQuery query_qpopall(db::Database &db, const PersonFilter &filter, PersonOrder order, const QDate &today)
{
    // The identity number is tested inside each branch (the union is grouped by
    // it), the name prefixes on the grouped names.
    const QString idTest = QStringLiteral(" WHERE (IFNULL(:id, '') = '' OR ID_NO = :id)");
    // The :id test sits inside each branch so it filters before grouping. pop_tran rows count only
    // for numbers that also have a pap_tran row. cal_age is the Buddhist year (today plus 543)
    // less the birth year, or 0 without one.
    const QString sql =
        personUnion({QStringLiteral("pap_tran") + idTest,
                     QStringLiteral("pop_tran") + idTest + QStringLiteral(" AND ID_NO IN (SELECT ID_NO FROM pap_tran)"),
                     QStringLiteral("pap_activity") + idTest, QStringLiteral("cpl_mas") + idTest})
            .arg(QStringLiteral("CASE WHEN IFNULL(BIRTH_YEAR, '') = '' THEN 0 ELSE :be - CAST(BIRTH_YEAR AS INTEGER) END AS cal_age"))
        + QStringLiteral("WHERE (IFNULL(:fn, '') = '' OR FIRST_NAME LIKE :fn || '%' ESCAPE '\\') "
                         "AND (IFNULL(:ln, '') = '' OR LAST_NAME LIKE :ln || '%' ESCAPE '\\') ORDER BY ")
        + personOrderSql(order);
    QSqlQuery q = db.prepareScrollable(sql);
    q.bindValue(QStringLiteral(":id"), filter.idNo);
    q.bindValue(QStringLiteral(":fn"), db::likeEscaped(filter.firstNamePrefix));
    q.bindValue(QStringLiteral(":ln"), db::likeEscaped(filter.lastNamePrefix));
    q.bindValue(QStringLiteral(":be"), today.year() + 543);
    db::Database::run(q);
    return q;
}

QSqlQuery papVisitsOf(db::Database &db, const QString &idNo)
{
    // Only the first pop_tran row by rowid is joined, so a number entered twice in the register
    // still gives one row per visit. The unary + keeps SQLite from using an index on CATE_TYPE and
    // SELECT_FLAG.
    QSqlQuery q = db.prepareScrollable(QStringLiteral(
        "SELECT t.*, l.CATE_100, l.CATE_200, l.CATE_220, l.CATE_300, p.ID_NO AS pop_id_no, %1, %2, "
        "t.TR_NO || CASE WHEN IFNULL(t.MANUAL_NO, '') <> '' THEN ' <' || t.MANUAL_NO || '>' ELSE '' END AS full_pap, "
        "CASE WHEN t.INAREA_HOS = 'Y' THEN 'Pop' ELSE '' END AS is_pop, "
        "(SELECT group_concat(d.ID_DESC, ' ,') FROM pap_lab_sub s JOIN id_pap d ON d.ID_TYPE = s.CATE_TYPE AND d.ID_CODE = s.CATE_SUB "
        " WHERE s.TR_NO = t.TR_NO AND +s.CATE_TYPE = 'CATE_2' AND +s.SELECT_FLAG = 'Y') AS items "
        "FROM pap_tran t LEFT JOIN pap_lab l ON l.TR_NO = t.TR_NO "
        "LEFT JOIN pop_tran p ON p.ID_NO = t.ID_NO AND p.rowid = (SELECT MIN(rowid) FROM pop_tran WHERE ID_NO = t.ID_NO) "
        "WHERE t.ID_NO = ? ORDER BY t.OBTAIN_DATE DESC").arg(kFullName, kPlace));
    q.addBindValue(idNo);
    db::Database::run(q);
    return q;
}

QString papResultSummary(const QString &cate100, const QString &cate200, const QString &cate220,
                         const QString &cate300, const QString &items)
{
    const QLatin1String yes("Y");
    QString result;
    // With cate100 and cate200 both Y and items "A", the result is "Negative for ..., : A".
    // Without cate100, no comma is ever added, so only " : A" remains.
    if (cate100 == yes)
        result = QStringLiteral("Negative for Intraepithelial Lesion or Malignancy");
    if (!result.isEmpty() && (cate200 == yes || cate220 == yes))
        result += u',';
    if (!result.isEmpty() && cate300 == yes)
        result += u',';
    if (!items.isEmpty())
        result += QStringLiteral(" : ") + items;
    return result;
}

QSqlQuery viaVisitsOf(db::Database &db, const QString &idNo)
{
    QSqlQuery q = db.prepareScrollable(QStringLiteral(
        "SELECT t.*, %1, %2, t.TR_NO AS full_pap, "
        "(SELECT d.ID_DESC FROM id_pap d WHERE d.ID_TYPE = 'VIA_RESULT' AND d.ID_CODE = t.VIA_RESULT) AS via_result_name "
        "FROM via_tran t WHERE t.ID_NO = ? ORDER BY t.TR_DATE DESC").arg(kFullName, kPlace));
    q.addBindValue(idNo);
    db::Database::run(q);
    return q;
}

QSqlRecord registerPerson(db::Database &local, db::Database &province, const QString &idNo, bool *fromLocal)
{
    // The local register is tried first, so it wins when she is in both. *fromLocal is written
    // only on a hit.
    for (db::Database *source : {&local, &province}) {
        QSqlQuery q = source->exec(QStringLiteral("SELECT * FROM pop_tran WHERE ID_NO = ? ORDER BY rowid LIMIT 1"), {idNo});
        if (!q.next())
            continue;
        if (fromLocal)
            *fromLocal = source == &local;
        return q.record();
    }
    return {};
}

} // namespace tavek
