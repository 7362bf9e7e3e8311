/*
 * Drives the Pap entry window on a registered unit, as staff would: function keys, typing and
 * closing. Messages are captured by a ModalRecorder, which answers every modal window with one
 * result. KeyInNextModal lets the real dialog run and presses a key in it instead. The tests check
 * that the window's edit state (Browse or Insert) controls which buttons are enabled, whether
 * fields are read-only and what colour they are. Saving sends the user to the first faulty field,
 * switching page if needed, and the window must still fit a 1366×768 screen.
 */
#include "core/app/datamod.h"
#include "ui/pap/fpap.h"
#include "ui/population/idnoedit.h"
#include "ui/db/thaidateedit.h"

#include "support/modalrecorder.h"
#include "support/programfont.h"
#include "support/testdata.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavek;
using namespace tavek::ui;
using test::ModalRecorder;

namespace {
// Base colour of a field while it is read-only in Browse. A different colour means the field is
// open for entry.
const QColor kIdle(230, 230, 230);
}

TEST(PapWindow, KeysFollowButtonsAndColoursFollowTheState)
{
    test::RegisteredUnit unit;
    Tfrpap w(unit.dm);
    w.show();
    QLineEdit *first = w.field("FIRST_NAME");
    EXPECT_FALSE(w.button(Tfrpap::Save)->isEnabled());
    EXPECT_TRUE(first->isReadOnly());
    EXPECT_EQ(first->palette().color(QPalette::Base), kIdle);
    // Save is disabled in Browse, so its key does nothing and the state stays Browse.
    QTest::keyClick(&w, Qt::Key_F4); // disabled: nothing
    EXPECT_EQ(w.visit().state(), EditState::Browse);

    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(w.visit().state(), EditState::Insert);
    EXPECT_TRUE(w.button(Tfrpap::Save)->isEnabled());
    EXPECT_FALSE(w.button(Tfrpap::Add)->isEnabled());
    EXPECT_FALSE(first->isReadOnly());
    EXPECT_NE(first->palette().color(QPalette::Base), kIdle);
    // In Insert, the status bar shows the reference number being prepared, beginning with the
    // unit's prefix.
    EXPECT_TRUE(w.statusTexts()[0].startsWith("Ref Pap No: S5063-00000001-"));
    EXPECT_EQ(w.grid("SPECIMEN")->rowCount(), unit.dm.lookup(Lookup::qIdSpecimen).rowCount());
    // The LMP year is read-only while the LMP box reads "1".
    EXPECT_TRUE(w.field("LMP_YEAR")->isReadOnly());
    // Index 2 is the entry that reads "3" (see the save check below), which unlocks the year
    // field.
    w.box(PapVisit::Lmp)->setCurrentIndex(2);
    EXPECT_FALSE(w.field("LMP_YEAR")->isReadOnly());

    // Page keys start at F6 for page 0, so F8 opens page 2.
    QTest::keyClick(&w, Qt::Key_F8);
    EXPECT_EQ(w.pages()->currentIndex(), 2);

    // Typed text reaches the visit; an incomplete number is refused and not taken.
    first->setFocus();
    QTest::keyClicks(first, "Somsri");
    EXPECT_EQ(w.visit().text("FIRST_NAME"), QStringLiteral("Somsri"));
    {
        ModalRecorder messages(kResultOk);
        w.idNo()->setFocus();
        // Only 5 of 13 digits. Leaving the field brings up the refusal, and ID_NO stays empty.
        QTest::keyClicks(w.idNo(), "11017");
        emit w.idNo()->editingFinished();
        EXPECT_EQ(messages.texts, QStringList{QStringLiteral("โปรดระบุเลขประจำตัวประชาชนให้ครบ 13 หลัก")});
        EXPECT_TRUE(w.visit().text("ID_NO").isEmpty());
    }
    {
        ModalRecorder messages(kResultOk);
        // Saving a nearly empty visit is refused. The last message names the address, and focus is
        // sent to that field.
        QTest::keyClick(&w, Qt::Key_F4);
        ASSERT_FALSE(messages.texts.isEmpty());
        EXPECT_EQ(messages.texts.last(), QStringLiteral("โปรดระบุที่อยู่ทะเบียนบ้าน"));
        EXPECT_EQ(w.visit().state(), EditState::Insert);
        EXPECT_EQ(w.focusWidget(), w.field("LAW_ADDRESS")); // sent to the field to correct
    }
    {
        // A field on a page not shown: its page comes up.
        w.pages()->setCurrentIndex(3);
        // Every other required field is filled, so the only fault left is the empty LMP year while
        // the box reads "3".
        for (const char *c : {"LAW_AREA_CODE", "AREA_CODE", "TITLE_CODE", "FIRST_NAME", "LAST_NAME", "PATENT_CODE",
                              "PERFORM_CODE", "USER_UPDATE"})
            w.visit().set(c, "1");
        w.visit().set("ID_NO", "1101700203476");
        w.visit().set("BIRTH_YEAR", "2518");
        w.visit().set("AGE", "35");
        w.visit().set("PERFORM_ID_NO", "3500100012345");
        w.visit().set("USER_ID_NO", "3500100012346");
        ModalRecorder messages(kResultOk);
        QTest::keyClick(&w, Qt::Key_F4);
        ASSERT_FALSE(messages.texts.isEmpty());
        EXPECT_EQ(messages.texts.last(), QStringLiteral("โปรดระบุจำนวนปีที่หมดประจำเดือนแล้ว")); // the LMP box reads "3"
        // Save started on page 3, yet the window switches to page 0, where the faulty field lives,
        // and focuses it.
        EXPECT_EQ(w.pages()->currentIndex(), 0);
        EXPECT_EQ(w.focusWidget(), w.field("LMP_YEAR"));
    }
    // F5 drops the insert, returns to Browse and clears the typed name.
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(w.visit().state(), EditState::Browse);
    EXPECT_TRUE(first->text().isEmpty());
}

