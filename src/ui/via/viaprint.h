#pragma once
// Printing the VIA form of a screening through the preview.

class QString;
class QWidget;

namespace tavek {
class Tdm;
}

namespace tavek::ui {

// Previews the screening's form. A screening deleted meanwhile is said in a red
// message; nothing is previewed then.
void PrintViaForm(Tdm &dm, const QString &trNo, QWidget *parent);

} // namespace tavek::ui
