#pragma once
// Start of the program with windows, and offscreen rendering of its windows.

#include <QString>

class QApplication;

namespace tavek {
struct CommandLine;
}

namespace tavek::ui {

// The program's own font, so every machine shows the same Thai letters.
void applyAppearance(QApplication &app);

// The start-up sequence: one copy per data folder, a new data folder's province,
// opening the data module, first-run registration, then the main window.
int runGui(QApplication &app, const CommandLine &cl);

// Renders a named window on the data folder to a PNG file.
int runScreenshot(QApplication &app, const CommandLine &cl);

} // namespace tavek::ui
