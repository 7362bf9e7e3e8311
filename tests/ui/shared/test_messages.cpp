/*
 * Tests the message windows and the show functions that open them. Each test builds a window,
 * shows it, sends keys or a close through QTest, then reads result() and whether the window is
 * still visible. TFr2button is held through a TFr1button pointer, so the question window is a kind
 * of one-button message and the same checks apply to both. setModalRunner returns the runner it
 * replaces; a test that swaps it puts the previous one back before ending, so the tests after it
 * do not get the test's lambda.
 */
#include "ui/shared/messages.h"

#include "core/error.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavek::ui;

TEST(MessageWindows, RedPaintsTheLabelOtherColoursKeepTheDefault)
{
    // The third argument is a colour name; "Red" gives the label a red background with white text.
    TFr1button red(QStringLiteral("กำหนดค่าเริ่มต้นระบบ"), QStringLiteral("ข้อความ"), QStringLiteral("Red"));
    EXPECT_EQ(red.windowTitle(), QStringLiteral("กำหนดค่าเริ่มต้นระบบ"));
    EXPECT_EQ(red.label()->text(), QStringLiteral("ข้อความ"));
    EXPECT_EQ(red.label()->palette().color(QPalette::Window), QColor(Qt::red));
    EXPECT_EQ(red.label()->palette().color(QPalette::WindowText), QColor(Qt::white));
    // An empty name and any other name, such as "Blue", both keep the default: the background is
    // not red and the text is black.
    for (const QString &colour : {QString(), QStringLiteral("Blue")}) {
        TFr1button plain(QStringLiteral("c"), QStringLiteral("t"), colour);
        EXPECT_NE(plain.label()->palette().color(QPalette::Window), QColor(Qt::red));
        EXPECT_EQ(plain.label()->palette().color(QPalette::WindowText), QColor(Qt::black));
    }
}

TEST(MessageWindows, KeysGiveTheModalResults)
{
    struct Case {
        bool question;
        Qt::Key key;
        int result;
    };
    // A plain message answers only F1, with kResultOk. A question answers F1 with kResultOk, and
    // F2 or Escape with kResultCancel.
    const Case cases[] = {{false, Qt::Key_F1, kResultOk}, {true, Qt::Key_F1, kResultOk},
                          {true, Qt::Key_F2, kResultCancel}, {true, Qt::Key_Escape, kResultCancel}};
    for (const Case &c : cases) {
        // A dialog that has been closed is still readable, so result() and isVisible() are checked
        // after the key.
        std::unique_ptr<TFr1button> dlg = c.question
            ? std::make_unique<TFr2button>(QStringLiteral("c"), QStringLiteral("t"), QString())
            : std::make_unique<TFr1button>(QStringLiteral("c"), QStringLiteral("t"), QString());
        dlg->show();
        QTest::keyClick(dlg.get(), c.key);
        EXPECT_EQ(dlg->result(), c.result) << "key " << c.key;
        EXPECT_FALSE(dlg->isVisible());
    }
}

TEST(MessageWindows, EnterEscapeAndClosingGiveTheSafeAnswerFunctionKeysTheirOwn)
{
    enum Act { Return, Enter, Escape, Close, F1, F2 };
    struct Case {
        SafeAnswer safe;
        Act act;
        int result;
    };
    // Return, Enter, Escape and closing all give the safe answer's result: First gives kResultOk
    // and Second gives kResultCancel. F1 and F2 give kResultOk and kResultCancel whichever answer
    // is safe.
    const Case cases[] = {
        {SafeAnswer::Second, Return, kResultCancel}, {SafeAnswer::Second, Enter, kResultCancel},
        {SafeAnswer::Second, Escape, kResultCancel}, {SafeAnswer::Second, Close, kResultCancel},
        {SafeAnswer::First, Return, kResultOk},      {SafeAnswer::First, Enter, kResultOk},
        {SafeAnswer::First, Escape, kResultOk},      {SafeAnswer::First, Close, kResultOk},
        {SafeAnswer::First, F1, kResultOk},          {SafeAnswer::First, F2, kResultCancel},
        {SafeAnswer::Second, F1, kResultOk},         {SafeAnswer::Second, F2, kResultCancel},
    };
    for (const Case &c : cases) {
        TFr2button dlg(QStringLiteral("c"), QStringLiteral("t"), QString());
        dlg.setSafeAnswer(c.safe);
        dlg.show();
        dlg.activateWindow();
        // The window must be active before the focus is checked. Keys go to
        // QApplication::focusWidget(), which must be the safe button for Return and Enter to
        // answer it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        EXPECT_EQ(dlg.focusWidget(), dlg.safeButton());
        switch (c.act) {
        case Return: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); break;
        case Enter: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter); break;
        case Escape: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); break;
        case Close: dlg.close(); break;
        case F1: QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1); break;
        case F2: QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2); break;
        }
        EXPECT_EQ(dlg.result(), c.result) << "safe " << int(c.safe) << " act " << c.act;
        EXPECT_FALSE(dlg.isVisible());
    }
}

