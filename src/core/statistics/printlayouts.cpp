/*
 * Describes each statistics printout as data and turns one into a banded page for the reports
 * module. makeLayouts builds the named PrintLayouts once, each with weighted columns, summary
 * totals, optional groups and page flags. choices maps report codes to the layout names used when
 * the report is shown, when one row is opened, or for all rows. Callers go from a code to names
 * through printLayoutNames, then from a name to a layout through findPrintLayout. buildLayout then
 * places the columns across the page width and emits header, group, detail, footer and summary
 * bands, writing each column heading into the caller's value map.
 */
#include "core/statistics/printlayouts.h"

#include "core/reports/pagination.h"

#include <algorithm>
#include <map>

namespace tavek::statistics {

namespace {

using reports::Format;

// ---- The pieces the table is written with ------------------------------------

PrintColumn text(const char *heading, const char *field, double width) { return {QString::fromUtf8(heading), QLatin1String(field), width, Format::Plain, {}, {}}; }
// Integer counts; isNumber treats this format as a number, so the cell is right-aligned and
// printed as a field rather than a wrapping memo.
PrintColumn number(const char *heading, const char *field, double width = 14)
{
    return {QString::fromUtf8(heading), QLatin1String(field), width, Format::Integer, {}, {}};
}
// Dates use Format::ThaiDate; buildLayout prints them through a memo and copies this format onto
// it.
PrintColumn date(const char *heading, const char *field, double width = 18)
{
    return {QString::fromUtf8(heading), QLatin1String(field), width, Format::ThaiDate, {}, {}};
}
// A percentage worked out with the rows (mpercent).
PrintColumn percent(const char *heading, const char *field, double width = 14)
{
    return {QString::fromUtf8(heading), QLatin1String(field), width, Format::TwoDecimals, {}, QStringLiteral(" %")};
}
// A percentage of the group: the row's field × 100 / the group's sum of it.
PrintColumn share(const char *heading, const char *field, double width = 14)
{
    return {QString::fromUtf8(heading), QLatin1String(field), width, Format::TwoDecimals, QLatin1String(field), QStringLiteral(" %")};
}

// A total whose value is read from a field already in the data, such as "sum_MNUM", rather than
// worked out over the rows. If `under` names a column's field, addTotals prints the value beneath
// that column; if it is empty, the value follows its label across the line. `line` moves the total
// down in whole kLine steps.
PrintTotal passed(const char *label, const char *value, const char *under = "", const char *unit = "", int line = 0)
{
    return {QString::fromUtf8(label), TotalKind::Passed, QLatin1String(value), QLatin1String(under), QString::fromUtf8(unit), line, {}};
}
// A total that counts the printed rows. It has no field and no column, so addTotals flows it
// across the line after its label.
PrintTotal counted(const char *label, const char *unit)
{
    return {QString::fromUtf8(label), TotalKind::Count, {}, {}, QString::fromUtf8(unit), 0, {}};
}
// A total the report sums from `field` over its rows, placed under the column named by `under`
// when one matches.
PrintTotal summed(const char *label, const char *field, const char *under = "", const char *unit = "")
{
    return {QString::fromUtf8(label), TotalKind::Sum, QLatin1String(field), QLatin1String(under), QString::fromUtf8(unit), 0, {}};
}
PrintTotal percentTotal(const char *field, const char *of, const char *under)
{
    return {{}, TotalKind::Percent, QLatin1String(field), QLatin1String(under), QStringLiteral("%"), 0, QLatin1String(of)};
}
// "รวม" and a value handed in per column, each under its column.
std::vector<PrintTotal> passedUnder(const char *label, std::initializer_list<const char *> columns)
{
    // Example: label L with columns {"INGRP", "OUTGRP"} gives passed(L, "sum_INGRP", "INGRP") and
    // passed("", "sum_OUTGRP", "OUTGRP"). Only the first carries the label, which addTotals draws
    // to the left of the first value's column.
    std::vector<PrintTotal> out;
    for (const char *c : columns)
        out.push_back(passed(out.empty() ? label : "", (std::string("sum_") + c).c_str(), c));
    return out;
}
// Like passedUnder, but each value is summed by the report from the column's own field instead of
// read from a handed-in sum_ field. The optional unit goes on every value.
std::vector<PrintTotal> summedUnder(const char *label, std::initializer_list<const char *> columns, const char *unit = "")
{
    std::vector<PrintTotal> out;
    for (const char *c : columns)
        out.push_back(summed(out.empty() ? label : "", c, c, unit));
    return out;
}

// `footer` becomes the label of the first footer total when that total has none. `totals` fills
// the group's footer band; an empty list means buildLayout gives the group no footer band at all.
PrintGroup group(const char *key, const char *caption, const char *name, const char *footer = "", std::vector<PrintTotal> totals = {})
{
    return {QLatin1String(key), QString::fromUtf8(caption), QLatin1String(name), QString::fromUtf8(footer), std::move(totals)};
}

// ---- Column sets several layouts share -----------------------------------------

// A smear with its reading.
std::vector<PrintColumn> smearsRead()
{
    // Widths are weights, not sizes: place() scales all of them together to span the page. The
    // result_cell heading holds a line break, which fits because buildLayout gives headings two
    // lines of height.
    return {text("Ref.Pap.No", "full_pap", 24),
            text("Pap.No", "PAP_NO", 12),
            text("เลขประจำตัวประชาชน", "ID_NO", 22),
            text("ชื่อ-นามสกุล", "full_name", 28),
            text("อายุ", "age_desc", 8),
            text("หน่วยป้ายเสมียร์", "HOSPITAL_NAME", 22),
            date("วันที่ป้ายเสมียร์", "OBTAIN_DATE", 17),
            text("Ref.Cyto.No", "READING_NO", 22),
            text("Cyto No", "CYTO_NO", 11),
            date("วันที่ออกผล", "REPORT_DATE", 17),
            text("Specimen Adequacy\nผลการอ่านเซลล์", "result_cell", 44),
            text("หน่วยอ่านผลเซลล์วิทยา", "HOSPITAL_LAB_NAME", 22)};
}
// A smear with where she lives and who took it.
std::vector<PrintColumn> smearsWhere()
{
    return {text("Ref.Pap.No", "full_pap", 24), text("Pap.No", "PAP_NO", 12),           text("เลขประจำตัวประชาชน", "ID_NO", 22),
            text("ชื่อ-นามสกุล", "full_name", 28), text("อายุ", "age_desc", 8),          text("หน่วยป้ายเสมียร์", "HOSPITAL_NAME", 22),
            date("วันที่ป้ายเสมียร์", "OBTAIN_DATE", 17), text("ที่อยู่", "full_addr", 40), text("ผู้ป้ายเสมียร์", "PERFORM_NAME", 22)};
}
// Smears read elsewhere: a shorter set with a summary of the result in place of the reading
// numbers and dates.
std::vector<PrintColumn> smearsElsewhere()
{
    return {text("เลขประจำตัวประชาชน", "ID_NO", 24), text("ชื่อ-นามสกุล", "full_name", 34), text("อายุ", "age_desc", 8),
            text("หน่วยป้ายเสมียร์", "HOSPITAL_NAME", 30), date("วันที่ป้ายเสมียร์", "OBTAIN_DATE", 18),
            text("ผลการอ่านเซลล์", "result_summary", 40)};
}
// Follow-up activities, one row per dated entry.
std::vector<PrintColumn> activities()
{
    return {date("วันที่", "TR_DATE", 18),          text("เลขประจำตัวประชาชน", "ID_NO", 26), text("ชื่อ-นามสกุล", "full_name", 40),
            text("สถานที่รักษา", "place", 45),       text("การส่งต่อ", "refer_full", 50),
            text("ติดตามผล", "follow_name", 50)};
}
// With withDoctor false, the fifth column (DOCTOR_NAME) is dropped. Tqrcol1all uses this and
// prints row_name in its group headers instead.
std::vector<PrintColumn> colposcopies(bool withDoctor)
{
    std::vector<PrintColumn> c = {text("เลขประจำตัวประชาชน", "ID_NO", 24), text("ชื่อ-นามสกุล", "full_name", 30),
                                  text("อายุ", "age_desc", 8),            date("วันที่", "VISIT_DATE", 17),
                                  text("แพทย์", "DOCTOR_NAME", 24),      text("Ref.Col.No", "TR_NO", 24),
                                  text("เหตุผล/การวินิจฉัยโรค", "ICD_NAME", 30), text("Histology Findings", "HIS_FIND", 30)};
    // Index 4 must stay DOCTOR_NAME; reordering the list above would drop a different column.
    if (!withDoctor)
        c.erase(c.begin() + 4);
    return c;
}
// A name, its count and its share of the whole: as the report worked it out
// (MPERCENT), or of the rows printed (of their group).
std::vector<PrintColumn> shares(const char *heading, const char *name, const char *countHeading, bool worked)
{
    // With worked true, the percent column prints MPERCENT as handed in. With false it becomes a
    // share() of MNUM, worked against the group's MNUM sum. Example: rows with MNUM 30 and 10
    // would print 75.00 % and 25.00 %.
    return {text(heading, name, 90), number(countHeading, "MNUM", 30),
            worked ? percent("ร้อยละ", "MPERCENT", 25) : share("ร้อยละ", "MNUM", 25)};
}
// VIA group tables take their percentage from MPERCENT.
std::vector<PrintColumn> viaGroups(const char *heading) { return shares(heading, "DES", "จำนวนผู้รับบริการ", true); }
std::vector<PrintColumn> counts(const char *heading, const char *name = "DES", const char *countHeading = "จำนวนผู้รับบริการ")
{
    return {text(heading, name, 100), number(countHeading, "MNUM", 30)};
}
// The heading sits over the CODE column, and the name column beside it has an empty heading, so
// the two read as one heading.
std::vector<PrintColumn> codeCounts(const char *heading, const char *name)
{
    return {text(heading, "CODE", 20), text("", name, 90), number("จำนวน", "MNUM", 30)};
}
// In-area, out-of-area and combined counts. The totals passed in by the layouts match the INGRP,
// OUTGRP and MNUM fields by name.
std::vector<PrintColumn> inOut(const char *heading, const char *name)
{
    return {text(heading, "CODE", 20), text("", name, 80), number("ในพื้นที่", "INGRP", 25), number("นอกพื้นที่", "OUTGRP", 25),
            number("รวม", "MNUM", 25)};
}

// Assembles a layout from its name, row source, columns and summary totals. subtitle is true for
// every row source except Shown; callers may change it afterwards, as Tqrviad2 does. The other
// flags (landscape, paper, points, groups, notes) keep the PrintLayout defaults until set on the
// returned value.
PrintLayout layout(const char *name, PrintRows rows, std::vector<PrintColumn> columns, std::vector<PrintTotal> totals)
{
    PrintLayout l;
    l.name = QLatin1String(name);
    l.rows = rows;
    l.columns = std::move(columns);
    l.totals = std::move(totals);
    l.subtitle = rows != PrintRows::Shown;
    return l;
}

// Builds every layout in a fixed order. The names are all distinct, and every name used by the
// choices table below is defined here.
std::vector<PrintLayout> makeLayouts()
{
    using R = PrintRows;
    std::vector<PrintLayout> all;
    // Returns a reference into `all` that stays valid only until the next add, since emplace_back
    // may reallocate. Each block therefore finishes setting its layout before adding another.
    auto add = [&all](PrintLayout l) -> PrintLayout & { return all.emplace_back(std::move(l)); };
    // Shared total lines: `people` reads a handed-in "rows" value, while `countedPeople` counts
    // the printed rows.
    const std::vector<PrintTotal> people = {passed("รวม", "rows", "", "คน")};
    const std::vector<PrintTotal> countedPeople = {counted("รวม", "คน")};

    // ---- VIA ----
    add(layout("Tqrviad", R::Shown,
               {text("Ref.VIA No", "TR_NO", 24), text("หมายเลขเอกสาร", "VIA_NO", 14), text("เลขประจำตัวประชาชน", "ID_NO", 22),
                text("ชื่อ-นามสกุล", "full_name", 26), number("อายุ", "AGE", 7), text("หน่วยทำ VIA", "HOSPITAL_NAME", 20),
                date("วันที่ได้รับบริการ", "TR_DATE", 16), text("ที่อยู่", "full_addr", 34), text("คลินิก/หน่วยย่อย", "UNIT_NAME", 16),
                text("ผู้ให้บริการ", "PERFORM_NAME", 18), text("ผล VIA", "via", 14), text("สถานะการจี้เย็น", "cryo", 16),
                text("สรุป", "via_sum_det", 22), text("ความเสี่ยง", "RISK_NAME", 16)},
               countedPeople))
        .points = 7;
    {
        // Shown layouts get no subtitle from layout(); this one turns it on.
        PrintLayout &l = add(layout("Tqrviad2", R::Shown,
                                    {text("Ref.VIA No", "TR_NO", 24), text("หมายเลขเอกสาร", "VIA_NO", 14),
                                     text("เลขประจำตัวประชาชน", "ID_NO", 22), text("ชื่อ-นามสกุล", "full_name", 28),
                                     number("อายุ", "AGE", 7), text("หน่วยทำ VIA", "HOSPITAL_NAME", 22),
                                     date("วันที่ได้รับบริการ", "TR_DATE", 16), text("ผู้ให้บริการ", "PERFORM_NAME", 18),
                                     text("ผล VIA", "via", 14), text("จังหวัด", "changwat", 16),
                                     text("สถานะ", "via_status_name", 16), text("สรุป", "via_sum_name", 20)},
                                    countedPeople));
        l.subtitle = true;
        l.points = 7;
    }
    add(layout("Tqrvia2", R::Shown, viaGroups("ผู้ให้บริการ"), {summed("รวม", "MNUM", "MNUM")}));
    add(layout("Tqrvia3", R::Shown, viaGroups("ผลการตรวจภายใน"), {summed("รวม", "MNUM", "MNUM")}));
    add(layout("Tqrvia4", R::Shown, viaGroups("ผลการตรวจ VIA"), {summed("รวม", "MNUM", "MNUM")}));
    add(layout("Tqrvia5", R::Shown, viaGroups("สถานพยาบาลที่ให้บริการ"), {summed("รวม", "MNUM", "MNUM")}));
    // Coverage is spelled out as a full PrintColumn so it gets TwoDecimals with no suffix, unlike
    // percent(). With no totals, the summary band holds only its rule.
    add(layout("Tqrvia13", R::Shown,
               {text("รายการ", "ITEM", 90), number("จำนวน", "CNT", 30), {QStringLiteral("Coverage (%)"), QStringLiteral("COVERA"), 30, Format::TwoDecimals, {}, {}}},
               {}));

    // ---- Pap smears: the lists ----
    {
        PrintLayout &l = add(layout("Tqrpap1", R::Shown,
                                    {text("Ref.Pap.No", "full_pap", 26), text("Pap.No", "PAP_NO", 13),
                                     text("เลขประจำตัวประชาชน", "ID_NO", 25), text("ชื่อ-นามสกุล", "full_name", 32),
                                     text("อายุ", "age_desc", 9), date("วันที่ป้าย", "OBTAIN_DATE", 18),
                                     text("ที่อยู่", "full_addr", 40), text("เหตุผลการมารับบริการ", "reason", 24),
                                     text("Specimen Adequacy\nผลการอ่านเซลล์", "result_cell", 50),
                                     text("ใน/นอกพื้นที่", "is_pop", 12), text("คลินิก/หน่วยย่อย", "UNIT_NAME", 20)},
                                    {passed("รวม", "rows", "", "คน"), passed("บันทึกผลแล้ว", "read", "", "คน"),
                                     passed("รอบันทึกผล", "waiting", "", "คน")}));
        // With defaultPaper, buildLayout takes the printer's default paper instead of A4 and works
        // out the usable width from it.
        l.landscape = true;
        l.defaultPaper = true;
    }
    {
        PrintLayout &l = add(layout("Tqrpapoth1", R::Shown,
                                    {text("เลขประจำตัวประชาชน", "ID_NO", 26), text("ชื่อ-นามสกุล", "full_name", 40),
                                     text("อายุ", "age_desc", 10), text("ที่อยู่", "full_law_addr_code", 70),
                                     date("วันที่ป้าย", "OBTAIN_DATE", 20), text("ผลการอ่านเซลล์", "result_summary", 60)},
                                    people));
        l.landscape = true;
        l.defaultPaper = true;
    }
    // points sets the cell font size; addTotals prints totals and their labels one point larger.
    add(layout("Tqrpap2d", R::Shown, smearsRead(), people)).points = 7;
    add(layout("Tqrpap2d_addr", R::Shown, smearsWhere(), people)).points = 7;
    // A row source other than Shown, so layout() turns the subtitle on.
    add(layout("Tqrpap2d_oth", R::Elsewhere, smearsElsewhere(), people));
    {
        PrintLayout &l = add(layout("Tqrpapfu", R::Shown, activities(), people));
        l.landscape = true;
    }
    add(layout("Tqrcol1", R::Shown, colposcopies(true), {})).defaultPaper = true;

    // ---- Pap smears: the tables ----
    {
        // One age column, then one narrow count column per result field, each with its handed-in
        // sum_ total beneath it. That makes 23 value columns and weights of 24 + 23 × 11 = 277
        // shared across a landscape page.
        std::vector<PrintColumn> c = {text("กลุ่มอายุ", "AGE_DESC", 24)};
        const std::pair<const char *, const char *> cells[] = {
            {"จำนวน", "MNUM"},        {"อ่านผลแล้ว", "MLAB"},      {"รอผล", "MWAIT"},           {"Satisfactory", "MSAT"},
            {"Unsatisfactory", "MUNSAT"}, {"Negative", "MNEG"},    {"ASC-US", "M211"},           {"ASC-H", "M212"},
            {"LSIL HPV", "M221"},     {"LSIL CIN I", "M222"},      {"HSIL CIN II", "M231"},      {"HSIL CIN III", "M232"},
            {"HSIL invasion", "M234"}, {"SIL", "M241"},            {"Squamous cell carcinoma", "M251"}, {"AGC", "m26"},
            {"AGC neoplastic", "m27"}, {"AIS", "M281"},           {"Adeno carcinoma", "m29"},   {"Other malignant", "m3"},
            {"ที่อื่น ไม่ทราบผล", "MOTH1"}, {"ที่อื่น ผลปกติ", "MOTH2"}, {"ที่อื่น ผลผิดปกติ", "MOTH3"}};
        std::vector<PrintTotal> totals;
        for (const auto &[heading, field] : cells) {
            c.push_back(number(heading, field, 11));
            // Only the first total carries the label, so it lands left of the first count column.
            totals.push_back(passed(totals.empty() ? "รวม" : "", (std::string("sum_") + field).c_str(), field));
        }
        PrintLayout &l = add(layout("Tqrpap12", R::Shown, c, totals));
        l.landscape = true;
        l.points = 6.5;
    }
    {
        PrintLayout &l = add(layout("Tqrpap2", R::Shown,
                                    {text("กลุ่มเป้าหมายอายุ", "AGE_DESC", 60), number("ในพื้นที่", "INGRP", 30),
                                     number("นอกพื้นที่", "OUTGRP", 30), number("รวม", "MNUM", 30)},
                                    passedUnder("รวมจำนวนที่ทำการตรวจ Pap smear ตามกลุ่มเป้าหมายอายุ", {"INGRP", "OUTGRP", "MNUM"})));
        // headerTotals print in the page header above the column headings, unbolded. With no
        // `under`, this value flows after its label.
        l.headerTotals = {passed("จำนวนที่ทำการตรวจ Pap smear ทั้งหมด", "sum_MNUM", "", "คน")};
        l.notes = QStringList{QStringLiteral("หมายเหตุ  ในกรณีมีผู้ตรวจ Pap smear อยู่นอกกลุ่มเป้าหมายอายุ  รายงานจะไม่แสดงข้อมูลนั้น ๆ")};
    }
    // The two coverage tables differ only in the age field and how it is formatted.
    auto coverage = [](const char *age, Format format) {
        return std::vector<PrintColumn>{{QStringLiteral("อายุ"), QLatin1String(age), 30, format, {}, {}},
                                        number("จำนวนประชากร", "MPOP", 25),
                                        number("ที่หน่วยป้าย", "MNUM", 25),
                                        number("ที่อื่น", "MOTH", 25),
                                        number("รวม", "MTOTAL", 25),
                                        percent("ผลงาน", "MPERCENT", 25)};
    };
    // MPOP and MNUM are summed over the rows, MOTH and MTOTAL are handed in, and the percent works
    // MNUM against MPOP under the MPERCENT column.
    const std::vector<PrintTotal> coverageTotals = {summed("รวม", "MPOP", "MPOP"), summed("", "MNUM", "MNUM"),
                                                    passed("", "sum_MOTH", "MOTH"), passed("", "sum_MTOTAL", "MTOTAL"),
                                                    percentTotal("MNUM", "MPOP", "MPERCENT")};
    add(layout("Tqrpap22", R::Shown, coverage("AGE_DESC", Format::Plain), coverageTotals));
    add(layout("Tqrpap35", R::Shown, coverage("AGE", Format::Integer), coverageTotals));
    const std::vector<PrintTotal> sumHandedIn = {passed("รวม", "sum_MNUM", "MNUM")};
    const std::vector<PrintTotal> sumHandedInPeople = {passed("รวม", "sum_MNUM", "MNUM", "คน")};
    add(layout("Tqrpap4", R::Shown,
               shares("เหตุผลในการมารับบริการ", "DES", "จำนวนผู้รับบริการ", true),
               sumHandedIn));
    add(layout("Tqrpatent", R::Shown,
               shares("สิทธิการรักษา", "DES", "จำนวนผู้รับบริการ", true),
               sumHandedIn));
    add(layout("Tqrpap5", R::Shown, counts("ชื่อบุคลากร"), sumHandedIn));
    add(layout("Tqrlab1", R::Shown, codeCounts("สถานพยาบาลป้าย", "DES"), sumHandedInPeople));
    add(layout("Tqrpap9", R::Shown,
               shares("Specimen Adequacy", "DES", "จำนวน", true),
               sumHandedInPeople));
    // AdequacyDetails rows: the percent is worked from the printed rows rather than taken from
    // MPERCENT.
    add(layout("Tqrpap91", R::AdequacyDetails,
               shares("Detail of Specimen Adequacy", "DES", "จำนวน", false),
               sumHandedInPeople));
    // The name column here is descode, and the percent is worked from the rows.
    add(layout("Tqrpap10", R::Shown,
               shares("General Categorizations", "descode", "จำนวนครั้ง", false),
               sumHandedIn));
    add(layout("Tqrpap101", R::CategoryDetails,
               shares("Detail of General Categorizations", "DES", "จำนวน", false),
               sumHandedIn));
    add(layout("TqrFUKEYIN", R::Shown, counts("ชื่อบุคลากร", "DES", "จำนวนการติดตามผล"), sumHandedIn));
    // Here the total is summed from the rows, not handed in.
    add(layout("Tqrcol2", R::Shown,
               shares("แพทย์", "DES", "จำนวนผู้รับบริการ", false),
               {summed("รวม", "MNUM", "MNUM")}))
        .defaultPaper = true;
    add(layout("Tqrpv1", R::Shown, codeCounts("อำเภอ", "NAME"), sumHandedInPeople));
    add(layout("Tqrpv2", R::UnitsByDistrict, codeCounts("สถานพยาบาลป้าย", "full_name"), sumHandedInPeople));
    add(layout("Tqrpv1_2", R::Shown, codeCounts("จังหวัด", "NAME"), sumHandedInPeople));
    add(layout("Tqrpv1_tumbon", R::SubdistrictsByDistrict, codeCounts("ตำบล", "NAME"), sumHandedInPeople));
    // Each of the three in/out columns gets its handed-in sum beneath it.
    add(layout("Tqrpv11", R::DistrictsByAge, inOut("อำเภอ", "NAME"), passedUnder("รวม", {"INGRP", "OUTGRP", "MNUM"})));
    add(layout("Tqrpv21", R::UnitsByAge, inOut("สถานพยาบาลป้าย", "full_name"), passedUnder("รวม", {"INGRP", "OUTGRP", "MNUM"})));
    add(layout("Tqrpappv1", R::Shown,
               {text("อำเภอ", "CODE", 20), text("", "NAME", 60), number("VIA", "VIANUM", 22), number("PAP", "PAPNUM", 22),
                number("สงสัยมะเร็ง", "DBTNUM", 22), number("VIA Positive", "POSNUM", 22)},
               passedUnder("รวม", {"VIANUM", "PAPNUM", "DBTNUM", "POSNUM"})));

    // ---- Pap smears: every row's records ----
    const std::vector<PrintGroup> byRow = {group("row_key", "", "row_name")};
    // Every all-records list shares the reading columns, a counted total and 7-point text; only
    // the grouping differs. Groups are listed outermost first, and each group key must be a field
    // in the data.
    auto allRecords = [&](const char *name, std::vector<PrintGroup> groups) -> PrintLayout & {
        PrintLayout &l = add(layout(name, R::AllRecords, smearsRead(), countedPeople));
        l.groups = std::move(groups);
        l.points = 7;
        return l;
    };
    allRecords("Tqrpap2all", byRow);
    allRecords("Tqrpap4all", byRow);
    allRecords("Tqrpatentall", byRow);
    allRecords("Tqrpap5all", byRow);
    // Two levels: the outer row_key group has a footer that counts its rows, while the inner
    // adeq_detail group has only a header because it has no footer totals.
    allRecords("Tqrpap6all", {group("row_key", "Specimen Adequacy : ", "row_name", "รวม", {counted("รวม", "คน")}),
                              group("adeq_detail", "", "adeq_detail")});
    allRecords("Tqrpap7all", {group("row_key", "", "row_name"), group("cate_detail", "", "cate_detail")});
    // Replaces the counted total set by allRecords with one that carries a different label.
    allRecords("Tqrlab1all", {group("row_key", "สถานพยาบาลป้ายเสมียร์ : ", "row_name", "รวม", {counted("รวม", "คน")})})
        .totals = {counted("รวมทั้งสิ้น", "คน")};
    {
        // AllElsewhere is not Shown, so this layout gets a subtitle.
        PrintLayout &l = add(layout("Tqrpapothall", R::AllElsewhere,
                                    {text("เลขประจำตัวประชาชน", "ID_NO", 26), text("ชื่อ-นามสกุล", "full_name", 40),
                                     text("หน่วยป้ายเสมียร์", "HOSPITAL_NAME", 40), date("วันที่ป้ายเสมียร์", "OBTAIN_DATE", 20),
                                     text("ผลการอ่านเซลล์", "result_summary", 50)},
                                    countedPeople));
        l.groups = byRow;
    }
    {
        PrintLayout &l = add(layout("Tqrpapfuall", R::AllRecords, activities(), countedPeople));
        l.groups = {group("row_key", "ผู้บันทึก : ", "row_name")};
        l.landscape = true;
    }
    {
        // Without the doctor column; each group header prints row_name instead.
        PrintLayout &l = add(layout("Tqrcol1all", R::AllRecords, colposcopies(false), {counted("รวมทั้งหมด", "ราย")}));
        l.groups = {group("row_key", "แพทย์ ", "row_name", "รวม", {counted("รวม", "ราย")})};
        l.defaultPaper = true;
    }

    // ---- Pap smears: counts of every row ----
    {
        // Grouped count tables: the footer sums MNUM per group and the summary sums it over all
        // rows. The percent column comes from share(), so it is worked against MNUM.
        PrintLayout &l = add(layout("Tqrpap91all", R::AdequacyDetails,
                                    shares("Detail of Specimen Adequacy", "DES", "จำนวน", false),
                                    {summed("Grand Total", "MNUM", "MNUM", "คน")}));
        l.groups = {group("ADEQUACY", "Specimen Adequacy : ", "adeq_name", "Total", {summed("Total", "MNUM", "MNUM", "คน")})};
    }
    {
        PrintLayout &l = add(layout("Tqrpap1012all", R::CategoryDetails,
                                    shares("Detail of General Categorizations", "DES", "จำนวน", false),
                                    {summed("Grand Total", "MNUM", "MNUM")}));
        l.groups = {group("CATE", "", "catecode", "Total", {summed("Total", "MNUM", "MNUM")})};
    }
    {
        PrintLayout &l = add(layout("Tqrpv2all", R::UnitsByDistrict, codeCounts("สถานพยาบาลป้าย", "full_name"),
                                    {summed("รวมทั้งสิ้น", "MNUM", "MNUM", "คน")}));
        l.groups = {group("AMPHOR", "อำเภอ ", "AMPHOR_NAME", "รวม", {summed("รวม", "MNUM", "MNUM", "คน")})};
    }
    {
        PrintLayout &l = add(layout("Tqrpvall_tumbon", R::SubdistrictsByDistrict, codeCounts("ตำบล", "NAME"),
                                    {summed("รวมทั้งสิ้น", "MNUM", "MNUM", "คน")}));
        l.groups = {group("AMPHOR", "อำเภอ ", "AMPHOR_NAME", "รวม", {summed("รวม", "MNUM", "MNUM", "คน")})};
    }
    {
        PrintLayout &l = add(layout("Tqrpv11all", R::DistrictsByAge, inOut("อำเภอ", "NAME"),
                                    summedUnder("รวมทั้งสิ้น", {"INGRP", "OUTGRP", "MNUM"})));
        l.groups = {group("FROM_AGE", "", "AGE_DESC", "รวม", summedUnder("รวม", {"INGRP", "OUTGRP", "MNUM"}))};
    }
    {
        PrintLayout &l = add(layout("Tqrpv21all", R::UnitsByAge, inOut("สถานพยาบาลป้าย", "full_name"),
                                    summedUnder("รวมทั้งสิ้น", {"INGRP", "OUTGRP", "MNUM"})));
        // Two levels: age group outermost with summed footers, then district with only a header.
        // buildLayout emits footers innermost first.
        l.groups = {group("FROM_AGE", "", "AGE_DESC", "รวมกลุ่มอายุ", summedUnder("รวมกลุ่มอายุ", {"INGRP", "OUTGRP", "MNUM"})),
                    group("DISTRICT", "อำเภอ ", "DISTRICT_NAME")};
    }
    return all;
}

// One row of the code table: any code in `codes` selects `choice`.
struct Choice {
    QStringList codes;
    PrintChoice choice;
};

// Built on the first call and kept. A code listed in two rows would only reach the first, since
// printChoice stops at the first match.
const std::vector<Choice> &choices()
{
    auto names = [](std::initializer_list<const char *> list) {
        QStringList out;
        for (const char *n : list)
            out << QLatin1String(n);
        return out;
    };
    static const std::vector<Choice> table = [&] {
        std::vector<Choice> t;
        auto add = [&](std::initializer_list<const char *> codes, std::initializer_list<const char *> shown,
                       std::initializer_list<const char *> row = {}, std::initializer_list<const char *> all = {}) {
            // PrintChoice is filled as shown, row, all, then field and heading, which stay empty
            // unless set after add.
            t.push_back({names(codes), {names(shown), names(row), names(all), {}, {}}});
        };
        add({"pap_list1", "pap_list14"}, {"Tqrpap1"});
        add({"pap_list1_2"}, {"Tqrpapoth1"});
        add({"pap_list2"}, {"Tqrpap2"}, {"Tqrpap2d_addr"}, {"Tqrpap2all"});
        add({"pap_pv2"}, {"Tqrpap2"}, {"Tqrpv11", "Tqrpv21"}, {"Tqrpv11all", "Tqrpv21all"});
        add({"pap_list2_2"}, {"Tqrpap22"}, {"Tqrpap2d", "Tqrpap2d_oth"}, {"Tqrpap2all", "Tqrpapothall"});
        add({"pap_list2_3"}, {"Tqrpap35"}, {"Tqrpap2d", "Tqrpap2d_oth"}, {"Tqrpap2all", "Tqrpapothall"});
        add({"pap_list4"}, {"Tqrpap4"}, {"Tqrpap2d"}, {"Tqrpap4all"});
        add({"pap_patent"}, {"Tqrpatent"}, {"Tqrpap2d"}, {"Tqrpatentall"});
        add({"pap_list_keyin", "pap_list_keyinlab"}, {"Tqrpap5"}, {"Tqrpap2d"}, {"Tqrpap5all"});
        // Four codes share the staff-count layouts and differ only in the heading given for the
        // DES field.
        const std::pair<const char *, const char *> people[] = {
            {"pap_list5", "ผู้ป้ายเสมียร์"}, {"pap_list6", "Screener"}, {"pap_list7", "Cytologist"}, {"pap_list8", "Pathologist"}};
        for (const auto &[code, heading] : people) {
            add({code}, {"Tqrpap5"}, {"Tqrpap2d"}, {"Tqrpap5all"});
            // t.back() is the row the add call above just appended.
            t.back().choice.field = QStringLiteral("DES");
            t.back().choice.heading = QString::fromUtf8(heading);
        }
        add({"pap_lab1"}, {"Tqrlab1"}, {"Tqrpap2d"}, {"Tqrlab1all"});
        add({"pap_list9"}, {"Tqrpap9"}, {"Tqrpap91"}, {"Tqrpap6all", "Tqrpap91all"});
        add({"pap_list10"}, {"Tqrpap10"}, {"Tqrpap101"}, {"Tqrpap7all", "Tqrpap1012all"});
        add({"pap_fu", "pap_fu_2"}, {"Tqrpapfu"});
        add({"pap_fu_keyin", "pap_fu_keyin_2"}, {"TqrFUKEYIN"}, {"Tqrpapfu"}, {"Tqrpapfuall"});
        add({"pap_spec1", "pap_spec1_2", "pap_spec2", "pap_spec2_2"}, {"Tqrpap12"}, {"Tqrpap2d"}, {"Tqrpap2all"});
        add({"col_list"}, {"Tqrcol1"});
        add({"col_list2"}, {"Tqrcol2"}, {"Tqrcol1"}, {"Tqrcol1all"});
        add({"pap_pv1"}, {"Tqrpv1"}, {"Tqrpv2"}, {"Tqrpv2all"});
        add({"pap_pv1_2"}, {"Tqrpv1_2"}, {"Tqrpv1_tumbon"}, {"Tqrpvall_tumbon"});
        add({"pap_pappv1"}, {"Tqrpappv1"});
        add({"via_list1", "via_list8", "via_list10", "via_list11", "via_list12"}, {"Tqrviad"});
        add({"via_list4", "via_list9"}, {"Tqrvia2"}, {"Tqrviad2"});
        add({"via_list5"}, {"Tqrvia3"}, {"Tqrviad2"});
        add({"via_list6"}, {"Tqrvia4"}, {"Tqrviad2"});
        add({"via_list7"}, {"Tqrvia5"}, {"Tqrviad2"});
        add({"via_list13"}, {"Tqrvia13"});
        return t;
    }();
    return table;
}

// ---- The builder -------------------------------------------------------------------

constexpr double kLine = 5.0;

// Integer and TwoDecimals count as numbers. They are right-aligned, and the detail band prints
// them as fields instead of wrapping memos.
bool isNumber(const PrintColumn &c) { return c.format == Format::Integer || c.format == Format::TwoDecimals; }

reports::TextStyle cellStyle(const PrintLayout &l, const PrintColumn &c, bool bold = false)
{
    return reports::style(l.points, bold, isNumber(c) ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
}

// Column positions across the page. x[i] is the left edge and width[i] the scaled width of column
// i, both in the units of the width passed to place().
struct Placement {
    std::vector<double> x, width;
    double page = 190;
    // Returns the first column whose field equals `field`, or -1. An empty `under` matches nothing
    // because no column here has an empty field, so such totals flow across the line.
    int index(const PrintLayout &l, const QString &field) const
    {
        for (size_t i = 0; i < l.columns.size(); ++i)
            if (l.columns[i].field == field)
                return int(i);
        return -1;
    }
};

// Scales the weights to fill pageWidth. Example: weights 90, 30 and 25 total 145; on a width of
// 190 they become about 117.9, 39.3 and 32.8, at x 0, 117.9 and 157.2. With no columns, or all
// weights zero, every width is 0.
Placement place(const PrintLayout &l, double pageWidth)
{
    Placement p;
    p.page = pageWidth;
    double total = 0;
    for (const PrintColumn &c : l.columns)
        total += c.width;
    double x = 0;
    for (const PrintColumn &c : l.columns) {
        const double w = total > 0 ? c.width * pageWidth / total : 0;
        p.x.push_back(x);
        p.width.push_back(w);
        x += w;
    }
    return p;
}

// Maps a total's kind to the reports item that works out its value. Count, Sum and Passed print as
// integers; Percent passes field and percentOf to the reports percent item.
reports::Item totalItem(const PrintTotal &t, const QRectF &rect, const reports::TextStyle &style)
{
    reports::Item item;
    switch (t.kind) {
    case TotalKind::Count:
        item = reports::count(rect, Format::Integer, style);
        break;
    case TotalKind::Sum:
        item = reports::sum(rect, t.field, Format::Integer, style);
        break;
    case TotalKind::Passed:
        item = reports::field(rect, t.field, Format::Integer, style);
        break;
    case TotalKind::Percent:
        item = reports::percent(rect, t.field, t.percentOf, style);
        break;
    }
    // A non-empty unit is appended after a space, so a count of 12 prints as 12, a space, then the
    // unit.
    if (!t.unit.isEmpty())
        item.suffix = (t.kind == TotalKind::Percent ? QStringLiteral(" ") : QStringLiteral(" ")) + t.unit;
    return item;
}

// The lines of totals from `top`: a value under its column (the label in the
// first column), or label and value one after the other across the line.
double addTotals(std::vector<reports::Item> &items, const PrintLayout &l, const Placement &p, const std::vector<PrintTotal> &totals,
                 double top, bool bold = true)
{
    // `lines` tracks the deepest line used, so the block is kLine high per line occupied. `cursor`
    // holds, per line, where the next flowing total starts; map lookup creates each entry at 0.
    int lines = 0;
    std::map<int, double> cursor;
    const reports::TextStyle labelStyle = reports::style(l.points + 1, bold);
    for (const PrintTotal &t : totals) {
        const double y = top + t.line * kLine;
        lines = std::max(lines, t.line + 1);
        const int column = p.index(l, t.under);
        // Total under a column: its label spans from the left edge to the column's start, but is
        // at least as wide as the first column when the column is the first. The value is
        // right-aligned within the column.
        if (column >= 0) {
            if (!t.label.isEmpty())
                items.push_back(reports::text({0, y, std::max(p.x[size_t(column)], p.width[0]) - 1, kLine}, t.label, labelStyle));
            const reports::TextStyle valueStyle = reports::style(l.points + 1, bold, Qt::AlignRight | Qt::AlignVCenter);
            items.push_back(totalItem(t, {p.x[size_t(column)], y, p.width[size_t(column)] - 1, kLine}, valueStyle));
            continue;
        }
        // Flowing total: the label takes its measured width plus 2, the value gets a fixed box 30
        // wide, and the cursor then moves 34 along.
        double &x = cursor[t.line];
        if (!t.label.isEmpty()) {
            const double w = reports::textWidth(t.label, labelStyle) + 2;
            items.push_back(reports::text({x, y, w, kLine}, t.label, labelStyle));
            x += w;
        }
        items.push_back(totalItem(t, {x, y, 30, kLine}, labelStyle));
        x += 34;
    }
    // An empty list gives 0, so callers add nothing to their band height.
    return lines * kLine;
}

} // namespace

// Built once on first use and kept for the life of the program; the pointers from findPrintLayout
// point into this vector.
const std::vector<PrintLayout> &printLayouts()
{
    static const std::vector<PrintLayout> layouts = makeLayouts();
    return layouts;
}

// Linear search by exact name; returns nullptr for an unknown name.
const PrintLayout *findPrintLayout(const QString &name)
{
    for (const PrintLayout &l : printLayouts())
        if (l.name == name)
            return &l;
    return nullptr;
}

// Returns the choice of the first row whose codes contain `code`. An unknown code gets an empty
// PrintChoice, whose lists are all empty.
PrintChoice printChoice(const QString &code)
{
    for (const Choice &c : choices())
        if (c.codes.contains(code))
            return c.choice;
    return {};
}

// Gives the names for the requested state. An unknown code, or a state with no layouts (row and
// all for pap_list1, for example), gives an empty list.
QStringList printLayoutNames(const QString &code, PrintState state)
{
    const PrintChoice c = printChoice(code);
    switch (state) {
    case PrintState::Shown:
        return c.shown;
    case PrintState::Row:
        return c.row;
    case PrintState::All:
        return c.all;
    }
    return {};
}

// `values` is written to: each column heading is stored under caption_0, caption_1, and so on, and
// the heading memos name those keys to read their text.
reports::Layout buildLayout(const PrintLayout &pl, QVariantMap &values)
{
    using namespace reports;
    Layout l;
    l.title = pl.name;
    l.page.landscape = pl.landscape;
    // Uses the printer's default paper or A4. The usable width is the paper width less a margin on
    // each side, and all columns and rules are laid out across it.
    l.page.paper = pl.defaultPaper ? PageSetup::Paper::PrinterDefault : PageSetup::Paper::A4;
    const double width = paperSize(l.page).width() - 2 * l.page.margin;
    const Placement p = place(pl, width);

    // The page header: title, conditions, the group of the rows, the time of
    // printing, the unit and the page, then the headings. Memos push down what
    // lies under them.
    Band header{Band::Kind::PageHeader, 0, {}};
    // Header rows from the top: a title 7 high, then conditions and an optional subtitle. Print
    // time, unit and page number then share one line, split 40, 45 and 15 percent of the width.
    double y = 0;
    header.items.push_back(memo({0, y, width, 7}, QStringLiteral("title"), style(13, true, Qt::AlignHCenter | Qt::AlignVCenter)));
    y += 7.5;
    header.items.push_back(memo({0, y, width, kLine}, QStringLiteral("conditions"), style(9, false, Qt::AlignHCenter | Qt::AlignVCenter)));
    y += kLine + 0.5;
    if (pl.subtitle) {
        header.items.push_back(memo({0, y, width, kLine}, QStringLiteral("subtitle"), style(10, true)));
        y += kLine + 0.5;
    }
    header.items.push_back(printTime({0, y, width * 0.4, kLine}, QStringLiteral("วันที่พิมพ์รายงาน : "), style(8)));
    header.items.push_back(field({width * 0.4, y, width * 0.45, kLine}, QStringLiteral("unit"), Format::Plain,
                                 style(8, false, Qt::AlignHCenter | Qt::AlignVCenter)));
    header.items.push_back(pageNumber({width * 0.85, y, width * 0.15, kLine}, QStringLiteral("หน้า : "),
                                      style(8, false, Qt::AlignRight | Qt::AlignVCenter)));
    y += kLine + 1;
    // Header totals are not bold, and they push the rule and headings down by their height plus
    // 0.5.
    if (!pl.headerTotals.empty())
        y += addTotals(header.items, pl, p, pl.headerTotals, y, false) + 0.5;
    header.items.push_back(line({0, y}, {width, y}));
    y += 0.5;
    const double headingTop = y;
    // Headings are two lines high, so a heading with a line break still fits.
    for (size_t i = 0; i < pl.columns.size(); ++i) {
        const PrintColumn &c = pl.columns[i];
        const QString caption = QStringLiteral("caption_%1").arg(i);
        values.insert(caption, c.heading);
        header.items.push_back(memo({p.x[i], headingTop, p.width[i] - 1, 2 * kLine}, caption, cellStyle(pl, c, true)));
    }
    y = headingTop + 2 * kLine + 0.5;
    header.items.push_back(line({0, y}, {width, y}));
    // Example: with no subtitle or header totals, the rule under the headings sits at 7.5 + 5.5 +
    // 6 + 0.5 + 10 + 0.5 = 30, so the header is 31 high.
    header.height = y + 1;

    // Detail rows are one kLine high. Each cell is inset 0.3 at top and bottom and is 1 narrower
    // than its column, leaving a gap before the next column.
    Band detail{Band::Kind::Detail, kLine, {}};
    for (size_t i = 0; i < pl.columns.size(); ++i) {
        const PrintColumn &c = pl.columns[i];
        const QRectF rect(p.x[i], 0.3, p.width[i] - 1, kLine - 0.6);
        // Texts and dates wrap in their column; numbers keep their line.
        Item item = !c.percentOf.isEmpty() ? percent(rect, c.field, c.percentOf, cellStyle(pl, c))
                    : isNumber(c)          ? field(rect, c.field, c.format, cellStyle(pl, c))
                                           : memo(rect, c.field, cellStyle(pl, c));
        // memo() is given no format, so the column's format, such as ThaiDate, is set on memos
        // here; fields keep the format they were built with.
        item.format = item.kind == Item::Kind::Memo ? c.format : item.format;
        if (!c.suffix.isEmpty())
            item.suffix = c.suffix;
        detail.items.push_back(item);
    }

    l.bands.push_back(header);
    // One header band per group, outermost first. Each is indented 4 more than the one before and
    // shows the caption, then the group's name field. l.groups lists the keys in the same order,
    // and each band's index ties it to its key.
    for (size_t g = 0; g < pl.groups.size(); ++g) {
        const PrintGroup &group = pl.groups[g];
        l.groups << group.key;
        Band head{Band::Kind::GroupHeader, kLine + 2, {}, int(g)};
        Item name = field({double(g) * 4, 1, width - double(g) * 4, kLine}, group.nameField, Format::Plain, style(pl.points + 1.5, true));
        name.prefix = group.caption;
        head.items.push_back(name);
        l.bands.push_back(head);
    }
    l.bands.push_back(detail);
    // Footers innermost first, as they close.
    for (size_t g = pl.groups.size(); g-- > 0;) {
        const PrintGroup &group = pl.groups[g];
        if (group.footer.empty())
            continue;
        Band foot{Band::Kind::GroupFooter, 0, {line({0, 0.3}, {width, 0.3})}, int(g)};
        std::vector<PrintTotal> totals = group.footer;
        // front() is reached only for a non-empty footer. footerLabel fills the first label only
        // when it is empty, and it works on a copy, so the layout itself stays unchanged.
        if (!group.footerLabel.isEmpty() && totals.front().label.isEmpty())
            totals.front().label = group.footerLabel;
        // Totals start 0.8 below the rule, and the band is their height plus 2.5.
        foot.height = addTotals(foot.items, pl, p, totals, 0.8) + 2.5;
        l.bands.push_back(foot);
    }
    // The summary closes the report: a rule, the layout's totals from 1.2 down, then each note on
    // its own line.
    Band summary{Band::Kind::Summary, 0, {line({0, 0.5}, {width, 0.5})}};
    double bottom = 1.2;
    if (!pl.totals.empty())
        bottom += addTotals(summary.items, pl, p, pl.totals, bottom);
    for (const QString &note : pl.notes) {
        summary.items.push_back(text({0, bottom + 1, width, kLine}, note, style(9)));
        bottom += kLine + 1;
    }
    summary.height = bottom + 1;
    l.bands.push_back(summary);
    return l;
}

} // namespace tavek::statistics
