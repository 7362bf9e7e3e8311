/*
 * Builds a fixed list of first-start steps, each tied to a shared look-up. A step's look-up row
 * count decides whether it is done. Counts are read only at construction and in refresh, so
 * refresh must be called after an editor writes. dueAtStart adds a database check, so the
 * checklist is due only while all six register tables it queries are empty.
 */
#include "core/setup/firststart.h"

#include "core/app/datamod.h"

namespace tavek {

CodeListRequest cytologyUnitListRequest()
{
    CodeListRequest r;
    r.listType = QStringLiteral("CELL");
    r.order = CodeOrder::Stored;
    // One text serves as both the window title and the column caption.
    r.title = r.columnCaption = QStringLiteral("หน่วยเซลล์วิทยา");
    return r;
}

CodeListRequest clinicListRequest()
{
    CodeListRequest r;
    r.listType = QStringLiteral("Clinic");
    r.title = QStringLiteral("คลีนิก");
    r.columnCaption = QStringLiteral("กำหนดชื่อคลีนิก");
    return r;
}

FirstStartChecklist::FirstStartChecklist(Tdm &tdm) : m_tdm(tdm)
{
    using I = FirstStartItem;
    // Clinics are asked for by the receiving entry only, so only a unit that
    // receives referrals needs them before it starts; elsewhere they are optional.
    const bool receives = tdm.specialistButtonsEnabled();
    // missing() reports the steps in this order. Only Clinics depends on receives, which sets both
    // its needed flag and the purpose shown.
    m_steps = {
        {I::Providers, Lookup::qIDPerform, QStringLiteral("ผู้ทำสเมียร์ / ผู้ให้บริการ"),
         QStringLiteral("ผู้ป้ายเสมียร์ของทุกการตรวจ"), true, StaffList::Providers},
        {I::Recorders, Lookup::qidkeyin, QStringLiteral("ผู้บันทึกข้อมูล"), QStringLiteral("ผู้บันทึกของทุกการตรวจ"), true,
         StaffList::Recorders},
        {I::Laboratories, Lookup::qIdLablocal, QStringLiteral("หน่วยเซลล์วิทยา (ห้องปฏิบัติการที่อ่านสเมียร์)"),
         QStringLiteral("หน่วยที่ส่งสเมียร์ไปอ่านผล"), true, std::nullopt, cytologyUnitListRequest()},
        {I::Clinics, Lookup::qidclinic, QStringLiteral("คลีนิก / หน่วยย่อย"),
         receives ? QStringLiteral("คลีนิกที่รับผู้ป่วยส่งต่อ") : QStringLiteral("หน่วยย่อยของหน่วยป้าย (ถ้ามี)"), receives,
         std::nullopt, clinicListRequest()},
    };
    refresh();
}

void FirstStartChecklist::refresh()
{
    for (auto &step : m_steps)
        step.count = m_tdm.lookup(step.list).rowCount();
}

bool FirstStartChecklist::ready() const { return missing().empty(); }

bool FirstStartChecklist::dueAtStart() const
{
    // A ready unit skips the database query entirely.
    if (ready())
        return false;
    // Any record of any kind ends the first start.
    const bool anyRecord = m_tdm.main()
                               .scalar(QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM pap_tran) OR EXISTS (SELECT 1 FROM via_tran) "
                                                      "OR EXISTS (SELECT 1 FROM pap_lab) OR EXISTS (SELECT 1 FROM cpl_mas) "
                                                      "OR EXISTS (SELECT 1 FROM pap_activity) OR EXISTS (SELECT 1 FROM pap2_tran) "
                                                      "THEN 1 ELSE 0 END"))
                               .toInt() == 1;
    // Example: with a needed step still empty and all six tables empty this gives true; a single
    // row in pap_lab makes it false.
    return !anyRecord;
}

std::vector<FirstStartItem> FirstStartChecklist::missing() const
{
    std::vector<FirstStartItem> items;
    for (const auto &step : m_steps)
        if (step.needed && !step.done())
            items.push_back(step.item);
    return items;
}

QString FirstStartChecklist::verdict() const
{
    const auto left = missing().size();
    if (left == 0)
        return QStringLiteral("พร้อมใช้งาน: บันทึกการตรวจครั้งแรกได้แล้ว");
    // Example: with Providers and Laboratories still empty, left is 2 and the text carries 2.
    return QStringLiteral("ยังไม่พร้อม: ต้องกำหนดอีก %1 รายการก่อนบันทึกการตรวจครั้งแรก").arg(left);
}

QString FirstStartChecklist::stateText(const FirstStartStep &step)
{
    if (step.done())
        return QStringLiteral("มีแล้ว %1 รายการ").arg(step.count);
    // An empty step reads as required or optional according to its needed flag.
    return step.needed ? QStringLiteral("ยังไม่มี (ต้องกำหนด)") : QStringLiteral("ยังไม่มี (ไม่บังคับ)");
}

} // namespace tavek
