/*
 * Drives the code-list editor window and the area picker window as a user would, through keys,
 * buttons and the answers given to modal windows, on a registered data folder whose code lists are
 * emptied first. Most code-list tests build a CodeListEditor over the main database, with a code
 * generator taken from the folder's numbers, and wrap it in a TfrCenter2field2 window. They then
 * read the editor's state, which buttons are enabled, the grid's rows and the messages a
 * ModalRecorder captured. The area tests open TfrSelArea on subdistrict 500101 and follow the
 * lists as the choice moves down from province to subdistrict. Modal windows are answered by
 * whichever recorder or runner is live, so each one is scoped to the part of a test whose answers
 * it gives.
 */
#include "core/app/datamod.h"
#include "ui/pickers/codelisteditorwindow.h"
#include "core/app/firstrun.h"
#include "ui/pickers/areapickerwindow.h"

#include "support/modalrecorder.h"
#include "support/testdata.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavek;
using namespace tavek::ui;
using test::ModalRecorder;

namespace {

// Emptied lists mean every test starts from no rows, so a saved row is the grid's only one and the
// tests can expect rowCount 1.
struct Unit : test::RegisteredUnit {
    Unit() { test::emptyCodeLists(dm); }
};

// The request for the PATENT list. The window title checked in the first test ends with this
// title.
CodeListRequest patents()
{
    CodeListRequest r;
    r.listType = QStringLiteral("PATENT");
    r.title = QStringLiteral("สิทธิการรักษา");
    r.columnCaption = QStringLiteral("สิทธิการรักษา");
    return r;
}

// Typed text that QTest's key names do not cover (Thai), one key press a character.
void type(QWidget *to, const QString &text)
{
    // Each character is sent as its own key press with key code 0 and only its text, so the edit
    // takes it in as typed input rather than as a named key.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(to, &press);
    }
}

} // namespace

TEST(CodeListWindow, KeysFollowTheButtonsAndSaveShowsTheNewRow)
{
    Unit u;
    CodeListEditor editor(u.dm.main(), [&] { return u.dm.numbers().gen_SET_CODE(); }, patents());
    TfrCenter2field2 w(editor);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("กำหนดข้อมูลสิทธิการรักษา"));
    using B = TfrCenter2field2;
    // In Browse the Save button is disabled. F4, Save's key, then leaves the editor in Browse.
    EXPECT_FALSE(w.button(B::Save)->isEnabled());
    QTest::keyClick(&w, Qt::Key_F4); // save is disabled: nothing happens
    EXPECT_EQ(editor.state(), CodeListEditor::State::Browse);

    // F1 starts Insert. Add, Close and the grid stay locked until the row is saved or given up.
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(editor.state(), CodeListEditor::State::Insert);
    EXPECT_FALSE(w.button(B::Add)->isEnabled());
    EXPECT_FALSE(w.button(B::Close)->isEnabled());
    EXPECT_FALSE(w.grid()->isEnabled());
    EXPECT_TRUE(w.button(B::Save)->isEnabled());
    // While a row is being edited, the edit loses the grey (230, 230, 230) of a read-only field.
    EXPECT_NE(w.edit()->palette().color(QPalette::Base), QColor(230, 230, 230));

    {
        // Scoped so this recorder answers only the refusal of the empty text.
        ModalRecorder messages(kResultOk);
        QTest::keyClick(&w, Qt::Key_F4); // empty text refused
        EXPECT_EQ(messages.texts, QStringList{QStringLiteral("กรุณาระบุรายการ  โปรดตรวจสอบ")});
    }
    // A single key event carries the whole text here, whereas type() sends one event per
    // character.
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("บัตรทอง"));
    QCoreApplication::sendEvent(w.edit(), &typed);
    // The save returns the editor to Browse. The new row is in the grid at once, and the edit
    // turns grey again.
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(editor.state(), CodeListEditor::State::Browse);
    ASSERT_EQ(w.grid()->rowCount(), 1);
    EXPECT_EQ(w.grid()->item(0, 0)->text(), QStringLiteral("บัตรทอง"));
    EXPECT_EQ(w.edit()->palette().color(QPalette::Base), QColor(230, 230, 230));

    // kResultCancel answers the delete confirmation as No, so after F3 the row is still in the
    // grid.
    ModalRecorder no(kResultCancel);
    QTest::keyClick(&w, Qt::Key_F3); // asked, answered No: the row stays
    EXPECT_EQ(no.texts, QStringList{QStringLiteral("ยืนยันการลบข้อมูล บัตรทอง")});
    EXPECT_EQ(w.grid()->rowCount(), 1);
}

