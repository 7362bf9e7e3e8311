/*
 * The VIA screening entry window, laid out in three columns. Its fields are bound through binder()
 * to columns of m_screening, which does the record work, and its button row covers add, repeat,
 * edit, delete, save, cancel, find, print, history and refer. Code-list and staff buttons open
 * their editors. showRest fills the parts the binder does not, such as the panels, problem rows,
 * shown or hidden groups, the referral text, the cervix diagram and the photos. The diagram lives
 * in the screening's columns and is mirrored by spin boxes and a plate view. A spin edit writes
 * its column and redraws the plate, while showDiagram copies the columns back into both. A
 * successful save may go on to open the Pap window with the smear it hands over.
 */
#include "ui/via/fvia.h"
#include "ui/entry/windowlinks.h"
#include "ui/via/viaphotos.h"

#include "ui/db/combofilter.h"
#include "ui/db/thaidateedit.h"
#include "ui/entry/detailgrid.h"
#include "ui/entry/recordbinder.h"
#include "ui/pap/fpap.h"
#include "ui/population/addresspanel.h"
#include "ui/population/duplicateidwindow.h"
#include "ui/population/idnoedit.h"
#include "ui/population/personpanel.h"
#include "ui/setup/setuplisteditorwindow.h"
#include "ui/shared/messages.h"
#include "ui/via/cervixplateview.h"
#include "ui/via/vialookupwindow.h"
#include "ui/via/viaprint.h"
#include "ui/pickers/codelisteditorwindow.h"

#include "core/app/datamod.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tavek::ui {

namespace {

const QString kTitle = QStringLiteral("แบบรายงานผลการคัดกรองมะเร็งปากมดลูก ด้วยวิธี VIA");
using Box = ViaScreening::Box;

} // namespace

