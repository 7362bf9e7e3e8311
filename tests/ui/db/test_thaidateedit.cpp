#include "ui/db/thaidateedit.h"

#include "ui/shared/messages.h"

#include "core/db/dates.h"

#include "support/modalrecorder.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavek::ui;

TEST(ThaiDateEdit, ShowsAndTakesBuddhistYears)
{
    ThaiDateEdit edit;
    EXPECT_TRUE(edit.date().isNull());
    edit.setDate(QDate(2009, 12, 31));
    EXPECT_EQ(edit.text(), QStringLiteral("31/12/2552"));
    EXPECT_EQ(edit.date(), QDate(2009, 12, 31));

    edit.clear();
    edit.show();
    edit.setFocus();
    edit.home(false);
    QTest::keyClicks(&edit, QStringLiteral("05032553"));
    EXPECT_EQ(edit.date(), QDate(2010, 3, 5));

    edit.setText(QStringLiteral("31/02/2553"));
    EXPECT_THROW(edit.date(), tavek::db::DateError);
    edit.setText(QStringLiteral("05/03/2"));
    EXPECT_THROW(edit.date(), tavek::db::DateError);
}

// A filled date entered by a click anywhere in it, by Tab or by the program
// (F1, a refused save) is selected whole: the date typed replaces it instead of
// being mixed into it.
TEST(ThaiDateEdit, EnteringAFilledDateSelectsItSoTypingReplacesIt)
{
    enum class Enter { Click, Tab, Program, ShownWhileIn };
    struct Case {
        const char *name;
        Enter how;
        double clickAt; // share of the width
    };
    const Case cases[] = {
        {"click in the day", Enter::Click, 0.1},
        {"click in the month", Enter::Click, 0.4},
        {"click in the year", Enter::Click, 0.75},
        {"click after the date", Enter::Click, 0.95},
        {"Tab from the field before", Enter::Tab, 0},
        {"focus given by the program", Enter::Program, 0},
        {"a new record's date shown while in the field", Enter::ShownWhileIn, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto *before = new QLineEdit(&window);
        auto *edit = new ThaiDateEdit(&window);
        edit->setMaximumWidth(QWIDGETSIZE_MAX);
        edit->setGeometry(0, 40, 260, edit->sizeHint().height());
        edit->setDate(QDate(2026, 12, 13));
        edit->setCursorPosition(edit->text().size()); // where a setText leaves it
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        before->setFocus();
        switch (c.how) {
        case Enter::Click:
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(int(edit->width() * c.clickAt), edit->height() / 2));
            break;
        case Enter::Tab:
            QTest::keyClick(before, Qt::Key_Tab);
            break;
        case Enter::Program:
            edit->setFocus();
            break;
        case Enter::ShownWhileIn:
            edit->setFocus();
            edit->setCursorPosition(edit->text().size());
            edit->setDate(QDate(2026, 12, 13)); // the same date again, as F1 in the field shows it
            break;
        }
        ASSERT_TRUE(edit->hasFocus());
        QTest::keyClicks(edit, QStringLiteral("12122569"));
        EXPECT_EQ(edit->text(), QStringLiteral("12/12/2569"));
        EXPECT_EQ(edit->date(), QDate(2026, 12, 12));
    }
}

// A date condition (a look-up's, an export's) is checked as an entry field is:
// leaving it with a day that does not exist says so and keeps the text to be
// corrected. A date bound to a record leaves the saying to the record.
TEST(ThaiDateEdit, LeavingADateThatIsNotOneSaysSo)
{
    struct Case {
        const char *name;
        QString typed;
        bool checked;
        QStringList said;
    };
    const Case cases[] = {
        {"31 November", "31112569", true, {QStringLiteral("ไม่มีวันที่ \"31/11/2569\" ในปฏิทิน")}},
        {"31 February", "31022569", true, {QStringLiteral("ไม่มีวันที่ \"31/02/2569\" ในปฏิทิน")}},
        {"half a date", "3102", true, {QStringLiteral("วันที่ \"31/02/\" ต้องอยู่ในรูป วว/ดด/ปปปป เช่น 05/03/2553")}},
        {"a date", "28022569", true, {}},
        {"erased", "", true, {}},
        {"bound to a record", "31022569", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto *edit = new ThaiDateEdit(&window);
        auto *next = new QLineEdit(&window);
        next->move(0, 40);
        edit->setCheckedWhenLeft(c.checked);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        tavek::test::ModalRecorder recorder(kResultOk);
        QTest::keyClicks(edit, c.typed);
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_EQ(recorder.texts, c.said);
        EXPECT_EQ(edit->text().remove(u'/'), c.typed); // kept to be corrected
    }
}
