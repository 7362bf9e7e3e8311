/*
 * Builds the window for recording a Pap smear taken at another unit. The constructor binds the
 * smear date, hospital, first-Pap flag and result widgets to columns of the owned SmearElsewhere
 * through binder(). It adds a person panel and an address panel, registers their buttons under
 * this window's ids, and then shows the current record. When the result flag column changes,
 * columnChanged redraws the record. showRest passes the refresh on to the two panels, and added
 * moves focus to the smear date.
 */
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

// m_smear is constructed with m_services, so the header must keep m_services declared before
// m_smear.
TfrpapOTH::TfrpapOTH(Tdm &dm, QWidget *parent)
    : EntryWindow(m_smear, parent), m_dm(dm),
      // No earlier record of hers opens the duplicate window here.
      m_services(this, [](const QString &, QString *) { return 2; }), m_smear(dm, m_services)
{
    setWindowTitle(QStringLiteral("บันทึกการตรวจ Pap smear ที่อื่น"));
    auto *cycle = new QHBoxLayout;
    // Each cycleButton ties one of this window's ids to an EntryWindow phase and a function key.
    // The find button opens a picker over m_dm with this window as parent.
    for (QPushButton *b : {cycleButton(When::Add, Add, QStringLiteral("F1:เพิ่มรายการ"), Qt::Key_F1),
                           cycleButton(When::Edit, Edit, QStringLiteral("F2:แก้ไข"), Qt::Key_F2),
                           cycleButton(When::Remove, Delete, QStringLiteral("F3:ลบ"), Qt::Key_F3),
                           cycleButton(When::Save, Save, QStringLiteral("F4:เก็บข้อมูล"), Qt::Key_F4),
                           cycleButton(When::Cancel, Cancel, QStringLiteral("F5:ยกเลิก"), Qt::Key_F5),
                           findButton(Find, QStringLiteral("ค้นรายการ Pap"), [this] { return pickIn<TFrinqpaptran2>(m_dm, this); })})
        cycle->addWidget(b);
    // The stretch pushes the Back button to the right end of the row.
    cycle->addStretch();
    cycle->addWidget(makeButton(Back, QStringLiteral("กลับหน้าจอหลัก")));

    // The smear: when, where, whether her first, and what she was told.
    auto *smearGroup = new QGroupBox(QStringLiteral("การป้ายเสมียร์"));
    auto *g = new QGridLayout(smearGroup);
    auto *obtained = new ThaiDateEdit;
    // added() finds this editor again by the column name "OBTAIN_DATE", so the two names must
    // match.
    binder().date(obtained, "OBTAIN_DATE");
    QLineEdit *hospitalName = binder().line("HOSPITAL_NAME");
    auto *firstPap = new QCheckBox(QStringLiteral("ทำ Pap"));
    binder().flag(firstPap, "FIRST_PAP");
    m_result = binder().choice(SmearElsewhere::Result);
    m_resultText = binder().line("RESULT_TEXT");
    g->addWidget(new QLabel(QStringLiteral("วันที่ป้ายเสมียร์")), 0, 0);
    g->addWidget(obtained, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("ครั้งแรกในชีวิต")), 0, 2);
    g->addWidget(firstPap, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("หน่วยป้าย")), 1, 0);
    // The hospital name spans columns 1 to 3 of row 1, and the result text spans columns 2 to 3 of
    // row 2.
    g->addWidget(hospitalName, 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("ผลการตรวจครั้งนี้")), 2, 0);
    g->addWidget(m_result, 2, 1);
    g->addWidget(m_resultText, 2, 2, 1, 2);
    // Only the editor columns stretch, so the captions keep their natural width.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 1);

    m_person = new PersonPanel(dm, m_smear, binder(), *this);
    // Goes into the person panel's own grid at row 6, column 2, not into this window's layout.
    m_person->grid()->addWidget(CodeListButton(m_dm, QStringLiteral("กำหนดสิทธิฯเพิ่ม"), CodeTable::Setup, QStringLiteral("PATENT"),
                                               CodeOrder::Desc, QStringLiteral("กำหนดสิทธิการรักษา"), QStringLiteral("สิทธิการรักษา"), *this),
                                6, 2);
    m_address = new AddressPanel(dm, m_smear, binder(), *this);
    // Registering the panel buttons under TfrpapOTH::Button ids lets button() return them by this
    // window's ids rather than by the panel's ids.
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
    // An equal stretch gives the smear and person column and the address column half the width
    // each.
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    // Once the shell is set, Back closes the dialog with accept. showRecord runs last, after every
    // bound widget and both panels exist.
    setShell(cycle, body, 3);
    connect(button(Back), &QPushButton::clicked, this, &QDialog::accept);
    showRecord();
}

TfrpapOTH::~TfrpapOTH() = default;

IdNoEdit *TfrpapOTH::idNo() const { return m_person->idNo(); }

QLabel *TfrpapOTH::inAreaLabel() const { return m_person->inAreaLabel(); }

// After a new record is added, typing starts at the smear date.
void TfrpapOTH::added() { fieldWidget("OBTAIN_DATE")->setFocus(); }

void TfrpapOTH::columnChanged(const QString &column)
{
    // Only the result flag column is handled; every other column change is ignored here.
    if (column == QLatin1String("RESULT_FLAG")) {
        showRecord(); // the result text follows the result
        // The focus jump happens only while editing, so browsing records never moves the cursor.
        if (m_smear.text("RESULT_FLAG") == QLatin1String("A") && m_smear.editing())
            m_resultText->setFocus();
    }
}

void TfrpapOTH::showRest()
{
    // The panels are refreshed separately, because the base window calls showRest for whatever it
    // does not display itself.
    m_person->showRecord();
    m_address->showRecord();
}

} // namespace tavek::ui