// m_services gets this window's handlers for a duplicated ID number and for printing a form by its
// TR_NO. The duplicate handler opens the duplicates window and returns the chosen number through
// chosen. m_screening is then built on dm and those services.
Tfrvia::Tfrvia(Tdm &dm, QWidget *parent)
    : EntryWindow(m_screening, parent), m_dm(dm),
      m_services(this,
                 [this](const QString &idNo, QString *chosen) {
                     return ShowDuplicates<Tfrid_nocheck_via>(m_dm.main(), idNo, this, chosen);
                 },
                 [this](const QString &trNo) { PrintViaForm(m_dm, trNo, this); }),
      m_screening(dm, m_services)
{
    setWindowTitle(kTitle);
    // Find and Repeat both pick a record through the TFrinqVIA lookup window.
    const auto pick = [this] { return pickIn<TFrinqVIA>(m_dm, this); };
    // "ประวัติรับบริการ": the read-only history of her screenings; "ประวัติ Pap":
    // the same, her smears only.
    const auto idNo = [this] { return m_screening.text("ID_NO"); };
    // Each call fixes a kind and returns the handler a history button calls with her ID number. An
    // empty kind gives her whole history; "P" gives her smears.
    const auto history = [this](const QString &kind) {
        return [this, kind](const QString &idNo) { ShowScreeningHistory(m_dm, idNo, this, kind); };
    };
    auto *cycle = new QHBoxLayout;
    // The buttons sit on the row in this order. The id each one is made under is what button(id)
    // later returns, as in the Print and Refer handlers connected below.
    for (QPushButton *b :
         {cycleButton(When::Add, Add, QStringLiteral("เพิ่มรายการ"), Qt::Key_F1),
          repeatButton(Repeat, QStringLiteral("เพิ่ม Repeat"), pick, [this](const QString &idNo) { m_screening.addRepeat(idNo); }),
          cycleButton(When::Edit, Edit, QStringLiteral("แก้ไขรายการ"), Qt::Key_F2),
          cycleButton(When::Remove, Delete, QStringLiteral("ลบรายการ"), Qt::Key_F3),
          cycleButton(When::Save, Save, QStringLiteral("เก็บข้อมูล"), Qt::Key_F4),
          cycleButton(When::Cancel, Cancel, QStringLiteral("ยกเลิก"), Qt::Key_F5), findButton(Find, QStringLiteral("ค้นหารายการ"), pick),
          makeButton(Print, QStringLiteral("พิมพ์ฟอร์ม"), 0, When::Browsing),
          historyButton(History, QStringLiteral("ประวัติรับบริการ"), idNo, history({})),
          makeButton(Refer, QStringLiteral("ส่งต่อ (Refer)"), 0, When::Add)})
        cycle->addWidget(b);
    // The stretch pushes Back, on F10, to the right end of the row.
    cycle->addStretch();
    cycle->addWidget(makeButton(Back, QStringLiteral("กลับหน้าจอหลัก"), Qt::Key_F10, When::Browsing));
    // Made here, shown in the earlier smear's group.
    historyButton(PapHistory, QStringLiteral("ประวัติ Pap"), idNo, history(QStringLiteral("P")), kChooseWoman, When::Always);

    // Both panels work on the same screening and binder as this window. They must exist before
    // panelButtons below reads their buttons.
    m_person = new PersonPanel(dm, m_screening, binder(), *this);
    m_address = new AddressPanel(dm, m_screening, binder(), *this);
    // Registers the panels' own buttons under this window's ids, so button(id) reaches them like
    // the window's own.
    const std::pair<Button, QPushButton *> panelButtons[] = {
        {SetPop, m_person->button(PersonPanel::SetPop)},         {PopLocal, m_person->button(PersonPanel::PopLocal)},
        {PopProvince, m_person->button(PersonPanel::PopProvince)}, {ClearName, m_person->button(PersonPanel::ClearName)},
        {AreaPick, m_address->button(AddressPanel::AreaPick)},   {LawAreaPick, m_address->button(AddressPanel::LawAreaPick)},
        {CopyToLaw, m_address->button(AddressPanel::CopyToLaw)}, {CopyFromLaw, m_address->button(AddressPanel::CopyFromLaw)}};
    for (const auto &[id, b] : panelButtons)
        addButton(id, b);
    // The rights list button goes into the person panel's grid at row 6, column 2.
    m_person->grid()->addWidget(listButton(PatentList, CodeTable::Setup, "PATENT", CodeOrder::Desc, QStringLiteral("สิทธิการรักษา"),
                                           QStringLiteral("กำหนดสิทธิการรักษา")),
                                6, 2);

    // Three columns: who and where; the earlier smear and the examination; the
    // outcome, problems and the pictures.
    auto *left = new QVBoxLayout;
    left->addWidget(buildScreening());
    left->addWidget(m_person);
    left->addWidget(m_address);
    left->addStretch();
    auto *middle = new QVBoxLayout;
    middle->addWidget(buildPreviousPap());
    middle->addWidget(buildExamination());
    middle->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(buildSummary());
    auto *problems = new QGroupBox(QStringLiteral("ปัญหาทางนรีเวช/ปัญหาอื่น"));
    auto *problemLayout = new QVBoxLayout(problems);
    // The problem rows are the screening's VIA_P detail rows.
    m_problems = new DetailGrid(m_screening, QStringLiteral("VIA_P"), QString(), 0);
    m_problems->setHorizontalHeaderLabels({QStringLiteral("เลือก"), QStringLiteral("ปัญหา"), QString()});
    m_problems->setMinimumHeight(150);
    problemLayout->addWidget(m_problems);
    problemLayout->addWidget(listButton(ProblemList, CodeTable::Pap, "VIA_P", CodeOrder::Stored, QStringLiteral("ปัญหา"),
                                        QStringLiteral("ปัญหาทางนรีเวช/ปัญหาอื่น")),
                             0, Qt::AlignRight);
    // A problem code added to the list gets its row in the screening shown.
    connect(button(ProblemList), &QPushButton::clicked, this, [this] { act([this] { m_screening.addMissingProblems(); }); });
    right->addWidget(problems);
    right->addWidget(buildPictures());
    right->addStretch();
    auto *body = new QWidget;
    auto *columns = new QHBoxLayout(body);
    columns->setContentsMargins(0, 0, 0, 0);
    // The columns share the width 4:3:3.
    columns->addLayout(left, 4);
    columns->addLayout(middle, 3);
    columns->addLayout(right, 3);

    setShell(cycle, body, 2);

    // Does nothing until a record is loaded; otherwise prints the shown record by its TR_NO.
    connect(button(Print), &QPushButton::clicked, this, [this] {
        if (m_screening.loaded())
            PrintViaForm(m_dm, m_screening.text("TR_NO"), this);
    });
    connect(button(Refer), &QPushButton::clicked, this, [this] { act([this] { m_screening.refer(); }); });
    // Her number taken: her history, when she has one.
    m_services.setHistory([this](const QString &idNo) { ShowScreeningHistory(m_dm, idNo, this, {}, true); });
    // "ส่งต่อ (Refer)": her history with a new referral started at once.
    m_services.setReferral([this](const QString &idNo) {
        // Reads one column of the shown screening as text, for the woman's details passed to the
        // referral.
        const auto t = [this](const char *c) { return m_screening.text(QLatin1String(c)); };
        // The referral is started only when windowLinks() supplies a handler; otherwise the
        // button's call does nothing here.
        if (const auto &refer = windowLinks().referral)
            refer(m_dm,
                  {idNo, t("TITLE_CODE"), t("TITLE_NAME"), t("FIRST_NAME"), t("LAST_NAME"), t("BIRTH_DAY"), t("BIRTH_MONTH"),
                   t("BIRTH_YEAR"), t("BIRTH_STRING"), t("AGE")},
                  m_screening.text("TR_NO"), this);
    });
    // Back closes the dialog as accepted.
    connect(button(Back), &QPushButton::clicked, this, &QDialog::accept);
    // Fills every field from the screening's starting state once the layout exists.
    showRecord();
}

