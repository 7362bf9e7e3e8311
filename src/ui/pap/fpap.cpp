/*
 * Runs the entry window for a Pap smear visit. The PapVisit m_visit holds the record and its
 * rules, and the binder ties each widget to a column. The person and address panels, the detail
 * grids and four tabbed pages are laid out around it. EntryWindow supplies the add, edit, delete,
 * save and cancel cycle. This class adds buttons for the request form, the cytology reading,
 * history and set-up lists, and reacts to edited columns in columnChanged. m_services carries the
 * duplicate-number check, request-form printing and screening history into the visit.
 */
#include "ui/pap/fpap.h"
#include "ui/entry/windowlinks.h"

#include "ui/pap/paplookupwindow.h"
#include "ui/pap/requestformwindow.h"
#include "ui/pap/papviewwindow.h"
#include "ui/pickers/codelisteditorwindow.h"
#include "ui/db/combofilter.h"
#include "ui/entry/detailgrid.h"
#include "ui/entry/recordbinder.h"
#include "ui/db/thaidateedit.h"
#include "ui/population/addresspanel.h"
#include "ui/population/duplicateidwindow.h"
#include "ui/population/idnoedit.h"
#include "ui/population/personpanel.h"
#include "ui/setup/facilitylistwindow.h"
#include "ui/setup/setuplisteditorwindow.h"
#include "ui/shared/messages.h"

#include "core/app/datamod.h"
#include "core/db/catalogue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tavek::ui {

namespace {

const QString kTitle = QStringLiteral("แบบบันทึกข้อมูลพื้นฐานการตรวจ Pap smear");

// The explanation of the sub-unit field.
const QStringList kSubUnitHelp = {
    QStringLiteral("หน่วยย่อย คือ จุดบริการภายในหน่วยงานที่ป้ายเสมียร์ เช่น คลินิกนรีเวช ห้องตรวจผู้ป่วยนอก หรือหน่วยบริการเคลื่อนที่"),
    QStringLiteral("ใช้เพื่อแยกนับผลงานของแต่ละจุดบริการในรายงาน"),
    QStringLiteral("เพิ่มหรือแก้ไขรายชื่อหน่วยย่อยได้ที่ปุ่ม \"เพิ่มเติม/ปรับปรุงหน่วยงาน\""),
};

} // namespace

