// The longest printed statistic: the records behind every row of the report by
// reason for the visit (every smear of the year once, grouped by reason), on a
// register of SMEARS (default 1,000,000) smears of one fiscal year, 60% read
// with a finding each. Prints the pages, the time to read and work out the
// rows, to lay them out and to write the PDF, the file's size and the peak
// memory of the process.
// bench_printstatistics [SMEARS]

#include "core/files/safefile.h"
#include "core/reports/painting.h"
#include "core/statistics/printreport.h"

#include "registeredfolder.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

#include <cstdlib>

using namespace tavek;
using namespace tavek::statistics;

namespace {

// Rows made by the database from a counter: no round trip per row.
void fill(db::Database &db, int smears)
{
    // All three inserts commit together. ANALYZE runs after the commit so the planner's statistics
    // see the filled tables.
    db::Transaction tx(db);
    // The counter yields i = 0, 1, … while i + 1 is below the bound value. The anchor SELECT 0
    // always gives one row, so a bound of 0 or 1 still inserts row 0.
    const QString counter = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) ");
    // TR_NO pads i to 8 digits: for i = 42, substr('0000000' || 42, -8) gives '00000042'. The same
    // expression in pap_lab and pap_lab_sub is what joins the three tables. Every third smear gets
    // CHECKUP_SCR; the others get a reason code from '01' to '07'. Obtain dates cycle through 365
    // days.
    db.exec(counter + QStringLiteral(
                          "INSERT INTO pap_tran (TR_NO, PAP_NO, ID_NO, TITLE_NAME, FIRST_NAME, LAST_NAME, AGE, OBTAIN_DATE, "
                          "HOSPITAL_CODE, HOSPITAL_NAME, CHECKUP_SCR, CHECKUP_OTHER_CODE, CHECKUP_OTHER_DESC, INAREA_HOS, ADDRESS, "
                          "AREA_CODE, PERFORM_NAME) "
                          "SELECT 'S5063-' || substr('0000000' || i, -8) || '-abcdefghi', i, '3500' || substr('00000000' || i, -9), "
                          "'นาง', 'สมศรี' || (i % 997), 'ใจดีมาก' || (i % 1013), 25 + i % 41, "
                          "date('2009-10-01', '+' || (i % 365) || ' days') || ' 00:00:00', 'S5063', 'โรงพยาบาลทดสอบ', "
                          "CASE WHEN i % 3 = 0 THEN 'S' END, CASE WHEN i % 3 <> 0 THEN '0' || (1 + i % 7) END, "
                          "CASE WHEN i % 3 <> 0 THEN 'เหตุผล ' || (1 + i % 7) END, CASE WHEN i % 4 = 0 THEN 'N' ELSE 'Y' END, "
                          "(i % 300) || '/' || (i % 17), '50' || substr('0' || (1 + i % 20), -2) || '01', 'ผู้ป้าย ' || (i % 30) FROM n"),
            {smears});
    // Only i % 5 < 3 gets a reading, which is 3 smears in 5, or 60%. Those with i % 20 = 0 get
    // CATE_200 and POS_NEG '2'; the rest get CATE_100.
    db.exec(counter + QStringLiteral(
                          "INSERT INTO pap_lab (TR_NO, TRAN_NO, CYTO_NO, ADEQUACY, CATE_100, CATE_200, POS_NEG, REPORT_DATE, "
                          "HOSPITAL_LAB_NAME) "
                          "SELECT 'S5063-' || substr('0000000' || i, -8) || '-abcdefghi', 'L5063-' || substr('0000000' || i, -8), i, "
                          "CASE WHEN i % 50 = 1 THEN '030' ELSE '010' END, CASE WHEN i % 20 <> 0 THEN 'Y' END, "
                          "CASE WHEN i % 20 = 0 THEN 'Y' END, CASE WHEN i % 20 = 0 THEN '2' ELSE '1' END, "
                          "date('2009-10-08', '+' || (i % 365) || ' days') || ' 00:00:00', 'ห้องปฏิบัติการทดสอบ' FROM n WHERE i % 5 < 3"),
            {smears});
    // Findings exist only for i % 20 = 0. Each such smear also has a reading, since 0 < 3.
    // CATE_SUB alternates between two codes on i % 40.
    db.exec(counter + QStringLiteral("INSERT INTO pap_lab_sub (TRAN_NO, TR_NO, CATE_TYPE, CATE_SUB, SELECT_FLAG) "
                                     "SELECT 'F' || i, 'S5063-' || substr('0000000' || i, -8) || '-abcdefghi', 'CATE_2', "
                                     "CASE WHEN i % 40 = 0 THEN '231' ELSE '221' END, 'Y' FROM n WHERE i % 20 = 0"),
            {smears});
    tx.commit();
    db.exec(QStringLiteral("ANALYZE"));
}

