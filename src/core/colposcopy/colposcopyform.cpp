/*
 * Builds the printed colposcopy record for one visit. colposcopyFormRow reads the visit's cpl_mas
 * row and adds computed texts under lower-case keys: the name, the unit line, the LMP wording,
 * answers taken from cpl_tran, code-and-name pairs and the treatment plan lines.
 * colposcopyFormLayout places labelled fields that name those keys, and the table's own columns,
 * on one detail band. colposcopyForm pairs that layout with the single row. The layout finds its
 * values only by key name, so a key renamed in the row function must be renamed in the layout too.
 */
#include "core/colposcopy/colposcopyform.h"

#include "core/app/datamod.h"
#include "core/db/database.h"
#include "core/db/persontext.h"
#include "core/pap/requestform.h"
#include "core/reports/formbuilder.h"

namespace tavek {

using namespace reports;

namespace {

constexpr double kWidth = 190.0; // A4 less two margins of 10 mm
// Vertical step between entry lines; each pair() call and each single entry below moves y down by
// this much.
constexpr double kRow = 6.0;

// The answer of one list row of the visit.
QString answerOf(Tdm &dm, const QString &trNo, const char *type, const char *code)
{
    // ORDER BY rowid LIMIT 1 takes the earliest stored row when a visit holds several rows of the
    // same type and code.
    return dm.main()
        .scalar(QStringLiteral("SELECT TR_SUB_NAME FROM cpl_tran WHERE TR_NO = ? AND TR_TYPE = ? AND TR_CODE = ? ORDER BY rowid LIMIT 1"),
                {trNo, QString::fromLatin1(type), QString::fromLatin1(code)})
        .toString();
}

} // namespace

Row colposcopyFormRow(Tdm &dm, const QString &trNo)
{
    // The Thai message carries trNo, so a visit deleted since it was chosen is reported by its
    // number.
    Row r = recordRow(dm.main(), QStringLiteral("cpl_mas"), QStringLiteral("TR_NO"), trNo,
                      QStringLiteral("ไม่พบรายการ Colposcopy เลขที่ %1 (อาจถูกลบไปแล้ว)").arg(trNo));
    // t trims each column's text. set adds or overwrites a key. The computed keys are lower-case
    // while the table's columns are upper-case, so they never overwrite a stored column.
    auto t = [&r](const char *column) { return r.value(QString::fromLatin1(column)).toString().trimmed(); };
    auto set = [&r](const char *column, const QString &value) { r.insert(QString::fromLatin1(column), value); };

    set("full_name", db::fullName(t("TITLE_NAME"), t("FIRST_NAME"), t("LAST_NAME")));
    set("unit_line", (t("UNIT_NAME").isEmpty() ? QString() : t("UNIT_NAME") + u' ') + t("HOSPITAL_NAME"));
    // D prints LMP as a Thai date, R prints a fixed "can't remember" phrase, and Y prints the
    // menopause phrase around LMP_YEAR (for example LMP_YEAR 5 gives the phrase, "5" and the word
    // for years). Any other code leaves lmp_name empty.
    const QString lmp = t("LMP_CODE");
    set("lmp_name", lmp == QLatin1String("D")   ? formatValue(t("LMP"), Format::ThaiDate)
                    : lmp == QLatin1String("R") ? QStringLiteral("จำไม่ได้")
                    : lmp == QLatin1String("Y") ? QStringLiteral("หมดประจำเดือนแล้ว ") + t("LMP_YEAR") + QStringLiteral(" ปี")
                                                : QString());
    set("smoke_str", answerOf(dm, trNo, "RISK", "010"));
    set("hiv_str", answerOf(dm, trNo, "DISEASE", "050"));
    set("hpv_str", answerOf(dm, trNo, "DISEASE", "060"));
    // Each printed key is paired with the code column it is built from.
    const std::pair<const char *, const char *> scored[] = {{"margin_str", "COL_MARGIN"}, {"colour_str", "COL_COLOR"},
                                                            {"vessel_str", "COL_VESSEL"}, {"iodine_str", "COL_IODINE"},
                                                            {"score_str", "COL_SCORE"}};
    for (const auto &[name, column] : scored) {
        const QString code = t(column);
        // The name column is the code column plus "_NAME". For example, COL_MARGIN with code "2"
        // and its name prints as "2  " followed by the name; an empty code prints only the name.
        const QString desc = t((QByteArray(column) + "_NAME").constData());
        set(name, (code.isEmpty() ? QString() : code + QStringLiteral("  ")) + desc);
    }
    QStringList plan;
    // The inner join on TREAT_FU drops any plan row whose code has no id_setup entry. Rows keep
    // their stored order by rowid.
    QSqlQuery q = dm.main().exec(QStringLiteral("SELECT s.ID_DESC, t.TR_NOTE FROM cpl_tran t JOIN id_setup s ON s.ID_CODE = t.TR_CODE "
                                                "AND s.ID_TYPE = 'TREAT_FU' WHERE t.TR_TYPE = 'TREAT_P' AND t.TR_NO = ? ORDER BY t.rowid"),
                                 {trNo});
    while (q.next()) {
        const QString note = q.value(1).toString().trimmed();
        // Each plan line is indented five spaces and shows the description, then " : note" only
        // when a note exists.
        plan << QStringLiteral("     ") + q.value(0).toString() + (note.isEmpty() ? QString() : QStringLiteral(" : ") + note)
                    + QStringLiteral("   ");
    }
    set("treat_plan_lines", plan.join(u'\n'));
    return r;
}

Layout colposcopyFormLayout()
{
    FormBuilder f(10, kWidth);
    // The two 18 × 18 logos sit in the top corners; the centred texts use the 20 units left free
    // on each side.
    f.items.push_back(picture({0, 0, 18, 18}, programmeLogo()));
    f.items.push_back(picture({kWidth - 18, 0, 18, 18}, laboratoryLogo()));
    f.items.push_back(field({20, 1, kWidth - 40, 6}, QStringLiteral("unit_line"), Format::Plain, style(12, true, Qt::AlignCenter)));
    f.items.push_back(text({20, 8, kWidth - 40, 7}, QStringLiteral(" COLPOSCOPY RECORD FORM : CERVIX "), style(14, true, Qt::AlignCenter)));
    f.entry(100, 19, 34, 56, QStringLiteral("Ref.Colposcopy No"), QStringLiteral("TR_NO"));

    // y runs down the page. Each section is a heading, 8 units of space, then rows kRow apart.
    double y = 26;
    f.heading(y, QStringLiteral("Patient"));
    y += 8;
    // The lambda captures y by reference and advances it, so the order of the calls below is the
    // order of the lines on the page. On the right, 100 + 36 + 54 comes to 190, which is kWidth.
    const auto pair = [&](const char *leftLabel, const char *leftColumn, const char *rightLabel, const char *rightColumn,
                          Format rightFormat = Format::Plain) {
        f.entry(0, y, 34, 60, QString::fromUtf8(leftLabel), QString::fromLatin1(leftColumn));
        f.entry(100, y, 36, 54, QString::fromUtf8(rightLabel), QString::fromLatin1(rightColumn), rightFormat);
        y += kRow;
    };
    pair("Patient's Name", "full_name", "Visit Date", "VISIT_DATE", Format::ThaiDate);
    pair("ID No", "ID_NO", "Birth Day", "BIRTH_STRING");
    pair("Age at Visit", "AGE", "HN", "HN_NO");
    // Patient City and Special Alert are captions with no value field beside them.
    f.caption(0, y, 34, QStringLiteral("Patient City"));
    f.caption(100, y, 36, QStringLiteral("Special Alert"));
    y += kRow;
    pair("Colposcopist", "DOCTOR_NAME", "Reason for visit", "ICD_NAME");
    pair("Problem Area", "PROBLEM_AREA_NAME", "Last menstrual period", "lmp_name");
    pair("Pregnant (weeks)", "LAST_CHILD", "Vaginal Deliveries", "GRAVIDITY_NAME");
    pair("Contraception", "CONTRA_NAME", "Smokes", "smoke_str");
    pair("HPV", "hpv_str", "HIV", "hiv_str");
    y += 2;

    f.heading(y, QStringLiteral("Colposcopy"));
    y += 8;
    pair("Adequacy", "COL_ADEQ_NAME", "Impression", "COL_IMP_NAME");
    pair("Lesion Size", "COL_LESION_NAME", "Surface Contour", "COL_SURFACE_NAME");
    // Single entries span the rest of the width after the 34-wide caption: 190 − 34 = 156.
    f.entry(0, y, 34, kWidth - 34, QStringLiteral("Margin"), QStringLiteral("margin_str"));
    y += kRow;
    f.entry(0, y, 34, kWidth - 34, QStringLiteral("Colour"), QStringLiteral("colour_str"));
    y += kRow;
    f.entry(0, y, 34, kWidth - 34, QStringLiteral("Vessels"), QStringLiteral("vessel_str"));
    y += kRow;
    f.entry(0, y, 34, kWidth - 34, QStringLiteral("Iodine"), QStringLiteral("iodine_str"));
    y += kRow;
    f.entry(0, y, 34, kWidth - 34, QStringLiteral("RCI Score Total"), QStringLiteral("score_str"));
    y += kRow;
    f.memoEntry(y, 34, QStringLiteral("Note"), QStringLiteral("COL_NOTE"));
    y += kRow;
    f.memoEntry(y, 34, QStringLiteral("Cytology Finding"), QStringLiteral("RESULT_TEXT"));
    y += kRow;
    f.memoEntry(y, 34, QStringLiteral("Histology Findings"), QStringLiteral("HIS_FIND"));
    y += kRow + 2;

    f.heading(y, QStringLiteral("Treatment Plan"));
    y += 8;
    // The joined plan lines print bold, and the free text of TREAT_PLAN prints plain below them.
    f.items.push_back(memo({0, y, kWidth, 5}, QStringLiteral("treat_plan_lines"), style(10, true)));
    y += kRow;
    f.items.push_back(memo({0, y, kWidth, 5}, QStringLiteral("TREAT_PLAN"), style(10)));
    y += kRow;
    f.entry(0, y, 34, kWidth - 34, QStringLiteral("Treatment"), QStringLiteral("TREAT_NAME"));
    y += kRow;
    f.memoEntry(y, 34, QStringLiteral("Medication"), QStringLiteral("MEDIC"));
    y += kRow;
    f.memoEntry(y, 34, QStringLiteral("Notes"), QStringLiteral("TREAT_NOTE"));
    // The 14 extra units leave space to sign above the signature line.
    y += kRow + 14;
    f.caption(90, y, 100, QStringLiteral("Sinature ............................................................"));
    y += kRow;

    Layout layout;
    layout.title = QStringLiteral("Colposcopy");
    layout.page.margin = 10;
    // The band's least height is what it holds: wrapped texts grow it into the rest of the page.
    layout.bands = {{Band::Kind::Detail, y, std::move(f.items)}};
    return layout;
}

ColposcopyForm colposcopyForm(Tdm &dm, const QString &trNo)
{
    // The data holds exactly one row, the visit, so the detail band prints once.
    ColposcopyForm form{colposcopyFormLayout(), {}};
    form.data.rows.push_back(colposcopyFormRow(dm, trNo));
    return form;
}

} // namespace tavek
