#include "personqueries.h"

#include "../db/database.h"

namespace tavek {

namespace {

const QString kFullName = QStringLiteral(
    "IFNULL(t.TITLE_NAME, '') || IFNULL(t.FIRST_NAME, '') || ' ' || IFNULL(t.LAST_NAME, '') AS full_name");
const QString kPlace = QStringLiteral(
    "CASE WHEN IFNULL(t.AREA_CODE, '') <> '' THEN (SELECT a.CHANGWAT FROM id_area a WHERE a.AREA_CODE = t.AREA_CODE) END AS changwat, "
    "CASE WHEN IFNULL(t.AREA_CODE, '') <> '' THEN (SELECT a.AMPHOR FROM id_area a WHERE a.AREA_CODE = t.AREA_CODE) END AS amphor, "
    "CASE WHEN IFNULL(t.AREA_CODE, '') <> '' THEN (SELECT a.TUMBON FROM id_area a WHERE a.AREA_CODE = t.AREA_CODE) END AS tumbon, "
    "CASE WHEN t.AGE IS NULL THEN NULL ELSE CAST(CAST(t.AGE AS INTEGER) AS TEXT) END AS age_desc");

} // namespace

QSqlQuery searchNames(db::Database &db, const QString &firstPrefix, const QString &lastPrefix, const QDate &today)
{
    static const QString person = QStringLiteral(
        "ID_NO, TITLE_CODE, TITLE_NAME, FIRST_NAME, LAST_NAME, BIRTH_DAY, BIRTH_MONTH, BIRTH_YEAR, BIRTH_STRING");
    QSqlQuery q = db.prepareScrollable(
        QStringLiteral(
            "SELECT *, IFNULL(TITLE_NAME, '') || IFNULL(FIRST_NAME, '') || ' ' || IFNULL(LAST_NAME, '') AS full_name, "
            "CASE WHEN IFNULL(BIRTH_YEAR, '') = '' THEN NULL ELSE ? - (CAST(BIRTH_YEAR AS INTEGER) - 543) END AS age "
            "FROM (SELECT ID_NO, MAX(TITLE_CODE) AS TITLE_CODE, MAX(TITLE_NAME) AS TITLE_NAME, MAX(FIRST_NAME) AS FIRST_NAME, "
            "MAX(LAST_NAME) AS LAST_NAME, MAX(BIRTH_DAY) AS BIRTH_DAY, MAX(BIRTH_MONTH) AS BIRTH_MONTH, "
            "MAX(BIRTH_YEAR) AS BIRTH_YEAR, MAX(BIRTH_STRING) AS BIRTH_STRING, COUNT(*) AS PAP_NO FROM ("
            "SELECT %1 FROM pap_tran UNION SELECT %1 FROM pap2_tran UNION SELECT %1 FROM pop_tran "
            "UNION SELECT %1 FROM pap_activity) GROUP BY ID_NO) "
            "WHERE (? = '' OR FIRST_NAME LIKE ? ESCAPE '\\') AND (? = '' OR LAST_NAME LIKE ? ESCAPE '\\') "
            "ORDER BY FIRST_NAME COLLATE THAI, LAST_NAME COLLATE THAI")
            .arg(person));
    q.addBindValue(today.year());
    q.addBindValue(firstPrefix);
    q.addBindValue(db::likeEscaped(firstPrefix) + u'%');
    q.addBindValue(lastPrefix);
    q.addBindValue(db::likeEscaped(lastPrefix) + u'%');
    db::Database::run(q);
    return q;
}

QSqlQuery papVisitsOf(db::Database &db, const QString &idNo)
{
    QSqlQuery q = db.prepareScrollable(QStringLiteral(
        "SELECT t.*, l.CATE_100, l.CATE_200, l.CATE_220, l.CATE_300, p.ID_NO AS pop_id_no, %1, %2, "
        "t.TR_NO || CASE WHEN IFNULL(t.MANUAL_NO, '') <> '' THEN ' <' || t.MANUAL_NO || '>' ELSE '' END AS full_pap, "
        "CASE WHEN t.INAREA_HOS = 'Y' THEN 'Pop' ELSE '' END AS is_pop, "
        "(SELECT group_concat(d.ID_DESC, ' ,') FROM pap_lab_sub s JOIN id_pap d ON d.ID_TYPE = s.CATE_TYPE AND d.ID_CODE = s.CATE_SUB "
        " WHERE s.TR_NO = t.TR_NO AND s.CATE_TYPE = 'CATE_2' AND s.SELECT_FLAG = 'Y') AS items "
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

} // namespace tavek
