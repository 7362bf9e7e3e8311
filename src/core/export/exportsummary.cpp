/*
 * Builds the printable summary of one export file from its logged export_tran rows, and answers
 * the enquiry of past exports. exportSummary reads every logged row of the file and trims its
 * dates. It pairs that data with a landscape layout whose columns summaryColumns picks by the data
 * set that exchange::dataSetOfFile tells from the file name. exportFiles lists one line per
 * exported file under the enquiry's filters. exportedRows and exportedRowsQuery read a file's rows
 * all at once or as a paged lookup, through one shared statement and exportedRowOf, so each row's
 * detail text depends on the file name's first letter.
 */
#include "core/export/exportsummary.h"
#include "core/reports/formbuilder.h"

#include "core/app/datamod.h"
#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/db/pagedquery.h"
#include "core/error.h"
#include "core/export/exporter.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace tavek::exporting {

using namespace reports;
using exchange::DataSet;

namespace {

const QString kName = QStringLiteral("ชื่อ-นามสกุล");

// Each entry gives a heading, the upper-case export_tran column the detail band reads, a width
// and, for dates, a format. The widths of a list add up to the 277 of the page for every set but
// Pap: Population gives 40 + 80 + 157 = 277, while Pap gives 275. FollowUp and Treatment share one
// list.
std::vector<reports::ListColumn> summaryColumns(DataSet set)
{
    switch (set) {
    case DataSet::Pap:
        // The ThaiDate columns read TR_DATE and OTHER_TR_DATE, which exportSummary has already cut
        // to their first ten characters.
        return {{"Ref.Pap.No", "TR_NO", 42}, {"Pap.No", "OTHER_TR_NO", 14}, {"เลขประจำตัวประชาชน", "ID_NO", 26},
                {"ชื่อ-นามสกุล", "FULL_NAME", 40}, {"อายุ", "AGE_DESC", 10}, {"หน่วยป้ายเสมียร์", "HOSPITAL_NAME", 35},
                {"วันที่ป้ายเสมียร์", "TR_DATE", 22, Format::ThaiDate}, {"ที่อยู่", "FULL_ADDR", 51},
                {"หน่วยอ่านผล", "OTHER_HOSPITAL_NAME", 35}};
    case DataSet::Cytology:
        return {{"Ref.Pap.No", "TR_NO", 30}, {"Ref.Cyto.No", "TRAN_NO", 30}, {"Cyto No", "OTHER_TR_NO", 14},
                {"Pap.No", "TR_DOC_NO", 12}, {"วันที่ออกผล", "TR_DATE", 20, Format::ThaiDate}, {"หน่วยอ่านผล", "HOSPITAL_NAME", 25},
                {"เลขประจำตัวประชาชน", "ID_NO", 24}, {"ชื่อ-นามสกุล", "FULL_NAME", 30}, {"อายุ", "AGE_DESC", 8},
                {"หน่วยป้ายเสมียร์", "OTHER_HOSPITAL_NAME", 25}, {"วันที่ป้ายเสมียร์", "OTHER_TR_DATE", 20, Format::ThaiDate},
                {"Specimen Adequacy", "TR_DETAIL", 19}, {"General Categorization", "TR_DETAIL2", 20}};
    case DataSet::Referral:
        return {{"วันที่บันทึก", "TR_DATE", 22, Format::ThaiDate}, {"เลขประจำตัวประชาชน", "ID_NO", 28},
                {"ชื่อ-นามสกุล", "FULL_NAME", 45}, {"วันเดือนปีเกิด", "BIRTH_STRING", 22},
                {"การวินิจฉัยโรค-ตรวจรักษา", "TR_DETAIL2", 100}, {"การส่งต่อ", "TR_DETAIL", 60}};
    case DataSet::FollowUp:
    case DataSet::Treatment:
        return {{"วันที่บันทึก", "TR_DATE", 22, Format::ThaiDate}, {"เลขประจำตัวประชาชน", "ID_NO", 28},
                {"ชื่อ-นามสกุล", "FULL_NAME", 45}, {"วันเดือนปีเกิด", "BIRTH_STRING", 22},
                {"การวินิจฉัยโรค-ตรวจรักษา", "TR_DETAIL2", 100}, {"สถานที่รักษา", "OTHER_HOSPITAL_NAME", 60}};
    case DataSet::Via:
        return {{"Ref.VIA No", "TR_NO", 36}, {"หมายเลขเอกสาร", "OTHER_TR_NO", 22}, {"เลขประจำตัวประชาชน", "ID_NO", 28},
                {"ชื่อ-นามสกุล", "FULL_NAME", 42}, {"อายุ", "AGE_DESC", 10}, {"หน่วยทำ VIA", "HOSPITAL_NAME", 40},
                {"วันที่รับบริการ", "TR_DATE", 22, Format::ThaiDate}, {"ที่อยู่", "FULL_ADDR", 77}};
    case DataSet::Population:
        return {{"เลขประจำตัวประชาชน", "ID_NO", 40}, {"ชื่อ-นามสกุล", "FULL_NAME", 80}, {"ที่อยู่", "FULL_LAW_ADDR", 157}};
    case DataSet::Colposcopy:
        return {{"Ref.Col.No", "TR_NO", 36}, {"เลขประจำตัวประชาชน", "ID_NO", 28}, {"ชื่อ-นามสกุล", "FULL_NAME", 42},
                {"อายุ", "AGE_DESC", 10}, {"หน่วยบริการ", "HOSPITAL_NAME", 40}, {"Visit Date", "TR_DATE", 22, Format::ThaiDate},
                {"แพทย์", "TR_DETAIL", 35}, {"Histology Findings", "TR_DETAIL2", 64}};
    }
    // Reached only for a value outside the listed cases; the caller then gets an empty column
    // list.
    return {};
}

// Keys are upper-cased so that the column names above and exportSummary's lookups match whatever
// case the table declares; of two columns differing only in case, the later one wins because
// insert replaces.
QVariantMap rowOf(const QSqlQuery &q)
{
    QVariantMap row;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        row.insert(r.fieldName(i).toUpper(), q.value(i));
    return row;
}

} // namespace

