/*
 * Checks the Pap smear look-up TFrinqpaptran and how the Pap window Tfrpap uses it to find, load
 * and print a visit. The Smears fixture writes three visits for S5063, two dated today with lab
 * rows and one of 2001 without, so a search over today and one over every date return different
 * rows. column() and colourOf() read the grid back through RecordLookupWindow's cell() and the
 * model's foreground role. Modal windows opened by the Pap window are answered through
 * ModalRecorder or a runner from setModalRunner, and the previous runner is put back after use.
 */
#include "core/app/datamod.h"
#include "ui/db/thaidateedit.h"
#include "ui/pap/paplookupwindow.h"
#include "ui/pap/fpap.h"
#include "ui/pap/requestformwindow.h"

#include "support/modalrecorder.h"
#include "support/programfont.h"
#include "support/testdata.h"
#include "support/typing.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavek;
using namespace tavek::ui;
using test::ModalRecorder;

namespace {

// Three smears of this unit: today (read normal, read abnormal) and last year.
struct Smears : test::RegisteredUnit {
    Smears()
    {
        // Today's date with a fixed time gives the same date-time text form as the 2001 row; both
        // of today's rows bind it through the ? placeholders.
        const QString today = QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(" 10:00:00");
        dm.main().exec("INSERT INTO pap_tran (TR_NO, PAP_NO, FIRST_NAME, LAST_NAME, ID_NO, HOSPITAL_CODE, OBTAIN_DATE) VALUES "
                       "('V1', '1', 'มาลี', 'ใจดี', '1101700203476', 'S5063', ?), ('V2', '2', 'กาญจนา', 'สุขใจ', NULL, 'S5063', ?), "
                       "('V3', '3', 'บุญมา', 'ทองคำ', NULL, 'S5063', '2001-01-01 00:00:00')",
                       {today, today});
        // V1 has CATE_100 ticked and V2 CATE_200; V3 gets no lab row at all.
        dm.ExecSql("INSERT INTO pap_lab (TR_NO, TRAN_NO, CATE_100, CATE_200) VALUES ('V1', 'L1', 'Y', NULL), ('V2', 'L2', NULL, 'Y')");
    }
};

// Collects column c of every row top to bottom as the grid shows it, so a sort order can be
// compared as one list.
QStringList column(const RecordLookupWindow &w, int c)
{
    QStringList out;
    for (int r = 0; r < w.rowCount(); ++r)
        out << w.cell(r, c);
    return out;
}

// Reads the text colour the model gives a cell; a cell with no colour yields a default, invalid
// QColor.
QColor colourOf(const RecordLookupWindow &w, int r, int c)
{
    return w.grid()->model()->data(w.grid()->model()->index(r, c), Qt::ForegroundRole).value<QColor>();
}

} // namespace

