/*
 * Builds the SQL for looking up Pap smears (pap_tran) with their readings (pap_lab) and turns each
 * result record into a display row with a result text and a colour. The WHERE text and its bound
 * values grow together in one `db::Statement`: smearWhere adds the smear conditions,
 * addReadingConditions adds the reading conditions and decides between JOIN and LEFT JOIN, and the
 * ORDER BY is built afterwards from that same FROM/WHERE. Rows are fetched in two steps: a
 * subquery sorts only row keys, and the full columns are then joined back by key. The column list
 * in `statement` must stay in the order that `rowOf` reads by index.
 */
#include "core/pap/paplookup.h"

#include "core/app/datamod.h"
#include "core/db/database.h"
#include "core/db/pagedquery.h"
#include "core/db/dates.h"
#include "core/db/lookupdates.h"
#include "core/db/persontext.h"
#include "core/db/prefixrange.h"
#include "core/db/sqldialect.h"
#include "core/pap/paptexts.h"

#include <QSqlRecord>

namespace tavek {

namespace {

// The woman's number in the local register, when she is in it.
const QString &popIdNo()
{
    // Gives the smear's ID_NO when pop_tran has a row with that number, and NULL otherwise; MAX
    // turns the match into a single value.
    static const QString sql = QStringLiteral("(SELECT MAX(pop_tran.ID_NO) FROM pop_tran WHERE pop_tran.ID_NO = pap_tran.ID_NO)");
    return sql;
}

// What each column sorts by: fixed texts, never from data.
QString orderBy(PapLookup::Column column)
{
    using C = PapLookup::Column;
    // Every order after the first key falls back to TR_NO, so rows that tie on the column keep a
    // fixed order. Name gets its order from smearsByName; Count and Name end at the plain TR_NO
    // order.
    switch (column) {
    case C::RefPapNo: return QStringLiteral("pap_tran.TR_NO, pap_tran.MANUAL_NO");
    case C::PapNo: return QStringLiteral("pap_tran.PAP_NO, pap_tran.TR_NO");
    case C::Name: break; // smearsByName
    case C::Pop: return popIdNo() + QStringLiteral(" DESC, pap_tran.TR_NO");
    case C::Age: return QStringLiteral("pap_tran.AGE, pap_tran.TR_NO");
    case C::ObtainDate: return QStringLiteral("pap_tran.OBTAIN_DATE, pap_tran.TR_NO");
    case C::Address: return QStringLiteral("pap_tran.AREA_CODE, pap_tran.TR_NO");
    case C::SubUnit: return QStringLiteral("pap_tran.UNIT_NAME COLLATE THAI, pap_tran.TR_NO");
    case C::Unit: return QStringLiteral("pap_tran.HOSPITAL_NAME COLLATE THAI, pap_tran.TR_NO");
    case C::ReportDate: return QStringLiteral("pap_lab.REPORT_DATE, pap_tran.TR_NO");
    case C::LabUnit: return QStringLiteral("pap_lab.HOSPITAL_LAB_NAME COLLATE THAI, pap_tran.TR_NO");
    case C::Result: return QStringLiteral("pap_lab.CATE_100, pap_lab.CATE_200, pap_lab.CATE_220, pap_lab.CATE_300, pap_tran.TR_NO");
    case C::Count: break;
    }
    return QStringLiteral("pap_tran.TR_NO");
}

// Only the exact text "Y" counts as true; NULL, empty or any other value is false.
bool yes(const QVariant &v) { return v.toString() == QLatin1String("Y"); }

} // namespace

// A result filter needs a reading, so choosing NotReported resets result to All.
// addReadingConditions also ignores result in that case.
void PapLookupConditions::setReading(Reading chosen)
{
    reading = chosen;
    if (chosen == Reading::NotReported)
        result = Result::All;
}

bool PapLookupConditions::datesApply() const { return db::dateRangeApplies(allDates, datesChosen, {papNo, firstName, lastName}); }

QStringList PapLookup::columnTitles()
{
    return {QStringLiteral("Ref.Pap No"), QStringLiteral("Pap No"), QStringLiteral("ชื่อ-นามสกุล"), QStringLiteral("Pop"),
            QStringLiteral("อายุ"), QStringLiteral("วันที่ป้าย"), QStringLiteral("ที่อยู่"), QStringLiteral("หน่วยงานย่อย"),
            QStringLiteral("หน่วยป้าย"), QStringLiteral("วันที่ออกผล"), QStringLiteral("สถานที่ออกผล Lab"),
            QStringLiteral("ผลการอ่านเซลล์")};
}

const QStringList &PapLookup::readingItems()
{
    static const QStringList items{QStringLiteral("ทั้งหมด"), QStringLiteral("เฉพาะที่ออกผลแล้ว"), QStringLiteral("เฉพาะที่ยังไม่ออกผล")};
    return items;
}

const QStringList &PapLookup::targetItems()
{
    static const QStringList items{QStringLiteral("ทั้งหมด"), QStringLiteral("เฉพาะกลุ่มเป้าหมาย")};
    return items;
}

const QStringList &PapLookup::resultItems()
{
    static const QStringList items{QStringLiteral("ทั้งหมด"), QStringLiteral("เฉพาะ Normal"), QStringLiteral("เฉพาะ Abnormal")};
    return items;
}

// Starting conditions: a one-day range of today, restricted to the program's own unit code.
PapLookupConditions PapLookup::opening(const QDate &today) const
{
    PapLookupConditions c;
    c.from = c.to = today;
    c.unitCode = m_dm.values().org_code;
    return c;
}

// Result is set after setReading, so setReading's reset of result cannot undo the Abnormal choice.
PapLookupConditions PapLookup::abnormalReadingsOf(const QString &papNo) const
{
    PapLookupConditions c = opening(QDate::currentDate());
    c.papNo = papNo;
    c.allDates = true;
    c.setReading(PapLookupConditions::Reading::Reported);
    c.result = PapLookupConditions::Result::Abnormal;
    return c;
}

// Adequacy "030" takes precedence over every category. Otherwise any of 200/220/300 gives red,
// even when 100 is also set. For example, cate100 and cate300 both set gives Red, and cate100
// alone gives Blue.
PapLookupRow::Colour PapLookup::colourOf(const QString &adequacy, bool cate100, bool cate200, bool cate220, bool cate300)
{
    if (adequacy == QLatin1String("030"))
        return PapLookupRow::Colour::Maroon;
    if (cate200 || cate220 || cate300)
        return PapLookupRow::Colour::Red;
    if (cate100)
        return PapLookupRow::Colour::Blue;
    return PapLookupRow::Colour::Default;
}

// Default maps to an invalid, default-constructed QColor, which callers get as no colour.
QColor PapLookup::colour(PapLookupRow::Colour colour)
{
    switch (colour) {
    case PapLookupRow::Colour::Maroon: return QColor(128, 0, 0);
    case PapLookupRow::Colour::Red: return QColor(255, 0, 0);
    case PapLookupRow::Colour::Blue: return QColor(0, 0, 255);
    case PapLookupRow::Colour::Default: break;
    }
    return {};
}

// Only cate100 adds words. The 200/220/300 flags only add a comma when text already exists, and
// the findings supply their descriptions. For example, cate200 alone with findings {"X"} gives " :
// X".
QString PapLookup::resultText(bool cate100, bool cate200, bool cate220, bool cate300, const QStringList &findings)
{
    QString text;
    if (cate100)
        text = QStringLiteral("Negative for Intraepithelial Lesion or Malignancy");
    if ((cate200 || cate220) && !text.isEmpty())
        text += u',';
    if (cate300 && !text.isEmpty())
        text += u',';
    if (!findings.isEmpty())
        text += QStringLiteral(" : ") + findings.join(QStringLiteral(" ,"));
    return text;
}

// Appends the reading conditions and returns whether a reading row must exist. Reported, or a
// Normal/Abnormal filter (which tests pap_lab columns that are NULL without a reading), returns
// true, so an inner join gives the same rows. NotReported must return false because its IS NULL
// test needs the LEFT JOIN.
bool addReadingConditions(QString &where, PapLookupConditions::Reading reading, PapLookupConditions::Result result)
{
    using Reading = PapLookupConditions::Reading;
    using Result = PapLookupConditions::Result;
    if (reading == Reading::Reported)
        where += QStringLiteral(" AND pap_lab.TRAN_NO IS NOT NULL");
    else if (reading == Reading::NotReported)
        where += QStringLiteral(" AND pap_lab.TRAN_NO IS NULL");
    if (reading != Reading::NotReported) {
        if (result == Result::Normal)
            where += QStringLiteral(" AND pap_lab.CATE_100 = 'Y'");
        else if (result == Result::Abnormal)
            where += QStringLiteral(" AND (pap_lab.CATE_200 = 'Y' OR pap_lab.CATE_220 = 'Y' OR pap_lab.CATE_300 = 'Y')");
    }
    return reading == Reading::Reported || (reading != Reading::NotReported && result != Result::All);
}

// `where` goes straight after WHERE, so it must not be empty; smearWhere always starts it with "1
// = 1".
QString smearsJoinedToReadings(const QString &where, bool innerJoin)
{
    return QStringLiteral("FROM pap_tran %1 pap_lab ON pap_tran.TR_NO = pap_lab.TR_NO WHERE ")
               .arg(innerJoin ? QStringLiteral("JOIN") : QStringLiteral("LEFT JOIN"))
           + where;
}

// `where` is taken by value, so the reading conditions are added to a copy.
QString smearsWithReadings(QString where, PapLookupConditions::Reading reading, PapLookupConditions::Result result,
                           bool readingNeeded)
{
    const bool needed = addReadingConditions(where, reading, result) || readingNeeded;
    return smearsJoinedToReadings(where, needed);
}

// The key subquery carries both row keys, sorted. The reading can then be found by READING_ROW
// without joining on TR_NO again.
QString sortedSmears(const QString &columns, const QString &fromWhere, const QString &order)
{
    return sortedSmearsOf(columns, QStringLiteral("SELECT %1 AS SMEAR_ROW, %2 AS READING_ROW ")
                                       .arg(db::rowKey(QStringLiteral("pap_tran")), db::rowKey(QStringLiteral("pap_lab")))
                                       + fromWhere + QStringLiteral(" ORDER BY ") + order);
}

// Joins each sorted key back to its pap_tran row. The pap_lab row is found either by the
// READING_ROW key from the subquery or by TR_NO. The LEFT JOIN keeps a smear that has no reading.
QString sortedSmearsOf(const QString &columns, const QString &sortedKeys, bool keysHoldReading)
{
    const QString smear = db::rowKey(QStringLiteral("pap_tran"));
    const QString reading = keysHoldReading ? db::rowKey(QStringLiteral("pap_lab")) + QStringLiteral(" = sorted.READING_ROW")
                                            : QStringLiteral("pap_tran.TR_NO = pap_lab.TR_NO");
    return QStringLiteral("SELECT ") + columns + u' '
           + db::fromSortedKeys(sortedKeys, QStringLiteral("sorted CROSS JOIN pap_tran LEFT JOIN pap_lab ON %2 WHERE %1 = sorted.SMEAR_ROW")
                                                .arg(smear, reading));
}

// The count stops at kFew rows through LIMIT, so it stays bounded even for a broad prefix. The
// statement's values are bound here, so every placeholder in fromWhere must already be in
// `values`. For example, 150 matches gives "+pap_tran.NAME_SORT, pap_tran.TR_NO", and those few
// rows are sorted after filtering. 20000 or more keeps the index order.
QString smearsByName(db::Database &db, const QString &fromWhere, const QVariantList &values)
{
    constexpr int kFew = 20000;
    const QString order = QStringLiteral("pap_tran.NAME_SORT, pap_tran.TR_NO");
    const qint64 found = db.scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 %1 LIMIT %2)").arg(fromWhere).arg(kFew), values).toLongLong();
    // The unary plus keeps the name index from serving the order.
    return found < kFew ? u'+' + order : order;
}