// The same text is both the layout's title and the heading printed on every page; a value outside
// the listed cases gives an empty string.
QString summaryTitle(DataSet set)
{
    switch (set) {
    case DataSet::Pap: return QStringLiteral("รายงานการ Export ข้อมูลพื้นฐานการตรวจ Pap Smear");
    case DataSet::Cytology: return QStringLiteral("รายงานการ Export ข้อมูลการอ่านผลเซลล์วิทยา");
    case DataSet::Referral: return QStringLiteral("รายงานการ Export ข้อมูลการส่งต่อผู้ป่วย");
    case DataSet::FollowUp: return QStringLiteral("รายงานการ Export ข้อมูลการติดตามผู้ป่วย");
    case DataSet::Treatment: return QStringLiteral("รายงานการ Export ข้อมูลการรับส่งต่อ-รักษาผู้ป่วย");
    case DataSet::Via: return QStringLiteral("รายงานการ Export ข้อมูลการคัดกรองด้วย VIA");
    case DataSet::Population: return QStringLiteral("รายงานการ Export ข้อมูลประชากรในพื้นที่");
    case DataSet::Colposcopy: return QStringLiteral("รายงานการ Export ข้อมูล Colposcopy");
    }
    return {};
}

ExportSummary exportSummary(Tdm &dm, const QString &fileName, const QString &conditions, const QDateTime &printed)
{
    // The data set comes from the file's name alone, so an unrecognised name throws before the
    // database is queried.
    const exchange::DataSetInfo *info = exchange::dataSetOfFile(fileName);
    if (!info)
        throw Error(QStringLiteral("%1 ไม่ใช่ชื่อแฟ้ม Export").arg(shortQuote(fileName)));
    ExportSummary s;
    // ORDER BY rowid keeps the detail lines in the order the rows were logged.
    QSqlQuery q = dm.main().exec(QStringLiteral("SELECT * FROM export_tran WHERE FILE_EXPORT = ? ORDER BY rowid"), {fileName});
    while (q.next()) {
        QVariantMap row = rowOf(q);
        // Only the first ten characters of each date are kept, dropping any time part. A row
        // without the column gets an empty string inserted rather than staying absent.
        row.insert(QStringLiteral("TR_DATE"), row.value(QStringLiteral("TR_DATE")).toString().left(10));
        row.insert(QStringLiteral("OTHER_TR_DATE"), row.value(QStringLiteral("OTHER_TR_DATE")).toString().left(10));
        s.data.rows.push_back(row);
    }
    // An empty log is refused, so a built summary always holds at least one row and its count item
    // is at least one.
    if (s.data.rows.empty())
        throw Error(QStringLiteral("ไม่มีรายการ Export ของแฟ้ม %1").arg(shortQuote(fileName)));

    const double width = 277; // A4 landscape less two margins of 10 mm
    Layout &l = s.layout;
    l.title = summaryTitle(info->set);
    l.page.landscape = true;
    // The header is 36 high: title at 0, unit name at 9, file and print lines at 15, conditions
    // and page number at 20. The closing rule sits at 35.5.
    Band header{Band::Kind::PageHeader, 36, {}};
    header.items = {
        text({0, 0, width, 8}, summaryTitle(info->set), style(14, true, Qt::AlignCenter)),
        field({0, 9, width, 6}, QStringLiteral("unit_name"), Format::Plain, style(11, true, Qt::AlignCenter)),
        field({0, 15, 180, 5}, QStringLiteral("file_line"), Format::Plain, style(9)),
        field({180, 15, width - 180, 5}, QStringLiteral("printed"), Format::Plain, style(9, false, Qt::AlignRight | Qt::AlignVCenter)),
        memo({0, 20, 237, 5}, QStringLiteral("conditions"), style(9)),
        pageNumber({237, 20, 40, 5}, QStringLiteral("หน้า "), style(9, false, Qt::AlignRight | Qt::AlignVCenter)),
        line({0, 35.5}, {width, 35.5}),
    };
    Band detail{Band::Kind::Detail, 6, {}};
    // addListColumns puts the column headings into the header at y 27, below the conditions line
    // that ends at 25, and the matching fields into the detail band; it also receives the report's
    // value map.
    addListColumns(header, detail, 27, summaryColumns(info->set), s.data.values);
    // The summary band starts with a rule and the row count. Its signature block sits at x 160 and
    // is 117 wide, so it ends at the 277 page width.
    Band summary{Band::Kind::Summary, 62, {}};
    summary.items = {
        line({0, 0.5}, {width, 0.5}),
        text({0, 2, 15, 6}, QStringLiteral("รวม"), style(10, true)),
        count({15, 2, 20, 6}, Format::Integer, style(10, true)),
        text({36, 2, 15, 6}, QStringLiteral("คน"), style(10, true)),
        text({160, 14, 117, 6}, QStringLiteral("รับรองข้อมูลถูกต้อง"), style(10, true, Qt::AlignCenter)),
        text({160, 24, 117, 6}, QStringLiteral("ลงชื่อ ............................................."), style(10, false, Qt::AlignCenter)),
        text({160, 32, 117, 6}, QStringLiteral("(.............................................)"), style(10, false, Qt::AlignCenter)),
        text({160, 40, 117, 6}, QStringLiteral("ตำแหน่ง ............................................."), style(10, false, Qt::AlignCenter)),
        text({160, 48, 117, 6}, QStringLiteral("วันที่ส่ง ............................................."), style(10, false, Qt::AlignCenter)),
    };
    // The bands are given in printing order: page header, detail, summary.
    l.bands = {header, detail, summary};
    // The header's field and memo items only name these keys; the values are filled here, after
    // the layout is built.
    s.data.values.insert(QStringLiteral("unit_name"), exportingUnitName(dm));
    s.data.values.insert(QStringLiteral("file_line"), QStringLiteral("แฟ้ม ") + fileName);
    s.data.values.insert(QStringLiteral("printed"), QStringLiteral("วันที่พิมพ์รายงาน : ") + db::thaiDateTime(printed));
    s.data.values.insert(QStringLiteral("conditions"), conditions);
    return s;
}

