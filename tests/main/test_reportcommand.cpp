/*
 * Tests the report and indicators verbs in two ways: their option parsers are called directly, and
 * the built program is run as a child process against a temporary data folder. Parser tests go
 * through CommandLine::parse to find the verb and its remaining arguments, then pass those to
 * parseReportRequest or parseIndicatorsCommand. A refusal there is an Error whose message must
 * contain a given phrase. Program tests seed the register in a TempDataFolder, write into a
 * QTemporaryDir, and compare the written CSV text, the summary file beside it, the exit code and
 * standard error. Refusals are checked for exit code 1, and most also for a message and for no
 * output file.
 */
#include "main/commandline.h"
#include "main/indicatorscommand.h"
#include "main/reportcommand.h"

#include "core/db/database.h"
#include "core/error.h"
#include "core/statistics/reportoutput.h"
#include "core/statistics/seededregister.h"
#include "support/testdata.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavek;

namespace {

// Exit code and standard error of one run of the program. Standard output is not kept, so the PDF
// test below starts its own QProcess to read the "Wrote ..." line.
struct ProgramRun {
    int code = -1;
    QString err;
};

ProgramRun runProgram(const QStringList &arguments)
{
    QProcess program;
    program.start(QStringLiteral(TAVEK_PROGRAM), arguments);
    // Waits at most 60 seconds for the child to end before its exit code and standard error are
    // read.
    program.waitForFinished(60000);
    return {program.exitCode(), QString::fromUtf8(program.readAllStandardError())};
}

// Whole file as UTF-8 text. A missing or unreadable file gives an empty string, so an output that
// was never written fails the text comparisons instead of stopping the test.
QString fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

TEST(ReportCommand, ReadsEveryConditionIntoTheRequest)
{
    // The data folder is a global option placed before the verb. Everything after "report" ends up
    // in reportArguments for parseReportRequest.
    const CommandLine cl = CommandLine::parse({"--data", "/tmp/x", "report", "pap_spec1", "--year", "2553", "--year-kind", "B",
                                               "--quarter", "1", "--target-only", "--unit", "T1", "--performer", "P1",
                                               "--report-from", "2010-01-01", "--report-to", "2010-02-28", "--as-of",
                                               "2010-06-30", "--csv", "out.csv"});
    ASSERT_EQ(cl.verb, CommandLine::Verb::Report);
    EXPECT_EQ(cl.dataDir, QStringLiteral("/tmp/x"));
    const ReportRequest r = parseReportRequest(cl.reportArguments);
    const statistics::ReportConditions &c = r.conditions;
    EXPECT_EQ(c.page, statistics::ReportPage::Smear);
    EXPECT_EQ(c.code, QStringLiteral("pap_spec1"));
    // Year 2553 with year kind B and quarter 1 is expected to give from 2009-10-01 to 2009-12-31,
    // which are not the --report-from and --report-to dates.
    EXPECT_EQ(c.from, QDate(2009, 10, 1));
    EXPECT_EQ(c.to, QDate(2009, 12, 31));
    // --report-to is kept apart in reportTo and does not replace the period taken from the year.
    EXPECT_EQ(c.reportTo, QDate(2010, 2, 28));
    EXPECT_EQ(c.asOf, QDate(2010, 6, 30));
    EXPECT_TRUE(c.targetOnly);
    EXPECT_EQ(c.unit, QStringLiteral("T1"));
    EXPECT_EQ(c.performer, QStringLiteral("P1"));
    EXPECT_EQ(r.csv, QStringLiteral("out.csv"));
    // No --key was given here, so keyGiven stays false. The next block shows --key "" setting it
    // with an empty key.
    EXPECT_FALSE(r.keyGiven);

    // A code of two pages is the smear-taking unit's unless the page is named;
    // --key "" is the row of an empty key.
    EXPECT_EQ(parseReportRequest({"pap_list9", "--csv", "a.csv"}).conditions.page, statistics::ReportPage::Smear);
    // keyGiven separates "no row chosen" from "the row whose key is empty", because both have an
    // empty key string.
    const ReportRequest lab = parseReportRequest({"pap_list9", "--page", "lab", "--key", "", "--xlsx", "a.xlsx"});
    EXPECT_EQ(lab.conditions.page, statistics::ReportPage::Lab);
    EXPECT_TRUE(lab.keyGiven);
    EXPECT_TRUE(lab.key.isEmpty());
    EXPECT_EQ(parseReportRequest({"pap_lab1", "--csv", "a.csv"}).conditions.page, statistics::ReportPage::Lab);
    // "--age 30-60" is split into ageFrom 30 and ageTo 60 and sets hasAgeRange. The refusal test
    // below shows 60-30 being refused.
    const ReportRequest ages = parseReportRequest({"pap_patent", "--age", "30-60", "--csv", "a.csv"});
    EXPECT_TRUE(ages.conditions.hasAgeRange);
    EXPECT_EQ(ages.conditions.ageFrom, 30);
    EXPECT_EQ(ages.conditions.ageTo, 60);
}

TEST(ReportCommand, RefusesAWrongCodeOptionOrDateWithAMessageNamingIt)
{
    struct Case {
        QStringList arguments;
        const char *said;
    };
    // Each case breaks one rule. The phrase only has to appear somewhere in the message, so the
    // messages may say more.
    const Case cases[] = {
        {{"pap_nothing", "--csv", "a.csv"}, "unknown report code"},
        {{"--csv", "a.csv"}, "needs a report code"},
        {{"pap_list4", "--csv", "a.csv", "--colour", "red"}, "unknown option"},
        {{"pap_list4", "--page", "lab", "--csv", "a.csv"}, "not on the page lab"},
        {{"pap_list4", "--page", "clinic", "--csv", "a.csv"}, "--page is one of"},
        {{"pap_list4", "--from", "2010-02-30", "--csv", "a.csv"}, "--from needs a date"},
        {{"pap_list4", "--from", "01/02/2010", "--csv", "a.csv"}, "--from needs a date"},
        {{"pap_list4", "--from", "2010-03-01", "--to", "2010-02-01", "--csv", "a.csv"}, "--to is before --from"},
        {{"pap_list4", "--year", "2553", "--csv", "a.csv"}, "go together"},
        {{"pap_list4", "--year", "2553", "--year-kind", "F", "--csv", "a.csv"}, "--year-kind is B"},
        {{"pap_list4", "--year", "2553", "--year-kind", "B", "--quarter", "5", "--csv", "a.csv"}, "a quarter 1 to 4"},
        {{"pap_list4", "--quarter", "2", "--csv", "a.csv"}, "--quarter needs --year"},
        {{"pap_list4", "--year", "2553", "--year-kind", "B", "--from", "2010-01-01", "--csv", "a.csv"}, "not both"},
        {{"pap_patent", "--age", "60-30", "--csv", "a.csv"}, "--age needs"},
        {{"pap_list4", "--age", "30-60", "--csv", "a.csv"}, "belongs to the report pap_patent"},
        {{"pap_list4", "--cancer", "--csv", "a.csv"}, "belongs to the report pap_list14"},
        {{"pap_pv1", "--district", "990100", "--csv", "a.csv"}, "four digits"},
        {{"pap_list4", "--district", "9901", "--csv", "a.csv"}, "not a condition of the smear page"},
        {{"pap_lab1", "--from", "2010-01-01", "--csv", "a.csv"}, "not a condition of the lab page"},
        {{"pap_list1", "--key", "x", "--csv", "a.csv"}, "do not open"},
        {{"pap_list4"}, "--csv FILE, --xlsx FILE or --pdf FILE"},
        {{"pap_list4", "--csv", "a.csv", "--xlsx", "a.xlsx"}, "--csv FILE, --xlsx FILE or --pdf FILE"},
        {{"pap_list4", "--unit", "--csv", "a.csv"}, "--unit needs a value"},
        {{"pap_list4", "--unit", "", "--csv", "a.csv"}, "--unit needs a value"},
        {{"pap_list4", "--unit", "T1", "--unit", "T2", "--csv", "a.csv"}, "given twice"},
    };
    // A case that parses without throwing is recorded as a failure, and the loop goes on to the
    // remaining cases.
    for (const Case &c : cases) {
        try {
            parseReportRequest(c.arguments);
            ADD_FAILURE() << "accepted: " << c.arguments.join(u' ').toStdString();
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.said)))
                << c.arguments.join(u' ').toStdString() << " said: " << e.message().toStdString();
        }
    }
}

