/*
 * Places and paints the four cervix markers on a square plate. placeMarker turns a marker's clock,
 * distance and size into a rectangle, using the marker's fixed base size from markerInfo.
 * drawCervixPlate paints the plate and passes each rectangle that markerShown allows to
 * drawMarker. diagramOf and diagramColumns convert between the record's twelve columns and a
 * CervixDiagram kept in kCervixMarkers order. Position arithmetic is integer with half-to-even
 * rounding, so one spot gives the same pixels on screen and on paper.
 */
#include "core/via/cervixplate.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tavek {

namespace {

struct Direction {
    int x, y; // in tenths, y upwards
};

// The clock's directions as the diagram has always used them (not exact sines).
Direction directionOf(int clock)
{
    // Indexed by the clock position itself. Entry 0 is unused, and any clock outside 1 to 12 gets
    // {0, 0}, which puts the marker at the plate's centre whatever its distance.
    static const Direction table[13] = {{0, 0},  {6, 8},   {8, 6},   {10, 0},  {8, -6}, {6, -8}, {0, -10},
                                        {-6, -8}, {-8, -6}, {-10, 0}, {-8, 6}, {-6, 8}, {0, 10}};
    return clock >= 1 && clock <= 12 ? table[clock] : Direction{0, 0};
}

} // namespace

const CervixMarkerInfo &markerInfo(CervixMarker marker)
{
    // Indexed by the enum's value. The fields are name, label, base height, base width, then the
    // clock, distance and size columns.
    static const CervixMarkerInfo infos[kCervixMarkerCount] = {
        {"SCJ", QStringLiteral("ขอบเขต SCJ"), 48, 88, "IMG_L_SCJ", "IMG_W_SCJ", "IMG_T_SCJ"},
        {"WHITE", QStringLiteral("รอยโรคสีขาวขุ่น"), 53, 60, "IMG_L_WHITE", "IMG_W_WHITE", "IMG_T_WHITE"},
        {"HOLE", QStringLiteral("รูเปิดปากมดลูก"), 27, 17, "IMG_L_HOLE", "IMG_W_HOLE", "IMG_T_HOLE"},
        {"CANCER", QStringLiteral("ส่วนที่สงสัยมะเร็ง"), 22, 23, "IMG_L_CANCER", "IMG_W_CANCER", "IMG_T_CANCER"},
    };
    return infos[static_cast<int>(marker)];
}

int roundHalfEven(long long n, long long d)
{
    // Floor division: C++ truncates toward zero, so n = -5, d = 2 gives -2 rem -1, corrected to -3
    // rem 1. An exact half then goes to the even quotient: 5/2 gives 2, 7/2 gives 4, -5/2 gives
    // -2.
    long long q = n / d;
    long long r = n % d;
    if (r < 0) { // floor division
        r += d;
        --q;
    }
    if (2 * r > d || (2 * r == d && q % 2 != 0))
        ++q;
    return static_cast<int>(q);
}

QRect placeMarker(CervixMarker marker, int plate, const MarkerSpot &spot)
{
    const CervixMarkerInfo &info = markerInfo(marker);
    // Each size step changes the height by 10 pixels; the width keeps the picture's proportions.
    const int height = info.baseHeight + 10 * (spot.size - 4);
    // For SCJ (base 48 high, 88 wide) at size 5, the height is 58 and the width is 88 × 58 / 48 =
    // 106.33, rounded to 106. At size -1 the height is -2 and the width is negative, so nothing is
    // drawn.
    const int width = roundHalfEven(static_cast<long long>(info.baseWidth) * height, info.baseHeight);
    // One distance step is a twentieth of the plate; directions are in tenths.
    const Direction dir = directionOf(spot.clock);
    const long long radius = static_cast<long long>(plate) * spot.distance; // × 1/20
    // With plate 200, distance 5 and direction {10, 0}, the radius is 1000 and dx = 10000 / 200 =
    // 50 pixels right of centre. dy is subtracted below because the direction's y points up while
    // the painter's points down.
    const int dx = roundHalfEven(radius * dir.x, 200);
    const int dy = roundHalfEven(radius * dir.y, 200);
    return QRect(plate / 2 + dx - width / 2, plate / 2 - dy - height / 2, width, height);
}

bool markerShown(const MarkerSpot &spot, bool justLoaded)
{
    return spot.size > 0 || (justLoaded && spot.clock > 0 && spot.distance > 0);
}

