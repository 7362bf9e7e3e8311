/*
 * Checks the local population register window Tfrpoplocal and the person entry window TFRPOP.
 * Register leaves a single PAP age band of 35 to 39 in pap_age and writes three people aged 35, 36
 * and 35 into dm.pop(), which the register's provincial search reads. Copies made by the window
 * land in pop_tran of dm.main(), where the tests count them. Answers stands in for every modal
 * window while it lives: it records titles and message texts, gives a QInputDialog the chosen
 * year, lets a test act inside other dialogs, and restores the previous runner when destroyed.
 */
#include "core/app/datamod.h"
#include "ui/app/fpapmain.h"
#include "ui/population/fpop.h"
#include "ui/population/fpoplocal.h"
#include "ui/population/idnoedit.h"

#include "core/reports/pagination.h"

#include "support/modalrecorder.h"
#include "support/testdata.h"

#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QDate>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavek;
using namespace tavek::ui;

namespace {

// Answers every window: a year for the target-group question, the given answer
// to questions; records the titles and the texts of messages.
struct Answers {
    QStringList titles, texts;
    int year = 0;
    int answer = kResultOk;
    std::function<void(QDialog &)> inspect;
    ModalRunner previous;
    Answers()
    {
        previous = setModalRunner([this](QDialog &d) {
            titles << d.windowTitle();
            // TFr1button windows carry their message in label(), which is what texts records.
            if (auto *m = qobject_cast<TFr1button *>(&d))
                texts << m->label()->text();
            if (auto *input = qobject_cast<QInputDialog *>(&d)) {
                // The year box's maximum is recorded as text, so a test can check the year range
                // offered.
                texts << QString::number(input->intMaximum());
                input->setIntValue(year);
                // The year question is always accepted; answer applies only to other windows.
                return int(QDialog::Accepted);
            }
            // inspect runs before the answer is returned, so a test can edit and save inside the
            // dialog while it is up.
            if (inspect)
                inspect(d);
            return answer;
        });
    }
    ~Answers() { setModalRunner(previous); }
};

struct Register : test::RegisteredUnit {
    Register()
    {
        dm.ExecSql("DELETE FROM pap_age");
        dm.ExecSql("INSERT INTO pap_age (TR_TYPE, FROM_AGE, TO_AGE) VALUES ('PAP', 35, 39)");
        // Birth years are written as this year plus 543, less the age, so each person has exactly
        // that age this year.
        const int be = QDate::currentDate().year() + 543;
        int n = 0;
        // The braced values are taken left to right, so ++n comes first: ก gets P1 and ID
        // 3100600000001, ข P2 and ค P3.
        for (const auto &[first, age] : {std::pair{"ก", 35}, std::pair{"ข", 36}, std::pair{"ค", 35}})
            dm.pop().exec("INSERT INTO pop_tran (POP_NO, ID_NO, FIRST_NAME, LAST_NAME, BIRTH_YEAR, LAW_AREA_CODE) "
                          "VALUES (?, ?, ?, 'ใจดี', ?, '500101')",
                          {QStringLiteral("P%1").arg(++n), QStringLiteral("310060000000%1").arg(n), QString::fromUtf8(first),
                           QString::number(be - age)});
    }
};

} // namespace