namespace {

// The look-up's conditions on the smear, every value bound.
QString smearWhere(const PapLookupConditions &c, QVariantList &values)
{
    // The always-true start lets every condition below begin with AND.
    QString where = QStringLiteral("1 = 1");
    if (c.datesApply()) {
        where += QStringLiteral(" AND pap_tran.OBTAIN_DATE >= ? AND pap_tran.OBTAIN_DATE < ?");
        values << db::SqlDate(c.from) << db::SqlDate(c.to.addDays(1));
    }
    db::prefixCondition(where, values, QLatin1StringView("pap_tran.PAP_NO"), c.papNo);
    // The first name limits both a NAME_SORT range and a FIRST_NAME prefix.
    db::nameSortRange(where, values, QLatin1StringView("pap_tran.NAME_SORT"), c.firstName);
    db::prefixCondition(where, values, QLatin1StringView("pap_tran.FIRST_NAME"), c.firstName);
    db::prefixCondition(where, values, QLatin1StringView("pap_tran.LAST_NAME"), c.lastName);
    if (!c.unitCode.isEmpty()) {
        where += QStringLiteral(" AND pap_tran.HOSPITAL_CODE = ?");
        values << c.unitCode;
    }
    if (!c.subUnit.isEmpty()) {
        where += QStringLiteral(" AND pap_tran.UNIT_NAME = ?");
        values << c.subUnit;
    }
    // Only ages equal to a FROM_AGE of a PAP row in pap_age are kept.
    if (c.target == PapLookupConditions::Target::TargetOnly)
        where += QStringLiteral(" AND pap_tran.AGE IN (SELECT FROM_AGE FROM pap_age WHERE TR_TYPE = 'PAP')");
    return where;
}

// The FROM and WHERE of the look-up, every value bound.
QString fromWhere(const PapLookupConditions &c, QVariantList &values)
{
    // Passing false means the inner join is used only when the reading conditions require it.
    return smearsWithReadings(smearWhere(c, values), c.reading, c.result, false);
}

// Whether the column sorts by the reading's columns.
bool sortsByReading(PapLookup::Column column)
{
    using C = PapLookup::Column;
    // These three are the columns whose orderBy keys come from pap_lab.
    return column == C::ReportDate || column == C::LabUnit || column == C::Result;
}

} // namespace

