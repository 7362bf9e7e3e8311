/*
 * Exercises the population windows through their widgets as a user would: the identity-number
 * field, the duplicate-number window, the name search, the population look-up with its provincial
 * step, and the main window's upgrade button. Each test builds its own data folder or registered
 * unit, inserts rows with SQL, then sends keys such as F4, F6 and F8. It then checks labels, grid
 * cells and the window result. Modal dialogs are caught by ModalRecorder or by a replaced modal
 * runner, so nothing blocks and each question's text or title can be compared.
 */
#include "core/app/datamod.h"
#include "ui/app/fpapmain.h"
#include "ui/population/duplicateidwindow.h"
#include "ui/population/namesearchwindow.h"
#include "ui/population/populationlookupwindow.h"
#include "ui/population/idnoedit.h"

#include "support/modalrecorder.h"
#include "support/testdata.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavek;
using namespace tavek::ui;
using test::ModalRecorder;

namespace {

// Reads the Text role of the widget's palette, which is where the identity field shows whether its
// number passes the check.
QColor textColour(const QWidget *w) { return w->palette().color(QPalette::Text); }

// Every woman gets the same birth year 2518 and title, so the name-search test can compute the
// expected age from that one year.
void addWoman(db::Database &db, const char *id, const char *first, const char *last)
{
    // The three values bind in order to the three placeholders; the literals are UTF-8, hence
    // fromUtf8.
    db.exec("INSERT INTO pop_tran (ID_NO, FIRST_NAME, LAST_NAME, BIRTH_YEAR, TITLE_NAME) VALUES (?, ?, ?, '2518', 'นาง')",
            {QString::fromUtf8(id), QString::fromUtf8(first), QString::fromUtf8(last)});
}

} // namespace

TEST(IdNoField, HoldsTheDigitsAndColoursTheRule)
{
    IdNoEdit edit;
    edit.show();
    // Thirteen digits typed key by key come back in text() grouped 1-4-5-2-1 with dashes, while
    // value() keeps the bare digits.
    QTest::keyClicks(&edit, "1101700203477");
    EXPECT_EQ(edit.text(), QStringLiteral("1-1017-00203-47-7"));
    EXPECT_EQ(edit.value(), QStringLiteral("1101700203477"));
    // The test expects red when the last digit is 7 and black once it is 6, with the same length
    // both times, so the colour follows a check on the digits.
    EXPECT_EQ(textColour(&edit), QColor(Qt::red));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_6);
    EXPECT_EQ(edit.value(), QStringLiteral("1101700203476"));
    EXPECT_EQ(textColour(&edit), QColor(Qt::black));
    // setValue takes bare digits directly, without any key events.
    edit.setValue(QStringLiteral("3500100012345"));
    EXPECT_EQ(edit.value(), QStringLiteral("3500100012345"));
}

TEST(DuplicateWindow, ListsTheVisitsOfTheNumberAndAnswers)
{
    test::TempDataFolder folder;
    Tdm dm(folder.path());
    // T1 carries the number under test with an area, a date and a manual number; T2 has another
    // number and NULLs, and must not be listed.
    dm.ExecSql("INSERT INTO pap_tran (TR_NO, ID_NO, TITLE_NAME, FIRST_NAME, LAST_NAME, AREA_CODE, OBTAIN_DATE, MANUAL_NO) VALUES "
               "('T1', '1101700203476', 'นาง', 'สมศรี', 'ใจดี', '500101', '2010-03-05 00:00:00', 'M7'), "
               "('T2', '3500100012345', 'นาง', 'อื่น', 'อื่น', NULL, NULL, NULL)");
    // The lab row for T1 supplies the result text expected in the last column.
    dm.ExecSql("INSERT INTO pap_lab (TR_NO, CATE_100) VALUES ('T1', 'Y')");
    Tfrid_nocheck w(dm.main(), QStringLiteral("1101700203476"));
    const QAbstractItemModel *m = w.grid()->model();
    // Only the visit whose ID_NO matches the constructor's number is listed.
    ASSERT_EQ(m->rowCount(), 1);
    QStringList row;
    for (int c = 0; c < m->columnCount(); ++c)
        row << m->index(0, c).data().toString();
    // TR_NO is shown with the manual number in angle brackets and the title joined to the first
    // name. The obtain date is shown as day/month/Buddhist year, so 2010 + 543 gives 2553.
    EXPECT_EQ(row, (QStringList{"T1 <M7>", "นางสมศรี ใจดี", "", "", "", "05/03/2553", "เชียงใหม่",
                                "Negative for Intraepithelial Lesion or Malignancy"}));
    EXPECT_EQ(w.numberLabel()->text(), QStringLiteral("เลขประจำตัวประชาชน 1101700203476"));
    // With a single row the selection already sits on it, so selectedTrNo returns T1 before any
    // click.
    EXPECT_EQ(w.selectedTrNo(), QStringLiteral("T1"));
    // "F4:" in its caption: F4 answers not a duplicate, wherever the focus is.
    w.show();
    w.grid()->setFocus();
    QTest::keyClick(w.grid(), Qt::Key_F4);
    // F4 sets kNotDuplicate as the result and hides the window.
    EXPECT_EQ(w.result(), DuplicateIdWindow::kNotDuplicate);
    EXPECT_FALSE(w.isVisible());
}