// ShowCodeListEditor runs its window modally. The runner plays the user inside it, adding and
// saving a row, and the shared qidpatent lookup model must show that row afterwards without the
// test reloading it.
TEST(CodeListWindow, ShowCodeListEditorRefreshesTheSharedList)
{
    Unit u;
    LookupModel &list = u.dm.lookup(Lookup::qidpatent);
    ModalRecorder runner(kResultOk);
    // setModalRunner returns the runner it replaces, and that runner is kept in the recorder's
    // previous.
    runner.previous = setModalRunner([&](QDialog &d) {
        if (auto *w = qobject_cast<TfrCenter2field2 *>(&d)) {
            w->button(TfrCenter2field2::Add)->click();
            QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("ประกันสังคม"));
            QCoreApplication::sendEvent(w->edit(), &typed);
            w->button(TfrCenter2field2::Save)->click();
        }
        // Every modal window, whether the editor window or a message, is answered OK.
        return kResultOk;
    });
    ShowCodeListEditor(u.dm, patents());
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.value(0, "ID_DESC").toString(), QStringLiteral("ประกันสังคม"));
}

// The window opens on subdistrict 500101. Its title lists the chain of codes down to it,
// 1-50-5001-500101, and that subdistrict is the current item.
TEST(AreaWindow, ListsFollowTheChoiceAndOkHandsBackTheSubdistrict)
{
    Unit u;
    TfrSelArea w(u.dm.main(), QStringLiteral("500101"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("แสดงรหัส : เขตสุขภาพที่ 1-50-5001-500101"));
    EXPECT_EQ(w.list(AreaPicker::Subdistrict)->currentItem()->text(), QStringLiteral("ศรีภูมิ"));
    // Choosing a province refills the district list from the picker's items and selects the first
    // district.
    w.list(AreaPicker::Province)->setCurrentRow(0);
    EXPECT_EQ(w.list(AreaPicker::District)->count(), int(w.picker().items(AreaPicker::District).size()));
    EXPECT_EQ(w.list(AreaPicker::District)->currentRow(), 0);

    // SelectArea runs the window modally. Accepted hands back the current subdistrict's code and
    // its changwat, and Rejected hands back no value.
    ModalRecorder ok(QDialog::Accepted);
    const auto choice = SelectArea(u.dm.main(), QStringLiteral("500101"));
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->areaCode, QStringLiteral("500101"));
    EXPECT_EQ(choice->changwat, QStringLiteral("เชียงใหม่"));
    ModalRecorder cancel(QDialog::Rejected);
    EXPECT_FALSE(SelectArea(u.dm.main(), QStringLiteral("500101")).has_value());
}

// Both windows open within a 1366×768 screen less its title bar and task bar.
TEST(CodeListWindows, FitAScreenOf1366By768)
{
    // The screen is taken as 1366 wide and 740 high. expandedTo returns the screen unchanged only
    // when neither the width nor the height given exceeds it; on failure the message prints the
    // size found.
    Unit u;
    CodeListEditor editor(u.dm.main(), [&] { return u.dm.numbers().gen_SET_CODE(); }, patents());
    TfrCenter2field2 codes(editor);
    TfrSelArea area(u.dm.main(), QStringLiteral("500101"));
    const QSize screen(1366, 740);
    // Both dialogs get the same three checks, and the trace names the class of the one that
    // failed.
    for (QDialog *w : std::initializer_list<QDialog *>{&codes, &area}) {
        SCOPED_TRACE(w->metaObject()->className());
        w->show();
        EXPECT_TRUE(screen.expandedTo(w->minimumSizeHint()) == screen) << w->minimumSizeHint().width() << "x" << w->minimumSizeHint().height();
        EXPECT_TRUE(screen.expandedTo(w->minimumSize()) == screen);
        EXPECT_TRUE(screen.expandedTo(w->size()) == screen) << w->width() << "x" << w->height();
    }
}

