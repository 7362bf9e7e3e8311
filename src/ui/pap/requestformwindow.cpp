/*
 * Asks which header the printed request form should carry, then builds the form for a visit and
 * opens it in the print preview. Tfrpapprint is a small modal choice whose combo index maps to a
 * FormHeader. PrintRequestForm runs that choice first and calls requestForm only on OK. A failure
 * inside guarded stops the preview.
 */
#include "ui/pap/requestformwindow.h"

#include "ui/reports/printpreview.h"
#include "ui/shared/messages.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavek::ui {

Tfrpapprint::Tfrpapprint(QWidget *parent, const QString &caption) : QDialog(parent), m_header(new QComboBox)
{
    setWindowTitle(caption);
    // Index 0 is the programme header and index 1 the unit's own name; header() relies on this
    // order.
    m_header->addItems({programmeHeaderChoice(), QStringLiteral("แสดงชื่อสถานพยาบาลของท่าน")});
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("ข้อความหัวกระดาษ"), m_header);
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { done(kResultOk); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { done(kResultCancel); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("กรุณาใส่กระดาษ A4 (ไม่ใช่กระดาษต่อเนื่อง Letter)")));
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Any index other than 1, including -1 when nothing is current, gives the programme header.
FormHeader Tfrpapprint::header() const { return m_header->currentIndex() == 1 ? FormHeader::Unit : FormHeader::Programme; }

void PrintRequestForm(Tdm &dm, const QString &trNo, QWidget *parent)
{
    Tfrpapprint choice(parent);
    if (runModal(choice) != kResultOk)
        return;
    RequestForm form;
    // The preview opens only when guarded reports that requestForm finished without throwing.
    if (guarded(parent, [&] { form = requestForm(dm, trNo, choice.header()); }))
        PreviewReport(form.layout, form.data, parent);
}

} // namespace tavek::ui
