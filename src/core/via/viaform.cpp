/*
 * Builds the printed form of one VIA screening. viaFormRow reads the via_tran record and adds the
 * composed texts the form prints. viaFormLayout lays out the fixed A4 page in millimetres, with
 * the cervix plate and the marker legend as pictures drawn by the shared cervix drawing code.
 * viaForm joins the two, taking the diagram from the same row so the printed plate matches the
 * record.
 */
#include "core/via/viaform.h"
#include "core/db/dates.h"

#include "core/app/datamod.h"
#include "core/db/areanames.h"
#include "core/db/database.h"
#include "core/db/persontext.h"
#include "core/reports/formbuilder.h"
#include "core/via/vialookup.h"
#include "core/via/viascreening.h"

#include <QPainter>
#include <QSqlRecord>

namespace tavek {

using namespace reports;

namespace {

QString dateText(const QString &iso) { return formatValue(iso, Format::ThaiDate); }

// The coded examination columns, each printed as its description in id_pap.
struct CodedColumn {
    // column is the via_tran column holding the code, listType is the id_pap ID_TYPE it is looked
    // up under, and name is the row key the description is stored as. LESION_SIZE is the one entry
    // whose list type differs from its column.
    const char *column, *listType, *name;
};
constexpr CodedColumn kCoded[] = {
    {"PV_RESULT", "PV_RESULT", "pv_name"},        {"DBT_CANCER", "DBT_CANCER", "dbt_cancer_name"},
    {"SCJ_SEEN", "SCJ_SEEN", "scj_name"},          {"VIA_RESULT", "VIA_RESULT", "via_result_name"},
    {"CRYO_STATE", "CRYO_STATE", "cryo_state_name"}, {"LESION_SIZE", "LESION", "lesion_name"},
};

// ------------------------------------------------------------------ the page

constexpr double kWidth = 190.0; // A4 less two margins of 10 mm
constexpr double kRow = 6.0;

// The plate's frame on paper, and the plate units it is drawn in.
constexpr double kFrameSide = 70.0;
// The plate plus a margin of 5 units on each side, so 210 units map onto the 70 mm frame, 3 units
// per millimetre.
constexpr int kFrameUnits = kCervixPlateSide + 10;

QImage markerPicture(CervixMarker marker)
{
    const CervixMarkerInfo &info = markerInfo(marker);
    // Drawn at four pixels per base unit so the legend stays sharp when printed a few millimetres
    // high. The background stays transparent.
    constexpr int kScale = 4;
    QImage image(info.baseWidth * kScale, info.baseHeight * kScale, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.scale(kScale, kScale);
    drawMarker(p, marker, QRectF(0, 0, info.baseWidth, info.baseHeight));
    return image;
}

} // namespace

Row viaFormRow(Tdm &dm, const QString &trNo)
{
    // recordRow gives the Error naming trNo when the screening is gone. Everything below adds
    // texts to the row it returns.
    Row r = recordRow(dm.main(), QStringLiteral("via_tran"), QStringLiteral("TR_NO"), trNo,
                      QStringLiteral("ไม่พบรายการ VIA เลขที่ %1 (อาจถูกลบไปแล้ว)").arg(trNo));
    // t trims every value, so a column holding only spaces counts as empty in the checks below.
    auto t = [&r](const char *column) { return r.value(QString::fromLatin1(column)).toString().trimmed(); };
    auto set = [&r](const char *column, const QString &value) { r.insert(QString::fromLatin1(column), value); };

    set("full_name", db::fullName(t("TITLE_NAME"), t("FIRST_NAME"), t("LAST_NAME")));
    // With ADDRESS "12" and MOO_NO "3" this yields "12 หมู่ที่ 3", then a space and the area text.
    // The space before the area is added only when something precedes it.
    QString address = t("ADDRESS");
    if (!t("MOO_NO").isEmpty())
        address += QStringLiteral(" หมู่ที่ ") + t("MOO_NO");
    const QString area = db::areaText(dm.areaNames(), t("AREA_CODE")).trimmed();
    if (!area.isEmpty())
        address += (address.isEmpty() ? QString() : QStringLiteral(" ")) + area;
    set("full_addr", address);

    // One id_pap query runs per coded column. These descriptions must be set before the cryo text
    // below, which reads cryo_state_name back from the row.
    for (const CodedColumn &c : kCoded)
        set(c.name, dm.main()
                        .scalar(QStringLiteral("SELECT ID_DESC FROM id_pap WHERE ID_TYPE = ? AND ID_CODE = ?"),
                                {QString::fromLatin1(c.listType), t(c.column)})
                        .toString());

    QString problem;
    // The ticked via_tr names of this screening, in TR_CODE order, each followed by two spaces,
    // including the last.
    QSqlQuery ticked = dm.main().exec(
        QStringLiteral("SELECT TR_NAME FROM via_tr WHERE TR_NO = ? AND SELECT_FLAG = 'Y' ORDER BY TR_CODE"), {trNo});
    while (ticked.next())
        problem += ticked.value(0).toString() + QStringLiteral("  ");
    set("problem", problem);

    QString cryo = t("cryo_state_name");
    if (!t("APPOINT_CRYO_DATE").isEmpty())
        cryo += QStringLiteral(" เป็นวันที่ ") + dateText(t("APPOINT_CRYO_DATE"));
    // The line break is added whether or not either part is present, so the memo's second line
    // holds only the cryo date, hospital and performer.
    cryo += u'\n';
    if (!t("CRYO_DATE").isEmpty())
        cryo += QStringLiteral(" ได้รับจี้เย็นวันที่ ") + dateText(t("CRYO_DATE"));
    if (!t("HOSPITAL_CRYO_NAME").isEmpty())
        cryo += u' ' + t("HOSPITAL_CRYO_NAME");
    if (!t("CRYO_PERFORM_NAME").isEmpty())
        cryo += QStringLiteral(" ผู้ให้บริการจี้เย็น ") + t("CRYO_PERFORM_NAME");
    set("cryo_full", cryo);

    set("via_sum_det", ViaLookup::summaryText(t("VIA_SUM_NAME"), t("VIA_SUM_2_NAME"), t("VIA_SUM_3_NAME")));
    set("refer_desc", t("REFER_TO_HOS_NAME").isEmpty()
                          ? QString()
                          : ViaScreening::referText(t("REFER_TO_HOS_NAME"),
                                                    db::storedDate(t("REFER_TO_HOS_DATE"))));
    set("full_hospital_name",
        t("HOSPITAL_NAME") + (t("UNIT_NAME").isEmpty() ? QString() : QStringLiteral(" [") + t("UNIT_NAME") + u']'));
    return r;
}

QImage cervixPlatePicture(const CervixDiagram &diagram, int scale)
{
    // At the default scale of 4 the image is 840 × 840 pixels. The 5-unit translation leaves the
    // left and top margin that kFrameUnits counts on both sides.
    QImage image(kFrameUnits * scale, kFrameUnits * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.scale(scale, scale);
    p.translate(5, 5);
    // A record read from the database: markers placed by clock and distance show too.
    drawCervixPlate(p, kCervixPlateSide, diagram, true);
    return image;
}

Layout viaFormLayout(const CervixDiagram &diagram)
{
    FormBuilder f(10, kWidth);
    f.items.push_back(text({0, 0, kWidth, 8}, QStringLiteral("แบบรายงานผลการคัดกรองมะเร็งปากมดลูกด้วยวิธี VIA"),
                           style(15, true, Qt::AlignCenter)));
    f.items.push_back(field({0, 9, kWidth, 6}, QStringLiteral("full_hospital_name"), Format::Plain,
                            style(11, false, Qt::AlignCenter)));
    f.entry(130, 16, 26, 34, QStringLiteral("หมายเลขเอกสาร"), QStringLiteral("VIA_NO"));

    // Positions below are millimetres from the band's top-left. y advances by kRow per line and a
    // little more before each heading.
    double y = 23;
    f.heading(y, QStringLiteral("ข้อมูลผู้รับบริการ"));
    y += 8;
    f.entry(0, y, 24, 80, QStringLiteral("ชื่อ-นามสกุล"), QStringLiteral("full_name"));
    f.entry(110, y, 40, 40, QStringLiteral("เลขประจำตัวประชาชน"), QStringLiteral("ID_NO"));
    y += kRow;
    f.entry(0, y, 24, 40, QStringLiteral("วันเดือนปีเกิด"), QStringLiteral("BIRTH_STRING"));
    f.entry(70, y, 10, 25, QStringLiteral("อายุ"), QStringLiteral("AGE"));
    f.entry(110, y, 20, 60, QStringLiteral("โทรศัพท์"), QStringLiteral("TEL_NO"));
    y += kRow;
    f.entry(0, y, 24, 166, QStringLiteral("ที่อยู่"), QStringLiteral("full_addr"));
    y += kRow;
    f.entry(0, y, 24, 80, QStringLiteral("วันที่รับบริการ"), QStringLiteral("TR_DATE"), Format::ThaiDate);
    f.entry(110, y, 20, 60, QStringLiteral("สถานะ"), QStringLiteral("VIA_STATUS_NAME"));
    y += kRow;
    f.entry(0, y, 24, 80, QStringLiteral("สิทธิการรักษา"), QStringLiteral("PATENT_NAME"));
    f.entry(110, y, 20, 60, QStringLiteral("ความเสี่ยง"), QStringLiteral("RISK_NAME"));
    y += kRow + 2;

    f.heading(y, QStringLiteral("ผลการตรวจ"));
    y += 8;
    f.entry(0, y, 30, 74, QStringLiteral("การตรวจภายใน"), QStringLiteral("pv_name"));
    f.entry(110, y, 30, 50, QStringLiteral("สงสัยมะเร็ง"), QStringLiteral("dbt_cancer_name"));
    y += kRow;
    f.entry(0, y, 30, 74, QStringLiteral("SCJ"), QStringLiteral("scj_name"));
    f.entry(110, y, 30, 50, QStringLiteral("ผลการตรวจ VIA"), QStringLiteral("via_result_name"));
    y += kRow;
    f.entry(0, y, 30, 74, QStringLiteral("ขนาดรอยโรค"), QStringLiteral("lesion_name"));
    f.entry(110, y, 30, 50, QStringLiteral("การจี้เย็น"), QStringLiteral("cryo_state_name"));
    y += kRow;
    f.memoEntry(y, 36, QStringLiteral("ปัญหาทางนรีเวช"), QStringLiteral("problem"));
    y += kRow;
    f.memoEntry(y, 36, QStringLiteral("รายละเอียดการจี้เย็น"), QStringLiteral("cryo_full"));
    y += kRow;
    f.memoEntry(y, 36, QStringLiteral("สรุปผล"), QStringLiteral("via_sum_det"));
    y += kRow;
    f.memoEntry(y, 36, QStringLiteral("การส่งต่อ"), QStringLiteral("refer_desc"));
    y += kRow + 2;

    f.heading(y, QStringLiteral("ระบุตำแหน่งของปากมดลูกหลังป้ายน้ำส้มสายชู 1 นาที"));
    y += 9;
    const QRectF frame(0, y, kFrameSide, kFrameSide);
    f.items.push_back(picture(frame, cervixPlatePicture(diagram)));
    f.items.push_back(box(frame));
    // The legend: each marker's picture at a common height with its label.
    double ly = y + 4;
    for (CervixMarker m : kCervixMarkers) {
        const CervixMarkerInfo &info = markerInfo(m);
        constexpr double kHeight = 8.0;
        // Each legend picture is 8 mm high and keeps its marker's proportions. SCJ (48 high, 88
        // wide) becomes 14.67 mm wide and is centred in the 16 mm slot at x = 80, so it starts at
        // 80.67.
        const double width = kHeight * info.baseWidth / info.baseHeight;
        f.items.push_back(picture({80 + (16 - width) / 2, ly, width, kHeight}, markerPicture(m)));
        f.caption(100, ly + 1.5, 90, info.label);
        // Four rows 12 mm apart span 48 mm from y + 4, so the legend ends within the 70 mm frame's
        // height.
        ly += kHeight + 4;
    }
    // The next lines start 3 mm below the frame, whatever the legend's length.
    y += kFrameSide + 3;
    f.memoEntry(y, 36, QStringLiteral("อธิบายภาพเพิ่มเติม"), QStringLiteral("VIA_MEMO"));
    y += kRow + 6;

    f.entry(0, y, 24, 70, QStringLiteral("ผู้ให้บริการ"), QStringLiteral("PERFORM_NAME"));
    f.entry(100, y, 26, 64, QStringLiteral("ผู้บันทึกข้อมูล"), QStringLiteral("USER_UPDATE_NAME"));
    y += kRow;

    Layout layout;
    layout.title = QStringLiteral("VIA");
    layout.page.margin = 10;
    // The band's least height is what it holds: wrapped texts grow it into the rest of the page.
    layout.bands = {{Band::Kind::Detail, y, std::move(f.items)}};
    return layout;
}

ViaForm viaForm(Tdm &dm, const QString &trNo)
{
    // The diagram comes from the same row the form prints, so the plate and the texts describe one
    // reading of the record.
    Row row = viaFormRow(dm, trNo);
    ViaForm form{viaFormLayout(diagramOf(row)), {}};
    // The report data holds exactly this one row.
    form.data.rows.push_back(std::move(row));
    return form;
}

} // namespace tavek