TEST(NameSearchWindow, CountsRowsAndHandsBackOnlyAChosenWoman)
{
    test::TempDataFolder folder;
    Tdm dm(folder.path());
    addWoman(dm.main(), "1101700203476", "สมศรี", "ใจดี");
    addWoman(dm.main(), "3500100012345", "สมใจ", "มีสุข");
    TFrinqname w(dm.main());
    // Every message box is answered OK and its text is kept for comparison.
    ModalRecorder messages(kResultOk);
    w.show();
    QTest::keyClick(&w, Qt::Key_F4); // nothing searched yet
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("โปรดค้นหาชื่อหรือนามสกุล  และเลือกชื่อ-นามสกุลที่ต้องการ")});
    // Without a chosen row, F4 only warns and the result stays 0.
    EXPECT_EQ(w.result(), 0);
    // A partial last name matches only the second woman; search() is called directly instead of
    // through a key.
    w.lastName()->setText(QStringLiteral("มี"));
    w.search();
    // The footer shows the number of matching rows as text.
    EXPECT_EQ(w.footer()->text(), QStringLiteral("1"));
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(w.result(), 1);
    EXPECT_EQ(w.chosen().idNo, QStringLiteral("3500100012345"));
    // Age is derived from the Buddhist birth year: the current Gregorian year plus 543, minus the
    // 2518 stored by addWoman.
    EXPECT_EQ(w.chosen().age.toInt(), QDate::currentDate().year() + 543 - 2518);
}

// A nurse searches by typing, clicks the woman she wants (the box she leaves
// must not search again and move the choice back) and presses Enter.
TEST(NameSearchWindow, EnterOnTheClickedRowChoosesThatWoman)
{
    test::TempDataFolder folder;
    Tdm dm(folder.path());
    addWoman(dm.main(), "1101700203476", "สมศรี", "ใจดี");
    addWoman(dm.main(), "3500100012345", "สมใจ", "มีสุข");
    TFrinqname w(dm.main());
    w.show();
    QApplication::setActiveWindow(&w);
    w.firstName()->setFocus();
    w.firstName()->setText(QStringLiteral("สม"));
    // Enter in the first-name box runs the search; both women share the typed prefix, so two rows
    // are found.
    QTest::keyClick(w.firstName(), Qt::Key_Return);
    ASSERT_EQ(w.footer()->text(), QStringLiteral("2"));
    // Takes whichever row is not current, so the test does not depend on the sort order.
    const int second = w.grid()->currentIndex().row() == 0 ? 1 : 0;
    w.grid()->setFocus();
    w.grid()->setCurrentIndex(w.grid()->model()->index(second, 0));
    w.grid()->selectRow(second);
    const QAbstractItemModel *m = w.grid()->model();
    QString wanted;
    // The identity column is found by its header caption; its cells carry dashes, which are
    // stripped to compare with chosen().idNo.
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == QStringLiteral("เลขประจำตัว ปชช."))
            wanted = m->index(second, c).data().toString().remove(u'-');
    ASSERT_FALSE(wanted.isEmpty());
    w.firstName()->setFocus(); // back and out again: no new search
    w.grid()->setFocus();
    // If leaving the box had searched again, the current row would have moved away from the
    // clicked one.
    ASSERT_EQ(w.grid()->currentIndex().row(), second);
    QTest::keyClick(w.grid(), Qt::Key_Return);
    EXPECT_EQ(w.result(), 1);
    EXPECT_EQ(w.chosen().idNo, wanted);
}

