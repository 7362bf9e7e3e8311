/*
 * Checks how layOut places a Layout's bands over ReportData rows to build a Document of pages of
 * Placed items, and how writePdf and printFont turn that into print. Most tests build a Layout by
 * hand or through listLayout, fill it with the rows helper, lay it out, and then search page.items
 * by text, band kind, row index or rectangle, often through itemsWithText. Sizes are in
 * millimetres. Every expected rectangle includes a 10 mm margin added to the band's own place, so
 * an item at x 0 lands at x 10.
 */
#include "core/reports/painting.h"

#include "core/db/dates.h"
#include "core/error.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace tavek;
using namespace tavek::reports;

namespace {

// A list: title and page number on every page, a line per row, a count at the end.
Layout listLayout(double detailHeight = 6.0)
{
    Layout l;
    l.title = QStringLiteral("รายการ");
    // The page header is 20 mm tall, so detail rows on every page begin at the 10 mm margin plus
    // 20, that is 30 mm, which the first test checks; the rule line at y 18 stays inside that
    // height.
    Band header{Band::Kind::PageHeader, 20.0, {}};
    // The title field reads the report-wide "title" value rather than a row value, and the page
    // number item prints its prefix followed by the page's number, which the first test builds as
    // p + 1.
    header.items = {field({0, 0, 120, 6}, QStringLiteral("title")), pageNumber({150, 0, 40, 6}, QStringLiteral("หน้า : ")),
                    text({0, 10, 40, 6}, QStringLiteral("ชื่อ-นามสกุล")), line({0, 18}, {190, 18})};
    Band detail{Band::Kind::Detail, detailHeight, {}};
    // After the margin the name field starts at x 10 and the date field at x 120, so the name is a
    // row's only item left of 20 mm; the first test relies on this to count one entry per row.
    detail.items = {field({0, 0, 100, 5}, QStringLiteral("name")), field({110, 0, 40, 5}, QStringLiteral("date"), Format::ThaiDate)};
    Band summary{Band::Kind::Summary, 8.0, {}};
    // count prints the number of detail rows, so 100 rows give "100" and no rows give "0".
    summary.items = {text({0, 0, 20, 6}, QStringLiteral("รวม")), count({20, 0, 20, 6}), text({40, 0, 10, 6}, QStringLiteral("คน"))};
    l.bands = {header, detail, summary};
    return l;
}

// Builds n rows, each with a name that carries its index so rows stay distinct and the same date
// text, plus one title value outside the rows; n of 0 leaves the row list empty.
ReportData rows(int n)
{
    ReportData d;
    d.values.insert(QStringLiteral("title"), QStringLiteral("รายชื่อผู้รับบริการ"));
    for (int i = 0; i < n; ++i)
        d.rows.push_back({{QStringLiteral("name"), QStringLiteral("สมศรี ใจดี %1").arg(i)},
                          {QStringLiteral("date"), QStringLiteral("2010-03-05 00:00:00")}});
    return d;
}

// Returns pointers into page.items whose text equals the given text exactly; they stay valid only
// while that page lives, which holds because each Document is a local kept until its test ends.
std::vector<const Placed *> itemsWithText(const Page &page, const QString &text)
{
    std::vector<const Placed *> out;
    for (const Placed &p : page.items)
        if (p.text == text)
            out.push_back(&p);
    return out;
}

} // namespace

