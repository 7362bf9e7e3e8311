#include "core/indicators/indicators.h"

#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/db/nativestatement.h"
#include "core/db/parallelreads.h"
#include "core/db/sqldialect.h"
#include "core/statistics/reporttools.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace tavek::indicators {

using statistics::Sql;

namespace {

// Records of a period: one row per record with its month ('yyyy-MM'), its
// unit or district (A) and whether it counts in the numerator (N).
struct Cell {
    QString month;
    QString area;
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
    if (s.c.district.isEmpty())
        return Sql(QStringLiteral(" AND 0=0"));
    return Sql(QStringLiteral(" AND %1 IN (SELECT h.CODE FROM id_hospital h WHERE SUBSTR(COALESCE(h.AREA, ''), 1, 4) = ?)").arg(unitColumn),
               {s.c.district});
}

// The conditions without the district (it is inDistrict's).
statistics::ReportConditions withoutDistrict(const Scope &s)
{
    statistics::ReportConditions c = s.c;
    c.district.clear();
    return c;
}

// A share counted alongside others in one pass over the records: the records
// of its denominator, and those of its numerator among them.
struct Ratio {
    QString numerator;
    QString denominator;
};

// The records of one pass summed per month, area and (when the pass has one)
// a further key: how many, and for each ratio its numerator and denominator.
struct Sums {
    QString month;
    QString area;
    QVariant key;
    qint64 rows = 0;
    std::vector<std::pair<qint64, qint64>> ratios;
};

// One grouped statement over the records `from` (FROM ... WHERE ...) giving
// every ratio's sums at once, instead of one scan of the records per share.
// A numerator is only worked out for the rows of its denominator.
struct SumsStatement {
    Sql sql;
    size_t ratios = 0;
    bool keyed = false;
};

SumsStatement sumsStatement(const QString &month, const QString &area, const QString &key, const Sql &from, const std::vector<Ratio> &ratios)
{
    QString inner = QStringLiteral("SELECT %1 AS M, %2 AS A, %3 AS K").arg(month, area, key.isEmpty() ? QStringLiteral("0") : key);
    QString outer = QStringLiteral("SELECT x.M, x.A, x.K, COUNT(*)");
    for (size_t i = 0; i < ratios.size(); ++i) {
        inner += QStringLiteral(", CASE WHEN %1 THEN CASE WHEN %2 THEN 1 ELSE 0 END ELSE 0 END AS N%3, CASE WHEN %1 THEN 1 ELSE 0 END AS D%3")
                     .arg(ratios[i].denominator, ratios[i].numerator)
                     .arg(i);
        outer += QStringLiteral(", SUM(x.N%1), SUM(x.D%1)").arg(i);
    }
    return {Sql(outer + QStringLiteral(" FROM (") + inner) + from + Sql(QStringLiteral(") x GROUP BY x.M, x.A, x.K")), ratios.size(),
            !key.isEmpty()};
}

std::vector<Sums> readSums(db::Database &db, const SumsStatement &statement)
{
    std::vector<Sums> sums;
    QSqlQuery q = db.exec(statement.sql.text, statement.sql.values);
    while (q.next()) {
        Sums row{q.value(0).toString(), q.value(1).toString(), statement.keyed ? q.value(2) : QVariant(), q.value(3).toLongLong(), {}};
        for (int i = 0; i < int(statement.ratios); ++i)
            row.ratios.emplace_back(q.value(4 + 2 * i).toLongLong(), q.value(5 + 2 * i).toLongLong());
        sums.push_back(std::move(row));
    }
    return sums;
}

// The cells of one ratio of a pass.
std::vector<Cell> cellsOf(const std::vector<Sums> &sums, size_t ratio)
{
    std::vector<Cell> cells;
    cells.reserve(sums.size());
    for (const Sums &row : sums)
        cells.push_back({row.month, row.area, row.ratios[ratio].first, row.ratios[ratio].second});
    return cells;
}

// Smears of the period with their reading, summed per month, unit and `key`.
SumsStatement smearSums(const Scope &s, const QString &key, const std::vector<Ratio> &ratios)
{
    const Sql from = Sql(statistics::detail::smearFrom(statistics::SmearFilter::Standard) + QStringLiteral(" WHERE "))
                     + statistics::smearFilter(withoutDistrict(s)) + inDistrict(s, QStringLiteral("t.HOSPITAL_CODE"));
    return sumsStatement(QStringLiteral("SUBSTR(t.OBTAIN_DATE, 1, 7)"), QStringLiteral("COALESCE(t.HOSPITAL_CODE, '')"), key, from, ratios);
}

// VIA screenings of the period, summed per month and unit.
SumsStatement viaSums(const Scope &s, const std::vector<Ratio> &ratios)
{
    const Sql from = Sql(QStringLiteral(" FROM via_tran v WHERE ")) + statistics::viaDistrictFilter(withoutDistrict(s))
                     + inDistrict(s, QStringLiteral("v.HOSPITAL_CODE"));
    return sumsStatement(QStringLiteral("SUBSTR(v.TR_DATE, 1, 7)"), QStringLiteral("COALESCE(v.HOSPITAL_CODE, '')"), {}, from, ratios);
}

// Referrals sent in the period (by the day of the referral, else of the record).
SumsStatement referralSums(const Scope &s, const std::vector<Ratio> &ratios)
{
    const QString day = QStringLiteral("COALESCE(NULLIF(a.REFER_DATE, ''), a.TR_DATE)");
    const Sql from = Sql(QStringLiteral(" FROM pap_activity a WHERE a.FOLLOW_TYPE = 'R' AND ")) + statistics::activityFilter(withoutDistrict(s), day)
                     + inDistrict(s, QStringLiteral("a.HOSPITAL_CODE"));
    return sumsStatement(QStringLiteral("SUBSTR(%1, 1, 7)").arg(day), QStringLiteral("COALESCE(a.HOSPITAL_CODE, '')"), {}, from, ratios);
}

// ---- The conditions of the records -------------------------------------------------

const QString kRead = QStringLiteral("l.TR_NO IS NOT NULL");
const QString kAbnormal = QStringLiteral("(l.POS_NEG = '2' OR l.CATE_200 = 'Y' OR l.CATE_220 = 'Y' OR l.CATE_300 = 'Y')");
const QString kCancerFinding = QStringLiteral(
    "(l.CATE_300 = 'Y' OR EXISTS (SELECT 1 FROM pap_lab_sub s WHERE s.TR_NO = t.TR_NO AND COALESCE(s.CATE_TYPE, '') = 'CATE_2' "
    "AND COALESCE(s.SELECT_FLAG, '') = 'Y' AND s.CATE_SUB IN ('251', '291', '292', '293', '301', '302', '303', '304', '305', '306', "
    "'307', '308', '309')))");
const QString kViaScreened = QStringLiteral("v.VIA_RESULT IN ('1', '2')");
const QString kViaPositive = QStringLiteral("v.VIA_RESULT = '2'");
// Cryotherapy at the screening ("1") or on a day written down.
const QString kCryoDone = QStringLiteral("(v.CRYO_STATE = '1' OR COALESCE(v.CRYO_DATE, '') <> '')");

// A later record of the smear's woman (none without her number), from the smear's day.
QString laterOfHer(const QString &table, const QString &dayColumn, const QString &condition)
{
    return QStringLiteral("(COALESCE(t.ID_NO, '') <> '' AND EXISTS (SELECT 1 FROM %1 x WHERE x.ID_NO = t.ID_NO AND %2 "
                          "AND x.%3 >= SUBSTR(t.OBTAIN_DATE, 1, 10)))")
        .arg(table, condition, dayColumn);
}

const QString kReferred = laterOfHer(QStringLiteral("pap_activity"), QStringLiteral("TR_DATE"), QStringLiteral("x.FOLLOW_TYPE = 'R'"));
const QString kColposcopy = laterOfHer(QStringLiteral("cpl_mas"), QStringLiteral("VISIT_DATE"), QStringLiteral("0=0"));
// The treatment lines of a record are found by its number: the line type is
// compared through COALESCE so that the planner never reads every 'FU' line
// of the register (through the type's index) for each record instead.
const QString kTreated = QStringLiteral("(%1 OR %2)").arg(
    laterOfHer(QStringLiteral("pap_activity"), QStringLiteral("TR_DATE"),
               QStringLiteral("EXISTS (SELECT 1 FROM pap_tr r WHERE r.TR_NO = x.TR_NO AND COALESCE(r.TR_TYPE, '') = 'FU')")),
    laterOfHer(QStringLiteral("cpl_mas"), QStringLiteral("VISIT_DATE"), QStringLiteral("COALESCE(x.TREAT, '') <> ''")));
// The answer naming the referral, or an answer of hers from its day on.
const QString kAnswered = QStringLiteral(
    "(EXISTS (SELECT 1 FROM pap_activity x WHERE x.REFER_TR_NO = a.TR_NO) OR (COALESCE(a.ID_NO, '') <> '' AND "
    "EXISTS (SELECT 1 FROM pap_activity x WHERE x.ID_NO = a.ID_NO AND x.FOLLOW_TYPE IN ('G', 'T', 'H') "
    "AND x.TR_DATE >= SUBSTR(COALESCE(NULLIF(a.REFER_DATE, ''), a.TR_DATE), 1, 10))))");

// ---- Sums and values ----------------------------------------------------------------

std::optional<double> percent(qint64 num, qint64 den)
{
    if (den <= 0)
        return std::nullopt;
    return std::round(double(num) * 10000.0 / double(den)) / 100.0;
}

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
Sql targetAges(db::Database &db, const Sql &age)
{
    const Sql bands = Sql(QStringLiteral("SELECT b.FROM_AGE, b.TO_AGE FROM ")) + statistics::papAgeBands() + Sql(QStringLiteral(" b"));
    std::set<int> ages;
    QSqlQuery q = db.exec(bands.text, bands.values);
    while (q.next())
        for (int age = q.value(0).toInt(); age <= std::min(q.value(1).toInt(), 200); ++age)
            ages.insert(age);
    if (ages.empty())
        return Sql(QStringLiteral("1=0"));
    QStringList marks;
    QVariantList values;
    for (int age : ages) {
        marks << QStringLiteral("?");
        values << age;
    }
    return age + Sql(QStringLiteral(" IN (%1)").arg(marks.join(QStringLiteral(", "))), values);
}

// The screenings of one kind in the five years, in the order of the woman's
// number: the number, the month ('yyyy-MM') and whether it falls in the year.
// The kind's (ID_NO, date) index read in its order, with neither a probe per
// woman nor a sort; the first of each woman is kept as they are read (as a
// grouped statement, the same scan took three times as long).
Sql screeningsByNumber(const QString &table, const QString &index, const QString &day, const QString &windowFirst, const QString &yearFirst,
                       const QString &end)
{
    return Sql(QStringLiteral("SELECT x.ID_NO, SUBSTR(x.%2, 1, 7), CASE WHEN x.%2 >= ? THEN 1 ELSE 0 END FROM %1 "
                              "WHERE x.ID_NO <> '' AND x.%2 >= ? AND x.%2 < ? ORDER BY x.ID_NO")
                   .arg(db::readInIndexOrder(table + QStringLiteral(" x"), index), day),
               {yearFirst, windowFirst, end});
}

// Screened women and all women, in total, per month of the first screening,
// per area and per five-year group.
struct Tally {
    qint64 screened = 0, women = 0;
};
struct Counts {
    Tally total;
    std::vector<qint64> byMonth;
    std::vector<Tally> areas;
    std::map<int, Tally> groups;
};
// Once for the year, once for the five years up to it.
struct CoverageCounts {
    Counts year, five;
};

// A register woman's age in the year.
Sql ageOf(const IndicatorRequest &request) { return Sql(QStringLiteral("? - CAST(p.BIRTH_YEAR AS INTEGER)"), {request.yearBE}); }

// The statements of coverage: the living women of the register in the target
// ages (their area, age and number), and the screenings by Pap here,
// elsewhere and VIA in the order of the numbers. The women, sorted by number,
// are matched with the screenings as these are read: an index scan per kind,
// where a probe of each kind's index per woman took three seeks per woman.
struct CoverageStatements {
    Sql women;
    std::vector<Sql> screenings; // Pap here, elsewhere, VIA
};

CoverageStatements coverageStatements(const Scope &s, const IndicatorSheet &sheet, const Sql &inTargetAges)
{
    const QDate fiveYearsFirst = sheet.first.addYears(-4);
    const QString end = db::SqlDate(s.c.to.addDays(1));
    const QString yearFirst = db::SqlDate(sheet.first);
    const QString windowFirst = db::SqlDate(fiveYearsFirst);

    statistics::Filter women;
    women.add(Sql(QStringLiteral("COALESCE(p.DEAD_FLAG, '') = '' AND COALESCE(p.EXIT_FLAG, '') = '' AND COALESCE(p.BIRTH_YEAR, '') <> ''")));
    statistics::addText(women, QStringLiteral("p.HOSPITAL_CODE"), s.c.unit);
    if (!s.c.district.isEmpty())
        women.add(Sql(QStringLiteral("SUBSTR(COALESCE(p.LAW_AREA_CODE, ''), 1, 4) = ?"), {s.c.district}));
    women.add(inTargetAges);
    const QString area = s.byUnit ? QStringLiteral("COALESCE(p.HOSPITAL_CODE, '')") : QStringLiteral("SUBSTR(COALESCE(p.LAW_AREA_CODE, ''), 1, 4)");

    CoverageStatements statements;
    statements.women = Sql(QStringLiteral("SELECT %1, ").arg(area)) + ageOf(sheet.request) + Sql(QStringLiteral(", p.ID_NO FROM pop_tran p WHERE "))
                       + women.sql();
    statements.screenings = {
        screeningsByNumber(QStringLiteral("pap_tran"), QStringLiteral("idx_pap_tran_id_obtain"), QStringLiteral("OBTAIN_DATE"), windowFirst,
                           yearFirst, end),
        screeningsByNumber(QStringLiteral("pap2_tran"), QStringLiteral("idx_pap2_tran_id_obtain"), QStringLiteral("OBTAIN_DATE"), windowFirst,
                           yearFirst, end),
        screeningsByNumber(QStringLiteral("via_tran"), QStringLiteral("idx_via_tran_id_date"), QStringLiteral("TR_DATE"), windowFirst, yearFirst,
                           end),
    };
    return statements;
}

// A woman of the register: her area (-1: none of the sheet's), five-year
// group and number, and the month of her first screening of any kind in the
// five years and in the year (empty without one).
struct Woman {
    std::string id;
    int area = -1;
    int group = 0;
    std::string five, year;
};

// Whether the month text `a` comes before `b`, in the order of their texts
// (UTF-16, as the program compares texts; the same as the bytes' order for
// ASCII).
bool earlierText(QByteArrayView a, std::string_view b)
{
    const auto ascii = [](auto text) { return std::all_of(text.begin(), text.end(), [](char c) { return uchar(c) < 0x80; }); };
    if (ascii(a) && ascii(b))
        return std::string_view(a.data(), size_t(a.size())) < b;
    return QString::fromUtf8(a) < QString::fromUtf8(b.data(), qsizetype(b.size()));
}

void keepEarliest(std::string &held, QByteArrayView month)
{
    if (!month.isEmpty() && (held.empty() || earlierText(month, held)))
        held.assign(month.data(), size_t(month.size()));
}

// The women of coverage counted: each matched by number with the first
// screenings of every kind, as they are read in the order of the numbers.
CoverageCounts countCoverage(db::Database &db, const CoverageStatements &statements, const Places &places, const std::vector<QString> &monthKeys)
{
    std::map<std::string, int, std::less<>> areaIndex;
    for (auto a = places.register_.cbegin(); a != places.register_.cend(); ++a)
        areaIndex.emplace(a.key().toStdString(), a.value());
    std::vector<Woman> women;
    {
        db::NativeStatement q(db, statements.women.text);
        q.bindAll(statements.women.values);
        while (q.next()) {
            const QByteArrayView area = q.utf8(0), id = q.utf8(2);
            const auto found = areaIndex.find(std::string_view(area.data(), size_t(area.size())));
            women.push_back({std::string(id.data(), size_t(id.size())), found == areaIndex.end() ? -1 : found->second,
                             (q.value(1).toInt() / 5) * 5, {}, {}});
        }
    }
    std::sort(women.begin(), women.end(), [](const Woman &a, const Woman &b) { return a.id < b.id; });
    auto numberOf = [](const Woman &w, std::string_view id) { return std::string_view(w.id) < id; };
    for (const Sql &screenings : statements.screenings) {
        db::NativeStatement q(db, screenings.text);
        q.bindAll(screenings.values);
        // The numbers come in their order: the women of each are found by
        // moving on from those of the number before (searched for, should a
        // number come out of order).
        auto at = women.begin();
        std::string previous;
        while (q.next()) {
            const QByteArrayView bytes = q.utf8(0);
            const std::string_view id(bytes.data(), size_t(bytes.size()));
            if (id < previous)
                at = std::lower_bound(women.begin(), women.end(), id, numberOf);
            previous.assign(id);
            while (at != women.end() && numberOf(*at, id))
                ++at;
            if (at == women.end() || at->id != id)
                continue;
            const QByteArrayView month = q.utf8(1);
            const bool inYear = q.value(2).toInt() == 1;
            for (auto w = at; w != women.end() && w->id == id; ++w) {
                keepEarliest(w->five, month);
                if (inYear)
                    keepEarliest(w->year, month);
            }
        }
    }

    const size_t nMonths = monthKeys.size(), nAreas = size_t(places.areas);
    CoverageCounts counts{{{}, std::vector<qint64>(nMonths), std::vector<Tally>(nAreas), {}}, {}};
    counts.five = counts.year;
    std::vector<std::string> keys;
    for (const QString &key : monthKeys)
        keys.push_back(key.toStdString());
    // The month index a first screening counts from (before the year, or
    // outside it: from the first); -1 without one.
    auto monthOf = [&](const std::string &month) {
        if (month.empty())
            return -1;
        const auto m = std::find(keys.begin(), keys.end(), month);
        return m == keys.end() ? 0 : int(m - keys.begin());
    };
    auto count = [](Counts &c, int area, int group, int month) {
        for (Tally *t : {&c.total, area >= 0 ? &c.areas[size_t(area)] : nullptr, &c.groups[group]}) {
            if (!t)
                continue;
            ++t->women;
            if (month >= 0)
                ++t->screened;
        }
        if (month >= 0)
            ++c.byMonth[size_t(month)];
    };
    for (const Woman &w : women) {
        count(counts.year, w.area, w.group, monthOf(w.year));
        count(counts.five, w.area, w.group, monthOf(w.five));
    }
    return counts;
}

// The coverage indicators from the women counted: in the year, in the five
// years, and the year's against its target count.
void coverageIndicators(IndicatorSheet &sheet, const Places &places, int monthsKnown, const CoverageCounts &counted, qint64 targetCount,
                        std::vector<Indicator> &out)
{
    const size_t nMonths = size_t(places.months), nAreas = size_t(places.areas);
    auto indicator = [&](Indicator ind, const Counts &counts) {
        ind.total = percentValue(counts.total.screened, counts.total.women);
        qint64 cumulative = 0;
        for (size_t m = 0; m < nMonths; ++m) {
            cumulative += counts.byMonth[m];
            ind.months.push_back(int(m) < monthsKnown ? percentValue(cumulative, counts.total.women) : Value{});
        }
        for (const Tally &a : counts.areas)
            ind.areas.push_back(percentValue(a.screened, a.women));
        for (const auto &[group, g] : counts.groups)
            ind.ages.push_back(percentValue(g.screened, g.women));
        return ind;
    };
    out.push_back(indicator(share(QStringLiteral("coverage_year"), kCoverage,
                                  QStringLiteral("สตรีกลุ่มเป้าหมายได้รับการคัดกรองในปี"), std::nullopt),
                            counted.year));
    out.push_back(indicator(share(QStringLiteral("coverage_5y"), kCoverage,
                                  QStringLiteral("สตรีกลุ่มเป้าหมายได้รับการคัดกรองใน 5 ปี"), 70.0),
                            counted.five));

    Indicator target = share(QStringLiteral("coverage_target"), kCoverage,
                             QStringLiteral("ผลงานในปีเทียบจำนวนกลุ่มเป้าหมายประจำปี"), std::nullopt);
    target.total = percentValue(counted.year.total.screened, targetCount);
    qint64 cumulative = 0;
    for (size_t m = 0; m < nMonths; ++m) {
        cumulative += counted.year.byMonth[m];
        target.months.push_back(int(m) < monthsKnown ? percentValue(cumulative, targetCount) : Value{});
    }
    target.areas.assign(nAreas, Value{});
    out.push_back(target);

    for (const auto &[group, g] : counted.five.groups)
        sheet.ages << QStringLiteral("%1-%2 ปี").arg(group).arg(group + 4);
}

// The year's target count of the unit's area (the whole register only).
qint64 coverageTarget(db::Database &db, const Scope &s, const IndicatorRequest &request)
{
    if (!s.c.unit.isEmpty() || !s.c.district.isEmpty())
        return 0;
    return db.scalar(QStringLiteral("SELECT COALESCE(SUM(TG_NUM), 0) FROM target_tran WHERE TG_YEAR_TYPE = ? AND TG_YEAR = ?"),
                     {QString(request.kind == statistics::YearKind::Fiscal ? u'B' : u'Y'), QString::number(request.yearBE)})
        .toLongLong();
}

// ---- Names ----------------------------------------------------------------------

// The two digits of the unit's province.
QString provinceOf(db::Database &db)
{
    return db.scalar(QStringLiteral("SELECT SUBSTR(COALESCE(MIN(AREA_CODE), ''), 1, 2) FROM pap_init")).toString();
}

std::vector<Area> areasOf(db::Database &db, const Scope &s)
{
    std::vector<Area> areas;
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

QString areaCondition(db::Database &db, const IndicatorRequest &r)
{
    if (!r.unit.isEmpty()) {
        const QString name = db.scalar(QStringLiteral("SELECT TRIM(COALESCE(TITLE, '') || ' ' || COALESCE(NAME, '')) FROM id_hospital WHERE CODE = ?"),
                                       {r.unit})
                                 .toString();
        return QStringLiteral("หน่วยบริการ %1").arg(name.isEmpty() ? r.unit : name);
    }
    if (!r.district.isEmpty()) {
        const QString name = db.scalar(QStringLiteral("SELECT MIN(AMPHOR) FROM id_area WHERE AREA_CODE = ?"), {r.district + QStringLiteral("00")})
                                 .toString();
        return QStringLiteral("อำเภอ%1").arg(name.isEmpty() ? r.district : name);
    }
    return QStringLiteral("ทุกหน่วยบริการ");
}

} // namespace

std::vector<AreaChoice> areaChoices(db::Database &db)
{
    std::vector<AreaChoice> choices{{QStringLiteral("<ทั้งหมด>"), {}, {}}};
    Scope districts;
    for (const Area &a : areasOf(db, districts))
        choices.push_back({QStringLiteral("อำเภอ") + a.name, {}, a.code});
    QSqlQuery q = db.exec(QStringLiteral("SELECT CODE, TRIM(COALESCE(TITLE, '') || ' ' || COALESCE(NAME, '')) FROM id_hospital_local ORDER BY CODE"));
    while (q.next())
        choices.push_back({q.value(0).toString() + u' ' + q.value(1).toString(), q.value(0).toString(), {}});
    return choices;
}

const Indicator *IndicatorSheet::find(const QString &key) const
{
    for (const Indicator &i : indicators)
        if (i.key == key)
            return &i;
    return nullptr;
}

std::optional<double> percentileOfCounts(const std::vector<std::pair<int, qint64>> &counts, double p)
{
    qint64 n = 0;
    for (const auto &entry : counts)
        n += entry.second;
    if (n <= 0)
        return std::nullopt;
    const qint64 rank = std::max<qint64>(1, qint64(std::ceil(p * double(n) - 1e-9)));
    qint64 seen = 0;
    for (const auto &[days, many] : counts) {
        seen += many;
        if (seen >= rank)
            return double(days);
    }
    return double(counts.back().first);
}

IndicatorSheet computeIndicators(db::Database &db, const IndicatorRequest &request)
{
    IndicatorSheet sheet;
    sheet.request = request;
    const statistics::DayPeriod days = statistics::periodDays({request.yearBE, request.kind, 0});
    sheet.first = days.first;
    sheet.last = days.last;

    Scope s;
    s.c.from = sheet.first;
    s.c.to = request.asOf.isValid() ? std::min(sheet.last, request.asOf) : sheet.last;
    s.c.unit = request.unit;
    s.c.district = request.district;
    s.byUnit = !request.unit.isEmpty() || !request.district.isEmpty();

    Places places;
    int monthsKnown = 0;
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
        QSqlQuery units = db.exec(QStringLiteral("SELECT CODE, SUBSTR(COALESCE(AREA, ''), 1, 4) FROM id_hospital"));
        while (units.next())
            if (const auto d = places.register_.constFind(units.value(1).toString()); d != places.register_.cend())
                places.area.insert(units.value(0).toString(), *d);
    }
    places.areas = int(sheet.areas.size());