// The duplicate check lists the people who share an ID number through ShowDuplicates and can hand
// back the one chosen through chosen. The second callback prints the request form for a TR number.
Tfrpap::Tfrpap(Tdm &dm, QWidget *parent)
    : EntryWindow(m_visit, parent), m_dm(dm),
      m_services(this,
                 [this](const QString &idNo, QString *chosen) {
                     return ShowDuplicates<Tfrid_nocheck>(m_dm.main(), idNo, this, chosen);
                 },
                 [this](const QString &trNo) { PrintRequestForm(m_dm, trNo, this); }),
      m_visit(dm, m_services)
{
    setWindowTitle(kTitle);
    // One lookup window, TFrinqpaptran, serves both the Repeat and the Find buttons.
    const auto pick = [this] { return pickIn<TFrinqpaptran>(m_dm, this); };
    // Two rows of commands: the cycle's, then the window's other actions.
    auto *cycle = new QHBoxLayout;
    // The list order is the on-screen order. F1 to F5 are assigned to the cycle buttons here.
    for (QPushButton *b :
         {cycleButton(When::Add, Add, QStringLiteral("F1:เพิ่มรายการ"), Qt::Key_F1),
          repeatButton(Repeat, QStringLiteral("เพิ่ม Repeat"), pick, [this](const QString &idNo) { m_visit.addRepeat(idNo); }),
          cycleButton(When::Edit, Edit, QStringLiteral("F2:แก้ไข"), Qt::Key_F2),
          cycleButton(When::Remove, Delete, QStringLiteral("F3:ลบ"), Qt::Key_F3),
          cycleButton(When::Save, Save, QStringLiteral("F4:เก็บข้อมูล"), Qt::Key_F4),
          cycleButton(When::Cancel, Cancel, QStringLiteral("F5:ยกเลิก"), Qt::Key_F5), findButton(Find, QStringLiteral("ค้นรายการ Pap"), pick),
          makeButton(Print, QStringLiteral("พิมพ์ฟอร์ม"), 0, When::Browsing),
          historyButton(History, QStringLiteral("ประวัติการตรวจ"), [this] { return m_visit.text("ID_NO"); },
                        [this](const QString &idNo) { ShowServiceHistory(m_dm, idNo, this); }),
          makeButton(CytoView, QStringLiteral("ดูผลเซลล์"), 0, When::Browsing),
          makeButton(CytoSelf, QStringLiteral("บันทึกผลเซลล์เอง"), 0, When::Browsing)})
        cycle->addWidget(b);
    cycle->addStretch();
    cycle->addWidget(makeButton(Back, QStringLiteral("กลับหน้าจอหลัก"), 0, When::Browsing));

    // Both panels are given the window's binder and m_visit, so their fields belong to the same
    // record as the rest of the window.
    m_person = new PersonPanel(dm, m_visit, binder(), *this);
    auto *firstPap = new QCheckBox(QStringLiteral("ทำ Pap"));
    binder().flag(firstPap, "FIRST_PAP");
    // The first-in-life checkbox goes into the person panel's own grid at row 6, columns 2 and 3.
    m_person->grid()->addWidget(new QLabel(QStringLiteral("ครั้งแรกในชีวิต")), 6, 2);
    m_person->grid()->addWidget(firstPap, 6, 3);
    m_address = new AddressPanel(dm, m_visit, binder(), *this);
    // The panels' buttons are registered under this window's ids, next to its own buttons.
    addButton(SetPop, m_person->button(PersonPanel::SetPop));
    addButton(PopLocal, m_person->button(PersonPanel::PopLocal));
    addButton(PopProvince, m_person->button(PersonPanel::PopProvince));
    addButton(ClearName, m_person->button(PersonPanel::ClearName));
    addButton(AreaPick, m_address->button(AddressPanel::AreaPick));
    addButton(LawAreaPick, m_address->button(AddressPanel::LawAreaPick));
    addButton(CopyToLaw, m_address->button(AddressPanel::CopyToLaw));
    addButton(CopyFromLaw, m_address->button(AddressPanel::CopyFromLaw));

    auto *left = new QVBoxLayout;
    left->addWidget(buildVisit());
    left->addWidget(m_person);
    left->addWidget(m_address);
    left->addStretch();
    auto *right = new QVBoxLayout;
    auto *specimens = new QGroupBox(QStringLiteral("ชนิดตัวอย่างที่ป้าย"));
    auto *specimenLayout = new QVBoxLayout(specimens);
    specimenLayout->addWidget(makeGrid(QStringLiteral("SPECIMEN"), QStringLiteral("หมายเหตุ")));
    right->addWidget(specimens);
    right->addWidget(buildPages(), 1);
    auto *body = new QWidget;
    auto *columns = new QHBoxLayout(body);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);

    setShell(cycle, body, 3);

    connect(button(Print), &QPushButton::clicked, this, [this] {
        // The loaded visit's form, or the blank form when none is loaded.
        PrintRequestForm(m_dm, m_visit.loaded() ? m_visit.text("TR_NO") : QString(), this);
    });
    // Her number taken: her screening history, when she has one.
    m_services.setHistory([this](const QString &idNo) { ShowScreeningHistory(m_dm, idNo, this, {}, true); });
    connect(button(CytoView), &QPushButton::clicked, this, [this] {
        // The reading of the loaded visit; its page stays empty until the smear is read.
        if (!m_visit.loaded())
            ShowDlg1Button(QStringLiteral("ดูผลเซลล์"), QStringLiteral("โปรดเลือกข้อมูลพื้นฐานการตรวจ Pap smear ที่ต้องการดูผลเซลล์ "),
                           QStringLiteral("Red"), this);
        else if (!m_visit.isRead())
            ShowDlg1Button(QStringLiteral("ดูผลเซลล์"), QStringLiteral("Pap smear รายการนี้ยังไม่มีผลการอ่านเซลล์วิทยา"), QStringLiteral("Blue"), this);
        else
            Tfrshowpap::show_only_lab(m_dm, m_visit.text("TR_NO"), this);
    });
    connect(button(CytoSelf), &QPushButton::clicked, this, [this] {
        if (!m_visit.loaded()) {
            ShowDlg1Button(QStringLiteral("บันทึกการอ่านผลเซลล์เอง"),
                           QStringLiteral("โปรดเลือกข้อมูลพื้นฐานการตรวจ Pap smear ที่ต้องการบันทึกการอ่านผลเซลล์เอง "), QStringLiteral("Red"), this);
            return;
        }
        // Only a loaded visit reaches enterReading, and any error it raises is reported by
        // guarded.
        guarded(this, [this] { enterReading(); });
    });
    connect(button(Back), &QPushButton::clicked, this, &QDialog::accept);
    showRecord();
}