TEST(LocalRegisterWindow, CopiesATargetGroupAndDeletesAllOnlyAfterAsking)
{
    Register u;
    Tfrpoplocal w(u.dm);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("กำหนดฐานข้อมูลประชากรในพื้นที่/กำหนดฐานข้อมูลจังหวัด"));
    const int be = QDate::currentDate().year() + 543;
    // The target year may go one year past this one.
    EXPECT_EQ(w.targetYear()->maximum(), be + 1);
    Answers answers;
    // Nothing listed yet: the copy asks for a search.
    w.button(Tfrpoplocal::CopyShown)->click();
    EXPECT_EQ(answers.texts.last(), QStringLiteral("โปรดค้นหาข้อมูลประชากรจากฐานจังหวัด ที่ต้องการ Copy ไปยังฐานประชากรในพื้นที่"));
    w.button(Tfrpoplocal::ProvSearch)->click();
    EXPECT_EQ(w.provincialFooter()->text(), QStringLiteral("รวม 3 ราย"));
    answers.year = be;
    w.button(Tfrpoplocal::CopyPap)->click();
    // mid(1) skips the earlier message; the year question comes first, then the result of the
    // copy.
    EXPECT_EQ(answers.titles.mid(1), (QStringList{"Copy เฉพาะกลุ่มเป้าหมาย", "Copy"}));
    EXPECT_EQ(answers.texts.mid(1), (QStringList{QString::number(be + 1),
                                                 "Copy ฐานข้อมูลประชากรจากฐานจังหวัด จำนวน 2 จากจำนวน 2 ราย เรียบร้อยแล้ว"}));
    EXPECT_EQ(w.localFooters()[0], QStringLiteral("2 ราย"));
    EXPECT_EQ(w.localGrid()->model()->rowCount(), 2);

    // A woman with a Pap smear stays; F9 asks first and a "no" deletes nobody.
    u.dm.ExecSql("INSERT INTO pap_tran (TR_NO, ID_NO, OBTAIN_DATE) VALUES ('T1', '3100600000001', '2010-01-01 00:00:00')");
    answers.answer = kResultCancel;
    // A Cancel to F9's question leaves both copied people in place.
    QTest::keyClick(&w, Qt::Key_F9);
    EXPECT_EQ(u.dm.main().scalar("SELECT COUNT(*) FROM pop_tran").toInt(), 2);
    answers.answer = kResultOk;
    QTest::keyClick(&w, Qt::Key_F9);
    // After OK only ก is left, and the refusal to delete her shows as the last window.
    EXPECT_EQ(u.dm.main().scalar("SELECT GROUP_CONCAT(FIRST_NAME) FROM pop_tran").toString(), QStringLiteral("ก"));
    EXPECT_EQ(answers.titles.last(), QStringLiteral("ลบข้อมูลประชากรในพื้นที่")); // the refusal, listed
    EXPECT_EQ(w.localFooters()[0], QStringLiteral("1 ราย"));

    // The printed list lays out on pages with the counts under its title.
    answers.titles.clear();
    // Group index 1 with a year limits the local search to the target group of that year, which
    // the printed title names.
    w.group()->setCurrentIndex(1);
    w.targetYear()->setValue(be);
    w.button(Tfrpoplocal::LocalSearchButton)->click();
    w.button(Tfrpoplocal::PrintList)->click();
    EXPECT_EQ(answers.titles, QStringList{QStringLiteral("รายงานรายชื่อประชากรในพื้นที่:กลุ่มเป้าหมาย Papsmear ในปี %1")
                                              .arg(w.targetYear()->value())});
    // printedList gives the report's layout and data, and layOut places them on pages; every
    // placed text of the single page is gathered.
    const auto [layout, data] = w.reg().printedList(true, QString(), QDateTime::currentDateTime());
    const reports::Document printed = reports::layOut(layout, data);
    ASSERT_EQ(printed.pages.size(), 1u);
    QStringList texts;
    for (const reports::Placed &t : printed.pages[0].items)
        texts << t.text;
    EXPECT_TRUE(texts.contains(QStringLiteral("1 ราย  คงเหลือ 1"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("การตรวจ Papsmear")));
}

