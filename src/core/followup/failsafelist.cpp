#include "core/followup/failsafelist.h"

#include "core/db/database.h"
#include "core/db/dates.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace tavek {

namespace {

// NULL, '' and blanks are the same absence everywhere in this list.
QString present(const QString &column) { return QStringLiteral("NULLIF(TRIM(%1), '')").arg(column); }

QString flagIs(const QString &column, const QString &value)
{
    return QStringLiteral("UPPER(TRIM(COALESCE(%1, ''))) = '%2'").arg(column, value);
}

// The same test in one function call per row, for a scan of every reading:
// true or, for a NULL column, NULL, so only where NULL counts as false (a
// positive condition, never under NOT).
QString flagSet(const QString &column, const QString &value)
{
    const QString lower = value.toLower();
    return lower == value ? QStringLiteral("TRIM(%1) = '%2'").arg(column, value)
                          : QStringLiteral("TRIM(%1) IN ('%2', '%3')").arg(column, value, lower);
}

// The first stored date of the columns, in order.
QString firstDate(const QStringList &columns)
{
    QStringList parts;
    for (const QString &c : columns)
        parts << QStringLiteral("NULLIF(%1, '')").arg(c);
    return parts.size() == 1 ? parts.first() : QStringLiteral("COALESCE(%1)").arg(parts.join(QStringLiteral(", ")));
}

// A branch read in the order of its date. The date is the first stored of
// several columns, which no index can order; so the branch is two parts: the
// rows whose first column is stored, dated by it (read in that column's index
// order, no sort), and the rows without it, dated by the others (few; sorted).
// `x > ''` is true exactly when NULLIF(x, '') is not NULL.
struct DatedPart {
    QString date;      // the item's date in this part
    QString condition; // which rows the part holds
    bool stored;       // the date is a stored column: never NULL
};

std::vector<DatedPart> datedParts(const QStringList &columns, bool ordered)
{
    // Counted, or sorted whole, the date's order is of no use: one part.
    if (!ordered)
        return {{firstDate(columns), QStringLiteral("1 = 1"), false}};
    const QString &first = columns.first();
    return {{first, QStringLiteral("%1 > ''").arg(first), true},
            {firstDate(columns.mid(1)), QStringLiteral("(%1 IS NULL OR %1 = '')").arg(first), false}};
}

// A record of the unit: its code, or none at all (a record without a code is
// kept in this register and nobody else follows it up).
QString ownUnit(const QString &code, const FailsafeConditions &c, QVariantList &values)
{
    values << c.unit.trimmed() << c.unit.trimmed();
    return QStringLiteral("COALESCE(%1, ?) = ?").arg(code);
}

// Past its deadline, or of an unknown date (which no later record can close).
QString overdue(const DatedPart &part, int days, const FailsafeConditions &c, QVariantList &values)
{
    values << db::SqlDate(c.asOf.addDays(-days));
    return part.stored ? QStringLiteral("%1 < ?").arg(part.date) : QStringLiteral("(%1 IS NULL OR %1 < ?)").arg(part.date);
}

// A record dated on or after the item's day.
QString onOrAfter(const QString &closingDate, const QString &itemDate)
{
    return QStringLiteral("%1 >= SUBSTR(%2, 1, 10)").arg(closingDate, itemDate);
}

const QString kActivityDate = firstDate({QStringLiteral("x.TR_DATE"), QStringLiteral("x.REFER_DATE"), QStringLiteral("x.CREATE_DATE")});

// The next step taken for her after the item: any referral, follow-up,
// reception or treatment record, or a colposcopy visit. `id` is NULL for a
// woman without a number, and then nothing matches.
QString nextStepTaken(const QString &id, const QString &itemDate)
{
    return QStringLiteral(
               "EXISTS (SELECT 1 FROM pap_activity x WHERE x.ID_NO = %1 AND UPPER(TRIM(COALESCE(x.FOLLOW_TYPE, ''))) "
               "IN ('R', 'F', 'G', 'T', 'H', 'N') AND %2) "
               "OR EXISTS (SELECT 1 FROM cpl_mas x WHERE x.ID_NO = %1 AND %3)")
        .arg(id, onOrAfter(kActivityDate, itemDate),
             onOrAfter(firstDate({QStringLiteral("x.VISIT_DATE"), QStringLiteral("x.CREATE_DATE")}), itemDate));
}

QString cryotherapyDone(const QString &alias)
{
    return QStringLiteral("(%1 OR NULLIF(%2.CRYO_DATE, '') IS NOT NULL)").arg(flagIs(alias + QStringLiteral(".CRYO_STATE"), QStringLiteral("1")), alias);
}

const QStringList kReadingDates = {QStringLiteral("l.REPORT_DATE"), QStringLiteral("l.RECEIVE_DATE"), QStringLiteral("p.OBTAIN_DATE"),
                                   QStringLiteral("l.CREATE_DATE")};

QString papAbnormal(const DatedPart &part, const FailsafeConditions &c, QVariantList &values)
{
    const QString id = QStringLiteral("COALESCE(%1, %2)").arg(present(QStringLiteral("p.ID_NO")), present(QStringLiteral("l.PAP_ID_NO")));
    const QString &date = part.date;
    const QString unit = QStringLiteral("COALESCE(%1, %2)").arg(present(QStringLiteral("p.HOSPITAL_CODE")),
                                                                present(QStringLiteral("l.HOSPITAL_PERFORM_CODE")));
    QString sql = QStringLiteral(
                      "SELECT 'P' AS KIND, l.TR_NO AS REC_NO, %1 AS ID_NO, COALESCE(p.TITLE_NAME, l.PAP_TITLE_NAME) AS TITLE_NAME, "
                      "COALESCE(p.FIRST_NAME, l.PAP_FIRST_NAME) AS FIRST_NAME, COALESCE(p.LAST_NAME, l.PAP_LAST_NAME) AS LAST_NAME, "
                      "p.TEL_NO AS TEL_NO, p.ADDRESS AS ADDRESS, p.MOO_NO AS MOO_NO, p.AREA_CODE AS AREA_CODE, "
                      "COALESCE(NULLIF(l.RESULT_TEXT, ''), l.CATE) AS RESULT, %2 AS RESULT_DATE, %3 AS UNIT_CODE, "
                      "COALESCE(p.HOSPITAL_NAME, l.HOSPITAL_PERFORM_NAME) AS UNIT_NAME "
                      "FROM pap_lab l LEFT JOIN pap_tran p ON p.TR_NO = l.TR_NO "
                      "WHERE %8 AND (%4 OR %5 OR %6 OR %7 OR TRIM(l.CATE) IN ('200', '220', '300'))")
                      .arg(id, date, unit, flagSet(QStringLiteral("l.POS_NEG"), QStringLiteral("2")),
                           flagSet(QStringLiteral("l.CATE_200"), QStringLiteral("Y")),
                           flagSet(QStringLiteral("l.CATE_220"), QStringLiteral("Y")),
                           flagSet(QStringLiteral("l.CATE_300"), QStringLiteral("Y")), part.condition);
    sql += QStringLiteral(" AND ") + ownUnit(unit, c, values);
    sql += QStringLiteral(" AND ") + overdue(part, c.days.pap, c, values);
    sql += QStringLiteral(" AND NOT (%1)").arg(nextStepTaken(id, date));
    return sql;
}

const QStringList kViaDates = {QStringLiteral("v.TR_DATE"), QStringLiteral("v.CREATE_DATE")};

QString viaPositive(const DatedPart &part, const FailsafeConditions &c, QVariantList &values)
{
    const QString id = present(QStringLiteral("v.ID_NO"));
    const QString &date = part.date;
    const QString unit = present(QStringLiteral("v.HOSPITAL_CODE"));
    QString sql = QStringLiteral(
                      "SELECT 'V', v.TR_NO, %1, v.TITLE_NAME, v.FIRST_NAME, v.LAST_NAME, v.TEL_NO, v.ADDRESS, v.MOO_NO, "
                      "v.AREA_CODE, CASE WHEN %4 THEN 'สงสัยมะเร็ง' ELSE 'VIA positive' END, %2, %3, v.HOSPITAL_NAME "
                      "FROM via_tran v WHERE %6 AND (%5 OR %4)")
                      .arg(id, date, unit, flagIs(QStringLiteral("v.DBT_CANCER"), QStringLiteral("2")),
                           flagIs(QStringLiteral("v.VIA_RESULT"), QStringLiteral("2")), part.condition);
    sql += QStringLiteral(" AND ") + ownUnit(unit, c, values);
    sql += QStringLiteral(" AND ") + overdue(part, c.days.via, c, values);
    // Cryotherapy or a referral on the screening itself, with or without her number.
    sql += QStringLiteral(" AND NOT %1 AND %2 IS NULL AND NULLIF(v.REFER_TO_HOS_DATE, '') IS NULL")
               .arg(cryotherapyDone(QStringLiteral("v")), present(QStringLiteral("v.REFER_TO_HOS")));
    sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM via_tran y WHERE y.ID_NO = %1 AND y.TR_NO <> v.TR_NO AND %2 AND %3)")
               .arg(id, cryotherapyDone(QStringLiteral("y")),
                    onOrAfter(firstDate({QStringLiteral("y.CRYO_DATE"), QStringLiteral("y.TR_DATE"), QStringLiteral("y.CREATE_DATE")}), date));
    sql += QStringLiteral(" AND NOT (%1)").arg(nextStepTaken(id, date));
    return sql;
}

