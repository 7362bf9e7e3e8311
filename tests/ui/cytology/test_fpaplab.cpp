#include "core/app/datamod.h"
#include "ui/app/fpapmain.h"
#include "ui/cytology/cytologylookupwindow.h"
#include "ui/cytology/fpaplab.h"
#include "ui/db/thaidateedit.h"
#include "ui/entry/recordbinder.h"
#include "ui/pap/fpap.h"

#include "support/modalrecorder.h"
#include "support/programfont.h"
#include "support/testdata.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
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

const QString kSmear = QStringLiteral("S5063-00000007-abc");

struct Lab : test::RegisteredUnit {
    Lab()
    {
        dm.ExecSql("INSERT INTO pap_tran (TR_NO, ID_NO, TITLE_NAME, FIRST_NAME, LAST_NAME, OBTAIN_DATE, HOSPITAL_CODE, "
                   "HOSPITAL_NAME, LAB_SHORT, LAB_HOSPITAL_NAME, MANUAL_NO) VALUES (?, '1101700203476', 'นาง', 'สมศรี', 'ใจดี', "
                   "'2010-03-01 00:00:00', 'S5063', 'รพ.ทดสอบ', 'C1', 'หน่วยเซลล์วิทยา', 'P-12')",
                   {kSmear});
    }
};

} // namespace

TEST(CytologyWindow, ASmearNumberFoundOnceOpensItsNewReading)
{
    Lab unit;
    Tfrpaplab w(unit.dm);
    w.show();
    EXPECT_FALSE(w.button(Tfrpaplab::Read)->isEnabled()); // no smear yet
    {
        ModalRecorder none(kResultOk);
        w.papBox()->setFocus();
        QTest::keyClicks(w.papBox(), kSmear);
        emit w.papBox()->editingFinished();
        EXPECT_TRUE(none.titles.isEmpty()); // one row: the look-up is not shown
    }
    EXPECT_EQ(w.reading().state(), EditState::Insert);
    EXPECT_EQ(w.statusTexts()[0], QStringLiteral("Ref.Pap No: ") + kSmear + QStringLiteral(" <P-12>"));
    EXPECT_TRUE(w.button(Tfrpaplab::Save)->isEnabled());
    EXPECT_TRUE(w.button(Tfrpaplab::ClearSquamous)->isEnabled());
    EXPECT_FALSE(w.button(Tfrpaplab::Print)->isEnabled());
    EXPECT_EQ(w.limitations()->rowCount(), 4);
    EXPECT_EQ(w.grid(CytologyReading::Group::Negative)->rowCount(), 11);
    // Abnormal shows the abnormal pages with the squamous one in front.
    EXPECT_FALSE(w.findings()->isTabVisible(1));
    w.box(CytologyReading::Adequacy)->setCurrentIndex(0);
    w.box(CytologyReading::PosNeg)->setCurrentIndex(1);
    EXPECT_TRUE(w.findings()->isTabVisible(1));
    EXPECT_EQ(w.findings()->currentIndex(), 1);
    EXPECT_EQ(w.grid(CytologyReading::Group::Squamous)->rowCount(), 9);
    // A tick in a page's grid goes to its finding.
    QTableWidget *squamous = w.grid(CytologyReading::Group::Squamous);
    squamous->item(0, 0)->setCheckState(Qt::Checked);
    w.reading().summarise();
    w.showRecord();
    EXPECT_EQ(w.summary()->toPlainText(), QStringLiteral("1:ASC-US"));
    {
        ModalRecorder messages(kResultOk);
        QTest::keyClick(&w, Qt::Key_F4);
        ASSERT_FALSE(messages.texts.isEmpty());
        EXPECT_EQ(messages.texts.last(), QStringLiteral("กรุณาบันทึก วันที่หน่วยอ่านฯได้รับเซลล์ "));
    }
    EXPECT_EQ(w.reading().state(), EditState::Insert);
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(w.reading().state(), EditState::Browse);
    EXPECT_TRUE(w.papBox()->text().isEmpty());
    EXPECT_TRUE(w.button(Tfrpaplab::Read)->isEnabled()); // the smear stays: F1 reads it again
}

TEST(CytologyWindow, FitsASmallScreenWithoutSidewaysScrolling)
{
    Lab unit;
    Tfrpaplab w(unit.dm);
    w.setWindowState(Qt::WindowNoState);
    w.resize(1366, 728);
    w.show();
    w.openSmear(kSmear);
    QApplication::processEvents();
    EXPECT_LE(w.minimumSizeHint().width(), 1366);
    EXPECT_LE(w.minimumSizeHint().height(), 728);
    auto *page = w.findChild<QScrollArea *>();
    ASSERT_NE(page, nullptr);
    EXPECT_LE(page->widget()->minimumSizeHint().width(), page->viewport()->width());
}

