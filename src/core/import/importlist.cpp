/*
 * Builds the printed list of the records one import merged, for each record kind, and supplies the
 * verification window's headings, grid columns, cell texts and the reading comparison. columnsOf
 * holds each kind's list columns. importListColumns joins them with kAlsoRead so that a merged row
 * can be trimmed to what any list reads. importList builds header, detail and summary bands, fills
 * the header values and copies each merged row, adding adequacy, category and diagnosis and
 * turning date columns into QDateTime. cellText renders one cell of an incoming TransferTable, and
 * compareReading sets an incoming reading beside the local pap_lab row with the same TR_NO.
 */
#include "core/import/importlist.h"
#include "core/reports/formbuilder.h"

#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/db/persontext.h"

namespace tavek::import {

using namespace reports;

namespace {

// Each entry is a caption, a row column, a width and an optional format. adequacy, category and
// diagnosis are filled in by importList; the other columns are read from the merged row as it is.
std::vector<ListColumn> columnsOf(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Pap:
        return {{"Ref.Pap.No", "TR_NO", 34},          {"Pap.No", "PAP_NO", 18},
                {"เลขประจำตัวประชาชน", "ID_NO", 26},     {"ชื่อ-นามสกุล", "full_name", 38},
                {"อายุ", "age_text", 12},                 {"หน่วยป้ายเสมียร์", "HOSPITAL_NAME", 34},
                {"วันที่ป้ายเสมียร์", "OBTAIN_DATE", 22, Format::ThaiDate}, {"ที่อยู่", "full_addr", 55},
                {"หน่วยอ่านผล", "LAB_HOSPITAL_NAME", 38}};
    case RecordKind::Cytology:
        return {{"Ref.Pap.No", "TR_NO", 34},          {"Ref.Cyto.No", "TRAN_NO", 34},
                {"วันที่ออกผล", "REPORT_DATE", 22, Format::ThaiDate}, {"หน่วยอ่านผล", "HOSPITAL_LAB_NAME", 32},
                {"เลขประจำตัวประชาชน", "PAP_ID_NO", 26}, {"ชื่อ-นามสกุล", "full_name", 36},
                {"หน่วยป้ายเสมียร์", "HOSPITAL_PERFORM_NAME", 32}, {"Specimen Adequacy", "adequacy", 30},
                {"General Categorization", "category", 31}};
    case RecordKind::Via:
        return {{"Ref.Via.No", "TR_NO", 34},           {"หมายเลขเอกสาร", "VIA_NO", 22},
                {"เลขประจำตัวประชาชน", "ID_NO", 26},     {"ชื่อ-นามสกุล", "full_name", 42},
                {"อายุ", "age_text", 12},                 {"หน่วยทำ VIA", "HOSPITAL_NAME", 40},
                {"วันที่รับบริการ", "TR_DATE", 24, Format::ThaiDate}, {"ที่อยู่", "full_addr", 77}};
    case RecordKind::Colposcopy:
        return {{"Ref.Col.No", "TR_NO", 36},        {"เลขประจำตัวประชาชน", "ID_NO", 28},
                {"ชื่อ-นามสกุล", "full_name", 50},    {"หน่วยทำ Colposcopy", "HOSPITAL_NAME", 60},
                {"Visit Date", "VISIT_DATE", 28, Format::ThaiDate}, {"แพทย์", "DOCTOR_NAME", 75}};
    case RecordKind::Activity:
        return {{"วันที่บันทึก", "TR_DATE", 24, Format::ThaiDate}, {"เลขประจำตัวประชาชน", "ID_NO", 28},
                {"ชื่อ-นามสกุล", "full_name", 45},       {"วันเดือนปีเกิด", "BIRTH_STRING", 25},
                {"สถานที่รักษา", "FU_HOSPITAL_NAME", 45}, {"การวินิจฉัยโรค-ตรวจรักษา", "diagnosis", 60},
                {"การส่งต่อ", "REFER_HOSPITAL_NAME", 50}};
    case RecordKind::Population:
        return {{"เลขประจำตัวประชาชน", "ID_NO", 30}, {"ชื่อ-นามสกุล", "full_name", 60}, {"ที่อยู่", "full_addr", 187}};
    }
    return {};
}

// Returns the first non-empty text among the columns in the given order. The result is empty when
// every column is empty or absent.
QString firstFilled(const Row &row, std::initializer_list<const char *> columns)
{
    for (const char *c : columns) {
        const QString v = row.value(QString::fromLatin1(c)).toString();
        if (!v.isEmpty())
            return v;
    }
    return {};
}

// The adequacy of a reading as the reading window names it.
QString adequacyText(const QString &code)
{
    // Only 010 and 030 get their wording; any other code, empty included, is shown as it is.
    if (code == QLatin1String("010"))
        return QStringLiteral("010 Satisfactory");
    if (code == QLatin1String("030"))
        return QStringLiteral("030 Unsatisfactory for evaluation");
    return code;
}

QString categoryText(const QVariant &cate, const QVariant &description)
{
    const QString code = cate.toString(), text = description.toString();
    // Example: code "X" with no text gives "X", code "X" with text "desc" gives "X desc", and no
    // code gives the text alone.
    return code.isEmpty() ? text : text.isEmpty() ? code : code + QStringLiteral(" ") + text;
}

// Record columns read below beside those of the lists' columns.
constexpr const char *kAlsoRead[] = {"ADEQUACY", "CATE",     "CATE_DESC",   "RESULT_TEXT", "ICD_NAME",  "RESULT_CODE_NAME",
                                     "TR_NOTE",  "OBTAIN_DATE", "REPORT_DATE", "TR_DATE",     "VISIT_DATE"};

} // namespace

