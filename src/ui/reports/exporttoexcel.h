#pragma once
// Sends a shown table to a spreadsheet file the user chooses, then offers to open
// it with the desktop's spreadsheet program.

#include "core/reports/spreadsheet.h"

#include <QString>

#include <functional>

class QAbstractItemModel;
class QWidget;

namespace tavek::ui {

// The captions and displayed texts of every row of a model (lazy models are
// fetched to the end first).
reports::SheetTable tableOf(QAbstractItemModel &model);

// Asks where to save; tests replace it. Returns the chosen path, empty when cancelled.
using SaveFileChooser = std::function<QString(QWidget *parent, const QString &suggestedName)>;
SaveFileChooser setSaveFileChooser(SaveFileChooser chooser);

void ExportToExcel(QWidget *parent, const QString &title, QAbstractItemModel &model);

} // namespace tavek::ui
