// The Pap smear reports with tables of their own: in and outside the area by
// age group, the coverage tables, the summaries by age with their text, the
// unreferred abnormal results and the district reports. One statement each.

#include "core/statistics/papreports.h"
#include "core/statistics/reporttools.h"

#include <QLocale>

namespace tavek::statistics {

namespace {

using namespace detail;

// The finding codes of the summary by age, in column order.
const QStringList kFindingCodes = {"211", "212", "221", "222", "231", "232", "234", "241", "251", "261", "262", "263",
                                   "271", "272", "273", "281", "291", "292", "293", "301", "302", "303", "304", "305",
                                   "306", "307", "308"};
const QStringList kPreCancer = {"211", "212", "221", "222", "231", "232", "234", "241",
                                "261", "262", "263", "271", "272", "273", "281"};
const QStringList kCancer = {"251", "291", "292", "293", "301", "302", "303", "304", "305", "306", "307", "308"};

// Findings of the unreferred abnormal results, by the kind ticked.
const QStringList kHighGrade = {"231", "232", "212", "234", "261", "262", "263", "271", "272", "273", "281"};
const QStringList kLowGrade = {"211", "222", "221"};
const QStringList kCancerKind = {"251", "291", "292", "293", "301", "302", "303", "304", "305", "306", "307", "308", "309"};
// Cancer as the district coverage counts it (the highest finding of a smear).
const QStringList kCoverageCancer = {"251", "291", "292", "293", "301", "302", "303", "304", "305",
                                     "306", "307", "308", "309", "310"};

QVariantList variants(const QStringList &texts)
{
    QVariantList v;
    for (const QString &t : texts)
        v << t;
    return v;
}

QString marks(qsizetype n) { return QStringList(n, QStringLiteral("?")).join(QStringLiteral(", ")); }

Sql inList(const QString &column, const QStringList &codes)
{
    return Sql(QStringLiteral("%1 IN (%2)").arg(column, marks(codes.size())), variants(codes));
}

ReportDefinition define(ReportPage page, const QString &code, const QString &item, ReportShape shape,
                        std::function<QString(const ReportConditions &)> title)
{
    ReportDefinition d;
    d.page = page;
    d.code = code;
    d.item = item;
    d.shape = shape;
    d.title = std::move(title);
    return d;
}

int ageKey(const QString &key)
{
    bool ok = false;
    const int age = key.toInt(&ok);
    if (!ok)
        throw Error(QStringLiteral("the rows of this report are ages; %1 is not one").arg(shortQuote(key)));
    return age;
}

// The band whose lowest age is `key` holds the age column.
Sql inBandOf(const QString &ageColumn, const QString &key)
{
    return Sql(QStringLiteral("EXISTS (SELECT 1 FROM ")) + papAgeBands()
           + Sql(QStringLiteral(" bk WHERE bk.FROM_AGE = ? AND %1 >= bk.FROM_AGE AND %1 <= bk.TO_AGE)").arg(ageColumn),
                 {ageKey(key)});
}

// ---- In and outside the area, by age group -------------------------------------

enum class Area { Register, InAreaFlag };

Sql inArea(Area area, const QString &alias)
{
    return area == Area::Register ? Sql(inRegister(alias)) : Sql(alias + QStringLiteral(".INAREA_HOS = ?"), {"Y"});
}

ReportTable inOutTable(db::Database &db, const ReportConditions &c, Area area, SmearFilter kind)
{
    // The smears are counted by age first, once each, and the few ages then
    // summed into their bands: joined to the bands directly, the planner read
    // every smear of the range once per band.
    Sql sql(QStringLiteral("SELECT CAST(b.FROM_AGE AS INTEGER), b.AGE_DESC, COALESCE(x.INGRP, 0), COALESCE(x.MNUM, 0) - COALESCE(x.INGRP, 0), "
                           "COALESCE(x.MNUM, 0) FROM "));
    sql += papAgeBands() + Sql(QStringLiteral(" b LEFT JOIN (SELECT bb.FROM_AGE AS FROM_AGE, bb.TO_AGE AS TO_AGE, SUM(g.INGRP) AS INGRP, "
                                              "SUM(g.MNUM) AS MNUM FROM (SELECT t.AGE AS AGE, SUM(CASE WHEN "));
    sql += inArea(area, QStringLiteral("t")) + Sql(QStringLiteral(" THEN 1 ELSE 0 END) AS INGRP, COUNT(*) AS MNUM"));
    sql += Sql(smearFrom(kind, false, filtersReading(c)) + QStringLiteral(" WHERE ")) + smearFilter(c, kind);
    sql += Sql(QStringLiteral(" GROUP BY t.AGE) g JOIN ")) + papAgeBands()
           + Sql(QStringLiteral(" bb ON g.AGE >= bb.FROM_AGE AND g.AGE <= bb.TO_AGE GROUP BY bb.FROM_AGE, bb.TO_AGE) x "
                                "ON x.FROM_AGE = b.FROM_AGE AND x.TO_AGE = b.TO_AGE ORDER BY b.FROM_AGE, b.TO_AGE"));
    ReportTable t = readTable(db, sql, {"FROM_AGE", "AGE_DESC", "INGRP", "OUTGRP", "MNUM"},
                              {"อายุ", "กลุ่มอายุ", "ในพื้นที่", "นอกพื้นที่", "รวม"});
    t.keyColumn = QStringLiteral("FROM_AGE");
    t.summary << QStringLiteral("ในพื้นที่ %1 ราย  นอกพื้นที่ %2 ราย  รวม %3 ราย")
                     .arg(count(sumColumn(t, "INGRP")), count(sumColumn(t, "OUTGRP")), count(sumColumn(t, "MNUM")));
    return t;
}

ReportDefinition inOut(ReportPage page, const QString &code, const QString &item, const QString &title, Area area)
{
    const SmearFilter kind = page == ReportPage::District ? SmearFilter::District : SmearFilter::Standard;
    const ListOf records = page == ReportPage::District ? ListOf::DistrictSmears : ListOf::Smears;
    ReportDefinition d = define(page, code, item, ReportShape::InOut, [title](const ReportConditions &) { return title; });
    d.run = [area, kind](db::Database &db, const ReportConditions &c) { return inOutTable(db, c, area, kind); };
    setDetailList(d, [records](const ReportConditions &c, const QString &key) {
        return listQuery(records, baseWhere(records, c, inBandOf(QStringLiteral("t.AGE"), key)), c);
    });
    return d;
}

// ---- Coverage --------------------------------------------------------------------

// The age this year of a register row, from its birth year (none without one).
Sql registerAge(const ReportConditions &c)
{
    return Sql(QStringLiteral("(? - CAST(NULLIF(p.BIRTH_YEAR, '') AS INTEGER))"), {c.asOf.year() + 543});
}

const Sql kLiving(QStringLiteral("COALESCE(p.DEAD_FLAG, '') = '' AND COALESCE(p.BIRTH_YEAR, '') <> ''"));

// The living women of the register counted by birth year, with their age this
// year: a derived table (AGE, N) read in the order of the birth-year index,
// without a sort of every woman.
Sql livingByAge(const ReportConditions &c)
{
    return Sql(QStringLiteral("(SELECT ")) + registerAge(c)
           + Sql(QStringLiteral(" AS AGE, COUNT(*) AS N FROM pop_tran p WHERE ")) + kLiving + Sql(QStringLiteral(" GROUP BY p.BIRTH_YEAR)"));
}

// Women of the register with smears here under the filter, each once at her
// highest age: a derived table (ID_NO, AGE). The smears are grouped by woman
// first and each woman then looked up in the register, in the order of her
// number (the look-ups walk the register's index instead of jumping about).
Sql womenHere(const ReportConditions &c)
{
    return Sql(QStringLiteral("(SELECT w1.ID_NO AS ID_NO, w1.AGE AS AGE FROM (SELECT t.ID_NO AS ID_NO, MAX(t.AGE) AS AGE")
               + smearFrom(SmearFilter::Coverage, false, filtersReading(c)) + QStringLiteral(" WHERE "))
           + smearFilter(c, SmearFilter::Coverage)
           + Sql(QStringLiteral(" GROUP BY t.ID_NO) w1 WHERE ") + inRegister(QStringLiteral("w1")) + QStringLiteral(")"));
}

const QVariantList kCoverageAges = {35, 40, 45, 50, 55, 60};

void addCoverageTotals(ReportTable &t)
{
    const int total = t.column(QStringLiteral("MTOTAL"));
    const int pop = t.column(QStringLiteral("MPOP"));
    for (QVariantList &row : t.rows) {
        const qint64 sum = row[t.column(QStringLiteral("MNUM"))].toLongLong() + row[t.column(QStringLiteral("MOTH"))].toLongLong();
        row[total] = sum;
        row[t.column(QStringLiteral("MPERCENT"))] = percentOf(sum, row[pop].toLongLong());
    }
    t.summary << QStringLiteral("รวม ประชากร %1 ราย  ป้ายที่หน่วยป้าย %2 ราย  ป้ายที่อื่น %3 ราย  รวม %4 ราย")
                     .arg(count(sumColumn(t, "MPOP")), count(sumColumn(t, "MNUM")), count(sumColumn(t, "MOTH")),
                          count(sumColumn(t, "MTOTAL")));
}

ReportTable coverageByBand(db::Database &db, const ReportConditions &c)
{
    // Each part is counted by age first (one pass over its rows) and the few
    // ages then summed into their bands: joined to the bands directly, the
    // planner read the whole register once per band.
    auto byBand = [](const Sql &byAge, const QString &count) {
        return Sql(QStringLiteral("(SELECT bb.FROM_AGE AS FROM_AGE, bb.TO_AGE AS TO_AGE, SUM(g.N) AS %1 FROM (").arg(count)) + byAge
               + Sql(QStringLiteral(") g JOIN ")) + papAgeBands()
               + Sql(QStringLiteral(" bb ON g.AGE >= bb.FROM_AGE AND g.AGE <= bb.TO_AGE GROUP BY bb.FROM_AGE, bb.TO_AGE)"));
    };
    Sql sql(QStringLiteral("SELECT CAST(b.FROM_AGE AS INTEGER), b.AGE_DESC, COALESCE(pp.MPOP, 0), COALESCE(w.MNUM, 0), "
                           "COALESCE(o.MOTH, 0), 0, NULL FROM "));
    sql += papAgeBands() + Sql(QStringLiteral(" b LEFT JOIN "));
    sql += byBand(Sql(QStringLiteral("SELECT a.AGE AS AGE, SUM(a.N) AS N FROM ")) + livingByAge(c) + Sql(QStringLiteral(" a GROUP BY a.AGE")),
                  QStringLiteral("MPOP"));
    sql += Sql(QStringLiteral(" pp ON pp.FROM_AGE = b.FROM_AGE AND pp.TO_AGE = b.TO_AGE LEFT JOIN "));
    sql += byBand(Sql(QStringLiteral("SELECT w0.AGE AS AGE, COUNT(*) AS N FROM ")) + womenHere(c) + Sql(QStringLiteral(" w0 GROUP BY w0.AGE")),
                  QStringLiteral("MNUM"));
    sql += Sql(QStringLiteral(" w ON w.FROM_AGE = b.FROM_AGE AND w.TO_AGE = b.TO_AGE LEFT JOIN "));
    sql += byBand(Sql(QStringLiteral("SELECT e.AGE AS AGE, COUNT(*) AS N FROM pap2_tran e WHERE ")) + elsewhereFilter(c)
                      + Sql(QStringLiteral(" GROUP BY e.AGE")),
                  QStringLiteral("MOTH"));
    sql += Sql(QStringLiteral(" o ON o.FROM_AGE = b.FROM_AGE AND o.TO_AGE = b.TO_AGE"));
    sql += Sql(QStringLiteral(" ORDER BY b.FROM_AGE, b.TO_AGE"));
    ReportTable t = readTable(db, sql, {"FROM_AGE", "AGE_DESC", "MPOP", "MNUM", "MOTH", "MTOTAL", "MPERCENT"},
                              {"อายุ", "กลุ่มอายุ", "ประชากร", "ป้ายที่หน่วยป้าย", "ป้ายที่อื่น", "รวม", "ร้อยละ"});
    t.keyColumn = QStringLiteral("FROM_AGE");
    addCoverageTotals(t);
    return t;
}

ReportTable coverageByAge(db::Database &db, const ReportConditions &c)
{
    // Target-only keeps the fixed target ages in all three parts. The ages are
    // tested on the groups (HAVING): as a WHERE SQLite moves the test into the
    // register's part, onto every woman.
    const Sql targetAges = c.targetOnly ? Sql(QStringLiteral(" AND x.AGE IN (?, ?, ?, ?, ?, ?)"), kCoverageAges) : Sql();
    Sql sql(QStringLiteral("SELECT x.AGE, '', SUM(x.MPOP), SUM(x.MNUM), SUM(x.MOTH), 0, NULL FROM (SELECT "));
    sql += Sql(QStringLiteral("a.AGE AS AGE, a.N AS MPOP, 0 AS MNUM, 0 AS MOTH FROM ")) + livingByAge(c) + Sql(QStringLiteral(" a"));
    sql += Sql(QStringLiteral(" UNION ALL SELECT CAST(w0.AGE AS INTEGER), 0, 1, 0 FROM ")) + womenHere(c) + Sql(QStringLiteral(" w0"));
    sql += Sql(QStringLiteral(" UNION ALL SELECT CAST(e.AGE AS INTEGER), 0, 0, 1 FROM pap2_tran e WHERE ")) + elsewhereFilter(c);
    sql += Sql(QStringLiteral(") x GROUP BY x.AGE HAVING x.AGE IS NOT NULL")) + targetAges + Sql(QStringLiteral(" ORDER BY x.AGE"));
    ReportTable t = readTable(db, sql, {"AGE", "AGE_DESC", "MPOP", "MNUM", "MOTH", "MTOTAL", "MPERCENT"},
                              {"อายุ", "กลุ่มอายุ", "ประชากร", "ป้ายที่หน่วยป้าย", "ป้ายที่อื่น", "รวม", "ร้อยละ"});
    for (QVariantList &row : t.rows)
        row[1] = QStringLiteral("อายุ %1 ปี").arg(row[0].toLongLong());
    t.keyColumn = QStringLiteral("AGE");
    addCoverageTotals(t);
    return t;
}

ReportDefinition coverage(const QString &code, const QString &item, const QString &title, bool bands)
{
    ReportDefinition d = define(ReportPage::Smear, code, item, ReportShape::Coverage, [title](const ReportConditions &) { return title; });
    d.run = bands ? std::function(coverageByBand) : std::function(coverageByAge);
    auto ageCondition = [bands](const QString &column, const QString &key) {
        return bands ? inBandOf(column, key) : Sql(column + QStringLiteral(" = ?"), {ageKey(key)});
    };
    setDetailList(d, [ageCondition](const ReportConditions &c, const QString &key) {
        const Sql where = smearFilter(c, SmearFilter::Coverage) + Sql(QStringLiteral(" AND ") + inRegister(QStringLiteral("t")) + QStringLiteral(" AND "))
                          + ageCondition(QStringLiteral("t.AGE"), key);
        return listQuery(ListOf::Smears, where, c);
    });
    d.secondDetails = [ageCondition](db::Database &db, const ReportConditions &c, const QString &key) {
        return listRecords(db, ListOf::Elsewhere, elsewhereFilter(c) + Sql(QStringLiteral(" AND ")) + ageCondition(QStringLiteral("e.AGE"), key), c);
    };
    d.secondDetailsCaption = QStringLiteral("ป้ายที่อื่น");
    return d;
}

// ---- Summary by age --------------------------------------------------------------

struct SummaryKind {
    std::optional<Area> area; // none: every woman
    SmearFilter filter;
};

Sql summaryRestriction(const SummaryKind &k, const QString &alias)
{
    return k.area ? Sql(QStringLiteral(" AND ")) + inArea(*k.area, alias) : Sql();
}

ReportTable ageSummary(db::Database &db, const ReportConditions &c, const SummaryKind &k)
{
    const QString from = smearFrom(k.filter);
    // Three parts, each counted by age first so that the sums below add a few
    // rows: the smears here, the chosen findings of their readings (by code),
    // the smears elsewhere.
    Sql parts(QStringLiteral("SELECT t.AGE AS AGE, COUNT(*) AS MNUM, SUM(CASE WHEN l.ADEQUACY = ? THEN 1 ELSE 0 END) AS MSAT, "
                             "SUM(CASE WHEN l.ADEQUACY = ? THEN 1 ELSE 0 END) AS MUNSAT, SUM(CASE WHEN l.CATE_100 = ? THEN 1 ELSE 0 END) AS MNEG, "
                             "NULL AS SUB, 0 AS NSUB, 0 AS MOTH, 0 AS MOTH1, 0 AS MOTH2, 0 AS MOTH3"),
              {"010", "030", "Y"});
    parts += Sql(from + QStringLiteral(" WHERE ")) + smearFilter(c, k.filter) + summaryRestriction(k, QStringLiteral("t"));
    // The chosen findings are few against the smears of a range: they are
    // read first (CROSS JOIN keeps that order in SQLite) and each one's smear
    // then checked against the filter (and the register), rather than every
    // smear of the range looking up its findings and its woman.
    parts += Sql(QStringLiteral(" GROUP BY t.AGE UNION ALL SELECT t.AGE, 0, 0, 0, 0, s.CATE_SUB, COUNT(*), 0, 0, 0, 0 "
                                "FROM pap_lab_sub s CROSS JOIN ")
                     + smearTables(k.filter)
                     + QStringLiteral(" WHERE s.TR_NO = t.TR_NO AND s.CATE_TYPE = ? AND s.SELECT_FLAG = ? AND l.TR_NO IS NOT NULL AND "),
                 {"CATE_2", "Y"});
    parts += smearFilter(c, k.filter) + summaryRestriction(k, QStringLiteral("t"));
    parts += Sql(QStringLiteral(" GROUP BY t.AGE, s.CATE_SUB UNION ALL SELECT e.AGE, COUNT(*), 0, 0, 0, NULL, 0, COUNT(*), "
                                "SUM(CASE WHEN e.RESULT_FLAG = ? THEN 1 ELSE 0 END), SUM(CASE WHEN e.RESULT_FLAG = ? THEN 1 ELSE 0 END), "
                                "SUM(CASE WHEN e.RESULT_FLAG = ? THEN 1 ELSE 0 END) FROM pap2_tran e WHERE "),
                 {"U", "N", "A"});
    parts += elsewhereFilter(c) + summaryRestriction(k, QStringLiteral("e")) + Sql(QStringLiteral(" GROUP BY e.AGE"));

    Sql sums(QStringLiteral("SUM(x.MNUM), SUM(x.MSAT), SUM(x.MUNSAT), SUM(x.MNEG)"));
    for (const QString &code : kFindingCodes)
        sums += Sql(QStringLiteral(", SUM(CASE WHEN x.SUB = ? THEN x.NSUB ELSE 0 END)"), {code});
    sums += Sql(QStringLiteral(", SUM(x.MOTH), SUM(x.MOTH1), SUM(x.MOTH2), SUM(x.MOTH3)"));
    // The year's target, for the text summary.
    const Sql targetSql(QStringLiteral(", (SELECT SUM(TG_NUM) FROM target_tran WHERE TG_YEAR = ? AND TG_YEAR_TYPE = ?)"),
                     {c.year ? QString::number(c.year->yearBE) : QString(), c.year ? QString(c.year->kindLetter()) : QString()});
    Sql sql;
    if (c.targetOnly) {
        sql = Sql(QStringLiteral("SELECT CAST(b.FROM_AGE AS INTEGER), MIN(b.AGE_DESC), ")) + sums + targetSql
              + Sql(QStringLiteral(" FROM (")) + parts + Sql(QStringLiteral(") x JOIN ")) + papAgeBands()
              + Sql(QStringLiteral(" b ON x.AGE >= b.FROM_AGE AND x.AGE <= b.TO_AGE GROUP BY b.FROM_AGE, b.TO_AGE ORDER BY b.FROM_AGE, b.TO_AGE"));
    } else {
        sql = Sql(QStringLiteral("SELECT CAST(x.AGE AS INTEGER), '', ")) + sums + targetSql + Sql(QStringLiteral(" FROM ("))
              + parts + Sql(QStringLiteral(") x GROUP BY CAST(x.AGE AS INTEGER) ORDER BY CAST(x.AGE AS INTEGER)"));
    }
    QStringList columns{"AGE", "AGE_DESC", "MNUM", "MSAT", "MUNSAT", "MNEG"};
    for (const QString &code : kFindingCodes)
        columns << QStringLiteral("M") + code;
    columns << QStringList{"MOTH", "MOTH1", "MOTH2", "MOTH3", "TARGET"};
    ReportTable read = readTable(db, sql, columns, columns);

    // Shown: the derived columns after the count, the target dropped.
    ReportTable t;
    t.columns = QStringList{"AGE", "AGE_DESC", "MNUM", "MLAB", "MWAIT", "MSAT", "MUNSAT", "MNEG"};
    for (const QString &code : kFindingCodes)
        t.columns << QStringLiteral("M") + code;
    t.columns << QStringList{"MOTH", "MOTH1", "MOTH2", "MOTH3"};
    t.captions = t.columns;
    t.captions[0] = QStringLiteral("อายุ");
    t.captions[1] = QStringLiteral("กลุ่มอายุ");
    t.captions[2] = QStringLiteral("จำนวน");
    t.captions[3] = QStringLiteral("อ่านผลแล้ว");
    t.captions[4] = QStringLiteral("รอผล");
    t.captions[5] = QStringLiteral("Satisfactory");
    t.captions[6] = QStringLiteral("Unsatisfactory");
    t.captions[7] = QStringLiteral("Negative");
    t.keyColumn = QStringLiteral("AGE");
    qint64 target = 0;
    QMap<QString, qint64> total;
    for (const QVariantList &r : read.rows) {
        auto v = [&](const QString &name) { return r.value(read.column(name)).toLongLong(); };
        target = v("TARGET");
        const qint64 mlab = v("MSAT") + v("MUNSAT");
        QVariantList row{r[0].isNull() ? QVariant() : QVariant(r[0].toLongLong()),
                         c.targetOnly ? r[1] : (r[0].isNull() ? QVariant(QString()) : QVariant(QStringLiteral("อายุ %1 ปี").arg(r[0].toLongLong()))),
                         v("MNUM"), mlab, v("MNUM") - mlab - v("MOTH"), v("MSAT"), v("MUNSAT"), v("MNEG")};
        for (const QString &code : kFindingCodes)
            row << v(QStringLiteral("M") + code);
        row << v("MOTH") << v("MOTH1") << v("MOTH2") << v("MOTH3");
        for (int i = 2; i < t.columns.size(); ++i)
            total[t.columns[i]] += row[i].toLongLong();
        t.rows.push_back(row);
    }

    // The text summary.
    auto findings = [&total](const QStringList &codes) {
        qint64 n = 0;
        for (const QString &code : codes)
            n += total.value(QStringLiteral("M") + code);
        return n;
    };
    const bool quarter = c.year && c.year->quarter != 0;
    const qint64 all = total.value(QStringLiteral("MNUM"));
    const QString of = quarter ? QStringLiteral("% ของไตรมาสนี้") : QStringLiteral("% ของปีนี้");
    auto share = [all, &of](qint64 n) {
        return QStringLiteral(" ราย  คิดเป็นร้อยละ ") + QString::number(all > 0 ? double(n) * 100.0 / double(all) : 0.0, 'f', 2) + of;
    };
    const QString work = quarter ? QStringLiteral("ผลงานไตรมาสนี้ จำนวน ") : QStringLiteral("ผลงานปีนี้ จำนวน ");
    if (c.targetOnly) {
        t.summary << QStringLiteral("เป้าหมายทั้งปี จำนวน ") + count(target) + QStringLiteral(" ราย");
        if (target > 0)
            t.summary << work + count(all) + QStringLiteral(" ราย  คิดเป็นร้อยละ ")
                             + QString::number(double(all) * 100.0 / double(target), 'f', 2) + QStringLiteral("%  แบ่งเป็น");
    } else {
        t.summary << work + count(all) + QStringLiteral(" ราย  แบ่งเป็น");
    }
    const qint64 moth = total.value(QStringLiteral("MOTH"));
    t.summary << QStringLiteral("  1.ประชากรทำในหน่วยป้าย ") + count(all - moth) + QStringLiteral(" ราย");
    if (all > 0) {
        t.summary << QStringLiteral("      ผลปกติ  จำนวน ") + count(total.value(QStringLiteral("MNEG"))) + share(total.value(QStringLiteral("MNEG")));
        t.summary << QStringLiteral("      ผลผิดปกติ(ระยะก่อนเป็นมะเร็ง)  จำนวน ") + count(findings(kPreCancer)) + share(findings(kPreCancer));
        t.summary << QStringLiteral("      ผลเป็นมะเร็ง  จำนวน ") + count(findings(kCancer)) + share(findings(kCancer));
        t.summary << QStringLiteral("      รอผล จำนวน ") + count(total.value(QStringLiteral("MWAIT"))) + QStringLiteral(" ราย");
    }
    t.summary << QStringLiteral("  2.ประชากรทำที่อื่น ") + count(moth) + QStringLiteral(" ราย");
    if (moth > 0) {
        t.summary << QStringLiteral("      ไม่ทราบผล  จำนวน ") + count(total.value(QStringLiteral("MOTH1"))) + QStringLiteral(" ราย ");
        t.summary << QStringLiteral("      ผลปกติ  จำนวน ") + count(total.value(QStringLiteral("MOTH2"))) + QStringLiteral(" ราย ");
        t.summary << QStringLiteral("      ผลผิดปกติ  จำนวน ") + count(total.value(QStringLiteral("MOTH3"))) + QStringLiteral(" ราย ");
    }
    return t;
}

ReportDefinition summary(ReportPage page, const QString &code, const QString &item, const QString &title, SummaryKind kind)
{
    ReportDefinition d = define(page, code, item, ReportShape::AgeSummary, [title](const ReportConditions &c) {
        return title + (c.targetOnly ? QStringLiteral("เฉพาะกลุ่มเป้าหมาย") : QString());
    });
    d.run = [kind](db::Database &db, const ReportConditions &c) { return ageSummary(db, c, kind); };
    const ListOf records = kind.filter == SmearFilter::District ? ListOf::DistrictSmears : ListOf::Smears;
    // A row opens on the smears here of its age or band.
    setDetailList(d, [kind, records](const ReportConditions &c, const QString &key) {
        Sql where = smearFilter(c, kind.filter) + summaryRestriction(kind, QStringLiteral("t")) + Sql(QStringLiteral(" AND "));
        where += c.targetOnly ? inBandOf(QStringLiteral("t.AGE"), key)
                              : Sql(QStringLiteral("CAST(t.AGE AS INTEGER) = ?"), {ageKey(key)});
        return listQuery(records, where, c);
    });
    return d;
}

// ---- Abnormal results not yet referred -------------------------------------------

Sql unreferred(const ReportConditions &c)
{
    // A woman with any referral or follow-up record is left out; an empty
    // identity number matches no record (NOT EXISTS: a record without a number
    // does not empty the list as NOT IN would).
    Sql where(QStringLiteral("l.TR_NO IS NOT NULL AND NOT EXISTS (SELECT 1 FROM pap_activity a WHERE a.ID_NO = t.ID_NO "
                             "AND COALESCE(t.ID_NO, '') <> '')"));
    QStringList codes;
    if (c.high)
        codes += kHighGrade;
    if (c.low)
        codes += kLowGrade;
    if (c.cancer)
        codes += kCancerKind;
    if (!codes.isEmpty())
        where += Sql(QStringLiteral(" AND EXISTS (SELECT 1 FROM pap_lab_sub s WHERE s.TR_NO = t.TR_NO AND s.CATE_TYPE = ? "
                                    "AND s.SELECT_FLAG = ? AND "),
                     {"CATE_2", "Y"})
                 + inList(QStringLiteral("s.CATE_SUB"), codes) + Sql(QStringLiteral(")"));
    return where;
}

// ---- District reports ------------------------------------------------------------

// Records of a unit missing from the facility list, or without an area, fall
// under the empty district.
QString districtOf(const QString &hospitalAlias)
{
    return QStringLiteral("COALESCE(SUBSTR(%1.AREA, 1, 4), '')").arg(hospitalAlias);
}

// The records (alias) whose unit lies in `district`, told by the unit's code
// alone (a code is listed once): a unit listed with an area of that district;
// for the empty district, a record without a unit or of a unit listed without
// an area or not listed.
Sql unitInDistrict(const QString &record, const QString &district)
{
    if (!district.isEmpty())
        return Sql(QStringLiteral("%1.HOSPITAL_CODE IN (SELECT hd.CODE FROM id_hospital hd WHERE SUBSTR(hd.AREA, 1, 4) = ?)").arg(record),
                   {district});
    return Sql(QStringLiteral("(%1.HOSPITAL_CODE IS NULL OR %1.HOSPITAL_CODE NOT IN (SELECT hd.CODE FROM id_hospital hd "
                              "WHERE hd.CODE IS NOT NULL AND %2 <> ''))")
                   .arg(record, districtOf(QStringLiteral("hd"))));
}

ReportTable byArea(db::Database &db, const ReportConditions &c, const QString &keyExpr, bool province)
{
    Sql sql(QStringLiteral("SELECT g.CODE, CASE WHEN g.CODE = '' THEN ? ELSE a.%1 END, g.MNUM FROM (SELECT %2 AS CODE, COUNT(*) AS MNUM")
                .arg(province ? QStringLiteral("CHANGWAT") : QStringLiteral("AMPHOR"), keyExpr),
            {province ? QStringLiteral("ไม่ระบุจังหวัด") : QStringLiteral("ไม่ระบุอำเภอ")});
    sql += Sql(smearFrom(SmearFilter::District) + QStringLiteral(" WHERE ")) + smearFilter(c, SmearFilter::District);
    sql += Sql(QStringLiteral(" GROUP BY %1) g LEFT JOIN id_area a ON a.AREA_CODE = g.CODE || ? AND g.CODE <> '' ORDER BY g.CODE").arg(keyExpr),
               {province ? QStringLiteral("0000") : QStringLiteral("00")});
    ReportTable t = readTable(db, sql, {"CODE", "NAME", "MNUM"},
                              {province ? QStringLiteral("รหัสจังหวัด") : QStringLiteral("รหัสอำเภอ"),
                               province ? QStringLiteral("จังหวัด") : QStringLiteral("อำเภอ"), QStringLiteral("จำนวน")});
    t.keyColumn = QStringLiteral("CODE");
    t.summary << QStringLiteral("รวม %1 ราย").arg(count(sumColumn(t, "MNUM")));
    return t;
}

ReportDefinition areaCount(const QString &code, const QString &item, const QString &titleForm, const QString &keyExpr, bool province)
{
    ReportDefinition d = define(ReportPage::District, code, item, ReportShape::District,
                                [titleForm](const ReportConditions &c) { return titleForm.arg(suffix(c)); });
    d.run = [keyExpr, province](db::Database &db, const ReportConditions &c) { return byArea(db, c, keyExpr, province); };
    setDetailList(d, [keyExpr](const ReportConditions &c, const QString &key) {
        return listQuery(ListOf::DistrictSmears, baseWhere(ListOf::DistrictSmears, c, Sql(keyExpr + QStringLiteral(" = ?"), {key})), c);
    });
    return d;
}

ReportTable viaPapByDistrict(db::Database &db, const ReportConditions &c)
{
    Sql sql(QStringLiteral("SELECT g.CODE, CASE WHEN g.CODE = '' THEN ? ELSE a.AMPHOR END, g.VIANUM, g.DBTNUM, g.POSNUM, NULL "
                           "FROM (SELECT %1 AS CODE, COUNT(*) AS VIANUM, SUM(CASE WHEN v.DBT_CANCER = ? THEN 1 ELSE 0 END) AS DBTNUM, "
                           "SUM(CASE WHEN v.DIAG_CODE = ? THEN 1 ELSE 0 END) AS POSNUM "
                           "FROM via_tran v LEFT JOIN id_hospital vh ON vh.CODE = v.HOSPITAL_CODE WHERE ")
                .arg(districtOf(QStringLiteral("vh"))),
            {QStringLiteral("ไม่ระบุอำเภอ"), "2", "02"});
    sql += viaDistrictFilter(c);
    sql += Sql(QStringLiteral(" GROUP BY %1) g LEFT JOIN id_area a ON a.AREA_CODE = g.CODE || ? AND g.CODE <> '' ORDER BY g.CODE")
                   .arg(districtOf(QStringLiteral("vh"))),
               {"00"});
    ReportTable t = readTable(db, sql, {"CODE", "NAME", "VIANUM", "DBTNUM", "POSNUM", "PAPNUM"},
                              {"รหัสอำเภอ", "อำเภอ", "VIA", "สงสัยมะเร็ง", "VIA บวก", "PAP"});
    t.summary << QStringLiteral("VIA %1 ราย  สงสัยมะเร็ง %2 ราย  VIA บวก %3 ราย")
                     .arg(count(sumColumn(t, "VIANUM")), count(sumColumn(t, "DBTNUM")), count(sumColumn(t, "POSNUM")));
    return t;
}

// The district coverage, by district, or by unit within one district.
ReportTable coverageByDistrict(db::Database &db, const ReportConditions &c, const std::optional<QString> &unitsOf)
{
    // A null key is the row of the empty district, as '' is.
    const std::optional<QString> district =
        unitsOf ? std::optional<QString>(unitsOf->isNull() ? QStringLiteral("") : *unitsOf) : std::nullopt;
    const bool byUnit = district.has_value();
    // A woman is her identity number; a record without one is a woman of its own.
    auto woman = [](const QString &alias) {
        return QStringLiteral("CASE WHEN COALESCE(%1.ID_NO, '') <> '' THEN %1.ID_NO ELSE %1.TR_NO END").arg(alias);
    };
    auto key = [byUnit](const QString &record, const QString &hospital) {
        return byUnit ? QStringLiteral("COALESCE(%1.HOSPITAL_CODE, '')").arg(record) : districtOf(hospital);
    };
    // Within one district the records are first narrowed by their unit alone,
    // so that the other districts' records are passed over before their
    // reading, unit or name is looked up; the test on the joined unit then
    // keeps the rows exactly as before.
    auto within = [&district](const QString &record, const QString &hospital) {
        return district ? Sql(QStringLiteral(" AND ")) + unitInDistrict(record, *district)
                              + Sql(QStringLiteral(" AND %1 = ?").arg(districtOf(hospital)), {*district})
                        : Sql();
    };
    const QString cols = QStringLiteral("CANUM, NONCANUM, VIANUM, PAPNUM, WAITNUM, BCANUM, REFERNUM, TARGET");

    // VIA: women with a result 2 or 1, screenings with either, ages 30 to 45.
    Sql parts(QStringLiteral("SELECT %1 AS CODE, MIN(v.HOSPITAL_NAME) AS NAME, "
                             "COUNT(DISTINCT CASE WHEN v.VIA_RESULT = ? THEN %2 END) AS CANUM, "
                             "COUNT(DISTINCT CASE WHEN v.VIA_RESULT = ? THEN %2 END) AS NONCANUM, "
                             "SUM(CASE WHEN v.VIA_RESULT IN (?, ?) THEN 1 ELSE 0 END) AS VIANUM, 0 AS PAPNUM, 0 AS WAITNUM, "
                             "0 AS BCANUM, 0 AS REFERNUM, 0 AS TARGET FROM via_tran v LEFT JOIN id_hospital vh ON vh.CODE = v.HOSPITAL_CODE "
                             "WHERE v.AGE >= ? AND v.AGE <= ? AND ")
                  .arg(key(QStringLiteral("v"), QStringLiteral("vh")), woman(QStringLiteral("v"))),
              {"2", "1", "1", "2", 30, 45});
    parts += viaDistrictFilter(c) + within(QStringLiteral("v"), QStringLiteral("vh"));
    parts += Sql(QStringLiteral(" GROUP BY %1").arg(key(QStringLiteral("v"), QStringLiteral("vh"))));

    // Pap smears of ages 30 to 60; an abnormal one (2) is cancer (C) when the
    // highest finding of its reading is, else before cancer (B). Only abnormal
    // smears look up their findings, and the smears of a range come from the
    // index alone: the districts are named from the areas, the units from the
    // facility list, and only a unit that has no name there is named from its
    // smears (the row of each such smear read by its number).
    Sql smears(QStringLiteral("SELECT %1 AS CODE, %2 AS NAME, %3 AS WOMAN, l.TR_NO AS READ_NO, l.POS_NEG AS POS_NEG, "
                              "CASE WHEN l.POS_NEG = ? THEN CASE WHEN (SELECT MAX(s.CATE_SUB) FROM pap_lab_sub s "
                              "WHERE s.TR_NO = t.TR_NO AND s.CATE_TYPE = ? AND s.SELECT_FLAG = ?) ")
                   .arg(key(QStringLiteral("t"), QStringLiteral("h")),
                        byUnit ? QStringLiteral("CASE WHEN h.NAME IS NULL THEN (SELECT MIN(tn.HOSPITAL_NAME) FROM pap_tran tn "
                                                "WHERE tn.TR_NO = t.TR_NO) END")
                               : QStringLiteral("NULL"),
                        woman(QStringLiteral("t"))),
               {"2", "CATE_2", "Y"});
    smears += inList(QString(), kCoverageCancer) + Sql(QStringLiteral(" THEN ? ELSE ? END END AS ABNORMAL"), {"C", "B"});
    smears += Sql(smearFrom(SmearFilter::District) + QStringLiteral(" WHERE t.AGE >= ? AND t.AGE <= ? AND "), {30, 60});
    smears += smearFilter(c, SmearFilter::District) + within(QStringLiteral("t"), QStringLiteral("h"));
    parts += Sql(QStringLiteral(" UNION ALL SELECT ps.CODE, MIN(ps.NAME), SUM(CASE WHEN ps.ABNORMAL = ? THEN 1 ELSE 0 END), "
                                "SUM(CASE WHEN ps.POS_NEG = ? THEN 1 ELSE 0 END), 0, "
                                "COUNT(DISTINCT CASE WHEN ps.READ_NO IS NULL OR ps.POS_NEG IN (?, ?) THEN ps.WOMAN END), "
                                "SUM(CASE WHEN ps.READ_NO IS NULL THEN 1 ELSE 0 END), "
                                "SUM(CASE WHEN ps.ABNORMAL = ? THEN 1 ELSE 0 END), 0, 0 FROM ("),
                 {"C", "1", "1", "2", "B"})
             + smears + Sql(QStringLiteral(") ps GROUP BY ps.CODE"));

    // Women referred in the period, once each, ages 30 to 60, by the referring unit.
    parts += Sql(QStringLiteral(" UNION ALL SELECT %1, MIN(a.HOSPITAL_NAME), 0, 0, 0, 0, 0, 0, COUNT(DISTINCT %2), 0 "
                                "FROM pap_activity a LEFT JOIN id_hospital ah ON ah.CODE = a.HOSPITAL_CODE "
                                "WHERE a.FOLLOW_TYPE = ? AND a.AGE >= ? AND a.AGE <= ?")
                     .arg(key(QStringLiteral("a"), QStringLiteral("ah")), woman(QStringLiteral("a"))),
                 {"R", 30, 60});
    Filter referred;
    addDays(referred, QStringLiteral("a.REFER_DATE"), c.from, c.to);
    addText(referred, QStringLiteral("a.HOSPITAL_CODE"), c.unit);
    if (!c.district.isEmpty())
        referred.add(Sql(districtOf(QStringLiteral("ah")) + QStringLiteral(" = ?"), {c.district}));
    parts += Sql(QStringLiteral(" AND ")) + referred.sql() + within(QStringLiteral("a"), QStringLiteral("ah"))
             + Sql(QStringLiteral(" GROUP BY %1").arg(key(QStringLiteral("a"), QStringLiteral("ah"))));

    // The target: women of the register living in the district, 30 to 60 in
    // the report year. They are counted in the order of the birth-year index
    // first (no sort of the women), and the groups summed by district. The age
    // and the district are tested inside the sums, on those few groups: as a
    // WHERE on the groups SQLite moves them into the scan, onto every woman
    // (two thirds of this report's time); a district without a woman of those
    // ages has no row.
    if (!byUnit) {
        const int reportYear = c.year ? c.year->yearBE : c.asOf.year() + 543;
        Sql counted(QStringLiteral("SUM(CASE WHEN COALESCE(pg.BIRTH_YEAR, '') <> '' AND ? - CAST(NULLIF(pg.BIRTH_YEAR, '') AS INTEGER) >= ? "
                                   "AND ? - CAST(NULLIF(pg.BIRTH_YEAR, '') AS INTEGER) <= ?"),
                    {reportYear, 30, reportYear, 60});
        if (!c.district.isEmpty())
            counted += Sql(QStringLiteral(" AND SUBSTR(pg.LAW_AREA_CODE, 1, 4) = ?"), {c.district});
        counted += Sql(QStringLiteral(" THEN pg.N ELSE 0 END)"));
        parts += Sql(QStringLiteral(" UNION ALL SELECT COALESCE(SUBSTR(pg.LAW_AREA_CODE, 1, 4), ''), NULL, 0, 0, 0, 0, 0, 0, 0, "))
                 + counted
                 + Sql(QStringLiteral(" FROM (SELECT p.BIRTH_YEAR AS BIRTH_YEAR, p.LAW_AREA_CODE AS LAW_AREA_CODE, COUNT(*) AS N "
                                      "FROM pop_tran p GROUP BY p.BIRTH_YEAR, p.DEAD_FLAG, p.LAW_AREA_CODE) pg "
                                      "GROUP BY COALESCE(SUBSTR(pg.LAW_AREA_CODE, 1, 4), '') HAVING "))
                 + counted + Sql(QStringLiteral(" > 0"));
    }

    Sql sql(QStringLiteral("SELECT y.CODE, %1, y.CANUM, y.NONCANUM, y.VIANUM, y.PAPNUM, y.WAITNUM, y.BCANUM, y.REFERNUM, y.TARGET "
                           "FROM (SELECT x.CODE AS CODE, MIN(x.NAME) AS NAME, SUM(x.CANUM) AS CANUM, SUM(x.NONCANUM) AS NONCANUM, "
                           "SUM(x.VIANUM) AS VIANUM, SUM(x.PAPNUM) AS PAPNUM, SUM(x.WAITNUM) AS WAITNUM, SUM(x.BCANUM) AS BCANUM, "
                           "SUM(x.REFERNUM) AS REFERNUM, SUM(x.TARGET) AS TARGET FROM (")
                .arg(byUnit ? QStringLiteral("COALESCE(hu.NAME, y.NAME)") : QStringLiteral("CASE WHEN y.CODE = '' THEN ? ELSE a.AMPHOR END")),
            byUnit ? QVariantList{} : QVariantList{QStringLiteral("ไม่ระบุอำเภอ")});
    sql += parts + Sql(QStringLiteral(") x GROUP BY x.CODE) y"));
    sql += byUnit ? Sql(QStringLiteral(" LEFT JOIN id_hospital hu ON hu.CODE = y.CODE ORDER BY y.CODE"))
                  : Sql(QStringLiteral(" LEFT JOIN id_area a ON a.AREA_CODE = y.CODE || ? AND y.CODE <> '' ORDER BY y.CODE"), {"00"});
    Q_UNUSED(cols);
    ReportTable read = readTable(db, sql, {"CODE", "NAME", "CANUM", "NONCANUM", "VIANUM", "PAPNUM", "WAITNUM", "BCANUM", "REFERNUM", "TARGET"},
                                 {});
    ReportTable t;
    t.columns = QStringList{"CODE", "NAME", "CANUM", "NONCANUM", "VIANUM", "PAPNUM", "WAITNUM", "BCANUM", "REFERNUM",
                            "PAPVIA", "FAULT_SUM", "TARGET", "PAPVIA_P", "FAULT_P"};
    t.captions = QStringList{byUnit ? "รหัสหน่วยบริการ" : "รหัสอำเภอ", byUnit ? "หน่วยบริการ" : "อำเภอ", "เป็น CA", "ปกติ", "VIA",
                             "PAP", "รอผล", "ก่อนเป็น CA", "ส่งต่อ", "PAP+VIA", "ผิดปกติรวม", "เป้าหมาย", "ร้อยละ PAP+VIA",
                             "ร้อยละผิดปกติ"};
    if (!byUnit)
        t.keyColumn = QStringLiteral("CODE");
    QMap<QString, qint64> total;
    for (const QVariantList &r : read.rows) {
        auto v = [&](const char *name) { return r.value(read.column(QLatin1String(name))).toLongLong(); };
        const qint64 papvia = v("PAPNUM") + v("VIANUM");
        const qint64 fault = v("CANUM") + v("BCANUM");
        const qint64 target = v("TARGET");
        QVariantList row{r[0], r[1], v("CANUM"), v("NONCANUM"), v("VIANUM"), v("PAPNUM"), v("WAITNUM"), v("BCANUM"),
                         v("REFERNUM"), papvia, fault, byUnit ? QVariant() : QVariant(target),
                         percentOf(papvia, target), percentOf(fault, target)};
        for (int i = 2; i < 12; ++i)
            total[t.columns[i]] += row[i].toLongLong();
        t.rows.push_back(row);
    }
    QStringList line;
    for (int i = 2; i < 12; ++i)
        if (!(byUnit && t.columns[i] == QLatin1String("TARGET")))
            line << t.columns[i] + u' ' + count(total.value(t.columns[i]));
    t.summary << QStringLiteral("รวม ") + line.join(QStringLiteral("  "));
    return t;
}

} // namespace

std::vector<ReportDefinition> papSummaryReports()
{
    using P = ReportPage;
    std::vector<ReportDefinition> all;
    all.push_back(inOut(P::Smear, "pap_list2", "3.รายงานผู้รับบริการ แยกตามกลุ่มเป้าหมายในและนอกพื้นที่",
                        QStringLiteral("รายงานผู้รับบริการตรวจ Pap smear  แยกตามกลุ่มเป้าหมายในและนอกพื้นที่"), Area::Register));
    all.push_back(coverage("pap_list2_2", "4.รายงานความครอบคลุมการทำ Pap smear ของกลุ่มเป้าหมาย",
                           QStringLiteral("รายงานความครอบคลุม (coverage) การทำ Pap smear ของกลุ่มเป้าหมาย (ป้ายที่หน่วยป้าย/ป้ายที่อื่น)"), true));
    all.push_back(coverage("pap_list2_3", "5.รายงานความครอบคลุมการทำ Pap smear ของทุกอายุ",
                           QStringLiteral("รายงานความครอบคลุม (coverage) การทำ Pap smear ของทุกอายุ (ป้ายที่หน่วยป้าย/ป้ายที่อื่น)"), false));
    all.push_back(summary(P::Smear, "pap_spec1", "13.รายงานสรุปผลการดำเนินงาน แยกตามกลุ่มอายุในพื้นที่",
                          QStringLiteral("รายงานสรุปผลการดำเนินงาน แยกตามกลุ่มอายุในพื้นที่ "), {Area::Register, SmearFilter::Standard}));
    all.push_back(summary(P::Smear, "pap_spec1_2", "14.รายงานสรุปผลการดำเนินงาน แยกตามกลุ่มอายุในและนอกพื้นที่",
                          QStringLiteral("รายงานสรุปผลการดำเนินงาน แยกตามกลุ่มอายุในและนอกพื้นที่ "), {std::nullopt, SmearFilter::Standard}));
    {
        ReportDefinition d = define(P::Smear, "pap_list14", "16.รายงาน Papsmear ผลผิดปกติที่ยังไม่ได้ส่งต่อ", ReportShape::List,
                                    [](const ReportConditions &c) {
                                        return QStringLiteral("รายงาน Papsmear ที่มีผล ") + (c.high ? QStringLiteral("High Grade/") : QString())
                                               + (c.low ? QStringLiteral("Low Grade/") : QString())
                                               + (c.cancer ? QStringLiteral("Cancer") : QString()) + QStringLiteral(" ที่ยังไม่ได้ส่งต่อ ")
                                               + suffix(c);
                                    });
        setList(d, [](const ReportConditions &c) { return listQuery(ListOf::Smears, baseWhere(ListOf::Smears, c, unreferred(c)), c); });
        all.push_back(d);
    }
    all.push_back(areaCount("pap_pv1", "1.รายงานจำนวนผู้รับบริการ แยกตามอำเภอ/สถานพยาบาล",
                            QStringLiteral("รายงานจำนวนผู้รับบริการ %1 แยกตามอำเภอ/สถานพยาบาล"), districtOf(QStringLiteral("h")), false));
    all.push_back(areaCount("pap_pv1_2", "2.รายงานจำนวนผู้รับบริการ แยกตามจังหวัดที่อยู่ตามทะเบียน",
                            QStringLiteral("รายงานจำนวนผู้รับบริการ %1 แยกตามจังหวัดที่อยู่ตามทะเบียนบ้าน"),
                            QStringLiteral("COALESCE(SUBSTR(t.LAW_AREA_CODE, 1, 2), '')"), true));
    all.push_back(inOut(P::District, "pap_pv2", "3.รายงานผู้รับบริการ แยกตามกลุ่มเป้าหมายในและนอกพื้นที่",
                        QStringLiteral("รายงานผู้รับบริการตรวจ Pap smear แยกตามกลุ่มเป้าหมายในและนอกพื้นที่รับผิดชอบ"), Area::InAreaFlag));
    all.push_back(summary(P::District, "pap_spec2", "4.รายงานสรุปผลการดำเนินงาน แยกตามกลุ่มอายุในพื้นที่",
                          QStringLiteral("รายงานสรุปผลการดำเนินงาน แยกตามกลุ่มอายุในพื้นที่ "), {Area::InAreaFlag, SmearFilter::District}));
    all.push_back(summary(P::District, "pap_spec2_2", "5.รายงานสรุปผลการดำเนินงาน แยกตามกลุ่มอายุในและนอกพื้นที่",
                          QStringLiteral("รายงานสรุปผลการดำเนินงาน แยกตามกลุ่มอายุในและนอกพื้นที่ "), {std::nullopt, SmearFilter::District}));
    {
        ReportDefinition d = define(P::District, "pap_pappv1", "6.รายงานจำนวนผู้รับบริการ VIA/PAP แยกตามอำเภอ", ReportShape::District,
                                    [](const ReportConditions &) { return QStringLiteral("รายงานจำนวนผู้รับบริการ VIA/PAP แยกตามอำเภอ"); });
        d.run = viaPapByDistrict;
        all.push_back(d);
    }
    {
        ReportDefinition d = define(P::District, "papvia_amp9", "7.รายงานสรุปความครอบคลุมการดำเนินงานคัดกรองมะเร็งปากมดลูก",
                                    ReportShape::District, [](const ReportConditions &c) {
                                        return QStringLiteral("รายงานสรุปความครอบคลุมการดำเนินงานคัดกรองมะเร็งปากมดลูก จังหวัด") + c.provinceName;
                                    });
        d.run = [](db::Database &db, const ReportConditions &c) { return coverageByDistrict(db, c, std::nullopt); };
        // A district's row opens on its units.
        d.details = [](db::Database &db, const ReportConditions &c, const QString &key) {
            return coverageByDistrict(db, c, key);
        };
        all.push_back(d);
    }
    return all;
}

} // namespace tavek::statistics