Tfrpap::~Tfrpap() = default;

// A reading entered here, at the unit that took the smear: an existing one
// opens as it is; a new one needs the reader's reference, typed or made.
void Tfrpap::enterReading()
{
    const QString trNo = m_visit.text("TR_NO");
    const WindowLinks &links = windowLinks();
    // An existing reading opens through links.reading. Either link may be unset, and then nothing
    // opens.
    if (m_visit.isRead()) {
        if (links.reading)
            links.reading(m_dm, trNo, this);
        return;
    }
    // When readerReference yields nothing, no reading window opens.
    const std::optional<QString> reference = m_visit.readerReference();
    if (!reference)
        return;
    if (links.newReading)
        links.newReading(m_dm, trNo, *reference, m_visit.text("LAB_SHORT"), m_visit.text("LAB_HOSPITAL_NAME"), this);
}

// Every code-list button goes through CodeListButton with this window, the table, the type code,
// the sort order, the title and the column caption.
QPushButton *Tfrpap::listButton(const QString &caption, CodeTable table, const QString &type, CodeOrder order,
                                const QString &title, const QString &column)
{
    return CodeListButton(m_dm, caption, table, type, order, title, column, *this);
}

IdNoEdit *Tfrpap::idNo() const { return m_person->idNo(); }

QLabel *Tfrpap::inAreaLabel() const { return m_person->inAreaLabel(); }

// at() throws for a type that no makeGrid call has registered.
QTableWidget *Tfrpap::grid(const QString &type) const { return m_grids.at(type); }

DetailGrid *Tfrpap::makeGrid(const QString &type, const QString &noteCaption)
{
    // Every grid type uses the TR_NOTE length limit of pap_tr for its note column.
    auto *grid = new DetailGrid(m_visit, type, noteCaption, db::maxLength(u"pap_tr", u"TR_NOTE"));
    m_grids[type] = grid;
    // Each grid is kept in m_grids by type, for grid() and showRest, and is also added as a field
    // under the same name.
    addField(type, grid);
    return grid;
}

