#pragma once
// The programme's indicators of one year (fiscal or calendar) for the whole
// register, a unit or a district: coverage of the target ages, test positivity,
// treatment of positive results and the quality of the smears, each as a
// numerator over a denominator, in total, per month of the year and per unit
// or district (coverage also per five-year age group), against its target
// where the programme sets one. Computed by SQL over the conditions the
// statistics use; nothing is divided by zero: a share without a denominator
// has no value and is shown as "—".

#include "core/statistics/reportconditions.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tavek::db {
class Database;
}

namespace tavek::indicators {

struct IndicatorRequest {
    int yearBE = 0;
    statistics::YearKind kind = statistics::YearKind::Fiscal;
    QString unit;     // HOSPITAL_CODE of a facility; empty: every unit
    QString district; // four digits (province and district); empty: every district
    // Records dated after this day are not counted yet; the months after it
    // have no value.
    QDate asOf = QDate::currentDate();
};

enum class Measure {
    Percent, // numerator × 100 / denominator
    Days,    // a number of days (the denominator is the number of smears measured)
};

// One figure: its numerator and denominator, and its value (none without a
// denominator).
struct Value {
    qint64 num = 0;
    qint64 den = 0;
    std::optional<double> value;
};

struct Indicator {
    QString key;     // as written to CSV
    QString section; // "ความครอบคลุม", "ผลผิดปกติ", "การรักษา", "คุณภาพ"
    QString name;
    Measure measure = Measure::Percent;
    std::optional<double> target; // percent the value should reach
    Value total;
    std::vector<Value> months; // one per month of the year, in order
    std::vector<Value> areas;  // one per IndicatorSheet::areas
    std::vector<Value> ages;   // coverage only: one per IndicatorSheet::ages
};

// A unit (when a unit or a district is chosen) or a district (otherwise).
struct Area {
    QString code;
    QString name;
};

struct IndicatorSheet {
    IndicatorRequest request;
    QDate first, last; // the year's first and last day
    QString title;
    QString conditions; // the year, the unit or district, the day
    std::vector<QDate> months;
    std::vector<Area> areas;
    QStringList ages; // "30-34 ปี", ...
    std::vector<Indicator> indicators;

    const Indicator *find(const QString &key) const;
};

inline const QString kIndicatorsTitle = QStringLiteral("ตัวชี้วัดการคัดกรอง");
inline const QString kNoValue = QStringLiteral("—");

IndicatorSheet computeIndicators(db::Database &db, const IndicatorRequest &request);

// The one choice of where the indicators are for: "<ทั้งหมด>", then the current
// districts of the unit's province ("อำเภอ…"), then the local units.
struct AreaChoice {
    QString text;
    QString unit;
    QString district;
};
std::vector<AreaChoice> areaChoices(db::Database &db);

// "72.50%", "12 วัน", or "—" without a value.
QString valueText(Measure measure, const Value &value);
// "≥ 70%", or "" without a target.
QString targetText(const Indicator &indicator);
// "ถึงเป้า" / "ต่ำกว่าเป้า"; "" without a target or a value.
QString targetMetText(const Indicator &indicator, const Value &value);
// "ต.ค. 2552" ...
QString monthText(const QDate &month);

// The value of the p-th fraction (0 < p ≤ 1) of sorted day counts given as
// (days, how many) pairs in increasing days: the smallest number of days that
// at least p of the smears took (nearest rank). None for no smears.
std::optional<double> percentileOfCounts(const std::vector<std::pair<int, qint64>> &counts, double p);

} // namespace tavek::indicators
