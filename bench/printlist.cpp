// A printed list of ROWS (default 1,000) Pap smears, landscape, with a page
// header, a two-line result cell and a summary: the time to lay it out and the
// time to write it to PDF, median of RUNS (default 5). bench_printlist [ROWS] [RUNS]

#include "core/reports/painting.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace tavek::reports;

namespace {

// Builds a landscape layout from three bands. The page header is 30 high and holds the title, the
// print time, the page number, a rule across at y 29 and seven column captions at y 22. The detail
// band is 5 high and holds one field per caption. The summary holds a count between two texts.
// Each caption's x and width must match its detail field. For example, the caption at x 113 with
// width 20 sits over OBTAIN_DATE.
Layout smearList()
{
    Layout l;
    l.title = QStringLiteral("รายการตรวจ Pap smear");
    l.page.landscape = true;
    const TextStyle head{8, true, Qt::AlignLeft | Qt::AlignVCenter};
    const TextStyle cell{7.5, false, Qt::AlignLeft | Qt::AlignTop};
    Band header{Band::Kind::PageHeader, 30, {}};
    header.items = {field({0, 0, 200, 7}, QStringLiteral("title"), Format::Plain, {12, true, Qt::AlignLeft | Qt::AlignVCenter}),
                    field({0, 8, 200, 5}, QStringLiteral("printed"), Format::ThaiDateTime),
                    pageNumber({240, 0, 37, 5}, QStringLiteral("หน้า : ")), line({0, 29}, {277, 29})};
    // Index 1 is the "printed" field because of the order of the list above, so reordering that
    // list would put this prefix on another item.
    header.items[1].prefix = QStringLiteral("วันที่พิมพ์รายงาน : ");
    // Each pair is x and width. The last column, 195 + 82 = 277, ends where the header rule ends.
    const std::vector<std::pair<const char *, std::pair<double, double>>> columns = {
        {"Ref.Pap.No", {0, 34}}, {"เลขประจำตัวประชาชน", {35, 27}}, {"ชื่อ-นามสกุล", {63, 40}}, {"อายุ", {104, 8}},
        {"วันที่ป้าย", {113, 20}}, {"ที่อยู่", {134, 60}}, {"ผลการอ่านเซลล์", {195, 82}}};
    for (const auto &[caption, at] : columns)
        header.items.push_back(text({at.first, 22, at.second, 6}, QString::fromUtf8(caption), head));
    // Each field sits 0.5 down with height 4, inside a band 5 high.
    Band detail{Band::Kind::Detail, 5, {}};
    detail.items = {field({0, 0.5, 34, 4}, QStringLiteral("full_pap"), Format::Plain, cell),
                    field({35, 0.5, 27, 4}, QStringLiteral("ID_NO"), Format::Plain, cell),
                    field({63, 0.5, 40, 4}, QStringLiteral("full_name"), Format::Plain, cell),
                    field({104, 0.5, 8, 4}, QStringLiteral("AGE"), Format::Integer, cell),
                    field({113, 0.5, 20, 4}, QStringLiteral("OBTAIN_DATE"), Format::ThaiDate, cell),
                    field({134, 0.5, 60, 4}, QStringLiteral("full_addr"), Format::Plain, cell),
                    memo({195, 0.5, 82, 4}, QStringLiteral("result"), cell)};
    // The count sits between the two texts at x 15 to 35, with the second text starting at 36.
    Band summary{Band::Kind::Summary, 8, {text({0, 2, 15, 5}, QStringLiteral("รวม")), count({15, 2, 20, 5}), text({36, 2, 10, 5}, QStringLiteral("คน"))}};
    l.bands = {header, detail, summary};
    return l;
}

// The row keys must equal the field names that smearList uses. Title and printed are header
// fields, so they go in the report-wide values rather than in each row.
ReportData smears(int n)
{
    ReportData d;
    d.values.insert(QStringLiteral("title"), QStringLiteral("รายการตรวจ Pap smear ทั้งหมด"));
    d.values.insert(QStringLiteral("printed"), QDateTime::currentDateTime());
    // For i = 7 this gives full_pap "S5063-00000007-abcdefghi", ID_NO "3500100000007" and AGE 37.
    // Ages run from 30 to 60. When i is a multiple of 3, result is the single-line text; otherwise
    // it is the two-line text with a newline, which the memo cell must wrap.
    for (int i = 0; i < n; ++i)
        d.rows.push_back({{QStringLiteral("full_pap"), QStringLiteral("S5063-%1-abcdefghi").arg(i, 8, 10, QChar(u'0'))},
                          {QStringLiteral("ID_NO"), QStringLiteral("3500100%1").arg(i, 6, 10, QChar(u'0'))},
                          {QStringLiteral("full_name"), QStringLiteral("นางสาวสมศรี ใจดีมาก%1").arg(i)},
                          {QStringLiteral("AGE"), 30 + i % 31},
                          {QStringLiteral("OBTAIN_DATE"), QStringLiteral("2010-03-05 00:00:00")},
                          {QStringLiteral("full_addr"), QStringLiteral("12/3 หมู่ที่ 4 ต.ศรีภูมิ อ.เมืองเชียงใหม่ จ.เชียงใหม่")},
                          {QStringLiteral("result"), i % 3 ? QStringLiteral("Satisfactory for evaluation: Presence of endocervical/transformation zone component\n"
                                                                            "Negative for Intraepithelial Lesion or Malignancy")
                                                           : QStringLiteral("ยังไม่มีการบันทึกข้อมูล")}});
    return d;
}

// Takes the vector by value, so sorting leaves the caller's samples alone. For an even count it
// picks the upper middle: with 4 samples it returns index 2. The vector must not be empty, which
// runs being at least 1 ensures.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    // Must run before QGuiApplication is built. A platform the caller already chose is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    // atoi gives 0 for text that is not a number. Runs is clamped to at least 1, so median always
    // has a sample.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const Layout layout = smearList();
    const ReportData data = smears(rows);
    // The same PDF path is overwritten on every run, and the temporary folder goes away with it at
    // exit.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.pdf"));
    std::vector<double> layouts, pdfs;
    size_t pages = 0;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        const Document doc = layOut(layout, data);
        // Converts nanoseconds to fractional milliseconds, so 12,345,678 ns becomes 12.345678 ms.
        // The restart then keeps the PDF time apart from the layout time.
        layouts.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        writePdf(doc, path);
        pdfs.push_back(t.nsecsElapsed() / 1e6);
        // Every run lays out the same layout and data, so the page count from the last run stands
        // for all of them.
        pages = doc.pages.size();
    }
    // The size uses integer division, so a file under 1 KiB shows as 0 KiB.
    out << rows << " rows on " << pages << " pages (" << QFileInfo(path).size() / 1024 << " KiB)\n"
        << "lay out: " << median(layouts) << " ms, write PDF: " << median(pdfs) << " ms, together: "
        << median(layouts) + median(pdfs) << " ms (median of " << runs << ")\n";
    return 0;
}