std::vector<ExportFile> exportFiles(db::Database &db, const EnquiryConditions &c)
{
    // This condition is always present, so the joined WHERE clause is never empty even when no
    // filter is set.
    QStringList where{QStringLiteral("FILE_EXPORT IS NOT NULL")};
    QVariantList values;
    if (c.letter) {
        where << QStringLiteral("upper(substr(FILE_EXPORT, 1, 1)) = ?");
        // The first character of the name is upper-cased before comparing, so only an upper-case
        // letter can match; a lower-case one selects nothing.
        values << QString(QLatin1Char(*c.letter));
    }
    if (!c.allDates) {
        where << QStringLiteral("EXPORT_DATE >= ?") << QStringLiteral("EXPORT_DATE < ?");
        // The date range is half-open: from `from` inclusive to before the day after `to`, so
        // every time on the last day is counted.
        values << db::SqlDate(c.from) << db::SqlDate(c.to.addDays(1));
    }
    if (!c.namePart.isEmpty()) {
        where << QStringLiteral("FILE_EXPORT LIKE ? ESCAPE '\\'");
        // The part is wrapped in % so it matches anywhere in the name. The statement names
        // backslash as the LIKE escape character for the escaped text.
        values << u'%' + db::likeEscaped(c.namePart) + u'%';
    }
    // Only one of two fixed column names ever enters the SQL text; any other `order` value falls
    // back to export_date.
    const QString order = (c.order == QLatin1String("file_export") ? QStringLiteral("file_export") : QStringLiteral("export_date"))
                          + (c.descending ? QStringLiteral(" DESC") : QString());
    // GROUP BY yields one row per file with its latest EXPORT_DATE. The lower-case aliases are
    // what ORDER BY refers to.
    QSqlQuery q = db.exec(QStringLiteral("SELECT FILE_EXPORT AS file_export, max(EXPORT_DATE) AS export_date FROM export_tran "
                                         "WHERE %1 GROUP BY FILE_EXPORT ORDER BY %2")
                              .arg(where.join(QStringLiteral(" AND ")), order),
                          values);
    std::vector<ExportFile> files;
    while (q.next())
        files.push_back({q.value(0).toString(), QDateTime::fromString(q.value(1).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    return files;
}

namespace {

// The enquiry's row of a log record of a file of the data set `letter`.
ExportedRow exportedRowOf(const QSqlRecord &r, QChar letter)
{
    // A column missing from the record reads as an empty string.
    auto t = [&r](const char *c) { return r.value(QLatin1String(c)).toString(); };
    const QString date = db::thaiStoredDate(t("TR_DATE"));
    QString detail;
    // The letters P, C, R/T/F, O, V and L each pick their wording; any other letter, including the
    // null QChar of an empty name, leaves the detail empty.
    if (letter == u'P')
        detail = QStringLiteral("วันที่ป้าย : ") + date + QStringLiteral(" ส่งหน่วยอ่านเซลล์ : ") + t("OTHER_HOSPITAL_NAME");
    else if (letter == u'C')
        detail = QStringLiteral("วันที่รายงานผล : ") + date + QStringLiteral("  Bethesda '2001 : ") + t("TR_DETAIL") + t("TR_DETAIL2");
    else if (letter == u'R' || letter == u'T' || letter == u'F')
        detail = t("TR_DETAIL")
                 + (t("OTHER_HOSPITAL_NAME") != QLatin1String("-") && !t("OTHER_HOSPITAL_NAME").isEmpty()
                        ? QStringLiteral("  รักษาที่ ") + t("OTHER_HOSPITAL_NAME")
                        : QString());
    else if (letter == u'O')
        detail = QStringLiteral("ที่อยู่ : ") + t("FULL_LAW_ADDR");
    else if (letter == u'V')
        detail = QStringLiteral("วันที่ทำ VIA : ") + date + QStringLiteral("  ") + t("TR_DETAIL") + t("TR_DETAIL2");
    else if (letter == u'L')
        detail = QStringLiteral("Visit Date : ") + date + QStringLiteral("  ") + t("TR_DETAIL");
    return {t("FULL_NAME"), t("AGE_DESC"), t("HOSPITAL_NAME"), detail};
}

// Both readers use this one statement, so the full list and the paged grid show the same columns
// in the same order.
db::Statement exportedRowsStatement(const QString &fileName)
{
    return {QStringLiteral("SELECT FULL_NAME, AGE_DESC, HOSPITAL_NAME, TR_DATE, OTHER_HOSPITAL_NAME, TR_DETAIL, TR_DETAIL2, FULL_LAW_ADDR "
                           "FROM export_tran WHERE FILE_EXPORT = ? ORDER BY rowid"),
            {fileName}};
}

// The letter is upper-cased, so a lower-case file name picks the same wording as an upper-case
// one.
QChar dataSetLetter(const QString &fileName) { return fileName.isEmpty() ? QChar() : fileName.front().toUpper(); }

} // namespace

std::vector<ExportedRow> exportedRows(db::Database &db, const QString &fileName)
{
    const QChar letter = dataSetLetter(fileName);
    return db::readAll(db, exportedRowsStatement(fileName), [letter](const QSqlRecord &r) { return exportedRowOf(r, letter); });
}

// The lookup pairs the row statement with a COUNT statement for the total, and maps each record to
// four cells in ExportedRow order, leaving the other parts of LookupRow empty.
db::LookupQuery exportedRowsQuery(const QString &fileName)
{
    const QChar letter = dataSetLetter(fileName);
    return {exportedRowsStatement(fileName),
            {QStringLiteral("SELECT COUNT(*) FROM export_tran WHERE FILE_EXPORT = ?"), {fileName}},
            [letter](const QSqlRecord &r) {
                const ExportedRow row = exportedRowOf(r, letter);
                return db::LookupRow{{row.fullName, row.age, row.unit, row.detail}, {}, {}, {}};
            }};
}

} // namespace tavek::exporting
