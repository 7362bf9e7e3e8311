/*
 * Builds the cytology request form of one Pap smear visit for a single A4 page. requestForm picks
 * a filled or a blank form from whether a visit number is given. It pairs the layout from
 * requestFormLayout with a single data row. For a filled form that row comes from requestFormRow,
 * which reads the pap_tran record and adds text fields composed from its codes, the area names and
 * the ticked pap_tr rows. The layout places fields by column name, so each field name in the
 * layout must match a key that requestFormRow or requestForm puts into the row. The lower half of
 * both kinds of form is the fixed checklist drawn by checklist.
 */
#include "core/pap/requestform.h"

#include "core/app/datamod.h"
#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/db/persontext.h"
#include "core/pap/paptexts.h"
#include "core/reports/formbuilder.h"

#include <QPainter>
#include <QPainterPath>
#include <QSqlRecord>

namespace tavek {

using namespace reports;

namespace {

QString notGiven() { return QStringLiteral("ไม่ระบุ"); }

// House number, village, subdistrict, district and province, each only when given.
QString address(Tdm &dm, const QString &house, const QString &moo, const QString &areaCode)
{
    // The house number always comes first, even when empty. Each later part is added with its own
    // prefix only when it has text, so a woman with house "12", no village and only a province
    // gets "12" followed by the province part alone.
    QString text = house;
    if (!moo.isEmpty())
        text += QStringLiteral(" หมู่ที่ ") + moo;
    // The three area names all come from one lookup of the area code.
    const db::AreaNames names = dm.areaNames().value(areaCode);
    if (!names.tumbon.isEmpty())
        text += QStringLiteral(" ต.") + names.tumbon;
    if (!names.amphor.isEmpty())
        text += QStringLiteral(" อ.") + names.amphor;
    if (!names.changwat.isEmpty())
        text += QStringLiteral(" จ.") + names.changwat;
    return text;
}

// The ticked detail rows of a kind: each description with its note when given.
QStringList tickedItems(Tdm &dm, const QString &trNo, const QString &type)
{
    // Joins each ticked pap_tr row of this visit and kind to its id_pap description by type and
    // code. Only rows flagged 'Y' are read, in code order.
    QSqlQuery q = dm.main().exec(
        QStringLiteral("SELECT id_pap.ID_DESC, pap_tr.TR_NOTE FROM pap_tr JOIN id_pap ON pap_tr.TR_TYPE = id_pap.ID_TYPE "
                       "AND pap_tr.TR_CODE = id_pap.ID_CODE WHERE pap_tr.TR_TYPE = ? AND pap_tr.TR_NO = ? "
                       "AND pap_tr.SELECT_FLAG = 'Y' ORDER BY pap_tr.TR_CODE"),
        {type, trNo});
    QStringList items;
    while (q.next()) {
        QString item = q.value(0).toString();
        // A note, when present, follows the description after " : ".
        if (!q.value(1).toString().isEmpty())
            item += QStringLiteral(" : ") + q.value(1).toString();
        items << item;
    }
    return items;
}

// Joins the items with three spaces after each one, so two items give "A   B   ". An empty list
// gives the not-given text instead of an empty field.
QString listed(const QStringList &items)
{
    QString text;
    for (const QString &item : items)
        text += item + QStringLiteral("   ");
    return items.isEmpty() ? notGiven() : text;
}

// Stored ISO dates are shown in the Thai date format of the report formatter.
QString dateText(const QString &iso) { return formatValue(iso, Format::ThaiDate); }

// ------------------------------------------------------------------ the page

constexpr double kWidth = 190.0; // A4 less two margins of 10 mm

// The laboratory's checklist, the same on both forms.
void checklist(FormBuilder &f, double top)
{
    // The frame runs from the checklist's top to 277 mm, the A4 height of 297 mm less two 10 mm
    // margins. With the top at 137.2 from requestFormLayout, the frame is 139.8 mm high.
    f.items.push_back(box({0, top, kWidth, 277.0 - top}));
    f.items.push_back(text({0, top + 1, kWidth, 6}, QStringLiteral("The Bethesda 2001 Cytologic Report"),
                           style(11, true, Qt::AlignCenter)));
    constexpr double kPitch = 3.4;
    // Both columns start 8 mm below the top, under the centred title.
    double y = top + 8;
    const double a = 2; // the left column
    // Both helpers advance the shared y by one pitch for each line they place, so consecutive
    // calls stack downwards. The x offset of 5 indents sub-items under their heading.
    auto heading = [&f](double x, double &at, const QString &text) {
        f.items.push_back(reports::text({x, at, 90, 3.6}, text, style(7.5, true)));
        at += kPitch;
    };
    auto ticks = [&f](double x, double &at, std::initializer_list<const char *> lines) {
        for (const char *l : lines) {
            f.tick(x, at, QString::fromUtf8(l));
            at += kPitch;
        }
    };
    heading(a, y, QStringLiteral("Specimen Adequacy :"));
    ticks(a, y, {"010 Satisfactory"});
    ticks(a + 5, y, {"011 Presence of endocervical/transformation zone component",
                     "012 Absence of endocervical/transformation zone component"});
    ticks(a, y, {"030 Unsatisfactory for evaluation"});
    ticks(a + 5, y, {"031 Specimen reject/ not processed (See comment)", "032 Specimen processed and examined (See comment)"});
    ticks(a, y, {"021 Smear too thickly spread", "022 Partial or complete obscuring inflame/blood", "023 Scant cellularity",
                 "029 Other ........................................................"});
    // Adds a small gap before the general categorization group.
    y += 1;
    heading(a, y, QStringLiteral("General Categorization : (optional)"));
    ticks(a, y, {"100 Negative for Intraepithelial Lesion or Malignancy"});
    heading(a + 5, y, QStringLiteral("Organisms"));
    ticks(a + 5, y, {"101 Trichomonas vaginalis", "102 Candida spp.", "103 Bacterial vaginosis", "104 Actinomyces spp.",
                     "105 Herpes simplex virus", "109 Other organisms"});
    heading(a + 5, y, QStringLiteral("Other non-neoplastic findings"));
    ticks(a + 5, y, {"121 Reactive changes : inflammation", "122 Reactive changes : radiation", "123 Reactive changes : IUD",
                     "124 Glandular cells status post hysterectomy", "125 Atrophy"});
    // Keeps where the left column ended, because the comment lines go under the left column only
    // and y is reused for the right column.
    const double leftEnd = y;

    const double b = 97; // the right column
    // The right column restarts at the same height as the left one.
    y = top + 8;
    ticks(b, y, {"200 Epithelial cell abnormalities"});
    heading(b + 5, y, QStringLiteral("Squamous cell"));
    ticks(b + 5, y, {"211 ASC-US", "212 ASC-H", "221 LSIL, HPV change", "222 LSIL, CIN I", "231 HSIL, CIN II", "232 HSIL, CIN III",
                     "234 HSIL with features suspicious for invasion", "241 SIL", "251 Squamous cell carcinoma"});
    heading(b + 5, y, QStringLiteral("Glandular cell"));
    ticks(b + 5, y, {"261 Atypical endocervical cells (NOS)", "262 Atypical endometrial cells (NOS)",
                     "263 Atypical glandular cells (NOS)", "271 Atypical endocervical cells, favor neoplastic",
                     "272 Atypical endometrial cells, favor neoplastic", "273 Atypical glandular cells, favor neoplastic",
                     "281 Endocervical adenocarcinoma in situ", "291 Adenocarcinoma, endocervical",
                     "292 Adenocarcinoma, endometrial", "293 Adenocarcinoma, NOS"});
    ticks(b, y, {"300 Other malignant neoplasms"});
    ticks(b + 5, y, {"301 Adenosquamous carcinoma", "302 Poorly differentiated squamous carcinoma with small cell",
                     "303 Small cell undifferentiated carcinoma", "304 Carcinosarcoma", "305 Carcinoid tumors",
                     "306 Malignant melanoma", "307 Malignant lymphoma", "308 Extrauterine carcinomas"});

    y = leftEnd + 2;
    f.caption(a, y, 90, QStringLiteral("Comment :"), style(8, true));
    for (int i = 1; i <= 3; ++i)
        f.items.push_back(line({a, y + 5.0 * i + 3}, {a + 90, y + 5.0 * i + 3}));
    // The sign-off lines go at 258 mm, near the bottom of the frame. They move lower only when the
    // comment block ends within 20 mm of that point.
    y = std::max(y + 20, 268.0 - 10);
    f.caption(a, y, 93, QStringLiteral("Screener : ................................................"), style(8));
    f.caption(b, y, 93, QStringLiteral("Cytotechnologist : ......................................"), style(8));
    f.caption(a, y + 6, 93, QStringLiteral("Pathologist : .......................................M.D."), style(8));
    f.caption(b, y + 6, 93, QStringLiteral("Report Date ................................................"), style(8));
}

QImage newLogo(const QColor &ground)
{
    // Draws a 240 by 240 transparent image with a disc inset by 8 pixels. The disc is outlined in
    // the ground colour darkened by a factor of 1.4 with an 8 pixel pen. The callers then paint
    // their emblem over it.
    QImage image(240, 240, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ground.darker(140), 8));
    p.setBrush(ground);
    p.drawEllipse(QRectF(8, 8, 224, 224));
    p.end();
    return image;
}

} // namespace

