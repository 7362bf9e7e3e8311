/*
 * Builds the SQL pieces and readers that the statistics reports share: the FROM text over smears,
 * their readings and units, the register test, percentages and counts as text, and the record
 * lists. A list is built in three steps. baseWhere picks the standard filter for a kind of record
 * and ANDs in any extra condition. listQuery puts that filter under the kind's select list,
 * captions and order, and under a COUNT statement over fromOf's tables. setList and setDetailList
 * store closures that hand the query to readList. One `where` is appended to both statements, so
 * its aliases (t, l, h, e, a, m) must be ones that both smearFrom/fromOf and the select lists
 * write.
 */
#include "core/statistics/reporttools.h"

#include "core/db/sqldialect.h"

#include <QLocale>

#include <cmath>

namespace tavek::statistics::detail {

static const QString kTarget = QStringLiteral("(เฉพาะกลุ่มเป้าหมาย)");
static const QString kAllAges = QStringLiteral("(ทุกอายุ)");

QString suffix(const ReportConditions &c) { return c.targetOnly ? kTarget : kAllAges; }

// Smears with their reading; District adds the unit that took the smear.
QString smearTables(SmearFilter kind, bool inPapNoOrder, bool withReading)
{
    const QString smears = QStringLiteral("pap_tran t");
    // The joins and filters below still name t, so the index-order text from the dialect must keep
    // that alias.
    QString from = inPapNoOrder ? db::readInIndexOrder(smears, QStringLiteral("idx_pap_tran_pap_no")) : smears;
    // LEFT JOIN keeps smears that have no pap_lab row, with every l column null; the RESULT column
    // of the smear list tests l.TR_NO IS NULL for exactly that case.
    if (withReading)
        from += QStringLiteral(" LEFT JOIN pap_lab l ON l.TR_NO = t.TR_NO");
    // Also a LEFT JOIN, so a smear whose HOSPITAL_CODE has no id_hospital row is still read, with
    // h columns null.
    if (kind == SmearFilter::District)
        from += QStringLiteral(" LEFT JOIN id_hospital h ON h.CODE = t.HOSPITAL_CODE");
    return from;
}

QString smearFrom(SmearFilter kind, bool inPapNoOrder, bool withReading)
{
    return QStringLiteral(" FROM ") + smearTables(kind, inPapNoOrder, withReading);
}

bool filtersReading(const ReportConditions &c)
{
    // True as soon as any reading-side condition is set, either a report date bound or a
    // laboratory or reader choice. Those conditions name l columns, so the reading join must be
    // present whenever this holds.
    return c.reportFrom.isValid() || c.reportTo.isValid() || !c.lab.isEmpty() || !c.screener.isEmpty() || !c.cyto.isEmpty()
           || !c.patho.isEmpty();
}

// The woman of a record is in the register; an empty identity number matches nobody.
QString inRegister(const QString &alias)
{
    // The alias is substituted at both %1 places. A NULL or empty ID_NO fails the first test, so
    // such a record never counts as registered, even if pop_tran holds a row with an empty ID_NO.
    return QStringLiteral("(COALESCE(%1.ID_NO, '') <> '' AND EXISTS (SELECT 1 FROM pop_tran p WHERE p.ID_NO = %1.ID_NO))")
        .arg(alias);
}

// Multiplying by 100, rounding and dividing keeps two decimals: 33.3333 becomes 3333.333, then
// 3333, then 33.33.
static double rounded2(double value) { return std::round(value * 100.0) / 100.0; }

QVariant percentOf(qint64 part, qint64 whole)
{
    // A whole of zero or below yields a null QVariant typed as double, so no division happens and
    // the cell stays numeric. Example: percentOf(2, 3) gives 66.666… and then 66.67.
    if (whole <= 0)
        return QVariant(QMetaType::fromType<double>());
    return rounded2(double(part) * 100.0 / double(whole));
}

// The English locale gives comma group separators whatever the system locale is, so 1234567
// becomes "1,234,567".
QString count(qint64 n) { return QLocale(QLocale::English).toString(n); }

ReportTable readTable(db::Database &db, const Sql &sql, const QStringList &columns, const QStringList &captions)
{
    ReportTable table;
    table.columns = columns;
    table.captions = captions;
    QSqlQuery q = db.exec(sql.text, sql.values);
    while (q.next()) {
        QVariantList row;
        // Cells are taken by position, not by name, so the statement's select list must follow the
        // order of `columns`.
        for (int i = 0; i < columns.size(); ++i)
            row << q.value(i);
        table.rows.push_back(row);
    }
    return table;
}

qint64 sumColumn(const ReportTable &t, const QString &column)
{
    const int i = t.column(column);
    qint64 sum = 0;
    for (const QVariantList &row : t.rows)
        sum += row.value(i).toLongLong();
    return sum;
}

// ---- Lists of records --------------------------------------------------------

// A list of smears over more than two months of smear dates (or every date)
// is read in its order from the Pap No index: the first screen comes at once
// and no sort holds the whole list. A shorter range is read by its dates and
// sorted, a few rows.
static bool readInPapNoOrder(const ReportConditions &c)
{
    // A missing bound counts as an unlimited range. Example: a range of 62 days reads by date and
    // is sorted, while 63 days switches to Pap No index order.
    return !c.from.isValid() || !c.to.isValid() || c.from.daysTo(c.to) > 62;
}

ListQuery listQuery(ListOf kind, const Sql &where, const ReportConditions &c)
{
    Sql sql;
    QStringList columns, captions;
    switch (kind) {
    case ListOf::Smears:
    case ListOf::DistrictSmears:
        // The columns and captions are parallel lists of 22 entries each, in the same order as the
        // 22 expressions of the select below.
        columns = {"TR_NO", "PAP_NO", "MANUAL_NO", "OBTAIN_DATE", "HOSPITAL_CODE", "HOSPITAL_NAME", "UNIT_NAME", "TITLE_NAME",
                   "FIRST_NAME", "LAST_NAME", "ID_NO", "INAREA", "AGE", "REASON", "ADEQUACY", "ADEQUACY_NAME", "RESULT",
                   "READING_NO", "REPORT_DATE", "ADDRESS", "MOO_NO", "AREA_NAME"};
        captions = {"เลขที่", "Pap No", "Ref.Pap No", "วันที่ป้าย", "รหัสหน่วยป้าย", "หน่วยป้าย", "คลินิก/หน่วยย่อย", "คำนำหน้า",
                    "ชื่อ", "นามสกุล", "เลขประจำตัวประชาชน", "ใน/นอก", "อายุ", "เหตุผลที่มาตรวจ", "Adequacy", "คุณภาพการป้าย", "ผล",
                    "เลขที่อ่านผล", "วันที่อ่านผล", "ที่อยู่", "หมู่", "ตำบล/อำเภอ/จังหวัด"};
        // Values bind to the ? markers in text order. INAREA gives the first label when INAREA_HOS
        // is "Y" and the second otherwise. REASON gives "CheckUp Screening" when CHECKUP_SCR is
        // "S", else CHECKUP_OTHER_DESC. RESULT is NULL without a reading and the negative label
        // when CATE_100 is "Y". Otherwise it is a prefix, "300 " when CATE_300 is "Y", else "200 "
        // for CATE_200 or CATE_220, else empty. After the prefix come the flagged CATE_2
        // descriptions joined by " ,", so CATE_300 with subs A and B gives "300 A ,B".
        sql = Sql(QStringLiteral(
                  "SELECT t.TR_NO, t.PAP_NO, t.MANUAL_NO, t.OBTAIN_DATE, t.HOSPITAL_CODE, t.HOSPITAL_NAME, t.UNIT_NAME, "
                  "t.TITLE_NAME, t.FIRST_NAME, t.LAST_NAME, t.ID_NO, CASE WHEN t.INAREA_HOS = ? THEN ? ELSE ? END, "
                  "CAST(t.AGE AS INTEGER), CASE WHEN t.CHECKUP_SCR = ? THEN ? ELSE t.CHECKUP_OTHER_DESC END, l.ADEQUACY, "
                  "ad.ID_DESC, CASE WHEN l.TR_NO IS NULL THEN NULL WHEN l.CATE_100 = ? THEN ? "
                  "ELSE CASE WHEN l.CATE_300 = ? THEN ? WHEN l.CATE_200 = ? OR l.CATE_220 = ? THEN ? ELSE '' END "
                  "|| COALESCE((SELECT %1 FROM pap_lab_sub s JOIN id_pap f "
                  "ON f.ID_TYPE = s.CATE_TYPE AND f.ID_CODE = s.CATE_SUB WHERE s.TR_NO = t.TR_NO AND s.CATE_TYPE = ? "
                  "AND s.SELECT_FLAG = ?), '') END, l.TRAN_NO, l.REPORT_DATE, t.ADDRESS, t.MOO_NO, "
                  // The names of her area, as the address is written: " ต." " อ." " จ.", each when known.
                  "(SELECT TRIM(COALESCE(? || NULLIF(MIN(ar.TUMBON), ''), '') || COALESCE(? || NULLIF(MIN(ar.AMPHOR), ''), '') "
                  "|| COALESCE(? || NULLIF(MIN(ar.CHANGWAT), ''), '')) FROM id_area ar WHERE ar.AREA_CODE = t.AREA_CODE)")
                      .arg(db::textAggregate(QStringLiteral("f.ID_DESC"), QStringLiteral(" ,"))),
              {"Y", "ใน", "นอก", "S", "CheckUp Screening", "Y", "100 : Negative", "Y", "300 ", "Y", "Y", "200 ", "CATE_2", "Y",
               " ต.", " อ.", " จ."});
        // The statement ends at "WHERE ", so `where` must hold a condition. The adequacy lookup is
        // a LEFT JOIN, so a reading without an ADEQ code still shows, with its name null.
        sql += Sql(smearFrom(kind == ListOf::DistrictSmears ? SmearFilter::District : SmearFilter::Standard, readInPapNoOrder(c))
                   + QStringLiteral(" LEFT JOIN id_pap ad ON ad.ID_TYPE = ? AND ad.ID_CODE = l.ADEQUACY WHERE "),
                   {"ADEQ"});
        // Pap No then TR_NO follows the index order that readInPapNoOrder picks, so a long list
        // needs no full sort; TR_NO orders smears that share a Pap No.
        sql += where + Sql(QStringLiteral(" ORDER BY t.PAP_NO, t.TR_NO"));
        break;
    case ListOf::Elsewhere:
        columns = {"TR_NO", "OBTAIN_DATE", "HOSPITAL_CODE", "HOSPITAL_NAME", "TITLE_NAME", "FIRST_NAME", "LAST_NAME", "ID_NO",
                   "AGE", "INAREA_HOS", "RESULT_FLAG", "RESULT_TEXT", "LAW_ADDRESS", "LAW_MOO_NO", "LAW_AREA_CODE"};
        captions = {"เลขที่", "วันที่ป้าย", "รหัสหน่วยป้าย", "หน่วยป้าย", "คำนำหน้า", "ชื่อ", "นามสกุล", "เลขประจำตัวประชาชน",
                    "อายุ", "ในพื้นที่", "ผล", "รายละเอียดผล", "ที่อยู่ตามทะเบียน", "หมู่", "รหัสพื้นที่"};
        sql = Sql(QStringLiteral("SELECT e.TR_NO, e.OBTAIN_DATE, e.HOSPITAL_CODE, e.HOSPITAL_NAME, e.TITLE_NAME, e.FIRST_NAME, "
                                 "e.LAST_NAME, e.ID_NO, CAST(e.AGE AS INTEGER), e.INAREA_HOS, e.RESULT_FLAG, e.RESULT_TEXT, "
                                 "e.LAW_ADDRESS, e.LAW_MOO_NO, e.LAW_AREA_CODE FROM pap2_tran e WHERE "))
              + where + Sql(QStringLiteral(" ORDER BY e.OBTAIN_DATE, e.TR_NO"));
        break;
    case ListOf::Activities:
        columns = {"TR_NO", "TR_DATE", "FOLLOW_TYPE", "HOSPITAL_CODE", "HOSPITAL_NAME", "FU_HOSPITAL_CODE", "FU_HOSPITAL_NAME",
                   "REFER_HOSPITAL_NAME", "TITLE_NAME", "FIRST_NAME", "LAST_NAME", "ID_NO", "AGE", "REFER_DATE",
                   "RESULT_CODE_NAME", "TR_NOTE", "FU_USER_UPDATE_NAME"};
        captions = {"เลขที่", "วันที่", "ประเภท", "รหัสหน่วยงาน", "หน่วยงาน", "รหัสหน่วยรับรักษา", "หน่วยรับรักษา", "ส่งต่อจาก",
                    "คำนำหน้า", "ชื่อ", "นามสกุล", "เลขประจำตัวประชาชน", "อายุ", "วันที่ส่งต่อ", "ผล", "หมายเหตุ", "ผู้บันทึก"};
        // activityFilter is given a.TR_DATE in baseWhere, so this table must keep the alias a.
        sql = Sql(QStringLiteral("SELECT a.TR_NO, a.TR_DATE, a.FOLLOW_TYPE, a.HOSPITAL_CODE, a.HOSPITAL_NAME, "
                                 "a.FU_HOSPITAL_CODE, a.FU_HOSPITAL_NAME, a.REFER_HOSPITAL_NAME, a.TITLE_NAME, a.FIRST_NAME, "
                                 "a.LAST_NAME, a.ID_NO, a.AGE, a.REFER_DATE, a.RESULT_CODE_NAME, a.TR_NOTE, "
                                 "a.FU_USER_UPDATE_NAME FROM pap_activity a WHERE "))
              + where + Sql(QStringLiteral(" ORDER BY a.TR_DATE, a.TR_NO"));
        break;
    case ListOf::Colposcopy:
        columns = {"TR_NO", "VISIT_DATE", "HOSPITAL_CODE", "UNIT_NAME", "TITLE_NAME", "FIRST_NAME", "LAST_NAME", "ID_NO", "AGE",
                   "DOCTOR_CODE", "DOCTOR_NAME", "REFER_HOSPITAL_NAME", "PROCEDURES", "COL_IMP_NAME", "TREAT_NAME"};
        captions = {"เลขที่", "วันที่ตรวจ", "รหัสหน่วยงาน", "คลินิก", "คำนำหน้า", "ชื่อ", "นามสกุล", "เลขประจำตัวประชาชน",
                    "อายุ", "รหัสแพทย์", "แพทย์", "ส่งต่อจาก", "หัตถการ", "Impression", "การรักษา"};
        // The PROC and Y values come before those of `where` because their markers come first in
        // the text. Procedure names with SELECT_FLAG "Y" are joined by ", ".
        sql = Sql(QStringLiteral("SELECT m.TR_NO, m.VISIT_DATE, m.HOSPITAL_CODE, m.UNIT_NAME, m.TITLE_NAME, m.FIRST_NAME, "
                                 "m.LAST_NAME, m.ID_NO, CAST(m.AGE AS INTEGER), m.DOCTOR_CODE, m.DOCTOR_NAME, "
                                 "m.REFER_HOSPITAL_NAME, (SELECT %1 FROM cpl_tran c WHERE c.TR_NO = m.TR_NO AND c.TR_TYPE = ? "
                                 "AND c.SELECT_FLAG = ?), m.COL_IMP_NAME, m.TREAT_NAME FROM cpl_mas m WHERE ")
                      .arg(db::textAggregate(QStringLiteral("c.TR_NAME"), QStringLiteral(", "))),
                  {"PROC", "Y"})
              + where + Sql(QStringLiteral(" ORDER BY m.TR_NO"));
        break;
    }
    ListQuery list;
    list.columns = columns;
    list.captions = captions;
    list.rows = sql;
    const bool smears = kind == ListOf::Smears || kind == ListOf::DistrictSmears;
    // The count reads only the tables the filter names.
    list.count = Sql(QStringLiteral("SELECT COUNT(*)") + (smears ? QStringLiteral(", COUNT(l.TRAN_NO)") : QString()) + fromOf(kind)
                     + QStringLiteral(" WHERE "))
                 + where;
    if (smears)
        list.countedColumn = QStringLiteral("READING_NO");
    // The numbers come in the order of the count statement's columns: the total first, then, only
    // for smears, the number with a reading. Both are formatted by count(), so 1234 shows as
    // "1,234".
    list.summary = [](const QVariantList &numbers) {
        QStringList lines{QStringLiteral("จำนวนทั้งหมด %1 ราย").arg(count(numbers.value(0).toLongLong()))};
        if (numbers.size() > 1)
            lines << QStringLiteral("มีผลแล้ว %1 ราย").arg(count(numbers.value(1).toLongLong()));
        return lines;
    };
    return list;
}

ReportTable listRecords(db::Database &db, ListOf kind, const Sql &where, const ReportConditions &c)
{
    return readList(db, listQuery(kind, where, c));
}

void setList(ReportDefinition &d, std::function<ListQuery(const ReportConditions &)> list)
{
    // The lambda copies `list` before it is moved into d.list. Reversed, the run would capture a
    // moved-from function.
    d.run = [list](db::Database &db, const ReportConditions &c) { return readList(db, list(c)); };
    d.list = std::move(list);
}

void setDetailList(ReportDefinition &d, std::function<ListQuery(const ReportConditions &, const QString &)> list)
{
    // The same order as in setList: capture the copy first, then move.
    d.details = [list](db::Database &db, const ReportConditions &c, const QString &key) { return readList(db, list(c, key)); };
    d.detailList = std::move(list);
}

Sql baseWhere(ListOf records, const ReportConditions &c, const Sql &extra)
{
    Sql where;
    switch (records) {
    case ListOf::Smears:
        where = smearFilter(c);
        break;
    case ListOf::DistrictSmears:
        where = smearFilter(c, SmearFilter::District);
        break;
    case ListOf::Elsewhere:
        where = elsewhereFilter(c);
        break;
    case ListOf::Activities:
        where = activityFilter(c, QStringLiteral("a.TR_DATE"));
        break;
    case ListOf::Colposcopy:
        where = colposcopyFilter(c);
        break;
    }
    if (!extra.text.isEmpty())
        where += Sql(QStringLiteral(" AND (")) + extra + Sql(QStringLiteral(")"));
    return where;
}

QString fromOf(ListOf records)
{
    // Each case opens the table under the alias that the kind's select list and filter use. Smears
    // come in plain order with the reading joined. A value outside the switch gets an empty
    // string.
    switch (records) {
    case ListOf::Smears:
        return smearFrom(SmearFilter::Standard);
    case ListOf::DistrictSmears:
        return smearFrom(SmearFilter::District);
    case ListOf::Elsewhere:
        return QStringLiteral(" FROM pap2_tran e");
    case ListOf::Activities:
        return QStringLiteral(" FROM pap_activity a");
    case ListOf::Colposcopy:
        return QStringLiteral(" FROM cpl_mas m");
    }
    return {};
}

} // namespace tavek::statistics::detail
