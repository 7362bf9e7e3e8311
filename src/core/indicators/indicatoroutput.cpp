/*
 * Turns a computed indicator sheet into its two outputs. indicatorTable gives one flat row per
 * figure for CSV and the spreadsheet. indicatorsDocument lays out one summary report plus one
 * report per indicator, joins their pages into one document, then renumbers the page headers
 * across the whole document. printedRow feeds values to the memo items that addTable binds by
 * column key, so the keys passed to addTable must match the keys printedRow writes.
 */
#include "core/indicators/indicatoroutput.h"

namespace tavek::indicators {

using namespace reports;

namespace {

// A missing value becomes kNoValue, and days are cut to a whole number, so the cell carries no
// fraction for that measure.
QVariant valueCell(const Indicator &ind, const Value &v)
{
    if (!v.value)
        return kNoValue;
    if (ind.measure == Measure::Days)
        return qint64(*v.value);
    return *v.value;
}

// NUM is left empty for day measures, whose Value holds 0 there. MET is "Y" when targetMetText
// reports the target reached, "N" when below it, and empty when there is no target or no value.
QVariantList row(const Indicator &ind, const QString &by, const QString &scope, const Value &v)
{
    const QString met = targetMetText(ind, v);
    return {ind.key,
            ind.section,
            ind.name,
            by,
            scope,
            ind.measure == Measure::Days ? QVariant(QString()) : QVariant(v.num),
            v.den,
            valueCell(ind, v),
            ind.target ? QVariant(qint64(*ind.target)) : QVariant(QString()),
            met.isEmpty() ? QString() : QString(met == QStringLiteral("ถึงเป้า") ? u'Y' : u'N')};
}

const QString kPageCaption = QStringLiteral("หน้า ");

constexpr double kWidth = 277; // A4 landscape inside the margins

// The title spans rows 0–8 and the conditions rows 8–14. The conditions are narrowed by 30 so the
// right-hand 30 units hold the page number, which indicatorsDocument later rewrites by its
// caption.
Band titleBand(const IndicatorSheet &sheet, double height)
{
    return Band{Band::Kind::PageHeader,
                height,
                {reports::text({0, 0, kWidth, 8}, sheet.title, style(14, true, Qt::AlignCenter)),
                 reports::text({0, 8, kWidth - 30, 6}, sheet.conditions, style(10, false, Qt::AlignCenter)),
                 pageNumber({kWidth - 30, 8, 30, 6}, kPageCaption, style(9, false, Qt::AlignRight | Qt::AlignVCenter))}};
}

struct Column {
    const char *key;
    const char *caption;
    double width;
    Qt::Alignment align;
};

// A table of rows under headings at `top` in the page header.
void addTable(Band &header, Band &detail, const std::vector<Column> &columns, double top)
{
    double x = 0;
    for (const Column &c : columns) {
        header.items.push_back(reports::text({x, top, c.width - 1, 6}, QString::fromUtf8(c.caption), style(9, true, c.align)));
        detail.items.push_back(memo({x, 0.5, c.width - 1, 5}, QLatin1String(c.key), style(9, false, c.align | Qt::AlignVCenter)));
        x += c.width;
    }
    header.items.push_back(line({0, top + 6.5}, {kWidth, top + 6.5}));
}

const Qt::Alignment kLeft = Qt::AlignLeft, kRight = Qt::AlignRight;

Row printedRow(const Indicator &ind, const QString &scope, const Value &v)
{
    return {{QStringLiteral("SECTION"), ind.section},
            {QStringLiteral("NAME"), ind.name},
            {QStringLiteral("SCOPE"), scope},
            {QStringLiteral("NUM"), ind.measure == Measure::Days ? QString() : QString::number(v.num)},
            {QStringLiteral("DEN"), QString::number(v.den)},
            {QStringLiteral("VALUE"), valueText(ind.measure, v)},
            {QStringLiteral("TARGET"), targetText(ind)},
            {QStringLiteral("MET"), targetMetText(ind, v)}};
}

void append(Document &into, const Document &more)
{
    for (const Page &p : more.pages)
        into.pages.push_back(p);
}

} // namespace

// Each indicator gives one ALL row followed by its month, area and age rows. Each loop stops at
// the shorter of the indicator's list and the sheet's. For example, 12 months, 3 areas and 4 age
// groups give 20 rows per indicator. Months after the day asked hold an empty Value and print
// kNoValue.
statistics::ReportTable indicatorTable(const IndicatorSheet &sheet)
{
    statistics::ReportTable t;
    t.columns = {"KEY", "SECTION", "INDICATOR", "BY", "SCOPE", "NUM", "DEN", "VALUE", "TARGET", "MET"};
    t.captions = {"รหัส", "หมวด", "ตัวชี้วัด", "แยกตาม", "ขอบเขต", "ตัวตั้ง", "ตัวหาร", "ค่า", "เป้าหมาย (%)", "ถึงเป้า"};
    for (const Indicator &ind : sheet.indicators) {
        t.rows.push_back(row(ind, QStringLiteral("ALL"), QStringLiteral("ทั้งหมด"), ind.total));
        for (size_t m = 0; m < ind.months.size() && m < sheet.months.size(); ++m)
            t.rows.push_back(row(ind, QStringLiteral("MONTH"), sheet.months[m].toString(QStringLiteral("yyyy-MM")), ind.months[m]));
        for (size_t a = 0; a < ind.areas.size() && a < sheet.areas.size(); ++a)
            t.rows.push_back(row(ind, QStringLiteral("AREA"), sheet.areas[a].code + u' ' + sheet.areas[a].name, ind.areas[a]));
        for (size_t g = 0; g < ind.ages.size() && g < size_t(sheet.ages.size()); ++g)
            t.rows.push_back(row(ind, QStringLiteral("AGE"), sheet.ages[qsizetype(g)], ind.ages[g]));
    }
    return t;
}

Document indicatorsDocument(const IndicatorSheet &sheet, const std::vector<ChartPictures> &charts, QSizeF paper)
{
    // The summary: every indicator in one line.
    Layout summary;
    summary.title = sheet.title;
    summary.page.landscape = true;
    // A height of 23 fits the title rows (0–14) and the table headings at 15, whose rule lies at
    // 21.5.
    Band header = titleBand(sheet, 23);
    Band detail{Band::Kind::Detail, 6, {}};
    addTable(header, detail,
             {{"SECTION", "หมวด", 28, kLeft}, {"NAME", "ตัวชี้วัด", 105, kLeft}, {"NUM", "ตัวตั้ง", 26, kRight},
              {"DEN", "ตัวหาร", 26, kRight}, {"VALUE", "ค่า", 30, kRight}, {"TARGET", "เป้าหมาย", 26, kRight},
              {"MET", "", 36, kRight}},
             15);
    summary.bands = {header, detail};
    ReportData data;
    for (const Indicator &ind : sheet.indicators)
        data.rows.push_back(printedRow(ind, QStringLiteral("ทั้งหมด"), ind.total));
    Document document = layOut(summary, data, paper);

    // One part per indicator: its charts side by side, then its numbers.
    for (size_t i = 0; i < sheet.indicators.size(); ++i) {
        const Indicator &ind = sheet.indicators[i];
        // An indicator without a chart entry gets null pictures, so `drawn` is false and the part
        // has no chart space.
        const ChartPictures pictures = i < charts.size() ? charts[i] : ChartPictures{};
        const bool drawn = !pictures.months.isNull() || !pictures.areas.isNull();
        const double chartHeight = drawn ? 78 : 0;
        Layout part;
        part.title = sheet.title;
        part.page.landscape = true;
        // With charts, the headline sits at 15 and the pictures at 22–100. The table headings then
        // sit at 24 + 78 = 102 with their rule at 108.5, inside the band height of 110. Without
        // charts, the headings sit at 24 and the band is 32 high.
        Band top = titleBand(sheet, 24 + chartHeight + 8);
        top.items.push_back(reports::text({0, 15, kWidth, 6},
                                          QStringLiteral("%1 : %2   %3 %4").arg(ind.section, ind.name, valueText(ind.measure, ind.total), targetText(ind)),
                                          style(11, true)));
        if (!pictures.months.isNull())
            top.items.push_back(reports::picture({0, 22, 136, chartHeight}, pictures.months));
        if (!pictures.areas.isNull())
            top.items.push_back(reports::picture({141, 22, 136, chartHeight}, pictures.areas));
        Band rows{Band::Kind::Detail, 6, {}};
        addTable(top, rows,
                 {{"SCOPE", "เดือน / หน่วยบริการ / กลุ่มอายุ", 120, kLeft}, {"NUM", "ตัวตั้ง", 35, kRight},
                  {"DEN", "ตัวหาร", 35, kRight}, {"VALUE", "ค่า", 40, kRight}, {"MET", "", 47, kRight}},
                 24 + chartHeight);
        part.bands = {top, rows};
        ReportData numbers;
        for (size_t m = 0; m < ind.months.size() && m < sheet.months.size(); ++m)
            numbers.rows.push_back(printedRow(ind, monthText(sheet.months[m]), ind.months[m]));
        for (size_t a = 0; a < ind.areas.size() && a < sheet.areas.size(); ++a)
            numbers.rows.push_back(printedRow(ind, sheet.areas[a].name.isEmpty() ? sheet.areas[a].code : sheet.areas[a].name, ind.areas[a]));
        for (size_t g = 0; g < ind.ages.size() && g < size_t(sheet.ages.size()); ++g)
            numbers.rows.push_back(printedRow(ind, QStringLiteral("อายุ ") + sheet.ages[qsizetype(g)], ind.ages[g]));
        append(document, layOut(part, numbers, paper));
    }
    // Each part counted its own pages: number them through.
    for (size_t p = 0; p < document.pages.size(); ++p)
        for (Placed &placed : document.pages[p].items)
            if (placed.band == Band::Kind::PageHeader && placed.text.startsWith(kPageCaption))
                placed.text = kPageCaption + QString::number(p + 1);
    return document;
}

} // namespace tavek::indicators
