/*
 * Tests of the VIA screening window Tfrvia: its keys (F1 add, F2 edit, F4 save, F5 cancel, F10
 * back), the boxes that take a typed digit, the panels they show or hide, the twelve diagram spin
 * boxes and the cervix plate, the photographs, the list buttons and printing. Each test builds a
 * RegisteredUnit, often seeds via_tran or pop_tran by SQL, and answers the dialogs it expects
 * through a ModalRecorder, or through a ModalRunner set for the clicks and restored after them so
 * that later windows open as usual.
 */
#include "core/app/datamod.h"
#include "ui/pickers/codelisteditorwindow.h"
#include "ui/app/fpapmain.h"
#include "ui/entry/detailgrid.h"
#include "ui/population/idnoedit.h"
#include "ui/via/cervixplateview.h"
#include "ui/via/fvia.h"
#include "ui/via/viaphotos.h"

#include "support/modalrecorder.h"
#include "support/testdata.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavek;
using namespace tavek::ui;
using test::ModalRecorder;
using Box = ViaScreening::Box;

TEST(ViaWindow, KeysBoxesAndPanelsFollowTheScreening)
{
    test::RegisteredUnit unit;
    Tfrvia w(unit.dm);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("แบบรายงานผลการคัดกรองมะเร็งปากมดลูก ด้วยวิธี VIA"));
    EXPECT_FALSE(w.button(Tfrvia::Save)->isEnabled());
    QTest::keyClick(&w, Qt::Key_F4); // disabled: nothing
    EXPECT_EQ(w.screening().state(), EditState::Browse);

    // F1 starts an insert: focus on VIA_NO, Save on, Refer off, each box on its first item, and
    // one problem row for each qidViaProblem row.
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(w.screening().state(), EditState::Insert);
    EXPECT_EQ(w.focusWidget(), w.field("VIA_NO"));
    EXPECT_TRUE(w.button(Tfrvia::Save)->isEnabled());
    EXPECT_FALSE(w.button(Tfrvia::Refer)->isEnabled());
    EXPECT_EQ(w.box(Box::PapEver)->currentText(), ViaScreening::boxItems(Box::PapEver)[0]);
    EXPECT_EQ(w.problems()->rowCount(), unit.dm.lookup(Lookup::qidViaProblem).rowCount());
    EXPECT_TRUE(w.problems()->isColumnHidden(2));
    EXPECT_TRUE(w.field("PAP_YEAR")->isReadOnly()); // never had a smear
    EXPECT_TRUE(w.statusTexts()[0].startsWith("Create Date: "));

    // A digit typed in a box and left becomes its item; what it shows follows.
    EXPECT_FALSE(w.cryotherapy()->isVisibleTo(&w));
    // Setting the text and emitting editingFinished stands for typing a digit and leaving; the
    // digit counts from 1, so "2" picks item 1 and stores VIA_RESULT "2".
    QComboBox *result = w.box(Box::Result);
    result->setFocus();
    result->lineEdit()->setText("2");
    emit result->lineEdit()->editingFinished();
    EXPECT_EQ(result->currentText(), ViaScreening::boxItems(Box::Result)[1]);
    EXPECT_EQ(w.screening().text("VIA_RESULT"), QStringLiteral("2"));
    EXPECT_TRUE(w.cryotherapy()->isVisibleTo(&w));
    // SCJ not seen fixes the result at item 2 and disables its box; the cryotherapy panel goes and
    // PapCont shows.
    w.box(Box::Scj)->setCurrentIndex(2); // not seen: VIA not done
    EXPECT_EQ(result->currentText(), ViaScreening::boxItems(Box::Result)[2]);
    EXPECT_FALSE(result->isEnabled());
    EXPECT_FALSE(w.cryotherapy()->isVisibleTo(&w));
    EXPECT_TRUE(w.box(Box::PapCont)->isVisibleTo(&w));

    {
        // Messages answered Ok; F4 refuses the save because the internal examination is empty.
        ModalRecorder messages(kResultOk);
        QTest::keyClick(&w, Qt::Key_F4);
        ASSERT_FALSE(messages.texts.isEmpty());
        EXPECT_EQ(messages.texts.last(), QStringLiteral("โปรดระบุผลการตรวจภายใน "));
        EXPECT_EQ(w.focusWidget(), w.box(Box::Pv)); // sent to the field to correct
    }
    EXPECT_NE(w.pictures(), nullptr);
    {
        // F10 is ignored while inserting; closing then asks, and Cancel leaves without saving,
        // back to Browse.
        QTest::keyClick(&w, Qt::Key_F10); // back to the main window only while browsing
        EXPECT_TRUE(w.isVisible());
        ModalRecorder answers(kResultCancel); // "ออกโดยไม่เก็บข้อมูล"
        w.close();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.screening().state(), EditState::Browse);
    }
}

