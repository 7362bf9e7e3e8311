/*
 * Searches colposcopy visits for the look-up grid. colposcopyFromWhere builds one FROM/WHERE text
 * from the conditions and appends each bound value in the same order as its "?". statement() and
 * countStatement() both use it, so the count and the rows always cover the same visits. rowOf
 * reads a record by column position, so the SELECT list in statement() and rowOf must change
 * together. search runs the statement through db::readAll and returns every matching row at once.
 */
#include "core/colposcopy/colposcopylookup.h"

#include "core/app/datamod.h"
#include "core/db/database.h"
#include "core/db/pagedquery.h"
#include "core/db/prefixrange.h"
#include "core/db/dates.h"
#include "core/db/lookupdates.h"
#include "core/db/persontext.h"

#include <QSqlRecord>

namespace tavek {

QStringList ColposcopyLookup::columnTitles()
{
    return {QStringLiteral("Ref.Colpo No."), QStringLiteral("ชื่อ-นามสกุล~เลขประจำตัวประชาชน"), QStringLiteral("Visit Date~อายุ"),
            QStringLiteral("Physician~Reason for visit"), QStringLiteral("Histology Findings")};
}

QString ColposcopyLookup::ageText(const QVariant &years, const QVariant &months, const QVariant &days)
{
    // toInt gives 0 for a null or non-numeric part. So years 35 with null months and days gives
    // "35 Y 0 M 0 D".
    const auto part = [](const QVariant &v) { return QString::number(v.toInt()); };
    return part(years) + QStringLiteral(" Y ") + part(months) + QStringLiteral(" M ") + part(days) + QStringLiteral(" D");
}

ColposcopyLookupConditions ColposcopyLookup::opening(const QDate &today)
{
    ColposcopyLookupConditions c;
    c.from = c.to = today;
    return c;
}

bool ColposcopyLookupConditions::datesApply() const
{
    // Whether the dates count is decided by allDates, datesChosen and whether any of the four name
    // or number texts is given.
    return db::dateRangeApplies(allDates, datesChosen, {firstName, lastName, idNo, hnNo});
}

namespace {

QString colposcopyFromWhere(const ColposcopyLookupConditions &c, QVariantList &values)
{
    // "1 = 1" lets every further condition be added as " AND …", whichever ones apply.
    QString where = QStringLiteral("1 = 1");
    if (c.datesApply()) {
        where += QStringLiteral(" AND m.VISIT_DATE >= ? AND m.VISIT_DATE < ?");
        // The range is half-open and ends the day after `to`, so visits on `to` itself are still
        // included.
        values << db::SqlDate(c.from) << db::SqlDate(c.to.addDays(1));
    }
    db::prefixCondition(where, values, QLatin1StringView("m.FIRST_NAME"), c.firstName);
    db::prefixCondition(where, values, QLatin1StringView("m.LAST_NAME"), c.lastName);
    // Columns come only from these literals and values are always bound; a condition whose text is
    // empty is left out.
    const std::pair<const char *, const QString *> equal[] = {{"m.ID_NO", &c.idNo},
                                                              {"m.HN_NO", &c.hnNo},
                                                              {"m.UNIT_NAME", &c.unitName},
                                                              {"m.HOSPITAL_CODE", &c.hospitalCode},
                                                              {"m.DOCTOR_CODE", &c.doctorCode}};
    for (const auto &[column, wanted] : equal)
        if (!wanted->isEmpty()) {
            where += QStringLiteral(" AND %1 = ?").arg(QLatin1StringView(column));
            values << *wanted;
        }
    return QStringLiteral("FROM cpl_mas m WHERE ") + where;
}

} // namespace

db::Statement ColposcopyLookup::statement(const ColposcopyLookupConditions &c) const
{
    // The orders of the grid's titles, each made unique by the number.
    QString order;
    switch (c.order) {
    case ColposcopyLookupConditions::Order::Name:
        order = QStringLiteral("m.FIRST_NAME, m.LAST_NAME");
        break;
    case ColposcopyLookupConditions::Order::Date:
        order = QStringLiteral("m.VISIT_DATE");
        break;
    case ColposcopyLookupConditions::Order::Doctor:
        order = QStringLiteral("m.DOCTOR_NAME");
        break;
    case ColposcopyLookupConditions::Order::Number:
        order = QStringLiteral("m.TR_NO");
        break;
    }
    db::Statement s;
    // The last column joins the names of this visit's ticked PROC rows with ", ", ordered by code.
    // It is read as column 12 in rowOf.
    s.sql = QStringLiteral("SELECT m.TR_NO, m.ID_NO, m.TITLE_NAME, m.FIRST_NAME, m.LAST_NAME, m.VISIT_DATE, m.AGE, m.AGE_MONTH, m.AGE_DAY, "
                           "m.DOCTOR_NAME, m.ICD_NAME, m.HIS_FIND, "
                           "(SELECT group_concat(TR_NAME, ', ') FROM (SELECT TR_NAME FROM cpl_tran t WHERE t.TR_NO = m.TR_NO "
                           "AND t.TR_TYPE = 'PROC' AND t.SELECT_FLAG = 'Y' ORDER BY t.TR_CODE)) ")
            + colposcopyFromWhere(c, s.values) + QStringLiteral(" ORDER BY ")
            + db::orderBesidePrefixes(order + QStringLiteral(", m.TR_NO"), {c.firstName, c.lastName});
    return s;
}

db::Statement ColposcopyLookup::countStatement(const ColposcopyLookupConditions &c) const
{
    db::Statement s;
    s.sql = QStringLiteral("SELECT COUNT(*) ") + colposcopyFromWhere(c, s.values);
    return s;
}

ColposcopyLookupRow ColposcopyLookup::rowOf(const QSqlRecord &q)
{
    ColposcopyLookupRow r;
    // Positions 0 to 12 follow the SELECT list in statement(); the age parts are 6 to 8 and the
    // procedures are 12.
    r.trNo = q.value(0).toString();
    r.idNo = q.value(1).toString();
    r.fullName = db::fullName(q.value(2).toString(), q.value(3).toString(), q.value(4).toString());
    r.visitDate = db::thaiStoredDate(q.value(5).toString());
    r.age = ageText(q.value(6), q.value(7), q.value(8));
    r.doctorName = q.value(9).toString();
    r.icdName = q.value(10).toString();
    r.hisFind = q.value(11).toString();
    r.procedures = q.value(12).toString();
    return r;
}

std::vector<ColposcopyLookupRow> ColposcopyLookup::search(const ColposcopyLookupConditions &c)
{
    // The whole result is read at once; the count statement is not needed here.
    return db::readAll(m_dm.main(), statement(c), [this](const QSqlRecord &r) { return rowOf(r); });
}

} // namespace tavek
