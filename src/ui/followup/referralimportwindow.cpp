/*
 * Sets up the shared pick window for taking up imported referrals and fills it from
 * referralsToTake. The constructor gives the base its captions and the seven column headings.
 * search copies the base's filter fields into ReferralPickConditions and turns each record found
 * into one row of cells.
 */
#include "ui/followup/referralimportwindow.h"

#include "core/app/datamod.h"
#include "core/db/dates.h"
#include "core/followup/receivinglist.h"

#include <QCheckBox>

namespace tavek::ui {

Tfrreferimp::Tfrreferimp(Tdm &dm, QWidget *parent)
    : FollowupPickWindow({QStringLiteral("หน่วยป้ายเสมียร์ที่ทำรายการส่งต่อ"),
                          QStringLiteral("วันที่ Refer"),
                          QString(),
                          {QStringLiteral("วันที่ Refer"), QStringLiteral("Refer จากสถานพยาบาล"), QStringLiteral("ชื่อ-นามสกุลผู้ป่วย"),
                           QStringLiteral("วันเดือนปีเกิด"), QStringLiteral("เหตุผลที่ส่ง"), QStringLiteral("สิทธิการรักษา"),
                           QStringLiteral("ส่งต่อมาที่")},
                          false,
                          true},
                         parent),
      m_dm(dm)
{
    setWindowTitle(QStringLiteral("สอบถามการ Import ข้อมูล Refer"));
    // All dates starts ticked, so the first search is not limited by the date range.
    m_allDates->setChecked(true);
    resize(1200, 560);
}

void Tfrreferimp::search()
{
    ReferralPickConditions c;
    c.firstName = firstName();
    c.lastName = lastName();
    c.allDates = m_allDates->isChecked();
    c.from = from();
    c.to = to();
    c.referringUnit = unit();
    // The cell order must match the seven headings passed to the base. Only the refer date is
    // converted, through thaiStoredDate; the other values are shown as their text.
    showFound(referralsToTake(m_dm.main(), c), [](const QVariantMap &r) {
        return QStringList{db::thaiStoredDate(r.value("REFER_DATE")), r.value("HOSPITAL_NAME").toString(), r.value("full_name").toString(),
                           r.value("BIRTH_STRING").toString(), r.value("REASON_NAME").toString(), r.value("PATENT_NAME").toString(),
                           r.value("REFER_HOSPITAL_NAME").toString()};
    });
}

} // namespace tavek::ui
