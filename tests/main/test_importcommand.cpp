/*
 * Tests the import command end to end. It checks how its command line is parsed, then runs the
 * program through `test::runProgram` against a registered unit's data folder and checks the
 * printed counts, the exit codes and error text, the rows in `pap_tran` and the `--pdf` list. Each
 * test builds its own transfer file with `SaveDsToFile` under the unit's `scramble_key`. `rows`
 * takes snapshots of the table so a test can show that failing runs left it unchanged.
 */
#include "main/commandline.h"

#include "core/db/database.h"
#include "core/exchange/exim.h"
#include "support/program.h"
#include "support/testdata.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlRecord>

#include <gtest/gtest.h>

using namespace tavek;
using exchange::Section;

namespace {

using Outcome = test::ProgramRun;

// Puts `import --data <folder>` before the given arguments, so each run works on that folder's
// unit; the result carries the exit code, stdout and stderr.
Outcome tavekImport(const QString &data, const QStringList &args)
{
    return test::runProgram(QStringList{"import", "--data", data} + args);
}

// Returns one string per row, with the cells joined by '|' in rowid order, so two snapshots are
// equal only if the rows, their values and their order all match. The table name goes into the SQL
// text as is.
QStringList rows(db::Database &db, const char *table)
{
    QStringList all;
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table)));
    while (q.next()) {
        QStringList cells;
        // `QVariant::toString` turns NULL into an empty string, so a NULL cell and an empty cell
        // look the same here.
        for (int i = 0; i < q.record().count(); ++i)
            cells << q.value(i).toString();
        all << cells.join(u'|');
    }
    return all;
}

} // namespace

TEST(ImportCommand, TheCommandLineTakesAFileAndItsClasses)
{
    const CommandLine cl = CommandLine::parse({"import", "P1.Tavek10", "--take", "new,older"});
    EXPECT_EQ(cl.verb, CommandLine::Verb::Import);
    EXPECT_EQ(cl.file, QStringLiteral("P1.Tavek10"));
    EXPECT_EQ(cl.take, QStringLiteral("new,older"));
    // With no `--take`, the classes default to `new,edit`. A missing file, a second file, `--take`
    // without a value, and `--take` on another verb each make the line Invalid.
    EXPECT_EQ(CommandLine::parse({"import", "P1.Tavek10"}).take, QStringLiteral("new,edit"));
    EXPECT_EQ(CommandLine::parse({"import"}).verb, CommandLine::Verb::Invalid);
    EXPECT_EQ(CommandLine::parse({"import", "a", "b"}).verb, CommandLine::Verb::Invalid);
    EXPECT_EQ(CommandLine::parse({"import", "a", "--take"}).verb, CommandLine::Verb::Invalid);
    EXPECT_EQ(CommandLine::parse({"check", "--take", "new"}).verb, CommandLine::Verb::Invalid);
}

