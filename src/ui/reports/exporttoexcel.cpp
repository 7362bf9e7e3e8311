/*
 * Exports the displayed table of a model to an .xlsx file. A replaceable chooser gives the save
 * path, which is a save dialog by default. tableOf flattens the model into captions and rows, and
 * reports::writeSpreadsheet writes them under a wait cursor. After a successful write, the user is
 * offered the file to open with the desktop's handler.
 */
#include "ui/reports/exporttoexcel.h"

#include "ui/shared/messages.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QUrl>

namespace tavek::ui {

namespace {

SaveFileChooser &currentChooser()
{
    // The chooser is a function-local static, so the default dialog chooser is built on first use
    // and setSaveFileChooser can swap it in place.
    static SaveFileChooser chooser = [](QWidget *parent, const QString &suggestedName) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("บันทึกเป็น Excel"),
                                            QDir::home().filePath(suggestedName),
                                            QStringLiteral("Excel (*.xlsx)"));
    };
    return chooser;
}

} // namespace

reports::SheetTable tableOf(QAbstractItemModel &model)
{
    // A lazy model holds only part of its rows until fetchMore is called. Fetching to the end
    // first makes rowCount cover every row.
    while (model.canFetchMore({}))
        model.fetchMore({});
    reports::SheetTable table;
    for (int c = 0; c < model.columnCount(); ++c)
        table.captions << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model.columnCount(); ++c)
            row << model.data(model.index(r, c), Qt::DisplayRole).toString();
        table.rows.push_back(row);
    }
    return table;
}

SaveFileChooser setSaveFileChooser(SaveFileChooser chooser)
{
    // The current chooser is moved out before the new one is assigned, so the caller gets the old
    // one back and can restore it.
    SaveFileChooser previous = std::move(currentChooser());
    currentChooser() = std::move(chooser);
    return previous;
}

void ExportToExcel(QWidget *parent, const QString &title, QAbstractItemModel &model)
{
    QString path = currentChooser()(parent, QStringLiteral("report.xlsx"));
    if (path.isEmpty())
        return;
    // A name without the extension gets .xlsx appended, so "march" becomes "march.xlsx". "A.XLSX"
    // is kept as it is, because the check ignores case.
    if (!path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    // The cursor is set outside guarded. The CursorRestore destructor inside the lambda puts it
    // back whether the write finishes or throws.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = guarded(parent, [&] {
        struct CursorRestore {
            ~CursorRestore() { QApplication::restoreOverrideCursor(); }
        } restore;
        reports::writeSpreadsheet(path, title, tableOf(model));
    });
    // The user is asked about opening the file only when guarded returns true.
    if (written && ShowDlg2Button(QStringLiteral("ส่งออก Excel"),
                                  QStringLiteral("บันทึกแฟ้ม %1 แล้ว ต้องการเปิดแฟ้มหรือไม่").arg(path), QString(),
                                  parent) == kResultOk)
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace tavek::ui
