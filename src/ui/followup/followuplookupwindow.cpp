/*
 * Searches the follow-up records that one unit made, over a date range or every date, narrowed by
 * first and last name. The shared pick window supplies the fields, grid and keys; this class maps
 * those fields to the search conditions and each found row to its five cells.
 */
#include "ui/followup/followuplookupwindow.h"

#include "core/app/datamod.h"
#include "core/db/dates.h"
#include "core/followup/receivinglist.h"

#include <QCheckBox>
#include <QLineEdit>

namespace tavek::ui {

// The captions ask for a record count under the grid, and F2 leaves the unit alone, so the unit
// keeps the organisation code it starts with.
TFrinqfu::TFrinqfu(Tdm &dm, QWidget *parent)
    : FollowupPickWindow({QStringLiteral("หน่วยป้ายเสมียร์"),
                          QStringLiteral("วันที่"),
                          QStringLiteral("ถึง"),
                          {QStringLiteral("ชื่อ-นามสกุล"), QStringLiteral("เลขประจำตัวประชาชน"), QStringLiteral("วันที่ติดตาม"),
                           QStringLiteral("ส่งต่อไปที่"), QStringLiteral("ประเภท")},
                          true,
                          false},
                         parent),
      m_dm(dm)
{
    setWindowTitle(QStringLiteral("ค้นหารายการส่งต่อ-ติดตามผู้ป่วย"));
    m_unit->setText(dm.values().org_code);
    resize(1000, 560);
}

void TFrinqfu::search()
{
    FollowSearchConditions c;
    c.unit = unit();
    c.allDates = m_allDates->isChecked();
    c.from = from();
    c.to = to();
    c.firstName = firstName();
    c.lastName = lastName();
    showFound(searchFollowUps(m_dm.main(), c), [](const QVariantMap &r) {
        return QStringList{r.value("full_name").toString(), r.value("ID_NO").toString(), db::thaiStoredDate(r.value("TR_DATE").toString()),
                           r.value("REFER_HOSPITAL_NAME").toString(), followTypeName(r.value("FOLLOW_TYPE").toString())};
    });
}

} // namespace tavek::ui