CervixDiagram diagramOf(const QVariantMap &values)
{
    // Missing or empty columns become 0, and fractional stored values are rounded to the nearest
    // whole number.
    const auto whole = [&](const char *column) { return qRound(values.value(QString::fromLatin1(column)).toDouble()); };
    CervixDiagram d;
    for (CervixMarker m : kCervixMarkers) {
        const CervixMarkerInfo &info = markerInfo(m);
        d[static_cast<int>(m)] = {whole(info.clockColumn), whole(info.distanceColumn), whole(info.sizeColumn)};
    }
    return d;
}

const CervixDiagram &abnormalDiagram()
{
    static const CervixDiagram d = {MarkerSpot{3, 0, 8}, MarkerSpot{2, 5, 5}, MarkerSpot{9, 1, 3}, MarkerSpot{6, 3, 5}};
    return d;
}

QVariantMap diagramColumns(const CervixDiagram &diagram)
{
    QVariantMap out;
    for (CervixMarker m : kCervixMarkers) {
        const CervixMarkerInfo &info = markerInfo(m);
        const MarkerSpot &s = diagram[static_cast<int>(m)];
        out.insert(QString::fromLatin1(info.clockColumn), double(s.clock));
        out.insert(QString::fromLatin1(info.distanceColumn), double(s.distance));
        out.insert(QString::fromLatin1(info.sizeColumn), double(s.size));
    }
    return out;
}

void drawMarker(QPainter &painter, CervixMarker marker, const QRectF &r)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (marker) {
    case CervixMarker::Scj: // the junction: a dashed blue ring
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0, 70, 200), 2, Qt::DashLine));
        painter.drawEllipse(r.adjusted(1, 1, -1, -1));
        break;
    case CervixMarker::White: { // the acetowhite lesion: an irregular white patch
        QPainterPath path;
        const QPointF c = r.center();
        const double rx = r.width() / 2, ry = r.height() / 2;
        // Eight vertices at 45-degree steps, each pulled in by its own factor, give a fixed
        // irregular outline that scales with the rectangle.
        static const double bulge[8] = {1.0, 0.8, 0.95, 0.75, 1.0, 0.85, 0.9, 0.7};
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            const QPointF p(c.x() + rx * bulge[i] * std::cos(a), c.y() + ry * bulge[i] * std::sin(a));
            i == 0 ? path.moveTo(p) : path.lineTo(p);
        }
        path.closeSubpath();
        painter.setBrush(QColor(250, 250, 250));
        painter.setPen(QPen(QColor(120, 120, 120), 1));
        painter.drawPath(path);
        break;
    }
    case CervixMarker::Hole: // the os: a dark slit
        painter.setBrush(QColor(60, 20, 20));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(r.adjusted(r.width() * 0.15, 0, -r.width() * 0.15, 0));
        break;
    case CervixMarker::Cancer: // suspicious of cancer: a hatched red patch
        painter.setPen(QPen(QColor(200, 0, 0), 1.5));
        painter.setBrush(QBrush(QColor(200, 0, 0), Qt::DiagCrossPattern));
        painter.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
        break;
    }
    painter.restore();
}

void drawCervixPlate(QPainter &painter, int plate, const CervixDiagram &diagram, bool justLoaded)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(0, 0, plate, plate), Qt::white);
    painter.setPen(QPen(QColor(150, 150, 150), 1, Qt::DotLine));
    painter.drawLine(QPointF(0, plate / 2.0), QPointF(plate, plate / 2.0));
    painter.drawLine(QPointF(plate / 2.0, 0), QPointF(plate / 2.0, plate));
    painter.setPen(QPen(QColor(170, 60, 90), 2));
    painter.setBrush(QColor(250, 215, 220));
    painter.drawEllipse(QRectF(4, 4, plate - 8, plate - 8));
    // The clip keeps a marker placed near the rim inside the square. Markers are drawn in
    // kCervixMarkers order, so Cancer lies over the others where they overlap.
    painter.setClipRect(QRect(0, 0, plate, plate));
    for (CervixMarker m : kCervixMarkers) {
        const MarkerSpot &spot = diagram[static_cast<int>(m)];
        const QRect r = placeMarker(m, plate, spot);
        // A rectangle with no area is skipped even when the spot counts as shown, for example Hole
        // at size 0, whose height is 27 - 40.
        if (markerShown(spot, justLoaded) && r.width() > 0 && r.height() > 0)
            drawMarker(painter, m, r);
    }
    painter.restore();
}

} // namespace tavek