const QSet<QString> &importListColumns()
{
    // Built once, on first use, as the union over every kind, so one trimmed row can feed
    // whichever list is printed.
    static const QSet<QString> columns = [] {
        QSet<QString> set;
        // This list must name every RecordKind, or that kind's columns would be dropped from the
        // kept set.
        for (RecordKind kind : {RecordKind::Pap, RecordKind::Cytology, RecordKind::Via, RecordKind::Colposcopy,
                                RecordKind::Activity, RecordKind::Population})
            for (const ListColumn &c : columnsOf(kind))
                set.insert(QString::fromLatin1(c.column));
        for (const char *c : kAlsoRead)
            set.insert(QString::fromLatin1(c));
        return set;
    }();
    return columns;
}

QString importListTitle(RecordKind kind, char letter)
{
    switch (kind) {
    case RecordKind::Pap: return QStringLiteral("รายงานการ Import ข้อมูลพื้นฐานการตรวจ Pap Smear");
    case RecordKind::Cytology: return QStringLiteral("รายงานการ Import ข้อมูลการอ่านผลเซลล์วิทยา");
    case RecordKind::Via: return QStringLiteral("รายงานการ Import ข้อมูล VIA");
    case RecordKind::Colposcopy: return QStringLiteral("รายงานการ Import ข้อมูลการทำ Colposcopy");
    case RecordKind::Activity:
        // The letter comes from the import result: 'T' gets one title and any other letter the
        // other.
        return letter == 'T' ? QStringLiteral("รายงานการ Import ข้อมูลการรับส่งต่อ-บันทึกการรักษา")
                             : QStringLiteral("รายงานการ Import ข้อมูลการส่งต่อ-ติดตามการรักษา");
    case RecordKind::Population: return QStringLiteral("รายงานการ Import ข้อมูลประชากรในพื้นที่");
    }
    return {};
}