// Treats ru_maxrss as kilobytes, as Linux reports it. It is the peak since the process started, so
// each print shows the highest so far, not the current use.
long peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char *argv[])
{
    // Set unconditionally, unlike the list benchmark, so it overrides the caller's platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    const int smears = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir dir;
    // dm is declared after dir, so it is destroyed first and the databases close before the
    // temporary folder is removed.
    const auto dm = bench::registeredUnit(dir.path());
    QElapsedTimer timer;
    timer.start();
    // The fill time includes the ANALYZE at the end of fill.
    fill(dm->main(), smears);
    out << "Register: " << smears << " smears of fiscal year 2553; filled in " << timer.elapsed() / 1000 << " s, peak "
        << peakMb() << " MB" << Qt::endl;

    // The result is dereferenced without a check, so pap_list4 must be found in the catalogue.
    const ReportDefinition &report = *findReport(ReportPage::Smear, QStringLiteral("pap_list4"));
    ReportConditions c;
    c.page = report.page;
    c.code = report.code;
    // applyYear turns the fiscal year into the conditions' date range, which the filled obtain
    // dates fall across.
    c.year = YearPeriod{2553, YearKind::Fiscal, 0};
    c.applyYear();
    PrintRequest request;
    request.state = PrintState::All;
    request.unitLine = QStringLiteral("โรงพยาบาล ทดสอบ");

    timer.restart();
    // printReport may return several printed reports. The rows and layout name printed here come
    // from the first one only.
    std::vector<PrintedReport> printed = printReport(dm->main(), report, c, request);
    const qint64 readMs = timer.elapsed();
    out << printed.front().layout->name << ": " << printed.front().data.rows.size() << " rows read and worked out in " << readMs
        << " ms, peak " << peakMb() << " MB" << Qt::endl;

    timer.restart();
    std::vector<reports::Document> documents;
    for (const PrintedReport &p : printed)
        documents.push_back(reports::layOut(p.pages, p.data));
    const qint64 layMs = timer.elapsed();
    out << "Laid out: " << documents.front().pages.size() << " pages in " << layMs << " ms, peak " << peakMb() << " MB" << Qt::endl;
    // Drops the read rows before the PDF is written, so they need not stay in memory alongside the
    // documents for the last peak reading.
    printed.clear();

    const QString pdf = dir.filePath(QStringLiteral("all.pdf"));
    timer.restart();
    {
        // The inner scope ends the SafeFile before the timer is read. Whatever it does at its end
        // is therefore timed, and QFileInfo sees the finished file.
        files::SafeFile file(pdf);
        reports::writePdf(documents, file);
    }
    const qint64 pdfMs = timer.elapsed();
    // Integer division by 1024 * 1024, so a file under 1 MB prints as 0 MB.
    out << "PDF written in " << pdfMs << " ms, " << QFileInfo(pdf).size() / (1024 * 1024) << " MB, peak " << peakMb() << " MB"
        << Qt::endl;
    return 0;
}
