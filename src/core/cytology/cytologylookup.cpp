/*
 * Builds and runs the SQL of the cytology look-up: smears in pap_tran joined to their readings in
 * pap_lab, filtered by a CytologyLookupConditions and ordered by one Column, then turned into
 * display rows. Conditions start from opening() or from its per-smear and per-first-name variants.
 * statement() and countStatement() both take their conditions from cytologyWhere, so a count uses
 * the same filters as the search it goes with. Every value is bound by position, so the SQL text
 * and the value list must grow in step; rowOf also reads the selected columns by position.
 */
#include "core/cytology/cytologylookup.h"

#include "core/app/datamod.h"
#include "core/db/database.h"
#include "core/db/pagedquery.h"
#include "core/db/prefixrange.h"
#include "core/db/dates.h"
#include "core/db/lookupdates.h"
#include "core/db/persontext.h"
#include "core/db/sqldialect.h"
#include "core/pap/paptexts.h"

#include <QSqlRecord>

namespace tavek {

namespace {

// What each column sorts by: fixed texts, never from data. The computed
// columns sort by the columns they are made of.
QString orderBy(CytologyLookup::Column column)
{
    using C = CytologyLookup::Column;
    // Name and Count break out to the fallback below; statement() never asks for Name here because
    // it sorts names through smearsByName. Every order includes pap_tran.TR_NO, which keeps rows
    // with equal keys in a fixed order.
    switch (column) {
    // The statement reads this order in parts (keysInReadingOrder).
    case C::RefCytoNo: return QStringLiteral("pap_lab.TRAN_NO, pap_lab.CATE_100, pap_tran.TR_NO");
    case C::RefPapNo: return QStringLiteral("pap_tran.TR_NO, pap_tran.MANUAL_NO");
    case C::Name: break; // smearsByName
    case C::Age: return QStringLiteral("pap_tran.AGE, pap_tran.TR_NO");
    case C::ReportDate: return QStringLiteral("pap_lab.REPORT_DATE, pap_tran.TR_NO");
    case C::Result: return QStringLiteral("pap_lab.CATE_100, pap_lab.CATE_200, pap_lab.CATE_220, pap_lab.CATE_300, pap_tran.TR_NO");
    case C::ObtainDate: return QStringLiteral("pap_tran.OBTAIN_DATE, pap_tran.TR_NO");
    // COLLATE THAI sorts the unit names by Thai collation rather than by byte order.
    case C::Unit: return QStringLiteral("pap_tran.HOSPITAL_NAME COLLATE THAI, pap_tran.TR_NO");
    case C::LabUnit: return QStringLiteral("pap_lab.HOSPITAL_LAB_NAME COLLATE THAI, pap_tran.TR_NO");
    case C::Count: break;
    }
    return QStringLiteral("pap_lab.TRAN_NO, pap_tran.TR_NO");
}

// Only the exact text "Y" counts as set; NULL, empty or any other text is false.
bool yes(const QVariant &v) { return v.toString() == QLatin1String("Y"); }


} // namespace

void CytologyLookupConditions::setReading(Reading chosen)
{
    reading = chosen;
    // Smears without a reading have no result to match, so choosing NotReported drops any result
    // filter; the other readings keep the chosen result.
    if (chosen == Reading::NotReported)
        result = Result::All;
}

bool CytologyLookupConditions::datesApply() const
{
    // Whether the obtain-date range filters is left to db::dateRangeApplies, given the all-dates
    // flag, whether dates were chosen and the five identifying fields.
    return db::dateRangeApplies(allDates, datesChosen, {trNo, papNo, cytoNo, firstName, lastName});
}

bool CytologyLookupConditions::reportDatesApply() const
{
    return db::dateRangeApplies(allReportDates, reportDatesChosen, {trNo, papNo, cytoNo, firstName, lastName});
}

QStringList CytologyLookup::columnTitles()
{
    // Nine titles, one per Column from RefCytoNo to LabUnit, in the enum's order; Count has no
    // title.
    return {QStringLiteral("Ref.Cyto No"),    QStringLiteral("Ref.Pap No"),     QStringLiteral("ชื่อ-นามสกุล"),
            QStringLiteral("อายุ"),           QStringLiteral("วันที่ออกผล"),     QStringLiteral("ผลการอ่านเซลล์"),
            QStringLiteral("วันที่ป้าย"),       QStringLiteral("หน่วยป้ายเสมียร์"), QStringLiteral("หน่วยออกผล Lab")};
}

CytologyLookupConditions CytologyLookup::opening(const QDate &today)
{
    CytologyLookupConditions c;
    // Both ranges are set to today but stay unused, because both all-dates flags are on until the
    // user turns them off.
    c.from = c.to = c.reportFrom = c.reportTo = today;
    c.allDates = c.allReportDates = true;
    c.setReading(CytologyLookupConditions::Reading::NotReported);
    return c;
}

CytologyLookupConditions CytologyLookup::forSmear(const QString &trNo)
{
    // Starts from the opening conditions, then widens the reading to All so that a smear is found
    // whether it has been reported or not.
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

// The look-up's conditions on the smear and its reading, every value bound;
// `inner`: they leave no smear without a reading (report dates and a Cyto No
// among them).
QString cytologyWhere(const CytologyLookupConditions &c, QVariantList &values, bool &inner)
{
    // An always-true start lets every later condition be appended with " AND ".
    QString where = QStringLiteral("1 = 1");
    if (c.datesApply()) {
        where += QStringLiteral(" AND pap_tran.OBTAIN_DATE >= ? AND pap_tran.OBTAIN_DATE < ?");
        // The upper bound is the day after `to` and exclusive, so the whole last day counts: from
        // = to = today gives today <= date < tomorrow.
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
    // addReadingConditions comes first so that it always runs and appends its text and values;
    // placed after the other operands, short-circuiting could skip it. A report date or Cyto No
    // condition can only match a pap_lab row, so either one also allows the inner join.
    inner = addReadingConditions(where, c.reading, c.result) || c.reportDatesApply() || !c.cytoNo.isEmpty();
    return where;
}

QString cytologyFromWhere(const CytologyLookupConditions &c, QVariantList &values)
{
    bool inner = false;
    const QString where = cytologyWhere(c, values, inner);
    // `inner` chooses between the join that keeps smears without a reading and the one that drops
    // them.
    return smearsJoinedToReadings(where, inner);
}

// The keys of the rows in the readings' order (Ref.Cyto No: TRAN_NO, CATE_100,
// then the smear's number), each part read from an index in that order rather
// than every key sorted: the readings from idx_pap_lab_order, their TR_NO
// being the smear's. A smear without a reading sorts as one whose reading has
// neither TRAN_NO nor CATE_100 (NULLs first), so those smears come first, in
// the order of their numbers, and every other reading after them.
// `readingOrder` and `smearOrder` are the two orders as the prefixes leave them.
QString keysInReadingOrder(const QString &where, bool inner, const QString &readingOrder, const QString &smearOrder,
                           QVariantList &values)
{
    const QString keys = QStringLiteral("SELECT %1 AS SMEAR_ROW, %2 AS READING_ROW ")
                             .arg(db::rowKey(QStringLiteral("pap_tran")), db::rowKey(QStringLiteral("pap_lab")));
    const QString readings = keys + QStringLiteral("FROM pap_lab JOIN pap_tran ON pap_tran.TR_NO = pap_lab.TR_NO WHERE ") + where;
    if (inner)
        return readings + QStringLiteral(" ORDER BY ") + readingOrder;
    // Both parts repeat the where text with its placeholders, so the bound values are appended a
    // second time, in the same order.
    const QVariantList once = values;
    values += once; // the conditions stand in both parts
    // The first part takes smears whose reading has neither TRAN_NO nor CATE_100, including smears
    // with no reading at all, in smear order. The second part takes the readings with either
    // value, in reading order, so the two parts never share a row.
    return db::partsInTurn(
        {keys + smearsJoinedToReadings(where + QStringLiteral(" AND pap_lab.TRAN_NO IS NULL AND pap_lab.CATE_100 IS NULL"), false)
             + QStringLiteral(" ORDER BY ") + smearOrder,
         readings + QStringLiteral(" AND (pap_lab.TRAN_NO IS NOT NULL OR pap_lab.CATE_100 IS NOT NULL) ORDER BY ") + readingOrder});
}

} // namespace

db::Statement CytologyLookup::statement(const CytologyLookupConditions &c, Column order) const
{
    const QString columns = QStringLiteral("pap_tran.TR_NO, pap_lab.TRAN_NO, pap_lab.LAB_MANUAL_NO, pap_tran.MANUAL_NO, pap_tran.TITLE_NAME, "
                                           "pap_tran.FIRST_NAME, pap_tran.LAST_NAME, pap_tran.AGE, pap_lab.REPORT_DATE, pap_tran.OBTAIN_DATE, "
                                           "pap_tran.HOSPITAL_NAME, pap_lab.HOSPITAL_LAB_NAME, pap_lab.ADEQUACY, pap_lab.CATE_100, "
                                           "pap_lab.CATE_200, pap_lab.CATE_220, pap_lab.CATE_300, ")
                            + papFindingsColumn();
    // Passes an order text, together with the number and name prefixes, to
    // db::orderBesidePrefixes.
    const auto besidePrefixes = [&](const QString &orderText) {
        return db::orderBesidePrefixes(orderText, {c.papNo, c.cytoNo, c.firstName, c.lastName});
    };
    db::Statement s;
    if (order == Column::RefCytoNo) {
        // Dates, numbers and names narrow the rows through their own indexes
        // and sort the few they find: the order's index would read them all.
        const bool narrowed = c.datesApply() || c.reportDatesApply() || !c.trNo.isEmpty() || !c.papNo.isEmpty() || !c.cytoNo.isEmpty()
                              || !c.firstName.isEmpty() || !c.lastName.isEmpty();
        // When the search is narrowed, only the first term of each part's order text gets the "+".
        const QString sortApart = narrowed ? QStringLiteral("+") : QString();
        bool inner = false;
        // s.values is still empty at this point: cytologyWhere fills it, and keysInReadingOrder
        // may double it.
        const QString where = cytologyWhere(c, s.values, inner);
        s.sql = sortedSmearsOf(columns, keysInReadingOrder(where, inner, sortApart + QStringLiteral("pap_lab.TRAN_NO, pap_lab.CATE_100, pap_lab.TR_NO"),
                                                           sortApart + QStringLiteral("pap_tran.TR_NO"), s.values));
        return s;
    }
    const QString from = cytologyFromWhere(c, s.values);
    // Sorting by name needs the from text and its values, because smearsByName builds its own
    // ordering from them.
    s.sql = sortedSmears(columns, from, order == Column::Name ? smearsByName(m_dm.main(), from, s.values) : besidePrefixes(orderBy(order)));
    return s;
}

db::Statement CytologyLookup::countStatement(const CytologyLookupConditions &c) const
{
    db::Statement s;
    // The count takes the same from and where as the search but no order, so it matches the
    // search's rows.
    s.sql = QStringLiteral("SELECT COUNT(*) ") + cytologyFromWhere(c, s.values);
    return s;
}

CytologyLookupRow CytologyLookup::rowOf(const QSqlRecord &q)
{
    CytologyLookupRow r;
    r.trNo = q.value(0).toString();
    r.tranNo = q.value(1).toString();
    // The Cyto number combines TRAN_NO with LAB_MANUAL_NO, just as the Pap number combines TR_NO
    // with MANUAL_NO.
    r.fullCyto = numberWithReference(r.tranNo, q.value(2).toString());
    r.fullPap = numberWithReference(r.trNo, q.value(3).toString());
    r.fullName = db::fullName(q.value(4).toString(), q.value(5).toString(), q.value(6).toString());
    // A NULL age shows as empty rather than as 0.
    r.ageDesc = q.value(7).isNull() ? QString() : QString::number(q.value(7).toInt());
    r.reportDate = db::thaiStoredDate(q.value(8));
    r.obtainDate = db::thaiStoredDate(q.value(9));
    r.hospitalName = q.value(10).toString();
    r.labName = q.value(11).toString();
    // Positions 13 to 16 hold CATE_100, CATE_200, CATE_220 and CATE_300; position 12 holds
    // ADEQUACY, which only the colour uses.
    const bool c100 = yes(q.value(13)), c200 = yes(q.value(14)), c220 = yes(q.value(15)), c300 = yes(q.value(16));
    const QString findings = q.value(17).toString();
    // An empty findings text becomes an empty list, because splitting it would give one empty
    // line.
    r.result = PapLookup::resultText(c100, c200, c220, c300, findings.isEmpty() ? QStringList() : findings.split(u'\n'));
    r.colour = PapLookup::colourOf(q.value(12).toString(), c100, c200, c220, c300);
    return r;
}

std::vector<CytologyLookupRow> CytologyLookup::search(const CytologyLookupConditions &c, Column order)
{
    // Every record the statement returns is turned into one row by rowOf, in the statement's
    // order.
    return db::readAll(m_dm.main(), statement(c, order), [this](const QSqlRecord &r) { return rowOf(r); });
}

} // namespace tavek
