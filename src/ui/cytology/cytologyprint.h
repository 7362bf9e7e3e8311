#pragma once
// Printing the cytologic report of a smear's reading through the preview.

class QString;
class QWidget;

namespace tavek {
class Tdm;
}

namespace tavek::ui {

// Asks for the header ("พิมพ์ Cytologic Report"), then previews the report. A
// smear deleted meanwhile is said in a red message; Cancel prints nothing.
void PrintCytologyReport(Tdm &dm, const QString &trNo, QWidget *parent);

} // namespace tavek::ui
