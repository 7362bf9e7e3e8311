/*
 * Tests of the target-group windows: the Pap and VIA age windows and the target counts window.
 * Each test builds a fresh Unit, drives its window through keys, buttons and typed text, and
 * checks the grid, the boxes, the messages caught by ModalRecorder and the rows left in the
 * database. expectFitsSmallScreen checks a shown window's least size against a 1366×768 screen
 * less 40 pixels.
 */
#include "core/app/datamod.h"
#include "ui/app/fpapmain.h"
#include "ui/statistics/fsetage.h"
#include "ui/statistics/ftarget.h"

#include "support/modalrecorder.h"
#include "support/programfont.h"
#include "support/testdata.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavek;
using namespace tavek::ui;
using test::ModalRecorder;

namespace {

// Code lists emptied, then PAP ages 30, 35 and 40 and VIA age 45, each a one-year range; the
// grids' counts of 3 and 1 below come from these rows.
struct Unit : test::RegisteredUnit {
    Unit()
    {
        test::emptyCodeLists(dm);
        for (int age : {30, 35, 40})
            dm.ExecSql("INSERT INTO pap_age (TR_TYPE, FROM_AGE, TO_AGE) VALUES ('PAP', ?, ?)", {age, age});
        dm.ExecSql("INSERT INTO pap_age (TR_TYPE, FROM_AGE, TO_AGE) VALUES ('VIA', 45, 45)");
    }
};

void expectFitsSmallScreen(QWidget &w)
{
    // The larger of size hint and set minimum in each direction, so a minimum fixed above the hint
    // still fails the check.
    const QSize least = w.minimumSizeHint().expandedTo(w.minimumSize());
    EXPECT_LE(least.width(), 1366) << w.windowTitle().toStdString();
    EXPECT_LE(least.height(), 728) << w.windowTitle().toStdString();
}

} // namespace

TEST(TargetWindows, MainWindowButtonsOpenThem)
{
    Unit u;
    Tfrpapmain main(u.dm);
    // Accepted answers each window; the three buttons each open one, in this order.
    ModalRecorder opened(QDialog::Accepted);
    main.button(MainButton::TargetGroups)->click();
    main.button(MainButton::PapTargetAges)->click();
    main.button(MainButton::ViaTargetAges)->click();
    EXPECT_EQ(opened.titles,
              (QStringList{"บันทึกจำนวนกลุ่มเป้าหมาย", "อายุกลุ่มเป้าหมาย Pap", "อายุกลุ่มเป้าหมาย VIA"}));
}

// The year box converts only a whole year: the first digits typed leave the birth
// years as they were and show no error.
TEST(TargetWindows, AgeWindowTakesTheYearOnceItIsWhole)
{
    test::ProgramFont font;
    Unit u;
    ModalRecorder messages(QDialog::Accepted);
    Tfrsetage window(u.dm);
    window.show();
    expectFitsSmallScreen(window);
    // Row 1 holds age 35, so its birth year is the opening year less 35.
    const int opening = statistics::TargetAges::openingYear(QDate::currentDate());
    EXPECT_EQ(window.yearBox()->text(), QString::number(opening));
    ASSERT_EQ(window.grid()->rowCount(), 3);
    EXPECT_EQ(window.grid()->item(1, 1)->text(), QString::number(opening - 35));

    window.yearBox()->selectAll();
    QTest::keyClick(window.yearBox(), Qt::Key_Backspace);
    // The partial years 2, 25 and 255 leave the grid as it was and raise no message.
    for (const char *partial : {"2", "5", "5"}) {
        QTest::keyClicks(window.yearBox(), partial);
        EXPECT_EQ(window.grid()->item(1, 1)->text(), QString::number(opening - 35)) << window.yearBox()->text().toStdString();
    }
    QTest::keyClicks(window.yearBox(), "3");
    // The fourth digit makes 2553 whole; 2553 − 35 = 2518, and the year is kept as report_year.
    EXPECT_EQ(window.grid()->item(1, 1)->text(), "2518");
    EXPECT_EQ(u.dm.values().report_year, 2553);
    EXPECT_TRUE(messages.titles.isEmpty()) << messages.texts.join('|').toStdString();

    // F1, an empty age, F4: refused in red; the row stays being typed.
    QTest::keyClick(&window, Qt::Key_F1);
    // F1 starts a new row and locks the grid until it is saved.
    EXPECT_FALSE(window.grid()->isEnabled());
    QTest::keyClick(&window, Qt::Key_F4);
    EXPECT_EQ(messages.texts, QStringList{statistics::TargetAges::kNoAge});
    QTest::keyClicks(window.ageBox(), "50");
    QTest::keyClick(&window, Qt::Key_F4);
    EXPECT_TRUE(window.grid()->isEnabled());
    // Three seeded PAP rows plus the age 50 just saved; the VIA row is not counted.
    EXPECT_EQ(window.grid()->rowCount(), 4);
    EXPECT_EQ(u.dm.main().scalar("SELECT COUNT(*) FROM pap_age WHERE TR_TYPE = 'PAP' AND FROM_AGE = 50").toInt(), 1);
    EXPECT_EQ(u.dm.lookup(Lookup::qage).rowCount(), 4); // the shared list follows
}

