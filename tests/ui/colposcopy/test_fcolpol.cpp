/*
 * Tests the colposcopy visit window Tfrcolpol and its look-up window Tfrcplid on a registered
 * unit. It covers the keys that start a visit and switch pages, boxes whose choices lock or unlock
 * other fields, and the cytology grids and tabs. It also covers the score worked out from the
 * findings, a refused save that moves the focus, the window's fit on a 1366×768 screen, and
 * finding stored visits. addVisit writes visits straight into cpl_mas for one fixed woman, so the
 * look-ups have rows to find. Modal windows are answered by a ModalRecorder or by a runner set
 * with setModalRunner, which is put back after use; this lets a test act inside the look-up window
 * while it is open.
 */
#include "core/app/datamod.h"
#include "core/app/firstrun.h"
#include "ui/app/fpapmain.h"
#include "ui/colposcopy/colposcopygrids.h"
#include "ui/colposcopy/fcolpol.h"
#include "ui/colposcopy/colposcopylookupwindow.h"
#include "ui/population/idnoedit.h"
#include "ui/population/personpanel.h"

#include "support/modalrecorder.h"
#include "support/programfont.h"
#include "support/testdata.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavek;
using namespace tavek::ui;
using test::ModalRecorder;
using Box = ColposcopyVisit::Box;

namespace {

// The identity number shared by every visit added here, so the look-ups and the known-woman check
// all point at her.
const QString kWoman = QStringLiteral("1101700203476");

// VISIT_DATE gets midnight appended to the date, for example '2009-06-01 00:00:00'. The hospital
// is always S5063, and the title and last name are fixed.
void addVisit(Tdm &dm, const char *trNo, const char *first, const char *date)
{
    dm.ExecSql("INSERT INTO cpl_mas (TR_NO, ID_NO, HOSPITAL_CODE, TITLE_NAME, FIRST_NAME, LAST_NAME, VISIT_DATE) "
               "VALUES (?, ?, 'S5063', 'นาง', ?, 'ใจดี', ?)",
               {trNo, kWoman, QString::fromUtf8(first), QString::fromLatin1(date) + " 00:00:00"});
}

} // namespace