TEST(ReportCommand, WritesTheCsvAndTheSummaryAndOnARefusalWritesNothing)
{
    // The inner block ends the Database before the program opens the same register file.
    test::TempDataFolder folder;
    {
        db::Database db(folder.papDb(), db::Database::Mode::OpenExisting);
        test::seedRegister(db);
    }
    QTemporaryDir out;
    const QString csv = QDir(out.path()).filePath("reasons.csv");
    const QStringList period{"--from", "2010-01-01", "--to", "2010-03-31"};
    ProgramRun run = runProgram(QStringList{"report", "pap_list4", "--data", folder.path(), "--csv", csv} + period);
    // The expected rows below add up to 6 records, the total the summary reports. A count of 2 is
    // 2/6 = 33.33 and a count of 1 is 1/6 = 16.67, with two decimals.
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    // NULL and '' of the reason are one row; a code found only in another list
    // keeps its row and its own name.
    EXPECT_EQ(fileText(csv), QStringLiteral("CODE,DES,MNUM,MPERCENT\n"
                                            ",Checkup Screening,2,33.33\n"
                                            "01,มีอาการผิดปกติ,2,33.33\n"
                                            "02,ตรวจติดตาม,1,16.67\n"
                                            "X1,เหตุผลอื่น,1,16.67\n"));
    // summaryPath gives the summary file that belongs with the CSV path. It holds the report
    // title, the period and the total.
    const QString summary = fileText(statistics::summaryPath(csv));
    EXPECT_TRUE(summary.startsWith(QStringLiteral("รายงานผู้รับบริการตรวจ Pap smear (ทุกอายุ) แยกตามเหตุผลที่มาตรวจ\n"))) << summary.toStdString();
    // The smear-date period 2010-01-01 to 2010-03-31 is printed with Buddhist-era years, so it
    // reads 2553.
    EXPECT_TRUE(summary.contains(QStringLiteral("วันที่ป้ายเสมียร์ ตั้งแต่วันที่ 01 ม.ค. 2553 ถึงวันที่ 31 มี.ค. 2553"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("รวม 6 ราย"))) << summary.toStdString();

    // The records behind the row of the empty key: only those whose key is empty.
    const QString details = QDir(out.path()).filePath("empty.csv");
    // The same period with --key "" lists the records behind the empty-key row instead of counts:
    // a TR_NO header and then S3 and S4, the two records counted in that row.
    run = runProgram(QStringList{"report", "pap_list4", "--data", folder.path(), "--key", "", "--csv", details} + period);
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    // SkipEmptyParts drops the empty piece after the final newline, so the count is the header
    // plus one line per record.
    const QStringList lines = fileText(details).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << fileText(details).toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("TR_NO,")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("S3,")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("S4,")));

    // Refused: exit 1, a message, no file.
    const QString refused = QDir(out.path()).filePath("refused.csv");
    // Month 13, an unknown code, and a page that pap_list4 does not have. All three cases use the
    // same output path, so a file left by an earlier case would also fail the later checks.
    for (const QStringList &bad : {QStringList{"pap_list4", "--to", "2010-13-01"}, QStringList{"pap_nothing"},
                                   QStringList{"pap_list4", "--page", "district"}}) {
        run = runProgram(QStringList{"report"} + bad + QStringList{"--data", folder.path(), "--csv", refused});
        EXPECT_EQ(run.code, 1) << bad.join(u' ').toStdString();
        EXPECT_FALSE(run.err.isEmpty());
        EXPECT_FALSE(QFile::exists(refused));
        EXPECT_FALSE(QFile::exists(statistics::summaryPath(refused)));
    }
    // An output inside the data folder that is the register's file.
    run = runProgram({"report", "pap_list4", "--data", folder.path(), "--csv", folder.papDb()});
    EXPECT_EQ(run.code, 1);
}

