// The printed statistics on the seeded register: every report code in every
// state it prints lays out (no page without rows or totals, the columns the
// layout lists, the totals of the report), and the rules of the bands the
// layouts use — group footers, print-all grouping, the percentages of a group
// of no weight, the result cell, an empty list.

#include "core/reports/pagination.h"
#include "core/statistics/printreport.h"
#include "core/statistics/reportoutput.h"
#include "core/statistics/reportrun.h"

#include "seededregister.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

#include <set>

using namespace tavek;
using namespace tavek::statistics;

namespace {

const QString kUnit = QStringLiteral("รพ.สต. หน่วยทดสอบ");

QStringList textsOf(const reports::Page &page, reports::Band::Kind band)
{
    QStringList out;
    for (const reports::Placed &p : page.items)
        if (p.band == band && p.kind == reports::Placed::Kind::Text)
            out << p.text;
    return out;
}

QStringList allTexts(const reports::Document &doc, reports::Band::Kind band)
{
    QStringList out;
    for (const reports::Page &page : doc.pages)
        out << textsOf(page, band);
    return out;
}

QString integer(double n) { return reports::formatValue(n, reports::Format::Integer); }

class PrintLayouts : public ::testing::Test {
protected:
    test::TempDataFolder folder;
    db::Database db{folder.papDb(), db::Database::Mode::OpenExisting};

    void SetUp() override { test::seedRegister(db); }

    ReportConditions period(const ReportDefinition &d) const
    {
        ReportConditions c;
        c.page = d.page;
        c.code = d.code;
        c.from = test::kPeriodFirst;
        c.to = test::kPeriodLast;
        c.asOf = test::kAsOf;
        return c;
    }
    std::vector<PrintedReport> print(const ReportDefinition &d, const ReportConditions &c, PrintState state, const QString &key = {})
    {
        PrintRequest r;
        r.state = state;
        r.key = key;
        r.unitLine = kUnit;
        return printReport(db, d, c, r);
    }
    std::vector<PrintedReport> print(ReportPage page, const QString &code, PrintState state, const QString &key = {})
    {
        const ReportDefinition *d = findReport(page, code);
        EXPECT_NE(d, nullptr) << code.toStdString();
        return print(*d, period(*d), state, key);
    }
};

// What a document must be whatever it prints: every page headed by the title,
// the printing time, the unit and its number, and the columns' headings in
// order; no page carries nothing but its header; the summary comes once, last.
void expectSound(const reports::Document &doc, const PrintedReport &printed, const QString &code, const std::string &what)
{
    ASSERT_FALSE(doc.pages.empty()) << what;
    const PrintLayout &l = *printed.layout;
    for (size_t p = 0; p < doc.pages.size(); ++p) {
        const QStringList header = textsOf(doc.pages[p], reports::Band::Kind::PageHeader);
        EXPECT_TRUE(header.contains(kUnit)) << what;
        EXPECT_TRUE(header.contains(QStringLiteral("หน้า : %1").arg(p + 1))) << what;
        EXPECT_EQ(header.filter(QStringLiteral("วันที่พิมพ์รายงาน : ")).size(), 1) << what;
        // The headings of the columns, in the order the layout lists them.
        qsizetype from = 0;
        for (size_t i = 0; i < l.columns.size(); ++i) {
            // The heading the layout lists, or the report's own for that column.
            const QString heading = printed.data.values.value(QStringLiteral("caption_%1").arg(i)).toString();
            const PrintChoice own = printChoice(code);
            EXPECT_EQ(heading, own.field == l.columns[i].field ? own.heading : l.columns[i].heading) << what;
            if (heading.isEmpty())
                continue;
            const QString first = heading.split(u'\n').first();
            bool found = false;
            for (qsizetype i = from; i < header.size() && !found; ++i)
                if (header[i] == first || first.startsWith(header[i])) {
                    found = true;
                    from = i + 1;
                }
            EXPECT_TRUE(found) << what << ": heading " << heading.toStdString() << " on page " << p + 1;
        }
        bool body = false;
        for (const reports::Placed &item : doc.pages[p].items)
            body = body || item.band != reports::Band::Kind::PageHeader;
        EXPECT_TRUE(body) << what << ": page " << p + 1 << " has nothing but its header";
    }
    int summaries = 0;
    for (size_t p = 0; p < doc.pages.size(); ++p)
        for (const reports::Placed &item : doc.pages[p].items)
            if (item.band == reports::Band::Kind::Summary && item.kind == reports::Placed::Kind::Line) {
                ++summaries;
                EXPECT_EQ(p, doc.pages.size() - 1) << what;
            }
    EXPECT_EQ(summaries, 1) << what;
}

} // namespace