// Joins the descriptions of the smear's selected CATE_2 sub-findings with newlines; rowOf splits
// them on '\n'. With no finding the value is NULL, which reads back as empty. The unary plus on
// CATE_TYPE and SELECT_FLAG stops their indexes from being used.
QString papFindingsColumn()
{
    return QStringLiteral(
        "(SELECT GROUP_CONCAT(id_pap.ID_DESC, char(10)) FROM pap_lab_sub JOIN id_pap ON pap_lab_sub.CATE_TYPE = id_pap.ID_TYPE "
        " AND pap_lab_sub.CATE_SUB = id_pap.ID_CODE WHERE pap_lab_sub.TR_NO = pap_tran.TR_NO "
        " AND +pap_lab_sub.CATE_TYPE = 'CATE_2' AND +pap_lab_sub.SELECT_FLAG = 'Y') AS FINDINGS");
}

// The position of each column here is the index rowOf reads. POP_ID_NO, the last column, is not
// read by rowOf.
db::Statement PapLookup::statement(const PapLookupConditions &c, Column order) const
{
    db::Statement s;
    const QString columns =
        QStringLiteral("pap_tran.TR_NO, pap_tran.ID_NO, pap_tran.MANUAL_NO, pap_tran.PAP_NO, pap_tran.TITLE_NAME, pap_tran.FIRST_NAME, "
                       "pap_tran.LAST_NAME, pap_tran.INAREA_HOS, pap_tran.AGE, pap_tran.OBTAIN_DATE, pap_tran.AREA_CODE, pap_tran.UNIT_NAME, "
                       "pap_tran.HOSPITAL_NAME, pap_lab.REPORT_DATE, pap_lab.HOSPITAL_LAB_NAME, pap_lab.ADEQUACY, pap_lab.CATE_100, "
                       "pap_lab.CATE_200, pap_lab.CATE_220, pap_lab.CATE_300, ")
        + papFindingsColumn() + QStringLiteral(", ") + popIdNo() + QStringLiteral(" AS POP_ID_NO");
    // Call this only after smearWhere has filled s.values for `from`, because smearsByName runs
    // its count with those values.
    const auto orderText = [&](const QString &from) {
        return order == Column::Name ? smearsByName(m_dm.main(), from, s.values)
                                     : db::orderBesidePrefixes(orderBy(order), {c.papNo, c.firstName, c.lastName});
    };
    // Neither a condition nor the order on the reading: the smears' keys are
    // sorted alone and each row's reading is joined as it is read, so that a
    // search of many smears (a name prefix) reads no reading before its first
    // screen. The rows are the same: the reading is joined as the count joins it.
    if (c.reading == PapLookupConditions::Reading::All && c.result == PapLookupConditions::Result::All && !sortsByReading(order)) {
        // The values are bound once here and shared by the key query and the name count.
        const QString from = QStringLiteral("FROM pap_tran WHERE ") + smearWhere(c, s.values);
        s.sql = sortedSmearsOf(columns,
                               QStringLiteral("SELECT %1 AS SMEAR_ROW ").arg(db::rowKey(QStringLiteral("pap_tran"))) + from
                                   + QStringLiteral(" ORDER BY ") + orderText(from),
                               false);
        return s;
    }
    // A reading condition or a reading sort column needs pap_lab inside the key query, with the
    // join chosen by addReadingConditions.
    const QString from = fromWhere(c, s.values);
    s.sql = sortedSmears(columns, from, orderText(from));
    return s;
}