ImportList importList(const ImportResult &result, RecordKind kind, const QDateTime &printed)
{
    ImportList list;
    Layout &l = list.layout;
    l.title = importListTitle(kind, result.letter);
    l.page.landscape = true;
    // kWidth is the span of the title, the header rule and the summary rule. The rule at 29.5 sits
    // just inside the 30-high page header.
    constexpr double kWidth = 277;
    Band header{Band::Kind::PageHeader, 30, {}};
    header.items = {
        text({0, 0, kWidth, 8}, l.title, style(14, true, Qt::AlignCenter)),
        field({0, 9, 180, 6}, QStringLiteral("file_line"), Format::Plain, style(10)),
        field({180, 9, 97, 6}, QStringLiteral("printed"), Format::Plain, style(9, false, Qt::AlignRight | Qt::AlignVCenter)),
        pageNumber({237, 15, 40, 5}, QStringLiteral("หน้า "), style(9, false, Qt::AlignRight | Qt::AlignVCenter)),
        line({0, 29.5}, {kWidth, 29.5}),
    };
    Band detail{Band::Kind::Detail, 6, {}};
    // The column heads go into the header at 21, below the file and printing lines, and their
    // fields go into the detail band.
    addListColumns(header, detail, 21, columnsOf(kind), list.data.values);
    // count totals the detail rows, which is the number of people in the list.
    Band summary{Band::Kind::Summary, 8,
                 {line({0, 0.5}, {kWidth, 0.5}), text({0, 1.5, 20, 5}, QStringLiteral("รวม"), style(10, true)),
                  count({20, 1.5, 25, 5}, Format::Integer, style(10, true, Qt::AlignRight | Qt::AlignVCenter)),
                  text({47, 1.5, 15, 5}, QStringLiteral("คน"), style(10, true))}};
    l.bands = {header, detail, summary};

    const KindResult *merged = result.kind(kind);
    // When the result has no such kind, the list still prints its header with a count of 0 and no
    // rows.
    const qint64 n = merged ? qint64(merged->mergedRows.size()) : 0;
    list.data.values.insert(QStringLiteral("file_line"),
                            QStringLiteral("ไฟล์ ") + result.fileName.toUpper() + QStringLiteral("  จำนวน ") + QString::number(n)
                                + QStringLiteral(" ราย"));
    list.data.values.insert(QStringLiteral("printed"), QStringLiteral("วันที่พิมพ์รายงาน : ") + db::thaiDateTime(printed));
    if (!merged)
        return list;
    // The row is copied, so the derived columns never alter the result's merged rows.
    for (Row row : merged->mergedRows) {
        row.insert(QStringLiteral("adequacy"), adequacyText(row.value(QStringLiteral("ADEQUACY")).toString()));
        row.insert(QStringLiteral("category"),
                   categoryText(row.value(QStringLiteral("CATE")), firstFilled(row, {"CATE_DESC", "RESULT_TEXT"})));
        row.insert(QStringLiteral("diagnosis"), firstFilled(row, {"ICD_NAME", "RESULT_CODE_NAME", "TR_NOTE"}));
        // Only the date columns the row holds are replaced, so no empty entries are added. Text
        // that timeOf cannot read becomes an invalid QDateTime.
        for (const char *date : {"OBTAIN_DATE", "REPORT_DATE", "TR_DATE", "VISIT_DATE"}) {
            const QString c = QString::fromLatin1(date);
            if (row.contains(c))
                row.insert(c, timeOf(row.value(c)));
        }
        list.data.rows.push_back(row);
    }
    return list;
}

QString verificationHeading(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Pap: return QStringLiteral("Import ข้อมูลพื้นฐานการตรวจ Pap smear ");
    case RecordKind::Cytology: return QStringLiteral("Import ข้อมูลการอ่านผลเซลล์วิทยา");
    case RecordKind::Via: return QStringLiteral("Import ข้อมูล VIA");
    case RecordKind::Colposcopy: return QStringLiteral("Import ข้อมูลการทำ Colposcopy ");
    case RecordKind::Activity: return QStringLiteral("Import ข้อมูลการส่งต่อ-ติดตามการรักษา");
    case RecordKind::Population: return QStringLiteral("Import ข้อมูลประชากรในพื้นที่");
    }
    return {};
}

std::vector<GridColumn> verificationColumns(RecordKind kind)
{
    // Captions are decoded as UTF-8 because they are Thai; column names are Latin-1.
    const auto c = [](const char *caption, const char *column, bool date = false) {
        return GridColumn{QString::fromUtf8(caption), QString::fromLatin1(column), date};
    };
    switch (kind) {
    case RecordKind::Pap:
        return {c("Ref.Pap No", "TR_NO"), c("Pap No", "PAP_NO"), c("ชื่อ-นามสกุล", "full_name"), c("อายุ", "age_text"),
                c("วันที่ป้ายเสมียร์", "OBTAIN_DATE", true), c("หน่วยป้ายเสมียร์", "HOSPITAL_NAME")};
    case RecordKind::Cytology:
        return {c("ชื่อ-นามสกุล", "full_name"), c("วันที่ป้ายเสมียร์", "PAP_OBTAIN_DATE", true), c("วันที่รายงานผล", "REPORT_DATE", true),
                c("ผลการตรวจ", "result"), c("หน่วยอ่านผล", "HOSPITAL_LAB_NAME"), c("Ref.Cyto.No", "TRAN_NO"),
                c("Ref.Pap No", "TR_NO")};
    case RecordKind::Via:
        return {c("Ref.Via No", "TR_NO"), c("หมายเลขเอกสาร", "VIA_NO"), c("ชื่อ-นามสกุล", "full_name"), c("อายุ", "age_text"),
                c("หน่วยทำ VIA", "HOSPITAL_NAME")};
    case RecordKind::Colposcopy:
        return {c("Ref.Col No", "TR_NO"), c("ชื่อ-นามสกุล", "full_name"), c("วันที่ตรวจ", "VISIT_DATE", true),
                c("หน่วยทำ Colposcopy", "HOSPITAL_NAME")};
    case RecordKind::Activity:
        return {c("Ref.No", "TR_NO"), c("ชื่อ-นามสกุล", "full_name"), c("วันที่บันทึก", "TR_DATE", true),
                c("สถานพยาบาล", "HOSPITAL_NAME")};
    case RecordKind::Population:
        return {c("POP No", "POP_NO"), c("เลขประจำตัวประชาชน", "ID_NO"), c("ชื่อ-นามสกุล", "full_name")};
    }
    return {};
}

