/*
 * Drives the VIA look-up window and the VIA entry window against a seeded database and checks how
 * each behaves. The Screenings fixture inserts three screenings into via_tran, two dated today and
 * one in 2001, plus one problem row for T2. Each test builds its window on that fixture's data
 * module. The look-up tests send keys and read cells through the column helper. The last test
 * installs PickInLookUp, which answers the modal look-up that the entry window opens, so the Find
 * and Repeat buttons run without a user.
 */
#include "core/app/datamod.h"
#include "ui/pickers/codelisteditorwindow.h"
#include "ui/db/thaidateedit.h"
#include "ui/entry/detailgrid.h"
#include "ui/via/vialookupwindow.h"
#include "ui/via/fvia.h"

#include "support/modalrecorder.h"
#include "support/testdata.h"
#include "support/typing.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QAbstractItemModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavek;
using namespace tavek::ui;
using test::ModalRecorder;

namespace {

// Only T1 is given this ID number; the Repeat check expects it to be copied into the new
// screening.
const QString kWoman = QStringLiteral("1101700203476");

// Two screenings today, one long ago.
struct Screenings : test::RegisteredUnit {
    Screenings()
    {
        // Today's date at midnight, in the same text form as the fixed 2001 row. T1 and T2
        // therefore fall inside the window's default today-to-today range, and T3 falls outside
        // it.
        const QString today = QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(" 00:00:00");
        // T2 and T3 have a NULL ID_NO, so picking either gives an empty number. T2's NULL summary
        // shows as an empty cell.
        dm.main().exec("INSERT INTO via_tran (TR_NO, VIA_NO, FIRST_NAME, LAST_NAME, ID_NO, HOSPITAL_CODE, TR_DATE, VIA_SUM_NAME) VALUES "
                       "('T1', 'A1', 'มาลี', 'ใจดี', ?, 'S5063', ?, 'สรุปหนึ่ง'), ('T2', 'A2', 'กาญจนา', 'สุขใจ', NULL, 'S5063', ?, NULL), "
                       "('T3', 'A3', 'บุญมา', 'ทองคำ', NULL, 'S5063', '2001-01-01 00:00:00', NULL)",
                       {kWoman, today, today});
        // One selected problem row attached to T2; it is counted once T2 is loaded.
        dm.ExecSql("INSERT INTO via_tr (TRAN_NO, TR_NO, TR_TYPE, TR_CODE, TR_NAME, SELECT_FLAG) VALUES ('R1', 'T2', 'VIA_P', '02', 'MYOMA', 'Y')");
    }
};

// Collects column c of every row shown, from top to bottom; an empty grid gives an empty list.
QStringList column(const RecordLookupWindow &w, int c)
{
    QStringList out;
    for (int r = 0; r < w.rowCount(); ++r)
        out << w.cell(r, c);
    return out;
}

// Answers the VIA look-up by picking a row; every other window is cancelled.
struct PickInLookUp {
    // The runner that was installed before this object; the destructor puts it back so later
    // dialogs behave as before.
    ModalRunner previous;
    int answer;
    explicit PickInLookUp(int row, int result = kResultOk) : answer(result)
    {
        // Only a TFrinqVIA dialog gets the scripted answer: it widens to all dates, searches,
        // selects the given row and returns answer. Any other dialog is cancelled untouched.
        // Capturing this means answer is read when the dialog runs.
        previous = setModalRunner([row, this](QDialog &d) {
            auto *lookup = qobject_cast<TFrinqVIA *>(&d);
            if (!lookup)
                return kResultCancel;
            lookup->allDates()->setChecked(true);
            lookup->search();
            lookup->grid()->selectRow(row);
            return answer;
        });
    }
    ~PickInLookUp() { setModalRunner(previous); }
};

} // namespace

// The window opens on today; her name typed and Enter find her screening of 2001.
TEST(ViaLookupWindow, ANameTypedFindsEveryDate)
{
    Screenings s;
    TFrinqVIA w(s.dm);
    w.show();
    w.activateWindow();
    // Key events need an active window; if activation fails, the test stops here instead of typing
    // into nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QLineEdit *last = w.box(TFrinqVIA::LastName);
    last->setFocus();
    test::typeText(last, QStringLiteral("ทอง"));
    QTest::keyClick(last, Qt::Key_Enter);
    EXPECT_EQ(column(w, 0), QStringList{"A3"});
    // The 2001 row was found while the tick was still cleared, so a name search does not apply the
    // date range.
    EXPECT_FALSE(w.allDates()->isChecked());
}