Tfrvia::~Tfrvia() = default;

IdNoEdit *Tfrvia::idNo() const { return m_person->idNo(); }

// Makes a narrow "..." button that opens the code-list editor for the table and type. Its width is
// the text's advance plus 16 px, its tooltip is the column caption, and it is registered under id.
QPushButton *Tfrvia::listButton(Button id, CodeTable table, const QString &type, CodeOrder order, const QString &title,
                                const QString &columnCaption)
{
    QPushButton *b = CodeListButton(m_dm, QStringLiteral("..."), table, type, order, title, columnCaption, *this);
    b->setToolTip(columnCaption);
    b->setMaximumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    addButton(id, b);
    return b;
}

// Opens the staff editor for the list inside act. Only the providers' list passes a title; the
// recorders' list passes an empty one.
QPushButton *Tfrvia::staffButton(Button id, const QString &caption, StaffList list)
{
    auto *b = new QPushButton(caption);
    b->setAutoDefault(false);
    // The performers' list is captioned as this window calls them.
    const QString title = list == StaffList::Providers ? QStringLiteral("กำหนดรายชื่อผู้ให้บริการ") : QString();
    connect(b, &QPushButton::clicked, this,
            [this, list, title] { act([this, list, title] { ShowStaffEditor(m_dm, list, this, title); }); });
    addButton(id, b);
    return b;
}

// Binds a combo to the column, with choices from the lookup: stored names the field saved to the
// column and shown the field displayed. The combo then filters as the user types.
QComboBox *Tfrvia::codeBox(const QString &column, Lookup list, const QString &stored, const QString &shown)
{
    auto *box = new QComboBox;
    binder().code(box, column, m_dm.lookup(list), stored, shown);
    enableTypeToFilter(box);
    return box;
}

