#pragma once
// `tavek indicators`: the programme's indicators of a year as CSV or printed
// with their charts.

#include "core/indicators/indicatoroutput.h"

#include <QStringList>

#include <functional>

namespace tavek {

struct IndicatorsCommand {
    indicators::IndicatorRequest request;
    QString csv;
    QString pdf;
};

// The arguments after "indicators" (without --data). A wrong option, value or
// combination throws Error with a message naming it.
IndicatorsCommand parseIndicatorsCommand(const QStringList &arguments);

// Draws the charts of every indicator for the printed pages; the program sets
// it from the windows (the charts need them). Without one the pages have no charts.
using IndicatorChartPainter = std::function<std::vector<indicators::ChartPictures>(const indicators::IndicatorSheet &)>;
void setIndicatorChartPainter(IndicatorChartPainter painter);

} // namespace tavek