QWidget *Tfrpap::buildVisit()
{
    auto *group = new QGroupBox(QStringLiteral("การป้ายเสมียร์"));
    auto *g = new QGridLayout(group);
    auto *papNo = binder().line("PAP_NO");
    auto *obtained = new ThaiDateEdit;
    binder().date(obtained, "OBTAIN_DATE");
    auto *unit = new QComboBox;
    // The unit combo stores CODE, shows name_cw, and filters its list as the user types.
    binder().code(unit, "HOSPITAL_CODE", m_dm.lookup(Lookup::qIdPerformlocal), "CODE", "name_cw");
    enableTypeToFilter(unit);
    auto *subUnit = new QComboBox;
    // The sub-unit combo stores and shows the same ID_DESC text.
    binder().code(subUnit, "UNIT_NAME", m_dm.lookup(Lookup::qidclinic), "ID_DESC", "ID_DESC");
    auto *explain = new QPushButton(QStringLiteral("อธิบาย"));
    explain->setAutoDefault(false);
    // The explanation opens in a modal memo window that shows kSubUnitHelp one line at a time.
    connect(explain, &QPushButton::clicked, this, [this] {
        TFrmemo memo(this);
        memo.setWindowTitle(QStringLiteral("อธิบาย"));
        memo.setLines(kSubUnitHelp);
        runModal(memo);
    });
    g->addWidget(new QLabel(QStringLiteral("Pap No.")), 0, 0);
    g->addWidget(papNo, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("วันที่ป้ายเสมียร์")), 0, 2);
    g->addWidget(obtained, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("หน่วยป้าย")), 1, 0);
    g->addWidget(unit, 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("หน่วยย่อย")), 2, 0);
    g->addWidget(subUnit, 2, 1);
    g->addWidget(listButton(QStringLiteral("เพิ่มเติม/ปรับปรุงหน่วยงาน"), CodeTable::Setup, "Clinic", CodeOrder::Desc,
                            QStringLiteral("หน่วยย่อย"), QStringLiteral("หน่วยย่อย")), 2, 2);
    g->addWidget(explain, 2, 3);

    // binder().choice makes the box for the visit's choice with that PapVisit index; it is kept in
    // m_boxes under the same index for placing.
    m_boxes[PapVisit::Reason] = binder().choice(PapVisit::Reason);
    auto *other = new QComboBox;
    binder().code(other, "CHECKUP_OTHER_CODE", m_dm.lookup(Lookup::qidpap_reason));
    auto *method = new QComboBox;
    binder().code(method, "METHOD_CODE", m_dm.lookup(Lookup::qidMethod));
    g->addWidget(new QLabel(QStringLiteral("เหตุผลที่มารับบริการ")), 3, 0);
    g->addWidget(m_boxes[PapVisit::Reason], 3, 1);
    g->addWidget(other, 3, 2);
    g->addWidget(listButton(QStringLiteral("กำหนดเหตุผลเพิ่ม"), CodeTable::Setup, "PAP_REA", CodeOrder::Desc,
                            QStringLiteral("เหตุผลที่มารับบริการ"), QStringLiteral("เหตุผล")), 3, 3);
    g->addWidget(new QLabel(QStringLiteral("Method")), 4, 0);
    g->addWidget(method, 4, 1);
    g->addWidget(listButton(QStringLiteral("กำหนด Method"), CodeTable::Setup, "METHOD", CodeOrder::Code,
                            QStringLiteral("Method"), QStringLiteral("Method")), 4, 2);

    auto *performer = new QComboBox;
    binder().code(performer, "PERFORM_CODE", m_dm.lookup(Lookup::qIDPerform));
    auto *lab = new QComboBox;
    binder().code(lab, "LAB_SHORT", m_dm.lookup(Lookup::qIdLablocal));
    auto *user = new QComboBox;
    binder().code(user, "USER_UPDATE", m_dm.lookup(Lookup::qidkeyin));
    // The staff and facility lists are kept by the set-up windows; the shared
    // lists show their changes when they close.
    auto *staffLists = new QHBoxLayout;
    // Each entry pairs a caption with the window it opens; the loop below makes one non-default
    // button per entry.
    const std::pair<const char *, std::function<void()>> setups[] = {
        {"กำหนดผู้ทำสเมียร์", [this] { ShowStaffEditor(m_dm, StaffList::Providers, this); }},
        {"กำหนดผู้บันทึก", [this] { ShowStaffEditor(m_dm, StaffList::Recorders, this); }},
        {"กำหนดหน่วยงาน", [this] { ShowFacilityList(m_dm, this); }},
    };
    for (const auto &[caption, open] : setups) {
        auto *b = new QPushButton(QString::fromUtf8(caption));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, open] { act(open); });
        staffLists->addWidget(b);
    }
    g->addWidget(new QLabel(QStringLiteral("ผู้ทำสเมียร์")), 5, 0);
    g->addWidget(performer, 5, 1);
    g->addWidget(new QLabel(QStringLiteral("ผู้บันทึก")), 5, 2);
    g->addWidget(user, 5, 3);
    // The set-up buttons go on row 7, below the lab row 6, which is added after them.
    g->addLayout(staffLists, 7, 0, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("หน่วยเซลล์ฯที่ต้องการส่ง")), 6, 0);
    g->addWidget(lab, 6, 1);
    g->addWidget(listButton(QStringLiteral("กำหนดรายชื่อเพิ่ม"), CodeTable::Setup, "CELL", CodeOrder::Stored,
                            QStringLiteral("หน่วยเซลล์วิทยา"), QStringLiteral("หน่วยเซลล์วิทยา")), 6, 2);
    return group;
}

