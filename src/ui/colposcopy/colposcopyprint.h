#pragma once
// The preview of the printed colposcopy record of a visit.

#include <QString>

class QWidget;

namespace tavek {
class Tdm;
}

namespace tavek::ui {

void PrintColposcopyForm(Tdm &dm, const QString &trNo, QWidget *parent);

} // namespace tavek::ui