TEST_F(PrintLayouts, EveryReportCodeLaysOutInEveryStateItPrintsWithTheTotalsOfTheReport)
{
    int printed = 0;
    std::set<QString> used;
    for (const ReportDefinition &d : reportCatalogue()) {
        const ReportConditions c = period(d);
        const ReportTable table = runReport(db, d, c).table;
        const std::string code = d.code.toStdString() + " (" + pageName(d.page).toStdString() + ")";
        const bool printable = !printLayoutNames(d.code, PrintState::Shown).isEmpty();
        EXPECT_EQ(printable, d.code != QLatin1String("papvia_amp9")) << code;
        for (PrintState state : {PrintState::Shown, PrintState::Row, PrintState::All}) {
            const QStringList names = printLayoutNames(d.code, state);
            if (names.isEmpty())
                continue;
            ASSERT_TRUE(state == PrintState::Shown || d.details) << code << ": prints rows that do not open";
            // The row opened: the first with records behind it.
            QString key;
            if (state == PrintState::Row) {
                for (const QVariantList &row : table.rows) {
                    key = cellText(row.value(table.column(table.keyColumn)));
                    if (!d.details(db, c, key).rows.empty())
                        break;
                }
            }
            const std::vector<PrintedReport> reports = print(d, c, state, key);
            ASSERT_EQ(reports.size(), size_t(names.size())) << code;
            for (const PrintedReport &r : reports) {
                const std::string what = code + " " + r.layout->name.toStdString();
                used.insert(r.layout->name);
                ++printed;
                EXPECT_EQ(r.data.values.value("title").toString(), runReport(db, d, c).title) << what;
                const reports::Document doc = reports::layOut(r.pages, r.data);
                expectSound(doc, r, d.code, what);
                if (state == PrintState::Row && r.layout->rows != PrintRows::Elsewhere) {
                    EXPECT_FALSE(r.data.rows.empty()) << what;
                }
                const QStringList summary = allTexts(doc, reports::Band::Kind::Summary);
                if (state == PrintState::Shown) {
                    // The rows of the window, and its totals.
                    EXPECT_EQ(r.data.rows.size(), table.rows.size()) << what;
                    for (const PrintTotal &t : r.layout->totals) {
                        if (t.kind == TotalKind::Passed && t.field.startsWith(QLatin1String("sum_"))) {
                            const QString column = t.field.mid(4);
                            double expected = 0;
                            const int i = table.column(column);
                            for (const QVariantList &row : table.rows)
                                expected += i >= 0 ? row.value(i).toDouble() : 0;
                            if (i >= 0) {
                                EXPECT_TRUE(summary.contains(integer(expected) + (t.unit.isEmpty() ? QString() : u' ' + t.unit)))
                                    << what << ": " << t.field.toStdString() << " " << summary.join(u'|').toStdString();
                            }
                        }
                        if (t.kind == TotalKind::Passed && t.field == QLatin1String("rows")) {
                            EXPECT_TRUE(summary.contains(integer(double(table.rows.size())) + QStringLiteral(" คน"))) << what;
                        }
                    }
                }
                if (state == PrintState::All && r.layout->rows == PrintRows::AllRecords) {
                    // Every row's records, as many as the rows open on.
                    size_t expected = 0;
                    for (const QVariantList &row : table.rows)
                        expected += d.details(db, c, cellText(row.value(table.column(table.keyColumn)))).rows.size();
                    EXPECT_EQ(r.data.rows.size(), expected) << what;
                    EXPECT_GT(expected, 0u) << what;
                }
            }
        }
    }
    // Every layout of the table is printed by some report.
    for (const PrintLayout &l : printLayouts())
        EXPECT_TRUE(used.count(l.name)) << l.name.toStdString() << " is printed by no report";
    EXPECT_GE(printed, 60);
}

TEST_F(PrintLayouts, TheResultCellShowsAdequacyAndResultOrThatNothingWasReadYet)
{
    const auto printed = print(ReportPage::Smear, QStringLiteral("pap_list1"), PrintState::Shown);
    ASSERT_EQ(printed.size(), 1u);
    ASSERT_EQ(printed[0].layout->name, QStringLiteral("Tqrpap1"));
    std::map<QString, QString> cells;
    for (const reports::Row &r : printed[0].data.rows)
        cells[r.value("full_pap").toString()] = r.value("result_cell").toString();
    // S3 has no reading; S6 is read with one chosen finding; S1 negative.
    EXPECT_EQ(cells["S3"], QStringLiteral("ยังไม่มีการบันทึกข้อมูล"));
    EXPECT_EQ(cells["S6"], QStringLiteral("Satisfactory: \nOther malignant neoplasms : Squamous cell carcinoma"));
    EXPECT_EQ(cells["S1"], QStringLiteral("Satisfactory: \nNegative for Intraepithelial Lesion or Malignancy"));
    // A reading whose category is none of the three has the adequacy line alone.
    EXPECT_EQ(cells["S4"], QStringLiteral("Unsatisfactory: "));

    // On paper: the cell of the unread smear on its row, the read one on two lines.
    const reports::Document doc = reports::layOut(printed[0].pages, printed[0].data);
    const QStringList details = allTexts(doc, reports::Band::Kind::Detail);
    EXPECT_EQ(details.count(QStringLiteral("ยังไม่มีการบันทึกข้อมูล")), 1);
    EXPECT_EQ(details.filter(QStringLiteral("Negative for")).size(), 2) << details.join(u'|').toStdString();
    // The totals: all smears, those read and those waiting.
    const QStringList summary = allTexts(doc, reports::Band::Kind::Summary);
    EXPECT_TRUE(summary.contains(QStringLiteral("6 คน"))) << summary.join(u'|').toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("5 คน"))) << summary.join(u'|').toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("1 คน"))) << summary.join(u'|').toStdString();
}

