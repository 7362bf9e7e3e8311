/*
 * Drives the export window and its export-log enquiry window against a registered unit holding two
 * Pap smear rows. It checks which page and buttons each data set shows, the refusals caught by a
 * modal recorder and the period's date check. It also follows the full path: ticking rows,
 * confirming, writing the export file into a temporary folder and finding that file again in the
 * enquiry window. Each test builds its own Unit, so no database state carries over between tests.
 * Modal dialogs are answered by a recorder or by a swapped-in modal runner that is restored
 * afterwards.
 */
#include "ui/export/fexport.h"
#include "ui/export/exportlogwindow.h"
#include "ui/db/thaidateedit.h"
#include "ui/shared/messages.h"

#include "core/app/datamod.h"
#include "core/db/database.h"

#include "support/modalrecorder.h"
#include "support/testdata.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QLabel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavek;
using namespace tavek::ui;
using exchange::DataSet;

namespace {

// Adds two Pap smear rows for hospital code S5063 to the registered unit's database; the tests
// below count on exactly these two rows being listed.
struct Unit : test::RegisteredUnit {
    Unit()
    {
        dm.ExecSql("INSERT INTO pap_tran (TR_NO, PAP_NO, HOSPITAL_CODE, OBTAIN_DATE, TITLE_NAME, FIRST_NAME, LAST_NAME, AGE) VALUES "
                   "('S5063-00000001-A', '1', 'S5063', '2010-03-01 00:00:00', 'นาง', 'สมศรี', 'ใจดี', 35), "
                   "('S5063-00000002-A', '2', 'S5063', '2010-03-02 00:00:00', 'นาง', 'มาลี', 'ดีใจ', 41)");
    }
};

} // namespace

TEST(ExportWindow, ShowsAPageOnlyForTheChosenDataSetAndFits)
{
    Unit unit;
    Tfrexport window(unit.dm);
    EXPECT_EQ(window.windowTitle(), "Export ข้อมูล");
    EXPECT_EQ(window.currentPage(), nullptr);
    EXPECT_EQ(window.setButton(DataSet::Pap)->text(), "1. ข้อมูลพื้นฐานการตรวจ Pap smear");
    EXPECT_EQ(window.setButton(DataSet::Colposcopy)->text(), "8. ข้อมูล Colposcopy");
    window.setButton(DataSet::Pap)->click();
    ExportPage *pap = window.currentPage();
    ASSERT_NE(pap, nullptr);
    EXPECT_EQ(pap->set(), DataSet::Pap);
    EXPECT_EQ(pap->unit()->currentData().toString(), "S5063"); // preset to the local unit
    // isVisibleTo is needed because the window is never shown here: Facilities must be hidden on
    // the Population page and TickTarget on the Referral page.
    EXPECT_FALSE(window.page(DataSet::Population)->button(ExportPage::Facilities)->isVisibleTo(window.page(DataSet::Population)));
    EXPECT_FALSE(window.page(DataSet::Referral)->button(ExportPage::TickTarget)->isVisibleTo(window.page(DataSet::Referral)));
    // The minimum size hint must stay within 1366 by 728, checked without showing the window.
    const QSize hint = window.minimumSizeHint();
    EXPECT_LE(hint.width(), 1366);
    EXPECT_LE(hint.height(), 728);
}

TEST(ExportWindow, RefusesWithoutTicksAndWithoutAVIAUnit)
{
    Unit unit;
    Tfrexport window(unit.dm);
    // Every modal is answered kResultOk and its text recorded, so each refusal appears in
    // modal.texts in the order it was raised.
    test::ModalRecorder modal(kResultOk);
    window.showPage(DataSet::Pap);
    window.currentPage()->button(ExportPage::Export)->click(); // no list
    window.currentPage()->button(ExportPage::List)->click();
    window.currentPage()->button(ExportPage::Export)->click(); // listed, nothing ticked
    window.showPage(DataSet::Via);
    window.currentPage()->unit()->setCurrentIndex(0); // every unit: refused
    window.currentPage()->button(ExportPage::List)->click();
    EXPECT_EQ(modal.texts, (QStringList{"โปรดเลือกข้อมูลที่ต้องการ Export", "โปรดเลือกข้อมูลที่ต้องการ Export",
                                        "โปรดระบุหน่วยงานที่ทำ VIA"}));
    // None of the refusals may leave an export log row behind.
    EXPECT_EQ(unit.dm.main().scalar("SELECT count(*) FROM export_tran").toInt(), 0);
}

// A day that does not exist as the period's bound is said when listing; with the
// period "not yet exported" the dates are no condition.
TEST(ExportWindow, ADayThatDoesNotExistInThePeriodIsSaid)
{
    Unit unit;
    Tfrexport window(unit.dm);
    test::ModalRecorder modal(kResultOk);
    window.showPage(DataSet::Pap);
    ExportPage *page = window.currentPage();
    page->from()->setText(QStringLiteral("31/11/2569"));
    page->period()->setCurrentIndex(0);
    page->button(ExportPage::List)->click();
    // With the dates no condition, listing finds both Unit rows and raises no message.
    EXPECT_EQ(modal.texts, QStringList());
    EXPECT_EQ(page->grid()->model()->rowCount(), 2);

    page->period()->setCurrentIndex(1);
    page->button(ExportPage::List)->click();
    EXPECT_EQ(modal.texts, QStringList{QStringLiteral("ไม่มีวันที่ \"31/11/2569\" ในปฏิทิน")});
    // The impossible date is left in the field as typed, neither cleared nor corrected.
    EXPECT_EQ(page->from()->text(), QStringLiteral("31/11/2569"));
}

