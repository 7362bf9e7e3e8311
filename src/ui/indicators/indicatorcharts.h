#pragma once
// The charts of one indicator: its value per month of the year as a line and
// per unit or district as bars, each with the target as a dashed line; and
// the same charts drawn offscreen into pictures for the printed pages.

#include "core/indicators/indicatoroutput.h"

#include <QImage>
#include <QSize>

class QChart;

namespace tavek::ui {

// New charts, owned by the caller (or by the view or scene they are given to).
QChart *monthChart(const indicators::IndicatorSheet &sheet, const indicators::Indicator &indicator);
QChart *areaChart(const indicators::IndicatorSheet &sheet, const indicators::Indicator &indicator);

// A chart drawn at a size in pixels on white, without a window; the chart is
// deleted. Needs a QApplication.
QImage chartPicture(QChart *chart, QSize size);

// Both pictures of every indicator, for indicatorsDocument.
std::vector<indicators::ChartPictures> indicatorChartPictures(const indicators::IndicatorSheet &sheet);

} // namespace tavek::ui