// The counts of each class and of what was merged, skipped and refused; older
// records only with --take older; every problem exits non-zero changing nothing.
TEST(ImportCommand, PrintsTheCountsAndChangesNothingOnAProblem)
{
    test::RegisteredUnit unit;
    const QDateTime local{QDate(2010, 3, 2), QTime(8, 0)}, sent{QDate(2010, 3, 1), QTime(8, 0)};
    // The local copy of the `-b` record is dated one day later than the copy in the file, so the
    // file's copy is classed as older.
    unit.dm.ExecSql("INSERT INTO pap_tran (TR_NO, FIRST_NAME, LAST_NAME, LAST_UPDATE) VALUES "
                    "('H0001-00000002-b', 'สมศรี', 'ใจดี', '2010-03-02 08:00:00')");
    const QString path = QDir(unit.folder.path()).filePath("PH0001-1003051407.Tavek10");
    exchange::TransferTable smears(Section::PapTran);
    // Three rows go into the file. The classes count only two of them, and the third shows up only
    // as refused, so the count of 2 below also shows that the quoted row neither landed nor harmed
    // the table.
    for (const char *number : {"H0001-00000001-a", "H0001-00000002-b", "x';DROP TABLE pap_tran;--"}) {
        const qsizetype r = smears.appendRow();
        smears.setValue(r, u"TR_NO", QString::fromLatin1(number));
        smears.setValue(r, u"FIRST_NAME", QStringLiteral("สมศรี"));
        smears.setValue(r, u"LAST_NAME", QStringLiteral("ใจดี"));
        smears.setValue(r, u"LAST_UPDATE", sent);
    }
    exchange::SaveDsToFile(smears, QStringLiteral("PAP_TRAN"), path, unit.dm.values().scramble_key);

    // With the default `new,edit`, the new row is merged and the older one is skipped, so the
    // local `LAST_UPDATE` stays.
    Outcome r = tavekImport(unit.folder.path(), {path});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("taking new,edit")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("Pap smear: 3 in file: new 1, repeat 0, edit 0, older 1, wrong 0")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("Pap smear: merged 1, skipped 1, refused 1")) << r.out.toStdString();
    EXPECT_EQ(unit.dm.main().scalar("SELECT count(*) FROM pap_tran").toInt(), 2);
    EXPECT_EQ(unit.dm.main().scalar("SELECT LAST_UPDATE FROM pap_tran WHERE TR_NO = 'H0001-00000002-b'").toString(),
              local.toString("yyyy-MM-dd HH:mm:ss"));

    // With `--take older`, the older row replaces the local one and takes the file's date; the row
    // merged by the first run now counts as a repeat.
    r = tavekImport(unit.folder.path(), {path, "--take", "older"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("merged 1, skipped 1, refused 1")) << r.out.toStdString(); // the first is a repeat now
    EXPECT_EQ(unit.dm.main().scalar("SELECT LAST_UPDATE FROM pap_tran WHERE TR_NO = 'H0001-00000002-b'").toString(),
              sent.toString("yyyy-MM-dd HH:mm:ss"));

    // Snapshot taken before the failing runs; the check at the end shows none of them changed a
    // row.
    const QStringList before = rows(unit.dm.main(), "pap_tran");
    const QString damaged = QDir(unit.folder.path()).filePath("PH0001-damaged.Tavek10");
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Keeps only the first 40 bytes, so the file is cut short.
        f.write(test::fileBytes(path).left(40));
    }
    // Files that hold no section of their data set: empty, another data set's.
    const QString empty = QDir(unit.folder.path()).filePath("PH0001-empty.Tavek10");
    {
        QFile f(empty);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Same bytes as `path` under a name that starts with O instead of P. It is expected to give
    // the same error as the empty file.
    const QString renamed = QDir(unit.folder.path()).filePath("OH0001-1003051407.Tavek10");
    ASSERT_TRUE(QFile::copy(path, renamed));
    struct Bad {
        QStringList args;
        int code;
        const char *says;
    };
    // A bad `--take` class exits with 2, while every file or folder problem exits with 1.
    const Bad bad[] = {
        {{path, "--take", "new,repeat"}, 2, "unknown class"},
        {{damaged}, 1, "Nothing was changed."},
        {{QDir(unit.folder.path()).filePath("absent.Tavek10")}, 1, "is not a file"},
        {{unit.folder.path()}, 1, "is not a file"},
        {{empty}, 1, "ไม่มีข้อมูลของชุด"},
        {{renamed}, 1, "ไม่มีข้อมูลของชุด"},
    };
    for (const Bad &b : bad) {
        const Outcome run = tavekImport(unit.folder.path(), b.args);
        EXPECT_EQ(run.code, b.code) << b.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(b.says))) << run.err.toStdString();
    }
    // A folder without a registered unit.
    test::TempDataFolder unregistered;
    // A folder with no registered unit is refused before anything is read into the unit's table.
    const Outcome run = tavekImport(unregistered.path(), {path});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains("not registered")) << run.err.toStdString();
    EXPECT_EQ(rows(unit.dm.main(), "pap_tran"), before);
}

