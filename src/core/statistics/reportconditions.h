#pragma once
// What a report is asked for: the page and code of the report and every
// condition the report query window offers, the year-and-period table that
// turns a year into a date range, and the conditions as SQL with bound values.
// The window and `tavek report` both fill one ReportConditions.

#include "core/db/database.h"

#include <QDate>
#include <QString>
#include <QVariantList>

#include <optional>

namespace tavek::statistics {

// The pages of the report query window, in the order of its kinds.
enum class ReportPage { Smear, Lab, Referral, District, Via };

// "smear", "lab", "referral", "district", "via".
QString pageName(ReportPage page);
std::optional<ReportPage> pageOfName(const QString &name);

// Fiscal ("B": 1 October to 30 September, named after the year it ends in) or
// calendar ("Y") year.
enum class YearKind { Fiscal, Calendar };

struct YearPeriod {
    int yearBE = 0;
    YearKind kind = YearKind::Fiscal;
    int quarter = 0; // 1..4, 0 for the whole year

    QChar kindLetter() const { return kind == YearKind::Fiscal ? u'B' : u'Y'; }
    QChar periodLetter() const { return quarter == 0 ? u'Y' : u'Q'; }
};

// First and last day (both included) of a year or one of its quarters.
struct DayPeriod {
    QDate first;
    QDate last;
};
DayPeriod periodDays(const YearPeriod &period);

struct ReportConditions {
    ReportPage page = ReportPage::Smear;
    QString code;

    bool targetOnly = false;
    // The first date range: smear date (Pap pages), treatment or follow-up date
    // (referral page), service date (VIA page); null dates apply no condition.
    QDate from, to;
    // The report date of the reading.
    QDate reportFrom, reportTo;

    QString unit;      // smear-taking unit (VIA page: the VIA unit)
    QString subUnit;   // clinic or sub-unit
    QString performer; // smear taker or VIA provider
    QString lab;       // reading laboratory
    QString screener, cyto, patho;
    QString doctor;    // colposcopy doctor
    QString referUnit; // unit the referred women came from
    QString fuUnit;    // unit that treats or follows up

    bool hasAgeRange = false;
    int ageFrom = 30, ageTo = 60;

    QString district; // four-digit district code (province and district digits)

    // Summary reports: the year and period; it also sets from/to (applyYear).
    std::optional<YearPeriod> year;

    // Unreferred abnormal results: the kinds of finding asked for.
    bool high = false, low = false, cancer = false;

    // The day the report is made: "this year" of the coverage tables.
    QDate asOf = QDate::currentDate();

    // Names of the unit, for titles.
    QString provinceName;

    // The shown column a clicked title orders by (VIA reports; mapped to SQL by
    // a fixed map); empty: the report's own order.
    QString sort;

    // Sets from and to from `year` (nothing without a year).
    void applyYear();
};

// A piece of SQL with the values of its placeholders, in order. Pieces are
// joined with their values, so a statement made of several filtered parts
// keeps every value bound in the order of its "?".
struct Sql {
    QString text;
    QVariantList values;

    Sql() = default;
    Sql(const QString &t, const QVariantList &v = {}) : text(t), values(v) {}
    Sql(const char *t) : text(QString::fromUtf8(t)) {}

    Sql &operator+=(const Sql &other);
};
Sql operator+(Sql left, const Sql &right);

// Conditions joined by AND; "0=0" when there is none.
class Filter {
public:
    void add(const Sql &condition);
    Sql sql() const;
    bool isEmpty() const { return m_parts.isEmpty(); }

private:
    QList<Sql> m_parts;
};

// "column >= ? AND column < ?" for the days first..last (either may be null).
void addDays(Filter &filter, const QString &column, const QDate &first, const QDate &last);

// "column = ?" when the value is given.
void addText(Filter &filter, const QString &column, const QString &value);

// The Pap age bands as a derived table `bands` (FROM_AGE, TO_AGE, AGE_DESC): a
// band without TO_AGE is its FROM_AGE alone, and bands given twice are one.
Sql papAgeBands();
// True when the age column lies in a Pap age band.
Sql inPapBand(const QString &ageColumn);

// The standard filters. Every condition given becomes a bound value; an empty
// one applies nothing.
//
// Smears: pap_tran AS t, with pap_lab AS l left joined on the smear.
enum class SmearFilter {
    Standard,
    // District reports: the district of the unit that took the smear
    // (id_hospital AS h, left joined on t.HOSPITAL_CODE) instead of the
    // performer; the sub-unit does not apply.
    District,
    // Per-age coverage counts: target-only means the ages 35, 40, ..., 60.
    Coverage,
};
Sql smearFilter(const ReportConditions &c, SmearFilter kind = SmearFilter::Standard);
// Smears taken elsewhere: pap2_tran AS e (smear date and target-only only).
Sql elsewhereFilter(const ReportConditions &c);
// Referral and follow-up: pap_activity AS a, the date range on `dateColumn`;
// the referring unit, the treating (follow-up) unit.
Sql activityFilter(const ReportConditions &c, const QString &dateColumn);
// Colposcopy visits: cpl_mas AS m.
Sql colposcopyFilter(const ReportConditions &c);
// The VIA part of the district reports: via_tran AS v with id_hospital AS vh
// left joined on v.HOSPITAL_CODE; target-only means ages 30 to 45.
Sql viaDistrictFilter(const ReportConditions &c);

} // namespace tavek::statistics