TEST(CodeListWindow, WorksFromTheKeyboardAlone)
{
    Unit u;
    CodeListEditor editor(u.dm.main(), [&] { return u.dm.numbers().gen_SET_CODE(); }, patents());
    TfrCenter2field2 w(editor);
    w.show();
    // Keys go to whichever widget has focus, as a user's would, so the window must be active
    // before press() looks up that widget.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const auto press = [](int key, Qt::KeyboardModifiers modifiers = {}) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key(key), modifiers);
    };
    press(Qt::Key_F1);
    EXPECT_EQ(QApplication::focusWidget(), w.edit());
    type(w.edit(), QStringLiteral("ประกันสังคม"));
    // Return must leave the insert in place, so the F4 after it still saves the typed text.
    press(Qt::Key_Return); // nowhere else to go while the row is being added
    press(Qt::Key_F4);
    EXPECT_EQ(editor.state(), CodeListEditor::State::Browse);
    ASSERT_EQ(w.grid()->rowCount(), 1);
    EXPECT_EQ(w.grid()->item(0, 0)->text(), QStringLiteral("ประกันสังคม"));

    // F2 edits the current row and puts the focus in the edit. Ctrl+A then selects the old text,
    // so the typed name replaces it.
    press(Qt::Key_F2);
    ASSERT_EQ(editor.state(), CodeListEditor::State::Edit);
    EXPECT_EQ(QApplication::focusWidget(), w.edit());
    press(Qt::Key_A, Qt::ControlModifier);
    type(w.edit(), QStringLiteral("บัตรทอง"));
    press(Qt::Key_F4);
    EXPECT_EQ(w.grid()->item(0, 0)->text(), QStringLiteral("บัตรทอง"));
    // F10 closes the window with the Accepted result.
    press(Qt::Key_F10);
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST(AreaWindow, WorksFromTheKeyboardAlone)
{
    Unit u;
    TfrSelArea w(u.dm.main(), QStringLiteral("500101"));
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Focus starts on the group list. Each Tab moves to the next list in the order group,
    // province, district, subdistrict, and each Down refills the lists below it.
    w.list(AreaPicker::Group)->setFocus();
    const auto press = [](Qt::Key key) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key);
    };
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.list(AreaPicker::Province));
    press(Qt::Key_Down); // เชียงใหม่ → น่าน
    EXPECT_EQ(w.list(AreaPicker::Province)->currentItem()->text(), QStringLiteral("น่าน"));
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.list(AreaPicker::District));
    // Down through the districts to one that has subdistricts (the seed list has
    // districts without any).
    for (int i = 0; i < 5 && w.list(AreaPicker::Subdistrict)->count() < 2; ++i)
        press(Qt::Key_Down);
    // At most five Down presses are made. Two subdistricts are needed, so the later Down has a
    // second item to move to.
    ASSERT_GE(w.list(AreaPicker::Subdistrict)->count(), 2);
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.list(AreaPicker::Subdistrict));
    press(Qt::Key_Down);
    // Return on the subdistrict list accepts the window and makes that subdistrict the picker's
    // choice.
    press(Qt::Key_Return);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    ASSERT_TRUE(w.picker().choice().has_value());
    // The code must begin with 55, the province that one Down reached, and must be the second
    // subdistrict, where the Down before Return moved.
    EXPECT_TRUE(w.picker().choice()->areaCode.startsWith(QStringLiteral("55"))) << w.picker().choice()->areaCode.toStdString();
    EXPECT_EQ(w.picker().choice()->areaCode, w.picker().items(AreaPicker::Subdistrict)[1].code);
}

TEST(CodeListWindow, ClosingWhileARowIsTypedAsksFirst)
{
    Unit u;
    CodeListEditor editor(u.dm.main(), [&] { return u.dm.numbers().gen_SET_CODE(); }, patents());
    TfrCenter2field2 w(editor);
    w.show();
    // Escape with a row half typed asks before closing. kResultOk, the first button, keeps the
    // window and the text.
    QTest::keyClick(&w, Qt::Key_F1);
    type(w.edit(), QStringLiteral("บัตรทอง"));
    {
        ModalRecorder answers(kResultOk); // stay, the first button
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_EQ(answers.texts.size(), 1);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.edit()->text(), QStringLiteral("บัตรทอง"));
    }
    {
        // kResultCancel on close leaves without saving, so id_setup ends with no PATENT row.
        ModalRecorder answers(kResultCancel); // leave without saving
        w.close();
        EXPECT_FALSE(w.isVisible());
    }
    EXPECT_EQ(u.dm.main().scalar("SELECT COUNT(*) FROM id_setup WHERE ID_TYPE = 'PATENT'").toInt(), 0);
}