TEST(ViaWindow, FitsASmallScreenWithoutSidewaysScrolling)
{
    test::RegisteredUnit unit;
    Tfrvia w(unit.dm);
    // Out of any maximized state, so the size set next is the one measured.
    w.setWindowState(Qt::WindowNoState);
    w.resize(1366, 728); // a 1366×768 screen less its task bar
    w.show();
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_LE(w.minimumSizeHint().width(), 1366);
    EXPECT_LE(w.minimumSizeHint().height(), 728);
    auto *page = w.findChild<QScrollArea *>();
    ASSERT_NE(page, nullptr);
    // The scroll area's page no wider than its viewport: no sideways scrolling.
    EXPECT_LE(page->widget()->minimumSizeHint().width(), page->viewport()->width());
    // A woman's data shown does not widen the page either.
    unit.dm.ExecSql(QStringLiteral("INSERT INTO pop_tran (POP_NO, HOSPITAL_CODE, ID_NO, TITLE_CODE, TITLE_NAME, FIRST_NAME, "
                                   "LAST_NAME, BIRTH_DAY, BIRTH_MONTH, BIRTH_YEAR, ADDRESS, MOO_NO, AREA_CODE, LAW_ADDRESS, "
                                   "LAW_MOO_NO, LAW_AREA_CODE, PATENT_CODE) VALUES ('P1', 'S5063', '1101700203476', '01', 'นาง', "
                                   "'จันทร์เพ็ญ', 'ปัญญา', '2', '6', '2535', '52', '9', '500104', '52', '9', '500104', '01')"));
    {
        ModalRecorder any(kResultOk);
        // The woman seeded above is found by her ID_NO; any message is answered Ok.
        w.screening().pickWoman(QStringLiteral("1101700203476"));
        w.showRecord();
    }
    // Layout settles before the page is measured again.
    QApplication::processEvents();
    EXPECT_LE(page->widget()->minimumSizeHint().width(), page->viewport()->width());
    // The pictures' place below the fold is scrolled into view.
    page->ensureWidgetVisible(w.pictures());
    // Once scrolled to, some part of the pictures' place is on screen.
    EXPECT_GT(w.pictures()->visibleRegion().boundingRect().height(), 0);
}

TEST(ViaWindow, TheMainWindowsViaButtonOpensIt)
{
    test::RegisteredUnit unit;
    Tfrpapmain main(unit.dm);
    QStringList opened;
    // Each window's title is kept and the window rejected; restored right after the clicks.
    const ModalRunner previous = setModalRunner([&](QDialog &d) {
        opened << d.windowTitle();
        return int(QDialog::Rejected);
    });
    // Found by its caption with its [V] key; exactly one window must open.
    for (QPushButton *b : main.findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("บันทึกผลการคัดกรอง\nด้วยวิธี VIA [V]"))
            b->click();
    setModalRunner(previous);
    EXPECT_EQ(opened, QStringList{"แบบรายงานผลการคัดกรองมะเร็งปากมดลูก ด้วยวิธี VIA"});
}

