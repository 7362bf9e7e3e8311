/*
 * Turns report conditions into SQL pieces with their bound values. Small helpers each add one
 * condition to a Filter, which joins them with AND, and the per-table filters choose which
 * conditions apply to which aliased columns. Year periods become day ranges here, and applyYear
 * copies them into from and to. Page names map both ways through one fixed table.
 */
#include "core/statistics/reportconditions.h"

#include "core/db/dates.h"

namespace tavek::statistics {

namespace {

struct PageName {
    ReportPage page;
    const char *name;
};
constexpr PageName kPageNames[] = {
    {ReportPage::Smear, "smear"}, {ReportPage::Lab, "lab"}, {ReportPage::Referral, "referral"},
    {ReportPage::District, "district"}, {ReportPage::Via, "via"},
};

} // namespace

QString pageName(ReportPage page)
{
    // An unknown page gives an empty string; pageOfName matches names exactly, so a name in
    // another case finds no page.
    for (const PageName &p : kPageNames)
        if (p.page == page)
            return QString::fromLatin1(p.name);
    return {};
}

std::optional<ReportPage> pageOfName(const QString &name)
{
    for (const PageName &p : kPageNames)
        if (name == QLatin1String(p.name))
            return p.page;
    return std::nullopt;
}

DayPeriod periodDays(const YearPeriod &period)
{
    // g is the Gregorian year. A fiscal year g starts on 1 October of g-1, so fiscal quarter 2
    // runs from 1 January to 31 March of g, and the whole fiscal year ends on 30 September of g.
    const int g = period.yearBE - db::kBuddhistOffset;
    // The first month of the year and of each quarter.
    const QDate yearStart = period.kind == YearKind::Fiscal ? QDate(g - 1, 10, 1) : QDate(g, 1, 1);
    // Any quarter outside 1..4, 0 included, gives the whole year.
    if (period.quarter < 1 || period.quarter > 4)
        return {yearStart, yearStart.addYears(1).addDays(-1)};
    const QDate first = yearStart.addMonths(3 * (period.quarter - 1));
    return {first, first.addMonths(3).addDays(-1)};
}

void ReportConditions::applyYear()
{
    if (!year)
        return;
    const DayPeriod days = periodDays(*year);
    from = days.first;
    to = days.last;
}

Sql &Sql::operator+=(const Sql &other)
{
    text += other.text;
    values += other.values;
    return *this;
}

Sql operator+(Sql left, const Sql &right)
{
    left += right;
    return left;
}

void Filter::add(const Sql &condition) { m_parts.append(condition); }

Sql Filter::sql() const
{
    // The '0=0' base keeps the result a valid WHERE body when nothing was added, and the
    // parentheses keep an OR inside a part within that part. Two parts a = ? and b = ? give '0=0
    // AND (a = ?) AND (b = ?)', with their values in that order.
    Sql result(QStringLiteral("0=0"));
    for (const Sql &part : m_parts)
        result += Sql(QStringLiteral(" AND (")) + part + Sql(QStringLiteral(")"));
    return result;
}

void addDays(Filter &filter, const QString &column, const QDate &first, const QDate &last)
{
    // Stored date-times are 'yyyy-MM-dd HH:mm:ss': the last day is included by
    // comparing below the start of the next one.
    if (first.isValid())
        filter.add(Sql(column + QStringLiteral(" >= ?"), {db::SqlDate(first)}));
    // A last day of 31 March becomes '< 1 April', so a time of 23:59:59 on 31 March still matches.
    if (last.isValid())
        filter.add(Sql(column + QStringLiteral(" < ?"), {db::SqlDate(last.addDays(1))}));
}

void addText(Filter &filter, const QString &column, const QString &value)
{
    // Only a given value is a condition, and it never equals NULL: the plain
    // comparison keeps the column's index usable.
    if (!value.isEmpty())
        filter.add(Sql(column + QStringLiteral(" = ?"), {value}));
}

Sql papAgeBands()
{
    // One row per band: a band without its highest age is that age alone;
    // the same band entered twice counts once.
    return Sql(QStringLiteral("(SELECT FROM_AGE, COALESCE(TO_AGE, FROM_AGE) AS TO_AGE, MIN(AGE_DESC) AS AGE_DESC "
                              "FROM pap_age WHERE TR_TYPE = ? AND FROM_AGE IS NOT NULL "
                              "GROUP BY FROM_AGE, COALESCE(TO_AGE, FROM_AGE))"),
               {QStringLiteral("PAP")});
}

Sql inPapBand(const QString &ageColumn)
{
    // The column is written into the text at both %1 places, not bound; only the record type is a
    // value. A band with no TO_AGE matches its FROM_AGE alone.
    return Sql(QStringLiteral("EXISTS (SELECT 1 FROM pap_age pb WHERE pb.TR_TYPE = ? AND %1 >= pb.FROM_AGE "
                              "AND %1 <= COALESCE(pb.TO_AGE, pb.FROM_AGE))")
                   .arg(ageColumn),
               {QStringLiteral("PAP")});
}

Sql smearFilter(const ReportConditions &c, SmearFilter kind)
{
    Filter f;
    addDays(f, QStringLiteral("t.OBTAIN_DATE"), c.from, c.to);
    addDays(f, QStringLiteral("l.REPORT_DATE"), c.reportFrom, c.reportTo);
    // Coverage counts use the fixed ages 35 to 60 in steps of five; every other kind uses the Pap
    // age bands.
    if (c.targetOnly)
        f.add(kind == SmearFilter::Coverage ? Sql(QStringLiteral("t.AGE IN (?, ?, ?, ?, ?, ?)"), {35, 40, 45, 50, 55, 60})
                                            : inPapBand(QStringLiteral("t.AGE")));
    addText(f, QStringLiteral("t.HOSPITAL_CODE"), c.unit);
    if (kind != SmearFilter::District)
        addText(f, QStringLiteral("t.UNIT_NAME"), c.subUnit);
    // The district is the first four characters of the unit's area. A null area becomes '', which
    // never equals a non-empty district code.
    if (kind == SmearFilter::District) {
        if (!c.district.isEmpty())
            f.add(Sql(QStringLiteral("SUBSTR(COALESCE(h.AREA, ''), 1, 4) = ?"), {c.district}));
    } else {
        addText(f, QStringLiteral("t.PERFORM_CODE"), c.performer);
    }
    // These conditions and the report dates are on the left-joined pap_lab. Giving any of them
    // leaves out smears with no reading, because NULL never compares true.
    addText(f, QStringLiteral("l.HOSPITAL_LAB_CODE"), c.lab);
    addText(f, QStringLiteral("l.SCREENER_CODE"), c.screener);
    addText(f, QStringLiteral("l.CYTO_CODE"), c.cyto);
    addText(f, QStringLiteral("l.PATHO_CODE"), c.patho);
    // Both ends of the age range are included.
    if (c.hasAgeRange)
        f.add(Sql(QStringLiteral("t.AGE >= ? AND t.AGE <= ?"), {c.ageFrom, c.ageTo}));
    return f.sql();
}

Sql elsewhereFilter(const ReportConditions &c)
{
    Filter f;
    addDays(f, QStringLiteral("e.OBTAIN_DATE"), c.from, c.to);
    if (c.targetOnly)
        f.add(inPapBand(QStringLiteral("e.AGE")));
    return f.sql();
}

Sql activityFilter(const ReportConditions &c, const QString &dateColumn)
{
    Filter f;
    addDays(f, dateColumn, c.from, c.to);
    addText(f, QStringLiteral("a.HOSPITAL_CODE"), c.unit);
    addText(f, QStringLiteral("a.REFER_HOSPITAL_CODE"), c.referUnit);
    addText(f, QStringLiteral("a.FU_HOSPITAL_CODE"), c.fuUnit);
    // The sub-unit is matched against the follow-up unit's name here, not the referring unit's.
    addText(f, QStringLiteral("a.FU_UNIT_NAME"), c.subUnit);
    return f.sql();
}

Sql colposcopyFilter(const ReportConditions &c)
{
    Filter f;
    addDays(f, QStringLiteral("m.VISIT_DATE"), c.from, c.to);
    addText(f, QStringLiteral("m.HOSPITAL_CODE"), c.unit);
    addText(f, QStringLiteral("m.REFER_HOSPITAL_CODE"), c.referUnit);
    addText(f, QStringLiteral("m.UNIT_NAME"), c.subUnit);
    addText(f, QStringLiteral("m.DOCTOR_CODE"), c.doctor);
    return f.sql();
}

Sql viaDistrictFilter(const ReportConditions &c)
{
    Filter f;
    addDays(f, QStringLiteral("v.TR_DATE"), c.from, c.to);
    if (c.targetOnly)
        f.add(Sql(QStringLiteral("v.AGE >= ? AND v.AGE <= ?"), {30, 45}));
    addText(f, QStringLiteral("v.HOSPITAL_CODE"), c.unit);
    if (!c.district.isEmpty())
        f.add(Sql(QStringLiteral("SUBSTR(COALESCE(vh.AREA, ''), 1, 4) = ?"), {c.district}));
    addText(f, QStringLiteral("v.UNIT_NAME"), c.subUnit);
    return f.sql();
}

} // namespace tavek::statistics