    sheet.title = kIndicatorsTitle;
    sheet.conditions = QStringLiteral("%1 %2  %3  ณ วันที่ %4")
                           .arg(request.kind == statistics::YearKind::Fiscal ? QStringLiteral("ปีงบประมาณ") : QStringLiteral("ปีปฏิทิน"))
                           .arg(request.yearBE)
                           .arg(areaCondition(db, request),
                                QStringLiteral("%1 %2 %3").arg(s.c.to.day()).arg(db::ThaiMonthName(s.c.to.month())).arg(s.c.to.year() + 543));
    if (s.c.to < s.c.from) // a year that has not begun: nothing is counted yet
        s.c.to = s.c.from.addDays(-1);

    // The statements, made first: each pass (coverage, the smears, the VIA
    // screenings, the referrals) is read on a connection of its own when the
    // machine has processors to spare, the longest first.
    const CoverageStatements coverageReads = coverageStatements(s, sheet, targetAges(db, ageOf(request)));
    const qint64 targetCount = coverageTarget(db, s, request);
    std::vector<QString> monthKeys(size_t(places.months));
    for (auto m = places.month.cbegin(); m != places.month.cend(); ++m)
        monthKeys[size_t(m.value())] = m.key();

    // One pass over the year's smears and one over its VIA screenings give
    // every share of each; the smears are also summed per number of days from
    // the smear to its reading (none when either day is missing).
    enum SmearRatio { Abnormal, CancerFinding, Referred, Colposcopy, Treated, Unsatisfactory };
    const SumsStatement smearStatement = smearSums(
        s,
        QStringLiteral("CASE WHEN COALESCE(l.REPORT_DATE, '') <> '' AND COALESCE(t.OBTAIN_DATE, '') <> '' THEN %1 END")
            .arg(db::daysBetween(QStringLiteral("t.OBTAIN_DATE"), QStringLiteral("l.REPORT_DATE"))),
        {{kAbnormal, kRead},
         {kCancerFinding, kRead},
         {kReferred, kAbnormal},
         {kColposcopy, kAbnormal},
         {kTreated, kAbnormal},
         {QStringLiteral("l.ADEQUACY = '030'"), QStringLiteral("COALESCE(l.ADEQUACY, '') <> ''")}});
    enum ViaRatio { Positive, SuspectedCancer, Cryo30Days, Cryo };
    const SumsStatement viaStatement = viaSums(
        s,
        {{kViaPositive, kViaScreened},
         {QStringLiteral("v.DBT_CANCER = '2'"), kViaScreened},
         {QStringLiteral("(v.CRYO_STATE = '1' OR (COALESCE(v.CRYO_DATE, '') <> '' AND %1 <= 30))")
              .arg(db::daysBetween(QStringLiteral("v.TR_DATE"), QStringLiteral("v.CRYO_DATE"))),
          kViaPositive},
         {kCryoDone, kViaPositive}});
    const SumsStatement referralStatement = referralSums(s, {{kAnswered, QStringLiteral("0=0")}});

