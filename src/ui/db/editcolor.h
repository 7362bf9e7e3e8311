#pragma once

class QWidget;

namespace tavek::ui {

// Edit-state colouring of a data control: the window colour while its record is
// being edited (and the control is enabled and writable), light grey otherwise.
void SetEditColor(QWidget *control, bool editing);

} // namespace tavek::ui
