#include "ui/pap/fpapOTH.h"

#include "ui/pickers/codelisteditorwindow.h"
#include "ui/db/thaidateedit.h"
#include "ui/entry/recordbinder.h"
#include "ui/pap/smearelsewherelookupwindow.h"
#include "ui/population/addresspanel.h"
#include "ui/population/personpanel.h"
#include "ui/shared/messages.h"

#include "core/app/datamod.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavek::ui {

TfrpapOTH::TfrpapOTH(Tdm &dm, QWidget *parent)
    : EntryWindow(m_smear, parent), m_dm(dm),
      // No earlier record of hers opens the duplicate window here.
      m_services(this, [](const QString &, QString *) { return 2; }), m_smear(dm, m_services)
{
    setWindowTitle(QStringLiteral("บันทึกการตรวจ Pap smear ที่อื่น"));
    m_binder = new RecordBinder(m_smear, this);
    m_binder->onChanged([this](const QString &column) { changed(column); });

    auto *cycle = new QHBoxLayout;
    for (QPushButton *b : {makeButton(Add, QStringLiteral("F1:เพิ่มรายการ"), Qt::Key_F1), makeButton(Edit, QStringLiteral("F2:แก้ไข"), Qt::Key_F2),
                           makeButton(Delete, QStringLiteral("F3:ลบ"), Qt::Key_F3), makeButton(Save, QStringLiteral("F4:เก็บข้อมูล"), Qt::Key_F4),
                           makeButton(Cancel, QStringLiteral("F5:ยกเลิก"), Qt::Key_F5), makeButton(Find, QStringLiteral("ค้นรายการ Pap"))})
        cycle->addWidget(b);
    cycle->addStretch();
    cycle->addWidget(makeButton(Back, QStringLiteral("กลับหน้าจอหลัก")));

    // The smear: when, where, whether her first, and what she was told.
    auto *smearGroup = new QGroupBox(QStringLiteral("การป้ายเสมียร์"));
    auto *g = new QGridLayout(smearGroup);
    auto *obtained = new ThaiDateEdit;
    m_binder->date(obtained, "OBTAIN_DATE");
    m_hospitalName = m_binder->line("HOSPITAL_NAME");
    auto *firstPap = new QCheckBox(QStringLiteral("ทำ Pap"));
    m_binder->flag(firstPap, "FIRST_PAP");
    m_result = m_binder->choice(SmearElsewhere::Result);
    m_resultText = m_binder->line("RESULT_TEXT");
    g->addWidget(new QLabel(QStringLiteral("วันที่ป้ายเสมียร์")), 0, 0);
    g->addWidget(obtained, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("ครั้งแรกในชีวิต")), 0, 2);
    g->addWidget(firstPap, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("หน่วยป้าย")), 1, 0);
    g->addWidget(m_hospitalName, 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("ผลการตรวจครั้งนี้")), 2, 0);
    g->addWidget(m_result, 2, 1);
    g->addWidget(m_resultText, 2, 2, 1, 2);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 1);

    m_person = new PersonPanel(dm, m_smear, *m_binder, *this);
    m_person->grid()->addWidget(CodeListButton(m_dm, QStringLiteral("กำหนดสิทธิฯเพิ่ม"), CodeTable::Setup, QStringLiteral("PATENT"),
                                               CodeOrder::Desc, QStringLiteral("กำหนดสิทธิการรักษา"), QStringLiteral("สิทธิการรักษา"), *this),
                                6, 2);
    m_address = new AddressPanel(dm, m_smear, *m_binder, *this);
    addButton(SetPop, m_person->button(PersonPanel::SetPop));
    addButton(PopLocal, m_person->button(PersonPanel::PopLocal));
    addButton(PopProvince, m_person->button(PersonPanel::PopProvince));
    addButton(ClearName, m_person->button(PersonPanel::ClearName));
    addButton(AreaPick, m_address->button(AddressPanel::AreaPick));
    addButton(LawAreaPick, m_address->button(AddressPanel::LawAreaPick));
    addButton(CopyToLaw, m_address->button(AddressPanel::CopyToLaw));
    addButton(CopyFromLaw, m_address->button(AddressPanel::CopyFromLaw));

    auto *body = new QWidget;
    auto *columns = new QHBoxLayout(body);
    columns->setContentsMargins(0, 0, 0, 0);
    auto *left = new QVBoxLayout;
    left->addWidget(smearGroup);
    left->addWidget(m_person);
    left->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(m_address);
    right->addStretch();
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    auto *status = new QHBoxLayout;
    for (QLabel *&l : m_status) {
        l = new QLabel;
        status->addWidget(l);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(cycle);
    layout->addWidget(scrolling(body), 1);
    layout->addLayout(status);

    connect(button(Add), &QPushButton::clicked, this, [this, obtained] {
        act([this] { m_smear.add(); });
        obtained->setFocus();
    });
    connect(button(Edit), &QPushButton::clicked, this, [this] { act([this] { m_smear.edit(); }); });
    connect(button(Delete), &QPushButton::clicked, this, [this] { act([this] { m_smear.remove(); }); });
    connect(button(Save), &QPushButton::clicked, this, &EntryWindow::saveRecord);
    connect(button(Cancel), &QPushButton::clicked, this, [this] { act([this] { m_smear.cancel(); }); });
    connect(button(Find), &QPushButton::clicked, this, [this] {
        TFrinqpaptran2 lookup(m_dm, this);
        if (runModal(lookup) != kResultOk || lookup.selectedTrNo().isEmpty())
            return;
        const QString trNo = lookup.selectedTrNo();
        act([&] { m_smear.load(trNo); });
    });
    connect(button(Back), &QPushButton::clicked, this, &QDialog::accept);
    showRecord();
}

