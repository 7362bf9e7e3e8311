#pragma once
// The indicators as they leave the program: one table of every figure (in
// total, per month, per unit or district, per age group) for CSV and the
// spreadsheet, and the printed pages — the summary, then each indicator with
// its two charts as pictures and its numbers.

#include "core/indicators/indicators.h"
#include "core/reports/pagination.h"
#include "core/statistics/reportcatalogue.h"

#include <QImage>

namespace tavek::indicators {

// KEY, SECTION, INDICATOR, BY (ALL, MONTH, AREA, AGE), SCOPE, NUM, DEN, VALUE
// (a percentage with two decimals or whole days; "—" without a value),
// TARGET, MET ("Y", "N", empty).
statistics::ReportTable indicatorTable(const IndicatorSheet &sheet);

// The pictures of one indicator's charts (either may be null: left out).
struct ChartPictures {
    QImage months;
    QImage areas;
};

// A4 landscape; `charts` is parallel to the sheet's indicators (missing
// entries print no chart). `paper` replaces A4 (the printer's, in a preview).
reports::Document indicatorsDocument(const IndicatorSheet &sheet, const std::vector<ChartPictures> &charts, QSizeF paper = {});

} // namespace tavek::indicators
