/*
 * Picks an ORAM Access file through a replaceable chooser, opens it and passes it to
 * importOramFile. That function refuses a file with no screenings and asks for confirmation with
 * the count. It then runs the import under an application-modal progress gauge with a wait cursor,
 * and reports either a stop or the lines of what was added. A failure caught by guarded ends the
 * action at the point where it happened.
 */
#include "ui/import/oramimportaction.h"

#include "ui/shared/messages.h"

#include "core/app/datamod.h"
#include "core/db/mdbreader.h"
#include "core/import/oramimport.h"

#include <QApplication>
#include <QFileDialog>

namespace tavek::ui {

using namespace import;

namespace {

QString chooseFile(QWidget *parent)
{
    return QFileDialog::getOpenFileName(parent, kOramTitle, QString(), QStringLiteral("ORAM (*.mdb);;All file (*.*)"));
}

OramFileChooser &chooser()
{
    // The function-local static starts as the file dialog. setOramFileChooser swaps it and returns
    // the old one, so a caller can put it back.
    static OramFileChooser c = chooseFile;
    return c;
}

} // namespace

OramFileChooser setOramFileChooser(OramFileChooser c)
{
    OramFileChooser previous = chooser();
    chooser() = std::move(c);
    return previous;
}

void tbtImportOramClick(Tdm &dm, QWidget *parent)
{
    const QString path = chooser()(parent);
    if (path.isEmpty())
        return;
    OramFile file;
    if (!guarded(parent, [&] { file = openOramFile(path); }))
        return;
    importOramFile(dm, file, parent);
}

void importOramFile(Tdm &dm, OramFile &file, QWidget *parent)
{
    const qint64 count = file.screenings->count();
    if (count == 0) {
        ShowDlg1Button(kOramTitle, kOramNoData, QStringLiteral("Red"), parent);
        return;
    }
    if (ShowDlg2ButtonCaption(kOramTitle, oramQuestion(count), QString(), QStringLiteral("Import"), QStringLiteral("ไม่ Import"), parent)
        != kResultOk)
        return;
    OramResult result;
    {
        Tfrguage gauge(parent);
        gauge.setWindowTitle(kOramProgressTitle);
        gauge.setLabel(QStringLiteral("Import ORAM..."));
        gauge.setWindowModality(Qt::ApplicationModal); // nothing else runs meanwhile
        gauge.show();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The destructor restores the cursor on every way out of this block, including the early
        // return when guarded reports a failure.
        struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        const bool done = guarded(parent, [&] {
            result = importOram(dm, *file.providers, *file.screenings, [&gauge](qint64 row, qint64 total) {
                gauge.setLabel(QStringLiteral("Import ORAM...") + QString::number(row));
                // The gauge's answer for each row goes back to importOram as the callback's
                // result. The stop message further down depends only on result.stopped.
                return gauge.step(row, total);
            });
        });
        if (!done)
            return; // the database's message was shown; nothing stored
    }
    if (result.stopped) {
        ShowDlg1Button(kOramTitle, QStringLiteral("หยุด Import ORAM ก่อนครบ ไม่มีการเปลี่ยนแปลงข้อมูล"), QStringLiteral("Red"), parent);
        return;
    }
    ShowDlg1Button(kOramTitle, kOramDone + u'\n' + result.lines().join(u'\n'), QString(), parent);
}

} // namespace tavek::ui
