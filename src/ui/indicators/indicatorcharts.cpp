/*
 * Builds Qt chart objects for one indicator: a line with markers over the sheet's months, and bars
 * over the areas that have a value. Both charts take their y range from axisTop and get a dashed
 * target line from addTarget when the indicator has a target. chartPicture renders any such chart
 * offscreen through a temporary QGraphicsScene. indicatorChartPictures does this for both charts
 * of each indicator, in the sheet's order.
 */
#include "ui/indicators/indicatorcharts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QPainter>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>

namespace tavek::ui {

using namespace indicators;

namespace {

// 0 to 100 for a share; for days a little above the highest value.
double axisTop(const Indicator &ind, const std::vector<Value> &values)
{
    if (ind.measure == Measure::Percent)
        return 100;
    double top = 0;
    for (const Value &v : values)
        if (v.value)
            top = std::max(top, *v.value);
    // Example: a highest value of 37 days gives ceil(44.4) = 45. With no values, or only zeros,
    // the axis runs to 10.
    return top > 0 ? std::ceil(top * 1.2) : 10;
}

QChart *newChart(const QString &title)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->legend()->hide();
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setAnimationOptions(QChart::NoAnimation);
    return chart;
}

void addTarget(QChart *chart, const Indicator &ind, int points, QAbstractAxis *x, QValueAxis *y)
{
    if (!ind.target || points == 0)
        return;
    auto *target = new QLineSeries(chart);
    target->setName(targetText(ind));
    // The line runs from -0.5 to points - 0.5, so it reaches the outer edges of the first and last
    // category; for example, 12 months give -0.5 to 11.5.
    target->append(-0.5, *ind.target);
    target->append(points - 0.5, *ind.target);
    QPen pen(QColor(0xc0, 0x20, 0x20));
    pen.setStyle(Qt::DashLine);
    pen.setWidthF(1.5);
    target->setPen(pen);
    chart->addSeries(target);
    // A value axis along the categories, hidden: the target spans them all.
    auto *along = new QValueAxis(chart);
    // The hidden axis has the same range, so category index m sits at x = m, which is where
    // monthChart appends its points.
    along->setRange(-0.5, points - 0.5);
    along->setVisible(false);
    chart->addAxis(along, Qt::AlignTop);
    target->attachAxis(along);
    target->attachAxis(y);
    Q_UNUSED(x);
}

QString unitOf(const Indicator &ind) { return ind.measure == Measure::Percent ? QStringLiteral("%") : QStringLiteral("วัน"); }

} // namespace

QChart *monthChart(const IndicatorSheet &sheet, const Indicator &ind)
{
    QChart *chart = newChart(QStringLiteral("รายเดือน"));
    auto *line = new QLineSeries(chart);
    auto *points = new QScatterSeries(chart);
    points->setMarkerSize(7);
    QStringList months;
    for (size_t m = 0; m < sheet.months.size(); ++m) {
        months << monthText(sheet.months[m]).left(4).trimmed();
        const Value v = m < ind.months.size() ? ind.months[m] : Value{};
        // A month without a value still adds its label but no point, so the line joins the
        // neighbouring months across the gap.
        if (v.value) {
            line->append(double(m), *v.value);
            points->append(double(m), *v.value);
        }
    }
    const QColor colour(0x2a, 0x6f, 0xb0);
    line->setColor(colour);
    points->setColor(colour);
    points->setBorderColor(colour);
    chart->addSeries(line);
    chart->addSeries(points);
    auto *x = new QBarCategoryAxis(chart);
    x->append(months);
    QFont small = x->labelsFont();
    // Labels shrink by two points, but never below 6.
    small.setPointSizeF(std::max(6.0, small.pointSizeF() - 2));
    x->setLabelsFont(small);
    auto *y = new QValueAxis(chart);
    y->setRange(0, axisTop(ind, ind.months));
    y->setLabelFormat(QStringLiteral("%.0f"));
    y->setTitleText(unitOf(ind));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries *s : {static_cast<QAbstractSeries *>(line), static_cast<QAbstractSeries *>(points)}) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    addTarget(chart, ind, int(sheet.months.size()), x, y);
    return chart;
}

QChart *areaChart(const IndicatorSheet &sheet, const Indicator &ind)
{
    // With a unit or district in the request, the title names units; otherwise it names districts.
    // The bars come from sheet.areas either way.
    const bool units = !sheet.request.unit.isEmpty() || !sheet.request.district.isEmpty();
    QChart *chart = newChart(units ? QStringLiteral("รายหน่วยบริการ") : QStringLiteral("รายอำเภอ"));
    auto *set = new QBarSet(ind.name, chart);
    // The units or districts with something to count (the numbers beside list them all).
    QStringList names;
    for (size_t a = 0; a < sheet.areas.size(); ++a) {
        const Value v = a < ind.areas.size() ? ind.areas[a] : Value{};
        if (!v.value)
            continue;
        // An area with no name falls back to its code. Names longer than 14 characters are cut to
        // 13 plus an ellipsis.
        const QString name = sheet.areas[a].name.isEmpty() ? sheet.areas[a].code : sheet.areas[a].name;
        names << (name.size() > 14 ? name.left(13) + u'…' : name);
        *set << *v.value;
    }
    set->setColor(QColor(0x2a, 0x6f, 0xb0));
    auto *bars = new QBarSeries(chart);
    bars->append(set);
    bars->setLabelsVisible(true);
    bars->setLabelsFormat(QStringLiteral("@value"));
    bars->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
    chart->addSeries(bars);
    auto *x = new QBarCategoryAxis(chart);
    x->append(names);
    // With more than six bars, the labels are tilted by 45 degrees.
    x->setLabelsAngle(names.size() > 6 ? -45 : 0);
    auto *y = new QValueAxis(chart);
    y->setRange(0, axisTop(ind, ind.areas));
    y->setLabelFormat(QStringLiteral("%.0f"));
    y->setTitleText(unitOf(ind));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    bars->attachAxis(x);
    bars->attachAxis(y);
    // The target uses names.size(), the number of drawn bars, rather than the number of areas, so
    // its line ends at the last bar.
    addTarget(chart, ind, int(names.size()), x, y);
    return chart;
}

QImage chartPicture(QChart *chart, QSize size)
{
    // The scene is declared before the painter, so it outlives the painting and is destroyed at
    // return, taking the chart with it. The pointer passed in must not be used afterwards.
    QGraphicsScene scene; // owns the chart from here
    scene.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
    scene.setSceneRect(QRectF(QPointF(0, 0), QSizeF(size)));
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The whole scene rect is drawn onto the full image, so the chart geometry, the scene rect and
    // the picture all share the given size.
    scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), scene.sceneRect());
    return picture;
}

std::vector<ChartPictures> indicatorChartPictures(const IndicatorSheet &sheet)
{
    // 136 x 78 mm at about 150 dpi.
    const QSize size(800, 460);
    std::vector<ChartPictures> pictures;
    for (const Indicator &ind : sheet.indicators)
        pictures.push_back({chartPicture(monthChart(sheet, ind), size), chartPicture(areaChart(sheet, ind), size)});
    return pictures;
}

} // namespace tavek::ui