QWidget *Tfrpap::buildPages()
{
    m_pages = new QTabWidget;
    // F6: diagnosis, history, pregnancies, LMP.
    auto *history = new QWidget;
    auto *h = new QGridLayout(history);
    auto *dx = new QPlainTextEdit;
    binder().memo(dx, "CLINICAL_DX");
    auto *pertinent = new QPlainTextEdit;
    binder().memo(pertinent, "PERTINEN_HIS");
    h->addWidget(new QLabel(QStringLiteral("Clinical Diagnosis")), 0, 0);
    h->addWidget(dx, 0, 1, 1, 5);
    h->addWidget(new QLabel(QStringLiteral("Pertinent History")), 1, 0);
    h->addWidget(pertinent, 1, 1, 1, 5);
    // para and paraCaption are parallel arrays: index i puts its caption in row 2 and its field in
    // row 3, both in column i.
    const char *para[] = {"PARA_1", "PARA_2", "PARA_3", "PARA_4", "LAST_CHILD_YR"};
    const char *paraCaption[] = {"ครบกำหนด", "แท้ง", "ก่อนกำหนด", "มีชีวิต", "ปีที่คลอดครั้งสุดท้าย"};
    for (int i = 0; i < 5; ++i) {
        h->addWidget(new QLabel(QString::fromUtf8(paraCaption[i])), 2, i);
        h->addWidget(binder().line(para[i]), 3, i);
    }
    m_boxes[PapVisit::Lmp] = binder().choice(PapVisit::Lmp);
    auto *lmp = new ThaiDateEdit;
    binder().date(lmp, "LMP");
    // LMP_YEAR is only bound here; it is placed later through field(), as are the previous-smear
    // and VIA fields further down.
    binder().line("LMP_YEAR");
    h->addWidget(new QLabel(QStringLiteral("LMP")), 4, 0);
    h->addWidget(m_boxes[PapVisit::Lmp], 4, 1, 1, 2);
    h->addWidget(lmp, 4, 3);
    h->addWidget(new QLabel(QStringLiteral("หมดประจำเดือน (ปี)")), 4, 4);
    h->addWidget(field("LMP_YEAR"), 4, 5);
    // The tab captions carry F6 to F9, the keys that keyPressEvent maps to these pages in the
    // order they are added.
    m_pages->addTab(history, QStringLiteral("F6:การวินิจฉัยโรคจากสิ่งตรวจพบ /ประวัติด้านนรีเวช"));
    // F7: contraception.
    m_pages->addTab(makeGrid(QStringLiteral("CTRL_CH"), QStringLiteral("ระยะเวลาที่คุม")), QStringLiteral("F7:วิธีการคุมกำเนิด"));
    // F8: treatments and findings.
    auto *treat = new QWidget;
    auto *t = new QVBoxLayout(treat);
    t->addWidget(makeGrid(QStringLiteral("TREAT"), QStringLiteral("หมายเหตุ")));
    auto *finding = new QPlainTextEdit;
    binder().memo(finding, "CLINICAL_FINDING");
    t->addWidget(new QLabel(QStringLiteral("Clinical Finding")));
    t->addWidget(finding);
    m_pages->addTab(treat, QStringLiteral("F8:Treatment"));
    // F9: previous smear and earlier VIA.
    auto *previous = new QWidget;
    auto *p = new QGridLayout(previous);
    m_boxes[PapVisit::PrevPap] = binder().choice(PapVisit::PrevPap);
    auto *prevDate = new ThaiDateEdit;
    binder().date(prevDate, "PREV_PAP_DATE");
    for (const char *c : {"PREV_PAP_NO", "PREV_RESULT", "VIA_DAY", "VIA_MONTH", "VIA_YEAR"})
        binder().line(c);
    m_boxes[PapVisit::EarlierVia] = binder().choice(PapVisit::EarlierVia);
    auto *viaTreat = new QComboBox;
    binder().code(viaTreat, "VIA_TREAT", m_dm.lookup(Lookup::qidviatreat));
    p->addWidget(new QLabel(QStringLiteral("ผลการตรวจ Pap smear ครั้งก่อนใน 5 ปี")), 0, 0);
    p->addWidget(m_boxes[PapVisit::PrevPap], 0, 1, 1, 3);
    p->addWidget(new QLabel(QStringLiteral("วันที่")), 1, 0);
    p->addWidget(prevDate, 1, 1);
    p->addWidget(new QLabel(QStringLiteral("เลขที่")), 1, 2);
    p->addWidget(field("PREV_PAP_NO"), 1, 3);
    p->addWidget(new QLabel(QStringLiteral("ผล")), 2, 0);
    p->addWidget(field("PREV_RESULT"), 2, 1, 1, 3);
    p->addWidget(new QLabel(QStringLiteral("เคยคัดกรองด้วยวิธี VIA")), 3, 0);
    p->addWidget(m_boxes[PapVisit::EarlierVia], 3, 1, 1, 3);
    auto *viaDate = new QHBoxLayout;
    for (const char *c : {"VIA_DAY", "VIA_MONTH", "VIA_YEAR"}) {
        viaDate->addWidget(field(c));
        // Only VIA_YEAR passes true as year to viaPartsExit.
        const bool year = QLatin1String(c) == QLatin1String("VIA_YEAR");
        connect(field(c), &QLineEdit::editingFinished, this, [this, c, year] {
            // Nothing is checked while a record is being shown, outside editing, or when the part
            // was left empty.
            if (showing() || !m_visit.editing() || field(c)->text().isEmpty())
                return;
            bool ok = true;
            act([&] { ok = m_visit.viaPartsExit(year); });
            // A rejected part keeps the focus in its own field.
            if (!ok)
                field(c)->setFocus();
        });
    }
    p->addWidget(new QLabel(QStringLiteral("วันที่รับบริการ VIA")), 4, 0);
    p->addLayout(viaDate, 4, 1);
    p->addWidget(new QLabel(QStringLiteral("การรักษา")), 5, 0);
    p->addWidget(viaTreat, 5, 1, 1, 2);
    p->addWidget(listButton(QStringLiteral("กำหนดเพิ่ม"), CodeTable::Pap, "VIA_TREAT", CodeOrder::Stored,
                            QStringLiteral("การรักษาหลังคัดกรองด้วย VIA"), QStringLiteral("การรักษา")), 5, 3);
    m_pages->addTab(previous, QStringLiteral("F9:Pap smear ครั้งก่อน / VIA"));
    keepEveryTabInSight(m_pages); // with the function keys of the captions
    return m_pages;
}