TEST(PapWindow, FitsASmallScreenWithoutSidewaysScrolling)
{
    test::RegisteredUnit unit;
    Tfrpap w(unit.dm);
    // 768 less 40 pixels for the task bar leaves 728.
    w.resize(1366, 728); // a 1366×768 screen less its task bar
    w.show();
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_LE(w.minimumSizeHint().width(), 1366);
    EXPECT_LE(w.minimumSizeHint().height(), 728);
    auto *page = w.findChild<QScrollArea *>();
    ASSERT_NE(page, nullptr);
    // A content width no wider than the viewport means no horizontal scroll bar is needed.
    EXPECT_LE(page->widget()->minimumSizeHint().width(), page->viewport()->width());
    // A field below the fold is reached by the keyboard and scrolled into view.
    QLineEdit *lawAddress = w.field("LAW_ADDRESS");
    lawAddress->setFocus();
    page->ensureWidgetVisible(lawAddress);
    EXPECT_TRUE(lawAddress->visibleRegion().boundingRect().height() > 0);
}

// In the program's font at 1366×768 every page's tab is in sight with its
// function key; a shortened caption is whole in its tip.
TEST(PapWindow, EveryPageTabIsInSight)
{
    test::ProgramFont font;
    test::RegisteredUnit unit;
    Tfrpap w(unit.dm);
    // Without clearing the window state, a maximised window would ignore the resize below.
    w.setWindowState(Qt::WindowNoState);
    w.resize(1366, 728);
    w.show();
    QApplication::processEvents();
    QTabBar *bar = w.pages()->tabBar();
    ASSERT_EQ(bar->count(), 4);
    for (int i = 0; i < bar->count(); ++i) {
        // Tab i must lie wholly inside the bar. Its tooltip repeats the full caption, which starts
        // with key F(6+i): F6 for the first tab and F9 for the fourth.
        EXPECT_TRUE(bar->rect().contains(bar->tabRect(i))) << i;
        EXPECT_EQ(bar->tabToolTip(i), bar->tabText(i));
        EXPECT_TRUE(bar->tabText(i).startsWith(QStringLiteral("F%1:").arg(6 + i)));
    }
}

