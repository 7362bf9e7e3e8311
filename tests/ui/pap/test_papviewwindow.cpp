/*
 * Checks the read-only Pap viewer Tfrshowpap, opened through its static show_all, show_only_pap
 * and show_only_lab functions or through the Pap window's CytoView button. ReadSmear writes visit
 * V1 with a pap_lab row and one selected pap_lab_sub row, so both the request and result pages
 * have something to show. whileShown puts in a runner that catches the viewer when it is run
 * modally, checks it while shown, closes it with OK and then puts the previous runner back.
 * Messages the Pap window gives instead of the viewer are caught with ModalRecorder.
 */
#include "core/app/datamod.h"
#include "ui/pap/fpap.h"
#include "ui/pap/papviewwindow.h"

#include "support/modalrecorder.h"
#include "support/testdata.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace tavek;
using namespace tavek::ui;
using test::ModalRecorder;

namespace {

const QString kTitle = QStringLiteral("แสดงข้อมูลใบส่งตรวจ Pap Smear");

// A smear read as abnormal.
struct ReadSmear : test::RegisteredUnit {
    ReadSmear()
    {
        // PAP_NO 7 and the PERTINEN_HIS text are what the request page is checked for below.
        dm.ExecSql("INSERT INTO pap_tran (TR_NO, PAP_NO, FIRST_NAME, LAST_NAME, HOSPITAL_CODE, ADDRESS, AREA_CODE, LAW_ADDRESS, "
                   "LAW_AREA_CODE, PERTINEN_HIS) VALUES ('V1', '7', 'มาลี', 'ใจดี', 'S5063', '112/45', '500101', '112/45', "
                   "'500101', 'ตกขาว')");
        dm.ExecSql("INSERT INTO pap_lab (TR_NO, TRAN_NO, CATE_200, ADEQUACY, ADEQUACY_PRESENCE) VALUES ('V1', 'L1', 'Y', '010', '011')");
        // With CATE_200 ticked, this selected sub-category row is the viewer's only result detail;
        // the squamous box is expected ticked.
        dm.ExecSql("INSERT INTO pap_lab_sub (TRAN_NO, TR_NO, CATE_TYPE, CATE_SUB, SELECT_FLAG) VALUES ('F1', 'V1', 'CATE_2', '211', 'Y')");
    }
};

// Opens the viewer through a page choice and hands it to a check while it is shown.
void whileShown(const std::function<void(Tdm &, QWidget *)> &open, Tdm &dm, const std::function<void(Tfrshowpap &)> &check)
{
    // shown stays false if open() never runs a viewer, and the check at the end then fails; any
    // other dialog is cancelled.
    bool shown = false;
    ModalRunner previous = setModalRunner([&](QDialog &d) {
        auto *viewer = qobject_cast<Tfrshowpap *>(&d);
        if (!viewer)
            return kResultCancel;
        shown = true;
        viewer->show();
        check(*viewer);
        // Clicking OK sets the viewer's result, which the runner returns to the code that ran it.
        viewer->okButton()->click();
        return viewer->result();
    });
    open(dm, nullptr);
    setModalRunner(previous);
    EXPECT_TRUE(shown);
}

} // namespace

TEST(PapViewer, ShowsThePagesAskedForReadOnlyAndOKCloses)
{
    ReadSmear s;
    struct Case {
        std::function<void(Tdm &, const QString &, QWidget *)> open;
        bool request, result;
    };
    // Each entry gives which pages a function shows; the current page is the request page when it
    // is shown, otherwise the result page.
    const Case cases[] = {
        {Tfrshowpap::show_all, true, true},
        {Tfrshowpap::show_only_pap, true, false},
        {Tfrshowpap::show_only_lab, false, true},
    };
    for (const Case &c : cases)
        whileShown([&](Tdm &dm, QWidget *parent) { c.open(dm, QStringLiteral("V1"), parent); }, s.dm, [&](Tfrshowpap &w) {
            EXPECT_EQ(w.windowTitle(), kTitle);
            EXPECT_EQ(w.pages()->isTabVisible(Tfrshowpap::Request), c.request);
            EXPECT_EQ(w.pages()->isTabVisible(Tfrshowpap::Result), c.result);
            EXPECT_EQ(w.pages()->currentIndex(), c.request ? Tfrshowpap::Request : Tfrshowpap::Result);
            // field() finds a widget by its label text, and the cast confirms the kind of widget
            // behind it.
            auto *papNo = qobject_cast<QLineEdit *>(w.field(QStringLiteral("Pap No.")));
            ASSERT_NE(papNo, nullptr);
            EXPECT_EQ(papNo->text(), "7");
            EXPECT_TRUE(papNo->isReadOnly());
            auto *history = qobject_cast<QPlainTextEdit *>(w.field(QStringLiteral("Pertinent Clinical History")));
            ASSERT_NE(history, nullptr);
            EXPECT_TRUE(history->isReadOnly());
            auto *squamous = qobject_cast<QCheckBox *>(w.field(QStringLiteral("Epithelial cells abnormalities : Squamous cell")));
            ASSERT_NE(squamous, nullptr);
            EXPECT_TRUE(squamous->isChecked());
            // The check box is kept from changing by ignoring mouse events rather than being
            // disabled.
            EXPECT_TRUE(squamous->testAttribute(Qt::WA_TransparentForMouseEvents));
        });
}

