#pragma once
// The cervix diagram: four fixed marker pictures placed on a round plate, each
// from three whole numbers (clock position, distance from the centre, size)
// kept in via_tran. One placement and one drawing serve the screen and paper.

#include <QRect>
#include <QString>
#include <QVariantMap>

#include <array>

class QPainter;

namespace tavek {

enum class CervixMarker { Scj, White, Hole, Cancer };
inline constexpr int kCervixMarkerCount = 4;
inline constexpr std::array<CervixMarker, kCervixMarkerCount> kCervixMarkers = {
    CervixMarker::Scj, CervixMarker::White, CervixMarker::Hole, CervixMarker::Cancer};

// The side of the plate on screen, in pixels; the printed plate uses it too.
inline constexpr int kCervixPlateSide = 200;

struct CervixMarkerInfo {
    const char *name;    // SCJ, WHITE, HOLE, CANCER: the suffix of its columns
    QString label;       // the legend's text
    int baseHeight;      // the picture at size 4
    int baseWidth;
    const char *clockColumn;
    const char *distanceColumn;
    const char *sizeColumn;
};
const CervixMarkerInfo &markerInfo(CervixMarker marker);

struct MarkerSpot {
    int clock = 0;
    int distance = 0;
    int size = 0;
    friend bool operator==(const MarkerSpot &, const MarkerSpot &) = default;
};
using CervixDiagram = std::array<MarkerSpot, kCervixMarkerCount>;

// n / d rounded to the nearest whole number, halves to even (d > 0).
int roundHalfEven(long long n, long long d);

// Where a marker lies on a plate of the given side, relative to the plate:
// left, top, width, height. A width or height of 0 or less draws nothing.
QRect placeMarker(CervixMarker marker, int plate, const MarkerSpot &spot);

// Whether a marker is drawn: its size is above 0; right after a record is
// read (or started) also when its clock position and distance are above 0.
bool markerShown(const MarkerSpot &spot, bool justLoaded);

// The twelve columns of a record, read as whole numbers (empty is 0).
CervixDiagram diagramOf(const QVariantMap &values);
// The values "ดึงค่าผลผิดปกติ" takes: an example of an abnormal finding.
const CervixDiagram &abnormalDiagram();
// The same as columns, ready to put into the record.
QVariantMap diagramColumns(const CervixDiagram &diagram);

// Draws the plate (circle and centre lines) and the shown markers, the
// plate's top-left corner at the painter's origin.
void drawCervixPlate(QPainter &painter, int plate, const CervixDiagram &diagram, bool justLoaded);
// One marker's picture filling rect (also used for the legend).
void drawMarker(QPainter &painter, CervixMarker marker, const QRectF &rect);

} // namespace tavek