TfrpapOTH::~TfrpapOTH() = default;

IdNoEdit *TfrpapOTH::idNo() const { return m_person->idNo(); }

QLabel *TfrpapOTH::inAreaLabel() const { return m_person->inAreaLabel(); }

QLineEdit *TfrpapOTH::field(const QString &column) const
{
    if (column == QLatin1String("HOSPITAL_NAME"))
        return m_hospitalName;
    if (column == QLatin1String("RESULT_TEXT"))
        return m_resultText;
    if (QLineEdit *e = m_person->field(column))
        return e;
    return m_address->field(column);
}

void TfrpapOTH::changed(const QString &column)
{
    if (column == QLatin1String("RESULT_FLAG")) {
        showRecord(); // the result text follows the result
        if (m_smear.text("RESULT_FLAG") == QLatin1String("A") && m_smear.editing())
            m_resultText->setFocus();
        return;
    }
    if (column == QLatin1String("TITLE_CODE") || column == QLatin1String("PATENT_CODE"))
        act([this, column] { m_smear.codeChanged(column); });
}

void TfrpapOTH::showRecord()
{
    if (m_showing)
        return;
    m_showing = true;
    m_binder->refresh();
    m_binder->applyState();
    m_person->showRecord();
    m_address->showRecord();
    const EntryRecord::Buttons on = m_smear.buttons();
    button(Add)->setEnabled(on.add);
    button(Edit)->setEnabled(on.edit);
    button(Delete)->setEnabled(on.remove);
    button(Save)->setEnabled(on.save);
    button(Cancel)->setEnabled(on.cancel);
    button(Find)->setEnabled(on.browsing);
    const QStringList status = m_smear.statusTexts();
    for (int i = 0; i < 3; ++i)
        m_status[i]->setText(status.value(i));
    m_showing = false;
}

QStringList TfrpapOTH::statusTexts() const { return {m_status[0]->text(), m_status[1]->text(), m_status[2]->text()}; }

} // namespace tavek::ui
