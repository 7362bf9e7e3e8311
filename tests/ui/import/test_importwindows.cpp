/*
 * Exercises the import verification window and the import action without showing any modal dialog.
 * Unit seeds two Pap records and writes exchange files into its own temporary folder. Answers
 * swaps in a modal runner that answers the verification window through a function, records the
 * text of each one-button message and answers the rest with a fixed result. Each Answers must
 * exist before the call whose windows it answers, and it puts the previous runner back when it
 * goes out of scope. The import functions then load each file, ask through the verification
 * window, merge what was chosen and report it in messages.
 */
#include "ui/app/fpapmain.h"
#include "ui/import/importcheckwindow.h"
#include "ui/import/importaction.h"
#include "ui/shared/messages.h"

#include "core/app/datamod.h"
#include "core/exchange/exim.h"
#include "core/import/exchangeimport.h"

#include "support/testdata.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavek;
using import::ImportClass;
using exchange::Section;

namespace {

// The same moment as the LAST_UPDATE seeded below, so a file row stamped with it can match a
// stored record exactly.
const QDateTime kSent{QDate(2010, 3, 1), QTime(9, 30)};

struct Unit : test::RegisteredUnit {
    QTemporaryDir outside;
    Unit()
    {
        // Two stored records. "-same" agrees with its file row in names and time. "-wrong" differs
        // in first name. Together with the file's "-new" row, each of the three file rows lands in
        // a different class, and pap_tran starts with 2 rows.
        dm.ExecSql("INSERT INTO pap_tran (TR_NO, FIRST_NAME, LAST_NAME, LAST_UPDATE) VALUES "
                   "('H0001-00000002-same', 'สมศรี', 'ใจดี', '2010-03-01 09:30:00'), "
                   "('H0001-00000003-wrong', 'มาลี', 'ใจดี', '2010-03-01 09:30:00')");
    }
    // Builds one transfer-table row per map, with each key set as a column. The table is saved
    // under its layout's name with this unit's scramble key, and the path is returned. An empty
    // vector gives a file of the section with no rows.
    QString write(const QString &name, Section section, const std::vector<QVariantMap> &rows)
    {
        const QString path = QDir(outside.path()).filePath(name);
        exchange::TransferTable t(section);
        for (const QVariantMap &v : rows) {
            const qsizetype r = t.appendRow();
            for (auto it = v.begin(); it != v.end(); ++it)
                t.setValue(r, it.key(), it.value());
        }
        exchange::SaveDsToFile(t, QString::fromLatin1(t.layout().name), path, dm.values().scramble_key);
        return path;
    }
    QString papFile()
    {
        std::vector<QVariantMap> rows;
        for (const char *number : {"H0001-00000001-new", "H0001-00000002-same", "H0001-00000003-wrong"})
            rows.push_back({{"TR_NO", number}, {"FIRST_NAME", "สมศรี"}, {"LAST_NAME", "ใจดี"}, {"LAST_UPDATE", kSent}});
        // The name's leading P goes with the PapTran section. The last test copies a population
        // file to a name of this form.
        return write("PH0001-1003051407.Tavek10", Section::PapTran, rows);
    }
    // Runs a scalar query on the main connection and returns it as an int.
    int count(const char *sql) { return dm.main().scalar(QString::fromLatin1(sql)).toInt(); }
};

// Answers each window: the verification window by a function, the rest with `answer`.
struct Answers {
    // Labels of the one-button message windows, in the order they were shown.
    QStringList texts;
    // Answers the verification window. If it is unset, that window is rejected, so nothing is
    // imported.
    std::function<int(ui::Tfrimportcheck &)> check;
    int answer = ui::kResultCancel;
    ui::ModalRunner previous;
    Answers()
    {
        previous = ui::setModalRunner([this](QDialog &d) {
            if (auto *c = qobject_cast<ui::Tfrimportcheck *>(&d))
                return check ? check(*c) : int(QDialog::Rejected);
            if (auto *m = qobject_cast<ui::TFr1button *>(&d))
                texts << m->label()->text();
            return answer;
        });
    }
    ~Answers() { ui::setModalRunner(previous); }
};

} // namespace

