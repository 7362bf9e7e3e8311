/*
 * Checks the cervix diagram helpers against fixed numbers. placeMarker turns a marker's clock,
 * distance and size on a plate of a given side into a rectangle, and roundHalfEven does the
 * rounding its offsets rely on. markerShown decides whether a spot is drawn at all. diagramColumns
 * and diagramOf convert a diagram to record columns and back, and drawCervixPlate paints the
 * result. The drawing test builds on the placement rule by reading pixels where a marker's centre
 * should land.
 */
#include "core/via/cervixplate.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace tavek;

namespace {

// One row of the placement table: the marker, the plate's side, the spot as {clock, distance,
// size}, and the rectangle placeMarker must return for them.
struct PlacementCase {
    CervixMarker marker;
    int plate;
    MarkerSpot spot;
    QRect expected;
};

TEST(CervixPlate, PlacesMarkersFromClockDistanceAndSize)
{
    // Along the axes the expected centre is plate / 2 moved by distance × plate / 20 towards the
    // hour, with 12 up, 3 right, 6 down and 9 left. For example {Scj, 200, {12, 5, 4}} centres at
    // x 100 and y 100 − 50 = 50, so its 88 × 48 box starts at 100 − 44 = 56 and 50 − 24 = 26.
    const PlacementCase cases[] = {
        {CervixMarker::Scj, 200, {12, 5, 4}, QRect(56, 26, 88, 48)},
        {CervixMarker::Scj, 200, {3, 0, 8}, QRect(20, 56, 161, 88)},
        {CervixMarker::White, 200, {2, 5, 5}, QRect(105, 39, 71, 63)},
        {CervixMarker::Hole, 200, {9, 1, 3}, QRect(85, 92, 11, 17)},
        {CervixMarker::Cancer, 200, {6, 3, 5}, QRect(84, 114, 33, 32)},
        // Too small to see: negative sizes, centred by division towards zero.
        {CervixMarker::Hole, 200, {1, 1, 1}, QRect(107, 93, -2, -3)},
        // Distance 0 centres a marker whatever the clock, also an invalid one.
        {CervixMarker::Cancer, 200, {7, 0, 4}, QRect(89, 89, 23, 22)},
        {CervixMarker::Cancer, 200, {13, 6, 4}, QRect(89, 89, 23, 22)},
        // Offsets of a half round to even: 22.5 → 22, −22.5 → −22, 12.5 → 12, 37.5 → 38.
        {CervixMarker::Scj, 225, {3, 2, 4}, QRect(112 + 22 - 44, 112 - 24, 88, 48)},
        {CervixMarker::Scj, 225, {9, 2, 4}, QRect(112 - 22 - 44, 112 - 24, 88, 48)},
        {CervixMarker::Scj, 250, {12, 1, 4}, QRect(125 - 44, 125 - 12 - 24, 88, 48)},
        {CervixMarker::Scj, 250, {6, 3, 4}, QRect(125 - 44, 125 + 38 - 24, 88, 48)},
    };
    // Each coordinate is compared on its own, so a failure names the coordinate that differs,
    // including for the rows with negative width and height.
    for (const PlacementCase &c : cases) {
        // The table rows carry no names, so the trace labels each one as marker name,
        // clock/distance/size and plate side.
        SCOPED_TRACE(testing::Message() << markerInfo(c.marker).name << " " << c.spot.clock << "/" << c.spot.distance << "/"
                                        << c.spot.size << " on " << c.plate);
        const QRect r = placeMarker(c.marker, c.plate, c.spot);
        EXPECT_EQ(r.left(), c.expected.left());
        EXPECT_EQ(r.top(), c.expected.top());
        EXPECT_EQ(r.width(), c.expected.width());
        EXPECT_EQ(r.height(), c.expected.height());
    }
}

TEST(CervixPlate, RoundsHalvesToEven)
{
    // Each case is ((numerator, denominator), expected). 5/2 = 2.5 goes to 2 and 7/2 = 3.5 goes to
    // 4, the even neighbours. 7/3 ≈ 2.33 and 8/3 ≈ 2.67 are not halves and go to the nearest
    // integer. Negative fractions mirror the positive ones.
    const std::pair<std::pair<long long, long long>, int> cases[] = {
        {{5, 2}, 2}, {{7, 2}, 4}, {{-5, 2}, -2}, {{-7, 2}, -4}, {{7, 3}, 2}, {{8, 3}, 3}, {{-8, 3}, -3}, {{0, 7}, 0}};
    for (const auto &[fraction, expected] : cases)
        EXPECT_EQ(roundHalfEven(fraction.first, fraction.second), expected) << fraction.first << "/" << fraction.second;
}

TEST(CervixPlate, SizeZeroHidesUnlessJustLoadedWithClockAndDistance)
{
    // A spot is {clock, distance, size}, and the flag says the diagram was just loaded. Size 1
    // shows even at clock 0 and distance 0. Size 0 shows only right after a load, and only when
    // clock and distance are both non-zero.
    EXPECT_TRUE(markerShown({0, 0, 1}, false));
    EXPECT_FALSE(markerShown({3, 2, 0}, false));
    EXPECT_TRUE(markerShown({3, 2, 0}, true));
    EXPECT_FALSE(markerShown({3, 0, 0}, true));
    EXPECT_FALSE(markerShown({0, 2, 0}, true));
}

TEST(CervixPlate, ColumnsRoundTripAndAbnormalValues)
{
    // abnormalDiagram gives a filled diagram. It must come out as twelve numeric entries with no
    // IMG_H_ ones among them, and read back into an equal diagram.
    const QVariantMap columns = diagramColumns(abnormalDiagram());
    EXPECT_EQ(columns.size(), 12);
    EXPECT_EQ(columns.value("IMG_L_SCJ").toDouble(), 3.0);
    EXPECT_EQ(columns.value("IMG_T_SCJ").toDouble(), 8.0);
    EXPECT_EQ(columns.value("IMG_W_WHITE").toDouble(), 5.0);
    EXPECT_EQ(columns.value("IMG_L_HOLE").toDouble(), 9.0);
    EXPECT_EQ(columns.value("IMG_W_CANCER").toDouble(), 3.0);
    EXPECT_FALSE(columns.contains("IMG_H_SCJ")); // the fourth columns are never edited
    EXPECT_EQ(diagramOf(columns), abnormalDiagram());
    EXPECT_EQ(diagramOf({}), CervixDiagram{}); // empty columns read as 0
}

// The drawing puts each shown marker where the placement says, and nothing for a hidden one.
TEST(CervixPlate, DrawsShownMarkersAtTheirPlaces)
{
    // Paints one diagram on a black image the size of the plate, so pixel positions are the same
    // coordinates placeMarker works in.
    const auto render = [](const CervixDiagram &d, bool justLoaded) {
        QImage image(kCervixPlateSide, kCervixPlateSide, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter p(&image);
        drawCervixPlate(p, kCervixPlateSide, d, justLoaded);
        return image;
    };
    CervixDiagram onlyHole{};
    onlyHole[int(CervixMarker::Hole)] = {3, 6, 4}; // centre at (160, 100)
    const QImage empty = render(CervixDiagram{}, false);
    const QImage hole = render(onlyHole, false);
    // Two points that no marker touches agree on the empty plate, so a differing pixel elsewhere
    // can be put down to a marker.
    EXPECT_EQ(empty.pixel(160, 100), empty.pixel(150, 130)); // plain plate
    EXPECT_NE(hole.pixel(160, 100), empty.pixel(160, 100));
    // By the offset rule the hole at distance 6 lies 60 pixels right of the plate centre (100,
    // 100), and the centre keeps the empty plate's colour.
    EXPECT_EQ(hole.pixel(100, 100), empty.pixel(100, 100)); // not at the centre

    // A white patch of size 0 is still 15 × 13 pixels: drawn only right after a load.
    CervixDiagram smallWhite{};
    smallWhite[int(CervixMarker::White)] = {3, 6, 0};
    EXPECT_EQ(render(smallWhite, false).pixel(160, 100), empty.pixel(160, 100));
    EXPECT_NE(render(smallWhite, true).pixel(160, 100), empty.pixel(160, 100));
}

} // namespace