TEST(ColposcopyWindow, KeysPagesAndBoxesFollowTheVisit)
{
    test::RegisteredUnit unit;
    Tfrcolpol w(unit.dm);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("บันทึก Colposcopy"));
    EXPECT_FALSE(w.button(Tfrcolpol::Save)->isEnabled());
    EXPECT_FALSE(w.button(Tfrcolpol::Print)->isEnabled());
    // F1 starts a new visit in Insert with the focus on the identity number. The first status text
    // holds the reference, which begins S5063-00000001-.
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(w.visit().state(), EditState::Insert);
    EXPECT_EQ(w.focusWidget(), w.idNo());
    EXPECT_TRUE(w.statusTexts()[0].startsWith("Ref Colpo No: S5063-00000001-"));
    // The register's own fields are not a visit's.
    EXPECT_FALSE(w.findChild<PersonPanel *>()->button(PersonPanel::SetPop)->isVisibleTo(&w));

    // Each function key brings its page to the front. The tab indexes match the Page values.
    const std::pair<Qt::Key, Tfrcolpol::Page> keys[] = {
        {Qt::Key_F7, Tfrcolpol::HistoryPage}, {Qt::Key_F8, Tfrcolpol::RiskPage}, {Qt::Key_F9, Tfrcolpol::ProcedurePage},
        {Qt::Key_F6, Tfrcolpol::ReferPage}};
    for (const auto &[key, page] : keys) {
        QTest::keyClick(&w, key);
        EXPECT_EQ(w.pages()->currentIndex(), page);
    }
    // Pregnancy: the weeks only while pregnant.
    EXPECT_TRUE(qobject_cast<QLineEdit *>(w.field("LAST_CHILD"))->isReadOnly());
    // Index 1 of the pregnancy box unlocks LAST_CHILD, which is read-only until then.
    w.box(Box::Pregnant)->setCurrentIndex(1);
    EXPECT_FALSE(qobject_cast<QLineEdit *>(w.field("LAST_CHILD"))->isReadOnly());

    // The score follows the four findings.
    for (const auto &[c, text] : {std::pair{"COL_MARGIN", "Regular-shaped, smooth, striaght outlines"},
                                  std::pair{"COL_COLOR", "Transparent or translucent acetowhitening"},
                                  std::pair{"COL_VESSEL", "Absent vessels"}}) {
        auto *box = qobject_cast<QComboBox *>(w.field(c));
        box->setCurrentIndex(box->findText(text));
        // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so it
        // is emitted by hand to make the window react as it would to a click.
        emit box->activated(box->currentIndex());
    }
    // The three choices made give a score of 2. The fourth finding is left as it was.
    EXPECT_EQ(w.visit().value("COL_SCORE").toInt(), 2);

    // The cytology part: its items and buttons only while it is on.
    EXPECT_FALSE(w.button(Tfrcolpol::Show)->isEnabled());
    // Index 1 of the cytology box enables Show, sets the result to Abnormal and fills the squamous
    // grid.
    w.box(Box::Cytology)->setCurrentIndex(1);
    EXPECT_TRUE(w.button(Tfrcolpol::Show)->isEnabled());
    EXPECT_EQ(w.box(Box::PosNeg)->currentText(), "Abnormal");
    CytologyGrid *squamous = w.cytologyGrid(ColposcopyVisit::CytologyGroup::Squamous);
    EXPECT_GT(squamous->rowCount(), 0);
    // The pages follow the result: "Negative" shows its own page only, and
    // its choice takes the abnormal ticks away.
    const auto visiblePages = [&w] {
        QString shown;
        for (int page = 0; page < w.cytologyPages()->count(); ++page)
            shown += w.cytologyPages()->isTabVisible(page) ? u'1' : u'0';
        return shown;
    };
    EXPECT_EQ(visiblePages(), "1111");
    // Switched on, its items take the colour of an editable list at once.
    EXPECT_NE(squamous->palette().color(QPalette::Base), QColor(230, 230, 230));
    squamous->item(1, 0)->setCheckState(Qt::Checked);
    // Index 0 of PosNeg shows only the first page and makes it current. It also unticks the
    // abnormal items, stops them from being ticked and sets CATE_100 to Y and CATE_200 to N.
    w.box(Box::PosNeg)->setCurrentIndex(0);
    EXPECT_EQ(visiblePages(), "1000");
    EXPECT_EQ(w.cytologyPages()->currentIndex(), 0);
    EXPECT_EQ(squamous->item(1, 0)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(squamous->item(0, 0)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_EQ(w.visit().text("CATE_100") + w.visit().text("CATE_200"), "YN");
    // Back at index 1, every page returns, page 1 becomes current and CATE_100 goes back to N.
    w.box(Box::PosNeg)->setCurrentIndex(1);
    EXPECT_EQ(visiblePages(), "1111");
    EXPECT_EQ(w.cytologyPages()->currentIndex(), 1);
    EXPECT_EQ(w.visit().text("CATE_100"), "N");
    squamous->item(0, 0)->setCheckState(Qt::Checked);
    // Show writes the ticked items into RESULT_TEXT, numbered from 1; the single ticked item gives
    // 1:ASC-US.
    w.button(Tfrcolpol::Show)->click();
    EXPECT_EQ(qobject_cast<QPlainTextEdit *>(w.field("RESULT_TEXT"))->toPlainText(), "1:ASC-US");
    // Turning cytology off empties both the grid and the result text.
    w.box(Box::Cytology)->setCurrentIndex(0);
    EXPECT_EQ(squamous->rowCount(), 0);
    EXPECT_TRUE(qobject_cast<QPlainTextEdit *>(w.field("RESULT_TEXT"))->toPlainText().isEmpty());

    // A refused save sends the user to the field on its page.
    w.visit().set("ID_NO", kWoman);
    for (const auto &[c, v] : std::initializer_list<std::pair<const char *, QVariant>>{
             {"FIRST_NAME", "สมศรี"}, {"LAST_NAME", "ใจดี"}, {"BIRTH_YEAR", "2518"}, {"AGE", 35}, {"ICD_CODE", "231"},
             {"DOCTOR_CODE", "D1"}, {"DOCTOR_ID_NO", "3500100012345"}, {"LMP", "2010-02-20 00:00:00"}})
        w.visit().set(c, v);
    {
        ModalRecorder messages(kResultOk);
        QTest::keyClick(&w, Qt::Key_F4);
        ASSERT_FALSE(messages.texts.isEmpty());
        EXPECT_EQ(messages.texts.last(), "โปรดระบุ Histology Findings");
    }
    EXPECT_EQ(w.pages()->currentIndex(), Tfrcolpol::ProcedurePage);
    EXPECT_EQ(w.focusWidget(), w.field("HIS_FIND"));
    // The history of her visits belongs to another window: nothing opens.
    ModalRecorder none(kResultOk);
    // History opens nothing from this window.
    w.button(Tfrcolpol::History)->click();
    EXPECT_TRUE(none.titles.isEmpty());
}

TEST(ColposcopyWindow, FitsASmallScreenWithoutSidewaysScrolling)
{
    test::RegisteredUnit unit;
    Tfrcolpol w(unit.dm);
    w.setWindowState(Qt::WindowNoState);
    // The window is sized to a 1366×728 area before each page is checked.
    w.resize(1366, 728); // a 1366×768 screen less its task bar
    w.show();
    QTest::keyClick(&w, Qt::Key_F1);
    for (int page = 0; page < Tfrcolpol::PageCount; ++page) {
        w.pages()->setCurrentIndex(page);
        // processEvents lets the layout settle for the new page before sizes are read.
        QApplication::processEvents();
        EXPECT_LE(w.minimumSizeHint().width(), 1366) << page;
        EXPECT_LE(w.minimumSizeHint().height(), 728) << page;
        auto *scroll = w.findChild<QScrollArea *>();
        ASSERT_NE(scroll, nullptr);
        // The scroll area's content must fit its viewport in width and height, so neither scroll
        // bar is needed.
        EXPECT_LE(scroll->widget()->minimumSizeHint().width(), scroll->viewport()->width()) << page;
        // Every page fits the height too: no scrolling to reach its foot.
        EXPECT_LE(scroll->widget()->height(), scroll->viewport()->height()) << page;
    }
}

// In the program's font the woman's captions wrap onto two lines at most.
TEST(ColposcopyWindow, TheWomansCaptionsWrapOntoTwoLinesAtMost)
{
    // Constructed first, so the window is built in the program's font.
    test::ProgramFont font;
    test::RegisteredUnit unit;
    Tfrcolpol w(unit.dm);
    w.setWindowState(Qt::WindowNoState);
    w.resize(1366, 728);
    w.show();
    QApplication::processEvents();
    int wrapped = 0;
    for (QLabel *caption : w.findChild<PersonPanel *>()->findChildren<QLabel *>())
        if (caption->wordWrap() && caption->isVisible() && !caption->text().isEmpty()) {
            ++wrapped;
            // Two lines are 2 × lineSpacing, with 4 pixels of allowance. At least two captions
            // must be wrapping, visible and non-empty, so the check cannot pass on none.
            EXPECT_LE(caption->height(), 2 * caption->fontMetrics().lineSpacing() + 4) << caption->text().toStdString();
        }
    EXPECT_GE(wrapped, 2);
}

// The cytology page's four findings tabs are all in sight at 1366×768, a long
// caption shortened with the whole caption in its tip.
TEST(ColposcopyWindow, EveryCytologyTabIsInSight)
{
    test::ProgramFont font;
    test::RegisteredUnit unit;
    Tfrcolpol w(unit.dm);
    w.setWindowState(Qt::WindowNoState);
    w.resize(1366, 728);
    w.show();
    QTest::keyClick(&w, Qt::Key_F1);
    // An Abnormal result makes all four cytology tabs visible, so each one can be measured.
    w.box(Box::Cytology)->setCurrentIndex(1); // an abnormal result shows every page
    ASSERT_EQ(w.box(Box::PosNeg)->currentText(), "Abnormal");
    w.pages()->setCurrentIndex(Tfrcolpol::CytologyPage);
    QApplication::processEvents();
    QTabBar *bar = w.cytologyPages()->tabBar();
    ASSERT_EQ(bar->count(), 4);
    for (int i = 0; i < bar->count(); ++i) {
        EXPECT_TRUE(bar->isTabVisible(i)) << i;
        // Each tab must lie wholly within the bar's rectangle and carry its full text as its
        // tooltip.
        EXPECT_TRUE(bar->rect().contains(bar->tabRect(i))) << i;
        EXPECT_EQ(bar->tabToolTip(i), bar->tabText(i));
    }
}

TEST(ColposcopyWindow, FindLoadsAVisitAndAKnownWomanOffersHerVisits)
{
    test::RegisteredUnit unit;
    addVisit(unit.dm, "C1", "สมศรี", "2009-06-01");
    Tfrcolpol w(unit.dm);
    w.show();
    {
        // The look-up opens on today's visits of the unit; all dates find hers.
        const ModalRunner previous = setModalRunner([](QDialog &d) {
            auto *lookup = qobject_cast<Tfrcplid *>(&d);
            EXPECT_EQ(lookup->rowCount(), 0);
            lookup->allDates()->setChecked(true);
            lookup->search();
            EXPECT_EQ(lookup->rowCount(), 1);
            return kResultOk;
        });
        w.button(Tfrcolpol::Find)->click();
        // Put back at once, so later modal windows do not reach this lambda.
        setModalRunner(previous);
    }
    EXPECT_EQ(w.visit().text("TR_NO"), "C1");
    EXPECT_TRUE(w.button(Tfrcolpol::Print)->isEnabled());

    // A new visit of the same woman: her visits are shown first.
    QTest::keyClick(&w, Qt::Key_F1);
    QStringList titles;
    // Every modal window is cancelled and its title collected. The first must be the notice that
    // this woman already has visits, and the new visit stays in Insert.
    const ModalRunner previous = setModalRunner([&](QDialog &d) {
        titles << d.windowTitle();
        return kResultCancel;
    });
    w.idNo()->setFocus();
    w.idNo()->setValue(kWoman);
    // Emitted by hand so the window checks the number as if the user had left the box.
    emit w.idNo()->editingFinished();
    setModalRunner(previous);
    ASSERT_FALSE(titles.isEmpty());
    EXPECT_EQ(titles[0], QStringLiteral("ผู้ป่วย เลขประจำตัวประชาชน ") + kWoman + QStringLiteral(" เคยมา Visit แล้ว"));
    EXPECT_EQ(w.visit().state(), EditState::Insert);
}

// Her identity number typed in the opening window and Enter find her visit of
// 2009; F2 takes back every condition, the choices too.
TEST(ColposcopyLookupWindow, EnterSearchesEveryDateByANumberAndF2ClearsAll)
{
    test::RegisteredUnit unit;
    addVisit(unit.dm, "C1", "มานี", "2009-06-01");
    // Gives the added visit the ID_NO and HN_NO that the two boxes search for.
    unit.dm.ExecSql("UPDATE cpl_mas SET ID_NO = '1101700203476', HN_NO = 'H7' WHERE TR_NO = 'C1'");
    Tfrcplid lookup(unit.dm);
    lookup.show();
    lookup.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&lookup));
    for (Tfrcplid::Box b : {Tfrcplid::IdNo, Tfrcplid::HnNo}) {
        QLineEdit *box = lookup.box(b);
        box->setFocus();
        QTest::keyClicks(box, b == Tfrcplid::IdNo ? QStringLiteral("1101700203476") : QStringLiteral("H7"));
        // Return in either box searches across all dates, so the 2009 visit is found by that one
        // number alone.
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(lookup.selectedTrNo(), "C1") << b;
        box->clear();
    }
    lookup.box(Tfrcplid::HnNo)->setText("H7");
    // Every combo box is moved to its last choice, so F2 can be seen resetting each one to index
    // 0.
    for (QComboBox *choice : lookup.findChildren<QComboBox *>())
        choice->setCurrentIndex(choice->count() - 1);
    QTest::keyClick(&lookup, Qt::Key_F2);
    EXPECT_TRUE(lookup.box(Tfrcplid::HnNo)->text().isEmpty());
    for (QComboBox *choice : lookup.findChildren<QComboBox *>())
        EXPECT_EQ(choice->currentIndex(), 0);
}