// Tick all, confirm, and the copy to a folder the user picks; the list is
// shown again without the exported rows.
TEST(ExportWindow, ExportsTheTickedRowsAndCopiesTheFile)
{
    Unit unit;
    Tfrexport window(unit.dm);
    QTemporaryDir drive;
    window.showPage(DataSet::Pap);
    ExportPage *page = window.currentPage();
    // Replaces the folder picker so the copy lands in the temporary directory without asking the
    // user.
    page->chooseFolder = [&](QWidget *) { return drive.path(); };
    page->list();
    QAbstractItemModel *rows = page->grid()->model();
    ASSERT_EQ(rows->rowCount(), 2);
    // Reads a row's tick from column 0's check state; the ticks mirror SELECT_FLAG in pap_tran, as
    // the counts below check.
    const auto tickOf = [&](int row) { return rows->index(row, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(); };
    const auto footer = [&] { return page->findChild<QLabel *>(QStringLiteral("footer")); };
    page->button(ExportPage::TickAll)->click();
    EXPECT_EQ(unit.dm.main().scalar("SELECT count(*) FROM pap_tran WHERE SELECT_FLAG = 'Y'").toInt(), 2);
    EXPECT_EQ(tickOf(0), Qt::Checked);
    // Unticking through the model writes back at once: the count of SELECT_FLAG 'Y' drops from 2
    // to 1.
    EXPECT_TRUE(rows->setData(rows->index(1, 0), Qt::Unchecked, Qt::CheckStateRole)); // one by one in the grid
    EXPECT_EQ(unit.dm.main().scalar("SELECT count(*) FROM pap_tran WHERE SELECT_FLAG = 'Y'").toInt(), 1);
    EXPECT_EQ(tickOf(1), Qt::Unchecked);
    ASSERT_NE(footer(), nullptr);
    EXPECT_EQ(footer()->text(), "จำนวน 2 รายการ  เลือก 1 รายการ");
    // Space ticks and unticks the current row, the cursor on any of its cells.
    window.show();
    window.activateWindow();
    // The key presses below need a shown, active window; the current cell is put in column 2, away
    // from the tick column.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    page->grid()->setFocus();
    page->grid()->setCurrentIndex(rows->index(1, 2));
    // Row 1 starts unticked, so the first Space ticks it (2 selected) and the second unticks it
    // (back to 1).
    for (Qt::CheckState expected : {Qt::Checked, Qt::Unchecked}) {
        QTest::keyClick(page->grid(), Qt::Key_Space);
        EXPECT_EQ(tickOf(1), expected);
        EXPECT_EQ(unit.dm.main().scalar("SELECT count(*) FROM pap_tran WHERE SELECT_FLAG = 'Y'").toInt(),
                  expected == Qt::Checked ? 2 : 1);
    }

    QStringList questions;
    // Records the label of each two-button question and answers every dialog kResultOk; the
    // earlier runner is restored right after the click.
    const ModalRunner previous = setModalRunner([&](QDialog &d) {
        if (auto *q = qobject_cast<TFr2button *>(&d))
            questions << q->label()->text();
        return kResultOk;
    });
    page->button(ExportPage::Export)->click();
    setModalRunner(previous);
    EXPECT_EQ(questions, (QStringList{"ต้องการ Export ข้อมูลพื้นฐานการตรวจ Pap Smear จำนวน 1 ราย ?",
                                      "ต้องการ Export ข้อมูลไปที่ Drive A: หรือ Drive อื่นด้วย"}));
    // The exported row carries the name of its export file, which must now exist in the picked
    // folder.
    const QString file = unit.dm.main().scalar("SELECT FILE_EXPORT FROM pap_tran WHERE TR_NO = 'S5063-00000001-A'").toString();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(QFileInfo(QDir(drive.path()).filePath(file)).isFile());
    EXPECT_EQ(page->grid()->model()->rowCount(), 1); // listed again: the exported row is gone

    // A fresh enquiry window lists the one export file and, with its cell current, the one record
    // exported in it.
    Tfrinqexport enquiry(unit.dm);
    ASSERT_EQ(enquiry.files()->rowCount(), 1);
    EXPECT_EQ(enquiry.files()->item(0, 0)->text(), file);
    enquiry.files()->setCurrentCell(0, 0);
    EXPECT_EQ(enquiry.records()->model()->rowCount(), 1);
    EXPECT_EQ(enquiry.records()->model()->index(0, 0).data().toString(), "นางสมศรี ใจดี");
    // Rejecting the preview ends the print; exactly one dialog title must be recorded.
    test::ModalRecorder preview(QDialog::Rejected);
    enquiry.button(Tfrinqexport::Print)->click();
    EXPECT_EQ(preview.titles.size(), 1); // the summary's preview
}
