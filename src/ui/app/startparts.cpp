/*
 * Builds the two widgets the start windows share: a button row wired to accept or reject its
 * dialog, and a centred bold banner whose font is scaled from the label's own.
 */
#include "ui/app/startparts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

namespace tavek::ui {

QDialogButtonBox *okCancel(QDialog *dialog)
{
    auto *box = new QDialogButtonBox(dialog);
    // Neither button is auto-default, so pressing Enter in a field of the dialog does not press
    // one.
    box->addButton(QStringLiteral("ตกลง"), QDialogButtonBox::AcceptRole)->setAutoDefault(false);
    box->addButton(QStringLiteral("ยกเลิก"), QDialogButtonBox::RejectRole)->setAutoDefault(false);
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

QLabel *bannerLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    // For example, a 10-point font becomes 15 points.
    f.setPointSizeF(f.pointSizeF() * 1.5);
    f.setBold(true);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace tavek::ui
