#include "core/cytology/cytologylookup.h"

#include "core/app/datamod.h"
#include "core/db/database.h"
#include "core/db/pagedquery.h"
#include "core/db/prefixrange.h"
#include "core/db/dates.h"
#include "core/db/lookupdates.h"
#include "core/db/persontext.h"
#include "core/pap/paptexts.h"

#include <QSqlRecord>

namespace tavek {

namespace {

// What each column sorts by: fixed texts, never from data. The computed
// columns sort by the columns they are made of.
QString orderBy(CytologyLookup::Column column)
{
    using C = CytologyLookup::Column;
    switch (column) {
    case C::RefCytoNo: return QStringLiteral("pap_lab.TRAN_NO, pap_lab.CATE_100, pap_tran.TR_NO");
    case C::RefPapNo: return QStringLiteral("pap_tran.TR_NO, pap_tran.MANUAL_NO");
    case C::Name: break; // smearsByName
    case C::Age: return QStringLiteral("pap_tran.AGE, pap_tran.TR_NO");
    case C::ReportDate: return QStringLiteral("pap_lab.REPORT_DATE, pap_tran.TR_NO");
    case C::Result: return QStringLiteral("pap_lab.CATE_100, pap_lab.CATE_200, pap_lab.CATE_220, pap_lab.CATE_300, pap_tran.TR_NO");
    case C::ObtainDate: return QStringLiteral("pap_tran.OBTAIN_DATE, pap_tran.TR_NO");
    case C::Unit: return QStringLiteral("pap_tran.HOSPITAL_NAME COLLATE THAI, pap_tran.TR_NO");
    case C::LabUnit: return QStringLiteral("pap_lab.HOSPITAL_LAB_NAME COLLATE THAI, pap_tran.TR_NO");
    case C::Count: break;
    }
    return QStringLiteral("pap_lab.TRAN_NO, pap_tran.TR_NO");
}

bool yes(const QVariant &v) { return v.toString() == QLatin1String("Y"); }


} // namespace

void CytologyLookupConditions::setReading(Reading chosen)
{
    reading = chosen;
    if (chosen == Reading::NotReported)
        result = Result::All;
}

bool CytologyLookupConditions::datesApply() const
{
    return db::dateRangeApplies(allDates, datesChosen, {trNo, papNo, cytoNo, firstName, lastName});
}

bool CytologyLookupConditions::reportDatesApply() const
{
    return db::dateRangeApplies(allReportDates, reportDatesChosen, {trNo, papNo, cytoNo, firstName, lastName});
}

QStringList CytologyLookup::columnTitles()
{
    return {QStringLiteral("Ref.Cyto No"),    QStringLiteral("Ref.Pap No"),     QStringLiteral("ชื่อ-นามสกุล"),
            QStringLiteral("อายุ"),           QStringLiteral("วันที่ออกผล"),     QStringLiteral("ผลการอ่านเซลล์"),
            QStringLiteral("วันที่ป้าย"),       QStringLiteral("หน่วยป้ายเสมียร์"), QStringLiteral("หน่วยออกผล Lab")};
}

CytologyLookupConditions CytologyLookup::opening(const QDate &today)
{
    CytologyLookupConditions c;
    c.from = c.to = c.reportFrom = c.reportTo = today;
    c.allDates = c.allReportDates = true;
    c.setReading(CytologyLookupConditions::Reading::NotReported);
    return c;
}

CytologyLookupConditions CytologyLookup::forSmear(const QString &trNo)
{
    CytologyLookupConditions c = opening(QDate::currentDate());
    c.setReading(CytologyLookupConditions::Reading::All);
    c.trNo = trNo;
    return c;
}

CytologyLookupConditions CytologyLookup::forFirstName(const QString &firstName)
{
    CytologyLookupConditions c = opening(QDate::currentDate());
    c.setReading(CytologyLookupConditions::Reading::All);
    c.firstName = firstName;
    return c;
}

namespace {

QString cytologyFromWhere(const CytologyLookupConditions &c, QVariantList &values)
{
    QString where = QStringLiteral("1 = 1");
    if (c.datesApply()) {
        where += QStringLiteral(" AND pap_tran.OBTAIN_DATE >= ? AND pap_tran.OBTAIN_DATE < ?");
        values << db::SqlDate(c.from) << db::SqlDate(c.to.addDays(1));
    }
    if (c.reportDatesApply()) {
        where += QStringLiteral(" AND pap_lab.REPORT_DATE >= ? AND pap_lab.REPORT_DATE < ?");
        values << db::SqlDate(c.reportFrom) << db::SqlDate(c.reportTo.addDays(1));
    }
    if (!c.trNo.isEmpty()) {
        where += QStringLiteral(" AND pap_tran.TR_NO = ?");
        values << c.trNo;
    }
    db::prefixCondition(where, values, QLatin1StringView("pap_tran.PAP_NO"), c.papNo);
    db::prefixCondition(where, values, QLatin1StringView("pap_lab.CYTO_NO"), c.cytoNo);
    db::nameSortRange(where, values, QLatin1StringView("pap_tran.NAME_SORT"), c.firstName);
    db::prefixCondition(where, values, QLatin1StringView("pap_tran.FIRST_NAME"), c.firstName);
    db::prefixCondition(where, values, QLatin1StringView("pap_tran.LAST_NAME"), c.lastName);
    if (!c.unitCode.isEmpty()) {
        where += QStringLiteral(" AND pap_tran.HOSPITAL_CODE = ?");
        values << c.unitCode;
    }
    if (c.target == CytologyLookupConditions::Target::TargetOnly)
        where += QStringLiteral(" AND pap_tran.AGE IN (SELECT FROM_AGE FROM pap_age WHERE TR_TYPE = 'PAP')");
    // Report dates and a Cyto No leave no smear without a reading.
    return smearsWithReadings(where, c.reading, c.result, c.reportDatesApply() || !c.cytoNo.isEmpty());
}

} // namespace

db::Statement CytologyLookup::statement(const CytologyLookupConditions &c, Column order) const
{
    db::Statement s;
    const QString from = cytologyFromWhere(c, s.values);
    s.sql = sortedSmears(QStringLiteral("pap_tran.TR_NO, pap_lab.TRAN_NO, pap_lab.LAB_MANUAL_NO, pap_tran.MANUAL_NO, pap_tran.TITLE_NAME, "
                                        "pap_tran.FIRST_NAME, pap_tran.LAST_NAME, pap_tran.AGE, pap_lab.REPORT_DATE, pap_tran.OBTAIN_DATE, "
                                        "pap_tran.HOSPITAL_NAME, pap_lab.HOSPITAL_LAB_NAME, pap_lab.ADEQUACY, pap_lab.CATE_100, "
                                        "pap_lab.CATE_200, pap_lab.CATE_220, pap_lab.CATE_300, ")
                             + papFindingsColumn(),
                         from,
                         order == Column::Name ? smearsByName(m_dm.main(), from, s.values)
                                               : db::orderBesidePrefixes(orderBy(order), {c.papNo, c.cytoNo, c.firstName, c.lastName}));
    return s;
}

db::Statement CytologyLookup::countStatement(const CytologyLookupConditions &c) const
{
    db::Statement s;
    s.sql = QStringLiteral("SELECT COUNT(*) ") + cytologyFromWhere(c, s.values);
    return s;
}

CytologyLookupRow CytologyLookup::rowOf(const QSqlRecord &q)
{
    CytologyLookupRow r;
    r.trNo = q.value(0).toString();
    r.tranNo = q.value(1).toString();
    r.fullCyto = numberWithReference(r.tranNo, q.value(2).toString());
    r.fullPap = numberWithReference(r.trNo, q.value(3).toString());
    r.fullName = db::fullName(q.value(4).toString(), q.value(5).toString(), q.value(6).toString());
    r.ageDesc = q.value(7).isNull() ? QString() : QString::number(q.value(7).toInt());
    r.reportDate = db::thaiStoredDate(q.value(8));
    r.obtainDate = db::thaiStoredDate(q.value(9));
    r.hospitalName = q.value(10).toString();
    r.labName = q.value(11).toString();
    const bool c100 = yes(q.value(13)), c200 = yes(q.value(14)), c220 = yes(q.value(15)), c300 = yes(q.value(16));
    const QString findings = q.value(17).toString();
    r.result = PapLookup::resultText(c100, c200, c220, c300, findings.isEmpty() ? QStringList() : findings.split(u'\n'));
    r.colour = PapLookup::colourOf(q.value(12).toString(), c100, c200, c220, c300);
    return r;
}

std::vector<CytologyLookupRow> CytologyLookup::search(const CytologyLookupConditions &c, Column order)
{
    return db::readAll(m_dm.main(), statement(c, order), [this](const QSqlRecord &r) { return rowOf(r); });
}

} // namespace tavek
