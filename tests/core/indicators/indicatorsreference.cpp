// The indicators as they were computed before their statements were
// combined: one scan of the year's smears per share, coverage from every
// screening of the five years grouped per woman. Kept unchanged as the
// reference the combined statements are checked against; do not follow
// changes of the indicators here.

#include "indicatorsreference.h"

#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/db/sqldialect.h"
#include "core/statistics/reporttools.h"

#include <QHash>
#include <QSqlQuery>

#include <cmath>
#include <map>
#include <set>

namespace tavek::test {

using namespace tavek::indicators;
using statistics::Sql;

namespace {

// Records of a period: one row per record with its month ('yyyy-MM'), its
// unit or district (A) and whether it counts in the numerator (N).
struct Cell {
    // The record's month as 'yyyy-MM', looked up in Places::month.
    QString month;
    QString area;
    // num is the sum of N, the records meeting the numerator; den is the count of every record of
    // the cell.
    qint64 num = 0;
    qint64 den = 0;
};

// ---- What every figure is counted over -------------------------------------------

struct Scope {
    statistics::ReportConditions c; // the year's days up to the day asked, the unit, the district
    bool byUnit = false;            // bars per unit (a unit or a district chosen), else per district
};

// A unit of the chosen district (none chosen: every unit). The records are
// counted per unit; the units' districts come from the facility list once, so
// no statement joins it.
Sql inDistrict(const Scope &s, const QString &unitColumn)
{
    // No district chosen: an always-true condition keeps the AND chain of the statement well
    // formed.
    if (s.c.district.isEmpty())
        return Sql(QStringLiteral(" AND 0=0"));
    // A unit belongs to the district when the first four characters of its facility AREA equal the
    // chosen district. Testing this in a subquery on the unit column keeps the outer statement
    // free of joins.
    return Sql(QStringLiteral(" AND %1 IN (SELECT h.CODE FROM id_hospital h WHERE SUBSTR(COALESCE(h.AREA, ''), 1, 4) = ?)").arg(unitColumn),
               {s.c.district});
}

// The conditions without the district (it is inDistrict's).
statistics::ReportConditions withoutDistrict(const Scope &s)
{
    statistics::ReportConditions c = s.c;
    // Cleared so the shared filters do not apply the district a second time; inDistrict applies it
    // by unit instead.
    c.district.clear();
    return c;
}

// Smears of the period with their reading.
Sql smearRows(const Scope &s, const QString &numerator, const QString &denominator)
{
    // One row per smear. The denominator condition limits the rows, so readCells' COUNT(*) is the
    // denominator and SUM(N) the numerator. A smear without a unit falls under the empty area
    // code. Both conditions are spliced in as SQL text.
    return Sql(QStringLiteral("SELECT SUBSTR(t.OBTAIN_DATE, 1, 7) AS M, COALESCE(t.HOSPITAL_CODE, '') AS A, CASE WHEN %1 THEN 1 ELSE 0 END AS N")
                   .arg(numerator)
               + statistics::detail::smearFrom(statistics::SmearFilter::Standard) + QStringLiteral(" WHERE "))
           + statistics::smearFilter(withoutDistrict(s)) + inDistrict(s, QStringLiteral("t.HOSPITAL_CODE"))
           + Sql(QStringLiteral(" AND (%1)").arg(denominator));
}

// VIA screenings of the period.
Sql viaRows(const Scope &s, const QString &numerator, const QString &denominator)
{
    // Same shape as smearRows, over via_tran by the screening day.
    return Sql(QStringLiteral("SELECT SUBSTR(v.TR_DATE, 1, 7) AS M, COALESCE(v.HOSPITAL_CODE, '') AS A, CASE WHEN %1 THEN 1 ELSE 0 END AS N "
                              "FROM via_tran v WHERE ")
                   .arg(numerator))
           + statistics::viaDistrictFilter(withoutDistrict(s)) + inDistrict(s, QStringLiteral("v.HOSPITAL_CODE"))
           + Sql(QStringLiteral(" AND (%1)").arg(denominator));
}

// Referrals sent in the period (by the day of the referral, else of the record).
Sql referralRows(const Scope &s, const QString &numerator)
{
    // A blank REFER_DATE counts as none, so the record's own day is used. The same expression is
    // filtered on by activityFilter and cut into the month.
    const QString day = QStringLiteral("COALESCE(NULLIF(a.REFER_DATE, ''), a.TR_DATE)");
    // Every referral of the period is in the denominator; only the numerator condition is passed
    // in.
    return Sql(QStringLiteral("SELECT SUBSTR(%1, 1, 7) AS M, COALESCE(a.HOSPITAL_CODE, '') AS A, CASE WHEN %2 THEN 1 ELSE 0 END AS N "
                              "FROM pap_activity a WHERE a.FOLLOW_TYPE = 'R' AND ")
                   .arg(day, numerator))
           + statistics::activityFilter(withoutDistrict(s), day) + inDistrict(s, QStringLiteral("a.HOSPITAL_CODE"));
}

// Rows of (M, A, N) summed per month and area.
std::vector<Cell> readCells(db::Database &db, const Sql &rows)
{
    // Example: three smears of one month at one unit, one of them abnormal, give a cell with num 1
    // and den 3.
    const Sql sql = Sql(QStringLiteral("SELECT x.M, x.A, SUM(x.N), COUNT(*) FROM (")) + rows
                    + Sql(QStringLiteral(") x GROUP BY x.M, x.A"));
    std::vector<Cell> cells;
    QSqlQuery q = db.exec(sql.text, sql.values);
    while (q.next())
        cells.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toLongLong(), q.value(3).toLongLong()});
    return cells;
}

