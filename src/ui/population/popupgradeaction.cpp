/*
 * Runs the population upgrade from the main window. It reads the UPGRADE_POP mark from pap_init
 * and, when a mark is present, asks the user to confirm running again. It then looks for the older
 * register file under the data folder and opens its pop_tran table. That table goes to
 * upgradePopulation with the population and main databases while a modal gauge shows progress. The
 * returned report chooses one of three closing messages, and the whole body is wrapped in guarded.
 */
#include "ui/population/popupgradeaction.h"

#include "ui/shared/messages.h"

#include "core/app/datamod.h"
#include "core/db/mdbreader.h"
#include "core/population/popupgrade.h"

#include <QApplication>

namespace tavek::ui {

void tbtUpgradePopClick(Tdm &dm, QWidget *parent)
{
    guarded(parent, [&] {
        const QString mark = dm.main().scalar(QStringLiteral("SELECT UPGRADE_POP FROM pap_init")).toString();
        // An empty mark skips the question. A non-empty mark is shown in the question, and only
        // kResultOk lets the upgrade go on.
        if (!mark.isEmpty()
            && ShowDlg2ButtonCaption(kPopUpgradeTitle,
                                     QStringLiteral("ท่านได้ทำการ ") + mark + QStringLiteral(" ต้องการยืนยันการ Upgrade อีกครั้ง"),
                                     QStringLiteral("Blue"), QStringLiteral("Upgrade"), QStringLiteral("ไม่ Upgrade"), parent)
                   != kResultOk)
            return;
        // An empty path from findPopUpgradeSource counts as the file not being found, so nothing
        // is opened.
        const QString path = findPopUpgradeSource(dm.folder().path());
        if (path.isEmpty()) {
            ShowDlg1Button(kPopUpgradeTitle, QStringLiteral("ไม่พบไฟล์ข้อมูล Pop53.mdb  โปรดตรวจสอบ"), QStringLiteral("Red"), parent);
            return;
        }
        std::unique_ptr<db::MdbTable> source;
        // Opening the table can throw Error. Its message is shown and the upgrade ends before the
        // gauge appears.
        try {
            source = std::make_unique<db::MdbTable>(path, QStringLiteral("pop_tran"));
        } catch (const Error &e) {
            ShowDlg1Button(kPopUpgradeTitle, e.message(), QStringLiteral("Red"), parent);
            return;
        }
        Tfrguage gauge(parent);
        gauge.setLabel(QStringLiteral("Upgrade POP"));
        gauge.setWindowModality(Qt::ApplicationModal); // nothing else runs meanwhile
        gauge.show();
        PopCopyReport report;
        {
            // The wait cursor is set just before the copy. The Restore object's destructor puts it
            // back when the block ends, also when upgradePopulation throws.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            struct Restore {
                ~Restore() { QApplication::restoreOverrideCursor(); }
            } restore;
            // The progress lambda passes each done/total pair to the gauge and hands gauge.step's
            // return value back to upgradePopulation.
            report = upgradePopulation(*source, dm.pop(), dm.main(), QDate::currentDate(),
                                       [&gauge](qint64 done, qint64 total) { return gauge.step(done, total); });
        }
        gauge.hide();
        const QString counts = QStringLiteral("เพิ่มประชากร %1 ราย จาก %2 แถว").arg(report.copied).arg(report.read);
        // Three outcomes are possible: complete, stopped early, or failed with report.error. Each
        // message carries the copied and read counts, and the last two add the same closing note.
        if (report.complete())
            ShowDlg1Button(kPopUpgradeTitle, QStringLiteral("Upgrade POP เรียบร้อยแล้ว\n") + counts, QStringLiteral("Blue"), parent);
        else if (report.stopped)
            ShowDlg1Button(kPopUpgradeTitle, QStringLiteral("หยุด Upgrade POP ก่อนครบ  ") + counts
                                                 + QStringLiteral("  (ยังไม่บันทึกว่า Upgrade แล้ว)"),
                           QStringLiteral("Red"), parent);
        else
            ShowDlg1Button(kPopUpgradeTitle, report.error + u'\n' + counts + QStringLiteral("  (ยังไม่บันทึกว่า Upgrade แล้ว)"),
                           QStringLiteral("Red"), parent);
    });
}

} // namespace tavek::ui
