/*
 * Drives the entry window for Pap smears taken elsewhere, and its look-up, through keys, clicks
 * and typed text against a registered unit's database. Each test builds its own
 * test::RegisteredUnit, so rows inserted with ExecSql are seen only by that test. Modal windows
 * are answered by a ModalRecorder or by a runner from setModalRunner, which returns a result
 * instead of waiting for a user. The window's boxes are reached by column name through field(),
 * and the record behind them through smear().
 */
#include "core/app/datamod.h"
#include "ui/app/fpapmain.h"
#include "ui/pap/smearelsewherelookupwindow.h"
#include "ui/pap/fpapOTH.h"
#include "ui/population/idnoedit.h"

#include "support/modalrecorder.h"
#include "support/testdata.h"
#include "support/typing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavek;
using namespace tavek::ui;
using test::ModalRecorder;

TEST(PapElsewhereWindow, KeysStatesAndTheResultTextFollowTheRecord)
{
    test::RegisteredUnit unit;
    TfrpapOTH w(unit.dm);
    w.resize(1366, 728);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("บันทึกการตรวจ Pap smear ที่อื่น"));
    // Before F1 no record is being edited, so Save stays disabled and the hospital name cannot be
    // typed into.
    EXPECT_FALSE(w.button(TfrpapOTH::Save)->isEnabled());
    EXPECT_TRUE(w.field("HOSPITAL_NAME")->isReadOnly());
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(w.smear().state(), EditState::Insert);
    // F1 starts an insert and puts a reference number, prefixed S5063-, into the first status
    // text.
    EXPECT_TRUE(w.statusTexts()[0].startsWith("Ref Pap No: S5063-"));
    EXPECT_FALSE(w.field("HOSPITAL_NAME")->isReadOnly());
    EXPECT_TRUE(w.field("RESULT_TEXT")->isReadOnly());
    EXPECT_TRUE(w.field("HN_NO")->isHidden()); // the record keeps no hospital number
    // The result text opens only when the result choice stands at index 2; index 1 locks it again
    // and empties it, as the steps below check.
    w.result()->setCurrentIndex(2); // "ผิดปกติ"
    EXPECT_FALSE(w.field("RESULT_TEXT")->isReadOnly());
    // Typed text reaches the record at once, without the box being left.
    QTest::keyClicks(w.field("RESULT_TEXT"), "HSIL");
    EXPECT_EQ(w.smear().text("RESULT_TEXT"), QStringLiteral("HSIL"));
    w.result()->setCurrentIndex(1);
    EXPECT_TRUE(w.field("RESULT_TEXT")->isReadOnly());
    EXPECT_TRUE(w.field("RESULT_TEXT")->text().isEmpty());

    // A refused save names its check and brings its field forward.
    {
        // kResultOk closes the refusal message so the save returns; exactly one message is
        // expected, the first check that failed.
        ModalRecorder messages(kResultOk);
        QTest::keyClick(&w, Qt::Key_F4);
        EXPECT_EQ(messages.texts, QStringList{QStringLiteral("โปรดระบุหน่วยป้ายเสมียร์")});
    }
    // The refused save leaves focus on the hospital name, the field its check is about.
    EXPECT_EQ(w.focusWidget(), w.field("HOSPITAL_NAME"));
    // F5 asks before leaving the insert; answering OK drops the new record and returns to Browse.
    ModalRecorder leave(kResultOk); // "ออกโดยไม่เก็บข้อมูล"
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(w.smear().state(), EditState::Browse);
}

TEST(PapElsewhereWindow, FitsASmallScreenAndTheMainWindowOpensIt)
{
    test::RegisteredUnit unit;
    {
        TfrpapOTH w(unit.dm);
        w.resize(1366, 728);
        w.show();
        QTest::keyClick(&w, Qt::Key_F1);
        // The minimum size is measured after F1, once the insert has shown its fields.
        EXPECT_LE(w.minimumSizeHint().width(), 1366);
        EXPECT_LE(w.minimumSizeHint().height(), 728);
        // The form lies in a scroll area; its page must fit the viewport's width so no sideways
        // scrolling is needed.
        auto *page = w.findChild<QScrollArea *>();
        ASSERT_NE(page, nullptr);
        EXPECT_LE(page->widget()->minimumSizeHint().width(), page->viewport()->width());
    }
    Tfrpapmain main(unit.dm);
    main.show();
    // Accepted closes the entry window as soon as it is run; only its title is checked.
    ModalRecorder modal(QDialog::Accepted);
    main.button(MainButton::PapElsewhere)->click();
    EXPECT_EQ(modal.titles, QStringList{QStringLiteral("บันทึกการตรวจ Pap smear ที่อื่น")});
}