TEST(PapLookupWindow, OpensOnTodaySearchesWithF6AndSortsByATitle)
{
    Smears s;
    TFrinqpaptran w(s.dm);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("ค้นหารายการ"));
    // The dates open on today and the unit choice on dm.values().org_code.
    EXPECT_EQ(w.from()->date(), QDate::currentDate());
    EXPECT_EQ(w.to()->date(), QDate::currentDate());
    EXPECT_FALSE(w.allDates()->isChecked());
    EXPECT_EQ(w.choice(TFrinqpaptran::Unit)->currentData().toString(), s.dm.values().org_code);

    // F6 finds only the two smears of today, and the footer counts them.
    QTest::keyClick(&w, Qt::Key_F6);
    EXPECT_EQ(column(w, 0), (QStringList{"V1", "V2"}));
    EXPECT_EQ(w.footer()->text(), QStringLiteral("Pap No : 2"));
    // V1 is drawn blue in column 0 and V2 red in column 11, telling the two lab rows apart.
    EXPECT_EQ(colourOf(w, 0, 0), QColor(0, 0, 255));
    EXPECT_EQ(colourOf(w, 1, 11), QColor(255, 0, 0));

    // Emitting sectionClicked directly sorts as a header click would, here by column 2, which puts
    // V2 before V1.
    w.grid()->horizontalHeader()->sectionClicked(2); // ชื่อ-นามสกุล
    EXPECT_EQ(column(w, 0), (QStringList{"V2", "V1"}));

    w.allDates()->setChecked(true);
    w.choice(TFrinqpaptran::Result)->setCurrentIndex(2);
    // Changing the reading choice resets the result choice to index 0, so the F6 below filters by
    // reading alone and finds only V3.
    w.choice(TFrinqpaptran::Reading)->setCurrentIndex(2); // no result without a reading
    EXPECT_EQ(w.choice(TFrinqpaptran::Result)->currentIndex(), 0);
    QTest::keyClick(&w, Qt::Key_F6);
    EXPECT_EQ(column(w, 0), QStringList{"V3"});

    w.box(TFrinqpaptran::FirstName)->setText("บุญ");
    // F2 empties the name box; the grid keeps its rows, so row 0 is still V3.
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_TRUE(w.box(TFrinqpaptran::FirstName)->text().isEmpty());
    w.grid()->selectRow(0);
    EXPECT_EQ(w.selectedTrNo(), "V3");
    // F4 confirms the selected row and ends the window with kResultOk.
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(w.result(), kResultOk);
}

// A smear whose units and laboratory have long names, and a long result: the
// record number, Pap number, name, smear date and result stay whole and in
// sight at the sizes the look-up takes on a 1366×768 screen; the long names
// are shortened with the whole text in the tip, and widen again with the window.
TEST(PapLookupWindow, TheKeyColumnsAreWholeAndInSight)
{
    test::ProgramFont font;
    test::RegisteredUnit unit;
    const QString longName = QStringLiteral("โรงพยาบาลส่งเสริมสุขภาพตำบลบ้านหนองบัวทองหมู่ที่สิบสอง");
    unit.dm.main().exec("INSERT INTO pap_tran (TR_NO, MANUAL_NO, PAP_NO, FIRST_NAME, LAST_NAME, HOSPITAL_CODE, OBTAIN_DATE, UNIT_NAME, HOSPITAL_NAME) "
                        "VALUES ('V1', '000123', '123', 'จันทร์เพ็ญ', 'บุญเรือง', 'S5063', '2026-05-01 00:00:00', ?, ?)",
                        {longName, longName});
    unit.dm.ExecSql(QStringLiteral("INSERT INTO pap_lab (TR_NO, TRAN_NO, REPORT_DATE, HOSPITAL_LAB_NAME, CATE_100) "
                                   "VALUES ('V1', 'L1', '2026-05-09 00:00:00', 'ห้องปฏิบัติการเซลล์วิทยา %1', 'Y')")
                        .arg(longName));
    TFrinqpaptran w(unit.dm);
    w.allDates()->setChecked(true);
    w.show();
    QTest::keyClick(&w, Qt::Key_F6);
    QTableView *grid = w.grid();
    ASSERT_EQ(w.rowCount(), 1);
    const QList<int> keys{0, 1, 2, 5, 11};
    // A column's full width is the wider of its cells' and its header's size hints; the cast
    // reaches QAbstractItemView's public sizeHintForColumn.
    const auto contentWidth = [view = static_cast<QAbstractItemView *>(grid), grid](int c) {
        return std::max(view->sizeHintForColumn(c), grid->horizontalHeader()->sectionSizeHint(c));
    };
    // Checked at the size the window takes when shown and again at 1366×728.
    for (const QSize size : {w.size(), QSize(1366, 728)}) {
        w.resize(size);
        // processEvents lets the resize lay the columns out before their widths are read.
        QApplication::processEvents();
        const int seen = grid->viewport()->width();
        int wanted = 0;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            wanted += contentWidth(c);
        // If every column fitted, nothing would be squeezed and the checks below would prove
        // nothing.
        ASSERT_GT(wanted, seen) << "the fixture must not fit";
        // No horizontal scroll bar: the grid narrows columns instead of scrolling.
        EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0) << size.width();
        for (int c : keys) {
            // Each key column must end inside the viewport, and all but the result must keep their
            // full width.
            EXPECT_LE(grid->columnViewportPosition(c) + grid->columnWidth(c), seen) << c << " at " << size.width();
            if (c != 11) // the result may be shortened, never the others
                EXPECT_GE(grid->columnWidth(c), contentWidth(c)) << c << " at " << size.width();
        }
        // Column 8 is the one expected to give up width at both sizes.
        EXPECT_LT(grid->columnWidth(8), contentWidth(8)); // หน่วยป้าย, shortened
    }
    // The shortened column still carries the whole name in its tool tip.
    EXPECT_EQ(grid->model()->data(grid->model()->index(0, 8), Qt::ToolTipRole).toString(), longName);

    // At 4000 wide there is room for every column at its full width.
    w.resize(4000, 728);
    QApplication::processEvents();
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        EXPECT_GE(grid->columnWidth(c), contentWidth(c)) << c;
}