TEST(ImportWindows, TheVerificationWindowTicksCountsAndChooses)
{
    Unit u;
    import::ExchangeImport file(u.dm);
    file.load(u.papFile());
    ui::Tfrimportcheck w(u.dm, file);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("ตรวจสอบข้อมูล Import"));
    EXPECT_LE(w.width(), 1366);
    EXPECT_LE(w.height(), 768);
    // The row identical to a stored record gets no tick box at all. No row is an edit, so the Edit
    // box stays disabled.
    EXPECT_EQ(w.tick(ImportClass::Repeat), nullptr);
    EXPECT_TRUE(w.tick(ImportClass::New)->isChecked());
    EXPECT_FALSE(w.tick(ImportClass::Edit)->isEnabled());
    EXPECT_FALSE(w.tick(ImportClass::Wrong)->isChecked());
    EXPECT_TRUE(w.tick(ImportClass::Wrong)->isEnabled());
    EXPECT_EQ(w.tick(ImportClass::Wrong)->palette().color(QPalette::WindowText), QColor(Qt::red));
    // Only New is ticked, and one row is new, so the count reads 1. Unticking New brings it to 0.
    EXPECT_EQ(w.wanted()->text(), QStringLiteral("1 ราย"));
    EXPECT_FALSE(w.button(ui::Tfrimportcheck::Details)->isVisibleTo(&w)); // readings only
    EXPECT_EQ(w.grid()->rowCount(), 3);
    // The new row (first) is drawn blue and the wrong row (third) red, matching the Wrong box's
    // red text.
    EXPECT_EQ(w.grid()->item(0, 0)->foreground().color(), QColor(Qt::blue));
    EXPECT_EQ(w.grid()->item(2, 0)->foreground().color(), QColor(Qt::red));

    w.show();
    // Created only now, so that the earlier checks run with the previous modal runner.
    Answers answers;
    w.tick(ImportClass::New)->setChecked(false);
    EXPECT_EQ(w.wanted()->text(), QStringLiteral("0 ราย"));
    // F4 with no class ticked only raises the "choose a type" message and makes no choice.
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(answers.texts, QStringList{QStringLiteral("โปรดระบุประเภทข้อมูลที่ต้องการ Import")});
    EXPECT_FALSE(w.choice());
    w.tick(ImportClass::Wrong)->setChecked(true);
    QTest::keyClick(&w, Qt::Key_F4);
    ASSERT_TRUE(w.choice());
    EXPECT_EQ(w.choice()->word(), QStringLiteral("Wrong"));
    EXPECT_EQ(w.result(), QDialog::Accepted);

    // Enter moves on without importing; Esc cancels.
    ui::Tfrimportcheck keys(u.dm, file);
    keys.show();
    // Return on a tick box or the grid moves focus on; it neither closes the window nor toggles
    // the box.
    QTest::keyClick(keys.tick(ImportClass::New), Qt::Key_Return);
    QTest::keyClick(keys.grid(), Qt::Key_Return);
    EXPECT_TRUE(keys.isVisible());
    EXPECT_FALSE(keys.choice());
    EXPECT_TRUE(keys.tick(ImportClass::New)->isChecked());
    QTest::keyClick(&keys, Qt::Key_Escape);
    EXPECT_EQ(keys.result(), QDialog::Rejected);
    EXPECT_FALSE(keys.choice());

    ui::Tfrimportcheck all(u.dm, file);
    all.show();
    // F3 chooses every importable class at once, which is spelled "New&Edit" here.
    QTest::keyClick(&all, Qt::Key_F3);
    ASSERT_TRUE(all.choice());
    EXPECT_EQ(all.choice()->word(), QStringLiteral("New&Edit"));
}