TEST(MessageWindows, QuestionTakesItsButtonCaptions)
{
    TFr2button dlg(QStringLiteral("c"), QStringLiteral("t"), QString());
    dlg.setButtonCaptions(QStringLiteral("ลบ"), QStringLiteral("ไม่ลบ"));
    EXPECT_EQ(dlg.okButton()->text(), QStringLiteral("ลบ"));
    EXPECT_EQ(dlg.cancelButton()->text(), QStringLiteral("ไม่ลบ"));
}

TEST(MessageWindows, EnterPressesTheSafeButtonOrTheFocusedOne)
{
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        TFr1button message(QStringLiteral("c"), QStringLiteral("t"), QStringLiteral("Red"));
        message.show();
        QTest::keyClick(&message, key);
        EXPECT_EQ(message.result(), kResultOk);
        EXPECT_FALSE(message.isVisible());

        // A delete question: Enter keeps the record.
        TFr2button question(QStringLiteral("ลบข้อมูล"), QStringLiteral("ต้องการลบหรือไม่"), QString());
        question.show();
        QTest::keyClick(&question, key);
        EXPECT_EQ(question.result(), kResultCancel);
        EXPECT_FALSE(question.isVisible());

        // Moved to the first button, Enter answers it.
        TFr2button moved(QStringLiteral("c"), QStringLiteral("t"), QString());
        moved.show();
        moved.okButton()->setFocus();
        QTest::keyClick(moved.okButton(), key);
        EXPECT_EQ(moved.result(), kResultOk);

        TFrmemo memo;
        memo.show();
        QTest::keyClick(&memo, key);
        EXPECT_EQ(memo.result(), kResultOk);
        EXPECT_FALSE(memo.isVisible());
    }
    // The progress window has no default button: Enter does not stop the work.
    Tfrguage gauge;
    gauge.show();
    QTest::keyClick(&gauge, Qt::Key_Return);
    EXPECT_FALSE(gauge.stopRequested());
    EXPECT_TRUE(gauge.isVisible());
}

TEST(MessageWindows, ShowFunctionsGoThroughTheModalRunner)
{
    QString seen;
    // The runner is given the dialog and its return value is taken as the user's answer.
    // ShowDlg2ButtonCaption hands that value back, so here it returns kResultCancel.
    ModalRunner previous = setModalRunner([&seen](QDialog &d) {
        seen = d.windowTitle() + u'|' + static_cast<TFr1button &>(d).label()->text();
        return kResultCancel;
    });
    EXPECT_EQ(ShowDlg2ButtonCaption(QStringLiteral("ถาม"), QStringLiteral("ลบหรือไม่"), QString(), QStringLiteral("ลบ"),
                                    QStringLiteral("ไม่ลบ")),
              kResultCancel);
    EXPECT_EQ(seen, QStringLiteral("ถาม|ลบหรือไม่"));
    // guarded catches the Error and shows its text through the runner, titled ข้อผิดพลาด, then
    // returns false. A function that throws nothing makes it return true.
    EXPECT_FALSE(guarded(nullptr, [] { throw tavek::Error(QStringLiteral("disk I/O error")); }));
    EXPECT_EQ(seen, QStringLiteral("ข้อผิดพลาด|disk I/O error"));
    EXPECT_TRUE(guarded(nullptr, [] {}));
    setModalRunner(previous);
}

TEST(ProgressWindow, MovesByWholePercentAndStopsWhenClosed)
{
    Tfrguage gauge;
    gauge.setLabel(QStringLiteral("กำลังทำงาน"));
    gauge.show();
    // step(i, n) keeps the whole-percent part of i out of n: 1 of 3 gives 33, and 2 of 3 gives 66,
    // not 67. It returns true while no stop has been asked for.
    EXPECT_TRUE(gauge.step(1, 3));
    EXPECT_EQ(gauge.percent(), 33);
    EXPECT_TRUE(gauge.step(2, 3));
    EXPECT_EQ(gauge.percent(), 66);
    // Closing the window asks for a stop, so the next step returns false. Only clearStopRequest
    // drops the request.
    gauge.close();
    EXPECT_TRUE(gauge.stopRequested());
    EXPECT_FALSE(gauge.step(3, 3));
    gauge.clearStopRequest();
    EXPECT_FALSE(gauge.stopRequested());
}

TEST(ExplanationWindow, ShowsItsLinesReadOnly)
{
    TFrmemo memo;
    memo.setWindowTitle(QStringLiteral("อธิบายการสั่งพิมพ์รายงาน"));
    memo.setLines({QStringLiteral("1. เลือก"), QStringLiteral("2. พิมพ์")});
    // setLines joins its lines with a single newline and adds none at the end.
    EXPECT_EQ(memo.memo()->toPlainText(), QStringLiteral("1. เลือก\n2. พิมพ์"));
    EXPECT_TRUE(memo.memo()->isReadOnly());
    memo.show();
    QTest::keyClick(&memo, Qt::Key_F2);
    EXPECT_EQ(memo.result(), kResultCancel);
}