// Her name typed and Enter find her record of 2009 though the dates show
// today; F2 takes the name and the tick back.
TEST(PapElsewhereLookUp, EnterSearchesEveryDateByANameAndF2ClearsAll)
{
    test::RegisteredUnit unit;
    // The smear dates from 2009, outside the look-up's opening range of today, so only a name
    // search reaches it.
    unit.dm.ExecSql("INSERT INTO pap2_tran (TR_NO, FIRST_NAME, LAST_NAME, OBTAIN_DATE, HOSPITAL_NAME, RESULT_FLAG) VALUES "
                    "('T1', 'สมศรี', 'ใจดี', '2009-03-05 00:00:00', 'คลินิก', 'N')");
    TFrinqpaptran2 lookup(unit.dm);
    lookup.show();
    lookup.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&lookup));
    lookup.lastName()->setFocus();
    test::typeText(lookup.lastName(), QStringLiteral("ใจ"));
    // Enter in the last-name box searches rather than moving focus on.
    QTest::keyClick(lookup.lastName(), Qt::Key_Return);
    EXPECT_EQ(lookup.selectedTrNo(), QStringLiteral("T1"));
    lookup.allDates()->setChecked(true);
    // F2 resets the name box and the all-dates tick together.
    QTest::keyClick(lookup.lastName(), Qt::Key_F2);
    EXPECT_TRUE(lookup.lastName()->text().isEmpty());
    EXPECT_FALSE(lookup.allDates()->isChecked());
    // With the name gone the search falls back to today and the 2009 row drops out.
    QTest::keyClick(lookup.lastName(), Qt::Key_Return);
    EXPECT_EQ(lookup.rowCount(), 0); // today only again
}

TEST(PapElsewhereLookUp, FindLoadsTheChosenRecord)
{
    test::RegisteredUnit unit;
    unit.dm.ExecSql("INSERT INTO pap2_tran (TR_NO, FIRST_NAME, LAST_NAME, OBTAIN_DATE, HOSPITAL_NAME, RESULT_FLAG) VALUES "
                    "('T1', 'สมศรี', 'ใจดี', '2009-03-05 00:00:00', 'คลินิก', 'N')");
    TFrinqpaptran2 lookup(unit.dm);
    lookup.show();
    // search() with the tick off looks at today only.
    lookup.search();
    EXPECT_EQ(lookup.rowCount(), 0); // today only
    lookup.allDates()->setChecked(true);
    // F6 searches again, now over every date.
    QTest::keyClick(&lookup, Qt::Key_F6);
    ASSERT_EQ(lookup.rowCount(), 1);
    // Column 6 shows a text for the stored flag 'N' rather than the flag itself.
    EXPECT_EQ(lookup.cell(0, 6), QStringLiteral("ผลปกติ"));
    EXPECT_EQ(lookup.footer()->text(), QStringLiteral("1"));
    EXPECT_EQ(lookup.selectedTrNo(), QStringLiteral("T1"));

    TfrpapOTH w(unit.dm);
    w.show();
    ModalRecorder modal(kResultOk); // the look-up confirmed on its first row
    // The runner ticks all dates and searches inside the modal look-up, then confirms it, so the
    // window loads the row the look-up left selected.
    setModalRunner([](QDialog &d) {
        auto *l = qobject_cast<TFrinqpaptran2 *>(&d);
        l->allDates()->setChecked(true);
        l->search();
        return kResultOk;
    });
    // Find runs TFrinqpaptran2 modally and loads the chosen TR_NO into the record and its boxes.
    w.button(TfrpapOTH::Find)->click();
    EXPECT_EQ(w.smear().text("TR_NO"), QStringLiteral("T1"));
    EXPECT_EQ(w.field("FIRST_NAME")->text(), QStringLiteral("สมศรี"));
}

// The person panel takes a typed age when its box is left: the birth date it
// came from gives way to a birth year of that age.
TEST(PapElsewhereWindow, ATypedAgeSetsTheBirthYearWhenTheBoxIsLeft)
{
    test::RegisteredUnit unit;
    TfrpapOTH w(unit.dm);
    w.show();
    w.activateWindow();
    // Leaving the box is a focus change, which needs the window to be active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F1);
    QLineEdit *age = w.field("AGE");
    age->setFocus();
    QTest::keyClicks(age, "41");
    EXPECT_TRUE(w.smear().text("BIRTH_YEAR").isEmpty()); // nothing taken while typing
    // The age box has kept its typed text until now; only leaving it writes AGE and BIRTH_YEAR.
    QTest::keyClick(age, Qt::Key_Return); // Enter moves on: the box is left
    EXPECT_EQ(w.smear().text("AGE").toInt(), 41);
    EXPECT_FALSE(w.smear().text("BIRTH_YEAR").isEmpty());
    // BIRTH_DAY is empty afterwards: a birth year of that age replaces the birth date.
    EXPECT_TRUE(w.smear().text("BIRTH_DAY").isEmpty());
}
