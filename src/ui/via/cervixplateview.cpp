/*
 * Paints the cervix plate widget from the diagram it holds, and draws single markers as legend
 * icons. setDiagram stores the diagram and its just-loaded flag and asks for a repaint. paintEvent
 * passes both to drawCervixPlate at the plate's side.
 */
#include "ui/via/cervixplateview.h"

#include <QPainter>
#include <QPixmap>

namespace tavek::ui {

CervixPlateView::CervixPlateView(QWidget *parent) : QWidget(parent)
{
    setFixedSize(kCervixPlateSide, kCervixPlateSide);
}

void CervixPlateView::setDiagram(const CervixDiagram &diagram, bool justLoaded)
{
    m_diagram = diagram;
    m_justLoaded = justLoaded;
    update();
}

void CervixPlateView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    drawCervixPlate(p, plate(), m_diagram, m_justLoaded);
}

QPixmap markerIcon(CervixMarker marker, int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(QColor(250, 215, 220));
    QPainter p(&pixmap);
    const CervixMarkerInfo &info = markerInfo(marker);
    // Scales the marker's base size so its longer side fills the icon less one pixel at each edge.
    // For example, side 20 and base 8×4 give scale 18/8 = 2.25, which draws an 18×9 picture at (1,
    // 5.5).
    const double scale = double(side - 2) / std::max(info.baseWidth, info.baseHeight);
    const QSizeF size(info.baseWidth * scale, info.baseHeight * scale);
    drawMarker(p, marker, QRectF(QPointF((side - size.width()) / 2, (side - size.height()) / 2), size));
    return pixmap;
}

} // namespace tavek::ui