TEST(ColposcopyLookupWindow, ClearSortAndChoose)
{
    test::RegisteredUnit unit;
    addVisit(unit.dm, "C1", "มานี", "2009-06-01");
    addVisit(unit.dm, "C2", "กมล", "2009-07-01");
    Tfrcplid lookup(unit.dm);
    lookup.show();
    EXPECT_EQ(lookup.windowTitle(), QStringLiteral("รายการการ Visit ของผู้ป่วย"));
    lookup.allDates()->setChecked(true);
    lookup.box(Tfrcplid::FirstName)->setText("มา");
    // F6 searches with the conditions set. The first-name text matches one of the two visits.
    QTest::keyClick(&lookup, Qt::Key_F6);
    EXPECT_EQ(lookup.rowCount(), 1);
    // F2 clears the text and unticks all dates.
    QTest::keyClick(&lookup, Qt::Key_F2);
    EXPECT_TRUE(lookup.box(Tfrcplid::FirstName)->text().isEmpty());
    EXPECT_FALSE(lookup.allDates()->isChecked());
    lookup.allDates()->setChecked(true);
    QTest::keyClick(&lookup, Qt::Key_F6);
    // Sorted by name, C2 is selected first.
    EXPECT_EQ(lookup.selectedTrNo(), "C2"); // by name
    // Emitting sectionClicked stands in for a click on the date column's header. Sorted by date,
    // the older C1 comes first.
    emit lookup.grid()->horizontalHeader()->sectionClicked(2); // by date
    EXPECT_EQ(lookup.selectedTrNo(), "C1");
    EXPECT_EQ(lookup.footer()->text(), QStringLiteral("จำนวน : 2"));
}

TEST(ColposcopyWindow, TheMainWindowsButtonOpensItAtAUnitThatMayUseIt)
{
    test::TempDataFolder folder;
    test::addHospital(folder.papDb(), QStringLiteral("T0001"), {{}, {}, {}, QStringLiteral("Y")});
    test::addHospital(folder.papDb(), QStringLiteral("T0002"), {QStringLiteral("Y"), {}, {}, QStringLiteral("Y")});
    // The same two units as the main window's test. The Colposcopy button opens the window only at
    // T0001; at T0002 nothing opens.
    for (const auto &[code, opens] : {std::pair{"T0001", true}, std::pair{"T0002", false}}) {
        Tdm dm(folder.path());
        FirstRun(dm).registerUnit(QString::fromLatin1(code));
        Tfrpapmain main(dm);
        main.show();
        ModalRecorder windows(QDialog::Rejected);
        main.button(MainButton::Colposcopy)->click();
        EXPECT_EQ(windows.titles, opens ? QStringList{"บันทึก Colposcopy"} : QStringList{}) << code;
    }
}