TEST(PapViewer, FitsASmallScreen)
{
    ReadSmear s;
    // Built straight from papView with all pages, without a modal run.
    Tfrshowpap w(papView(s.dm, QStringLiteral("V1")), Tfrshowpap::Pages::All);
    w.show();
    // Both pages are checked, since each may need a different size.
    for (int page : {Tfrshowpap::Request, Tfrshowpap::Result}) {
        w.pages()->setCurrentIndex(page);
        EXPECT_LE(w.minimumSizeHint().width(), 1366);
        EXPECT_LE(w.minimumSizeHint().height(), 728); // a 1366×768 screen less its task bar
        EXPECT_LE(w.width(), 1366);
        EXPECT_LE(w.height(), 728);
    }
}

TEST(PapViewer, ThePapWindowShowsTheLoadedVisitsResultOrSaysWhatIsMissing)
{
    ReadSmear s;
    Tfrpap w(s.dm);
    w.show();
    {
        // With nothing loaded, CytoView says so in one message instead of opening a viewer.
        ModalRecorder windows(kResultOk); // nothing loaded
        w.button(Tfrpap::CytoView)->click();
        EXPECT_EQ(windows.titles, QStringList{QStringLiteral("ดูผลเซลล์")});
        ASSERT_EQ(windows.texts.size(), 1);
        EXPECT_TRUE(windows.texts[0].startsWith(QStringLiteral("โปรดเลือกข้อมูลพื้นฐานการตรวจ Pap smear")));
    }
    ASSERT_TRUE(w.visit().load("V1"));
    // From the Pap window the viewer shows only the result page, with the lab's TRAN_NO L1 as Ref
    // Cytologic No.
    whileShown([&](Tdm &, QWidget *) { w.button(Tfrpap::CytoView)->click(); }, s.dm, [](Tfrshowpap &viewer) {
        EXPECT_FALSE(viewer.pages()->isTabVisible(Tfrshowpap::Request));
        EXPECT_EQ(qobject_cast<QLineEdit *>(viewer.field(QStringLiteral("Ref Cytologic No.")))->text(), "L1");
    });

    // V2 has no pap_lab row, so it has not been read.
    s.dm.ExecSql("INSERT INTO pap_tran (TR_NO, PAP_NO, FIRST_NAME, HOSPITAL_CODE) VALUES ('V2', '8', 'สมศรี', 'S5063')");
    ASSERT_TRUE(w.visit().load("V2"));
    {
        ModalRecorder windows(kResultOk); // a smear not read yet: said, no empty viewer
        w.button(Tfrpap::CytoView)->click();
        EXPECT_EQ(windows.titles, QStringList{QStringLiteral("ดูผลเซลล์")});
        EXPECT_EQ(windows.texts, QStringList{QStringLiteral("Pap smear รายการนี้ยังไม่มีผลการอ่านเซลล์วิทยา")});
    }
    ASSERT_TRUE(w.visit().load("V1"));
    // V1 is loaded before its row is deleted, so the viewer's own read fails and an error naming
    // V1 is shown.
    s.dm.ExecSql("DELETE FROM pap_tran WHERE TR_NO = 'V1'"); // deleted meanwhile: said, no empty viewer
    ModalRecorder windows(kResultOk);
    w.button(Tfrpap::CytoView)->click();
    EXPECT_EQ(windows.titles, QStringList{QStringLiteral("ข้อผิดพลาด")});
    ASSERT_EQ(windows.texts.size(), 1);
    EXPECT_TRUE(windows.texts[0].contains("V1"));
}