// The VIA page: three screenings of 2010 and 2011 written straight into the register.
TEST(ReportCommand, ViaPageWritesGroupsTheWomenOfAGroupAndTheCoverage)
{
    test::TempDataFolder folder;
    {
        db::Database db(folder.papDb(), db::Database::Mode::OpenExisting);
        // Columns in order: TR_NO, ID_NO, TR_DATE, AGE, VIA_RESULT, CRYO_STATE. X1 and X2 are in
        // 2010 and have no cryotherapy state. X3 is in 2011 and has state "1".
        const char *rows[][6] = {{"X1", "A", "2010-02-01 00:00:00", "35", "2", ""},
                                 {"X2", "B", "2010-03-01 00:00:00", "40", "1", ""},
                                 {"X3", "C", "2011-01-01 00:00:00", "50", "2", "1"}};
        for (const auto &r : rows)
            db.exec("INSERT INTO via_tran (TR_NO, ID_NO, TR_DATE, AGE, VIA_RESULT, CRYO_STATE) VALUES (?, ?, ?, ?, ?, ?)",
                    {r[0], r[1], r[2], QString(r[3]).toInt(), r[4], db::textOrNull(r[5])});
        // A target row for year 2553 of kind Y with TG_NUM 10 and TG_NUM_VIA 8, used by via_list13
        // below.
        db.exec("INSERT INTO target_tran (TG_NO, TG_YEAR_TYPE, TG_YEAR, TG_NUM, TG_NUM_VIA) VALUES ('T', 'Y', '2553', 10, 8)");
    }
    QTemporaryDir out;
    const QString csv = QDir(out.path()).filePath("via.csv");
    // Only X1 and X2 fall in 2010, one with result 1 and one with result 2, so each row is 1 of 2
    // = 50.00.
    ProgramRun run = runProgram({"report", "via_list6", "--data", folder.path(), "--from", "2010-01-01", "--to", "2010-12-31",
                                 "--csv", csv});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(fileText(csv), QStringLiteral("CODE,DES,MNUM,MPERCENT\n"
                                            "1,VIA ผลลบ (Negative),1,50.00\n"
                                            "2,VIA ผลบวก (Positive),1,50.00\n"));
    // The VIA page's summary shows Gregorian dd/MM/yyyy dates, unlike the Buddhist-era dates of
    // the Pap smear page.
    EXPECT_TRUE(fileText(statistics::summaryPath(csv)).contains(QStringLiteral("วันที่ให้บริการ ตั้งแต่วันที่ 01/01/2010 ถึงวันที่ 31/12/2010")));

    // The cryotherapy group without a state: its women over every date.
    run = runProgram({"report", "via_list9", "--page", "via", "--data", folder.path(), "--all-dates", "--key", "", "--csv", csv});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    QStringList lines = fileText(csv).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << fileText(csv).toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("TR_NO,TR_DATE,")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("X1,")));

    // Calendar year 2553: two screenings aged 30 to 45 against a VIA target of 8.
    run = runProgram({"report", "via_list13", "--data", folder.path(), "--year", "2553", "--year-kind", "Y", "--csv", csv});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    lines = fileText(csv).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 11) << fileText(csv).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("ORDER_NO,ITEM,CNT,COVERA"));
    EXPECT_EQ(lines[1], QStringLiteral("1,จำนวนเป้าหมาย,18,"));
    EXPECT_EQ(lines[2], QStringLiteral("2,VIA,2,25.00"));

    // --all-dates together with a date bound is refused, and the message names --all-dates.
    run = runProgram({"report", "via_list1", "--data", folder.path(), "--all-dates", "--from", "2010-01-01", "--csv", csv});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("--all-dates"))) << run.err.toStdString();
}

