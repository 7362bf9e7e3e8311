#include "core/indicators/indicators.h"

#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/db/sqldialect.h"
#include "core/statistics/reporttools.h"

#include <QHash>
#include <QSqlQuery>

#include <cmath>
#include <map>
#include <set>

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
std::vector<Sums> readSums(db::Database &db, const QString &month, const QString &area, const QString &key, const Sql &from,
                           const std::vector<Ratio> &ratios)
{
    QString inner = QStringLiteral("SELECT %1 AS M, %2 AS A, %3 AS K").arg(month, area, key.isEmpty() ? QStringLiteral("0") : key);
    QString outer = QStringLiteral("SELECT x.M, x.A, x.K, COUNT(*)");
    for (size_t i = 0; i < ratios.size(); ++i) {
        inner += QStringLiteral(", CASE WHEN %1 THEN CASE WHEN %2 THEN 1 ELSE 0 END ELSE 0 END AS N%3, CASE WHEN %1 THEN 1 ELSE 0 END AS D%3")
                     .arg(ratios[i].denominator, ratios[i].numerator)
                     .arg(i);
        outer += QStringLiteral(", SUM(x.N%1), SUM(x.D%1)").arg(i);
    }
    const Sql sql = Sql(outer + QStringLiteral(" FROM (") + inner) + from + Sql(QStringLiteral(") x GROUP BY x.M, x.A, x.K"));
    std::vector<Sums> sums;
    QSqlQuery q = db.exec(sql.text, sql.values);
    while (q.next()) {
        Sums row{q.value(0).toString(), q.value(1).toString(), key.isEmpty() ? QVariant() : q.value(2), q.value(3).toLongLong(), {}};
        for (int i = 0; i < int(ratios.size()); ++i)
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
std::vector<Sums> smearSums(db::Database &db, const Scope &s, const QString &key, const std::vector<Ratio> &ratios)
{
    const Sql from = Sql(statistics::detail::smearFrom(statistics::SmearFilter::Standard) + QStringLiteral(" WHERE "))
                     + statistics::smearFilter(withoutDistrict(s)) + inDistrict(s, QStringLiteral("t.HOSPITAL_CODE"));
    return readSums(db, QStringLiteral("SUBSTR(t.OBTAIN_DATE, 1, 7)"), QStringLiteral("COALESCE(t.HOSPITAL_CODE, '')"), key, from, ratios);
}

// VIA screenings of the period, summed per month and unit.
std::vector<Sums> viaSums(db::Database &db, const Scope &s, const std::vector<Ratio> &ratios)
{
    const Sql from = Sql(QStringLiteral(" FROM via_tran v WHERE ")) + statistics::viaDistrictFilter(withoutDistrict(s))
                     + inDistrict(s, QStringLiteral("v.HOSPITAL_CODE"));
    return readSums(db, QStringLiteral("SUBSTR(v.TR_DATE, 1, 7)"), QStringLiteral("COALESCE(v.HOSPITAL_CODE, '')"), {}, from, ratios);
}

// Referrals sent in the period (by the day of the referral, else of the record).
std::vector<Sums> referralSums(db::Database &db, const Scope &s, const std::vector<Ratio> &ratios)
{
    const QString day = QStringLiteral("COALESCE(NULLIF(a.REFER_DATE, ''), a.TR_DATE)");
    const Sql from = Sql(QStringLiteral(" FROM pap_activity a WHERE a.FOLLOW_TYPE = 'R' AND ")) + statistics::activityFilter(withoutDistrict(s), day)
                     + inDistrict(s, QStringLiteral("a.HOSPITAL_CODE"));
    return readSums(db, QStringLiteral("SUBSTR(%1, 1, 7)").arg(day), QStringLiteral("COALESCE(a.HOSPITAL_CODE, '')"), {}, from, ratios);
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

// Separators of the women's first screenings as the coverage statement lists
// them: control characters, which no stored date holds.
const QString kFieldSeparator = QStringLiteral("\x1f");
const QString kWomanSeparator = QStringLiteral("\x1e");

// A woman's first screening of one kind in the five years and in the year:
// 'yyyy-MM' of each, the second empty when the first came before the year, and
// both empty without one (also for a woman without a number). One range of
// the kind's (ID_NO, date) index.
Sql firstScreenings(const QString &table, const QString &day, const QString &windowFirst, const QString &yearFirst, const QString &end)
{
    return Sql(QStringLiteral("COALESCE((SELECT SUBSTR(MIN(x.%2), 1, 7) || '%3' || COALESCE(SUBSTR(MIN(CASE WHEN x.%2 >= ? THEN x.%2 END), 1, 7), '') "
                              "FROM %1 x WHERE p.ID_NO <> '' AND x.ID_NO = p.ID_NO AND x.%2 >= ? AND x.%2 < ?), '%3')")
                   .arg(table, day, kFieldSeparator),
               {yearFirst, windowFirst, end});
}

// Women of the register in the target ages (per five-year group) and the month
// of their first screening in the year and in the five years up to it.
void coverage(db::Database &db, const Scope &s, IndicatorSheet &sheet, const Places &places, int monthsKnown,
              std::vector<Indicator> &out)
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
    const Sql age(QStringLiteral("? - CAST(p.BIRTH_YEAR AS INTEGER)"), {sheet.request.yearBE});
    women.add(targetAges(db, age));
    const QString area = s.byUnit ? QStringLiteral("COALESCE(p.HOSPITAL_CODE, '')") : QStringLiteral("SUBSTR(COALESCE(p.LAW_AREA_CODE, ''), 1, 4)");

    // The women in the order of the coverage index (area, unit, birth year), so
    // that they are counted without a sort; for each group of them every
    // woman's first screenings by Pap here, elsewhere and VIA, listed. Each
    // kind is one probe of its (ID_NO, date) index per woman.
    const Sql firsts = firstScreenings(QStringLiteral("pap_tran"), QStringLiteral("OBTAIN_DATE"), windowFirst, yearFirst, end)
                       + Sql(QStringLiteral(" || '%1' || ").arg(kFieldSeparator))
                       + firstScreenings(QStringLiteral("pap2_tran"), QStringLiteral("OBTAIN_DATE"), windowFirst, yearFirst, end)
                       + Sql(QStringLiteral(" || '%1' || ").arg(kFieldSeparator))
                       + firstScreenings(QStringLiteral("via_tran"), QStringLiteral("TR_DATE"), windowFirst, yearFirst, end);
    const QStringList aggregate = db::textAggregate(QStringLiteral("%1"), kWomanSeparator).split(QStringLiteral("%1"));
    Sql sql = Sql(QStringLiteral("SELECT %1, ").arg(area)) + age + Sql(QStringLiteral(", ") + aggregate.value(0)) + firsts
              + Sql(aggregate.value(1) + QStringLiteral(" FROM pop_tran p WHERE "));
    sql += women.sql() + Sql(QStringLiteral(" GROUP BY p.LAW_AREA_CODE, p.HOSPITAL_CODE, p.BIRTH_YEAR"));

    // Screened women and all women, in total, per month of the first
    // screening, per area and per five-year group; once for the year, once
    // for the five years.
    struct Tally {
        qint64 screened = 0, women = 0;
    };
    struct Counts {
        Tally total;
        std::vector<qint64> byMonth;
        std::vector<Tally> areas;
        std::map<int, Tally> groups;
    };
    const size_t nMonths = size_t(places.months), nAreas = size_t(places.areas);
    Counts year{{}, std::vector<qint64>(nMonths), std::vector<Tally>(nAreas), {}};
    Counts five = year;
    // The month index a first screening counts from (before the year, or
    // outside it: from the first); -1 without one.
    std::vector<QString> monthKeys(nMonths);
    for (auto m = places.month.cbegin(); m != places.month.cend(); ++m)
        monthKeys[size_t(m.value())] = m.key();
    auto monthOf = [&](QStringView month) {
        if (month.isEmpty())
            return -1;
        for (size_t m = 0; m < nMonths; ++m)
            if (month == monthKeys[m])
                return int(m);
        return 0;
    };
    auto count = [](Counts &counts, int area, int group, int month) {
        for (Tally *t : {&counts.total, area >= 0 ? &counts.areas[size_t(area)] : nullptr, &counts.groups[group]}) {
            if (!t)
                continue;
            ++t->women;
            if (month >= 0)
                ++t->screened;
        }
        if (month >= 0)
            ++counts.byMonth[size_t(month)];
    };
    // The earliest non-empty month of every other field from `from`.
    auto earliest = [](const QList<QStringView> &fields, qsizetype from) {
        QStringView first;
        for (qsizetype i = from; i < fields.size(); i += 2)
            if (!fields[i].isEmpty() && (first.isEmpty() || fields[i] < first))
                first = fields[i];
        return first;
    };
    QSqlQuery q = db.exec(sql.text, sql.values);
    while (q.next()) {
        const int area = places.register_.value(q.value(0).toString(), -1);
        const int group = (q.value(1).toInt() / 5) * 5;
        const QString listed = q.value(2).toString();
        for (const QStringView woman : QStringView(listed).split(kWomanSeparator)) {
            const QList<QStringView> fields = woman.split(kFieldSeparator); // five years, year; for each kind
            count(year, area, group, monthOf(earliest(fields, 1)));
            count(five, area, group, monthOf(earliest(fields, 0)));
        }
    }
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
                            year));
    out.push_back(indicator(share(QStringLiteral("coverage_5y"), kCoverage,
                                  QStringLiteral("สตรีกลุ่มเป้าหมายได้รับการคัดกรองใน 5 ปี"), 70.0),
                            five));

    // Against the year's target count of the unit's area (the whole register only).
    Indicator target = share(QStringLiteral("coverage_target"), kCoverage,
                             QStringLiteral("ผลงานในปีเทียบจำนวนกลุ่มเป้าหมายประจำปี"), std::nullopt);
    qint64 targetCount = 0;
    if (s.c.unit.isEmpty() && s.c.district.isEmpty())
        targetCount = db.scalar(QStringLiteral("SELECT COALESCE(SUM(TG_NUM), 0) FROM target_tran WHERE TG_YEAR_TYPE = ? AND TG_YEAR = ?"),
                                {QString(sheet.request.kind == statistics::YearKind::Fiscal ? u'B' : u'Y'),
                                 QString::number(sheet.request.yearBE)})
                          .toLongLong();
    target.total = percentValue(year.total.screened, targetCount);
    qint64 cumulative = 0;
    for (size_t m = 0; m < nMonths; ++m) {
        cumulative += year.byMonth[m];
        target.months.push_back(int(m) < monthsKnown ? percentValue(cumulative, targetCount) : Value{});
    }
    target.areas.assign(nAreas, Value{});
    out.push_back(target);

    for (const auto &[group, g] : five.groups)
        sheet.ages << QStringLiteral("%1-%2 ปี").arg(group).arg(group + 4);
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

    coverage(db, s, sheet, places, monthsKnown, sheet.indicators);

    // One pass over the year's smears and one over its VIA screenings give
    // every share of each; the smears are also summed per number of days from
    // the smear to its reading (none when either day is missing).
    enum SmearRatio { Abnormal, CancerFinding, Referred, Colposcopy, Treated, Unsatisfactory };
    const std::vector<Sums> smears = smearSums(
        db, s,
        QStringLiteral("CASE WHEN COALESCE(l.REPORT_DATE, '') <> '' AND COALESCE(t.OBTAIN_DATE, '') <> '' THEN %1 END")
            .arg(db::daysBetween(QStringLiteral("t.OBTAIN_DATE"), QStringLiteral("l.REPORT_DATE"))),
        {{kAbnormal, kRead},
         {kCancerFinding, kRead},
         {kReferred, kAbnormal},
         {kColposcopy, kAbnormal},
         {kTreated, kAbnormal},
         {QStringLiteral("l.ADEQUACY = '030'"), QStringLiteral("COALESCE(l.ADEQUACY, '') <> ''")}});
    enum ViaRatio { Positive, SuspectedCancer, Cryo30Days, Cryo };
    const std::vector<Sums> vias = viaSums(
        db, s,
        {{kViaPositive, kViaScreened},
         {QStringLiteral("v.DBT_CANCER = '2'"), kViaScreened},
         {QStringLiteral("(v.CRYO_STATE = '1' OR (COALESCE(v.CRYO_DATE, '') <> '' AND %1 <= 30))")
              .arg(db::daysBetween(QStringLiteral("v.TR_DATE"), QStringLiteral("v.CRYO_DATE"))),
          kViaPositive},
         {kCryoDone, kViaPositive}});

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
        cellsOf(referralSums(db, s, {{kAnswered, QStringLiteral("0=0")}}), 0));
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