QString cellText(const exchange::TransferTable &t, qsizetype row, const GridColumn &column)
{
    // A column the table lacks yields empty text, so grids of different kinds share one renderer.
    const auto text = [&](const char *name) {
        const int c = t.column(QString::fromLatin1(name));
        return c < 0 ? QString() : t.value(row, c).toString();
    };
    // Sections of the PapLab kind carry the person's names under PAP_ prefixes.
    if (column.column == QLatin1String("full_name"))
        return t.layout().section == exchange::Section::PapLab
                   ? db::fullName(text("PAP_TITLE_NAME"), text("PAP_FIRST_NAME"), text("PAP_LAST_NAME"))
                   : db::fullName(text("TITLE_NAME"), text("FIRST_NAME"), text("LAST_NAME"));
    if (column.column == QLatin1String("result"))
        return categoryText(t.value(row, u"CATE"), text("CATE_DESC").isEmpty() ? text("RESULT_TEXT") : text("CATE_DESC"));
    if (column.column == QLatin1String("age_text")) {
        const QString age = text("AGE");
        // Example: AGE "45" gives "45 ปี", and an empty AGE stays empty.
        return age.isEmpty() ? QString() : age + QStringLiteral(" ปี");
    }
    const int c = t.column(column.column);
    if (c < 0)
        return {};
    const QVariant v = t.value(row, c);
    return column.date ? formatValue(timeOf(v), Format::ThaiDate) : v.toString();
}

std::vector<ComparedValue> compareReading(db::Database &db, const exchange::TransferTable &t, qsizetype row)
{
    struct Line {
        const char *caption, *column;
        bool date;
    };
    static const Line lines[] = {{"Ref.Cyto No", "TRAN_NO", false},       {"วันที่รับสิ่งส่งตรวจ", "RECEIVE_DATE", true},
                                 {"หน่วยอ่านผล", "HOSPITAL_LAB_NAME", false}, {"วันที่รายงานผล", "REPORT_DATE", true},
                                 {"Specimen Adequacy", "ADEQUACY", false},   {"General Categorization", "CATE", false},
                                 {"ปรับปรุงล่าสุด", "LAST_UPDATE", false}};
    const int key = t.column(u"TR_NO");
    // Several local readings may share one TR_NO; only the first returned row is compared.
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM pap_lab WHERE TR_NO = ? LIMIT 1"), {t.value(row, key).toString()});
    // Without a local row, every local value is an empty QVariant, so that side shows blank.
    const bool local = q.next();
    std::vector<ComparedValue> out;
    for (const Line &l : lines) {
        const QString column = QString::fromLatin1(l.column);
        const QVariant incoming = t.value(row, column);
        const QVariant mine = local ? q.value(column) : QVariant();
        // The same formatting is applied to both sides so that equal values look equal: dates as
        // ThaiDate, LAST_UPDATE with its time, and ADEQUACY with its wording.
        const auto shown = [&](const QVariant &v) {
            if (l.date)
                return formatValue(timeOf(v), Format::ThaiDate);
            if (column == QLatin1String("LAST_UPDATE"))
                return formatValue(timeOf(v), Format::ThaiDateTime);
            if (column == QLatin1String("ADEQUACY"))
                return adequacyText(v.toString());
            return v.toString();
        };
        out.push_back({QString::fromUtf8(l.caption), shown(incoming), shown(mine)});
    }
    return out;
}

} // namespace tavek::import