// ---- The conditions of the records -------------------------------------------------

const QString kRead = QStringLiteral("l.TR_NO IS NOT NULL");
// Abnormal when POS_NEG is '2' or any of the three category flags is 'Y'.
const QString kAbnormal = QStringLiteral("(l.POS_NEG = '2' OR l.CATE_200 = 'Y' OR l.CATE_220 = 'Y' OR l.CATE_300 = 'Y')");
// Category 300 ticked, or a ticked sub-row of type CATE_2 with one of the listed sub-codes.
// COALESCE makes NULL type or flag fail the test instead of yielding NULL.
const QString kCancerFinding = QStringLiteral(
    "(l.CATE_300 = 'Y' OR EXISTS (SELECT 1 FROM pap_lab_sub s WHERE s.TR_NO = t.TR_NO AND COALESCE(s.CATE_TYPE, '') = 'CATE_2' "
    "AND COALESCE(s.SELECT_FLAG, '') = 'Y' AND s.CATE_SUB IN ('251', '291', '292', '293', '301', '302', '303', '304', '305', '306', "
    "'307', '308', '309')))");
// Only results '1' and '2' count as screened; any other value stays out of the denominator.
const QString kViaScreened = QStringLiteral("v.VIA_RESULT IN ('1', '2')");
const QString kViaPositive = QStringLiteral("v.VIA_RESULT = '2'");
// Cryotherapy at the screening ("1") or on a day written down.
const QString kCryoDone = QStringLiteral("(v.CRYO_STATE = '1' OR COALESCE(v.CRYO_DATE, '') <> '')");

// A later record of the smear's woman (none without her number), from the smear's day.
QString laterOfHer(const QString &table, const QString &dayColumn, const QString &condition)
{
    // Without an ID_NO no later record can be matched, so the condition is false. The record's day
    // is compared with the first ten characters of the smear's OBTAIN_DATE, so a record on the
    // smear's day counts. The condition may refer to the record as x.
    return QStringLiteral("(COALESCE(t.ID_NO, '') <> '' AND EXISTS (SELECT 1 FROM %1 x WHERE x.ID_NO = t.ID_NO AND %2 "
                          "AND x.%3 >= SUBSTR(t.OBTAIN_DATE, 1, 10)))")
        .arg(table, condition, dayColumn);
}

const QString kReferred = laterOfHer(QStringLiteral("pap_activity"), QStringLiteral("TR_DATE"), QStringLiteral("x.FOLLOW_TYPE = 'R'"));
// The always-true condition means any colposcopy visit of hers from that day counts.
const QString kColposcopy = laterOfHer(QStringLiteral("cpl_mas"), QStringLiteral("VISIT_DATE"), QStringLiteral("0=0"));
// Treated means a later activity of hers with an FU row in pap_tr, or a later colposcopy visit
// with a treatment written down.
const QString kTreated = QStringLiteral("(%1 OR %2)").arg(
    laterOfHer(QStringLiteral("pap_activity"), QStringLiteral("TR_DATE"),
               QStringLiteral("EXISTS (SELECT 1 FROM pap_tr r WHERE r.TR_NO = x.TR_NO AND r.TR_TYPE = 'FU')")),
    laterOfHer(QStringLiteral("cpl_mas"), QStringLiteral("VISIT_DATE"), QStringLiteral("COALESCE(x.TREAT, '') <> ''")));
