/*
 * Builds the recall query over pop_tran: whereSql makes the filter and appends its bound values,
 * recallSql adds each kind's latest screening as extra columns, and recallCount reuses the same
 * filter for a count that matches the list. The values must follow the placeholder order: the year
 * first, then one cutoff date per screening table. The latest() columns bind nothing, so only the
 * filter adds values. lastScreening and recallAge read a finished row.
 */
#include "core/followup/recalllist.h"

#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/followup/failsafelist.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace tavek {

namespace {

// Her records: by her identity number when she has one; smears taken here also
// by her register number, so a woman without a number is matched by her own
// records only.
const QString kByNumber = QStringLiteral("x.ID_NO = p.ID_NO AND TRIM(p.ID_NO) <> ''");
const QString kSmearOfHers = QStringLiteral("((x.ID_NO = p.ID_NO AND TRIM(p.ID_NO) <> '') OR (x.POP_NO = p.POP_NO AND TRIM(p.POP_NO) <> ''))");
// A VIA that was not done ("3") is no screening.
const QString kViaDone = QStringLiteral("TRIM(COALESCE(x.VIA_RESULT, '')) <> '3'");

// The latest date and its place of one kind of screening.
QString latest(const QString &table, const QString &dateColumn, const QString &hers, const QString &extra, const QString &name)
{
    // NULLIF turns an empty date into NULL, so a record with a blank date neither sets the latest
    // date nor names its place.
    const QString where = QStringLiteral("%1%2 AND NULLIF(x.%3, '') IS NOT NULL").arg(hers, extra, dateColumn);
    // Both subqueries share one filter, so the place is the place of the row that holds the latest
    // date. Ties on the date go to the highest TR_NO, and the columns come out as name and
    // name_PLACE, the pair that lastScreening looks up.
    return QStringLiteral("(SELECT MAX(x.%1) FROM %2 x WHERE %3) AS %4, "
                          "(SELECT x.HOSPITAL_NAME FROM %2 x WHERE %3 ORDER BY x.%1 DESC, x.TR_NO DESC LIMIT 1) AS %4_PLACE")
        .arg(dateColumn, table, where, name);
}

QString screenedSince(const QString &table, const QString &dateColumn, const QString &hers, const QString &extra)
{
    // Each call adds exactly one placeholder, the cutoff date, so whereSql binds one date per
    // call; a screening on or after that date counts.
    return QStringLiteral("EXISTS (SELECT 1 FROM %1 x WHERE %2%3 AND x.%4 >= ?)").arg(table, hers, extra, dateColumn);
}

QString whereSql(const RecallConditions &c, QVariantList &values)
{
    // Ages and birth years are compared in Buddhist-era years: an asOf in 2024 gives 2567, and a
    // target age of 30 then selects BIRTH_YEAR 2537.
    const int yearBE = c.asOf.year() + 543;
    QString types;
    // The kind chooses whose target ages in pap_age count; Any takes the ages of both PAP and VIA.
    switch (c.kind) {
    case RecallKind::Pap: types = QStringLiteral("'PAP'"); break;
    case RecallKind::Via: types = QStringLiteral("'VIA'"); break;
    case RecallKind::Any: types = QStringLiteral("'PAP', 'VIA'"); break;
    }
    // Alive and not moved away: only "Y" says otherwise.
    QString where = QStringLiteral(
                        "UPPER(TRIM(COALESCE(p.DEAD_FLAG, ''))) <> 'Y' AND UPPER(TRIM(COALESCE(p.EXIT_FLAG, ''))) <> 'Y' "
                        "AND TRIM(COALESCE(p.BIRTH_YEAR, '')) <> '' "
                        "AND CAST(p.BIRTH_YEAR AS INTEGER) IN (SELECT ? - CAST(FROM_AGE AS INTEGER) FROM pap_age WHERE TR_TYPE IN (%1))")
                        .arg(types);
    // This is the first placeholder, the year in the pap_age subquery; it must come before the
    // three cutoff dates.
    values << yearBE;
    // The cutoff lies a set number of years before the day of the list: an asOf of 2024-06-01 with
    // 5 years gives 2019-06-01.
    const QString since = db::SqlDate(c.asOf.addYears(-c.years));
    where += QStringLiteral(" AND NOT ") + screenedSince(QStringLiteral("pap_tran"), QStringLiteral("OBTAIN_DATE"), kSmearOfHers, {});
    where += QStringLiteral(" AND NOT ") + screenedSince(QStringLiteral("pap2_tran"), QStringLiteral("OBTAIN_DATE"), kByNumber, {});
    where += QStringLiteral(" AND NOT ")
             + screenedSince(QStringLiteral("via_tran"), QStringLiteral("TR_DATE"), kByNumber, QStringLiteral(" AND ") + kViaDone);
    // One copy for each of the three screenedSince clauses above, in the same order.
    values << since << since << since;
    return where;
}

} // namespace

