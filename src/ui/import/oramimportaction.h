#pragma once
// The main window's "Import ORAM": the outside VIA system's Access file chosen,
// its screenings counted and confirmed, copied under a progress window, and
// what was added said.

#include <QString>

#include <functional>

class QWidget;

namespace tavek {
class Tdm;
}

namespace tavek::import {
struct OramFile;
}

namespace tavek::ui {

// The file the user picks (empty when cancelled); tests replace the dialog.
// Returns the previous chooser.
using OramFileChooser = std::function<QString(QWidget *parent)>;
OramFileChooser setOramFileChooser(OramFileChooser chooser);

void tbtImportOramClick(Tdm &dm, QWidget *parent);
// An opened file: counted, confirmed, copied under the progress window, said.
void importOramFile(Tdm &dm, import::OramFile &file, QWidget *parent);

} // namespace tavek::ui
