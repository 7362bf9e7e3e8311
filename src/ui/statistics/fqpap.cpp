/*
 * Shows one Pap smear report in the shared statistics window, with a fixed object name, title and
 * printing hint, and hides the print button for one particular report code.
 */
#include "ui/statistics/fqpap.h"

#include <QPushButton>

namespace tavek::ui {

Tfrqpap::Tfrqpap(Tdm &dm, QWidget *parent)
    : StatisticsWindow(dm, QStringLiteral("Tfrqpap"),
                       QStringLiteral("วิเคราะห์ข้อมูล/รายงานผลการคัดกรองมะเร็งปากมดลูกด้วยวิธีตรวจ Pap smear"),
                       QStringLiteral("พิมพ์รายงานสรุป กดปุ่ม \"พิมพ์ตามหน้าจอ\" โดยไม่ต้องเปิดรายละเอียด\n"
                                      "พิมพ์รายละเอียด เปิดรายการด้วยปุ่ม \"+\" แล้วพิมพ์รายละเอียดที่เลือก "
                                      "หรือพิมพ์รายละเอียดทั้งหมด"),
                       parent)
{
}

void Tfrqpap::pap_list1_run(const statistics::ReportDefinition &report, const statistics::ReportConditions &conditions)
{
    runReport(report, conditions);
    // Visibility is set after each run, so the button is shown for every code other than
    // "papvia_amp9" and hidden only for that one.
    printButton()->setVisible(report.code != QLatin1String("papvia_amp9"));
}

} // namespace tavek::ui