TEST(Pagination, ALongListRepeatsTheHeaderNumbersPagesKeepsEveryRowOnceAndSumsOnce)
{
    // A page body holds about 42 rows of 6 mm, so 100 rows need at least three pages; the next
    // assertion guards the loop's page indexing.
    const Document doc = layOut(listLayout(), rows(100));
    ASSERT_GE(doc.pages.size(), 3u);
    std::vector<int> detailRows;
    int summaries = 0;
    for (size_t p = 0; p < doc.pages.size(); ++p) {
        const Page &page = doc.pages[p];
        EXPECT_EQ(itemsWithText(page, QStringLiteral("รายชื่อผู้รับบริการ")).size(), 1u) << p;
        // Page numbers count from 1, so the page at index p must show p + 1.
        EXPECT_EQ(itemsWithText(page, QStringLiteral("หน้า : %1").arg(p + 1)).size(), 1u) << p;
        EXPECT_EQ(itemsWithText(page, QStringLiteral("ชื่อ-นามสกุล")).size(), 1u) << p;
        for (const Placed &item : page.items) {
            // No item may reach past the bottom margin, the paper height minus 10 mm, with 0.01
            // allowed for rounding.
            EXPECT_LE(item.rect.bottom(), doc.paper.height() - 10.0 + 0.01) << item.text.toStdString();
            if (item.band == Band::Kind::Detail && item.rect.left() < 20)
                detailRows.push_back(item.row);
            // The count of all 100 rows must appear once, and only on the last page.
            if (item.band == Band::Kind::Summary && item.text == QStringLiteral("100")) {
                ++summaries;
                EXPECT_EQ(p, doc.pages.size() - 1);
            }
        }
        // The rows of a page start under its header.
        for (const Placed &item : page.items) {
            if (item.band == Band::Kind::Detail) {
                // The 10 mm margin plus the 20 mm page header.
                EXPECT_GE(item.rect.top(), 10.0 + 20.0 - 0.01);
            }
        }
    }
    // Collected in page order, the row indices must run from 0 to 99 with none missing or
    // repeated.
    ASSERT_EQ(detailRows.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(detailRows[size_t(i)], i);
    EXPECT_EQ(summaries, 1);
}

TEST(Pagination, ABandIsNeverSplitAcrossPages)
{
    // Bands of 40 mm with items at their top and foot: 257 mm of body holds six.
    Layout l = listLayout(40.0);
    // A second name field near the band's foot, at y 34 of 40, makes a split detectable, because
    // the band's two items would then land on different pages.
    l.bands[1].items.push_back(field({0, 34, 100, 5}, QStringLiteral("name")));
    const Document doc = layOut(l, rows(15));
    // Maps each row index to the set of pages its detail items appear on; a set of size one means
    // the band stayed whole.
    std::map<int, std::set<size_t>> pagesOfRow;
    for (size_t p = 0; p < doc.pages.size(); ++p)
        for (const Placed &item : doc.pages[p].items)
            if (item.band == Band::Kind::Detail)
                pagesOfRow[item.row].insert(p);
    ASSERT_EQ(pagesOfRow.size(), 15u);
    for (const auto &[row, pages] : pagesOfRow)
        EXPECT_EQ(pages.size(), 1u) << "row " << row;
    EXPECT_EQ(pagesOfRow[0], std::set<size_t>{0});
    // At six rows a page, rows 0 to 5 fill page 0, rows 6 to 11 page 1, and rows 12 to 14 page 2.
    EXPECT_EQ(pagesOfRow[14], std::set<size_t>{2});
}

TEST(Pagination, AnEmptyListPrintsItsHeadersAndAZeroTotal)
{
    // Even with no rows, exactly one page is produced, carrying the page header and the summary
    // band.
    const Document doc = layOut(listLayout(), rows(0));
    ASSERT_EQ(doc.pages.size(), 1u);
    const Page &page = doc.pages[0];
    EXPECT_EQ(itemsWithText(page, QStringLiteral("หน้า : 1")).size(), 1u);
    EXPECT_EQ(itemsWithText(page, QStringLiteral("ชื่อ-นามสกุล")).size(), 1u);
    // The summary's count shows 0, and the check on the next line confirms that this "0" comes
    // from the summary band.
    ASSERT_EQ(itemsWithText(page, QStringLiteral("0")).size(), 1u);
    EXPECT_EQ(itemsWithText(page, QStringLiteral("0"))[0]->band, Band::Kind::Summary);
    for (const Placed &item : page.items)
        EXPECT_NE(item.band, Band::Kind::Detail);
}

TEST(Pagination, GroupsHaveTheirHeadersAndTotalsAndTheSummaryTheGrandTotal)
{
    Layout l;
    l.groups = {QStringLiteral("unit")};
    Band head{Band::Kind::GroupHeader, 6.0, {field({0, 0, 80, 6}, QStringLiteral("unit"))}, 0};
    // The prefix is put in front of the field's value, which gives the header texts expected
    // below.
    head.items[0].prefix = QStringLiteral("สถานพยาบาลป้ายเสมียร์ : ");
    Band detail{Band::Kind::Detail, 5.0, {field({0, 0, 80, 5}, QStringLiteral("name"))}};
    Band foot{Band::Kind::GroupFooter, 6.0, {count({0, 0, 30, 6}), sum({40, 0, 30, 6}, QStringLiteral("n"), Format::TwoDecimals)}, 0};
    Band summary{Band::Kind::Summary, 6.0, {count({0, 0, 30, 6}), sum({40, 0, 30, 6}, QStringLiteral("n"), Format::TwoDecimals)}};
    l.bands = {head, detail, foot, summary};
    ReportData d;
    // Expected totals: the first unit has 2 rows summing 1.5 + 2 = 3.50, the second has 1 row of
    // 1,000.00, and the third has 3 rows summing 1.00; the summary counts all 6 rows for 1,004.50.
    // TwoDecimals adds thousands separators.
    const std::vector<std::pair<const char *, double>> input = {{"ก", 1.5}, {"ก", 2}, {"ข", 1000}, {"ค", 0.25}, {"ค", 0.25}, {"ค", 0.5}};
    for (const auto &[unit, n] : input)
        d.rows.push_back({{QStringLiteral("unit"), QString::fromUtf8(unit)}, {QStringLiteral("name"), QStringLiteral("x")},
                          {QStringLiteral("n"), n}});

    const Document doc = layOut(l, d);
    ASSERT_EQ(doc.pages.size(), 1u);
    QStringList sequence; // headers and totals in printed order
    // Detail items are left out, so the sequence holds only group headers, group totals and grand
    // totals in the order they were placed.
    for (const Placed &item : doc.pages[0].items)
        if (item.band != Band::Kind::Detail)
            sequence << item.text;
    EXPECT_EQ(sequence, (QStringList{QStringLiteral("สถานพยาบาลป้ายเสมียร์ : ก"), "2", "3.50",
                                     QStringLiteral("สถานพยาบาลป้ายเสมียร์ : ข"), "1", "1,000.00",
                                     QStringLiteral("สถานพยาบาลป้ายเสมียร์ : ค"), "3", "1.00", "6", "1,004.50"}));
}

TEST(Pagination, FieldsShowThaiTextDatesAndNumbersInTheirFormats)
{
    struct Case {
        QVariant value;
        Format format;
        QString shown;
    };
    // Thai dates use the Buddhist era, the year plus 543, so 2010 gives 2553, with a zero-padded
    // day; Integer rounds 1234567.5 to 1,234,568 and adds separators; TwoDecimals keeps two
    // places; an empty value places no item at all.
    const std::vector<Case> cases = {
        {QStringLiteral("นางสาวสมศรี ใจดี"), Format::Plain, QStringLiteral("นางสาวสมศรี ใจดี")},
        {QStringLiteral("2010-03-05 00:00:00"), Format::ThaiDate, QStringLiteral("05 มี.ค. 2553")},
        {QStringLiteral("2009-12-31 23:59:00"), Format::ThaiDateTime, QStringLiteral("31 ธ.ค. 2552 23:59")},
        {QDate(2011, 10, 1), Format::ThaiDate, QStringLiteral("01 ต.ค 2554")},
        {1234567.5, Format::Integer, QStringLiteral("1,234,568")},
        {0, Format::Integer, QStringLiteral("0")},
        {12.345, Format::TwoDecimals, QStringLiteral("12.35")},
        {QString(), Format::ThaiDate, QString()},
    };
    for (const Case &c : cases) {
        Layout l;
        // One detail band holding one field at (5, 2) and no header, so the single page holds this
        // field at most.
        l.bands = {{Band::Kind::Detail, 6.0, {field({5, 2, 80, 5}, QStringLiteral("v"), c.format)}}};
        ReportData d;
        d.rows = {{{QStringLiteral("v"), c.value}}};
        const Document doc = layOut(l, d);
        const auto &items = doc.pages.at(0).items;
        if (c.shown.isEmpty()) {
            EXPECT_TRUE(items.empty());
            continue;
        }
        ASSERT_EQ(items.size(), 1u) << c.shown.toStdString();
        EXPECT_EQ(items[0].text, c.shown);
        // (5, 2) shifted by the 10 mm margin on both axes gives (15, 12); width and height stay
        // unchanged.
        EXPECT_EQ(items[0].rect, QRectF(15, 12, 80, 5)); // the band's place plus the margin
    }
}

TEST(Pagination, AMemoTakesTheLinesItNeedsAndPushesDownWhatIsBelowIt)
{
    // Repeated three times, the sentence is far wider than the 40 mm memo, so it has to wrap over
    // several lines.
    const QString longText = QStringLiteral("ผู้รับบริการมีตกขาวผิดปกติและมีเลือดออกหลังมีเพศสัมพันธ์มาเป็นเวลาสามเดือนก่อนมารับบริการ").repeated(3);
    Layout l;
    // The 12 mm band has a caption at y 6, just under a 5 mm memo box; a memo that needs more
    // lines must push the caption down instead of overlapping it.
    Band detail{Band::Kind::Detail, 12.0, {memo({0, 0, 40, 5}, QStringLiteral("note")), text({0, 6, 40, 5}, QStringLiteral("ใต้บันทึก"))}};
    l.bands = {detail, {Band::Kind::Summary, 5.0, {text({0, 0, 40, 5}, QStringLiteral("ท้าย"))}}};
    ReportData d;
    d.rows = {{{QStringLiteral("note"), longText}}};
    const Document doc = layOut(l, d);
    const auto &items = doc.pages.at(0).items;
    QString joined;
    double lastLineBottom = 0;
    for (const Placed &p : items)
        if (p.band == Band::Kind::Detail && p.text != QStringLiteral("ใต้บันทึก")) {
            joined += p.text;
            // Wrapping a placed line again at 40 mm in its own style must give back that same
            // single line.
            EXPECT_EQ(wrapText(p.text, 40, p.style), QStringList{p.text}); // each line fits the memo's width
            lastLineBottom = p.rect.bottom();
        }
    EXPECT_EQ(joined, longText); // every character kept, in order
    const int lines = int(wrapText(longText, 40, {}).size());
    // More than three lines means the memo outgrew its 5 mm box, so the checks below test real
    // pushing.
    EXPECT_GT(lines, 3);
    const auto below = itemsWithText(doc.pages[0], QStringLiteral("ใต้บันทึก"));
    ASSERT_EQ(below.size(), 1u);
    EXPECT_GE(below[0]->rect.top(), lastLineBottom - 0.01);
    const auto after = itemsWithText(doc.pages[0], QStringLiteral("ท้าย"));
    ASSERT_EQ(after.size(), 1u);
    // The summary band must also start below the pushed caption.
    EXPECT_GE(after[0]->rect.top(), below[0]->rect.bottom() - 0.01);
}

TEST(Pagination, ARowTallerThanAPageIsCutWithAMarkAndTheNextRowGoesOn)
{
    Layout l;
    // Under the 10 mm header, the body is far shorter than the 200-line memo needs, so the second
    // row fits on no page.
    l.bands = {{Band::Kind::PageHeader, 10.0, {pageNumber({0, 0, 40, 6}, QStringLiteral("หน้า : "))}},
               {Band::Kind::Detail, 5.0, {memo({0, 0, 60, 5}, QStringLiteral("note"))}}};
    ReportData d;
    QStringList many;
    for (int i = 0; i < 200; ++i)
        many << QStringLiteral("บรรทัด %1").arg(i);
    // Joining with newlines forces each entry onto a line of its own in the memo.
    d.rows = {{{QStringLiteral("note"), QStringLiteral("สั้น")}}, {{QStringLiteral("note"), many.join(u'\n')}},
              {{QStringLiteral("note"), QStringLiteral("ถัดไป")}}};
    const Document doc = layOut(l, d);
    // Three pages: the short first row, the long row alone after being cut, and the last row.
    ASSERT_EQ(doc.pages.size(), 3u);
    // The long row starts a page of its own, is cut there with the mark, and the next row follows on a new page.
    EXPECT_EQ(itemsWithText(doc.pages[0], QStringLiteral("สั้น")).size(), 1u);
    EXPECT_EQ(itemsWithText(doc.pages[1], QStringLiteral("บรรทัด 0")).size(), 1u);
    // The rest of the cut memo is dropped and is not carried over to the following page.
    EXPECT_EQ(itemsWithText(doc.pages[1], QStringLiteral("บรรทัด 199")).size(), 0u);
    ASSERT_EQ(itemsWithText(doc.pages[1], cutMark()).size(), 1u);
    // The cut mark itself must still end inside the bottom margin.
    EXPECT_LE(itemsWithText(doc.pages[1], cutMark())[0]->rect.bottom(), doc.paper.height() - 10.0 + 0.01);
    EXPECT_EQ(itemsWithText(doc.pages[2], QStringLiteral("ถัดไป")).size(), 1u);
    // Page numbering carries on across the cut page.
    EXPECT_EQ(itemsWithText(doc.pages[2], QStringLiteral("หน้า : 3")).size(), 1u);
}

TEST(Pagination, LandscapeTurnsThePaper)
{
    Layout l = listLayout();
    l.page.landscape = true;
    const Document doc = layOut(l, rows(1));
    // In landscape the paper's sides swap, giving 297 by 210 mm here.
    EXPECT_NEAR(doc.paper.width(), 297.0, 0.5);
    EXPECT_NEAR(doc.paper.height(), 210.0, 0.5);
}

// QFontInfo reports the family that the font actually resolved to, not the one asked for, so a
// substituted family makes this comparison fail.
TEST(Painting, ThePrintFontIsTheShippedThaiFamily)
{
    // Without fonts-thai-tlwg another family would stand in silently.
    EXPECT_EQ(QFontInfo(printFont({})).family(), QString::fromLatin1(kPrintFontFamily));
}

TEST(Painting, APdfIsWrittenWholeOrNotAtAll)
{
    QTemporaryDir dir;
    // 80 rows give a document of several pages, so the page count check below can catch a wrong
    // total.
    const Document doc = layOut(listLayout(), rows(80));
    const QString path = dir.filePath(QStringLiteral("list.pdf"));
    writePdf(doc, path);
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // Page objects are counted as "/Type /Page" followed by a newline, carriage return or space,
    // which leaves out the "/Type /Pages" node; the sum must equal the laid-out page count.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), qsizetype(doc.pages.size()));
    // Only the finished file is left in the folder, so any file used during writing has been
    // removed or renamed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("list.pdf")}); // no temporary left

    // The subfolder does not exist, so writing must throw an Error that names the path and must
    // leave no file behind.
    const QString unwritable = dir.filePath(QStringLiteral("missing/list.pdf"));
    try {
        writePdf(doc, unwritable);
        ADD_FAILURE() << "no error";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(unwritable)) << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(unwritable));
}