// --pdf: the printed form of the report, of one row's records (--key) or of
// every row's (--all); a refusal or a failure leaves no file.
TEST(ReportCommand, PrintsTheReportOneRowOrEveryRowToAPdfAndOnAFailureWritesNothing)
{
    test::TempDataFolder folder;
    {
        db::Database db(folder.papDb(), db::Database::Mode::OpenExisting);
        test::seedRegister(db);
    }
    QTemporaryDir out;
    const QStringList period{"--from", "2010-01-01", "--to", "2010-03-31"};
    // A file counts as a PDF when its first five bytes are "%PDF-" and it is larger than 1000
    // bytes.
    auto pdfWritten = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-" && f.size() > 1000;
    };
    struct Case {
        QStringList arguments;
        const char *said;
    };
    // The expected standard output is this text followed by the PDF path. The page count is
    // singular for 1 and plural otherwise.
    const Case cases[] = {
        {{"pap_list4"}, "Wrote 1 page to "},
        {{"pap_list4", "--key", "01"}, "Wrote 1 page to "},
        {{"pap_list2_2", "--key", "35"}, "Wrote 2 pages to "}, // smears here, then elsewhere
        {{"pap_list9", "--all"}, "Wrote 2 pages to "},         // the records, then the finding counts
        {{"via_list6", "--key", "2"}, "Wrote 1 page to "},
    };
    for (const Case &c : cases) {
        // The file is named after the joined arguments, for example pap_list4_--key_01.pdf, so
        // every case writes its own file.
        const QString pdf = QDir(out.path()).filePath(c.arguments.join(u'_') + QStringLiteral(".pdf"));
        QProcess program;
        program.start(QStringLiteral(TAVEK_PROGRAM),
                      QStringList{"report"} + c.arguments + QStringList{"--data", folder.path(), "--pdf", pdf} + period);
        program.waitForFinished(60000);
        EXPECT_EQ(program.exitCode(), 0) << c.arguments.join(u' ').toStdString() << program.readAllStandardError().toStdString();
        // Standard output is trimmed of its final newline before it is compared with the phrase
        // plus the path.
        EXPECT_EQ(QString::fromUtf8(program.readAllStandardOutput()).trimmed(), QString::fromUtf8(c.said) + pdf);
        EXPECT_TRUE(pdfWritten(pdf)) << c.arguments.join(u' ').toStdString();
        // A PDF gets no summary file, unlike a CSV output.
        EXPECT_FALSE(QFile::exists(statistics::summaryPath(pdf)));
    }

    // Refused before anything is read, or failing on the way: exit 1, a message, no file.
    const QString refused = QDir(out.path()).filePath("refused.pdf");
    const QStringList bad[] = {
        {"pap_list4", "--all", "--csv", QDir(out.path()).filePath("x.csv")}, // --all prints only
        {"pap_list1", "--all"},                                              // a list has no rows to open
        {"papvia_amp9"},                                                     // nothing printed
        {"pap_list4", "--all", "--key", "01"},
        {"pap_list2_2", "--key", "x"},                                       // not an age: fails while printing
    };
    for (const QStringList &b : bad) {
        QStringList arguments = QStringList{"report"} + b + QStringList{"--data", folder.path()} + period;
        // The case with --csv already names an output, so --pdf refused.pdf is added only to the
        // others.
        if (!b.contains(QStringLiteral("--csv")))
            arguments << "--pdf" << refused;
        const ProgramRun run = runProgram(arguments);
        EXPECT_EQ(run.code, 1) << b.join(u' ').toStdString();
        EXPECT_FALSE(run.err.isEmpty()) << b.join(u' ').toStdString();
        EXPECT_FALSE(QFile::exists(refused)) << b.join(u' ').toStdString();
        // Any file in the output folder matching "*.pdf*" whose name contains "refused" fails the
        // check, so a leftover file under a longer name is caught as well as refused.pdf itself.
        EXPECT_TRUE(QDir(out.path()).entryList({"*.pdf*"}, QDir::Files).filter("refused").isEmpty());
    }
}

