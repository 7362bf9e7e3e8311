#include "ui/db/thaidateedit.h"
#include "ui/population/idnoedit.h"

#include "support/testdata.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tavek::ui;

// A click anywhere in an empty or partly typed masked field, then digits: they
// fill the field from its first unfilled place, none dropped or sent to a later part.
TEST(MaskedFields, ClickThenTypeFillsFromTheFirstBlank)
{
    struct Case {
        const char *name;
        std::function<std::unique_ptr<MaskedLineEdit>()> make;
        QString before;  // text set before the click
        double clickAt;  // where the click lands, as a share of the width
        QString typed;
        QString expected;
    };
    const auto date = [] { return std::make_unique<ThaiDateEdit>(); };
    const auto idNo = [] { return std::make_unique<IdNoEdit>(); };
    const Case cases[] = {
        {"empty date, click at the end", date, {}, 0.95, "01122553", "01/12/2553"},
        {"empty date, click in the year", date, {}, 0.7, "01122553", "01/12/2553"},
        {"empty date, click in the middle", date, {}, 0.45, "05032553", "05/03/2553"},
        {"day typed, click at the end", date, "01", 0.95, "122553", "01/12/2553"},
        {"empty number, click at the end", idNo, {}, 0.95, "3100100123456", "3-1001-00123-45-6"},
        {"empty number, click in the middle", idNo, {}, 0.5, "3100100123456", "3-1001-00123-45-6"},
        {"part of a number, click at the end", idNo, "31001", 0.95, "00123456", "3-1001-00123-45-6"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MaskedLineEdit> edit = c.make();
        edit->setMaximumWidth(QWIDGETSIZE_MAX);
        edit->resize(260, edit->sizeHint().height());
        if (!c.before.isEmpty())
            edit->setText(c.before);
        edit->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(edit.get()));
        QTest::mouseClick(edit.get(), Qt::LeftButton, {}, QPoint(int(edit->width() * c.clickAt), edit->height() / 2));
        QTest::keyClicks(edit.get(), c.typed);
        EXPECT_EQ(edit->text(), c.expected);
    }
}

// A click on a typed digit of a field already entered stays there, so a digit
// can be corrected in place (the click that enters a filled date selects it whole).
TEST(MaskedFields, AClickWithinTheTypedDigitsIsKept)
{
    ThaiDateEdit edit;
    edit.setMaximumWidth(QWIDGETSIZE_MAX);
    edit.resize(260, edit.sizeHint().height());
    edit.setText(QStringLiteral("01/12/2553"));
    edit.show();
    edit.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    edit.clearFocus();
    QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(2, edit.height() / 2));
    EXPECT_EQ(edit.selectedText(), QStringLiteral("01/12/2553"));
    QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(2, edit.height() / 2));
    EXPECT_EQ(edit.cursorPosition(), 0);
    QTest::keyClicks(&edit, QStringLiteral("05"));
    EXPECT_EQ(edit.text(), QStringLiteral("05/12/2553"));
}

// Focus given by the program (a refused save sends the user to the field) after
// the cursor was left at the end: typing still fills the field from its start.
TEST(MaskedFields, FocusGivenByTheProgramTypesFromTheFirstBlank)
{
    QWidget window;
    auto *other = new QLineEdit(&window);
    auto *date = new ThaiDateEdit(&window);
    date->move(0, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    date->setFocus();
    date->setCursorPosition(date->displayText().size());
    other->setFocus();
    date->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(date, "01122553");
    EXPECT_EQ(date->text(), QStringLiteral("01/12/2553"));
}