TEST_F(PrintLayouts, PrintingEveryRowGroupsTheRecordsByTheirRowWithAFooterEach)
{
    // Smears by the unit that took them: T1 three, T2 one, T3 one, TX one.
    const auto printed = print(ReportPage::Lab, QStringLiteral("pap_lab1"), PrintState::All);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].layout->name, QStringLiteral("Tqrlab1all"));
    const reports::Document doc = reports::layOut(printed[0].pages, printed[0].data);
    const QStringList headers = allTexts(doc, reports::Band::Kind::GroupHeader);
    const QStringList footers = allTexts(doc, reports::Band::Kind::GroupFooter);
    const QStringList summary = allTexts(doc, reports::Band::Kind::Summary);
    ASSERT_EQ(headers.size(), 4) << headers.join(u'|').toStdString();
    EXPECT_EQ(headers.filter(QStringLiteral("สถานพยาบาลป้ายเสมียร์ : ")).size(), 4);
    EXPECT_EQ(footers.filter(QStringLiteral(" คน")), (QStringList{"3 คน", "1 คน", "1 คน", "1 คน"}));
    EXPECT_EQ(summary, (QStringList{"รวมทั้งสิ้น", "6 คน"}));
    // Each record under its own row's header.
    QString group;
    for (const reports::Page &page : doc.pages)
        for (const reports::Placed &p : page.items) {
            if (p.band == reports::Band::Kind::GroupHeader)
                group = p.text;
            if (p.band == reports::Band::Kind::Detail && p.row >= 0) {
                EXPECT_TRUE(group.endsWith(printed[0].data.rows[size_t(p.row)].value("row_name").toString()));
            }
        }
}

TEST_F(PrintLayouts, GroupFootersSumTheirGroupAndTheSummaryTheWhole)
{
    // Smears by unit within the unit's district: T1 (อำเภอหนึ่ง) 3, T2 (อำเภอสอง) 1,
    // T3 and TX without a district 1 each.
    const auto printed = print(ReportPage::District, QStringLiteral("pap_pv1"), PrintState::All);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].layout->name, QStringLiteral("Tqrpv2all"));
    const reports::Document doc = reports::layOut(printed[0].pages, printed[0].data);
    const QStringList headers = allTexts(doc, reports::Band::Kind::GroupHeader);
    const QStringList footers = allTexts(doc, reports::Band::Kind::GroupFooter);
    EXPECT_EQ(headers, (QStringList{"อำเภอ ไม่ระบุอำเภอ", "อำเภอ อำเภอหนึ่ง", "อำเภอ อำเภอสอง"}));
    EXPECT_EQ(footers, (QStringList{"รวม", "2 คน", "รวม", "3 คน", "รวม", "1 คน"}));
    EXPECT_EQ(allTexts(doc, reports::Band::Kind::Summary), (QStringList{"รวมทั้งสิ้น", "6 คน"}));
}