const QStringList kReferralDates = {QStringLiteral("a.REFER_DATE"), QStringLiteral("a.TR_DATE"), QStringLiteral("a.CREATE_DATE")};

QString referralUnanswered(const DatedPart &part, const FailsafeConditions &c, QVariantList &values)
{
    const QString id = present(QStringLiteral("a.ID_NO"));
    const QString &date = part.date;
    const QString unit = present(QStringLiteral("a.HOSPITAL_CODE"));
    // Her address and telephone from the local register (the record holds none).
    auto fromRegister = [&id](const char *column) {
        return QStringLiteral("(SELECT MAX(r.%1) FROM pop_tran r WHERE r.ID_NO = %2)").arg(QLatin1String(column), id);
    };
    QString sql = QStringLiteral(
                      "SELECT 'R', a.TR_NO, %1, a.TITLE_NAME, a.FIRST_NAME, a.LAST_NAME, %4, %5, %6, %7, "
                      "COALESCE(a.REFER_HOSPITAL_NAME, a.REFER_HOSPITAL_CODE), %2, %3, a.HOSPITAL_NAME "
                      "FROM pap_activity a WHERE %9 AND %8")
                      .arg(id, date, unit, fromRegister("TEL_NO"), fromRegister("ADDRESS"), fromRegister("MOO_NO"),
                           fromRegister("AREA_CODE"), flagIs(QStringLiteral("a.FOLLOW_TYPE"), QStringLiteral("R")), part.condition);
    sql += QStringLiteral(" AND ") + ownUnit(unit, c, values);
    sql += QStringLiteral(" AND ") + overdue(part, c.days.refer, c, values);
    // The answer that names the referral, or (records of other installations
    // carry no such link) any answer of hers on or after the referral.
    sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM pap_activity x WHERE x.REFER_TR_NO = a.TR_NO)"
                          " AND NOT EXISTS (SELECT 1 FROM pap_activity x WHERE x.ID_NO = %1"
                          " AND UPPER(TRIM(COALESCE(x.FOLLOW_TYPE, ''))) IN ('G', 'T', 'H') AND %2)")
               .arg(id, onOrAfter(kActivityDate, date));
    return sql;
}