// values must point to a list; the filter's bound values are appended to it. The latest-screening
// columns cover all time, so a screening older than the interval still shows.
QString recallSql(const RecallConditions &conditions, QVariantList *values)
{
    const QString where = whereSql(conditions, *values);
    return QStringLiteral(
               "SELECT p.POP_NO, p.ID_NO, p.TITLE_NAME, p.FIRST_NAME, p.LAST_NAME, p.BIRTH_YEAR, p.TEL_NO, p.ADDRESS, p.MOO_NO, "
               "p.AREA_CODE, p.LAW_ADDRESS, p.LAW_MOO_NO, p.LAW_AREA_CODE, %1, %2, %3 FROM pop_tran p WHERE %4 "
               "ORDER BY p.LAW_AREA_CODE, p.LAW_MOO_NO, p.NAME_SORT, p.POP_NO")
        .arg(latest(QStringLiteral("pap_tran"), QStringLiteral("OBTAIN_DATE"), kSmearOfHers, {}, QStringLiteral("LAST_PAP")),
             latest(QStringLiteral("pap2_tran"), QStringLiteral("OBTAIN_DATE"), kByNumber, {}, QStringLiteral("LAST_PAP2")),
             latest(QStringLiteral("via_tran"), QStringLiteral("TR_DATE"), kByNumber, QStringLiteral(" AND ") + kViaDone,
                    QStringLiteral("LAST_VIA")),
             where);
}

std::vector<RecallRow> recallList(db::Database &db, const RecallConditions &conditions)
{
    QVariantList values;
    const QString sql = recallSql(conditions, &values);
    return readRows(db, sql, values);
}

// Counts with the same filter but without the latest-screening subqueries, so the count matches
// the number of rows recallList returns.
qint64 recallCount(db::Database &db, const RecallConditions &conditions)
{
    QVariantList values;
    const QString where = whereSql(conditions, values);
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM pop_tran p WHERE %1").arg(where), values).toLongLong();
}

// Picks the latest valid date among the three kinds; with no valid date every field stays empty.
LastScreening lastScreening(const RecallRow &row)
{
    LastScreening last;
    const std::pair<const char *, const char *> kinds[] = {{"LAST_PAP", "Pap"}, {"LAST_PAP2", "Pap (ที่อื่น)"}, {"LAST_VIA", "VIA"}};
    for (const auto &[column, kind] : kinds) {
        const QDate date = db::storedDate(row.value(QLatin1String(column)));
        // The strict > keeps the earlier kind on a tie, so Pap here wins over Pap elsewhere, and
        // both win over VIA on the same day.
        if (date.isValid() && (!last.date.isValid() || date > last.date)) {
            last.date = date;
            last.kind = QString::fromUtf8(kind);
            last.place = row.value(QLatin1String(column) + QStringLiteral("_PLACE")).toString();
        }
    }
    return last;
}

int recallAge(const RecallRow &row, const RecallConditions &conditions)
{
    bool ok = false;
    const int birth = row.value(QStringLiteral("BIRTH_YEAR")).toString().trimmed().toInt(&ok);
    // An asOf in 2024 with a birth year of 2537 gives 2567 - 2537 = 30; a blank or non-numeric
    // birth year gives -1.
    return ok ? conditions.asOf.year() + 543 - birth : -1;
}

} // namespace tavek