void Tfrpap::added()
{
    // Unless the window is embedded, a new record starts at the Pap number field.
    if (!m_visit.embedded())
        field("PAP_NO")->setFocus();
}

void Tfrpap::columnChanged(const QString &column)
{
    // Leaving LMP or PREV_PAP_DATE goes to dateExit; any other column is matched against the
    // choice boxes.
    if (column == QLatin1String("LMP") || column == QLatin1String("PREV_PAP_DATE")) {
        act([this, column] { m_visit.dateExit(column); });
        return;
    }
    // All BoxCount choices are checked. Only a column that belongs to one of them refreshes the
    // whole record.
    for (int b = 0; b < PapVisit::BoxCount; ++b)
        if (column == m_visit.choice(b).column) {
            showRecord(); // what the box makes read-only
            return;
        }
}

void Tfrpap::showRest()
{
    // The panels and every detail grid refresh from the current record.
    m_person->showRecord();
    m_address->showRecord();
    for (auto &[type, grid] : m_grids)
        grid->showRows();
}

void Tfrpap::keyPressEvent(QKeyEvent *event)
{
    // F6 to F9 become pages 0 to 3; for example, F8 gives 2, the treatment page. With Ctrl or Alt
    // held, or for any other key, the event goes to EntryWindow.
    const int page = event->key() - Qt::Key_F6;
    if (page >= 0 && page < 4 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        m_pages->setCurrentIndex(page);
        return;
    }
    EntryWindow::keyPressEvent(event);
}

} // namespace tavek::ui