const QStringList kSmearDates = {QStringLiteral("s.OBTAIN_DATE"), QStringLiteral("s.CREATE_DATE")};

QString smearUnread(const DatedPart &part, const FailsafeConditions &c, QVariantList &values)
{
    const QString &date = part.date;
    const QString unit = present(QStringLiteral("s.HOSPITAL_CODE"));
    QString sql = QStringLiteral(
                      "SELECT 'S', s.TR_NO, %1, s.TITLE_NAME, s.FIRST_NAME, s.LAST_NAME, s.TEL_NO, s.ADDRESS, s.MOO_NO, "
                      "s.AREA_CODE, COALESCE(s.LAB_HOSPITAL_NAME, s.LAB_SHORT), %2, %3, s.HOSPITAL_NAME FROM pap_tran s WHERE %4 AND ")
                      .arg(present(QStringLiteral("s.ID_NO")), date, unit, part.condition);
    sql += ownUnit(unit, c, values);
    sql += QStringLiteral(" AND ") + overdue(part, c.days.reading, c, values);
    // A reading row that says nothing (no adequacy, category or result) is no reading.
    sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM pap_lab l WHERE l.TR_NO = s.TR_NO AND (%1 IS NOT NULL OR %2 IS NOT NULL"
                          " OR %3 IS NOT NULL))")
               .arg(present(QStringLiteral("l.ADEQUACY")), present(QStringLiteral("l.POS_NEG")), present(QStringLiteral("l.CATE")));
    return sql;
}