// --pdf writes the printed list of what was merged, as many pages as its layout
// has; a failed import, or a list that cannot be written, leaves no list and
// changes nothing.
TEST(ImportCommand, WritesThePrintedListOfTheMergedRecords)
{
    test::RegisteredUnit unit;
    const QString path = QDir(unit.folder.path()).filePath("PH0001-1003051407.Tavek10");
    exchange::TransferTable smears(Section::PapTran);
    // Numbers are zero-padded to eight digits, so for example i = 7 gives `H0001-00000007-a`.
    for (int i = 1; i <= 60; ++i) {
        const qsizetype r = smears.appendRow();
        smears.setValue(r, u"TR_NO", QStringLiteral("H0001-%1-a").arg(i, 8, 10, QLatin1Char('0')));
        smears.setValue(r, u"FIRST_NAME", QStringLiteral("สมศรี"));
        smears.setValue(r, u"LAST_NAME", QStringLiteral("ใจดี%1").arg(i));
        smears.setValue(r, u"HOSPITAL_NAME", QStringLiteral("รพ.สต.ทดสอบ"));
        smears.setValue(r, u"OBTAIN_DATE", QDateTime(QDate(2010, 2, 1), QTime()));
        smears.setValue(r, u"LAST_UPDATE", QDateTime(QDate(2010, 3, 1), QTime(8, 0)));
    }
    exchange::SaveDsToFile(smears, QStringLiteral("PAP_TRAN"), path, unit.dm.values().scramble_key);
    const auto pdfPages = [](const QString &pdf) {
        // Counts the page objects: the `[^s]` leaves out the `/Pages` tree node, so the result is
        // the number of pages actually in the PDF.
        return int(QString::fromLatin1(test::fileBytes(pdf)).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
    };

    // A list that cannot be written: nothing is imported. /proc passes a test of
    // its access rights as root, yet no file can be made there.
    for (const QString &target : {unit.folder.path(), QStringLiteral("/proc/list.pdf")}) {
        // Both targets fail: one is a folder and the other cannot be created. The run must exit
        // with 1, print no "Merged" line and add no row.
        const Outcome unwritable = tavekImport(unit.folder.path(), {path, "--pdf", target});
        EXPECT_EQ(unwritable.code, 1) << target.toStdString();
        EXPECT_TRUE(unwritable.err.contains("Nothing was changed.")) << unwritable.err.toStdString();
        EXPECT_FALSE(unwritable.out.contains("Merged")) << unwritable.out.toStdString();
        EXPECT_EQ(unit.dm.main().scalar("SELECT count(*) FROM pap_tran").toInt(), 0) << target.toStdString();
    }

    const QString list = QDir(unit.folder.path()).filePath("list.pdf");
    Outcome r = tavekImport(unit.folder.path(), {path, "--pdf", list});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(unit.dm.main().scalar("SELECT count(*) FROM pap_tran").toInt(), 60);
    // The page count printed by the command must match the number of pages counted in the PDF.
    const QRegularExpressionMatch wrote = QRegularExpression(QStringLiteral("Wrote .*list\\.pdf \\((\\d+) pages\\)")).match(r.out);
    ASSERT_TRUE(wrote.hasMatch()) << r.out.toStdString();
    const int pages = wrote.captured(1).toInt();
    EXPECT_GT(pages, 1); // 60 lines do not fit one landscape page
    EXPECT_LT(pages, 60);
    EXPECT_EQ(pdfPages(list), pages);

    // The same file again merges nothing: a one-page list with no line.
    const QString again = QDir(unit.folder.path()).filePath("again.pdf");
    // Every row is now a repeat, so nothing is merged, yet an empty one-page list is still
    // written.
    r = tavekImport(unit.folder.path(), {path, "--pdf", again});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Merged 0 records.")) << r.out.toStdString();
    EXPECT_EQ(pdfPages(again), 1);

    const QString damaged = QDir(unit.folder.path()).filePath("PH0001-damaged.Tavek10");
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(test::fileBytes(path).left(40));
    }
    const QString none = QDir(unit.folder.path()).filePath("none.pdf");
    // A damaged input fails before the list is written, so no PDF is left behind.
    r = tavekImport(unit.folder.path(), {damaged, "--pdf", none});
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(QFileInfo::exists(none));

    // `--pdf` keeps its value for `import`, and on `check` it makes the line Invalid.
    EXPECT_EQ(CommandLine::parse({"import", "P1.Tavek10", "--pdf", "l.pdf"}).pdf, QStringLiteral("l.pdf"));
    EXPECT_EQ(CommandLine::parse({"check", "--pdf", "l.pdf"}).verb, CommandLine::Verb::Invalid);
}