QWidget *Tfrvia::buildScreening()
{
    auto *group = new QGroupBox(QStringLiteral("การรับบริการ"));
    auto *g = new QGridLayout(group);
    // The line edit is made here and then fetched by field("VIA_NO") for the grid, so this call
    // must come first.
    binder().line("VIA_NO");
    auto *served = new ThaiDateEdit;
    binder().date(served, "TR_DATE");
    auto *explain = new QPushButton(QStringLiteral("?"));
    explain->setAutoDefault(false);
    explain->setToolTip(QStringLiteral("คำอธิบายหน่วยงานย่อย"));
    // Shows a modal memo explaining what the sub-unit field is for.
    connect(explain, &QPushButton::clicked, this, [this] {
        TFrmemo memo(this);
        memo.setWindowTitle(QStringLiteral("คำอธิบายหน่วยงานย่อย"));
        memo.setLines({QStringLiteral("หน่วยงานย่อย ใช้ในกรณีรพ.หรือสถานพยาบาลที่มีการทำ VIA"),
                       QStringLiteral("มากกว่าหนึ่งหน่วย  ภายในรพ.หรือสถานพยาบาลเดียวกัน")});
        runModal(memo);
    });
    auto *unit = new QHBoxLayout;
    unit->addWidget(codeBox("UNIT_NAME", Lookup::qidclinic, "ID_DESC"), 1);
    unit->addWidget(listButton(ClinicList, CodeTable::Setup, "Clinic", CodeOrder::Desc, QStringLiteral("คลีนิก"),
                               QStringLiteral("กำหนดชื่อคลีนิก")));
    unit->addWidget(explain);
    g->addWidget(new QLabel(QStringLiteral("เลขที่เอกสาร")), 0, 0);
    g->addWidget(field("VIA_NO"), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("วันที่รับบริการ")), 0, 2);
    g->addWidget(served, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("หน่วยบริการ")), 1, 0);
    // The hospital combo spans columns 1 to 3 of its row.
    g->addWidget(codeBox("HOSPITAL_CODE", Lookup::qIdPerformlocal, "CODE", "name_cw"), 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("หน่วยงานย่อย")), 2, 0);
    g->addLayout(unit, 2, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("สถานะ")), 3, 0);
    g->addWidget(codeBox("VIA_STATUS", Lookup::qidvia_status), 3, 1, 1, 2);
    g->addWidget(listButton(StatusList, CodeTable::Pap, "VIA_STATUS", CodeOrder::Stored, QStringLiteral("สถานะ"),
                            QStringLiteral("กำหนดสถานะการมาตรวจ VIA")),
                 3, 3);
    g->addWidget(new QLabel(QStringLiteral("ความเสี่ยง")), 4, 0);
    g->addWidget(codeBox("RISK_CODE", Lookup::qidrisk), 4, 1, 1, 2);
    g->addWidget(listButton(RiskList, CodeTable::Pap, "RISK_V", CodeOrder::Code, QStringLiteral("ความเสี่ยง"),
                            QStringLiteral("กำหนดความเสี่ยง")),
                 4, 3);
    return group;
}

QWidget *Tfrvia::buildPreviousPap()
{
    auto *group = new QGroupBox(QStringLiteral("ผู้รับบริการเคยได้รับการคัดกรองด้วยวิธี Papsmear"));
    auto *g = new QGridLayout(group);
    m_boxes[Box::PapEver] = binder().choice(Box::PapEver);
    auto *date = new QHBoxLayout;
    // Each date part gets its own bound line edit. The lambda captures c, a pointer to a string
    // literal, so it stays valid after the loop.
    for (const char *c : {"PAP_DAY", "PAP_MONTH", "PAP_YEAR"}) {
        binder().line(c);
        date->addWidget(field(c));
        const bool year = QLatin1String(c) == QLatin1String("PAP_YEAR");
        connect(field(c), &QLineEdit::editingFinished, this, [this, c, year] {
            // Ignored while the record is being shown, when not editing, or when the part was left
            // empty.
            if (showing() || !m_screening.editing() || field(c)->text().isEmpty())
                return;
            bool ok = true;
            // ok starts true, so focus returns to the part only when papPartsExit itself returns
            // false; year tells it whether the part left was the year.
            act([&] { ok = m_screening.papPartsExit(year); });
            if (!ok)
                field(c)->setFocus();
        });
    }
    m_boxes[Box::PapResult] = binder().choice(Box::PapResult);
    g->addWidget(m_boxes[Box::PapEver], 0, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("วันที่ตรวจ (วว/ดด/ปปปป)")), 1, 0);
    g->addLayout(date, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("ผลการตรวจ")), 2, 0);
    g->addWidget(m_boxes[Box::PapResult], 2, 1);
    g->addWidget(codeBox("PAP_RESULT_CODE", Lookup::qidpapofvia), 3, 1);
    g->addWidget(button(PapHistory), 4, 1, Qt::AlignLeft);
    return group;
}