namespace {

// True when the whole of a control lies in the part of the scrolled page in sight.
bool inSight(const QScrollArea *page, const QWidget *w)
{
    const QRect r(w->mapTo(page->viewport(), QPoint(0, 0)), w->size());
    return w->isVisible() && page->viewport()->rect().contains(r);
}

} // namespace

// At 1366×768 every field of a reading is on the screen at once, the readers,
// the recommendation and the comment included.
TEST(CytologyWindow, EveryFieldIsInSightOnA1366By768Screen)
{
    test::ProgramFont font;
    Lab unit;
    Tfrpaplab w(unit.dm);
    w.setWindowState(Qt::WindowNoState);
    w.resize(1366, 728); // the screen less its task bar
    w.show();
    ASSERT_TRUE(w.openSmear(kSmear));
    w.box(CytologyReading::Adequacy)->setCurrentIndex(0);
    w.box(CytologyReading::PosNeg)->setCurrentIndex(1);
    QApplication::processEvents();
    auto *page = w.findChild<QScrollArea *>();
    ASSERT_NE(page, nullptr);
    std::vector<std::pair<const char *, QWidget *>> fields = {
        {"limitations", w.limitations()}, {"squamous", w.grid(CytologyReading::Group::Squamous)}, {"summary", w.summary()}};
    for (const char *column : {"CYTO_NO", "RECEIVE_DATE", "REPORT_DATE", "ADEQUACY", "ADEQUACY_PRESENCE", "POS_NEG", "RECOMMEND",
                               "COMMENT_DESC", "SCREENER_CODE", "CYTO_CODE", "PATHO_CODE", "LAB_USER_UPDATE"})
        fields.push_back({column, w.findChild<RecordBinder *>()->widgetOf(QString::fromLatin1(column))});
    for (const auto &[name, field] : fields) {
        ASSERT_NE(field, nullptr) << name;
        EXPECT_TRUE(inSight(page, field)) << name;
    }
    // The four pages' captions are shown whole (no scrolled tab bar).
    EXPECT_LE(w.findings()->tabBar()->sizeHint().width(), w.findings()->tabBar()->width());
}

// Tab and Enter go through every field in reading order: out of the
// limitations, into the page of findings in front, on to the recommendation,
// the comment and the readers.
TEST(CytologyWindow, TabAndEnterReachEveryFieldInOrder)
{
    Lab unit;
    Tfrpaplab w(unit.dm);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_TRUE(w.openSmear(kSmear));
    w.box(CytologyReading::Adequacy)->setCurrentIndex(0);
    w.box(CytologyReading::PosNeg)->setCurrentIndex(1);
    QApplication::processEvents();
    const RecordBinder *binder = w.findChild<RecordBinder *>();
    const auto owner = [](QWidget *focus) {
        // A list's text field stands for its list.
        while (focus && !qobject_cast<QComboBox *>(focus) && qobject_cast<QComboBox *>(focus->parentWidget()))
            focus = focus->parentWidget();
        return focus;
    };
    const std::vector<QWidget *> expected = {
        binder->widgetOf("CYTO_NO"), binder->widgetOf("POS_NEG"), w.limitations(), w.grid(CytologyReading::Group::Squamous),
        binder->widgetOf("RECOMMEND"), binder->widgetOf("COMMENT_DESC"), binder->widgetOf("SCREENER_CODE"),
        binder->widgetOf("LAB_USER_UPDATE")};
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
        binder->widgetOf("CYTO_NO")->setFocus();
        std::vector<QWidget *> visited;
        for (int i = 0; i < 60 && visited.size() < 40; ++i) {
            QWidget *focus = owner(QApplication::focusWidget());
            ASSERT_NE(focus, nullptr);
            if (visited.empty() || visited.back() != focus)
                visited.push_back(focus);
            if (focus == binder->widgetOf("LAB_USER_UPDATE"))
                break;
            // A list entered while empty may fill itself; nothing here answers a window.
            ModalRecorder none(kResultOk);
            // The comment keeps Enter for its own lines; Tab leaves it.
            QTest::keyClick(QApplication::focusWidget(), qobject_cast<QPlainTextEdit *>(focus) ? Qt::Key_Tab : key);
        }
        size_t at = 0;
        QStringList path;
        for (QWidget *v : visited)
            path << QString::fromLatin1(v->metaObject()->className());
        for (size_t i = 0; i < expected.size(); ++i) {
            const auto found = std::find(visited.begin() + long(at), visited.end(), expected[i]);
            EXPECT_NE(found, visited.end()) << "key " << key << ", field " << i << ": " << path.join(' ').toStdString();
            if (found != visited.end())
                at = size_t(found - visited.begin());
        }
    }
}