TEST(ViaLookupWindow, OpensOnTodayAndItsKeysWork)
{
    Screenings s;
    TFrinqVIA w(s.dm);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("ค้นหารายการการคัดกรองมะเร็งปากมดลูกด้วยวิธี VIA"));
    EXPECT_EQ(w.from()->date(), QDate::currentDate());
    EXPECT_EQ(w.to()->date(), QDate::currentDate());
    EXPECT_EQ(w.grid()->model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("สรุป"));

    // F6 searches with the defaults, so only today's two rows appear, A1 then A2.
    QTest::keyClick(&w, Qt::Key_F6);
    EXPECT_EQ(column(w, 0), (QStringList{"A1", "A2"}));
    EXPECT_EQ(column(w, 7), (QStringList{"สรุปหนึ่ง", ""}));
    EXPECT_TRUE(w.footer()->text().endsWith(QStringLiteral(": 2")));

    // Ticking all dates disables the from-date editor.
    w.allDates()->setChecked(true);
    EXPECT_FALSE(w.from()->isEnabled());
    w.box(TFrinqVIA::FirstName)->setText(QStringLiteral("บุญ"));
    QTest::keyClick(&w, Qt::Key_F6);
    EXPECT_EQ(column(w, 0), QStringList{"A3"});
    EXPECT_TRUE(w.footer()->text().endsWith(QStringLiteral(": 1")));

    // Enter in a box searches; no button is pressed and the cursor stays.
    w.box(TFrinqVIA::ViaNo)->setFocus();
    QTest::keyClicks(w.box(TFrinqVIA::ViaNo), QStringLiteral("A2"));
    QTest::keyClick(w.box(TFrinqVIA::ViaNo), Qt::Key_Return);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.rowCount(), 0); // A2 is not บุญมา's
    // Focus stays in the box after Return.
    EXPECT_EQ(w.focusWidget(), w.box(TFrinqVIA::ViaNo));
    w.box(TFrinqVIA::ViaNo)->clear();
    QTest::keyClick(w.box(TFrinqVIA::ViaNo), Qt::Key_Return);
    EXPECT_EQ(column(w, 0), QStringList{"A3"});

    for (TFrinqVIA::Box b : {TFrinqVIA::ViaNo, TFrinqVIA::FirstName, TFrinqVIA::LastName})
        w.box(b)->setText(QStringLiteral("x"));
    // F2 clears the three boxes and the tick, but the grid still shows A3. The selected row
    // therefore gives T3, and its NULL ID_NO comes back as empty text.
    QTest::keyClick(&w, Qt::Key_F2);
    for (TFrinqVIA::Box b : {TFrinqVIA::ViaNo, TFrinqVIA::FirstName, TFrinqVIA::LastName})
        EXPECT_TRUE(w.box(b)->text().isEmpty()) << int(b);
    EXPECT_FALSE(w.allDates()->isChecked()); // every condition, the tick too
    EXPECT_TRUE(w.from()->isEnabled());
    EXPECT_EQ(w.selectedTrNo(), QStringLiteral("T3"));
    EXPECT_TRUE(w.selectedIdNo().isEmpty());

    // F4 and a double-click accept, and F5 cancels. Each one closes the dialog, so it is shown
    // again before the next check.
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(w.result(), kResultOk);
    w.show();
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(w.result(), kResultCancel);
    w.show();
    emit w.grid()->doubleClicked(w.grid()->model()->index(0, 0));
    EXPECT_EQ(w.result(), kResultOk);
}

TEST(ViaLookupWindow, ADateThatIsNoDateIsSaidAndNothingSearched)
{
    Screenings s;
    TFrinqVIA w(s.dm);
    // A null QDate makes the from date invalid.
    w.from()->setDate(QDate());
    // Records each message box and answers it OK; the search must show exactly one message and
    // leave the grid empty.
    ModalRecorder messages(kResultOk);
    w.search();
    EXPECT_EQ(messages.texts, QStringList{"วันที่รับบริการไม่ถูกต้อง  โปรดตรวจสอบ"});
    EXPECT_EQ(w.rowCount(), 0);
}

TEST(ViaLookupWindow, FitsASmallScreen)
{
    Screenings s;
    TFrinqVIA w(s.dm);
    w.show();
    w.allDates()->setChecked(true);
    w.search();
    // The limits are 1366 by 728 pixels, checked after an all-dates search has filled the grid.
    EXPECT_LE(w.minimumSizeHint().width(), 1366);
    EXPECT_LE(w.minimumSizeHint().height(), 728);
    EXPECT_LE(w.width(), 1366);
    EXPECT_LE(w.height(), 728);
}

TEST(ViaLookupWindow, TheViaWindowLoadsThePickedScreeningOrRepeatsForItsWoman)
{
    Screenings s;
    Tfrvia w(s.dm);
    w.show();
    {
        PickInLookUp pick(1); // by date of service: T3, T1, T2
        // The click opens the look-up modally. The scope ends before the checks, which restores
        // the previous runner.
        w.button(Tfrvia::Find)->click();
    }
    EXPECT_EQ(w.screening().state(), EditState::Browse);
    EXPECT_EQ(w.screening().text("TR_NO"), QStringLiteral("T1"));
    EXPECT_EQ(w.field("FIRST_NAME")->text(), QStringLiteral("มาลี"));
    {
        PickInLookUp pick(2);
        w.button(Tfrvia::Find)->click();
    }
    EXPECT_EQ(w.screening().text("TR_NO"), QStringLiteral("T2"));
    EXPECT_EQ(w.problems()->rowCount(), 1); // its problem rows with it
    {
        // A cancelled look-up leaves T2 loaded.
        PickInLookUp cancelled(0, kResultCancel);
        w.button(Tfrvia::Find)->click();
    }
    EXPECT_EQ(w.screening().text("TR_NO"), QStringLiteral("T2"));

    // A repeat without her number takes the woman of the picked screening;
    // a picked screening without a number, or a cancel, adds nothing.
    {
        PickInLookUp pick(0); // T3: no number
        w.button(Tfrvia::Repeat)->click();
    }
    EXPECT_EQ(w.screening().state(), EditState::Browse);
    {
        PickInLookUp pick(1); // T1: her number
        w.button(Tfrvia::Repeat)->click();
    }
    // T1 carries her number, so Repeat starts a new record in Insert state with ID_NO filled from
    // it.
    EXPECT_EQ(w.screening().state(), EditState::Insert);
    EXPECT_EQ(w.screening().text("ID_NO"), kWoman);
}
