#include "ui/app/ffirst.h"

#include "ui/db/combofilter.h"
#include "ui/shared/messages.h"

#include "core/app/newdatabase.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavek::ui {

namespace {

QDialogButtonBox *okCancel(QDialog *dialog)
{
    auto *box = new QDialogButtonBox(dialog);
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
    f.setPointSizeF(f.pointSizeF() * 1.5);
    f.setBold(true);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

Tfrfirst::Tfrfirst(Tdm &dm, QWidget *parent)
    : QDialog(parent), m_rules(dm), m_banner(bannerLabel(m_rules.provinceCaption(), this)), m_list(new QComboBox(this))
{
    setWindowTitle(FirstRun::caption());
    m_list->addItem(QStringLiteral("<โปรดเลือก>"), QString());
    for (const HospitalChoice &h : m_rules.hospitals())
        m_list->addItem(h.name + QStringLiteral("  ") + h.title + QStringLiteral("  [") + h.code + u']', h.code);
    m_list->setMinimumWidth(480);
    m_list->setMaxVisibleItems(20);
    enableTypeToFilter(m_list); // some provinces have hundreds of facilities

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_banner);
    layout->addWidget(new QLabel(QStringLiteral("โปรดเลือกสถานพยาบาล"), this));
    layout->addWidget(m_list);
    layout->addWidget(okCancel(this));
}

void Tfrfirst::accept()
{
    const QString code = m_list->currentData().toString();
    if (const auto refusal = m_rules.check(code)) {
        ShowDlg1Button(FirstRun::refusalCaption(), *refusal, QStringLiteral("Red"), this);
        return;
    }
    if (guarded(this, [&] { m_rules.registerUnit(code); }))
        QDialog::accept();
}

TfrProvince::TfrProvince(QWidget *parent) : QDialog(parent), m_list(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("สร้างฐานข้อมูลใหม่"));
    for (const Province &p : provinces())
        m_list->addItem(p.code + QStringLiteral("  ") + p.name, p.code);
    m_list->setMaxVisibleItems(20);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bannerLabel(QStringLiteral("ยังไม่มีฐานข้อมูลในที่เก็บข้อมูลนี้"), this));
    layout->addWidget(new QLabel(QStringLiteral("โปรดเลือกจังหวัดของหน่วยงาน"), this));
    layout->addWidget(m_list);
    layout->addWidget(okCancel(this));
}

QString TfrProvince::provinceCode() const { return m_list->currentData().toString(); }

} // namespace tavek::ui