TEST(ViaWindow, ListButtonsOpenTheirListsAndNewProblemsGetRows)
{
    test::RegisteredUnit unit;
    Tfrvia w(unit.dm);
    w.show();
    // Each list button, the caption its editor opens with, and a row its list must hold; a null
    // row skips that check.
    struct Case {
        Tfrvia::Button button;
        const char *caption;
        const char *shownRow; // a row of its list as shipped
    };
    const Case cases[] = {
        {Tfrvia::PatentList, "กำหนดข้อมูลสิทธิการรักษา", "สิทธิว่าง"},
        {Tfrvia::StatusList, "กำหนดข้อมูลสถานะ", "มาตรวจซ้ำ"},
        {Tfrvia::ProblemList, "กำหนดข้อมูลปัญหา", "MYOMA"},
        {Tfrvia::SummaryList, "กำหนดข้อมูลสรุป", "นัด Followup 5 ปี"},
        {Tfrvia::DiagnosisList, "กำหนดข้อมูลการวินิจฉัยโรค", "VIA Positive"},
        {Tfrvia::ClinicList, "กำหนดข้อมูลคลีนิก", nullptr},
        {Tfrvia::RiskList, "กำหนดข้อมูลความเสี่ยง", "สูบบุหรี่"},
    };
    for (const Case &c : cases) {
        QString title, header;
        QStringList rows;
        const ModalRunner previous = setModalRunner([&](QDialog &d) {
            title = d.windowTitle();
            // The editor's first column header must match the button's tool tip.
            if (auto *editor = qobject_cast<TfrCenter2field2 *>(&d)) {
                header = editor->grid()->horizontalHeaderItem(0)->text();
                for (int r = 0; r < editor->grid()->rowCount(); ++r)
                    rows << editor->grid()->item(r, 0)->text();
            }
            // Each editor is cancelled so nothing in the lists changes.
            return kResultCancel;
        });
        w.button(c.button)->click();
        setModalRunner(previous);
        EXPECT_EQ(title, QString::fromUtf8(c.caption));
        EXPECT_EQ(header, w.button(c.button)->toolTip()) << c.caption;
        if (c.shownRow)
            EXPECT_TRUE(rows.contains(QString::fromUtf8(c.shownRow))) << c.caption << " " << rows.join('|').toStdString();
    }
    // The staff lists' own windows.
    for (const auto &[b, caption] : {std::pair{Tfrvia::ProviderList, "กำหนดรายชื่อผู้ให้บริการ"},
                                     std::pair{Tfrvia::RecorderList, "กำหนดรายชื่อผู้บันทึก"}}) {
        // The staff lists open windows of their own, checked by title only.
        ModalRecorder opened(kResultCancel);
        w.button(b)->click();
        EXPECT_EQ(opened.titles, QStringList{QString::fromUtf8(caption)});
    }

    // A problem added in its list gets a row in the screening being added.
    QTest::keyClick(&w, Qt::Key_F1);
    // With an insert under way, a problem is added while its list is open; on return the problems
    // grid gains its row with the description in column 1.
    const int before = w.problems()->rowCount();
    const ModalRunner previous = setModalRunner([&](QDialog &) {
        unit.dm.ExecSql("INSERT INTO id_pap (ID_TYPE, ID_CODE, ID_DESC) VALUES ('VIA_P', '06', 'ซีสต์')");
        return kResultCancel;
    });
    w.button(Tfrvia::ProblemList)->click();
    setModalRunner(previous);
    ASSERT_EQ(w.problems()->rowCount(), before + 1);
    EXPECT_EQ(w.problems()->item(before, 1)->text(), QStringLiteral("ซีสต์"));
}

// The twelve spin boxes write their columns and redraw the plate; a size of 0
// hides a marker after a change, and the record read again shows it.
TEST(ViaWindow, DiagramSpinBoxesAndAbnormalValuesRedrawThePlate)
{
    test::RegisteredUnit unit;
    // IMG_L, IMG_W and IMG_T of the white marker read as its spot {4, 3, 2}: the distance spin
    // shows 3, and IMG_T is the size set to 0 below.
    unit.dm.ExecSql("INSERT INTO via_tran (TR_NO, IMG_L_WHITE, IMG_W_WHITE, IMG_T_WHITE) VALUES ('V1', 4, 3, 2)");
    Tfrvia w(unit.dm);
    w.show();
    ASSERT_TRUE(w.screening().load("V1"));
    w.showRecord();
    const auto white = [&] { return w.plate()->diagram()[int(CervixMarker::White)]; };
    EXPECT_EQ(white(), (MarkerSpot{4, 3, 2}));
    EXPECT_EQ(w.markerSpin(CervixMarker::White, Tfrvia::Distance)->value(), 3);
    // Browsing: the spin boxes and TakeAbnormal stay off.
    EXPECT_FALSE(w.markerSpin(CervixMarker::White, Tfrvia::Size)->isEnabled());
    EXPECT_FALSE(w.button(Tfrvia::TakeAbnormal)->isEnabled());

    ModalRecorder answers(kResultOk);
    // F2 starts editing; any question is answered Ok.
    QTest::keyClick(&w, Qt::Key_F2);
    ASSERT_TRUE(w.screening().editing());
    // Size 0 writes IMG_T_WHITE as 0 and, as a change, hides the marker.
    w.markerSpin(CervixMarker::White, Tfrvia::Size)->setValue(0);
    EXPECT_EQ(w.screening().value("IMG_T_WHITE").toDouble(), 0.0);
    EXPECT_EQ(white().size, 0);
    EXPECT_FALSE(markerShown(white(), w.plate()->justLoaded()));
    w.showRecord(); // shown again for another reason: still the user's change
    EXPECT_FALSE(markerShown(white(), w.plate()->justLoaded()));

    // The abnormal diagram fills the plate, the spin boxes and the columns: SCJ size 8,
    // IMG_L_CANCER 6.
    w.button(Tfrvia::TakeAbnormal)->click();
    EXPECT_EQ(w.plate()->diagram(), abnormalDiagram());
    EXPECT_EQ(w.markerSpin(CervixMarker::Scj, Tfrvia::Size)->value(), 8);
    EXPECT_EQ(w.screening().value("IMG_L_CANCER").toDouble(), 6.0);

    QTest::keyClick(&w, Qt::Key_F5); // cancel: the record as read
    EXPECT_EQ(white(), (MarkerSpot{4, 3, 2}));
    w.markerSpin(CervixMarker::White, Tfrvia::Size)->setValue(0); // not editing: ignored
    EXPECT_EQ(w.screening().value("IMG_T_WHITE").toDouble(), 2.0);

    // The same zero size, read from the table rather than typed, leaves the marker shown.
    unit.dm.ExecSql("UPDATE via_tran SET IMG_T_WHITE = 0 WHERE TR_NO = 'V1'");
    ASSERT_TRUE(w.screening().load("V1"));
    w.showRecord();
    EXPECT_TRUE(markerShown(white(), w.plate()->justLoaded())); // read: clock and distance above 0
}