// Always uses the joined form. As the comment in statement notes, it counts the same rows as the
// key-only path.
db::Statement PapLookup::countStatement(const PapLookupConditions &c) const
{
    db::Statement s;
    s.sql = QStringLiteral("SELECT COUNT(*) ") + fromWhere(c, s.values);
    return s;
}

// The indexes follow the column order in statement. Pop comes from INAREA_HOS (7), not from
// POP_ID_NO. An age that is NULL stays empty rather than showing 0.
PapLookupRow PapLookup::rowOf(const QSqlRecord &q) const
{
    PapLookupRow r;
    r.trNo = q.value(0).toString();
    r.idNo = q.value(1).toString();
    r.fullPap = numberWithReference(r.trNo, q.value(2).toString());
    r.papNo = q.value(3).toString();
    r.fullName = db::fullName(q.value(4).toString(), q.value(5).toString(), q.value(6).toString());
    r.isPop = yes(q.value(7)) ? QStringLiteral("Pop") : QString();
    r.ageDesc = q.value(8).isNull() ? QString() : QString::number(q.value(8).toInt());
    r.obtainDate = db::thaiStoredDate(q.value(9).toString());
    r.changwat = m_dm.areaNames().value(q.value(10).toString()).changwat;
    r.unitName = q.value(11).toString();
    r.hospitalName = q.value(12).toString();
    r.reportDate = db::thaiStoredDate(q.value(13).toString());
    r.labName = q.value(14).toString();
    // The four flags are read once and used for both the result text and the colour.
    const bool c100 = yes(q.value(16)), c200 = yes(q.value(17)), c220 = yes(q.value(18)), c300 = yes(q.value(19));
    const QString findings = q.value(20).toString();
    // Splitting an empty QString gives one empty element, so the empty case is passed as an empty
    // list instead.
    r.result = resultText(c100, c200, c220, c300, findings.isEmpty() ? QStringList() : findings.split(u'\n'));
    r.colour = colourOf(q.value(15).toString(), c100, c200, c220, c300);
    return r;
}

// Reads every matching row at once through readAll.
std::vector<PapLookupRow> PapLookup::search(const PapLookupConditions &c, Column order)
{
    return db::readAll(m_dm.main(), statement(c, order), [this](const QSqlRecord &r) { return rowOf(r); });
}

} // namespace tavek