QWidget *Tfrvia::buildExamination()
{
    auto *group = new QGroupBox(QStringLiteral("ผลการตรวจ"));
    auto *g = new QGridLayout(group);
    // Each box's label and choice take one grid row, in this order.
    const std::pair<Box, const char *> rows[] = {{Box::Pv, "ผลการตรวจภายใน"},   {Box::DbtCancer, "สงสัยมะเร็ง"},
                                                 {Box::Scj, "การเห็น SCJ"},      {Box::PapCont, "ทำ Papsmear  "},
                                                 {Box::Result, "ผลการตรวจ VIA"}, {Box::Lesion, "ขนาดรอยโรค"}};
    int row = 0;
    for (const auto &[box, caption] : rows) {
        m_boxes[box] = binder().choice(box);
        auto *label = new QLabel(QString::fromUtf8(caption));
        g->addWidget(label, row, 0);
        g->addWidget(m_boxes[box], row, 1);
        // The Pap choice and its label are moved into their own widget, so showRest can hide both
        // at once through m_papChoice.
        if (box == Box::PapCont) {
            // Shown while the junction is not fully seen.
            auto *papRow = new QWidget;
            auto *l = new QHBoxLayout(papRow);
            l->setContentsMargins(0, 0, 0, 0);
            // Detaching the label takes it out of the group's grid before papRow's layout adopts
            // it; papRow then spans both columns of the row.
            label->setParent(nullptr);
            l->addWidget(label);
            l->addWidget(m_boxes[box], 1);
            g->addWidget(papRow, row, 0, 1, 2);
            m_papChoice = papRow;
        }
        ++row;
    }

    // The cryotherapy group is shown only when the screening says so; showRest sets that from
    // cryoShown().
    m_cryo = new QGroupBox(QStringLiteral("การจี้เย็น (Cryotherapy)"));
    auto *c = new QGridLayout(m_cryo);
    m_boxes[Box::Cryo] = binder().choice(Box::Cryo);
    auto *appoint = new ThaiDateEdit;
    binder().date(appoint, "APPOINT_CRYO_DATE");
    auto *done = new ThaiDateEdit;
    binder().date(done, "CRYO_DATE");
    c->addWidget(m_boxes[Box::Cryo], 0, 0, 1, 2);
    c->addWidget(new QLabel(QStringLiteral("วันที่เลื่อนนัด")), 1, 0);
    c->addWidget(appoint, 1, 1);
    c->addWidget(new QLabel(QStringLiteral("วันที่จี้เย็น")), 2, 0);
    c->addWidget(done, 2, 1);
    c->addWidget(new QLabel(QStringLiteral("สถานที่จี้เย็น")), 3, 0);
    c->addWidget(codeBox("HOSPITAL_CRYO", Lookup::qIdhoslocal, "CODE", "name_cw"), 3, 1);
    c->addWidget(new QLabel(QStringLiteral("ผู้จี้เย็น")), 4, 0);
    c->addWidget(codeBox("CRYO_PERFORM_CODE", Lookup::qIDPerform), 4, 1);
    // After the six box rows, row is 6, so the cryotherapy group takes the row below them.
    g->addWidget(m_cryo, row, 0, 1, 2);
    return group;
}

QWidget *Tfrvia::buildSummary()
{
    auto *group = new QGroupBox(QStringLiteral("สรุป"));
    auto *g = new QGridLayout(group);
    int row = 0;
    // The three summary combos share one lookup. Only the first gets the caption and the list
    // button, so adding a code through it serves all three.
    for (const char *column : {"VIA_SUM", "VIA_SUM_2", "VIA_SUM_3"}) {
        g->addWidget(new QLabel(row == 0 ? QStringLiteral("สรุป") : QString()), row, 0);
        g->addWidget(codeBox(column, Lookup::qidvia_sum), row, 1, 1, 2);
        if (row == 0)
            g->addWidget(listButton(SummaryList, CodeTable::Pap, "VIA_SUM", CodeOrder::Code, QStringLiteral("สรุป"),
                                    QStringLiteral("กำหนดสรุป")),
                         row, 3);
        ++row;
    }
    auto *next = new ThaiDateEdit;
    binder().date(next, "NEXT_APPOINT_DATE");
    // row advances only on the last widget of each line, so a line's widgets share a row. After
    // the summaries, the appointment is row 3, diagnosis 4, its date and hospital 5, referral 6,
    // its description 7, provider and recorder 8, and the staff buttons 9.
    g->addWidget(new QLabel(QStringLiteral("นัดครั้งต่อไป")), row, 0);
    g->addWidget(next, row++, 1);
    g->addWidget(new QLabel(QStringLiteral("การวินิจฉัยโรค")), row, 0);
    g->addWidget(codeBox("DIAG_CODE", Lookup::qidicdv), row, 1, 1, 2);
    g->addWidget(listButton(DiagnosisList, CodeTable::Setup, "ICDV", CodeOrder::Code, QStringLiteral("การวินิจฉัยโรค"),
                            QStringLiteral("กำหนดสรุปการวินิจฉัยโรคของ VIA")),
                 row++, 3);
    auto *diagDate = new ThaiDateEdit;
    binder().date(diagDate, "DIAG_DATE");
    g->addWidget(new QLabel(QStringLiteral("วันที่วินิจฉัย")), row, 0);
    g->addWidget(diagDate, row, 1);
    g->addWidget(codeBox("DIAG_HOS", Lookup::qIdhoslocal, "CODE", "name_cw"), row++, 2, 1, 2);
    auto *referDate = new ThaiDateEdit;
    binder().date(referDate, "REFER_TO_HOS_DATE");
    g->addWidget(new QLabel(QStringLiteral("ส่งต่อไปที่")), row, 0);
    g->addWidget(codeBox("REFER_TO_HOS", Lookup::qIdhoslocal, "CODE", "name_cw"), row, 1, 1, 2);
    g->addWidget(referDate, row++, 3);
    // Left empty here; showRest sets its text from the screening.
    m_referDesc = new QLabel;
    g->addWidget(m_referDesc, row++, 0, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("ผู้ให้บริการ")), row, 0);
    g->addWidget(codeBox("PERFORM_CODE", Lookup::qIDPerform), row, 1);
    g->addWidget(new QLabel(QStringLiteral("ผู้บันทึก")), row, 2);
    g->addWidget(codeBox("USER_UPDATE", Lookup::qidkeyin), row++, 3);
    auto *staff = new QHBoxLayout;
    staff->addWidget(staffButton(ProviderList, QStringLiteral("กำหนดรายชื่อผู้ให้บริการ"), StaffList::Providers));
    staff->addWidget(staffButton(RecorderList, QStringLiteral("กำหนดผู้บันทึก"), StaffList::Recorders));
    g->addLayout(staff, row, 0, 1, 4);
    return group;
}

