/*
 * Checks the main window Tfrpapmain over a temporary data folder: its groups and captions, and
 * what its first show does. That covers the banner, the counts filled in later, the buttons a
 * unit's flags allow and the one-time upgrade of the databases. It also checks the buttons and
 * letter keys that open other windows, and the first-run window Tfrfirst, which registers a unit.
 * Windows these open are captured by a ModalRecorder, so the tests read the titles or texts of
 * what opened without anything staying on screen. A unit is registered through FirstRun on a Tdm
 * for the folder before the main window is built on that Tdm.
 */
#include "core/app/datamod.h"
#include "ui/app/ffirst.h"
#include "core/app/firstrun.h"
#include "ui/app/fpapmain.h"
#include "ui/shared/messages.h"

#include "support/modalrecorder.h"
#include "support/testdata.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <QDir>
#include <QFile>

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace tavek;
using namespace tavek::ui;

using test::ModalRecorder;

TEST(MainWindow, ShowsTheEightGroupsAndEveryCaption)
{
    test::TempDataFolder folder;
    Tdm dm(folder.path());
    FirstRun(dm).registerUnit(QStringLiteral("S5063"));
    Tfrpapmain main(dm);
    QStringList groups;
    // findChildren returns the group boxes in the order they were made children, so the comparison
    // checks their order as well.
    for (QGroupBox *g : main.findChildren<QGroupBox *>())
        groups << g->title();
    EXPECT_EQ(groups, (QStringList{"Pap Smear", "Cytology", "VIA", "Refer / Treatment / FollowUp", "Colposcopy",
                                   "Population", "Import/Export", "Report/Setup"}));
    EXPECT_EQ(main.button(MainButton::Pap)->text(), QStringLiteral(" บันทึก Pap Smear  [P]"));
    EXPECT_EQ(main.button(MainButton::UpgradePop)->text(),
              QStringLiteral("UpGrade POP \nฐานประชากรจังหวัด\n[เฉพาะ Upgrade ครั้งแรก]"));
    EXPECT_EQ(main.button(MainButton::Cytology)->text(), QStringLiteral("บันทึกผล Cytology \n[C]"));
    EXPECT_EQ(main.button(MainButton::Indicators)->text(), QStringLiteral("ตัวชี้วัดการคัดกรอง"));
    // findChildren searches the whole window, so 22 counts every push button, including those
    // inside the groups.
    EXPECT_EQ(main.findChildren<QPushButton *>().size(), 22);
    EXPECT_EQ(main.version()->text(), QStringLiteral("Tavek 2010 [Build 1.30] "));
}

TEST(MainWindow, FirstShowLoadsTheBannerAndAppliesTheButtonRule)
{
    test::TempDataFolder folder;
    // T0001 has only the fourth flag set to Y, and T0002 has the first flag as well. Cytology,
    // ReceiveRefer and Colposcopy are expected enabled at T0001 and disabled at T0002, and Pap
    // enabled at both.
    test::addHospital(folder.papDb(), QStringLiteral("T0001"), {{}, {}, {}, QStringLiteral("Y")});
    test::addHospital(folder.papDb(), QStringLiteral("T0002"), {QStringLiteral("Y"), {}, {}, QStringLiteral("Y")});
    for (const auto &[code, enabled] : {std::pair{"T0001", true}, std::pair{"T0002", false}}) {
        // A fresh Tdm on each pass, so each unit is registered and read through its own objects
        // over the same folder.
        Tdm dm(folder.path());
        FirstRun(dm).registerUnit(QString::fromLatin1(code));
        Tfrpapmain main(dm);
        main.show();
        EXPECT_EQ(main.banner()->text(), dm.banner());
        EXPECT_TRUE(main.banner()->text().endsWith(QStringLiteral(" จ.เชียงใหม่")));
        // The lists' counts follow once the window is on screen, counted in the background.
        for (int wait = 0; wait < 1000 && !main.button(MainButton::Recall)->text().contains(u'('); ++wait)
            QTest::qWait(10);
        // The poll waits at most 1000 rounds of 10 ms for Recall's caption to gain its count in
        // parentheses. Failsafe's count is then expected to be 0 in this folder.
        EXPECT_EQ(main.button(MainButton::Failsafe)->text(), QStringLiteral("ติดตามผลผิดปกติ (0)"));
        EXPECT_TRUE(main.button(MainButton::Recall)->text().startsWith(QStringLiteral("ผู้ถึงกำหนดตรวจคัดกรอง (")));
        for (MainButton b : {MainButton::Cytology, MainButton::ReceiveRefer, MainButton::Colposcopy})
            EXPECT_EQ(main.button(b)->isEnabled(), enabled) << code;
        EXPECT_TRUE(main.button(MainButton::Pap)->isEnabled());
    }
}