// A refused save brings its field into sight, down in the page when the
// screen is small.
TEST(CytologyWindow, ARefusalBringsItsFieldIntoSight)
{
    Lab unit;
    Tfrpaplab w(unit.dm);
    w.setWindowState(Qt::WindowNoState);
    w.resize(1024, 420);
    w.show();
    ASSERT_TRUE(w.openSmear(kSmear));
    w.reading().set("RECEIVE_DATE", "2010-03-02");
    w.reading().set("REPORT_DATE", "2010-03-04");
    w.box(CytologyReading::Adequacy)->setCurrentIndex(0);
    w.box(CytologyReading::Presence)->setCurrentIndex(0);
    w.showRecord();
    QApplication::processEvents();
    auto *page = w.findChild<QScrollArea *>();
    QWidget *screener = w.findChild<RecordBinder *>()->widgetOf("SCREENER_CODE");
    ASSERT_FALSE(inSight(page, screener)); // below the fold before the save
    {
        ModalRecorder messages(kResultOk);
        QTest::keyClick(&w, Qt::Key_F4);
        ASSERT_FALSE(messages.texts.isEmpty());
        EXPECT_EQ(messages.texts.last(), QStringLiteral("โปรดระบุ Screener หรือ Cytotechnologist หรือ Pathologist"));
    }
    QApplication::processEvents();
    EXPECT_TRUE(inSight(page, screener));
    EXPECT_TRUE(screener->hasFocus() || screener->isAncestorOf(QApplication::focusWidget()));
}

TEST(CytologyWindow, TheMainWindowAndThePapWindowOpenIt)
{
    Lab unit;
    Tfrpapmain main(unit.dm);
    main.show();
    {
        ModalRecorder modal(QDialog::Accepted);
        main.button(MainButton::Cytology)->click();
        EXPECT_EQ(modal.titles, QStringList{QStringLiteral("Cytologic Report")});
    }

    // A smear without a reading: the reader's reference is asked for; not
    // known, one is made and the window opens on a new reading.
    Tfrpap pap(unit.dm);
    ASSERT_TRUE(pap.visit().load(kSmear));
    pap.showRecord();
    {
        ModalRecorder modal(kResultCancel);
        pap.button(Tfrpap::CytoSelf)->click();
        EXPECT_EQ(modal.titles, (QStringList{QStringLiteral("บันทึกการอ่านผลเซลล์เอง  กรณีไม่ได้ Import ข้อมูลเข้า"),
                                             QStringLiteral("Cytologic Report")}));
    }
    EXPECT_EQ(unit.dm.main().scalar("SELECT COUNT(*) FROM pap_lab").toInt(), 0); // nothing saved, nothing written
}

TEST(CytologyLookupWindow, SearchesShowsRowsAndClears)
{
    Lab unit;
    TFrinqpaplab w(unit.dm);
    w.show();
    w.allDates()->setChecked(true);
    w.allDates(true)->setChecked(true);
    w.box(TFrinqpaplab::FirstName)->setText(QStringLiteral("สม"));
    QTest::keyClick(&w, Qt::Key_F6);
    EXPECT_EQ(w.rowCount(), 1);
    EXPECT_EQ(w.selectedTrNo(), kSmear); // the smear's number, never its paper number
    EXPECT_EQ(w.cell(0, 1), kSmear + QStringLiteral(" <P-12>"));
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_TRUE(w.box(TFrinqpaplab::FirstName)->text().isEmpty());
    ModalRecorder none(kResultOk);
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(w.result(), kResultOk);
}

// A day that does not exist as a condition: with "ทุกวันที่" ticked it is no
// condition and the search runs; unticked the search says so and the window
// stays with its conditions.
TEST(CytologyLookupWindow, ADayThatDoesNotExistIsSaidOrIgnoredWhenAllDatesAreTicked)
{
    for (const QString typed : {QStringLiteral("31/11/2569"), QStringLiteral("31/02/2569")}) {
        SCOPED_TRACE(typed.toStdString());
        Lab unit;
        TFrinqpaplab w(unit.dm);
        w.show();
        for (bool report : {false, true}) {
            w.allDates(report)->setChecked(true);
            w.from(report)->setText(typed);
        }
        ModalRecorder modal(kResultOk);
        QTest::keyClick(&w, Qt::Key_F6);
        EXPECT_EQ(modal.texts, QStringList());
        EXPECT_EQ(w.rowCount(), 1);

        w.allDates()->setChecked(false);
        QTest::keyClick(&w, Qt::Key_F6);
        EXPECT_EQ(modal.texts, QStringList{QStringLiteral("ไม่มีวันที่ \"%1\" ในปฏิทิน").arg(typed)});
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.from()->text(), typed);
    }
}