QWidget *Tfrvia::buildPictures()
{
    m_pictures = new QGroupBox(QStringLiteral("ภาพวาดปากมดลูกและภาพถ่าย"));
    auto *p = new QVBoxLayout(m_pictures);
    auto *tabs = new QTabWidget;
    tabs->addTab(buildDiagram(), QStringLiteral("แผนภาพ"));
    // The photo tab works on the same screening and is refreshed from showRest.
    m_photos = new ViaPhotos(m_screening, *this);
    tabs->addTab(m_photos, QStringLiteral("รูปถ่าย"));
    p->addWidget(tabs);
    return m_pictures;
}

QWidget *Tfrvia::buildDiagram()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    v->addWidget(new QLabel(QStringLiteral("ระบุตำแหน่งของปากมดลูกหลังป้ายน้ำส้มสายชู 1 นาที")));
    m_plate = new CervixPlateView;
    v->addWidget(m_plate, 0, Qt::AlignHCenter);
    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("ตำแหน่ง (นาฬิกา)")), 0, 2);
    g->addWidget(new QLabel(QStringLiteral("ระยะ")), 0, 3);
    g->addWidget(new QLabel(QStringLiteral("ขนาด")), 0, 4);
    for (CervixMarker m : kCervixMarkers) {
        // Row 0 holds the column headings, so each marker sits one row below its index.
        const int row = int(m) + 1;
        const CervixMarkerInfo &info = markerInfo(m);
        auto *icon = new QLabel;
        icon->setPixmap(markerIcon(m, 20));
        g->addWidget(icon, row, 0);
        g->addWidget(new QLabel(info.label), row, 1);
        // The column order matches the part index, so part picks the clock, distance or size
        // column.
        const char *columns[3] = {info.clockColumn, info.distanceColumn, info.sizeColumn};
        for (int part = 0; part < 3; ++part) {
            auto *spin = new QSpinBox;
            // The clock part takes 1 to 12; the distance and size parts take 0 to 99.
            spin->setRange(part == Clock ? 1 : 0, part == Clock ? 12 : 99);
            const QString column = QString::fromLatin1(columns[part]);
            m_spins[int(m)][part] = spin;
            g->addWidget(spin, row, 2 + part);
            // Each spin box writes only its own column, as a double. The plate is then redrawn
            // with justLoaded false, marking the diagram as edited.
            connect(spin, &QSpinBox::valueChanged, this, [this, column](int value) {
                if (showing() || !m_screening.editing())
                    return;
                m_screening.set(column, double(value));
                m_plate->setDiagram(shownDiagram(), false);
            });
        }
    }
    v->addLayout(g);
    QPushButton *abnormal = makeButton(TakeAbnormal, QStringLiteral("ดึงค่าผลผิดปกติ"));
    connect(abnormal, &QPushButton::clicked, this, [this] {
        // Writes every column of the abnormal diagram into the screening. Clearing m_diagramOf
        // makes the following showDiagram treat the record as freshly loaded.
        const QVariantMap columns = diagramColumns(abnormalDiagram());
        for (auto it = columns.begin(); it != columns.end(); ++it)
            m_screening.set(it.key(), it.value());
        m_diagramOf = {};
        showRecord();
    });
    v->addWidget(abnormal, 0, Qt::AlignLeft);
    auto *memo = new QPlainTextEdit;
    memo->setMaximumHeight(60);
    binder().memo(memo, "VIA_MEMO");
    v->addWidget(new QLabel(QStringLiteral("อธิบายภาพเพิ่มเติม")));
    v->addWidget(memo);
    return page;
}