    CoverageCounts covered;
    std::vector<Sums> smears, vias, referrals;
    db::readInParallel(db, {[&](db::Database &c) { covered = countCoverage(c, coverageReads, places, monthKeys); },
                            [&](db::Database &c) { smears = readSums(c, smearStatement); },
                            [&](db::Database &c) { vias = readSums(c, viaStatement); },
                            [&](db::Database &c) { referrals = readSums(c, referralStatement); }});

    coverageIndicators(sheet, places, monthsKnown, covered, targetCount, sheet.indicators);

    auto add = [&](Indicator ind, const std::vector<Cell> &cells) {
        fillShare(ind, cells, places, monthsKnown);
        sheet.indicators.push_back(std::move(ind));
    };
    add(share(QStringLiteral("pap_abnormal"), kPositivity, QStringLiteral("ผล Pap smear ผิดปกติ"), std::nullopt), cellsOf(smears, Abnormal));
    add(share(QStringLiteral("via_positive"), kPositivity, QStringLiteral("VIA ผลบวก"), std::nullopt), cellsOf(vias, Positive));
    std::vector<Cell> suspected = cellsOf(vias, SuspectedCancer);
    for (Cell &cell : cellsOf(smears, CancerFinding))
        suspected.push_back(std::move(cell));
    add(share(QStringLiteral("suspected_cancer"), kPositivity, QStringLiteral("สงสัยมะเร็ง (VIA และ Pap smear)"), std::nullopt), suspected);
    add(share(QStringLiteral("via_cryo_30d"), kTreatment, QStringLiteral("VIA ผลบวกได้รับการจี้เย็นภายใน 30 วัน"), 90.0),
        cellsOf(vias, Cryo30Days));
    add(share(QStringLiteral("via_cryo"), kTreatment, QStringLiteral("VIA ผลบวกได้รับการจี้เย็น"), 90.0), cellsOf(vias, Cryo));
    add(share(QStringLiteral("pap_referred"), kTreatment, QStringLiteral("Pap smear ผิดปกติได้รับการส่งต่อ"), std::nullopt),
        cellsOf(smears, Referred));
    add(share(QStringLiteral("pap_colposcopy"), kTreatment, QStringLiteral("Pap smear ผิดปกติได้รับการตรวจ Colposcopy"), std::nullopt),
        cellsOf(smears, Colposcopy));
    add(share(QStringLiteral("pap_treated"), kTreatment, QStringLiteral("Pap smear ผิดปกติได้รับการรักษา"), 90.0), cellsOf(smears, Treated));
    add(share(QStringLiteral("unsatisfactory"), kQuality, QStringLiteral("สิ่งส่งตรวจไม่เหมาะสม (Unsatisfactory)"), std::nullopt),
        cellsOf(smears, Unsatisfactory));