// "ค้นรายการ Cyto" opens on the worklist: the smears still unread, of any date,
// its conditions shown in their boxes.
TEST(CytologyLookupWindow, OpensOnTheUnreadSmears)
{
    Lab unit;
    unit.dm.ExecSql("INSERT INTO pap_tran (TR_NO, FIRST_NAME, OBTAIN_DATE, HOSPITAL_CODE) VALUES ('READ-1', 'มาลี', '2010-03-02 00:00:00', 'S5063')");
    unit.dm.ExecSql("INSERT INTO pap_lab (TR_NO, TRAN_NO, CATE_100, REPORT_DATE) VALUES ('READ-1', 'L1', 'Y', '2010-03-05 00:00:00')");
    Tfrpaplab w(unit.dm);
    w.show();
    QStringList found;
    int reading = -1;
    bool allDates = false;
    ModalRunner previous = setModalRunner([&](QDialog &d) {
        if (auto *lookup = qobject_cast<TFrinqpaplab *>(&d)) {
            for (int r = 0; r < lookup->rowCount(); ++r)
                found << lookup->cell(r, 1);
            reading = lookup->choice(TFrinqpaplab::Reading)->currentIndex();
            allDates = lookup->allDates()->isChecked() && lookup->allDates(true)->isChecked();
        }
        return kResultCancel;
    });
    w.button(Tfrpaplab::Find)->click();
    setModalRunner(previous);
    EXPECT_EQ(found, QStringList{kSmear + QStringLiteral(" <P-12>")});
    EXPECT_EQ(reading, 2); // "เฉพาะที่ยังไม่ออกผล"
    EXPECT_TRUE(allDates);
}

// A shortened Ref.Pap No typed in the cytology window finds no smear: the
// look-up shows the number it looked for, F2 clears it with every other
// condition, and a Pap number then finds the smear.
TEST(CytologyLookupWindow, AShortenedNumberIsShownAndF2ClearsIt)
{
    Lab unit;
    unit.dm.ExecSql("UPDATE pap_tran SET PAP_NO = '1953'");
    Tfrpaplab w(unit.dm);
    w.show();
    QString shown;
    QStringList afterClear, byPapNo;
    ModalRunner previous = setModalRunner([&](QDialog &d) {
        auto *lookup = qobject_cast<TFrinqpaplab *>(&d);
        if (!lookup)
            return kResultCancel;
        EXPECT_EQ(lookup->rowCount(), 0);
        shown = lookup->box(TFrinqpaplab::RefPapNo)->text();
        lookup->show(); // the runner stands in for showing it
        lookup->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(lookup));
        lookup->choice(TFrinqpaplab::Result)->setCurrentIndex(2);
        QTest::keyClick(lookup->box(TFrinqpaplab::RefPapNo), Qt::Key_F2);
        for (int b = 0; b < TFrinqpaplab::BoxCount; ++b)
            if (!lookup->box(TFrinqpaplab::Box(b))->text().isEmpty())
                afterClear << lookup->box(TFrinqpaplab::Box(b))->text();
        for (int c = 0; c < TFrinqpaplab::ChoiceCount; ++c)
            if (lookup->choice(TFrinqpaplab::Choice(c))->currentIndex() != 0)
                afterClear << lookup->choice(TFrinqpaplab::Choice(c))->currentText();
        QLineEdit *papNo = lookup->box(TFrinqpaplab::PapNo);
        papNo->setFocus();
        QTest::keyClicks(papNo, QStringLiteral("19"));
        QTest::keyClick(papNo, Qt::Key_Return); // Enter searches; the smear of 2010 though the dates show today
        for (int r = 0; r < lookup->rowCount(); ++r)
            byPapNo << lookup->cell(r, 1);
        return kResultCancel;
    });
    w.papBox()->setText(QStringLiteral("00000007"));
    w.button(Tfrpaplab::FindPap)->click();
    setModalRunner(previous);
    EXPECT_EQ(shown, QStringLiteral("00000007"));
    EXPECT_EQ(afterClear, QStringList());
    EXPECT_EQ(byPapNo, QStringList{kSmear + QStringLiteral(" <P-12>")});
}