TEST(ViaWindow, PhotographsShowWhenChosenAndAMissingFileIsAQuietNote)
{
    test::RegisteredUnit unit;
    QTemporaryDir dir;
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(Qt::green);
    const QString chosen = dir.filePath(QStringLiteral("cervix.jpg"));
    ASSERT_TRUE(image.save(chosen, "JPEG"));
    // Every load picks the green test image; the chooser is put back at the end.
    const ViaPhotos::Chooser previous = ViaPhotos::setChooser([&](QWidget *) { return chosen; });

    Tfrvia w(unit.dm);
    w.show();
    EXPECT_FALSE(w.photos()->loadButton(1)->isEnabled()); // nothing being typed
    QTest::keyClick(&w, Qt::Key_F1);
    ASSERT_TRUE(w.photos()->loadButton(1)->isEnabled());
    // The picture shows and IMG1 is filled before any save; clearing empties both.
    w.photos()->loadButton(1)->click();
    EXPECT_FALSE(w.photos()->viewer(1)->pixmap().isNull()); // shown before it is saved
    EXPECT_FALSE(w.screening().text("IMG1").isEmpty());
    w.photos()->clearButton(1)->click();
    EXPECT_TRUE(w.photos()->viewer(1)->pixmap().isNull());
    EXPECT_TRUE(w.screening().text("IMG1").isEmpty());
    {
        // F5 asks, and Cancel leaves the insert unsaved.
        ModalRecorder leave(kResultCancel);
        QTest::keyClick(&w, Qt::Key_F5);
    }

    // A stored screening naming a picture that is not in the folder (an import
    // without its pictures): an empty viewer with a note, no error.
    unit.dm.ExecSql(QStringLiteral("INSERT INTO via_tran (TR_NO, HOSPITAL_CODE, TR_DATE, IMG1) "
                                   "VALUES ('V-1', 'S5063', '2010-03-05 00:00:00', 'V-1_1.jpeg')"));
    ModalRecorder none(kResultOk);
    // Loaded through act; the missing file raises no message, only a note under an empty viewer.
    w.act([&] { w.screening().load(QStringLiteral("V-1")); });
    EXPECT_TRUE(none.texts.isEmpty());
    EXPECT_TRUE(w.photos()->viewer(1)->pixmap().isNull());
    EXPECT_EQ(w.photos()->note(1)->text(), QStringLiteral("ไม่พบแฟ้มรูป V-1_1.jpeg"));
    ViaPhotos::setChooser(previous);
}

TEST(ViaWindow, PrintPreviewsTheLoadedScreeningOrSaysItIsGone)
{
    test::RegisteredUnit unit;
    unit.dm.ExecSql("INSERT INTO via_tran (TR_NO, FIRST_NAME) VALUES ('V1', 'สมศรี')");
    Tfrvia w(unit.dm);
    w.show();
    {
        ModalRecorder windows(kResultOk); // nothing loaded: nothing to print
        w.button(Tfrvia::Print)->click();
        EXPECT_TRUE(windows.titles.isEmpty());
    }
    ASSERT_TRUE(w.screening().load("V1"));
    w.showRecord();
    {
        // A loaded screening opens one preview, titled VIA.
        ModalRecorder windows(kResultOk);
        w.button(Tfrvia::Print)->click();
        EXPECT_EQ(windows.titles, QStringList{"VIA"});
    }
    // Deleted after loading: printing shows a single message naming V1.
    unit.dm.ExecSql("DELETE FROM via_tran WHERE TR_NO = 'V1'");
    {
        ModalRecorder windows(kResultOk);
        w.button(Tfrvia::Print)->click();
        ASSERT_EQ(windows.texts.size(), 1);
        EXPECT_TRUE(windows.texts[0].contains("V1"));
    }
}