// tavek indicators: the request read from its options, the CSV on the seeded
// register (calendar 2553 up to 30 June 2010) and its refusals.
TEST(IndicatorsCommand, ReadsItsOptionsAndRefusesWrongOnes)
{
    // Year 2553 with year kind Y is expected to become yearBE 2553 with YearKind::Calendar. The
    // district keeps its four-digit text.
    const CommandLine cl = CommandLine::parse({"--data", "/tmp/x", "indicators", "--year", "2553", "--year-kind", "Y", "--district",
                                               "9901", "--as-of", "2010-06-30", "--csv", "out.csv"});
    ASSERT_EQ(cl.verb, CommandLine::Verb::Indicators);
    EXPECT_EQ(cl.dataDir, QStringLiteral("/tmp/x"));
    const IndicatorsCommand c = parseIndicatorsCommand(cl.reportArguments);
    EXPECT_EQ(c.request.yearBE, 2553);
    EXPECT_EQ(c.request.kind, statistics::YearKind::Calendar);
    EXPECT_EQ(c.request.district, QStringLiteral("9901"));
    EXPECT_EQ(c.request.asOf, QDate(2010, 6, 30));
    EXPECT_EQ(c.csv, QStringLiteral("out.csv"));

    // Shared prefix of a valid year, so each case below breaks only the one rule it names.
    const QStringList year{"--year", "2553", "--year-kind", "B"};
    struct Case {
        QStringList arguments;
        const char *says;
    };
    const Case cases[] = {
        {{"--csv", "a.csv"}, "--year BE and --year-kind"},
        {QStringList{"--year", "2553", "--year-kind", "Q", "--csv", "a.csv"}, "--year-kind is B"},
        {QStringList{"--year", "53", "--year-kind", "B", "--csv", "a.csv"}, "Buddhist-era year"},
        {year + QStringList{"--unit", "T1", "--district", "9901", "--csv", "a.csv"}, "not both"},
        {year + QStringList{"--district", "99", "--csv", "a.csv"}, "four digits"},
        {year + QStringList{"--as-of", "2010-02-30", "--csv", "a.csv"}, "--as-of needs a date"},
        {year, "one file"},
        {year + QStringList{"--csv", "a.csv", "--pdf", "a.pdf"}, "one file"},
        {year + QStringList{"--quarter", "1", "--csv", "a.csv"}, "unknown option"},
    };
    for (const Case &k : cases) {
        try {
            parseIndicatorsCommand(k.arguments);
            ADD_FAILURE() << "accepted " << k.arguments.join(u' ').toStdString();
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(k.says))) << e.message().toStdString();
        }
    }
}

