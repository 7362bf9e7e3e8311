/*
 * Runs the main window's import. chooser() supplies the files, and importFiles passes them one at
 * a time to importFile. Each file is loaded, and checked by the user in Tfrimportcheck when
 * needsVerification asks for it. It is then merged under the gauge with a wait cursor. Last comes
 * a message chosen by the kind of the file's first step, an optional printed list and any notes.
 * The chooser is a replaceable function kept in a function-local static.
 */
#include "ui/import/importaction.h"

#include "ui/import/importcheckwindow.h"
#include "ui/reports/printpreview.h"
#include "ui/shared/messages.h"

#include "core/app/datamod.h"
#include "core/import/exchangeimport.h"
#include "core/import/importlist.h"

#include <QApplication>
#include <QFileDialog>

namespace tavek::ui {

using namespace import;

namespace {

const QString kCaption = QStringLiteral("Import ข้อมูล");

QStringList chooseFiles(QWidget *parent)
{
    return QFileDialog::getOpenFileNames(parent, QStringLiteral("Ctrl : Another File  Ctrl+A : All File"), QString(),
                                         QStringLiteral("Tavek (*.Tavek10);;All files (*)"));
}

ImportFileChooser &chooser()
{
    // A function-local static, so the stored chooser starts as the file dialog and
    // setImportFileChooser can swap it in place.
    static ImportFileChooser c = chooseFiles;
    return c;
}

// "แสดง" previews the list of what was merged.
void askToShow(Tdm &dm, const ImportResult &result, RecordKind kind, QWidget *parent)
{
    if (ShowDlg2ButtonCaption(kCaption, doneQuestion(result, kind), QString(), QStringLiteral("แสดง"), QStringLiteral("ไม่แสดง"),
                              parent)
        != kResultOk)
        return;
    const ImportList list = importList(result, kind, QDateTime::currentDateTime());
    Q_UNUSED(dm);
    PreviewReport(list.layout, list.data, parent);
}

// What the Pap smears, readings and screenings of a referral file brought.
QString partsLine(const ImportResult &result)
{
    QStringList parts;
    for (const KindResult &k : result.kinds) {
        // Activity and kinds absent from the file are left out. For example, two other kinds with
        // 3 and 5 merged give two parts joined by a comma after the history prefix.
        if (k.kind == RecordKind::Activity || k.inFile == 0)
            continue;
        parts << QStringLiteral("%1 %2 ราย").arg(QString::fromLatin1(kindInfo(k.kind).caption)).arg(k.merged);
    }
    return parts.isEmpty() ? QString() : QStringLiteral("พร้อมประวัติ ") + parts.join(QStringLiteral(", "));
}

void importFile(Tdm &dm, const QString &path, QWidget *parent)
{
    ExchangeImport file(dm);
    // A load failure goes through guarded and ends only this file; importFiles carries on with the
    // next.
    if (!guarded(parent, [&] { file.load(path); }))
        return;
    // Without verification the file takes the standard choice, the same one the dialog's "Import
    // ทั้งหมด" gives.
    ImportChoice choice = ImportChoice::standard();
    if (file.needsVerification()) {
        Tfrimportcheck check(dm, file, parent);
        if (runModal(check) != QDialog::Accepted || !check.choice())
            return; // cancelled: nothing written
        choice = *check.choice();
    }
    ImportResult result;
    {
        Tfrguage gauge(parent);
        gauge.setLabel(QStringLiteral("Import ") + file.fileName());
        gauge.setWindowModality(Qt::ApplicationModal);
        gauge.show();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Restores the cursor on every way out of this block, including the early return when the
        // merge fails.
        struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        // Progress is passed to the gauge as done and total. The gauge and the wait cursor are
        // gone when the block ends, before any message below.
        if (!guarded(parent, [&] { result = file.merge(choice, [&gauge](qint64 done, qint64 total) { return gauge.step(done, total); }); }))
            return;
    }
    if (result.stopped) {
        ShowDlg1Button(kCaption, QStringLiteral("หยุด Import ไฟล์ %1 ไม่มีการเปลี่ยนแปลงข้อมูล").arg(result.fileName), QStringLiteral("Red"), parent);
        return;
    }
    // steps() must not be empty here. The first step picks the message: the referral wording for
    // activity files, a plain count for population files, and for any other kind either the list
    // offer or the no-data message.
    const RecordKind first = file.steps().front().kind;
    switch (first) {
    case RecordKind::Activity: {
        ImportResult shown = result;
        askToShow(dm, shown, RecordKind::Activity, parent);
        // The completion message appears only when activity records were merged. Letter 'T' picks
        // the treatment wording, and any other letter the follow-up wording.
        const KindResult *a = result.kind(RecordKind::Activity);
        if (a && a->merged > 0)
            ShowDlg1Button(kCaption,
                           (result.letter == 'T' ? QStringLiteral("Import ข้อมูลการรับส่งต่อ-บันทึกการรักษาเรียบร้อย")
                                                 : QStringLiteral("Import ข้อมูลการส่งต่อ-ติดตามเรียบร้อย"))
                               + (partsLine(result).isEmpty() ? QString() : QStringLiteral("\n") + partsLine(result)),
                           QString(), parent);
        break;
    }
    case RecordKind::Population: {
        // Population files report only the counts of the first kind.
        const KindResult &k = result.kinds.front();
        QString text = QStringLiteral("Import ข้อมูลเรียบร้อย\nจำนวน %1 ราย").arg(k.merged);
        if (!leftOutLine(k).isEmpty())
            text += QStringLiteral("\n") + leftOutLine(k);
        ShowDlg1Button(kCaption, text, QString(), parent);
        break;
    }
    default:
        // With nothing merged, the first kind's left-out reason is added to the no-data message;
        // otherwise the user is offered the list.
        if (result.merged() == 0) {
            const QString why = leftOutLine(result.kinds.front());
            ShowDlg1Button(kCaption, noDataMessage() + (why.isEmpty() ? QString() : QStringLiteral("\n") + why), QString(), parent);
        } else {
            askToShow(dm, result, first, parent);
        }
    }
    // Notes from the merge come last, after any message or preview, in a memo dialog.
    if (!result.notes.isEmpty()) {
        TFrmemo notes(parent);
        notes.setWindowTitle(kCaption + QStringLiteral(" : ") + result.fileName);
        notes.setLines(result.notes);
        runModal(notes);
    }
}

} // namespace

ImportFileChooser setImportFileChooser(ImportFileChooser c)
{
    // Returns the previous chooser so a caller can put it back.
    ImportFileChooser previous = chooser();
    chooser() = std::move(c);
    return previous;
}

void importFiles(Tdm &dm, const QStringList &files, QWidget *parent)
{
    for (const QString &path : files)
        importFile(dm, path, parent);
}

void tbtImportClick(Tdm &dm, QWidget *parent) { importFiles(dm, chooser()(parent), parent); }

} // namespace tavek::ui
