#pragma once
// The cervix diagram on screen: the plate drawn by drawCervixPlate.

#include "core/via/cervixplate.h"

#include <QWidget>

namespace tavek::ui {

class CervixPlateView final : public QWidget {
    Q_OBJECT
public:
    explicit CervixPlateView(QWidget *parent = nullptr);
    void setDiagram(const CervixDiagram &diagram, bool justLoaded);
    const CervixDiagram &diagram() const { return m_diagram; }
    bool justLoaded() const { return m_justLoaded; }
    // The plate's side, from the view's height.
    int plate() const { return height(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CervixDiagram m_diagram{};
    bool m_justLoaded = true;
};

// A marker's picture as a small icon for the legend beside its spin boxes.
QPixmap markerIcon(CervixMarker marker, int side);

} // namespace tavek::ui
