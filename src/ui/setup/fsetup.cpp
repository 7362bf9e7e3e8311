/*
 * Builds the setup menu as one column of buttons in the order of the Button enum. Each list button
 * opens its editor modally, sharing the same Tdm, and the last button accepts the dialog. Enter is
 * routed to the focused button, so it never closes the menu by way of a default button.
 */
#include "ui/setup/fsetup.h"

#include "ui/setup/firststartwindow.h"
#include "ui/setup/facilitylistwindow.h"
#include "ui/setup/setuplisteditorwindow.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavek::ui {

Tfrsetup::Tfrsetup(Tdm &tdm, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("กำหนดรายการ"));
    // Indexed by Button: captions[b] becomes the text of m_buttons[b], so the order here must
    // follow the enum exactly.
    const char16_t *captions[ButtonCount] = {
        u"รายชื่อสถานบริการในพื้นที่/ติดต่อ", u"รายชื่อผู้ให้บริการ",          u"รายชื่อผู้บันทึก",
        u"รายชื่อ Screener",                 u"รายชื่อ Pathologist",          u"รายชื่อ Cytotechnologist",
        u"รายชื่อแพทย์ (Colposcopy)",         u"รายการ Impression",           u"รายการ Histology",
        u"ตรวจความพร้อมก่อนเริ่มใช้งาน",        u"กลับหน้าจอหลัก"};
    auto *layout = new QVBoxLayout(this);
    for (int b = 0; b < ButtonCount; ++b) {
        m_buttons[b] = new QPushButton(QString::fromUtf16(captions[b]));
        // With no auto-default button, Enter reaches keyPressEvent below instead of pressing
        // whichever button the dialog treats as default.
        m_buttons[b]->setAutoDefault(false);
        m_buttons[b]->setMinimumSize(360, 44);
        // A gap sets the checklist and close buttons apart from the list buttons.
        if (b == FirstStart || b == Close)
            layout->addSpacing(12);
        layout->addWidget(m_buttons[b]);
    }
    // The lambdas keep tdm by reference, so the Tdm must outlive this menu.
    connect(m_buttons[Facilities], &QPushButton::clicked, this, [this, &tdm] { ShowFacilityList(tdm, this); });
    // Each pair ties a list button to the StaffList that ShowStaffEditor opens for it.
    for (const auto &[b, list] :
         {std::pair{Providers, StaffList::Providers}, std::pair{Recorders, StaffList::Recorders},
          std::pair{Screeners, StaffList::Screeners}, std::pair{Pathologists, StaffList::Pathologists},
          std::pair{Cytologists, StaffList::Cytologists}, std::pair{Doctors, StaffList::Doctors},
          std::pair{Impressions, StaffList::Impressions}, std::pair{Histologies, StaffList::Histologies}})
        connect(m_buttons[b], &QPushButton::clicked, this, [this, &tdm, list] { ShowStaffEditor(tdm, list, this); });
    connect(m_buttons[FirstStart], &QPushButton::clicked, this, [this, &tdm] { ShowFirstStartChecklist(tdm, this); });
    connect(m_buttons[Close], &QPushButton::clicked, this, &QDialog::accept);
}

void Tfrsetup::keyPressEvent(QKeyEvent *event)
{
    // Enter opens the focused choice rather than closing the menu.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // When the focus is not on a button, Enter is still swallowed, so it never closes the
        // menu.
        if (auto *b = qobject_cast<QPushButton *>(focusWidget()))
            b->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace tavek::ui