// The mend: a group whose total is 0 prints "0.00 %" for each of its rows.
TEST_F(PrintLayouts, AGroupWithoutWeightPrintsZeroPercentForEachRow)
{
    // Adequacy details: the smears without a reading have no finding, the
    // unsatisfactory one a finding without a name, the satisfactory ones none.
    const auto printed = print(ReportPage::Smear, QStringLiteral("pap_list9"), PrintState::All);
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[1].layout->name, QStringLiteral("Tqrpap91all"));
    const reports::Document doc = reports::layOut(printed[1].pages, printed[1].data);
    const QStringList details = allTexts(doc, reports::Band::Kind::Detail);
    EXPECT_TRUE(details.contains(QStringLiteral("0.00 %"))) << details.join(u'|').toStdString();
    EXPECT_TRUE(details.contains(QStringLiteral("100.00 %"))) << details.join(u'|').toStdString();
    for (const QString &t : details)
        EXPECT_FALSE(t.contains(QStringLiteral("nan")) || t.contains(QStringLiteral("inf"))) << t.toStdString();
    // The category details of one category, each percentage of its own group.
    const auto category = print(ReportPage::Smear, QStringLiteral("pap_list10"), PrintState::All);
    const reports::Document cdoc = reports::layOut(category[1].pages, category[1].data);
    EXPECT_EQ(category[1].layout->name, QStringLiteral("Tqrpap1012all"));
    EXPECT_EQ(allTexts(cdoc, reports::Band::Kind::GroupHeader),
              (QStringList{"100 Negative", "200 Epithelial cell abnormalities", "300 Other malignant neoplasms"}));
    EXPECT_EQ(allTexts(cdoc, reports::Band::Kind::Detail).filter(QStringLiteral("%")),
              (QStringList{"0.00 %", "50.00 %", "50.00 %", "100.00 %"}));
}

// The mend: a list without rows prints its headings and a zero total.
TEST_F(PrintLayouts, AListWithoutRowsPrintsItsHeadingsAndZeroTotals)
{
    for (const char *code : {"pap_list1", "pap_list4", "pap_list2_2", "pap_spec1_2", "pap_lab1"}) {
        const ReportDefinition *d = findReport(ReportPage::Smear, QLatin1String(code));
        if (!d)
            d = findReport(ReportPage::Lab, QLatin1String(code));
        ReportConditions c = period(*d);
        c.from = QDate(2001, 1, 1);
        c.to = QDate(2001, 1, 31);
        const auto printed = print(*d, c, PrintState::Shown);
        ASSERT_EQ(printed.size(), 1u);
        const reports::Document doc = reports::layOut(printed[0].pages, printed[0].data);
        ASSERT_EQ(doc.pages.size(), 1u) << code;
        const QStringList summary = allTexts(doc, reports::Band::Kind::Summary);
        EXPECT_TRUE(summary.contains(QStringLiteral("0")) || summary.contains(QStringLiteral("0 คน"))) << code << summary.join(u'|').toStdString();
        const QString last = printed[0].layout->columns.back().heading.split(u'\n').first();
        EXPECT_FALSE(textsOf(doc.pages[0], reports::Band::Kind::PageHeader).filter(last.left(4)).isEmpty()) << code;
    }
}

// The mend: the date line is the time the pages are made, not the time of the query.
TEST_F(PrintLayouts, TheDateLineShowsTheTimeOfPrinting)
{
    const auto printed = print(ReportPage::Smear, QStringLiteral("pap_list4"), PrintState::Shown);
    const QDateTime later(QDate(2031, 2, 3), QTime(4, 5));
    const reports::Document doc = reports::layOut(printed[0].pages, printed[0].data, {}, later);
    EXPECT_TRUE(textsOf(doc.pages[0], reports::Band::Kind::PageHeader).contains(QStringLiteral("วันที่พิมพ์รายงาน : 03 ก.พ. 2574 04:05")))
        << textsOf(doc.pages[0], reports::Band::Kind::PageHeader).join(u'|').toStdString();
}

TEST_F(PrintLayouts, AReportPrintsThePersonHeadingOfItsOwnAndTheOpenRowAsSubtitle)
{
    const auto screeners = print(ReportPage::Lab, QStringLiteral("pap_list6"), PrintState::Shown);
    const reports::Document doc = reports::layOut(screeners[0].pages, screeners[0].data);
    EXPECT_TRUE(textsOf(doc.pages[0], reports::Band::Kind::PageHeader).contains(QStringLiteral("Screener")));
    EXPECT_FALSE(textsOf(doc.pages[0], reports::Band::Kind::PageHeader).contains(QStringLiteral("ชื่อบุคลากร")));

    // The VIA women of one group: the group's heading and name above the rows.
    const auto women = print(ReportPage::Via, QStringLiteral("via_list6"), PrintState::Row, QStringLiteral("2"));
    ASSERT_EQ(women.size(), 1u);
    EXPECT_EQ(women[0].layout->name, QStringLiteral("Tqrviad2"));
    EXPECT_EQ(women[0].data.values.value("subtitle").toString().left(16), QStringLiteral("ผลการตรวจ VIA : "));
    EXPECT_EQ(women[0].data.rows.size(), 2u);
}

TEST_F(PrintLayouts, AStateWithoutAPrintedFormIsRefused)
{
    EXPECT_THROW(print(ReportPage::District, QStringLiteral("papvia_amp9"), PrintState::Shown), Error);
    EXPECT_THROW(print(ReportPage::Smear, QStringLiteral("pap_list1"), PrintState::All), Error);
    EXPECT_THROW(print(ReportPage::Via, QStringLiteral("via_list6"), PrintState::All), Error);
}
