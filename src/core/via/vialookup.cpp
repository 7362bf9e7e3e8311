/*
 * Searches via_tran for the look-up grid. viaFromWhere builds one WHERE clause and its bound
 * values from the conditions, and both the row statement and its count use it, so they see the
 * same rows. rowOf turns each record of the row statement into the grid's texts, and search reads
 * every row at once through db::readAll.
 */
#include "core/via/vialookup.h"

#include "core/app/datamod.h"
#include "core/db/database.h"
#include "core/db/pagedquery.h"
#include "core/db/prefixrange.h"
#include "core/db/dates.h"
#include "core/db/lookupdates.h"
#include "core/db/persontext.h"

#include <QSqlRecord>

namespace tavek {

QStringList ViaLookup::columnTitles()
{
    return {QStringLiteral("หมายเลขเอกสาร"), QStringLiteral("ชื่อ-นามสกุล"),  QStringLiteral("อายุ"),
            QStringLiteral("วันที่รับบริการ"), QStringLiteral("ที่อยู่ (จังหวัด)"), QStringLiteral("สถานะ"),
            QStringLiteral("ผลการตรวจ VIA"), QStringLiteral("สรุป")};
}

// Empty further parts are skipped, but an empty first part is kept: ("A", "", "C") gives "A , C"
// and ("", "B", "") gives " , B".
QString ViaLookup::summaryText(const QString &first, const QString &second, const QString &third)
{
    QString text = first;
    for (const QString *further : {&second, &third})
        if (!further->isEmpty())
            text += QStringLiteral(" , ") + *further;
    return text;
}

ViaLookupConditions ViaLookup::opening(const QDate &today)
{
    ViaLookupConditions c;
    c.from = c.to = today;
    return c;
}

bool ViaLookupConditions::datesApply() const { return db::dateRangeApplies(allDates, datesChosen, {viaNo, firstName, lastName}); }

namespace {

QString viaFromWhere(const ViaLookupConditions &c, QVariantList &values)
{
    // A true start lets each condition append " AND …" without checking whether another came
    // before it.
    QString where = QStringLiteral("1 = 1");
    if (c.datesApply()) {
        where += QStringLiteral(" AND v.TR_DATE >= ? AND v.TR_DATE < ?");
        // The end bound is the day after to, compared with <, so the whole of the last day counts
        // even if TR_DATE carries a time.
        values << db::SqlDate(c.from) << db::SqlDate(c.to.addDays(1));
    }
    if (!c.viaNo.isEmpty()) {
        where += QStringLiteral(" AND v.VIA_NO = ?");
        values << c.viaNo;
    }
    db::prefixCondition(where, values, QLatin1StringView("v.FIRST_NAME"), c.firstName);
    db::prefixCondition(where, values, QLatin1StringView("v.LAST_NAME"), c.lastName);
    // The LEFT JOIN keeps screenings whose VIA_RESULT has no id_pap description. Their result is
    // then NULL.
    return QStringLiteral("FROM via_tran v LEFT JOIN id_pap r ON r.ID_TYPE = 'VIA_RESULT' AND r.ID_CODE = v.VIA_RESULT WHERE ") + where;
}

} // namespace

db::Statement ViaLookup::statement(const ViaLookupConditions &c) const
{
    db::Statement s;
    // rowOf reads these columns by position, so the SELECT order and rowOf must change together.
    s.sql = QStringLiteral("SELECT v.TR_NO, v.ID_NO, v.VIA_NO, v.TITLE_NAME, v.FIRST_NAME, v.LAST_NAME, v.AGE, v.TR_DATE, v.AREA_CODE, "
                           "v.VIA_STATUS_NAME, r.ID_DESC, v.VIA_SUM_NAME, v.VIA_SUM_2_NAME, v.VIA_SUM_3_NAME ")
            + viaFromWhere(c, s.values) + QStringLiteral(" ORDER BY ")
            + db::orderBesidePrefixes(QStringLiteral("v.TR_DATE, v.TR_NO"), {c.firstName, c.lastName});
    return s;
}

db::Statement ViaLookup::countStatement(const ViaLookupConditions &c) const
{
    db::Statement s;
    s.sql = QStringLiteral("SELECT COUNT(*) ") + viaFromWhere(c, s.values);
    return s;
}

ViaLookupRow ViaLookup::rowOf(const QSqlRecord &q) const
{
    ViaLookupRow r;
    r.trNo = q.value(0).toString();
    r.idNo = q.value(1).toString();
    r.viaNo = q.value(2).toString();
    r.fullName = db::fullName(q.value(3).toString(), q.value(4).toString(), q.value(5).toString());
    // A NULL age shows as an empty cell rather than 0.
    r.age = q.value(6).isNull() ? QString() : QString::number(q.value(6).toInt());
    r.trDate = db::thaiStoredDate(q.value(7).toString());
    r.changwat = m_dm.areaNames().value(q.value(8).toString()).changwat;
    r.status = q.value(9).toString();
    r.result = q.value(10).toString();
    r.summary = summaryText(q.value(11).toString(), q.value(12).toString(), q.value(13).toString());
    return r;
}

std::vector<ViaLookupRow> ViaLookup::search(const ViaLookupConditions &c)
{
    return db::readAll(m_dm.main(), statement(c), [this](const QSqlRecord &r) { return rowOf(r); });
}

} // namespace tavek