// A woman's earlier smear is found by her name typed in the opening window and
// Enter, without ticking "ทุกวันที่"; dates the user typed hold with a name.
TEST(PapLookupWindow, EnterInABoxSearchesAndANameFindsEveryDate)
{
    Smears s;
    TFrinqpaptran w(s.dm);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QLineEdit *first = w.box(TFrinqpaptran::FirstName);
    first->setFocus();
    test::typeText(first, QStringLiteral("บุญ"));
    // Enter in a name box searches every date without the tick, so the smear of 2001 is found.
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(column(w, 0), QStringList{"V3"}); // a smear of 2001
    EXPECT_EQ(w.footer()->text(), QStringLiteral("Pap No : 1"));
    EXPECT_EQ(QApplication::focusWidget(), first); // Enter searched instead of moving on

    QLineEdit *papNo = w.box(TFrinqpaptran::PapNo);
    papNo->setFocus();
    QTest::keyClicks(papNo, QStringLiteral("3"));
    // The keypad Enter key searches just as Return does.
    QTest::keyClick(papNo, Qt::Key_Enter);
    EXPECT_EQ(column(w, 0), QStringList{"V3"});

    // The user types a from-date after that smear: it holds with the name.
    w.from()->setFocus();
    // The digits are typed into the date box as a user would; a date typed this way stays in force
    // even while a name is given.
    QTest::keyClicks(w.from(), QStringLiteral("02012544"));
    QTest::keyClick(w.from(), Qt::Key_Return);
    // The typed from-date excludes V3, and the tick is still off.
    EXPECT_EQ(w.rowCount(), 0);
    EXPECT_FALSE(w.allDates()->isChecked());
}

// F2 clears every condition in force, whatever it is: afterwards a search by
// another number is narrowed by nothing left behind.
TEST(PapLookupWindow, F2ClearsEveryCondition)
{
    Smears s;
    TFrinqpaptran w(s.dm);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.box(TFrinqpaptran::PapNo)->setText("9");
    w.box(TFrinqpaptran::FirstName)->setText(QStringLiteral("มา"));
    w.box(TFrinqpaptran::LastName)->setText(QStringLiteral("ใจ"));
    w.allDates()->setChecked(true);
    // Each choice is moved to its last entry so that a reset to index 0 shows.
    for (TFrinqpaptran::Choice c : {TFrinqpaptran::Target, TFrinqpaptran::Result, TFrinqpaptran::SubUnit})
        w.choice(c)->setCurrentIndex(w.choice(c)->count() - 1);
    w.from()->setFocus();
    // Typing a date marks it as chosen, which conditions().datesChosen reports below.
    QTest::keyClicks(w.from(), QStringLiteral("01012544"));
    QTest::keyClick(&w, Qt::Key_F2);
    for (TFrinqpaptran::Box b : {TFrinqpaptran::PapNo, TFrinqpaptran::FirstName, TFrinqpaptran::LastName})
        EXPECT_TRUE(w.box(b)->text().isEmpty()) << b;
    // ChoiceCount covers every choice, including those not moved above.
    for (int c = 0; c < TFrinqpaptran::ChoiceCount; ++c)
        EXPECT_EQ(w.choice(TFrinqpaptran::Choice(c))->currentIndex(), 0) << c;
    EXPECT_FALSE(w.allDates()->isChecked());
    EXPECT_EQ(w.from()->date(), QDate::currentDate());
    EXPECT_FALSE(w.conditions().datesChosen); // the typed date went with the rest

    QTest::keyClick(&w, Qt::Key_F6);
    // After F2, F6 finds only today's two smears again.
    EXPECT_EQ(column(w, 0), (QStringList{"V1", "V2"})); // today's
    w.box(TFrinqpaptran::PapNo)->setText("3");
    // A Pap number of 3 finds V3 of 2001 without the tick, so nothing from before F2 narrows it.
    QTest::keyClick(&w, Qt::Key_F6);
    EXPECT_EQ(column(w, 0), QStringList{"V3"});
}

