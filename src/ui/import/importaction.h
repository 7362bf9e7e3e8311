#pragma once
// The main window's "Import ข้อมูล": the file dialog, then each chosen file in
// turn: read, verified by the user where its data set asks for it, merged under
// a progress window, and the messages and printed list of what was merged.

#include <QStringList>

#include <functional>

class QWidget;

namespace tavek {
class Tdm;
}

namespace tavek::ui {

// The files the user picks; tests replace the dialog. Returns the previous chooser.
using ImportFileChooser = std::function<QStringList(QWidget *parent)>;
ImportFileChooser setImportFileChooser(ImportFileChooser chooser);

void tbtImportClick(Tdm &dm, QWidget *parent);
// One file after another; a file that fails says so and the next one follows.
void importFiles(Tdm &dm, const QStringList &files, QWidget *parent);

} // namespace tavek::ui
