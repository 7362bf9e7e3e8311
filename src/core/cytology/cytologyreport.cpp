/*
 * Builds the printable cytologic report of one smear in three steps. cytologyReportRow gathers one
 * flat row of named values: the request form's row, every pap_lab column but TR_NO, and texts
 * derived from id_pap codes and the ticked pap_lab_sub findings. cytologyReportLayout places the
 * items of the page in bands that refer to those values only by name, so a name added or renamed
 * on one side must be matched on the other. cytologyReport pairs the layout with the row.
 * smearOfReading turns a reading number into the smear number the row is keyed by.
 */
#include "core/cytology/cytologyreport.h"
#include "core/reports/formbuilder.h"
#include "core/db/dates.h"

#include "core/app/datamod.h"
#include "core/db/database.h"
#include "core/error.h"
#include "core/pap/paptexts.h"

#include <QSqlRecord>

namespace tavek {

using namespace reports;

namespace {

constexpr double kWidth = 190.0; // A4 less two margins of 10 mm
// Five spaces that start every finding line and the adequacy detail, so that they sit under their
// heading in the memo.
const QString kIndent = QStringLiteral("     ");

// Looks up the short description (ID_DESC) of a code in one id_pap list, chosen by type, for
// example "ADEQ" for ADEQUACY or "RECOM" for RECOMMEND. An empty code returns empty text without
// running a query.
QString describe(Tdm &dm, const char *type, const QString &code)
{
    if (code.isEmpty())
        return {};
    return dm.main()
        .scalar(QStringLiteral("SELECT ID_DESC FROM id_pap WHERE ID_TYPE = ? AND ID_CODE = ?"), {QString::fromLatin1(type), code})
        .toString();
}

// The ticked findings of a kind (and of some groups), each as a printed line.
QStringList findingLines(Tdm &dm, const QString &trNo, const QString &type, const QStringList &parents, bool withGroup)
{
    // Joins each ticked pap_lab_sub row to its id_pap code by type and code. The subquery fetches
    // the description of the code's parent in the CATE_1 list as the group name. In SQLite a unary
    // + before a column keeps that term from using an index, so the search goes by TR_NO rather
    // than by the type or flag indexes.
    QString sql = QStringLiteral(
        "SELECT id_pap.FULL_DESC, id_pap.ID_DESC, pap_lab_sub.CATE_OTHER, "
        "(SELECT g.ID_DESC FROM id_pap g WHERE g.ID_TYPE = 'CATE_1' AND g.ID_CODE = id_pap.ID_PARENT) "
        "FROM pap_lab_sub JOIN id_pap ON pap_lab_sub.CATE_TYPE = id_pap.ID_TYPE AND pap_lab_sub.CATE_SUB = id_pap.ID_CODE "
        "WHERE +pap_lab_sub.CATE_TYPE = ? AND pap_lab_sub.TR_NO = ? AND +pap_lab_sub.SELECT_FLAG = 'Y'");
    // Values are bound in placeholder order: the type, then the smear number, then one value per
    // parent.
    QVariantList values{type, trNo};
    // An empty parent list takes every finding of the type. Otherwise one "?" is added per parent,
    // for example {"100", "120"} gives " AND pap_lab_sub.TR_PARENT IN (?,?)".
    if (!parents.isEmpty()) {
        sql += QStringLiteral(" AND pap_lab_sub.TR_PARENT IN (%1)").arg(QStringList(parents.size(), QStringLiteral("?")).join(u','));
        for (const QString &p : parents)
            values << p;
    }
    // Ordered by code, and rows with the same code by rowid, which in SQLite is insertion order.
    // The + keeps the sort from choosing the CATE_SUB index.
    QSqlQuery q = dm.main().exec(sql + QStringLiteral(" ORDER BY +pap_lab_sub.CATE_SUB, pap_lab_sub.rowid"), values);
    QStringList lines;
    // Each line is the indent, then the group name and " : " when asked for and known, then
    // FULL_DESC or else ID_DESC, then " : " and the free text when there is any, then three
    // trailing spaces. With group "G", description "D" and text "T" this gives "     G : D : T
    // ".
    while (q.next()) {
        QString line = kIndent;
        if (withGroup && !q.value(3).toString().isEmpty())
            line += q.value(3).toString() + QStringLiteral(" : ");
        line += q.value(0).toString().isEmpty() ? q.value(1).toString() : q.value(0).toString();
        if (!q.value(2).toString().isEmpty())
            line += QStringLiteral(" : ") + q.value(2).toString();
        lines << line + QStringLiteral("   ");
    }
    return lines;
}

} // namespace

// The fixed advice lines, built once on first call as a function-local static and returned by
// reference. The layout prints one 3 mm text item per line, so every line added makes the last
// band 3 mm taller.
const QStringList &cytologyAdvice()
{
    static const QStringList lines = {
        QStringLiteral("1.ผลการตรวจพบ Epithelial cell abnormality ดังต่อไปนี้"),
        QStringLiteral("1.1 ASC-US"),
        QStringLiteral("1.2 LSIL + HPV change และ LSIL,CIN I"),
        QStringLiteral("แนะนำให้ปฏิบัติตาม ข้อ (1) หรือ (2) กรณีหน่วยงานไม่มีแพทย์ทางนรีเวช"),
        QStringLiteral("(1) Refer เพื่อพบแพทย์นรีเวช"),
        QStringLiteral("(2) นัด Follow up Pap smear ในอีก 4-6 เดือน (ในกรณีที่ไม่สะดวกในการ Refer "),
        QStringLiteral("เพื่อพบแพทย์นรีเวช)  ถ้าผลครั้งที่ 2 ยังเหมือนเดิม หรือผิดปกติมากขึ้น "),
        QStringLiteral("ต้อง Refer เพื่อพบแพทย์นรีเวช"),
        QStringLiteral("2.ผลการตรวจพบ Epithelial cell abnormality ดังต่อไปนี้"),
        QStringLiteral("2.1 ASC-H"),
        QStringLiteral("2.2 SIL, HSIL,CIN II และ CIN III และ HSIL with suspicious for invasive"),
        QStringLiteral("2.3 Atypical glandular cell และ favor neoplasia"),
        QStringLiteral("2.4 Endocervical adenocarcinoma insitu"),
        QStringLiteral("แนะนำให้ปฏิบัติ คือ Refer พบแพทย์ทางนรีเวช  เพื่อการวินิจฉัยเพิ่มเติมและรักษา"),
        QStringLiteral("3.ผลการตรวจพบ Epithelial cell abnormality ดังต่อไปนี้"),
        QStringLiteral("3.1 Squamous cell carcinoma"),
        QStringLiteral("3.2 Adenocarcinoma"),
        QStringLiteral("3.3 other malignant neoplasms"),
        QStringLiteral("แนะนำให้ปฏิบัติ คือ Refer พบแพทย์ทางนรีเวช  เพื่อการรักษา"),
    };
    return lines;
}

// The query runs even for an empty number. Only the result decides: an empty number, or a number
// with no pap_lab row or an empty TR_NO, throws an Error that quotes the number.
QString smearOfReading(Tdm &dm, const QString &tranNo)
{
    const QString trNo = dm.main().scalar(QStringLiteral("SELECT TR_NO FROM pap_lab WHERE TRAN_NO = ?"), {tranNo}).toString();
    if (tranNo.isEmpty() || trNo.isEmpty())
        throw Error(QStringLiteral("ไม่พบผลการอ่านเซลล์วิทยาเลขที่ %1").arg(tranNo));
    return trNo;
}

// Returns the row the layout's field names read. Values are filled in order: the request form
// first, then the reading, then the derived texts, so each later insert replaces an earlier value
// of the same name.
Row cytologyReportRow(Tdm &dm, const QString &trNo)
{
    // The request form's row comes first. Any pap_lab column whose upper-cased name is already in
    // it replaces that value, except TR_NO, which keeps the smear's own value.
    Row r = requestFormRow(dm, trNo);
    QSqlQuery lab = dm.main().exec(QStringLiteral("SELECT * FROM pap_lab WHERE TR_NO = ?"), {trNo});
    // Only the first pap_lab row of the smear is read.
    if (lab.next()) {
        const QSqlRecord record = lab.record();
        for (int i = 0; i < record.count(); ++i)
            if (record.fieldName(i).toUpper() != QLatin1String("TR_NO"))
                r.insert(record.fieldName(i).toUpper(), lab.value(i));
    } else {
        // A smear not yet read: its reading's columns print empty.
        for (const char *c : {"TRAN_NO", "CYTO_NO", "RECEIVE_DATE", "REPORT_DATE", "ADEQUACY", "ADEQUACY_PRESENCE", "ADEQUACY_REJECT",
                              "CATE", "CATE_100", "CATE_200", "CATE_220", "CATE_300", "RECOMMEND", "COMMENT_DESC", "HOSPITAL_LAB_NAME",
                              "SCREENER_NAME", "SCREENER_POS_NAME", "CYTO_NAME", "CYTO_POS_NAME", "PATHO_NAME", "PATHO_POS_NAME",
                              "LAB_USER_UPDATE_NAME", "LAB_MANUAL_NO"})
            r.insert(QString::fromLatin1(c), QVariant());
    }
    // Reads a value as trimmed text, so a null value gives empty text. Every test below compares
    // these trimmed strings.
    auto t = [&r](const char *column) { return r.value(QString::fromLatin1(column)).toString().trimmed(); };
    // Inserts or replaces a value of the row under the given name.
    auto set = [&r](const char *column, const QVariant &value) { r.insert(QString::fromLatin1(column), value); };

    set("smear_unit", t("UNIT_NAME").isEmpty() ? t("HOSPITAL_NAME") : t("UNIT_NAME") + u' ' + t("HOSPITAL_NAME"));
    set("lmp_str", t("lmp_name"));
    set("last_pap", previousPapText(t("PREV_PAP_CODE"), t("PREV_PAP_DATE"), t("PREV_PAP_NO"), PreviousPapWording::Viewer));

    set("adequacy_text", describe(dm, "ADEQ", t("ADEQUACY")));
    // The adequacy memo lists the detail code first, then every ticked limitation finding
    // (ADEQ_LIM, any parent, no group names).
    QStringList adequacy;
    // A reject code wins over a presence code. When ADEQUACY_REJECT is set, its ADEQ_REJ
    // description is printed; otherwise the ADEQ_PRE description of ADEQUACY_PRESENCE is printed.
    // Both empty gives no detail line.
    const QString detail = !t("ADEQUACY_REJECT").isEmpty() ? describe(dm, "ADEQ_REJ", t("ADEQUACY_REJECT"))
                                                            : describe(dm, "ADEQ_PRE", t("ADEQUACY_PRESENCE"));
    if (!detail.isEmpty())
        adequacy << kIndent + detail;
    adequacy << findingLines(dm, trNo, QStringLiteral("ADEQ_LIM"), {}, false);
    set("adequacy_lines", adequacy.join(u'\n'));

    set("cate_text", describe(dm, "CATE", t("CATE")));
    // Each group heading is printed only when its flag reads exactly "Y". The negative findings
    // (parents 100 and 120) are listed whatever CATE_100 holds; they get their heading only when
    // it is "Y".
    QStringList category;
    // Compares the trimmed flag with "Y" exactly. "y", "N" or empty all count as not set.
    const auto yes = [&t](const char *flag) { return t(flag) == QLatin1String("Y"); };
    const QString findings = QStringLiteral("CATE_2");
    if (yes("CATE_100"))
        category << QStringLiteral("100 : Negative for Intraepithelial Lesion or Malignancy ");
    category << findingLines(dm, trNo, findings, {QStringLiteral("100"), QStringLiteral("120")}, true);
    if (yes("CATE_200"))
        category << QStringLiteral("200 : Epithelial cells abnormalities")
                 << findingLines(dm, trNo, findings, {QStringLiteral("200")}, true);
    // The CATE_220 findings print under the same "200" heading text as CATE_200, with a trailing
    // space. When both flags are "Y", the heading appears twice, each time followed by its own
    // findings.
    if (yes("CATE_220"))
        category << QStringLiteral("200 : Epithelial cells abnormalities ")
                 << findingLines(dm, trNo, findings, {QStringLiteral("220")}, true);
    if (yes("CATE_300"))
        category << QStringLiteral("300 : Other malignant neoplasms") << findingLines(dm, trNo, findings, {QStringLiteral("300")}, true);
    set("category_lines", category.join(u'\n'));

    set("recommend_text", describe(dm, "RECOM", t("RECOMMEND")));
    // The turnaround in days runs from OBTAIN_DATE to REPORT_DATE once storedDate has parsed both
    // stored texts. A report on the day of the smear counts as 1; a smear of the 1st read on the
    // 15th gives 14. When either date is missing or unreadable, the field is empty text.
    const QDate obtained = db::storedDate(t("OBTAIN_DATE"));
    const QDate reported = db::storedDate(t("REPORT_DATE"));
    if (obtained.isValid() && reported.isValid()) {
        const qint64 days = obtained.daysTo(reported);
        set("days", QString::number(days == 0 ? 1 : days));
    } else {
        set("days", QString());
    }
    return r;
}

Layout cytologyReportLayout(FormHeader header)
{
    // Items are placed from the top of the first page; each part becomes a band
    // of its own, so that a part that no longer fits goes whole to the next page
    // under the repeated header instead of being cut.
    std::vector<Band> bands;
    // Items are built in f.items, so the items pushed here and the entries f places all land in
    // one vector, in the order they are added.
    FormBuilder f(9, kWidth);
    std::vector<Item> &items = f.items;
    // The top of the band being built, in mm from the top of the first page. Every item is placed
    // with that absolute position.
    double bandTop = 0;
    // Closes a band. It moves every item up by bandTop, so that positions become relative to the
    // band's top, and records a height of bottom minus bandTop. It then moves the items into the
    // band, clears the vector (a moved-from vector's contents are unspecified) and starts the next
    // band at bottom. For example, the header closed at 39 is 39 mm high, and the next band starts
    // at 39.
    const auto endBand = [&](Band::Kind kind, double bottom) {
        for (Item &item : items)
            item.rect.translate(0, -bandTop);
        bands.push_back({kind, bottom - bandTop, std::move(items)});
        items.clear();
        bandTop = bottom;
    };

    // The programme header has a logo in each top corner with a centred title and laboratory name
    // between them. The other header has only the laboratory name, on the left.
    if (header == FormHeader::Programme) {
        items.push_back(picture({0, 0, 18, 18}, programmeLogo()));
        items.push_back(picture({172, 0, 18, 18}, laboratoryLogo()));
        items.push_back(text({20, 1, 150, 8}, programmeTitle(), style(14, true, Qt::AlignCenter)));
        items.push_back(field({20, 10, 150, 7}, QStringLiteral("HOSPITAL_LAB_NAME"), Format::Plain, style(12, true, Qt::AlignCenter)));
    } else {
        items.push_back(field({0, 1, 150, 8}, QStringLiteral("HOSPITAL_LAB_NAME"), Format::Plain, style(14, true)));
    }
    // The box and the centred text share one rectangle, which gives a framed title.
    items.push_back(box({0, 26, 60, 9}));
    items.push_back(text({0, 26, 60, 9}, QStringLiteral(" Cytologic Report "), style(13, true, Qt::AlignCenter)));
    f.entry(112, 20, 30, 48, QStringLiteral("Ref.Cytologic No"), QStringLiteral("TRAN_NO"));
    f.entry(112, 25, 30, 48, QStringLiteral("Ref.Pap No"), QStringLiteral("TR_NO"));
    f.value(142, 30, 48, QStringLiteral("MANUAL_NO"));
    // The rule at 37 mm ends the header 2 mm above the band's bottom at 39. The header's items are
    // the only ones that read TRAN_NO, TR_NO and MANUAL_NO.
    items.push_back(line({0, 37}, {kWidth, 37}));
    endBand(Band::Kind::PageHeader, 39);

    // One caption-and-value pair on a line: its left edge, the caption's width, the value's width,
    // the caption, the row's column name and the value's format.
    struct Entry {
        double x, captionWidth, valueWidth;
        const char *caption, *column;
        Format format = Format::Plain;
    };
    // Each inner list is one printed line. Its pairs sit at their own x positions on that line.
    const std::vector<std::vector<Entry>> lines = {
        {{0, 27, 70, "Patient's Name", "full_name"}, {100, 8, 40, "HN", "HN_NO"}, {152, 10, 28, "Age", "AGE"}},
        {{0, 30, 50, "เลขที่บัตรประชาชน", "ID_NO"}, {100, 18, 40, "วดป เกิด", "BIRTH_STRING"}},
        {{0, 14, 40, "Pap No", "PAP_NO"}, {58, 16, 30, "Cyto No", "CYTO_NO"}, {108, 18, 50, "วันที่ป้าย", "OBTAIN_DATE", Format::ThaiDate}},
        {{0, 22, 168, "ป้าย pap จาก", "smear_unit"}},
        {{0, 22, 70, "ผู้ทำเสมียร์", "PERFORM_NAME"}, {100, 26, 60, "วันที่รับ Slide", "RECEIVE_DATE", Format::ThaiDate}},
        {{0, 22, 168, "ที่อยู่ถาวร", "full_addr"}},
        {{0, 30, 160, "ที่อยู่ทะเบียนบ้าน", "full_law_addr"}},
        {{0, 12, 178, "สิทธิฯ", "PATENT_NAME"}},
        {{0, 32, 66, "Type of Specimen :", "specimen"}, {100, 16, 74, "Method :", "METHOD_NAME"}},
        {{46, 11, 24, "Para.", "para"}, {82, 34, 12, "ตั้งครรภ์ครั้งสุดท้าย", "LAST_CHILD_YR"}, {128, 22, 40, "Yrs.  L.M.P", "lmp_str"}},
        {{4, 26, 160, "การคุมกำเนิด", "ctrl_ch"}},
        {{4, 36, 150, "Previous treatment :", "treatment"}},
        {{4, 32, 154, "Clinical Findings :", "clinical_find_prt"}},
        {{4, 24, 162, "Clinical Dx :", "clinical_dx_prt"}},
        {{4, 44, 70, "Last Pap Smear in 5 years", "last_pap"}, {120, 0, 70, "", "PREV_RESULT"}},
        {{4, 82, 104, "ผู้รับบริการเคยได้รับการคัดกรองด้วยวิธี VIA : ", "via_desc"}},
    };
    // The lines start at 39 mm, 4.8 mm apart. The 16 lines end at 39 + 16 × 4.8 = 115.8 mm.
    constexpr double kTop = 39, kRow = 4.8;
    double y = kTop;
    for (const std::vector<Entry> &entries : lines) {
        for (const Entry &e : entries)
            f.entry(e.x, y, e.captionWidth, e.valueWidth, QString::fromUtf8(e.caption), QString::fromUtf8(e.column), e.format);
        y += kRow;
    }
    // At kTop + 9 × kRow = 82.2 mm, on the tenth line (the "Para." line), whose first pair starts
    // at x = 46. The caption therefore fills the 46 mm to its left.
    f.caption(0, kTop + 9 * kRow, 46, QStringLiteral("Pertinent Clinical History :"), style(9, true));
    // The patient band runs from 39 to 115.8 mm, which makes it 76.8 mm high.
    endBand(Band::Kind::Detail, y);

    // The result.
    y += 1;
    // A rule 1 mm below the patient band. The steps below add 8 + 10.5 + 10.5 + 5 + 5 + 7 mm, so
    // the result band ends at 162.8 mm and is 47 mm high.
    items.push_back(line({0, y}, {kWidth, y}));
    items.push_back(text({0, y + 1, kWidth, 6}, QStringLiteral("The Bethesda 2001 Cytologic Report"), style(11, true, Qt::AlignCenter)));
    y += 8;
    f.entry(0, y, 36, 150, QStringLiteral("Specimen Adequacy :"), QStringLiteral("adequacy_text"));
    // The adequacy lines start 5 mm under their heading, indented 6 mm.
    items.push_back(memo({6, y + 5, kWidth - 6, 4.5}, QStringLiteral("adequacy_lines"), style(9)));
    y += 10.5;
    f.entry(0, y, 42, 146, QStringLiteral("General Categorization : "), QStringLiteral("cate_text"));
    // The category lines likewise sit 5 mm under the categorisation heading.
    items.push_back(memo({6, y + 5, kWidth - 6, 4.5}, QStringLiteral("category_lines"), style(9)));
    y += 10.5;
    f.entry(0, y, 26, 60, QStringLiteral("Report Date :"), QStringLiteral("REPORT_DATE"), Format::ThaiDate);
    y += 5;
    f.caption(0, y, 30, QStringLiteral("Recommendation :"));
    // The recommendation and the comment are memos to the right of 30 mm captions, in bold.
    items.push_back(memo({30, y, 160, 5}, QStringLiteral("recommend_text"), style(9, true)));
    y += 5;
    f.caption(0, y, 30, QStringLiteral("Comment :"));
    items.push_back(memo({30, y, 160, 5}, QStringLiteral("COMMENT_DESC"), style(9, true)));
    y += 7;
    endBand(Band::Kind::Detail, y);

    // The readers: each over a dotted line with name and position.
    const std::pair<const char *, const char *> readers[] = {
        {"Screener :", "SCREENER"}, {"Cytotechnologist : ", "CYTO"}, {"Pathologist :", "PATHO"}};
    // Three readers side by side every 64 mm, at x = 0, 64 and 128, each 62 mm wide. Each shows
    // the name 5 mm and the position 9.5 mm under the caption. The column names are built from the
    // prefix, for example "CYTO" gives CYTO_NAME and CYTO_POS_NAME, which are pap_lab columns.
    double x = 0;
    for (const auto &[label, prefix] : readers) {
        f.caption(x, y, 62, QString::fromUtf8(label) + QStringLiteral(" ................................"));
        f.value(x + 4, y + 5, 58, QString::fromLatin1(prefix) + QStringLiteral("_NAME"));
        f.value(x + 4, y + 9.5, 58, QString::fromLatin1(prefix) + QStringLiteral("_POS_NAME"));
        x += 64;
    }
    // 15 mm below the captions, clear of the position lines at 9.5 mm.
    y += 15;
    f.entry(0, y, 26, 80, QStringLiteral("ผู้บันทึกข้อมูล"), QStringLiteral("LAB_USER_UPDATE_NAME"));
    y += 5.5;
    f.entry(0, y, 14, 26, QStringLiteral("วันที่ป้าย"), QStringLiteral("OBTAIN_DATE"), Format::ThaiDate);
    f.entry(42, y, 32, 26, QStringLiteral("วันที่หน่วยอ่านได้รับ"), QStringLiteral("RECEIVE_DATE"), Format::ThaiDate);
    f.entry(102, y, 18, 26, QStringLiteral("วันที่อ่านผล"), QStringLiteral("REPORT_DATE"), Format::ThaiDate);
    // The days value at 148 + 26 ends at 182 mm. The unit caption at 183 with a width of 7 ends at
    // kWidth.
    f.entry(148, y, 26, 8, QStringLiteral("ระยะเวลาทั้งหมด"), QStringLiteral("days"));
    f.caption(183, y, 7, QStringLiteral("วัน"));
    y += 6;
    endBand(Band::Kind::Detail, y);

    // The advice, the same on every report.
    items.push_back(line({0, y}, {kWidth, y}));
    // The advice heading, then one 3 mm line per advice line from 5 mm below the rule. The 19
    // lines make the band 5 + 57 = 62 mm high.
    f.caption(0, y + 0.5, 40, QStringLiteral("ข้อแนะนำ"), style(8.5, true));
    y += 5;
    for (const QString &l : cytologyAdvice()) {
        items.push_back(text({4, y, kWidth - 4, 3.0}, l, style(7)));
        y += 3.0;
    }
    endBand(Band::Kind::Detail, y);

    // The 10 mm margin matches kWidth: 210 mm of A4 less two margins.
    Layout layout;
    layout.title = QStringLiteral("Cytologic Report");
    layout.page.margin = 10;
    layout.bands = std::move(bands);
    return layout;
}

// The report carries one row. The row is pushed before front() is read, since front() on an empty
// vector would not be valid.
CytologyReport cytologyReport(Tdm &dm, const QString &trNo, FormHeader header)
{
    CytologyReport report{cytologyReportLayout(header), {}};
    report.data.rows.push_back(cytologyReportRow(dm, trNo));
    // The page header, repeated on a second page, reads the report's values.
    report.data.values = report.data.rows.front();
    return report;
}

} // namespace tavek