TEST(IndicatorsCommand, WritesTheCsvOfEveryIndicator)
{
    test::TempDataFolder folder;
    {
        db::Database db(folder.papDb(), db::Database::Mode::OpenExisting);
        test::seedRegister(db);
        // Every pap_init row gets AREA_CODE 990101, which gives the AREA rows below a district to
        // group by, shown as 9901.
        db.exec("UPDATE pap_init SET AREA_CODE = '990101'");
    }
    QTemporaryDir out;
    const QString csv = QDir(out.path()).filePath("indicators.csv");
    const QStringList year{"--year", "2553", "--year-kind", "Y", "--as-of", "2010-06-30"};
    ProgramRun run = runProgram(QStringList{"indicators", "--data", folder.path(), "--csv", csv} + year);
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const QString text = fileText(csv);
    // The header the CSV begins with. NUM and DEN are the counts behind VALUE. An empty NUM marks
    // a value that is not a ratio, such as a median over DEN records.
    EXPECT_TRUE(text.startsWith("KEY,SECTION,INDICATOR,BY,SCOPE,NUM,DEN,VALUE,TARGET,MET\n"));
    // Worked values: 2 of 5 = 40.00, March 2 of 3 = 66.67, and July 0 of 0 is shown as "—". The
    // median of 2 4 5 9 9 is 5 and the 90th percentile is 9. The district has 1 of 3 = 33.33.
    for (const char *line : {
             // S2 and S6 of the read S1 S2 S4 S6 S7; in March S2 S6 of S2 S6 S7.
             "pap_abnormal,ผลผิดปกติ,ผล Pap smear ผิดปกติ,ALL,ทั้งหมด,2,5,40.00,,\n",
             "pap_abnormal,ผลผิดปกติ,ผล Pap smear ผิดปกติ,MONTH,2010-03,2,3,66.67,,\n",
             "pap_abnormal,ผลผิดปกติ,ผล Pap smear ผิดปกติ,MONTH,2010-07,0,0,—,,\n",
             "via_positive,ผลผิดปกติ,VIA ผลบวก,ALL,ทั้งหมด,2,4,50.00,,\n",
             // Days to the reading: 2 4 5 9 9.
             "reading_days_median,คุณภาพ,วันจากป้ายถึงอ่านผล (มัธยฐาน),ALL,ทั้งหมด,,5,5,,\n",
             "reading_days_p90,คุณภาพ,วันจากป้ายถึงอ่านผล (เปอร์เซ็นไทล์ที่ 90),ALL,ทั้งหมด,,5,9,,\n",
             // Per district: T1's smears S1 S2 S5 S7 in the first, read S1 S2 S7.
             "pap_abnormal,ผลผิดปกติ,ผล Pap smear ผิดปกติ,AREA,9901 อำเภอหนึ่ง,1,3,33.33,,\n",
         })
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.left(3000).toStdString();

    // Refused: exit 1, a message, no file.
    const QString refused = QDir(out.path()).filePath("refused.csv");
    // --year without --year-kind is refused before anything is written.
    run = runProgram(QStringList{"indicators", "--data", folder.path(), "--year", "2553", "--csv", refused});
    EXPECT_EQ(run.code, 1);
    EXPECT_FALSE(run.err.isEmpty());
    EXPECT_FALSE(QFile::exists(refused));
    // Writing the CSV over the register file is refused with exit 1, as with report.
    run = runProgram(QStringList{"indicators", "--data", folder.path(), "--csv", folder.papDb()} + year);
    EXPECT_EQ(run.code, 1);
}