// A percentage is of the group a row belongs to; a group of no weight gives
// each of its rows 0, never a division by zero; the summary's is of all rows.
TEST(Pagination, APercentageIsOfItsGroupAndZeroForAGroupOfNoWeight)
{
    Layout l;
    l.groups = QStringList{QStringLiteral("g")};
    Band head{Band::Kind::GroupHeader, 6.0, {field({0, 0, 50, 5}, QStringLiteral("g"))}, 0};
    Band detail{Band::Kind::Detail, 6.0, {field({0, 0, 50, 5}, QStringLiteral("n"), Format::Integer),
                                          percent({60, 0, 40, 5}, QStringLiteral("n"), QStringLiteral("n"))}};
    Band foot{Band::Kind::GroupFooter, 6.0, {sum({0, 0, 50, 5}, QStringLiteral("n"))}, 0};
    Band summary{Band::Kind::Summary, 6.0, {percent({60, 0, 40, 5}, QStringLiteral("n"), QStringLiteral("of"))}};
    l.bands = {head, detail, foot, summary};
    ReportData d;
    const std::pair<const char *, int> rows[] = {{"A", 1}, {"A", 2}, {"B", 0}, {"B", 0}, {"C", 5}};
    for (const auto &[g, n] : rows)
        d.rows.push_back({{QStringLiteral("g"), QString::fromLatin1(g)}, {QStringLiteral("n"), n}, {QStringLiteral("of"), 4}});
    const Document doc = layOut(l, d);
    QStringList shares, totals;
    for (const Placed &p : doc.pages.at(0).items) {
        // The percent item lands at x 60 plus the 10 mm margin, that is 70, while the n field
        // lands at 10, so a left edge past 60 picks out only the shares.
        if (p.band == Band::Kind::Detail && p.rect.left() > 60)
            shares << p.text;
        if (p.band == Band::Kind::Summary)
            totals << p.text;
    }
    EXPECT_EQ(shares, (QStringList{"33.33 %", "66.67 %", "0.00 %", "0.00 %", "100.00 %"}));
    // 8 of 20: the summary's rows against the sum of its base.
    EXPECT_EQ(totals, QStringList{"40.00 %"});
}

