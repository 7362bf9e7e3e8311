#include "ui/shared/functionkeys.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tavek::ui;

namespace {

// A window as the entry windows build them: fields, a combo box, and buttons
// bound to function keys, each button a default-capable dialog button.
struct Window {
    QDialog dialog;
    QLineEdit *name = new QLineEdit;
    QComboBox *list = new QComboBox;
    QPushButton *find = new QPushButton("Find");
    QPlainTextEdit *note = new QPlainTextEdit;
    QLineEdit *phone = new QLineEdit;
    QPushButton *save = new QPushButton("F4:Save");
    FunctionKeys keys;
    int saved = 0;
    int found = 0;

    Window()
    {
        list->addItems({"a", "b", "c"});
        auto *layout = new QVBoxLayout(&dialog);
        for (QWidget *w : std::initializer_list<QWidget *>{name, list, find, note, phone, save})
            layout->addWidget(w);
        save->setDefault(true);
        QObject::connect(save, &QPushButton::clicked, [this] { ++saved; });
        QObject::connect(find, &QPushButton::clicked, [this] { ++found; });
        keys.bind(Qt::Key_F4, save);
        keys.install(&dialog);
        dialog.show();
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
};

} // namespace

TEST(FunctionKeys, ABoundKeyWinsOverTheFocusedControl)
{
    Window w;
    w.list->setFocus();
    QTest::keyClick(w.list, Qt::Key_F4); // Qt's own F4 would open the list
    EXPECT_EQ(w.saved, 1);
    EXPECT_FALSE(w.list->view()->isVisible());

    // A key whose button is disabled does nothing, not even the control's own use.
    w.save->setEnabled(false);
    QTest::keyClick(w.list, Qt::Key_F4);
    EXPECT_EQ(w.saved, 1);
    EXPECT_FALSE(w.list->view()->isVisible());

    // Keys of other windows are left alone.
    QDialog other;
    auto *otherList = new QComboBox(&other);
    otherList->addItems({"x", "y"});
    other.show();
    otherList->setFocus();
    w.save->setEnabled(true);
    QTest::keyClick(otherList, Qt::Key_F4);
    EXPECT_EQ(w.saved, 1);
    otherList->hidePopup();
}

TEST(FunctionKeys, EnterMovesToTheNextFieldAndPressesNoButton)
{
    Window w;
    w.name->setFocus();
    QTest::keyClick(w.name, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.list);
    QTest::keyClick(w.list, Qt::Key_Enter);
    EXPECT_EQ(QApplication::focusWidget(), w.note); // the button in between is passed over
    QTest::keyClick(w.note, Qt::Key_Return);          // a multi-line text keeps its Enter
    EXPECT_EQ(QApplication::focusWidget(), w.note);
    EXPECT_EQ(w.note->toPlainText(), QStringLiteral("\n"));
    w.find->setFocus();
    QTest::keyClick(w.find, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.note);
    w.phone->setFocus();
    QTest::keyClick(w.phone, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.name); // round to the first field
    EXPECT_EQ(w.saved, 0); // the default button was never pressed
    EXPECT_EQ(w.found, 0);

    // Inside an open list Enter chooses the row and stays in the list's control.
    w.list->setFocus();
    w.list->showPopup();
    ASSERT_TRUE(w.list->view()->isVisible());
    w.list->view()->setCurrentIndex(w.list->model()->index(2, 0));
    QTest::keyClick(w.list->view(), Qt::Key_Return);
    EXPECT_EQ(w.list->currentIndex(), 2);
    EXPECT_FALSE(w.list->view()->isVisible());
    EXPECT_EQ(w.saved, 0);
}

// A typed-into list (its text field holds the focus on its behalf) is left by
// Enter like any field, not re-entered.
TEST(FunctionKeys, EnterLeavesAnEditableList)
{
    Window w;
    w.list->setEditable(true);
    w.list->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), "b");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.note);
}

TEST(FunctionKeys, AKeysButtonNamesItInItsCaption)
{
    struct Case {
        int key;
        const char *caption;
        const char *shown;
    };
    const Case cases[] = {
        {Qt::Key_F1, "เพิ่มรายการ", "F1:เพิ่มรายการ"},
        {Qt::Key_F4, "F4:เก็บข้อมูล", "F4:เก็บข้อมูล"},           // named already
        {Qt::Key_F1, "ตกลง (F1)", "ตกลง (F1)"},                   // named another way
        {Qt::Key_F1, "F10:กลับหน้าจอหลัก", "F1:F10:กลับหน้าจอหลัก"}, // F10 is not F1
        {Qt::Key_F10, "กลับหน้าจอหลัก", "F10:กลับหน้าจอหลัก"},
        {Qt::Key_Escape, "ยกเลิก", "ยกเลิก"},                      // not a function key
    };
    for (const Case &c : cases) {
        QPushButton button(QString::fromUtf8(c.caption));
        FunctionKeys keys;
        keys.bind(c.key, &button);
        EXPECT_EQ(button.text(), QString::fromUtf8(c.shown)) << c.caption;
    }
}
