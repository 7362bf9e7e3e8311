// The failsafe statement as it was before it was split into parts read in
// their dates' order: the reference the present statement must match row for
// row (test_failsafe.cpp). Kept as it was; not used by the program.

#include "core/followup/failsafereference.h"

#include "core/db/dates.h"

namespace tavek::test {

namespace {


// NULL, '' and blanks are the same absence everywhere in this list.
QString present(const QString &column) { return QStringLiteral("NULLIF(TRIM(%1), '')").arg(column); }

QString flagIs(const QString &column, const QString &value)
{
    return QStringLiteral("UPPER(TRIM(COALESCE(%1, ''))) = '%2'").arg(column, value);
}

// The first stored date of the columns, in order.
QString firstDate(const QStringList &columns)
{
    QStringList parts;
    for (const QString &c : columns)
        parts << QStringLiteral("NULLIF(%1, '')").arg(c);
    return QStringLiteral("COALESCE(%1)").arg(parts.join(QStringLiteral(", ")));
}

// A record of the unit: its code, or none at all (a record without a code is
// kept in this register and nobody else follows it up).
QString ownUnit(const QString &code, const FailsafeConditions &c, QVariantList &values)
{
    values << c.unit.trimmed() << c.unit.trimmed();
    return QStringLiteral("COALESCE(%1, ?) = ?").arg(code);
}

// Past its deadline, or of an unknown date (which no later record can close).
QString overdue(const QString &date, int days, const FailsafeConditions &c, QVariantList &values)
{
    values << db::SqlDate(c.asOf.addDays(-days));
    return QStringLiteral("(%1 IS NULL OR %1 < ?)").arg(date);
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

const QString kColumns = QStringLiteral(
    "KIND, REC_NO, ID_NO, TITLE_NAME, FIRST_NAME, LAST_NAME, TEL_NO, ADDRESS, MOO_NO, AREA_CODE, RESULT, RESULT_DATE, "
    "UNIT_CODE, UNIT_NAME");

QString papAbnormal(const FailsafeConditions &c, QVariantList &values)
{
    const QString id = QStringLiteral("COALESCE(%1, %2)").arg(present(QStringLiteral("p.ID_NO")), present(QStringLiteral("l.PAP_ID_NO")));
    const QString date = firstDate({QStringLiteral("l.REPORT_DATE"), QStringLiteral("l.RECEIVE_DATE"), QStringLiteral("p.OBTAIN_DATE"),
                                    QStringLiteral("l.CREATE_DATE")});
    const QString unit = QStringLiteral("COALESCE(%1, %2)").arg(present(QStringLiteral("p.HOSPITAL_CODE")),
                                                                present(QStringLiteral("l.HOSPITAL_PERFORM_CODE")));
    QString sql = QStringLiteral(
                      "SELECT 'P' AS KIND, l.TR_NO AS REC_NO, %1 AS ID_NO, COALESCE(p.TITLE_NAME, l.PAP_TITLE_NAME) AS TITLE_NAME, "
                      "COALESCE(p.FIRST_NAME, l.PAP_FIRST_NAME) AS FIRST_NAME, COALESCE(p.LAST_NAME, l.PAP_LAST_NAME) AS LAST_NAME, "
                      "p.TEL_NO AS TEL_NO, p.ADDRESS AS ADDRESS, p.MOO_NO AS MOO_NO, p.AREA_CODE AS AREA_CODE, "
                      "COALESCE(NULLIF(l.RESULT_TEXT, ''), l.CATE) AS RESULT, %2 AS RESULT_DATE, %3 AS UNIT_CODE, "
                      "COALESCE(p.HOSPITAL_NAME, l.HOSPITAL_PERFORM_NAME) AS UNIT_NAME "
                      "FROM pap_lab l LEFT JOIN pap_tran p ON p.TR_NO = l.TR_NO "
                      "WHERE (%4 OR %5 OR %6 OR %7 OR TRIM(COALESCE(l.CATE, '')) IN ('200', '220', '300'))")
                      .arg(id, date, unit, flagIs(QStringLiteral("l.POS_NEG"), QStringLiteral("2")),
                           flagIs(QStringLiteral("l.CATE_200"), QStringLiteral("Y")),
                           flagIs(QStringLiteral("l.CATE_220"), QStringLiteral("Y")),
                           flagIs(QStringLiteral("l.CATE_300"), QStringLiteral("Y")));
    sql += QStringLiteral(" AND ") + ownUnit(unit, c, values);
    sql += QStringLiteral(" AND ") + overdue(date, c.days.pap, c, values);
    sql += QStringLiteral(" AND NOT (%1)").arg(nextStepTaken(id, date));
    return sql;
}

QString viaPositive(const FailsafeConditions &c, QVariantList &values)
{
    const QString id = present(QStringLiteral("v.ID_NO"));
    const QString date = firstDate({QStringLiteral("v.TR_DATE"), QStringLiteral("v.CREATE_DATE")});
    const QString unit = present(QStringLiteral("v.HOSPITAL_CODE"));
    QString sql = QStringLiteral(
                      "SELECT 'V', v.TR_NO, %1, v.TITLE_NAME, v.FIRST_NAME, v.LAST_NAME, v.TEL_NO, v.ADDRESS, v.MOO_NO, "
                      "v.AREA_CODE, CASE WHEN %4 THEN 'สงสัยมะเร็ง' ELSE 'VIA positive' END, %2, %3, v.HOSPITAL_NAME "
                      "FROM via_tran v WHERE (%5 OR %4)")
                      .arg(id, date, unit, flagIs(QStringLiteral("v.DBT_CANCER"), QStringLiteral("2")),
                           flagIs(QStringLiteral("v.VIA_RESULT"), QStringLiteral("2")));
    sql += QStringLiteral(" AND ") + ownUnit(unit, c, values);
    sql += QStringLiteral(" AND ") + overdue(date, c.days.via, c, values);
    // Cryotherapy or a referral on the screening itself, with or without her number.
    sql += QStringLiteral(" AND NOT %1 AND %2 IS NULL AND NULLIF(v.REFER_TO_HOS_DATE, '') IS NULL")
               .arg(cryotherapyDone(QStringLiteral("v")), present(QStringLiteral("v.REFER_TO_HOS")));
    sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM via_tran y WHERE y.ID_NO = %1 AND y.TR_NO <> v.TR_NO AND %2 AND %3)")
               .arg(id, cryotherapyDone(QStringLiteral("y")),
                    onOrAfter(firstDate({QStringLiteral("y.CRYO_DATE"), QStringLiteral("y.TR_DATE"), QStringLiteral("y.CREATE_DATE")}), date));
    sql += QStringLiteral(" AND NOT (%1)").arg(nextStepTaken(id, date));
    return sql;
}

QString referralUnanswered(const FailsafeConditions &c, QVariantList &values)
{
    const QString id = present(QStringLiteral("a.ID_NO"));
    const QString date = firstDate({QStringLiteral("a.REFER_DATE"), QStringLiteral("a.TR_DATE"), QStringLiteral("a.CREATE_DATE")});
    const QString unit = present(QStringLiteral("a.HOSPITAL_CODE"));
    // Her address and telephone from the local register (the record holds none).
    auto fromRegister = [&id](const char *column) {
        return QStringLiteral("(SELECT MAX(r.%1) FROM pop_tran r WHERE r.ID_NO = %2)").arg(QLatin1String(column), id);
    };
    QString sql = QStringLiteral(
                      "SELECT 'R', a.TR_NO, %1, a.TITLE_NAME, a.FIRST_NAME, a.LAST_NAME, %4, %5, %6, %7, "
                      "COALESCE(a.REFER_HOSPITAL_NAME, a.REFER_HOSPITAL_CODE), %2, %3, a.HOSPITAL_NAME "
                      "FROM pap_activity a WHERE %8")
                      .arg(id, date, unit, fromRegister("TEL_NO"), fromRegister("ADDRESS"), fromRegister("MOO_NO"),
                           fromRegister("AREA_CODE"), flagIs(QStringLiteral("a.FOLLOW_TYPE"), QStringLiteral("R")));
    sql += QStringLiteral(" AND ") + ownUnit(unit, c, values);
    sql += QStringLiteral(" AND ") + overdue(date, c.days.refer, c, values);
    // The answer that names the referral, or (records of other installations
    // carry no such link) any answer of hers on or after the referral.
    sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM pap_activity x WHERE x.REFER_TR_NO = a.TR_NO)"
                          " AND NOT EXISTS (SELECT 1 FROM pap_activity x WHERE x.ID_NO = %1"
                          " AND UPPER(TRIM(COALESCE(x.FOLLOW_TYPE, ''))) IN ('G', 'T', 'H') AND %2)")
               .arg(id, onOrAfter(kActivityDate, date));
    return sql;
}

