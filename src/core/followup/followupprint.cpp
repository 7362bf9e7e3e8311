/*
 * Builds the two printable reports, each returned as a PrintedList holding a layout and the data
 * it prints. Each builder sets a title and a page-header band of fixed captions and of fields that
 * read named values from list.data.values. Its detail band's items read, by key, from each map in
 * list.data.rows. Widths run to 190 in the portrait history list and to 277 in the landscape
 * receiving list. An item's key and its data key must be spelled alike.
 */
#include "core/followup/followupprint.h"

#include "core/db/dates.h"

namespace tavek {

using namespace reports;

namespace {

// Gives the day, the Thai month name and the Buddhist-era year (Gregorian plus 543), or an empty
// string for an invalid date; 5 March 2024 gives "5", the March name and "2567".
QString longDate(const QDate &d)
{
    return d.isValid() ? QStringLiteral("%1 %2 %3").arg(d.day()).arg(db::ThaiMonthName(d.month())).arg(d.year() + 543) : QString();
}

} // namespace

// Prints one woman's history: her identity line, the unit and the print time in the header, then
// one detail line per history row in the order given.
PrintedList historyList(const ActivityWoman &woman, const std::vector<HistoryRow> &rows, const QString &unitName,
                        const QDateTime &printed)
{
    PrintedList list;
    Layout &l = list.layout;
    l.title = QStringLiteral("ประวัติการตรวจ");
    // The header is 32 high: the title at 0, her line at 9, unit and print time at 15, the page
    // number at 21 and the column captions at 26. The rule sits at 31.5, just inside the band's
    // bottom.
    Band header{Band::Kind::PageHeader, 32, {}};
    header.items = {
        text({0, 0, 190, 8}, QStringLiteral("ประวัติการตรวจ"), style(14, true, Qt::AlignCenter)),
        memo({0, 9, 190, 6}, QStringLiteral("woman_line"), style(9, true)),
        field({0, 15, 120, 6}, QStringLiteral("unit_name"), Format::Plain, style(10)),
        field({120, 15, 70, 6}, QStringLiteral("printed"), Format::Plain, style(9, false, Qt::AlignRight | Qt::AlignVCenter)),
        pageNumber({150, 21, 40, 5}, QStringLiteral("หน้า "), style(9, false, Qt::AlignRight | Qt::AlignVCenter)),
        text({0, 26, 30, 5}, QStringLiteral("วันที่"), style(10, true)),
        text({30, 26, 50, 5}, QStringLiteral("ประเภทรายการ"), style(10, true)),
        text({80, 26, 110, 5}, QStringLiteral("รายละเอียด"), style(10, true)),
        line({0, 31.5}, {190, 31.5}),
    };
    // Each detail line is 7 high with its items at 1 and 5 high, which leaves a margin of 1 above
    // and below; the three columns line up under the captions at 0, 30 and 80.
    Band detail{Band::Kind::Detail, 7, {}};
    detail.items = {
        field({0, 1, 30, 5}, QStringLiteral("tr_date"), Format::ThaiDate, style(9)),
        memo({30, 1, 50, 5}, QStringLiteral("tr_code_name"), style(9)),
        memo({80, 1, 110, 5}, QStringLiteral("details"), style(9)),
    };
    l.bands = {header, detail};
    // These keys feed the header's memo and fields; the woman line joins her full name, identity
    // number and birth string with fixed labels between them.
    list.data.values = {
        {QStringLiteral("woman_line"), QStringLiteral("ชื่อ-นามสกุลผู้รับบริการ : ") + woman.fullName()
                                           + QStringLiteral("  เลขประจำตัวประชาชน : ") + woman.idNo
                                           + QStringLiteral("  วันเดือนปีเกิด ") + woman.birthString},
        {QStringLiteral("unit_name"), unitName},
        {QStringLiteral("printed"), QStringLiteral("วันที่พิมพ์รายงาน : ") + db::thaiDateTime(printed)},
    };
    // tr_date is passed as stored; the detail field's ThaiDate format renders it, and details()
    // builds the event's text.
    for (const HistoryRow &r : rows)
        list.data.rows.push_back({{QStringLiteral("tr_date"), r.trDate},
                                  {QStringLiteral("tr_code_name"), r.trCodeName},
                                  {QStringLiteral("details"), r.details()}});
    return list;
}

// Prints the receiving list found by a search, with the searched date range under the title and a
// row count at the end.
PrintedList receivingPrintList(const std::vector<ReceivingRow> &rows, const ReceivingConditions &conditions)
{
    PrintedList list;
    Layout &l = list.layout;
    l.title = QStringLiteral("รายการรับส่งต่อ/รักษาผู้ป่วย");
    l.page.landscape = true;
    // One printed column: its caption, the row key it prints, its left edge and width, and its
    // format.
    struct Column {
        const char *caption, *column;
        double x, w;
        Format format;
    };
    // Each column starts where the one before it ends (24 = 0 + 24, 72 = 24 + 48, and so on to 217
    // + 60 = 277), so together they fill the landscape width. The keys match the columns that
    // makeComputed adds to a receiving row.
    const Column columns[] = {
        {"วันที่", "TR_DATE", 0, 24, Format::ThaiDate},           {"ชื่อ-นามสกุลผู้ป่วย", "full_name", 24, 48, Format::Plain},
        {"วันเดือนปีเกิด", "BIRTH_STRING", 72, 24, Format::Plain}, {"อายุ", "AGE", 96, 10, Format::Plain},
        {"Refer มาจากสถานพยาบาล", "refer_hos_name2", 106, 46, Format::Plain},
        {"สิทธิการรักษา", "PATENT_NAME", 152, 30, Format::Plain},
        {"เหตุผลในการ Refer", "reason_name2", 182, 35, Format::Plain}, {"การรักษา", "treat", 217, 60, Format::Plain},
    };
    Band header{Band::Kind::PageHeader, 24, {}};
    header.items = {
        text({0, 0, 277, 8}, QStringLiteral("รายการรับส่งต่อ/รักษาผู้ป่วย"), style(14, true, Qt::AlignCenter)),
        field({0, 9, 277, 6}, QStringLiteral("range"), Format::Plain, style(10, false, Qt::AlignCenter)),
        pageNumber({237, 9, 40, 5}, QStringLiteral("หน้า "), style(9, false, Qt::AlignRight | Qt::AlignVCenter)),
        line({0, 23.5}, {277, 23.5}),
    };
    Band detail{Band::Kind::Detail, 6, {}};
    for (const Column &c : columns) {
        header.items.push_back(text({c.x, 17, c.w, 6}, QString::fromUtf8(c.caption), style(9, true)));
        // Only the date column becomes a field, so it is printed through its ThaiDate format; the
        // rest are memos, which take no format.
        if (QLatin1String(c.column) == QLatin1String("TR_DATE"))
            detail.items.push_back(field({c.x, 0.5, c.w, 5}, QLatin1String(c.column), c.format, style(9)));
        else
            detail.items.push_back(memo({c.x, 0.5, c.w, 5}, QLatin1String(c.column), style(9)));
    }
    // The summary closes the list with a rule and the number of rows, printed as an integer.
    Band summary{Band::Kind::Summary, 8, {line({0, 0.5}, {277, 0.5}), text({0, 1.5, 30, 5}, QStringLiteral("จำนวน"), style(10, true)),
                                          count({30, 1.5, 30, 5}, Format::Integer, style(10, true))}};
    l.bands = {header, detail, summary};
    // With all dates asked for, both ends are left invalid; the range text below then uses the
    // all-dates wording and never formats them.
    const QDate from = conditions.allDates ? QDate() : conditions.from;
    const QDate to = conditions.allDates ? QDate() : conditions.to;
    list.data.values = {{QStringLiteral("range"), conditions.allDates ? QStringLiteral("ทุกวันที่")
                                                                      : QStringLiteral("วันที่ ") + longDate(from)
                                                                            + QStringLiteral(" ถึงวันที่ ") + longDate(to)}};
    for (const ReceivingRow &r : rows) {
        // Each row is copied so that the caller's rows are left unchanged.
        Row row = r;
        // A present, non-null AGE is replaced by its whole-number text, so 45.0 prints as "45"; a
        // missing or null age is left as it is.
        if (row.value(QStringLiteral("AGE")).isValid() && !row.value(QStringLiteral("AGE")).isNull())
            row.insert(QStringLiteral("AGE"), QString::number(row.value(QStringLiteral("AGE")).toInt()));
        list.data.rows.push_back(row);
    }
    return list;
}

} // namespace tavek