TEST(PapWindow, ARefusedDateKeepsTheVisitFromSavingAndClosingAsksFirst)
{
    test::RegisteredUnit unit;
    Tfrpap w(unit.dm);
    w.show();
    QTest::keyClick(&w, Qt::Key_F1);
    const QList<ThaiDateEdit *> dates = w.findChildren<ThaiDateEdit *>();
    ASSERT_FALSE(dates.isEmpty());
    // The first date editor found is used as the date that gets refused.
    ThaiDateEdit *obtained = dates.front();
    {
        ModalRecorder messages(kResultOk);
        obtained->setFocus();
        // 31 February does not exist, so leaving the field gives exactly one refusal.
        obtained->setText("31/02/2553");
        emit obtained->editingFinished();
        ASSERT_EQ(messages.texts.size(), 1);
        QTest::keyClick(&w, Qt::Key_F4);
        // Save repeats the same refusal instead of storing the visit, and the state stays Insert.
        ASSERT_EQ(messages.texts.size(), 2);
        EXPECT_EQ(messages.texts[1], messages.texts[0]); // the date's refusal again, nothing saved
        EXPECT_EQ(w.visit().state(), EditState::Insert);
    }
    {
        ModalRecorder answers(kResultOk); // "กลับไปบันทึกต่อ", the first button
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(answers.texts.size(), 1);
        EXPECT_EQ(w.visit().state(), EditState::Insert);
    }
    {
        // Cancel picks the leave-without-saving answer, so the window closes and the visit falls
        // back to Browse.
        ModalRecorder answers(kResultCancel); // "ออกโดยไม่เก็บข้อมูล"
        w.close();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.visit().state(), EditState::Browse);
    }
}

TEST(PapWindow, EscapeTwiceKeepsTheWindowAndItsTypedVisit)
{
    test::RegisteredUnit unit;
    Tfrpap w(unit.dm);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F1);
    QLineEdit *first = w.field("FIRST_NAME");
    first->setFocus();
    QTest::keyClicks(first, "Somsri");
    // The leave question runs for real; the second Escape goes to it, then Enter
    // to a second asking: neither gives the typed work up.
    for (Qt::Key answer : {Qt::Key_Escape, Qt::Key_Return}) {
        // Presses `answer` inside the next real modal window and records that window's title.
        test::KeyInNextModal press(answer);
        QTest::keyClick(first, Qt::Key_Escape);
        EXPECT_EQ(press.title, w.windowTitle()) << "the leave question was not shown";
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.visit().state(), EditState::Insert);
        EXPECT_EQ(first->text(), QStringLiteral("Somsri"));
        EXPECT_EQ(w.visit().text("FIRST_NAME"), QStringLiteral("Somsri"));
    }
}

TEST(PapWindow, MenopauseTypedInTheLmpBoxThenTabOrEnterReachesItsYears)
{
    // The whole check runs once for Tab and once for Return, each time on a fresh unit and window.
    for (Qt::Key move : {Qt::Key_Tab, Qt::Key_Return}) {
        test::RegisteredUnit unit;
        Tfrpap w(unit.dm);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_F1);
        QTest::keyClick(&w, Qt::Key_F6);
        QComboBox *lmp = w.box(PapVisit::Lmp);
        lmp->setFocus();
        // Selecting first makes the typed "3" replace the box's text rather than be added to it.
        lmp->lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), "3");
        QTest::keyClick(QApplication::focusWidget(), move);
        // Whichever key leaves the box, focus must reach the now-editable year field. On failure,
        // the class of whatever widget holds focus is printed.
        EXPECT_EQ(QApplication::focusWidget(), w.field("LMP_YEAR"))
            << "key " << move << " focus "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
        EXPECT_FALSE(w.field("LMP_YEAR")->isReadOnly());
    }
}
