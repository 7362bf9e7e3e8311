// Time of one redraw of the cervix plate with all four markers, as the VIA
// window does on every spin-box change (raster, 200 × 200).
#include "core/via/cervixplate.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    using namespace tavek;
    QImage image(kCervixPlateSide, kCervixPlateSide, QImage::Format_ARGB32_Premultiplied);
    const int rounds = 2000;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i) {
        CervixDiagram d = abnormalDiagram();
        d[i % kCervixMarkerCount].size = 3 + i % 4; // a different drawing each time
        QPainter p(&image);
        drawCervixPlate(p, kCervixPlateSide, d, false);
    }
    std::printf("plate redraw: %.1f µs (mean of %d)\n", timer.nsecsElapsed() / 1000.0 / rounds, rounds);
    return 0;
}