// The answer naming the referral, or an answer of hers from its day on.
const QString kAnswered = QStringLiteral(
    "(EXISTS (SELECT 1 FROM pap_activity x WHERE x.REFER_TR_NO = a.TR_NO) OR (COALESCE(a.ID_NO, '') <> '' AND "
    "EXISTS (SELECT 1 FROM pap_activity x WHERE x.ID_NO = a.ID_NO AND x.FOLLOW_TYPE IN ('G', 'T', 'H') "
    "AND x.TR_DATE >= SUBSTR(COALESCE(NULLIF(a.REFER_DATE, ''), a.TR_DATE), 1, 10))))");

// ---- Sums and values ----------------------------------------------------------------

std::optional<double> percent(qint64 num, qint64 den)
{
    // No denominator gives no value instead of a division by zero. The result keeps two decimals:
    // 1 of 3 gives round(3333.33) / 100 = 33.33.
    if (den <= 0)
        return std::nullopt;
    return std::round(double(num) * 10000.0 / double(den)) / 100.0;
}

// Turns the text read from statements into indices of the sheet's months and areas. register_ is
// keyed by the sheet's area codes. area equals register_ when bars are per unit; otherwise it maps
// each facility code to its district's index.
struct Places {
    QHash<QString, int> month;    // 'yyyy-MM' -> index
    QHash<QString, int> area;     // a record's unit code -> index of its unit or district
    QHash<QString, int> register_; // a register row's unit or district -> index
    int months = 12;
    int areas = 0;
};

Value percentValue(qint64 num, qint64 den) { return {num, den, percent(num, den)}; }

// Totals of a share from its cells; months after the day asked stay empty.
void fillShare(Indicator &ind, const std::vector<Cell> &cells, const Places &places, int monthsKnown)
{
    // Totals take every cell, including those whose month or unit has no index, so a total can
    // exceed the sum of its bars. Months from monthsKnown on get an empty Value; each area always
    // gets a value.
    std::vector<std::pair<qint64, qint64>> months(size_t(places.months)), areas(size_t(places.areas));
    qint64 num = 0, den = 0;
    for (const Cell &cell : cells) {
        num += cell.num;
        den += cell.den;
        if (const auto m = places.month.constFind(cell.month); m != places.month.cend()) {
            months[size_t(*m)].first += cell.num;
            months[size_t(*m)].second += cell.den;
        }
        if (const auto a = places.area.constFind(cell.area); a != places.area.cend()) {
            areas[size_t(*a)].first += cell.num;
            areas[size_t(*a)].second += cell.den;
        }
    }
    ind.total = percentValue(num, den);
    for (int i = 0; i < places.months; ++i)
        ind.months.push_back(i < monthsKnown ? percentValue(months[size_t(i)].first, months[size_t(i)].second) : Value{});
    for (const auto &[n, d] : areas)
        ind.areas.push_back(percentValue(n, d));
}

using DayCounts = std::map<int, qint64>;

Value daysValue(const DayCounts &counts, double p)
{
    // A std::map is already ordered by day, so the copy lists the days ascending. The percentile
    // reads from it, and the count of smears takes the place percentValue gives the denominator.
    std::vector<std::pair<int, qint64>> sorted(counts.begin(), counts.end());
    qint64 n = 0;
    for (const auto &entry : sorted)
        n += entry.second;
    return {0, n, percentileOfCounts(sorted, p)};
}

Indicator share(const QString &key, const QString &section, const QString &name, std::optional<double> target)
{
    Indicator ind;
    ind.key = key;
    ind.section = section;
    ind.name = name;
    ind.target = target;
    return ind;
}

const QString kCoverage = QStringLiteral("ความครอบคลุม");
const QString kPositivity = QStringLiteral("ผลผิดปกติ");
const QString kTreatment = QStringLiteral("การรักษา");
const QString kQuality = QStringLiteral("คุณภาพ");

// ---- Coverage --------------------------------------------------------------------