QString smearUnread(const FailsafeConditions &c, QVariantList &values)
{
    const QString date = firstDate({QStringLiteral("s.OBTAIN_DATE"), QStringLiteral("s.CREATE_DATE")});
    const QString unit = present(QStringLiteral("s.HOSPITAL_CODE"));
    QString sql = QStringLiteral(
                      "SELECT 'S', s.TR_NO, %1, s.TITLE_NAME, s.FIRST_NAME, s.LAST_NAME, s.TEL_NO, s.ADDRESS, s.MOO_NO, "
                      "s.AREA_CODE, COALESCE(s.LAB_HOSPITAL_NAME, s.LAB_SHORT), %2, %3, s.HOSPITAL_NAME FROM pap_tran s WHERE ")
                      .arg(present(QStringLiteral("s.ID_NO")), date, unit);
    sql += ownUnit(unit, c, values);
    sql += QStringLiteral(" AND ") + overdue(date, c.days.reading, c, values);
    // A reading row that says nothing (no adequacy, category or result) is no reading.
    sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM pap_lab l WHERE l.TR_NO = s.TR_NO AND (%1 IS NOT NULL OR %2 IS NOT NULL"
                          " OR %3 IS NOT NULL))")
               .arg(present(QStringLiteral("l.ADEQUACY")), present(QStringLiteral("l.POS_NEG")), present(QStringLiteral("l.CATE")));
    return sql;
}

QString unionSql(const FailsafeConditions &c, QVariantList &values)
{
    // One branch after the other: each appends its values in its text's order.
    QStringList branches;
    branches << papAbnormal(c, values);
    branches << viaPositive(c, values);
    branches << referralUnanswered(c, values);
    branches << smearUnread(c, values);
    return branches.join(QStringLiteral(" UNION ALL "));
}

} // namespace

QString referenceFailsafeSql(const FailsafeConditions &conditions, QVariantList *values)
{
    return QStringLiteral("SELECT %1 FROM (%2) f ORDER BY CASE WHEN RESULT_DATE IS NULL THEN 0 ELSE 1 END, RESULT_DATE, KIND, REC_NO")
        .arg(kColumns, unionSql(conditions, *values));
}

} // namespace tavek::test