TEST(PopulationWindow, SearchOrderAndTheProvincialStep)
{
    test::RegisteredUnit unit;
    // Two women go into the main database and one only into the provincial pop database, so only
    // the F8 step can reach her.
    addWoman(unit.dm.main(), "1101700203476", "สมศรี", "ใจดี");
    addWoman(unit.dm.main(), "3500100012345", "กมลา", "มีสุข");
    addWoman(unit.dm.pop(), "3500100099999", "จันทร์", "ในจังหวัด");
    TFrinqpop w(unit.dm);
    w.show();
    // F6 runs the search over the main database only, hence two rows.
    QTest::keyClick(&w, Qt::Key_F6);
    EXPECT_EQ(w.footer()->text(), QStringLiteral("2"));
    const auto firstId = [&w] { return w.lookup().model()->text(w.grid()->currentIndex().row(), "ID_NO"); };
    EXPECT_EQ(firstId(), QStringLiteral("3500100012345")); // Thai name order: กมลา before สมศรี
    const int idColumn = w.lookup().model()->fieldIndex("ID_NO");
    EXPECT_EQ(w.grid()->model()->headerData(idColumn, Qt::Horizontal).toString(), QStringLiteral("เลขประจำตัวประชาชน"));
    // Emitting the header click sorts by identity number, so the smaller number moves to the first
    // row.
    emit w.grid()->horizontalHeader()->sectionClicked(idColumn);
    EXPECT_EQ(firstId(), QStringLiteral("1101700203476"));

    {
        // Cancelling the provincial step keeps this look-up open with nothing chosen.
        ModalRecorder cancel(2);
        // The provincial button opens a second look-up window; the recorder answers it with 2 and
        // keeps its title.
        w.button(PopulationLookupWindow::Provincial)->click();
        EXPECT_EQ(cancel.titles, QStringList{QStringLiteral("ค้นหารายการข้อมูลประชากรในจังหวัด")});
        EXPECT_EQ(w.result(), 0);
        EXPECT_TRUE(w.chosenIdNo().isEmpty());
    }
    ModalRecorder pick(1);
    // The recorder's runner is replaced so the provincial window runs its own search and is
    // accepted; the runner that was installed is saved in pick.previous.
    pick.previous = setModalRunner([](QDialog &d) {
        auto &provincial = dynamic_cast<PopulationLookupWindow &>(d);
        provincial.search();
        return 1;
    });
    // F8 runs the provincial step; its accepted window hands back the number found only in the
    // provincial database.
    QTest::keyClick(&w, Qt::Key_F8);
    EXPECT_EQ(w.result(), 1);
    EXPECT_EQ(w.chosenIdNo(), QStringLiteral("3500100099999"));
}

TEST(PopulationWindow, UpgradeButtonWithoutTheOlderFileSaysSo)
{
    test::RegisteredUnit unit;
    Tfrpapmain main(unit.dm);
    ModalRecorder messages(kResultOk);
    // With no older data file present, the button only reports that, and the report is answered
    // OK.
    main.button(MainButton::UpgradePop)->click();
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("ไม่พบไฟล์ข้อมูล Pop53.mdb  โปรดตรวจสอบ")});
    // Once pap_init records an earlier upgrade, the button asks for confirmation quoting that
    // stored text, and Cancel declines it.
    unit.dm.ExecSql("UPDATE pap_init SET UPGRADE_POP = 'Upgrade POP เมื่อ 05 มี.ค. 2553'");
    ModalRecorder declined(kResultCancel);
    main.button(MainButton::UpgradePop)->click();
    EXPECT_EQ(declined.texts, QStringList{QStringLiteral("ท่านได้ทำการ Upgrade POP เมื่อ 05 มี.ค. 2553 ต้องการยืนยันการ Upgrade อีกครั้ง")});
}