TEST(PapLookupWindow, ThePapWindowLoadsTheVisitPickedInTheLookUp)
{
    Smears s;
    Tfrpap w(s.dm);
    w.show();
    // The runner searches today's smears and picks the second row; any other dialog is cancelled.
    ModalRunner previous = setModalRunner([](QDialog &d) {
        auto *lookup = qobject_cast<TFrinqpaptran *>(&d);
        if (!lookup)
            return kResultCancel;
        lookup->search();
        lookup->grid()->selectRow(1);
        return kResultOk;
    });
    w.button(Tfrpap::Find)->click();
    // The previous runner is restored as soon as Find returns, before the checks.
    setModalRunner(previous);
    EXPECT_EQ(w.visit().text("TR_NO"), "V2");
    EXPECT_EQ(w.visit().text("FIRST_NAME"), QStringLiteral("กาญจนา"));
}

TEST(PapLookupWindow, PrintingAsksTheHeaderThenPreviewsOrSaysTheVisitIsGone)
{
    Smears s;
    Tfrpap w(s.dm);
    w.show();
    const QString choice = QStringLiteral("พิมพ์ฟอร์มใบ Request");
    {
        // Cancel on the header question ends printing with no preview.
        ModalRecorder windows(kResultCancel); // Cancel prints nothing
        w.button(Tfrpap::Print)->click();
        EXPECT_EQ(windows.titles, QStringList{choice});
    }
    {
        // With OK and no visit loaded, a blank Cytologic Request preview follows the question.
        ModalRecorder windows(kResultOk); // no visit loaded: the blank form
        w.button(Tfrpap::Print)->click();
        EXPECT_EQ(windows.titles, (QStringList{choice, QStringLiteral("Cytologic Request")}));
    }
    // V1 is loaded, then its row deleted, so printing finds the visit gone and shows an error
    // naming V1.
    ASSERT_TRUE(w.visit().load("V1"));
    s.dm.ExecSql("DELETE FROM pap_tran WHERE TR_NO = 'V1'");
    {
        ModalRecorder windows(kResultOk);
        w.button(Tfrpap::Print)->click();
        ASSERT_EQ(windows.titles.size(), 2);
        EXPECT_EQ(windows.titles[1], QStringLiteral("ข้อผิดพลาด"));
        ASSERT_EQ(windows.texts.size(), 1);
        EXPECT_TRUE(windows.texts[0].contains("V1"));
    }
    // Built on its own, the print dialog offers two headers, index 0 giving FormHeader::Programme
    // and index 1 FormHeader::Unit.
    Tfrpapprint dialog;
    EXPECT_EQ(dialog.headerChoice()->count(), 2);
    EXPECT_EQ(dialog.header(), FormHeader::Programme);
    dialog.headerChoice()->setCurrentIndex(1);
    EXPECT_EQ(dialog.header(), FormHeader::Unit);
}
