// Every Pap smear report: one statement each, counting with conditional sums
// and GROUP BY, every value bound. The SQL is standard (portable to
// PostgreSQL); the one aggregate spelled differently comes from the data layer.

#include "core/statistics/papreports.h"
#include "core/statistics/reporttools.h"

#include <QRegularExpression>


namespace tavek::statistics {

namespace {

using namespace detail;

// ---- Counts grouped by a key -------------------------------------------------

struct Grouping {
    // The kind of record counted. Only Smears and DistrictSmears get their FROM clause from
    // groupedFrom's reading test; any other kind uses fromOf as it stands.
    ListOf records = ListOf::Smears;
    QString key;       // the grouped column; NULL and '' are one key
    QString name;      // the record's own copy of the key's name, or empty
    // When set, the grouped rows are LEFT JOINed to this table on ID_TYPE = codeType and ID_CODE =
    // the group's code. Its ID_DESC then comes first in the description's COALESCE, ahead of the
    // record's own copy of the name.
    QString codeTable; // the code list describing the key (id_setup, id_pap), or empty
    QString codeType;
    QString emptyName; // the name of the empty key, or empty
    // Adds an MPERCENT column, with each row's count taken against the sum of every row's count,
    // the empty key's included.
    bool percent = false;
    Sql extra;         // a further condition of the report, or empty
    // The key column names of the table (CODE, DES) and the count's.
    QString codeCaption = QStringLiteral("รหัส");
    QString nameCaption = QStringLiteral("รายการ");
};

// The smears' tables of a grouping: the reading joined only when the key, its
// name, the report's condition or the filter names a column of it.
QString groupedFrom(const ReportConditions &c, const Grouping &g)
{
    // Kinds other than the two smear lists have a single FROM clause, so there is nothing to leave
    // out.
    if (g.records != ListOf::Smears && g.records != ListOf::DistrictSmears)
        return fromOf(g.records);
    // Matches "l." at a word boundary, which is a column of the reading alias such as l.ADEQUACY.
    // Text such as t.HOSPITAL_CODE does not match. The pattern is static, so it is built once.
    static const QRegularExpression readingColumn(QStringLiteral("\\bl\\."));
    const bool reading = filtersReading(c) || g.key.contains(readingColumn) || g.name.contains(readingColumn)
                         || g.extra.text.contains(readingColumn);
    return smearFrom(g.records == ListOf::DistrictSmears ? SmearFilter::District : SmearFilter::Standard, false, reading);
}

// Takes one pass over the filtered records into a derived table g holding one row per key. The
// description is then chosen per row, and the optional join to the code list happens outside that
// pass, so it touches only the few grouped rows.
ReportTable groupedCounts(db::Database &db, const ReportConditions &c, const Grouping &g)
{
    // The description: the empty key's own, else the code list's (the list
    // filtered inside the join, so a key missing from it keeps its row), else
    // the record's copy of the name.
    Sql sql(QStringLiteral("SELECT g.CODE, CASE WHEN g.CODE = '' AND ? <> '' THEN ? ELSE COALESCE(%1g.GNAME, '') END, g.MNUM "
                           "FROM (SELECT COALESCE(%2, '') AS CODE, %3 AS GNAME, COUNT(*) AS MNUM")
                .arg(g.codeTable.isEmpty() ? QString() : QStringLiteral("s.ID_DESC, "), g.key,
                     g.name.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("MIN(%1)").arg(g.name)),
            {g.emptyName, g.emptyName});
    // The same baseWhere with g.extra is used by groupedDetails, so a row's count and the list it
    // opens agree.
    sql += Sql(groupedFrom(c, g) + QStringLiteral(" WHERE ")) + baseWhere(g.records, c, g.extra);
    // This GROUP BY must repeat the SELECT's COALESCE(key, '') exactly. Otherwise NULL and ''
    // would form two groups, both shown as the empty code.
    sql += Sql(QStringLiteral(" GROUP BY COALESCE(%1, '')) g").arg(g.key));
    // The s alias named by the "s.ID_DESC, " part of the SELECT exists only through this join. The
    // two are both chosen by codeTable being non-empty, so they must stay together.
    if (!g.codeTable.isEmpty())
        sql += Sql(QStringLiteral(" LEFT JOIN %1 s ON s.ID_TYPE = ? AND s.ID_CODE = g.CODE").arg(g.codeTable), {g.codeType});
    sql += Sql(QStringLiteral(" ORDER BY g.CODE"));
    ReportTable t = readTable(db, sql, {"CODE", "DES", "MNUM"}, {g.codeCaption, g.nameCaption, QStringLiteral("จำนวน")});
    t.keyColumn = QStringLiteral("CODE");
    // Example: rows counting 30, 0 and 90 give a total of 120. That total feeds each row's
    // percentOf and the summary line.
    const qint64 total = sumColumn(t, QStringLiteral("MNUM"));
    if (g.percent) {
        t.columns << QStringLiteral("MPERCENT");
        t.captions << QStringLiteral("ร้อยละ");
        for (QVariantList &row : t.rows)
            row << percentOf(row.value(2).toLongLong(), total);
    }
    t.summary << QStringLiteral("รวม %1 ราย").arg(count(total));
    return t;
}

// The key is the CODE of the row opened. Because the test is COALESCE(key, '') = ?, the key ''
// opens records whose key is NULL or ''. For pap_list5 with key "A1", the condition becomes
// "l.TR_NO IS NOT NULL AND COALESCE(t.PERFORM_CODE, '') = ?", bound to "A1".
ListQuery groupedDetails(const ReportConditions &c, const Grouping &g, const QString &key)
{
    // The row of an empty key lists the records whose key is empty.
    const Sql keyed = (g.extra.text.isEmpty() ? Sql() : g.extra + Sql(QStringLiteral(" AND ")))
                      + Sql(QStringLiteral("COALESCE(%1, '') = ?").arg(g.key), {key});
    return listQuery(g.records, baseWhere(g.records, c, keyed), c);
}

// The Grouping is captured by value in both lambdas, so the definition stays usable after
// papReports' local groupings are gone.
ReportDefinition grouped(ReportPage page, const QString &code, const QString &item,
                         std::function<QString(const ReportConditions &)> title, const Grouping &g)
{
    ReportDefinition d;
    d.page = page;
    d.code = code;
    d.item = item;
    d.shape = ReportShape::Grouped;
    d.title = std::move(title);
    d.run = [g](db::Database &db, const ReportConditions &c) { return groupedCounts(db, c, g); };
    setDetailList(d, [g](const ReportConditions &c, const QString &key) { return groupedDetails(c, g, key); });
    return d;
}

// A report with only a list and no counts. The records kind and the extra condition are captured
// by value, and the list is filtered by baseWhere.
ReportDefinition list(ReportPage page, const QString &code, const QString &item,
                      std::function<QString(const ReportConditions &)> title, ListOf records, Sql extra = {})
{
    ReportDefinition d;
    d.page = page;
    d.code = code;
    d.item = item;
    d.shape = ReportShape::List;
    d.title = std::move(title);
    setList(d, [records, extra](const ReportConditions &c) { return listQuery(records, baseWhere(records, c, extra), c); });
    return d;
}

// ---- The cytology categories ---------------------------------------------------

const char *const kCategories[] = {"100", "200", "300"};

// Any code other than "100" and "200" yields the CATE_300 test. Callers pass only kCategories
// entries or keys already checked by the detail list.
Sql categoryCondition(const QString &code)
{
    if (code == QLatin1String("100"))
        return Sql(QStringLiteral("l.CATE_100 = ?"), {"Y"});
    if (code == QLatin1String("200"))
        return Sql(QStringLiteral("l.CATE_200 = ? OR l.CATE_220 = ?"), {"Y", "Y"});
    return Sql(QStringLiteral("l.CATE_300 = ?"), {"Y"});
}

ReportTable categoryCounts(db::Database &db, const ReportConditions &c, ListOf records)
{
    // One pass over the smears; the three category rows are always shown.
    Sql sql(QStringLiteral("SELECT d.ID_CODE, d.ID_DESC, x.N100, x.N200, x.N300 FROM (SELECT "));
    QStringList sums;
    // Builds the three sums N100, N200 and N300 in one SELECT. Every code gets a trailing ", "
    // except the one starting with '3', which is last and is followed by FROM.
    for (const char *code : kCategories) {
        sql += Sql(QStringLiteral("SUM(CASE WHEN ")) + categoryCondition(QLatin1String(code))
               + Sql(QStringLiteral(" THEN 1 ELSE 0 END) AS N%1%2").arg(QLatin1String(code), code[0] == '3' ? QString() : QStringLiteral(", ")));
    }
    sql += Sql(fromOf(records) + QStringLiteral(" WHERE ")) + baseWhere(records, c, {});
    // The subquery x has exactly one row. The LEFT JOIN repeats it once for each category that
    // id_pap names. If none are listed, a single row with a null code remains.
    sql += Sql(QStringLiteral(") x LEFT JOIN id_pap d ON d.ID_TYPE = ? AND d.ID_CODE IN (?, ?, ?)"), {"CATE", "100", "200", "300"});
    QSqlQuery q = db.exec(sql.text, sql.values);
    QMap<QString, QString> names;
    qint64 counts[3] = {0, 0, 0};
    // Every joined row carries the same x counts, so overwriting them on each row is harmless. The
    // loop only gathers the names by code.
    while (q.next()) {
        names.insert(q.value(0).toString(), q.value(1).toString());
        for (int i = 0; i < 3; ++i)
            counts[i] = q.value(2 + i).toLongLong();
    }
    ReportTable t;
    t.columns = QStringList{"CODE", "DES", "MNUM"};
    t.captions = QStringList{"รหัส", "ผลทางเซลล์วิทยา", "จำนวน"};
    t.keyColumn = QStringLiteral("CODE");
    // The rows come from kCategories, not from the query, so all three appear even when id_pap
    // lacks a name. names.value then gives an empty description.
    for (int i = 0; i < 3; ++i) {
        const QString code = QLatin1String(kCategories[i]);
        t.rows.push_back({code, names.value(code), counts[i]});
    }
    // A smear flagged in more than one category is counted in each, so this total counts flags
    // rather than distinct smears.
    t.summary << QStringLiteral("รวม %1 ราย").arg(count(counts[0] + counts[1] + counts[2]));
    return t;
}

ReportDefinition categories(ReportPage page, const QString &item, ListOf records)
{
    ReportDefinition d;
    d.page = page;
    // Both pages use this one code, told apart by their page.
    d.code = QStringLiteral("pap_list10");
    d.item = item;
    d.shape = ReportShape::Grouped;
    d.title = [](const ReportConditions &c) { return QStringLiteral("รายงานการอ่านผลเซลล์วิทยา %1 ").arg(suffix(c)); };
    d.run = [records](db::Database &db, const ReportConditions &c) { return categoryCounts(db, c, records); };
    setDetailList(d, [records](const ReportConditions &c, const QString &key) {
        // Rejects any key other than the three. Without this check categoryCondition would quietly
        // read an unknown key as 300.
        if (key != QLatin1String("100") && key != QLatin1String("200") && key != QLatin1String("300"))
            throw Error(QStringLiteral("the rows of pap_list10 are 100, 200 and 300, not %1").arg(shortQuote(key)));
        return listQuery(records, baseWhere(records, c, categoryCondition(key)), c);
    });
    return d;
}

} // namespace

// Defined in papsummaries.cpp: the summaries by age, the in/out tables, the
// coverage tables, the unreferred abnormal results and the district reports.
std::vector<ReportDefinition> papSummaryReports();

// Definitions are kept in the order added, which follows the numbers written in their items. The
// summary reports are slotted in by take at their place within each page.
std::vector<ReportDefinition> papReports()
{
    using P = ReportPage;
    std::vector<ReportDefinition> all;
    auto add = [&all](ReportDefinition d) { all.push_back(std::move(d)); };
    // Keeps only smears that have a reading. Because it names an l. column, groupedFrom joins the
    // reading for every grouping that uses it.
    const Sql withResult(QStringLiteral("l.TR_NO IS NOT NULL"));

    // The smear-taking unit.
    add(list(P::Smear, "pap_list1", "1.รายชื่อผู้รับบริการ",
             [](const ReportConditions &c) { return QStringLiteral("รายชื่อผู้รับบริการตรวจ Pap smear %1").arg(suffix(c)); },
             ListOf::Smears));
    add(list(P::Smear, "pap_list1_2", "2.รายชื่อประชากรในพื้นที่ไปทำ Papsmear ที่อื่น",
             [](const ReportConditions &c) { return QStringLiteral("รายชื่อประชากรในพื้นที่ไปทำ Papsmear ที่อื่น %1").arg(suffix(c)); },
             ListOf::Elsewhere));
    // Built once, then copied from. take adds each definition matching page and code, nothing if
    // none matches, and every match if there are several.
    std::vector<ReportDefinition> summaries = papSummaryReports();
    auto take = [&](P page, const QString &code) {
        for (ReportDefinition &d : summaries)
            if (d.page == page && d.code == code)
                add(d);
    };
    take(P::Smear, "pap_list2");
    take(P::Smear, "pap_list2_2");
    take(P::Smear, "pap_list2_3");
    {
        Grouping g;
        g.key = QStringLiteral("t.CHECKUP_OTHER_CODE");
        g.name = QStringLiteral("t.CHECKUP_OTHER_DESC");
        g.codeTable = QStringLiteral("id_setup");
        g.codeType = QStringLiteral("PAP_REA");
        // Smears with no reason code are shown under this name instead of an empty description.
        g.emptyName = QStringLiteral("Checkup Screening");
        g.percent = true;
        g.nameCaption = QStringLiteral("เหตุผลที่มาตรวจ");
        add(grouped(P::Smear, "pap_list4", "6.รายงานผู้รับบริการ แยกตามเหตุผลที่มาตรวจ",
                    [](const ReportConditions &c) { return QStringLiteral("รายงานผู้รับบริการตรวจ Pap smear %1 แยกตามเหตุผลที่มาตรวจ").arg(suffix(c)); },
                    g));
    }
    {
        Grouping g;
        g.key = QStringLiteral("t.PERFORM_CODE");
        g.name = QStringLiteral("t.PERFORM_NAME");
        g.extra = withResult;
        g.nameCaption = QStringLiteral("ผู้ป้ายเสมียร์");
        add(grouped(P::Smear, "pap_list5", "7.รายงานผู้รับบริการ แยกตามผู้ป้ายเสมียร์",
                    [](const ReportConditions &c) { return QStringLiteral("รายงานผู้รับบริการตรวจ Pap smear %1 แยกตามผู้ป้ายเสมียร์").arg(suffix(c)); },
                    g));
    }
    {
        Grouping g;
        g.key = QStringLiteral("t.USER_UPDATE");
        g.name = QStringLiteral("t.USER_UPDATE_NAME");
        g.extra = withResult;
        g.nameCaption = QStringLiteral("ผู้บันทึก");
        add(grouped(P::Smear, "pap_list_keyin", "8.รายงานผู้รับบริการ แยกตามผู้บันทึกการป้ายเสมียร์",
                    [](const ReportConditions &c) {
                        return QStringLiteral("รายงานผู้รับบริการตรวจ Pap smear %1 แยกตามผู้บันทึกการป้ายเสมียร์").arg(suffix(c));
                    },
                    g));
    }
    // A single grouping shared by pap_list9 on the Smear and Lab pages. Its key names l.ADEQUACY,
    // so the reading is joined, and unread smears fall under the empty key shown by emptyName.
    Grouping adequacy;
    adequacy.key = QStringLiteral("l.ADEQUACY");
    adequacy.codeTable = QStringLiteral("id_pap");
    adequacy.codeType = QStringLiteral("ADEQ");
    adequacy.emptyName = QStringLiteral("รอบันทึกผล");
    adequacy.percent = true;
    adequacy.nameCaption = QStringLiteral("คุณภาพการป้าย");
    auto adequacyTitle = [](const ReportConditions &c) {
        return QStringLiteral("รายงานผลทางเซลล์วิทยา %1 แยกตามคุณภาพการป้าย").arg(suffix(c));
    };
    add(grouped(P::Smear, "pap_list9", "9.รายงานผลทางเซลล์วิทยา แยกตามคุณภาพการป้าย", adequacyTitle, adequacy));
    add(categories(P::Smear, "10.รายงานการอ่านผลเซลล์วิทยา", ListOf::Smears));

    // The follow-up types listed by pap_fu. The keyin report below counts a different pair.
    const Sql referredTypes(QStringLiteral("a.FOLLOW_TYPE IN (?, ?)"), {"R", "N"});
    add(list(P::Smear, "pap_fu", "11.รายงานการติดตามผู้ป่วย (R,T)",
             [](const ReportConditions &) { return QStringLiteral("รายงานการติดตามผู้ป่วย (R,T)"); }, ListOf::Activities,
             referredTypes));
    // A base copied by value into pap_fu_keyin and pap_fu_keyin_2. Each copy sets its own extra
    // condition, so the base stays unchanged.
    Grouping recorders;
    recorders.records = ListOf::Activities;
    recorders.key = QStringLiteral("a.FU_USER_UPDATE");
    recorders.name = QStringLiteral("a.FU_USER_UPDATE_NAME");
    recorders.codeTable = QStringLiteral("id_setup");
    recorders.codeType = QStringLiteral("KEYIN");
    recorders.nameCaption = QStringLiteral("ผู้บันทึก");
    {
        Grouping g = recorders;
        g.extra = Sql(QStringLiteral("a.FOLLOW_TYPE IN (?, ?)"), {"R", "F"});
        add(grouped(P::Smear, "pap_fu_keyin", "12.รายงานผู้บันทึกการส่งต่อ-ติดตามผู้ป่วย",
                    [](const ReportConditions &) { return QStringLiteral("รายงานผู้บันทึกการส่งต่อ-ติดตามผู้ป่วย"); }, g));
    }
    take(P::Smear, "pap_spec1");
    take(P::Smear, "pap_spec1_2");
    {
        Grouping g;
        g.key = QStringLiteral("t.PATENT_CODE");
        g.name = QStringLiteral("t.PATENT_NAME");
        g.codeTable = QStringLiteral("id_setup");
        g.codeType = QStringLiteral("PATENT");
        g.emptyName = QStringLiteral("ไม่ระบุสิทธิ");
        g.percent = true;
        g.nameCaption = QStringLiteral("สิทธิการรักษา");
        add(grouped(P::Smear, "pap_patent", "15.รายงานผู้รับบริการ แยกตามสิทธิการรักษา",
                    [](const ReportConditions &c) { return QStringLiteral("รายงานผู้รับบริการตรวจ Pap smear %1 แยกตามสิทธิการรักษา").arg(suffix(c)); },
                    g));
    }
    take(P::Smear, "pap_list14");

    // The laboratory.
    add(list(P::Lab, "pap_list1", "1.รายชื่อบริการรับอ่านผลเซลล์วิทยา",
             [](const ReportConditions &c) { return QStringLiteral("รายชื่อบริการอ่านผลเซลล์วิทยา %1").arg(suffix(c)); },
             ListOf::Smears));
    {
        Grouping g;
        g.key = QStringLiteral("t.HOSPITAL_CODE");
        g.name = QStringLiteral("t.HOSPITAL_NAME");
        g.nameCaption = QStringLiteral("สถานพยาบาลป้าย");
        add(grouped(P::Lab, "pap_lab1", "2.จำนวนการรับอ่านผลเซลล์วิทยา แยกตามสถานพยาบาลป้าย",
                    [](const ReportConditions &c) { return QStringLiteral("จำนวนการรับอ่านผลเซลล์วิทยา %1 แยกตามสถานพยาบาลป้าย ").arg(suffix(c)); },
                    g));
    }
    add(grouped(P::Lab, "pap_list9", "3.รายงานผลทางเซลล์วิทยา แยกตามคุณภาพการป้าย", adequacyTitle, adequacy));
    add(categories(P::Lab, "4.รายงานการอ่านผลเซลล์วิทยา", ListOf::Smears));
    struct Reader {
        // The key and name are ASCII column names read as Latin-1. The item holds Thai text and is
        // read with fromUtf8 below.
        const char *code, *item, *key, *name, *who;
    };
    const Reader readers[] = {
        {"pap_list6", "5.รายงานการอ่านผล แยกตาม Screener", "l.SCREENER_CODE", "l.SCREENER_NAME", "(Screener)"},
        {"pap_list7", "6.รายงานการอ่านผล แยกตาม Cytologist", "l.CYTO_CODE", "l.CYTO_NAME", "(Cytologist)"},
        {"pap_list8", "7.รายงานการอ่านผล แยกตาม Pathologist", "l.PATHO_CODE", "l.PATHO_NAME", "(Pathologist)"},
    };
    for (const Reader &r : readers) {
        Grouping g;
        g.key = QLatin1String(r.key);
        g.name = QLatin1String(r.name);
        g.extra = withResult;
        g.nameCaption = QStringLiteral("ผู้ปฎิบัติ");
        // Copied into the title lambda, which outlives this loop's Reader.
        const QString who = QLatin1String(r.who);
        add(grouped(P::Lab, QLatin1String(r.code), QString::fromUtf8(r.item),
                    [who](const ReportConditions &c) { return QStringLiteral("รายงานการอ่านผลเซลล์วิทยา %1 แยกตามผู้ปฎิบัติ %2").arg(suffix(c), who); },
                    g));
    }
    {
        Grouping g;
        g.key = QStringLiteral("l.LAB_USER_UPDATE");
        g.name = QStringLiteral("l.LAB_USER_UPDATE_NAME");
        g.extra = withResult;
        g.nameCaption = QStringLiteral("ผู้บันทึก");
        add(grouped(P::Lab, "pap_list_keyinlab", "8.รายงานการอ่านผล แยกตามผู้บันทึกการอ่าน",
                    [](const ReportConditions &c) { return QStringLiteral("รายงานการอ่านผลเซลล์วิทยา %1 แยกตามผู้บันทึกการอ่าน").arg(suffix(c)); },
                    g));
    }

    // The referral and colposcopy unit.
    const Sql receivedTypes(QStringLiteral("a.FOLLOW_TYPE IN (?, ?, ?, ?)"), {"G", "T", "H", "N"});
    add(list(P::Referral, "pap_fu_2", "1.รายงานการรับส่งต่อ-รักษาผู้ป่วย",
             [](const ReportConditions &) { return QStringLiteral("รายงานการรับส่งต่อ-รักษาผู้ป่วย"); }, ListOf::Activities,
             receivedTypes));
    {
        Grouping g = recorders;
        g.extra = receivedTypes;
        add(grouped(P::Referral, "pap_fu_keyin_2", "2.รายงานการรับส่งต่อ-รักษาผู้ป่วย แยกตามผู้บันทึกการติดตามผล",
                    [](const ReportConditions &) { return QStringLiteral("รายงานการรับส่งต่อ-รักษาผู้ป่วย แยกตามผู้บันทึกการติดตามผล"); }, g));
    }
    add(list(P::Referral, "col_list", "3.รายชื่อผู้รับบริการ Colposcopy",
             [](const ReportConditions &) { return QStringLiteral("รายชื่อผู้รับบริการ Colposcopy "); }, ListOf::Colposcopy));
    {
        Grouping g;
        // Colposcopy records are read under alias m, so the key and name use that alias.
        // groupedFrom takes fromOf for them.
        g.records = ListOf::Colposcopy;
        g.key = QStringLiteral("m.DOCTOR_CODE");
        g.name = QStringLiteral("m.DOCTOR_NAME");
        g.codeTable = QStringLiteral("id_setup");
        g.codeType = QStringLiteral("DOC_CODE");
        g.nameCaption = QStringLiteral("แพทย์");
        add(grouped(P::Referral, "col_list2", "4.รายงานผู้รับบริการ Colposcopy แยกตามแพทย์",
                    [](const ReportConditions &) { return QStringLiteral("รายงานผู้รับบริการ Colposcopy  แยกตามแพทย์"); }, g));
    }

    // The district and province.
    for (const char *code : {"pap_pv1", "pap_pv1_2", "pap_pv2", "pap_spec2", "pap_spec2_2", "pap_pappv1", "papvia_amp9"})
        take(P::District, QLatin1String(code));
    return all;
}

} // namespace tavek::statistics
