// The main window's "Import ORAM": the messages, the question and its answers.

#include "ui/app/fpapmain.h"
#include "ui/import/oramimportaction.h"

#include "core/app/datamod.h"
#include "core/import/oramimport.h"

#include "support/accesslike.h"
#include "support/modalrecorder.h"
#include "support/testdata.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace tavek;

namespace {

// Column order of the screening table. Each row in these tests lists its values in this order.
const QStringList kScreening = {"hc", "RID", "ScreenDate", "FName", "LName", "CID"};

struct OramFolder {
    test::RegisteredUnit unit;
    test::AccessLikeFile file;
    import::OramFile open(const std::vector<QStringList> &screenings)
    {
        // A provider table with a single provider is written before the screenings, alongside
        // them.
        file.table("provider", {"providerid", "providername"}, std::vector<QStringList>{{"1", "ผู้ตรวจ"}});
        file.table("screening", kScreening, screenings);
        // The ORAM file is opened over the tables built in memory, not from a file on disk.
        return import::openOramFile(file.tables());
    }
    // Counts the VIA screenings stored in the unit, which is where ORAM rows end up.
    int screenings() { return unit.dm.main().scalar("SELECT COUNT(*) FROM via_tran").toInt(); }
};

} // namespace

TEST(OramImportWindow, AsksWithTheCountAndSaysWhatWasAdded)
{
    OramFolder f;
    import::OramFile file = f.open({{"S5063", "1", "2010-03-01 00:00:00", "สมศรี", "ใจดี", "3500100012345"},
                                    {"S5063", "2", "2010-03-01 00:00:00", "มาลี", "ศรีสุข", "3500100012346"}});
    // Every window gets Ok and its title and text are recorded. Two windows are expected: the
    // confirmation question carrying the count, then the result.
    test::ModalRecorder answers(ui::kResultOk);
    ui::importOramFile(f.unit.dm, file, nullptr);
    ASSERT_EQ(answers.titles.size(), 2);
    EXPECT_EQ(answers.titles[0], import::kOramTitle);
    EXPECT_EQ(answers.texts[0], QStringLiteral("Import ข้อมูล VIA จาก ORAM จำนวน 2 ราย  ต้องการยืนยันการ Import"));
    // With 2 rows read and none already stored, 2 are added and 0 are skipped.
    EXPECT_TRUE(answers.texts[1].startsWith(QStringLiteral("Import เรียบร้อยแล้ว\nอ่านข้อมูล ORAM 2 ราย\nเพิ่ม 2 ราย  มีอยู่แล้วจึงข้าม 0 ราย")))
        << answers.texts[1].toStdString();
    EXPECT_EQ(f.screenings(), 2);
}

TEST(OramImportWindow, NotImportingOrAnEmptyFileChangesNothing)
{
    {
        OramFolder f;
        import::OramFile file = f.open({{"S5063", "1", "2010-03-01 00:00:00", "สมศรี", "ใจดี", "3500100012345"}});
        // Cancel at the confirmation question ends the import. Nothing reaches via_tran, and no
        // PER_CODE id_setup row is written.
        test::ModalRecorder answers(ui::kResultCancel); // "ไม่ Import"
        ui::importOramFile(f.unit.dm, file, nullptr);
        EXPECT_EQ(answers.titles.size(), 1);
        EXPECT_EQ(f.screenings(), 0);
        EXPECT_EQ(f.unit.dm.main().scalar("SELECT COUNT(*) FROM id_setup WHERE ID_TYPE = 'PER_CODE'").toInt(), 0);
    }
    OramFolder f;
    import::OramFile file = f.open({});
    test::ModalRecorder answers(ui::kResultOk);
    ui::importOramFile(f.unit.dm, file, nullptr);
    EXPECT_EQ(answers.texts, QStringList{QStringLiteral("ไม่มีข้อมูล ORAM ที่ต้องการ Import")});
    EXPECT_EQ(f.unit.dm.main().scalar("SELECT COUNT(*) FROM id_setup WHERE ID_TYPE = 'PER_CODE'").toInt(), 0);
}

TEST(OramImportWindow, TheMainWindowButtonOpensTheChosenFileAndSaysWhyItIsRefused)
{
    test::RegisteredUnit unit;
    int chosen = 0;
    // A database that is not an ORAM one. `chosen` counts how often the chooser is asked.
    QString file = QStringLiteral(TAVEK_TEST_DATA "/DateTestDatabase.mdb");
    const ui::OramFileChooser previous = ui::setOramFileChooser([&](QWidget *) {
        ++chosen;
        return file;
    });
    test::ModalRecorder answers(ui::kResultOk);
    ui::Tfrpapmain main(unit.dm);
    main.button(ui::MainButton::ImportOram)->click();
    EXPECT_EQ(chosen, 1);
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_TRUE(answers.texts[0].contains(QStringLiteral("ไม่ใช่ฐานข้อมูลของระบบ ORAM"))) << answers.texts[0].toStdString();
    // A cancelled dialog does nothing more.
    file.clear();
    main.button(ui::MainButton::ImportOram)->click();
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(answers.texts.size(), 1);
    ui::setOramFileChooser(previous);
}