// The time on a page is the time the pages are laid out.
TEST(Pagination, ThePrintTimeIsTheTimeOfLayingOut)
{
    Layout l = listLayout();
    l.bands[0].items.push_back(printTime({0, 12, 100, 5}, QStringLiteral("พิมพ์ : ")));
    // A given time fixes the print time: 2 January 2030 at 03:04 prints with the Buddhist-era year
    // 2573.
    const Document at = layOut(l, rows(1), {}, QDateTime(QDate(2030, 1, 2), QTime(3, 4)));
    EXPECT_EQ(itemsWithText(at.pages[0], QStringLiteral("พิมพ์ : 02 ม.ค. 2573 03:04")).size(), 1u);
    // Without a given time the current time is used. The times taken before and after layOut
    // bracket it: if both show the same text only that text is counted, otherwise either text
    // counts, so the total must be exactly 1.
    const QDateTime before = QDateTime::currentDateTime();
    const Document now = layOut(l, rows(1));
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_EQ(itemsWithText(now.pages[0], QStringLiteral("พิมพ์ : ") + db::thaiDateTime(before)).size()
                  + (db::thaiDateTime(before) == db::thaiDateTime(after)
                         ? 0
                         : itemsWithText(now.pages[0], QStringLiteral("พิมพ์ : ") + db::thaiDateTime(after)).size()),
              1u);
}