TEST(TargetWindows, ViaAgeWindowShowsItsOwnRows)
{
    Unit u;
    TfrsetageVia window(u.dm);
    EXPECT_EQ(window.objectName(), "TfrsetageVia");
    ASSERT_EQ(window.grid()->rowCount(), 1);
    EXPECT_EQ(window.grid()->item(0, 0)->text(), "45");
    EXPECT_EQ(window.grid()->horizontalHeaderItem(1)->text(), "ปี พ.ศ.เกิด");
}

TEST(TargetWindows, TargetWindowAddsChecksAndCounts)
{
    test::ProgramFont font;
    Unit u;
    // Born 2518, she is 35 in 2553, one of the PAP ages but not the VIA age 45, hence the counts 1
    // and 0 below.
    u.dm.ExecSql("INSERT INTO pop_tran (POP_NO, FIRST_NAME, LAST_NAME, BIRTH_YEAR) VALUES ('1', 'ก', 'ข', '2518')");
    ModalRecorder messages(QDialog::Accepted);
    TFRtarget window(u.dm);
    window.show();
    expectFitsSmallScreen(window);
    // Counting waits for Add; adding also locks the grid.
    EXPECT_FALSE(window.button(TFRtarget::Count)->isEnabled());

    window.button(TFRtarget::Add)->click();
    EXPECT_TRUE(window.button(TFRtarget::Count)->isEnabled());
    EXPECT_FALSE(window.grid()->isEnabled());
    window.yearBox()->clear();
    QTest::keyClicks(window.yearBox(), "2553");
    window.button(TFRtarget::Count)->click();
    EXPECT_EQ(window.numBox()->text(), "1");
    EXPECT_EQ(window.numViaBox()->text(), "0");
    window.numBox()->clear();
    // A negative count is refused on F4 with kBadCount.
    QTest::keyClicks(window.numBox(), "-1");
    QTest::keyClick(&window, Qt::Key_F4);
    EXPECT_EQ(messages.texts, QStringList{statistics::TargetCounts::kBadCount});
    window.numBox()->clear();
    QTest::keyClicks(window.numBox(), "120");
    window.button(TFRtarget::Save)->click();
    ASSERT_EQ(window.grid()->rowCount(), 1);
    EXPECT_EQ(window.grid()->item(0, 0)->text(), "ปีงบประมาณ 2553");
    EXPECT_EQ(window.grid()->item(0, 1)->text(), "120");

    // The calendar years are another list.
    window.calendarChoice()->click();
    EXPECT_EQ(window.grid()->rowCount(), 0);
}