    // Days from the smear to its reading: the count of smears per number of
    // days, per month and area; the percentiles read from the sorted counts.
    {
        DayCounts total;
        std::vector<DayCounts> months(12), areas(sheet.areas.size());
        for (const Sums &row : smears) {
            if (row.key.isNull() || row.key.toInt() < 0)
                continue;
            const int d = row.key.toInt();
            total[d] += row.rows;
            if (const auto m = places.month.constFind(row.month); m != places.month.cend())
                months[size_t(*m)][d] += row.rows;
            if (const auto a = places.area.constFind(row.area); a != places.area.cend())
                areas[size_t(*a)][d] += row.rows;
        }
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
    add(share(QStringLiteral("referral_answered"), kQuality, QStringLiteral("การส่งต่อได้รับการตอบกลับ"), std::nullopt),
        cellsOf(referrals, 0));
    return sheet;
}

QString valueText(Measure measure, const Value &value)
{
    if (!value.value)
        return kNoValue;
    if (measure == Measure::Days)
        return QStringLiteral("%1 วัน").arg(qint64(*value.value));
    return QString::number(*value.value, 'f', 2) + u'%';
}

QString targetText(const Indicator &indicator)
{
    return indicator.target ? QStringLiteral("≥ %1%").arg(*indicator.target) : QString();
}

QString targetMetText(const Indicator &indicator, const Value &value)
{
    if (!indicator.target || !value.value)
        return {};
    return *value.value >= *indicator.target ? QStringLiteral("ถึงเป้า") : QStringLiteral("ต่ำกว่าเป้า");
}

QString monthText(const QDate &month) { return QStringLiteral("%1 %2").arg(db::Shortmonth(month.month())).arg(month.year() + 543); }

} // namespace tavek::indicators
