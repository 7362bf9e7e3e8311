#pragma once
// The main window's "UpGrade POP" button: copies the women of the older
// provincial register file (pop53.mdb in the data folder) that pop.db lacks.

class QWidget;

namespace tavek {
class Tdm;
}

namespace tavek::ui {

void tbtUpgradePopClick(Tdm &dm, QWidget *parent);

} // namespace tavek::ui