// Cancel writes nothing; an accepted file is merged and its count asked
// about; a file of no data set says so and the next file still follows.
TEST(ImportWindows, FilesAreImportedOneAfterAnotherWithTheirMessages)
{
    Unit u;
    const QString pap = u.papFile();
    // A name with an X prefix and no rows. Its message must carry the file name, and it must not
    // stop the next file.
    const QString other = u.write("XH0001-1003051407.Tavek10", Section::PapTran, {});
    {
        Answers answers;
        // A rejected verification writes nothing (the count stays at the seeded 2) and shows no
        // message.
        answers.check = [](ui::Tfrimportcheck &) { return int(QDialog::Rejected); };
        ui::importFiles(u.dm, {pap}, nullptr);
        EXPECT_EQ(u.count("SELECT count(*) FROM pap_tran"), 2);
        EXPECT_TRUE(answers.texts.isEmpty());
    }
    Answers answers;
    // importAll is expected to close the window as accepted, so the window's own result is passed
    // back as the answer.
    answers.check = [](ui::Tfrimportcheck &c) {
        c.importAll();
        return c.result();
    };
    ui::importFiles(u.dm, {other, pap}, nullptr);
    ASSERT_EQ(answers.texts.size(), 2);
    EXPECT_TRUE(answers.texts[0].contains("XH0001-1003051407.Tavek10")) << answers.texts[0].toStdString();
    // Of 3 file rows, only the new one is merged: 1 imported and 2 not, so the count grows from 2
    // to 3.
    EXPECT_EQ(answers.texts[1], QStringLiteral("Import ข้อมูลพื้นฐานการตรวจ Pap smear จำนวน 1 ราย  เรียบร้อยแล้ว  \n"
                                               "ไม่ได้ Import 2 ราย จากทั้งหมด 3 รายในไฟล์\nต้องการให้แสดงรายละเอียดหรือไม่"));
    EXPECT_EQ(u.count("SELECT count(*) FROM pap_tran"), 3);

    // Again: nothing is new, and the message says so.
    answers.texts.clear();
    // The new row is now stored, so a second import finds nothing new.
    ui::importFiles(u.dm, {pap}, nullptr);
    ASSERT_FALSE(answers.texts.isEmpty());
    EXPECT_TRUE(answers.texts[0].startsWith(QStringLiteral("ไม่มีข้อมูล Import "))) << answers.texts[0].toStdString();
}

TEST(ImportWindows, AReferralFileNeedsNoVerificationAndTheMainWindowButtonOpensTheFiles)
{
    Unit u;
    const QString referral = u.write("RH0001-1003051407.Tavek10", Section::PapActivity,
                                     {{{"TR_NO", "H0001-00000005-act"}, {"FIRST_NAME", "สมศรี"}, {"LAST_NAME", "ใจดี"},
                                       {"LAST_UPDATE", kSent}, {"FOLLOW_TYPE", "R"}}});
    Answers answers;
    // Replaces the file dialog so the main window's Import button gets this one path. The previous
    // chooser is put back right after the click.
    const ui::ImportFileChooser previous = ui::setImportFileChooser([&](QWidget *) { return QStringList{referral}; });
    ui::Tfrpapmain main(u.dm);
    main.button(ui::MainButton::Import)->click();
    ui::setImportFileChooser(previous);
    // No check function is set, so a verification window would have been rejected. One
    // pap_activity row proves that a referral file skips that window.
    ASSERT_EQ(answers.texts.size(), 2);
    EXPECT_TRUE(answers.texts[0].startsWith(QStringLiteral("Import ข้อมูลการส่งต่อ-ติดตามการรักษา จำนวน 1 ราย"))) << answers.texts[0].toStdString();
    EXPECT_EQ(answers.texts[1], QStringLiteral("Import ข้อมูลการส่งต่อ-ติดตามเรียบร้อย"));
    EXPECT_EQ(u.count("SELECT count(*) FROM pap_activity"), 1);
}

// A file holding nothing of its data set is said to be so, without a
// verification window and without a "no data" message of an empty import.
TEST(ImportWindows, AFileWithNothingOfItsKindIsSaidToBeSo)
{
    Unit u;
    // A population file copied under a Pap-style name. Its contents do not belong to the data set
    // its name claims.
    const QString population = u.write("OH0001-1003051407.Tavek10", Section::PopTran, {{{"POP_NO", "H0001-00000001-p"}}});
    const QString renamed = QDir(u.outside.path()).filePath("PH0001-1003051408.Tavek10");
    ASSERT_TRUE(QFile::copy(population, renamed));
    Answers answers;
    bool verified = false;
    answers.check = [&](ui::Tfrimportcheck &) {
        verified = true;
        return int(QDialog::Rejected);
    };
    ui::importFiles(u.dm, {renamed}, nullptr);
    // The mismatch is reported in one message naming the file, before any verification window is
    // shown.
    EXPECT_FALSE(verified);
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_TRUE(answers.texts[0].contains(QStringLiteral("ไม่มีข้อมูลของชุด"))) << answers.texts[0].toStdString();
    EXPECT_TRUE(answers.texts[0].contains("PH0001-1003051408.Tavek10")) << answers.texts[0].toStdString();
}