CervixDiagram Tfrvia::shownDiagram() const
{
    QVariantMap columns;
    // diagramColumns of an empty diagram is used only for its keys, the names of the diagram's
    // columns. Each one is read from the screening and turned back into a diagram.
    for (const QString &column : diagramColumns({}).keys())
        columns.insert(column, m_screening.value(column));
    return diagramOf(columns);
}

// The spin boxes and the plate from the record's columns.
void Tfrvia::showDiagram()
{
    // The record's TR_NO together with the edit state. A different record, or a change such as
    // browsing to editing, counts as a new load.
    const std::pair<QString, EditState> shown{m_screening.text("TR_NO"), m_screening.state()};
    const bool justLoaded = shown != m_diagramOf;
    m_diagramOf = shown;
    const CervixDiagram diagram = shownDiagram();
    const bool editing = m_screening.editing();
    for (CervixMarker m : kCervixMarkers)
        for (int part = 0; part < 3; ++part) {
            const MarkerSpot &spot = diagram[int(m)];
            QSpinBox *spin = m_spins[int(m)][part];
            // Each spin box shows its part of the marker's spot and can be changed only while
            // editing.
            spin->setValue(part == Clock ? spot.clock : part == Distance ? spot.distance : spot.size);
            spin->setEnabled(editing);
        }
    // Anything but a spin box changing the columns (a load, Add, the abnormal values) shows them as read.
    m_plate->setDiagram(diagram, justLoaded || !(diagram == m_plate->diagram()) || m_plate->justLoaded());
    // Taking the abnormal values writes columns, so it is enabled only while editing.
    button(TakeAbnormal)->setEnabled(editing);
}

// After Add, input starts at the document number.
void Tfrvia::added() { field("VIA_NO")->setFocus(); }

void Tfrvia::columnChanged(const QString &column)
{
    // Only a column behind one of the choice boxes triggers a full redisplay; a change to any
    // other column is ignored here.
    for (int b = 0; b < ViaScreening::BoxCount; ++b)
        if (column == m_screening.choice(b).column) {
            showRecord(); // what the box fills, clears and locks
            return;
        }
}

void Tfrvia::save()
{
    // The smear is handed over only after the screening is saved.
    if (saveRecord())
        handOverPap();
}

void Tfrvia::handOverPap()
{
    std::optional<ViaScreening::PapHandOver> handOver;
    // handOver stays empty unless papHandOver returns one, and in that case nothing more happens.
    guarded(this, [&] { handOver = m_screening.papHandOver(); });
    if (!handOver)
        return;
    Tfrpap pap(m_dm, this);
    guarded(&pap, [&] {
        // With an existing smear TR_NO the Pap window loads that smear. Otherwise it starts a new
        // smear from the values handed over.
        if (!handOver->existingTrNo.isEmpty())
            pap.visit().load(handOver->existingTrNo);
        else
            pap.visit().startFromVia(handOver->values);
    });
    // The Pap window shows its record before it opens modally.
    pap.showRecord();
    runModal(pap);
    // A smear of this visit registered: the screening is done with.
    if (handOver->existingTrNo.isEmpty())
        accept();
}

void Tfrvia::showRest()
{
    m_person->showRecord();
    m_address->showRecord();
    m_problems->showRows();
    m_cryo->setVisible(m_screening.cryoShown());
    m_papChoice->setVisible(m_screening.papChoiceShown());
    // The referral description is shown only when a referral hospital is set.
    m_referDesc->setText(m_screening.text("REFER_TO_HOS").isEmpty() ? QString() : m_screening.referDesc());
    showDiagram();
    m_photos->showRecord();
}

} // namespace tavek::ui