// The target ages of Pap smears as a list of bound ages (read first, so that a
// woman's age is looked up once instead of the bands searched for each woman).
Sql targetAges(db::Database &db, const QString &ageColumn)
{
    // Each band adds every age from FROM_AGE to TO_AGE, stopping at 200 at most. The set keeps
    // ages of overlapping bands from repeating.
    const Sql bands = Sql(QStringLiteral("SELECT b.FROM_AGE, b.TO_AGE FROM ")) + statistics::papAgeBands() + Sql(QStringLiteral(" b"));
    std::set<int> ages;
    QSqlQuery q = db.exec(bands.text, bands.values);
    while (q.next())
        for (int age = q.value(0).toInt(); age <= std::min(q.value(1).toInt(), 200); ++age)
            ages.insert(age);
    // No bands: a false condition, so no woman is counted.
    if (ages.empty())
        return Sql(QStringLiteral("1=0"));
    QStringList marks;
    QVariantList values;
    for (int age : ages) {
        marks << QStringLiteral("?");
        values << age;
    }
    // One placeholder per age, bound in ascending order; bands 30-34 and 35-39 give ten
    // placeholders.
    return Sql(QStringLiteral("%1 IN (%2)").arg(ageColumn, marks.join(QStringLiteral(", "))), values);
}