TEST(MainWindow, FirstShowUpgradesOnceAndAFailedUpgradeLeavesTheUnitUnloaded)
{
    test::RegisteredUnit unit;
    // Dropping UNIT_NAME gives the first show something to upgrade. The column comes back with no
    // message shown.
    unit.dm.ExecSql(QStringLiteral("ALTER TABLE pap_tran DROP COLUMN UNIT_NAME"));
    {
        ModalRecorder none(kResultOk);
        Tfrpapmain main(unit.dm);
        main.show();
        EXPECT_TRUE(unit.dm.main().columnNames("pap_tran").contains("UNIT_NAME"));
        EXPECT_EQ(main.banner()->text(), unit.dm.banner());
        EXPECT_TRUE(none.titles.isEmpty());
        unit.dm.ExecSql(QStringLiteral("ALTER TABLE pap_tran DROP COLUMN UNIT_NAME"));
        main.hide();
        // After the column is dropped again, a second show of the same window leaves it missing,
        // so the upgrade runs once per window.
        main.show(); // shown again: no second upgrade
        EXPECT_FALSE(unit.dm.main().columnNames("pap_tran").contains("UNIT_NAME"));
    }
    {
        // A step that cannot be done without stopping the upgrade is said; the unit loads.
        const QString image = unit.dm.folder().imageFolder();
        // The image folder is replaced by a plain file of the same name, so creating the folder
        // fails. The upgrade reports this in one message and goes on, and the banner still loads.
        QDir(image).removeRecursively();
        QFile blocker(image);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        ModalRecorder said(kResultOk);
        Tfrpapmain main(unit.dm);
        main.show();
        ASSERT_EQ(said.texts.size(), 1);
        EXPECT_TRUE(said.texts[0].contains(QStringLiteral("สร้าง Folder")));
        EXPECT_EQ(main.banner()->text(), unit.dm.banner());
        // Removing the file keeps this step from failing in the next part.
        QFile::remove(image);
    }
    // With pap_lab renamed, a step fails outright. Exactly one message is shown, containing the
    // checked text, and the banner stays empty because the unit was not loaded.
    unit.dm.ExecSql(QStringLiteral("ALTER TABLE pap_lab RENAME TO pap_lab_moved"));
    ModalRecorder error(kResultOk);
    Tfrpapmain main(unit.dm);
    main.show();
    ASSERT_EQ(error.texts.size(), 1);
    EXPECT_TRUE(error.texts[0].contains(QStringLiteral("ขั้นที่ 66")));
    EXPECT_TRUE(main.banner()->text().isEmpty());
}

TEST(MainWindow, AboutOpensAndExitCloses)
{
    test::TempDataFolder folder;
    Tdm dm(folder.path());
    Tfrpapmain main(dm);
    main.show();
    ModalRecorder modal(QDialog::Accepted);
    // Each click that opens a window adds its title in click order. The unregistered unit's
    // Colposcopy click adds none, which leaves four titles.
    main.button(MainButton::About)->click();
    main.button(MainButton::Pap)->click();
    main.button(MainButton::Via)->click();
    main.button(MainButton::Colposcopy)->click(); // disabled at an unregistered unit: nothing opens
    main.button(MainButton::Export)->click();
    EXPECT_EQ(modal.titles, (QStringList{QStringLiteral("About ..."), QStringLiteral("แบบบันทึกข้อมูลพื้นฐานการตรวจ Pap smear"),
                                         QStringLiteral("แบบรายงานผลการคัดกรองมะเร็งปากมดลูก ด้วยวิธี VIA"),
                                         QStringLiteral("Export ข้อมูล")}));
    // Exit hides the main window.
    main.button(MainButton::Exit)->click();
    EXPECT_FALSE(main.isVisible());
}

TEST(MainWindow, TheLettersOfTheCaptionsOpenTheirWindows)
{
    test::TempDataFolder folder;
    Tdm dm(folder.path());
    Tfrpapmain main(dm);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    // The letters are sent to the focused widget, so the window must be active and a button must
    // hold the focus.
    main.button(MainButton::About)->setFocus();
    ModalRecorder modal(QDialog::Accepted);
    for (Qt::Key letter : {Qt::Key_P, Qt::Key_V, Qt::Key_L, Qt::Key_X})
        QTest::keyClick(QApplication::focusWidget(), letter);
    // L: colposcopy is disabled at an unregistered unit; X is no letter of a caption.
    EXPECT_EQ(modal.titles, (QStringList{QStringLiteral("แบบบันทึกข้อมูลพื้นฐานการตรวจ Pap smear"),
                                         QStringLiteral("แบบรายงานผลการคัดกรองมะเร็งปากมดลูก ด้วยวิธี VIA")}));
}

TEST(FirstRunWindow, RefusesNoChoiceThenRegistersTheChosenUnit)
{
    test::TempDataFolder folder;
    Tdm dm(folder.path());
    Tfrfirst first(dm);
    EXPECT_EQ(first.windowTitle(), QStringLiteral("กำหนดข้อมูลเริ่มต้นระบบ"));
    EXPECT_EQ(first.provinceBanner()->text(), QStringLiteral("จังหวัดเชียงใหม่"));
    // Item 0 is the placeholder that stands for no choice.
    EXPECT_EQ(first.hospitalList()->itemText(0), QStringLiteral("<โปรดเลือก>"));
    // The bytes of pap.db before any action, to show that the refused accept and the cancel left
    // the file untouched.
    const QByteArray before = test::fileBytes(folder.papDb());
    {
        ModalRecorder modal(kResultOk);
        first.show();
        // Accept with the placeholder still chosen shows one message with the checked title, and
        // the window stays open.
        first.accept();
        EXPECT_EQ(modal.titles, QStringList{QStringLiteral("กำหนดค่าเริ่มต้นระบบ")});
        EXPECT_TRUE(first.isVisible());
    }
    first.reject(); // Cancel: nothing written
    EXPECT_EQ(test::fileBytes(folder.papDb()), before);
    EXPECT_FALSE(dm.isRegistered());

    Tfrfirst again(dm);
    // The hospital is chosen by its item data, the code S5063. Accept then registers it.
    again.hospitalList()->setCurrentIndex(again.hospitalList()->findData(QStringLiteral("S5063")));
    again.show();
    again.accept();
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(dm.values().org_code, QStringLiteral("S5063"));
}
