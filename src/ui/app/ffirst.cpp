/*
 * Lists the facilities that the first-run rules give in a type-to-filter combo box, with each
 * entry's facility code as its item data. OK passes the chosen code to the same rules and
 * registers the unit only when they raise no refusal.
 */
#include "ui/app/ffirst.h"

#include "ui/app/startparts.h"
#include "ui/db/combofilter.h"
#include "ui/shared/messages.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace tavek::ui {

Tfrfirst::Tfrfirst(Tdm &dm, QWidget *parent)
    : QDialog(parent), m_rules(dm), m_banner(bannerLabel(m_rules.provinceCaption(), this)), m_list(new QComboBox(this))
{
    setWindowTitle(FirstRun::caption());
    // The leading placeholder carries an empty code, so accepting it leaves m_rules.check to
    // decide the refusal.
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
    // A returned refusal keeps the dialog open after the red message, and no registration is
    // tried.
    if (const auto refusal = m_rules.check(code)) {
        ShowDlg1Button(FirstRun::refusalCaption(), *refusal, QStringLiteral("Red"), this);
        return;
    }
    // The dialog closes only when guarded reports that the registration ran through.
    if (guarded(this, [&] { m_rules.registerUnit(code); }))
        QDialog::accept();
}

} // namespace tavek::ui