TEST(LocalRegisterWindow, UpdateOpensThePersonInEditAndTheMainWindowOpensTheRegister)
{
    Register u;
    u.dm.ExecSql("INSERT INTO pop_tran (POP_NO, ID_NO, FIRST_NAME, LAST_NAME, BIRTH_YEAR, AGE) "
                 "VALUES ('P1', '3100600000001', 'มาลี', 'เดิม', '2518', 35)");
    Tfrpoplocal w(u.dm);
    w.resize(1366, 728);
    w.show();
    EXPECT_LE(w.minimumSizeHint().width(), 1366);
    EXPECT_LE(w.minimumSizeHint().height(), 728);
    // searchLocal fills the grid; row 0 must be selected for Update to have a person to open.
    w.searchLocal();
    w.localGrid()->selectRow(0);
    Answers answers;
    answers.inspect = [](QDialog &d) {
        auto *person = qobject_cast<TFRPOP *>(&d);
        ASSERT_NE(person, nullptr);
        EXPECT_EQ(person->person().state(), EditState::Edit);
        EXPECT_EQ(person->field("FIRST_NAME")->text(), QStringLiteral("มาลี"));
        person->field("LAST_NAME")->setText(QStringLiteral("ใหม่"));
        // setText does not emit textEdited, so it is emitted by hand to make the window take the
        // change.
        person->field("LAST_NAME")->textEdited(QStringLiteral("ใหม่"));
        EXPECT_TRUE(person->saveRecord());
    };
    w.button(Tfrpoplocal::Update)->click();
    EXPECT_EQ(answers.titles, QStringList{"บันทึกข้อมูลประชากรในพื้นที่"});
    // The grid shows first and last name joined by a space, now with the saved last name.
    EXPECT_EQ(w.localGrid()->model()->index(0, 0).data().toString(), QStringLiteral("มาลี ใหม่"));

    answers.inspect = {};
    answers.titles.clear();
    Tfrpapmain main(u.dm);
    // The main window's Population button runs the register window modally, and Answers closes it
    // with OK.
    main.button(MainButton::Population)->click();
    EXPECT_EQ(answers.titles, QStringList{"กำหนดฐานข้อมูลประชากรในพื้นที่/กำหนดฐานข้อมูลจังหวัด"});
}

TEST(PersonEntryWindow, KeysDeathTickAndTheAgeBox)
{
    test::RegisteredUnit unit;
    TFRPOP w(unit.dm);
    w.resize(1366, 728);
    w.show();
    EXPECT_LE(w.minimumSizeHint().width(), 1366);
    // The age box stays hidden until F1 begins an insert.
    EXPECT_TRUE(w.field("AGE")->isHidden());
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(w.person().state(), EditState::Insert);
    EXPECT_FALSE(w.field("AGE")->isHidden());
    EXPECT_TRUE(w.field("DEAD_YEAR")->isReadOnly());
    // Ticking death writes Y and opens DEAD_YEAR; unticking empties both and locks the year again.
    w.deadBox()->setChecked(true);
    EXPECT_EQ(w.person().text("DEAD_FLAG"), QStringLiteral("Y"));
    EXPECT_FALSE(w.field("DEAD_YEAR")->isReadOnly());
    QTest::keyClicks(w.field("DEAD_YEAR"), "2552");
    w.deadBox()->setChecked(false);
    EXPECT_TRUE(w.person().text("DEAD_FLAG").isEmpty());
    EXPECT_TRUE(w.field("DEAD_YEAR")->text().isEmpty());
    EXPECT_TRUE(w.field("DEAD_YEAR")->isReadOnly());
    // The history needs a woman: without one it says so.
    test::ModalRecorder modal(kResultOk);
    // Cancelling the insert and showing the record leaves no person selected, so History has
    // nobody to show.
    w.person().cancel();
    w.showRecord();
    w.button(TFRPOP::History)->click();
    ASSERT_EQ(modal.texts.size(), 1);
    EXPECT_EQ(modal.texts[0], QStringLiteral("โปรดเลือกประชากรในพื้นที่  "));
}

// A typed age counts when the box is left with another number than it held:
// day and month go, the year becomes this year's less the age.
TEST(PersonEntryWindow, ChangingTheTypedAgeResetsTheBirthDate)
{
    test::RegisteredUnit unit;
    TFRPOP w(unit.dm);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F1);
    // Day and month are typed first so that their clearing can be seen.
    QTest::keyClicks(w.field("BIRTH_DAY"), "5");
    QTest::keyClicks(w.field("BIRTH_MONTH"), "6");
    QLineEdit *age = w.field("AGE");
    age->setFocus();
    QTest::keyClicks(age, "41");
    QTest::keyClick(age, Qt::Key_Return); // Enter moves on: the box is left
    const int thisYearBE = QDate::currentDate().year() + 543;
    // For instance, if this year counts 2568, an age of 41 gives BIRTH_YEAR 2527, and the box
    // shows the same.
    EXPECT_EQ(w.person().text("BIRTH_YEAR"), QString::number(thisYearBE - 41));
    EXPECT_TRUE(w.person().text("BIRTH_DAY").isEmpty());
    EXPECT_TRUE(w.person().text("BIRTH_MONTH").isEmpty());
    EXPECT_EQ(w.field("BIRTH_YEAR")->text(), QString::number(thisYearBE - 41));
}