// Women of the register in the target ages (per five-year group) and the month
// of their first screening in the year and in the five years up to it.
void coverage(db::Database &db, const Scope &s, IndicatorSheet &sheet, const Places &places, int monthsKnown,
              std::vector<Indicator> &out)
{
    // The window is the asked year and the four years before it. end is the day after the last
    // counted day, because every bound is half open (>= first, < end).
    const QDate fiveYearsFirst = sheet.first.addYears(-4);
    const QString end = db::SqlDate(s.c.to.addDays(1));
    const QString yearFirst = db::SqlDate(sheet.first);
    const QString windowFirst = db::SqlDate(fiveYearsFirst);

    statistics::Filter women;
    // Only women who are neither dead nor exited and have a birth year. The unit filter applies to
    // the register's unit, and the district to the first four characters of LAW_AREA_CODE.
    women.add(Sql(QStringLiteral("COALESCE(p.DEAD_FLAG, '') = '' AND COALESCE(p.EXIT_FLAG, '') = '' AND COALESCE(p.BIRTH_YEAR, '') <> ''")));
    statistics::addText(women, QStringLiteral("p.HOSPITAL_CODE"), s.c.unit);
    if (!s.c.district.isEmpty())
        women.add(Sql(QStringLiteral("SUBSTR(COALESCE(p.LAW_AREA_CODE, ''), 1, 4) = ?"), {s.c.district}));
    // A woman's bar is her register unit when bars are per unit, otherwise her district from
    // LAW_AREA_CODE.
    const QString area = s.byUnit ? QStringLiteral("COALESCE(p.HOSPITAL_CODE, '')") : QStringLiteral("SUBSTR(COALESCE(p.LAW_AREA_CODE, ''), 1, 4)");

    // Every screening of the five years: Pap here, Pap elsewhere, VIA.
    Sql screenings(QStringLiteral("SELECT t.ID_NO AS ID_NO, t.OBTAIN_DATE AS D FROM pap_tran t WHERE t.OBTAIN_DATE >= ? AND t.OBTAIN_DATE < ? "
                                  "UNION ALL SELECT e.ID_NO, e.OBTAIN_DATE FROM pap2_tran e WHERE e.OBTAIN_DATE >= ? AND e.OBTAIN_DATE < ? "
                                  "UNION ALL SELECT v.ID_NO, v.TR_DATE FROM via_tran v WHERE v.TR_DATE >= ? AND v.TR_DATE < ?"),
                   {windowFirst, end, windowFirst, end, windowFirst, end});
    // Age is the asked Buddhist-era year minus her birth year, grouped by integer division: 37 / 5
    // * 5 = 35. Each result row counts the women sharing an area, a group and both first-screening
    // months.
    Sql sql(QStringLiteral("SELECT w.A, (w.AGE / 5) * 5, SUBSTR(sc.FIRST_Y, 1, 7), SUBSTR(sc.FIRST_5Y, 1, 7), COUNT(*) FROM "
                           "(SELECT %1 AS A, ? - CAST(p.BIRTH_YEAR AS INTEGER) AS AGE, p.ID_NO AS ID_NO FROM pop_tran p WHERE ")
                .arg(area),
            {sheet.request.yearBE});
    // FIRST_Y is her earliest screening from the year's first day, NULL when none falls in the
    // year; FIRST_5Y is her earliest in the whole window.
    sql += women.sql() + Sql(QStringLiteral(") w LEFT JOIN (SELECT s0.ID_NO AS ID_NO, MIN(CASE WHEN s0.D >= ? THEN s0.D END) AS FIRST_Y, "
                                             "MIN(s0.D) AS FIRST_5Y FROM ("),
                             {yearFirst});
    // Screenings without an ID_NO cannot be matched to a woman and are dropped. The LEFT JOIN
    // keeps women never screened, with NULL months.
    sql += screenings + Sql(QStringLiteral(") s0 WHERE COALESCE(s0.ID_NO, '') <> '' GROUP BY s0.ID_NO) sc ON sc.ID_NO = w.ID_NO WHERE "));
    sql += targetAges(db, QStringLiteral("w.AGE"));
    sql += Sql(QStringLiteral(" GROUP BY w.A, (w.AGE / 5) * 5, SUBSTR(sc.FIRST_Y, 1, 7), SUBSTR(sc.FIRST_5Y, 1, 7)"));

    struct Row {
        QString area;
        int group;
        QString firstYear, firstFive;
        qint64 women;
    };
    std::vector<Row> rows;
    // The map orders the groups ascending. Indices are given after reading, so the age bars and
    // labels follow that order.
    std::map<int, int> groups; // five-year group -> index
    QSqlQuery q = db.exec(sql.text, sql.values);
    while (q.next()) {
        rows.push_back({q.value(0).toString(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(), q.value(4).toLongLong()});
        groups.emplace(rows.back().group, 0);
    }
    int index = 0;
    for (auto &[group, at] : groups)
        at = index++;

    // The month index a first screening counts from (before the year: from the first).
    auto monthOf = [&](const QString &month) {
        // An empty month means she was not screened in that span.
        if (month.isEmpty())
            return -1;
        const auto m = places.month.constFind(month);
        return m != places.month.cend() ? *m : 0;
    };
    const size_t nMonths = size_t(places.months), nAreas = size_t(places.areas), nGroups = groups.size();
    struct Counts {
        std::vector<qint64> byMonth, areaScreened, areaWomen, groupScreened, groupWomen;
        qint64 screened = 0, women = 0;
    };
    auto fresh = [&] {
        return Counts{std::vector<qint64>(nMonths), std::vector<qint64>(nAreas), std::vector<qint64>(nAreas),
                      std::vector<qint64>(nGroups), std::vector<qint64>(nGroups)};
    };
    // Both spans count the same women; only the first-screening month differs between them.
    Counts year = fresh(), five = fresh();
    for (const Row &r : rows) {
        // A woman whose area is not on the sheet still counts in the total and in her age group,
        // but in no area bar.
        const int a = places.register_.value(r.area, -1);
        const int g = groups.at(r.group);
        for (Counts *counts : {&year, &five}) {
            const QString &first = counts == &year ? r.firstYear : r.firstFive;
            counts->women += r.women;
            if (a >= 0)
                counts->areaWomen[size_t(a)] += r.women;
            counts->groupWomen[size_t(g)] += r.women;
            const int m = monthOf(first);
            // Not screened in this span: counted only in the denominators.
            if (m < 0)
                continue;
            counts->screened += r.women;
            counts->byMonth[size_t(m)] += r.women;
            if (a >= 0)
                counts->areaScreened[size_t(a)] += r.women;
            counts->groupScreened[size_t(g)] += r.women;
        }
    }
    // Month bars are cumulative against all women. For example, 10 and then 15 first screenings
    // among 100 women give 10% and 25%.
    auto indicator = [&](Indicator ind, const Counts &counts) {
        ind.total = percentValue(counts.screened, counts.women);
        qint64 cumulative = 0;
        for (size_t m = 0; m < nMonths; ++m) {
            cumulative += counts.byMonth[m];
            ind.months.push_back(int(m) < monthsKnown ? percentValue(cumulative, counts.women) : Value{});
        }
        for (size_t a = 0; a < nAreas; ++a)
            ind.areas.push_back(percentValue(counts.areaScreened[a], counts.areaWomen[a]));
        for (size_t g = 0; g < nGroups; ++g)
            ind.ages.push_back(percentValue(counts.groupScreened[g], counts.groupWomen[g]));
        return ind;
    };
    out.push_back(indicator(share(QStringLiteral("coverage_year"), kCoverage,
                                  QStringLiteral("สตรีกลุ่มเป้าหมายได้รับการคัดกรองในปี"), std::nullopt),
                            year));
    out.push_back(indicator(share(QStringLiteral("coverage_5y"), kCoverage,
                                  QStringLiteral("สตรีกลุ่มเป้าหมายได้รับการคัดกรองใน 5 ปี"), 70.0),
                            five));

    // Against the year's target count of the unit's area (the whole register only).
    Indicator target = share(QStringLiteral("coverage_target"), kCoverage,
                             QStringLiteral("ผลงานในปีเทียบจำนวนกลุ่มเป้าหมายประจำปี"), std::nullopt);
    qint64 targetCount = 0;
    // The target is read only for the whole register. Otherwise targetCount stays 0, and every
    // value of this share is empty because percent gets no denominator.
    if (s.c.unit.isEmpty() && s.c.district.isEmpty())
        targetCount = db.scalar(QStringLiteral("SELECT COALESCE(SUM(TG_NUM), 0) FROM target_tran WHERE TG_YEAR_TYPE = ? AND TG_YEAR = ?"),
                                {QString(sheet.request.kind == statistics::YearKind::Fiscal ? u'B' : u'Y'),
                                 QString::number(sheet.request.yearBE)})
                          .toLongLong();
    target.total = percentValue(year.screened, targetCount);
    qint64 cumulative = 0;
    for (size_t m = 0; m < nMonths; ++m) {
        cumulative += year.byMonth[m];
        target.months.push_back(int(m) < monthsKnown ? percentValue(cumulative, targetCount) : Value{});
    }
    // This share has no area bars; each one is an empty Value.
    target.areas.assign(nAreas, Value{});
    out.push_back(target);

    // Labels give each group's first and last age, for example 35-39 ปี.
    for (const auto &[group, at] : groups)
        sheet.ages << QStringLiteral("%1-%2 ปี").arg(group).arg(group + 4);
}

// ---- Names ----------------------------------------------------------------------

// The two digits of the unit's province.
QString provinceOf(db::Database &db)
{
    // The first two characters of the smallest AREA_CODE in pap_init; empty when pap_init has no
    // code.
    return db.scalar(QStringLiteral("SELECT SUBSTR(COALESCE(MIN(AREA_CODE), ''), 1, 2) FROM pap_init")).toString();
}

std::vector<Area> areasOf(db::Database &db, const Scope &s)
{
    std::vector<Area> areas;
    // A chosen unit gives a single area named after its facility, or after its own code when the
    // list lacks it. A chosen district gives its facilities by code. Otherwise the province's
    // districts come from id_area, using codes ending in 00 but not 0000 without a STATUS, named
    // by their smallest AMPHOR.
    QSqlQuery q = s.byUnit
                      ? (s.c.unit.isEmpty()
                             ? db.exec(QStringLiteral("SELECT h.CODE, TRIM(COALESCE(h.TITLE, '') || ' ' || COALESCE(h.NAME, '')) FROM id_hospital h "
                                                      "WHERE SUBSTR(COALESCE(h.AREA, ''), 1, 4) = ? ORDER BY h.CODE"),
                                       {s.c.district})
                             : db.exec(QStringLiteral("SELECT ?, COALESCE((SELECT TRIM(COALESCE(h.TITLE, '') || ' ' || COALESCE(h.NAME, '')) "
                                                      "FROM id_hospital h WHERE h.CODE = ?), ?)"),
                                       {s.c.unit, s.c.unit, s.c.unit}))
                      : db.exec(QStringLiteral("SELECT SUBSTR(a.AREA_CODE, 1, 4), MIN(a.AMPHOR) FROM id_area a WHERE a.AREA_CODE LIKE ? "
                                               "AND a.AREA_CODE LIKE ? AND a.AREA_CODE NOT LIKE ? AND COALESCE(a.STATUS, '') = '' "
                                               "GROUP BY SUBSTR(a.AREA_CODE, 1, 4) ORDER BY SUBSTR(a.AREA_CODE, 1, 4)"),
                                {provinceOf(db) + QStringLiteral("%"), QStringLiteral("%00"), QStringLiteral("%0000")});
    while (q.next())
        areas.push_back({q.value(0).toString(), q.value(1).toString().trimmed()});
    return areas;
}

} // namespace

