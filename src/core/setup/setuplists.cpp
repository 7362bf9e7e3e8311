/*
 * Builds, once, the table of StaffListConfig entries that describes each staff or text list. An
 * entry gives the list's form name, shared look-up and captions, and the table and column that
 * mark a row as in use. staffListConfig looks an entry up by its StaffList value.
 */
#include "core/setup/setuplists.h"

#include <algorithm>

namespace tavek {

namespace {

std::vector<StaffListConfig> buildConfigs()
{
    using L = StaffList;
    const QString person = QStringLiteral("ชื่อ-นามสกุล");
    const QString cytologist = QStringLiteral("กำหนดรายชื่อ Cytologist");
    const QString position = QStringLiteral("ตำแหน่ง");
    const auto labText = [](const char *role) {
        return QStringLiteral("ไม่สามารถลบข้อมูล %1 ได้ เนื่องจากมีการนำไปใช้แล้ว").arg(QLatin1StringView(role));
    };
    const QString providerInUse = QStringLiteral("ไม่สามารถลบข้อมูลผู้ให้บริการได้ เนื่องจากมีการนำไปใช้แล้ว");
    // Screeners, Cytologists and Pathologists share one form name and caption but differ in
    // look-up and pap_lab column. Impressions and Histologies have no in-use table or column, so
    // deleteRefusal never refuses their rows.
    std::vector<StaffListConfig> c{
        {L::Providers, "Tfrsetperform", Lookup::qIDPerform, QStringLiteral("กำหนดรายชื่อผู้ป้ายสเมียร์"), person,
         QStringLiteral("ตำแหน่งของผู้ให้บริการ"), true, false, "pap_tran", "PERFORM_CODE", providerInUse, false},
        {L::Recorders, "Tfrsetkeyin", Lookup::qidkeyin, QStringLiteral("กำหนดรายชื่อผู้บันทึก"), person, {}, true, false,
         "pap_tran", "USER_UPDATE", QStringLiteral("ไม่สามารถลบข้อมูลผู้บันทึกได้ เนื่องจากมีการนำไปใช้แล้ว"), false},
        {L::Screeners, "Tfrsetcyto", Lookup::qidLab, cytologist, person, position, true, false, "pap_lab",
         "SCREENER_CODE", labText("Screener"), true},
        {L::Cytologists, "Tfrsetcyto", Lookup::qidcyto, cytologist, person, position, true, false, "pap_lab",
         "CYTO_CODE", labText("Cytologist"), true},
        {L::Pathologists, "Tfrsetcyto", Lookup::qidpatho, cytologist, person, position, true, false, "pap_lab",
         "PATHO_CODE", labText("Pathologist"), true},
        {L::Doctors, "Tfrsetdoctor", Lookup::qIDDOCtor, QStringLiteral("กำหนดรายชื่อแพทย์"), person, {}, true, false,
         "cpl_mas", "DOCTOR_CODE", providerInUse, false},
        {L::Impressions, "Tfrsetimpress", Lookup::qidcolimpression, QStringLiteral("กำหนดรายการ Impression"),
         QStringLiteral("ชื่อ Impression"), {}, false, true, {}, {}, {}, false},
        {L::Histologies, "Tfrsethistology", Lookup::qidcolhis, QStringLiteral("กำหนดรายการ Histology"),
         QStringLiteral("ชื่อ Histology"), {}, false, true, {}, {}, {}, false},
    };
    // staffListConfig indexes by the enum's value. After this sort it finds the right entry only
    // when those values run from 0 without gaps.
    std::sort(c.begin(), c.end(), [](const auto &a, const auto &b) { return a.list < b.list; });
    return c;
}

} // namespace

const std::vector<StaffListConfig> &staffListConfigs()
{
    // The table is built on the first call and kept for the rest of the program, so references
    // returned by staffListConfig stay valid.
    static const std::vector<StaffListConfig> configs = buildConfigs();
    return configs;
}

// at() throws std::out_of_range for a value past the end instead of reading beyond the table.
const StaffListConfig &staffListConfig(StaffList list) { return staffListConfigs().at(static_cast<size_t>(list)); }

} // namespace tavek