QString unionSql(const FailsafeConditions &c, QVariantList &values, bool ordered)
{
    // One part after the other: each appends its values in its text's order.
    // The first part names the columns.
    // The abnormal readings are one sorted part: their flags are read from
    // every reading (a scan with cheap tests), and when none is open a walk in
    // date order would fetch every reading at random. The other kinds stream.
    using Branch = QString (*)(const DatedPart &, const FailsafeConditions &, QVariantList &);
    struct Kind {
        Branch branch;
        const QStringList *dates;
        bool streamed;
    };
    const Kind kinds[] = {{papAbnormal, &kReadingDates, false},
                          {viaPositive, &kViaDates, true},
                          {referralUnanswered, &kReferralDates, true},
                          {smearUnread, &kSmearDates, true}};
    QStringList parts;
    for (const Kind &kind : kinds)
        for (const DatedPart &part : datedParts(*kind.dates, ordered && kind.streamed))
            parts << kind.branch(part, c, values);
    return parts.join(QStringLiteral(" UNION ALL "));
}

} // namespace

QString failsafeSql(const FailsafeConditions &conditions, QVariantList *values, FailsafeRead read)
{
    // Streamed, ordered on the compound itself: the parts are merged as each is
    // read in its date's order, so the first screen comes before the last row is
    // found. Whole, each kind is read in one pass and the rows sorted once (a
    // walk in date order fetches rows at random: slower for every row).
    const QString order = QStringLiteral(" ORDER BY RESULT_DATE NULLS FIRST, KIND, REC_NO");
    if (read == FailsafeRead::Streamed)
        return unionSql(conditions, *values, true) + order;
    return QStringLiteral("SELECT * FROM (%1) f").arg(unionSql(conditions, *values, false)) + order;
}

std::vector<QVariantMap> readRows(db::Database &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q = db.exec(sql, values);
    std::vector<QVariantMap> rows;
    while (q.next()) {
        QVariantMap row;
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            row.insert(r.fieldName(i), q.value(i));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<FailsafeRow> failsafeList(db::Database &db, const FailsafeConditions &conditions)
{
    QVariantList values;
    const QString sql = failsafeSql(conditions, &values, FailsafeRead::Whole);
    return readRows(db, sql, values);
}

qint64 failsafeCount(db::Database &db, const FailsafeConditions &conditions)
{
    QVariantList values;
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM (%1) f").arg(unionSql(conditions, values, false));
    return db.scalar(sql, values).toLongLong();
}

FailsafeKind failsafeKind(const FailsafeRow &row)
{
    const QString kind = row.value(QStringLiteral("KIND")).toString();
    if (kind == QLatin1String("V"))
        return FailsafeKind::ViaPositive;
    if (kind == QLatin1String("R"))
        return FailsafeKind::ReferralUnanswered;
    if (kind == QLatin1String("S"))
        return FailsafeKind::SmearUnread;
    return FailsafeKind::PapAbnormal;
}

QString failsafeKindName(FailsafeKind kind)
{
    switch (kind) {
    case FailsafeKind::PapAbnormal: return QStringLiteral("ผลเซลล์วิทยาผิดปกติ");
    case FailsafeKind::ViaPositive: return QStringLiteral("VIA ผิดปกติ");
    case FailsafeKind::ReferralUnanswered: return QStringLiteral("ส่งต่อ");
    case FailsafeKind::SmearUnread: return QStringLiteral("ป้ายเซลล์");
    }
    return {};
}

QString failsafeMissing(FailsafeKind kind)
{
    switch (kind) {
    case FailsafeKind::PapAbnormal: return QStringLiteral("ยังไม่ส่งต่อ/ตรวจ Colposcopy/รักษา");
    case FailsafeKind::ViaPositive: return QStringLiteral("ยังไม่ได้จี้เย็นหรือส่งต่อ");
    case FailsafeKind::ReferralUnanswered: return QStringLiteral("ยังไม่ได้รับผลการส่งต่อ");
    case FailsafeKind::SmearUnread: return QStringLiteral("ยังไม่มีผลอ่านเซลล์");
    }
    return {};
}

int daysOverdue(const FailsafeRow &row, const FailsafeConditions &conditions)
{
    const QDate date = db::storedDate(row.value(QStringLiteral("RESULT_DATE")));
    if (!date.isValid())
        return -1;
    int days = conditions.days.pap;
    switch (failsafeKind(row)) {
    case FailsafeKind::PapAbnormal: days = conditions.days.pap; break;
    case FailsafeKind::ViaPositive: days = conditions.days.via; break;
    case FailsafeKind::ReferralUnanswered: days = conditions.days.refer; break;
    case FailsafeKind::SmearUnread: days = conditions.days.reading; break;
    }
    return int(date.addDays(days).daysTo(conditions.asOf));
}

} // namespace tavek