IndicatorSheet referenceIndicators(db::Database &db, const IndicatorRequest &request)
{
    IndicatorSheet sheet;
    sheet.request = request;
    const statistics::DayPeriod days = statistics::periodDays({request.yearBE, request.kind, 0});
    sheet.first = days.first;
    sheet.last = days.last;

    Scope s;
    s.c.from = sheet.first;
    // Counting stops at asOf when that day falls within the year.
    s.c.to = request.asOf.isValid() ? std::min(sheet.last, request.asOf) : sheet.last;
    s.c.unit = request.unit;
    s.c.district = request.district;
    // Bars are per unit whenever a unit or a district is chosen, and per district only for the
    // whole register.
    s.byUnit = !request.unit.isEmpty() || !request.district.isEmpty();

    Places places;
    int monthsKnown = 0;
    // monthsKnown ends up as the number of months whose first day is on or before the last counted
    // day. Later months stay empty in every share.
    for (int m = 0; m < 12; ++m) {
        const QDate month = sheet.first.addMonths(m);
        sheet.months.push_back(month);
        places.month.insert(month.toString(QStringLiteral("yyyy-MM")), m);
        if (month <= s.c.to)
            monthsKnown = m + 1;
    }
    sheet.areas = areasOf(db, s);
    for (size_t i = 0; i < sheet.areas.size(); ++i)
        places.register_.insert(sheet.areas[i].code, int(i));
    if (s.byUnit) {
        places.area = places.register_;
    } else {
        // Per district, each facility code maps to its district's bar, so records keyed by unit
        // land there. Facilities of districts not on the sheet are left out of every area bar.
        QSqlQuery units = db.exec(QStringLiteral("SELECT CODE, SUBSTR(COALESCE(AREA, ''), 1, 4) FROM id_hospital"));
        while (units.next())
            if (const auto d = places.register_.constFind(units.value(1).toString()); d != places.register_.cend())
                places.area.insert(units.value(0).toString(), *d);
    }
    places.areas = int(sheet.areas.size());

    // Reached after the months are read, and monthsKnown is already 0 for such a year, since its
    // first month starts after to.
    if (s.c.to < s.c.from) // a year that has not begun: nothing is counted yet
        s.c.to = s.c.from.addDays(-1);

    coverage(db, s, sheet, places, monthsKnown, sheet.indicators);

    // Each share is one grouped statement, read into cells and folded into total, months and
    // areas, then appended in call order.
    auto add = [&](Indicator ind, const Sql &rows) {
        fillShare(ind, readCells(db, rows), places, monthsKnown);
        sheet.indicators.push_back(std::move(ind));
    };
    add(share(QStringLiteral("pap_abnormal"), kPositivity, QStringLiteral("ผล Pap smear ผิดปกติ"), std::nullopt),
        smearRows(s, kAbnormal, kRead));
    add(share(QStringLiteral("via_positive"), kPositivity, QStringLiteral("VIA ผลบวก"), std::nullopt),
        viaRows(s, kViaPositive, kViaScreened));
    // VIA screenings and smears are joined with UNION ALL before grouping. A month's cell
    // therefore counts both kinds, and the number of each kind is lost.
    add(share(QStringLiteral("suspected_cancer"), kPositivity, QStringLiteral("สงสัยมะเร็ง (VIA และ Pap smear)"), std::nullopt),
        viaRows(s, QStringLiteral("v.DBT_CANCER = '2'"), kViaScreened) + Sql(QStringLiteral(" UNION ALL "))
            + smearRows(s, kCancerFinding, kRead));
    // Within 30 days means cryotherapy at the screening, or a written cryotherapy day at most 30
    // days after the screening day.
    add(share(QStringLiteral("via_cryo_30d"), kTreatment, QStringLiteral("VIA ผลบวกได้รับการจี้เย็นภายใน 30 วัน"), 90.0),
        viaRows(s,
                QStringLiteral("(v.CRYO_STATE = '1' OR (COALESCE(v.CRYO_DATE, '') <> '' AND %1 <= 30))")
                    .arg(db::daysBetween(QStringLiteral("v.TR_DATE"), QStringLiteral("v.CRYO_DATE"))),
                kViaPositive));
    add(share(QStringLiteral("via_cryo"), kTreatment, QStringLiteral("VIA ผลบวกได้รับการจี้เย็น"), 90.0), viaRows(s, kCryoDone, kViaPositive));
    add(share(QStringLiteral("pap_referred"), kTreatment, QStringLiteral("Pap smear ผิดปกติได้รับการส่งต่อ"), std::nullopt),
        smearRows(s, kReferred, kAbnormal));
    add(share(QStringLiteral("pap_colposcopy"), kTreatment, QStringLiteral("Pap smear ผิดปกติได้รับการตรวจ Colposcopy"), std::nullopt),
        smearRows(s, kColposcopy, kAbnormal));
    add(share(QStringLiteral("pap_treated"), kTreatment, QStringLiteral("Pap smear ผิดปกติได้รับการรักษา"), 90.0),
        smearRows(s, kTreated, kAbnormal));
    add(share(QStringLiteral("unsatisfactory"), kQuality, QStringLiteral("สิ่งส่งตรวจไม่เหมาะสม (Unsatisfactory)"), std::nullopt),
        smearRows(s, QStringLiteral("l.ADEQUACY = '030'"), QStringLiteral("COALESCE(l.ADEQUACY, '') <> ''")));

    // Days from the smear to its reading: the count of smears per number of
    // days, per month and area; the percentiles read from the sorted counts.
    {
        const QString daysSql = db::daysBetween(QStringLiteral("t.OBTAIN_DATE"), QStringLiteral("l.REPORT_DATE"));
        // Only smears with both days written are kept, and the outer WHERE drops negative spans.
        // Grouping by DAYS makes each result row the count of smears with that many days.
        const Sql sql = Sql(QStringLiteral("SELECT x.M, x.A, x.DAYS, COUNT(*) FROM (SELECT SUBSTR(t.OBTAIN_DATE, 1, 7) AS M, "
                                           "COALESCE(t.HOSPITAL_CODE, '') AS A, %1 AS DAYS")
                                .arg(daysSql)
                            + statistics::detail::smearFrom(statistics::SmearFilter::Standard) + QStringLiteral(" WHERE "))
                        + statistics::smearFilter(withoutDistrict(s)) + inDistrict(s, QStringLiteral("t.HOSPITAL_CODE"))
                        + Sql(QStringLiteral(" AND COALESCE(l.REPORT_DATE, '') <> '' AND COALESCE(t.OBTAIN_DATE, '') <> '') x "
                                             "WHERE x.DAYS >= 0 GROUP BY x.M, x.A, x.DAYS"));
        DayCounts total;
        // One day-count map per month index and one per sheet area, filled by the same lookups
        // fillShare uses.
        std::vector<DayCounts> months(12), areas(sheet.areas.size());
        QSqlQuery q = db.exec(sql.text, sql.values);
        while (q.next()) {
            const int d = q.value(2).toInt();
            const qint64 n = q.value(3).toLongLong();
            total[d] += n;
            if (const auto m = places.month.constFind(q.value(0).toString()); m != places.month.cend())
                months[size_t(*m)][d] += n;
            if (const auto a = places.area.constFind(q.value(1).toString()); a != places.area.cend())
                areas[size_t(*a)][d] += n;
        }
        // The median and the 90th percentile read from the same counts; both shares are marked as
        // days, not percentages.
        for (const auto &[key, name, p] : {std::tuple{QStringLiteral("reading_days_median"), QStringLiteral("วันจากป้ายถึงอ่านผล (มัธยฐาน)"), 0.5},
                                           std::tuple{QStringLiteral("reading_days_p90"), QStringLiteral("วันจากป้ายถึงอ่านผล (เปอร์เซ็นไทล์ที่ 90)"), 0.9}}) {
            Indicator ind = share(key, kQuality, name, std::nullopt);
            ind.measure = Measure::Days;
            ind.total = daysValue(total, p);
            for (int m = 0; m < 12; ++m)
                ind.months.push_back(m < monthsKnown ? daysValue(months[size_t(m)], p) : Value{});
            for (const DayCounts &a : areas)
                ind.areas.push_back(daysValue(a, p));
            sheet.indicators.push_back(std::move(ind));
        }
    }
    // Every referral sent in the period is in the denominator; it counts as answered when a later
    // answer names it or belongs to her from its day on.
    add(share(QStringLiteral("referral_answered"), kQuality, QStringLiteral("การส่งต่อได้รับการตอบกลับ"), std::nullopt),
        referralRows(s, kAnswered));
    return sheet;
}

} // namespace tavek::test
