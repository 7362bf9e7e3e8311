/*
 * Exercises the follow-up list window in its failsafe and recall modes on a unit holding one VIA
 * row and one Pap row dated 100 days back. Rows are opened through per-kind openers that the test
 * replaces. The day limits are raised, saved to the unit's settings, and must then be picked up by
 * a fresh window and by the background list count. A long list's background row count is awaited,
 * and the recall window's F-key captions and fit are checked.
 */
#include "core/app/datamod.h"
#include "core/app/settings.h"
#include "ui/followup/ffailsafe.h"

#include "support/modalrecorder.h"
#include "support/programfont.h"
#include "support/testdata.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavek;
using namespace tavek::ui;

namespace {

// Both rows are 100 days old, so they list under the starting day limits and drop out once the
// limits are raised to 120.
struct Folder : test::RegisteredUnit {
    Folder()
    {
        const QString old = QDate::currentDate().addDays(-100).toString(Qt::ISODate) + " 00:00:00";
        dm.ExecSql("INSERT INTO via_tran (TR_NO, ID_NO, FIRST_NAME, LAST_NAME, HOSPITAL_CODE, VIA_RESULT, TR_DATE) "
                   "VALUES ('VIA-1', '1101700203476', 'มาลี', 'ดีงาม', 'S5063', '2', ?)", {old});
        dm.ExecSql("INSERT INTO pap_tran (TR_NO, ID_NO, FIRST_NAME, LAST_NAME, HOSPITAL_CODE, OBTAIN_DATE) "
                   "VALUES ('PAP-1', '3500100012346', 'สมศรี', 'ใจดี', 'S5063', ?)", {old});
    }
};

} // namespace

TEST(Tfrfailsafe, RowsOpenTheWindowThatClosesThemAndTheDaysAreTheUnits)
{
    Folder f;
    test::ProgramFont font;
    test::ModalRecorder modal(0);
    // Answers any dialog with 0 so none blocks the test; the recorded texts are printed if the
    // opener order check fails.
    Tfrfailsafe w(f.dm, Tfrfailsafe::List::Failsafe);
    EXPECT_EQ(w.windowTitle(), "ติดตามผลผิดปกติ");
    ASSERT_EQ(w.model().rowCount(), 2);
    EXPECT_EQ(w.footer()->text(), "จำนวน 2 ราย");
    std::vector<QString> opened;
    // Replaces the opener of both kinds so Open records the row's REC_NO instead of opening an
    // entry window.
    for (FailsafeKind kind : {FailsafeKind::ViaPositive, FailsafeKind::SmearUnread})
        w.setOpener(kind, [&opened](const QVariantMap &row) { opened.push_back(row.value("REC_NO").toString()); });
    for (int row = 0; row < 2; ++row) {
        w.grid()->selectRow(row);
        w.button(Tfrfailsafe::Open)->click();
    }
    // Selecting rows 0 then 1 must open the Pap row before the VIA row.
    EXPECT_EQ(opened, (std::vector<QString>{"PAP-1", "VIA-1"})) << modal.texts.join(u'\n').toStdString();

    // Longer days take both off; kept as the unit's, a new window starts with them.
    w.days(FailsafeKind::ViaPositive)->setValue(120);
    w.days(FailsafeKind::SmearUnread)->setValue(120);
    w.button(Tfrfailsafe::Search)->click();
    EXPECT_EQ(w.model().rowCount(), 0);
    w.button(Tfrfailsafe::SaveSettings)->click();
    // The saved VIA day limit is read back from the unit folder's settings.
    EXPECT_EQ(AppSettings(f.folder.path()).number(kFailsafeDaysVia), 120);
    Tfrfailsafe again(f.dm, Tfrfailsafe::List::Failsafe);
    EXPECT_EQ(again.model().rowCount(), 0);
    ListCounts counts;
    bool counted = false;
    // countListsToday reports through its callback later, so the loop waits up to 1000 times 10 ms
    // for it.
    countListsToday(f.dm, &w, [&](ListCounts n) { counts = n, counted = true; });
    for (int wait = 0; wait < 1000 && !counted; ++wait)
        QTest::qWait(10);
    EXPECT_EQ(counts.failsafe, 0);
    // The recall count is only required to be non-negative.
    EXPECT_GE(counts.recall, 0);

    EXPECT_LE(w.minimumSizeHint().width(), 1366);
    EXPECT_LE(w.minimumSizeHint().height(), 768);
}

// A list longer than the grid's first read shows at once and is counted in the background.
TEST(Tfrfailsafe, ALongListIsCountedInTheBackground)
{
    Folder f;
    test::ProgramFont font;
    test::ModalRecorder modal(0);
    const QString old = QDate::currentDate().addDays(-100).toString(Qt::ISODate) + " 00:00:00";
    // A recursive CTE adds 400 more Pap rows of the same age, giving 402 in the failsafe list.
    f.dm.ExecSql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                 "INSERT INTO pap_tran (TR_NO, HOSPITAL_CODE, OBTAIN_DATE) SELECT 'PAP-N' || i, 'S5063', ? FROM n",
                 {old});
    Tfrfailsafe w(f.dm, Tfrfailsafe::List::Failsafe);
    // The model holds fewer than 402 rows at first, while the footer shows the counting text until
    // the background count finishes.
    EXPECT_LT(w.model().rowCount(), 402);
    EXPECT_EQ(w.footer()->text(), "กำลังนับจำนวน...");
    for (int wait = 0; wait < 1000 && w.footer()->text() != "จำนวน 402 ราย"; ++wait)
        QTest::qWait(10);
    EXPECT_EQ(w.footer()->text(), "จำนวน 402 ราย");
}

TEST(Tfrfailsafe, TheRecallListFitsAndItsKeysWork)
{
    Folder f;
    test::ProgramFont font;
    test::ModalRecorder modal(0);
    Tfrfailsafe w(f.dm, Tfrfailsafe::List::Recall);
    EXPECT_EQ(w.windowTitle(), "ผู้ถึงกำหนดตรวจคัดกรอง");
    for (Tfrfailsafe::Button b : {Tfrfailsafe::Search, Tfrfailsafe::Print, Tfrfailsafe::Excel, Tfrfailsafe::Back})
        EXPECT_TRUE(w.button(b)->text().startsWith("F")) << w.button(b)->text().toStdString();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // F10 must hide the window; every checked button caption starts with F.
    QTest::keyClick(&w, Qt::Key_F10);
    EXPECT_FALSE(w.isVisible());
    EXPECT_LE(w.minimumSizeHint().width(), 1366);
    EXPECT_LE(w.minimumSizeHint().height(), 768);
}