QString programmeTitle() { return QStringLiteral("โครงการตรวจคัดกรองมะเร็งปากมดลูก"); }
// The choice text is a fixed prefix followed by the programme title, so it stays in step with
// programmeTitle.
QString programmeHeaderChoice() { return QStringLiteral("แสดงชื่อ") + programmeTitle(); }

QImage programmeLogo()
{
    // A looped ribbon on a rose disc.
    QImage image = newLogo(QColor(214, 84, 132));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A thick white round-capped pen with no fill, so the path is drawn as a ribbon outline and
    // not as a filled shape.
    p.setPen(QPen(Qt::white, 22, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Three cubic segments start at the lower left, go up into a loop at the top and come back
    // down to the lower right.
    QPainterPath ribbon;
    ribbon.moveTo(80, 200);
    ribbon.cubicTo(110, 150, 165, 90, 150, 62);
    ribbon.cubicTo(138, 38, 102, 38, 90, 62);
    ribbon.cubicTo(75, 90, 130, 150, 160, 200);
    p.drawPath(ribbon);
    return image;
}

QImage laboratoryLogo()
{
    // A microscope slide with a round specimen on a blue disc.
    QImage image = newLogo(QColor(46, 110, 170));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The slide is a translucent white rounded rectangle. The specimen and the label on it are
    // then drawn in solid white without an outline.
    p.setPen(QPen(Qt::white, 8));
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawRoundedRect(QRectF(40, 92, 160, 56), 8, 8);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(140, 120), 16, 16);
    p.drawRect(QRectF(56, 108, 44, 24));
    return image;
}

Row requestFormRow(Tdm &dm, const QString &trNo)
{
    // Reads the whole pap_tran record of the number. When it is missing, the given message naming
    // the number is the failure.
    Row r = recordRow(dm.main(), QStringLiteral("pap_tran"), QStringLiteral("TR_NO"), trNo,
                      QStringLiteral("ไม่พบรายการ Pap smear เลขที่ %1 (อาจถูกลบไปแล้ว)").arg(trNo));
    // Both helpers work on the same row, so a value set here can be read back by t later on. Every
    // value read is trimmed.
    auto t = [&r](const char *column) { return r.value(QString::fromLatin1(column)).toString().trimmed(); };
    auto set = [&r](const char *column, const QString &value) { r.insert(QString::fromLatin1(column), value); };

    set("full_name", db::fullName(t("TITLE_NAME"), t("FIRST_NAME"), t("LAST_NAME")));
    set("full_addr", address(dm, t("ADDRESS"), t("MOO_NO"), t("AREA_CODE")));
    set("full_law_addr", address(dm, t("LAW_ADDRESS"), t("LAW_MOO_NO"), t("LAW_AREA_CODE")));
    set("age_desc", t("AGE") + (t("TARGET_BUDGET_FLAG") == QLatin1String("B") ? QStringLiteral("*") : QString()));
    set("first_pap_name", t("FIRST_PAP") == QLatin1String("Y") ? QStringLiteral("ทำ Pap ครั้งแรก") : QString());

    // The LMP code chooses the text: "D" shows the LMP date, "R" a fixed phrase, "Y" the LMP_YEAR
    // count inside a years phrase, and any other code leaves it empty.
    const QString lmp = t("LMP_CODE");
    set("lmp_name", lmp == QLatin1String("D")   ? dateText(t("LMP"))
                    : lmp == QLatin1String("R") ? QStringLiteral("จำไม่ได้")
                    : lmp == QLatin1String("Y") ? QStringLiteral("หมดประจำเดือนแล้ว ") + t("LMP_YEAR") + QStringLiteral(" ปี")
                                                : QString());

    set("last_pap", previousPapText(t("PREV_PAP_CODE"), t("PREV_PAP_DATE"), t("PREV_PAP_NO"), PreviousPapWording::Form));

    // The unit's province is found in two steps: the hospital code gives its area in id_hospital,
    // and that area gives the province name.
    const QString hospitalArea =
        dm.main().scalar(QStringLiteral("SELECT AREA FROM id_hospital WHERE CODE = ?"), {t("HOSPITAL_CODE")}).toString();
    set("hos_cw", dm.areaNames().value(hospitalArea).changwat);
    set("unit_line", QStringLiteral("หน่วยทำ Pap smear ") + (t("UNIT_NAME").isEmpty() ? QString() : t("UNIT_NAME") + u' ')
                         + t("HOSPITAL_NAME") + QStringLiteral(" จังหวัด ") + t("hos_cw"));

    QString specimen;
    // Puts a comma before every item except the first and a space after each one. Items "A" and
    // "B" give "A ,B ".
    for (const QString &item : tickedItems(dm, trNo, QStringLiteral("SPECIMEN")))
        specimen += (specimen.isEmpty() ? QString() : QStringLiteral(",")) + item + u' ';
    set("specimen", specimen);
    set("para", t("PARA_1") + QStringLiteral(" - ") + t("PARA_2") + QStringLiteral(" - ") + t("PARA_3") + QStringLiteral(" - ")
                    + t("PARA_4"));
    set("treatment", listed(tickedItems(dm, trNo, QStringLiteral("TREAT"))));
    set("ctrl_ch", listed(tickedItems(dm, trNo, QStringLiteral("CTRL_CH"))));
    set("clinical_find_prt", t("CLINICAL_FINDING").isEmpty() ? notGiven() : t("CLINICAL_FINDING"));
    set("clinical_dx_prt", t("CLINICAL_DX").isEmpty() ? notGiven() : t("CLINICAL_DX"));

    // The VIA text is the "never" phrase unless VIA_FLAG is "Y". In that case it becomes the
    // "ever" phrase, with the date and the treatment added only when each has text.
    QString via = QStringLiteral("ไม่เคย");
    if (t("VIA_FLAG") == QLatin1String("Y")) {
        via = QStringLiteral("เคย");
        if (!t("VIA_STRING").isEmpty())
            via += QStringLiteral(" เมื่อวันที่ ") + t("VIA_STRING");
        if (!t("VIA_TREAT_NAME").isEmpty())
            via += QStringLiteral(" การรักษาที่ได้รับ : ") + t("VIA_TREAT_NAME");
    }
    set("via_desc", via);
    return r;
}

Layout requestFormLayout(bool filled, FormHeader header)
{
    // A filled form shows values from the row; a blank form shows captions with dots for writing
    // by hand.
    FormBuilder f(9, kWidth, filled);
    const bool programme = header == FormHeader::Programme;
    // Only the programme header has the two logos. They sit in the 18 mm corners on each side of
    // the 150 mm title field between them.
    if (programme) {
        f.items.push_back(picture({0, 0, 18, 18}, programmeLogo()));
        f.items.push_back(picture({172, 0, 18, 18}, laboratoryLogo()));
    }
    f.items.push_back(field({20, 1, 150, 8}, QStringLiteral("header_title"), Format::Plain, style(14, true, Qt::AlignCenter)));
    // The unit's line runs under the logos: a sub-unit and a long name need the whole width.
    if (filled || programme)
        f.items.push_back(field({0, 19, kWidth, 5}, QStringLiteral("unit_line"), Format::Plain, style(10, false, Qt::AlignCenter)));
    // Draws the boxed request title in the left part of the 27 mm band, above the rule at 37 mm.
    f.items.push_back(box({0, 27, 60, 8}));
    f.items.push_back(text({0, 27, 60, 8}, QStringLiteral(" Cytologic Request "), style(13, true, Qt::AlignCenter)));
    f.entry(112, 26, 20, 58, QStringLiteral("Ref.Pap No"), QStringLiteral("TR_NO"));
    f.caption(112, 31, 78, QStringLiteral("Cytologic No........................."));
    f.items.push_back(line({0, 37}, {kWidth, 37}));

    // The patient and her smear: a table of lines, each of captioned values.
    struct Entry {
        double x, captionWidth, valueWidth;
        const char *caption, *column;
        Format format = Format::Plain;
        const char *dots = nullptr; // the blank form's own dots, where the value has a shape
    };
    // Each inner list is one printed line, placed 5.6 mm below the previous one. The entry x
    // values plus their caption and value widths stay within the 190 mm width. The empty line at
    // index 8 keeps room for the clinical history caption placed after the loop.
    const std::vector<std::vector<Entry>> lines = {
        {{0, 27, 70, "Patient's Name ", "full_name"}, {100, 8, 40, "HN", "HN_NO"}, {152, 10, 28, "Age", "age_desc"}},
        {{0, 14, 40, "Pap No", "PAP_NO"}, {58, 16, 30, "วันที่ป้าย", "OBTAIN_DATE", Format::ThaiDate},
         {108, 30, 52, "เลขที่บัตรประชาชน", "ID_NO"}},
        {{0, 16, 42, "วดป เกิด", "BIRTH_STRING", Format::Plain, "......./........./........."}, {70, 12, 108, "สิทธิฯ", "PATENT_NAME"}},
        {{0, 22, 168, "ที่อยู่ถาวร", "full_addr"}},
        {{0, 30, 160, "ที่อยู่ทะเบียนบ้าน", "full_law_addr"}},
        {{0, 22, 70, "ผู้ทำเสมียร์", "PERFORM_NAME"}},
        {{0, 32, 158, "Type of Specimen :", "specimen"}},
        {{0, 16, 174, "Method :", "METHOD_NAME"}},
        {},
        {{4, 10, 30, "Para", "para", Format::Plain, ".......-.......-......-......"},
         {46, 36, 12, "ตั้งครรภ์ครั้งสุดท้าย", "LAST_CHILD_YR"}, {96, 24, 70, "Yrs.  L.M.P", "lmp_name"}},
        {{4, 26, 160, "การคุมกำเนิด", "ctrl_ch"}},
        {{4, 36, 150, "Previous treatment :", "treatment"}},
        {{4, 32, 110, "Clinical Findings :", "clinical_find_prt"}},
        {{4, 24, 160, "Clinical Dx :", "clinical_dx_prt"}},
        {{4, 44, 70, "Last Pap Smear in 5 years", "last_pap"}},
        {{4, 28, 80, "ผู้บันทึกข้อมูล", "USER_UPDATE_NAME"}},
        {{4, 82, 100, "ผู้รับบริการเคยได้รับการคัดกรองด้วยวิธี VIA : ", "via_desc"}},
    };
    // The 17 lines end at 39 + 17 × 5.6 = 134.2 mm, and the checklist starts 3 mm below that.
    constexpr double kTop = 39, kRow = 5.6;
    double y = kTop;
    for (const std::vector<Entry> &entries : lines) {
        for (const Entry &e : entries)
            f.entry(e.x, y, e.captionWidth, e.valueWidth, QString::fromUtf8(e.caption), QString::fromUtf8(e.column), e.format,
                    e.dots ? QString::fromUtf8(e.dots) : QString());
        y += kRow;
    }
    // Gives the y of a line of the table by its index, so the extra items below line up with the
    // table's lines.
    auto lineOf = [&](int index) { return kTop + index * kRow; };
    f.caption(0, lineOf(8), 50, QStringLiteral("Pertinent Clinical History :"), style(9, true));
    if (filled) {
        // Index 12 is the clinical findings line, whose value ends at 146 mm, so the first-smear
        // mark fits at 150 mm. Index 14 is the previous smear line, whose value ends at 118 mm,
        // leaving room for PREV_RESULT at 120 mm.
        f.items.push_back(field({150, lineOf(12), 40, 5}, QStringLiteral("first_pap_name"), Format::Plain, style(9, true)));
        f.items.push_back(field({120, lineOf(14), 70, 5}, QStringLiteral("PREV_RESULT"), Format::Plain, style(9, true)));
    } else {
        // The blank form shows an empty tick box with the first-smear text in the same place
        // instead.
        f.caption(150, lineOf(12), 40, QStringLiteral("[   ] ทำ Pap ครั้งแรก"));
    }

    checklist(f, y + 3);

    Layout layout;
    layout.title = QStringLiteral("Cytologic Request");
    layout.page.margin = 10;
    // The whole form is one detail band 277 mm high, the page height less the 10 mm margins.
    layout.bands = {{Band::Kind::Detail, 277.0, std::move(f.items)}};
    return layout;
}

RequestForm requestForm(Tdm &dm, const QString &trNo, FormHeader header)
{
    // An empty number selects the blank form. Its row starts empty and gets only the header values
    // below.
    const bool filled = !trNo.isEmpty();
    RequestForm form{requestFormLayout(filled, header), {}};
    Row row = filled ? requestFormRow(dm, trNo) : Row{};
    const RunTimeValues &unit = dm.values();
    // The header title is the programme's title, or the facility's title and name from the
    // run-time values.
    row.insert(QStringLiteral("header_title"),
               header == FormHeader::Programme ? programmeTitle() : unit.org_title + u' ' + unit.org_name);
    // The blank form has no visit to take a unit from, so its unit line is built from this
    // facility's values and province.
    if (!filled)
        row.insert(QStringLiteral("unit_line"), QStringLiteral("หน่วยทำ Pap smear ") + unit.org_title + u' ' + unit.org_name
                                                    + QStringLiteral(" จังหวัด ") + unit.province_name);
    // The report data always holds exactly one row, filled or blank.
    form.data.rows.push_back(row);
    return form;
}

} // namespace tavek
