/*
 * Builds the colposcopy entry window: record-cycle buttons, a left column with the visit header
 * and person panel, and seven pages chosen by their own checkable buttons. Fields are bound to the
 * visit through binder() and code boxes, while grids read the visit in showRest and write back
 * through its setters. User actions run through act, and changes of a choice column come back to
 * columnChanged, which redraws the record and may switch the cytology tab. The visit is given a
 * services callback that opens the visit look-up when an identity number already has visits.
 */
#include "ui/colposcopy/fcolpol.h"
#include "ui/entry/windowlinks.h"

#include "ui/pickers/codelisteditorwindow.h"
#include "ui/colposcopy/colposcopygrids.h"
#include "ui/colposcopy/colposcopyprint.h"
#include "ui/colposcopy/colposcopylookupwindow.h"
#include "ui/db/combofilter.h"
#include "ui/db/thaidateedit.h"
#include "ui/entry/detailgrid.h"
#include "ui/entry/recordbinder.h"
#include "ui/population/idnoedit.h"
#include "ui/population/personpanel.h"
#include "ui/setup/facilitylistwindow.h"
#include "ui/setup/setuplisteditorwindow.h"
#include "ui/shared/messages.h"

#include "core/app/datamod.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tavek::ui {

namespace {

const QString kTitle = QStringLiteral("บันทึก Colposcopy");
using Box = ColposcopyVisit::Box;
using Group = ColposcopyVisit::CytologyGroup;

// Word-wrapped, so a long caption does not widen the first column.
QLabel *caption(const QString &text)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

} // namespace

Tfrcolpol::Tfrcolpol(Tdm &dm, QWidget *parent)
    : EntryWindow(m_visit, parent), m_dm(dm),
      m_services(this,
                 [this](const QString &idNo, QString *chosen) {
                     // Her earlier visits at this clinic and unit, on any day.
                     Tfrcplid lookup(m_dm, this);
                     // The woman's visits at the current clinic and unit on every date; the
                     // conditions are set before search so the first display is already filtered.
                     lookup.setConditions(m_visit.text("UNIT_NAME"), m_visit.text("HOSPITAL_CODE"), idNo, true);
                     lookup.search();
                     lookup.setWindowTitle(QStringLiteral("ผู้ป่วย เลขประจำตัวประชาชน ") + idNo + QStringLiteral(" เคยมา Visit แล้ว"));
                     const int result = runModal(lookup);
                     *chosen = lookup.selectedTrNo();
                     // chosen is filled whatever the outcome; the return value is 1 after OK and 2
                     // otherwise.
                     return result == kResultOk ? 1 : 2;
                 }),
      m_visit(dm, m_services)
{
    setWindowTitle(kTitle);
    auto *cycle = new QHBoxLayout;
    // Each cycle button carries the record state it acts in and its function key; Find is enabled
    // only while browsing, and History reads the identity number when clicked, not when built.
    for (QPushButton *b :
         {cycleButton(When::Add, Add, QStringLiteral("F1:เพิ่มรายการ"), Qt::Key_F1), cycleButton(When::Edit, Edit, QStringLiteral("F2:แก้ไข"), Qt::Key_F2),
          cycleButton(When::Remove, Delete, QStringLiteral("F3:ลบ"), Qt::Key_F3),
          cycleButton(When::Save, Save, QStringLiteral("F4:เก็บข้อมูล"), Qt::Key_F4),
          cycleButton(When::Cancel, Cancel, QStringLiteral("F5:ยกเลิก"), Qt::Key_F5),
          makeButton(Find, QStringLiteral("ค้นรายการ Colpo"), 0, When::Browsing), makeButton(Print, QStringLiteral("พิมพ์ฟอร์ม")),
          historyButton(History, QStringLiteral("ประวัติการตรวจ"), [this] { return m_visit.text("ID_NO"); },
                        [this](const QString &idNo) { ShowServiceHistory(m_dm, idNo, this); })})
        cycle->addWidget(b);
    cycle->addStretch();
    // Back has F10 as its key and works only while browsing.
    cycle->addWidget(makeButton(Back, QStringLiteral("กลับหน้าจอหลัก"), Qt::Key_F10, When::Browsing));

    // The panel builds its own buttons; addButton files them under this window's ids alongside the
    // window's own.
    m_person = new PersonPanel(dm, m_visit, binder(), *this);
    addButton(PopLocal, m_person->button(PersonPanel::PopLocal));
    addButton(PopProvince, m_person->button(PersonPanel::PopProvince));
    addButton(ClearName, m_person->button(PersonPanel::ClearName));
    // The exact age below the panel's age.
    auto *exact = new QHBoxLayout;
    // Month and day of the age are bound lines, each as wide as four digits plus a margin, placed
    // in row 5, column 3 of the panel's grid.
    for (const auto &[column, unit] : {std::pair{"AGE_MONTH", "เดือน"}, std::pair{"AGE_DAY", "วัน"}}) {
        auto *e = binder().line(column);
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
        exact->addWidget(e);
        exact->addWidget(new QLabel(QString::fromUtf8(unit)));
    }
    exact->addStretch();
    m_person->grid()->addLayout(exact, 5, 3);

    // The pages are chosen by their buttons (and keys) above them.
    m_pages = new QTabWidget;
    // The hidden tab bar is replaced by the row of checkable buttons, each opening the page of the
    // same index.
    m_pages->tabBar()->hide();
    auto *pageButtons = new QHBoxLayout;
    pageButtons->setSpacing(2);
    const struct {
        QWidget *page;
        const char *caption;
        int key;
    } pages[] = {{buildReferPage(), "F6:Refer/ Patient Info", Qt::Key_F6}, {buildHistoryPage(), "F7:History", Qt::Key_F7},
                 {buildRiskPage(), "F8:Risk Factors", Qt::Key_F8},         {buildColposcopyPage(), "Colposcopy", 0},
                 {buildProcedurePage(), "F9:Procedure", Qt::Key_F9},       {buildRemarksPage(), "Remarks", 0},
                 {buildCytologyPage(), "Cytology", 0}};
    // Button ids run from ReferButton in page order, so ReferButton + i is the button of page i;
    // the pages array must hold PageCount entries in that order.
    for (int i = 0; i < PageCount; ++i) {
        m_pages->addTab(pages[i].page, QString::fromUtf8(pages[i].caption));
        QPushButton *b = makeButton(ReferButton + i, QString::fromUtf8(pages[i].caption), pages[i].key);
        b->setCheckable(true);
        connect(b, &QPushButton::clicked, this, [this, i] { m_pages->setCurrentIndex(i); });
        pageButtons->addWidget(b);
    }
    // Whatever changes the page, only the current page's button stays checked, so the buttons
    // behave like a radio group.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int page) {
        for (int i = 0; i < PageCount; ++i)
            button(Button(ReferButton + i))->setChecked(i == page);
    });
    // The connection above was made after the tabs were added, so the first page's button is
    // checked by hand.
    button(ReferButton)->setChecked(true);
    auto *right = new QVBoxLayout;
    right->addLayout(pageButtons);
    right->addWidget(m_pages, 1);

    auto *left = new QVBoxLayout;
    left->addWidget(buildHeader());
    left->addWidget(m_person);
    left->addStretch();
    auto *body = new QWidget;
    auto *columns = new QHBoxLayout(body);
    columns->setContentsMargins(0, 0, 0, 0);
    // The left column and the pages share the width in a 4 to 5 ratio.
    columns->addLayout(left, 4);
    columns->addLayout(right, 5);

    setShell(cycle, body, 3);

    connect(button(Find), &QPushButton::clicked, this, [this] {
        Tfrcplid lookup(m_dm, this);
        // The look-up opens preset with the visit's clinic and unit, falling back to the
        // organisation's own code when the visit has no hospital code.
        lookup.setConditions(m_visit.text("UNIT_NAME"), m_visit.text("HOSPITAL_CODE").isEmpty() ? m_dm.values().org_code
                                                                                                : m_visit.text("HOSPITAL_CODE"));
        lookup.search();
        // Cancel or an empty selection leaves the current record as it is.
        if (runModal(lookup) != kResultOk || lookup.selectedTrNo().isEmpty())
            return;
        const QString trNo = lookup.selectedTrNo();
        // After the load the template boxes are blanked, so no template appears chosen for the new
        // record, and the first page is shown.
        act([&] { m_visit.load(trNo); });
        m_impressionTemplate->setCurrentIndex(-1);
        m_histologyTemplate->setCurrentIndex(-1);
        m_pages->setCurrentIndex(ReferPage);
    });
    connect(button(Print), &QPushButton::clicked, this, [this] {
        // Printing does nothing unless a visit is loaded; the form is built from its TR_NO.
        if (m_visit.loaded())
            PrintColposcopyForm(m_dm, m_visit.text("TR_NO"), this);
    });
    // Back closes the window as accepted.
    connect(button(Back), &QPushButton::clicked, this, &QDialog::accept);
    // Fills every field and grid from the visit for the opening state.
    showRecord();
}

Tfrcolpol::~Tfrcolpol() = default;

IdNoEdit *Tfrcolpol::idNo() const { return m_person->idNo(); }

// A combo bound to a column of the visit, filled from the named lookup list and filterable by
// typing.
QComboBox *Tfrcolpol::codeBox(const QString &column, Lookup list, const QString &stored, const QString &shown)
{
    auto *box = new QComboBox;
    binder().code(box, column, m_dm.lookup(list), stored, shown);
    enableTypeToFilter(box);
    return box;
}

QWidget *Tfrcolpol::withButton(QWidget *field, QPushButton *button)
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(field, 1);
    l->addWidget(button);
    return w;
}

// A narrow button that opens the editor of one code list, shows the column caption as its tooltip
// and is registered under id.
QPushButton *Tfrcolpol::listButton(Button id, CodeTable table, const QString &type, CodeOrder order, const QString &title,
                                   const QString &columnCaption)
{
    QPushButton *b = CodeListButton(m_dm, QStringLiteral("..."), table, type, order, title, columnCaption, *this);
    b->setToolTip(columnCaption);
    b->setMaximumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    addButton(id, b);
    return b;
}

// A narrow button that opens the staff editor for one list, run through act so a failure is
// handled there.
QPushButton *Tfrcolpol::staffButton(Button id, StaffList list)
{
    auto *b = new QPushButton(QStringLiteral("..."));
    b->setAutoDefault(false);
    b->setMaximumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    connect(b, &QPushButton::clicked, this, [this, list] { act([this, list] { ShowStaffEditor(m_dm, list, this); }); });
    addButton(id, b);
    return b;
}

// A height-capped text field bound to a column; Tab moves focus instead of inserting a tab.
QPlainTextEdit *Tfrcolpol::memo(const QString &column, int height)
{
    auto *m = new QPlainTextEdit;
    m->setMaximumHeight(height);
    m->setTabChangesFocus(true);
    binder().memo(m, column);
    return m;
}

QWidget *Tfrcolpol::buildHeader()
{
    auto *group = new QGroupBox(QStringLiteral("Colposcopy"));
    auto *g = new QGridLayout(group);
    auto *visitDate = new ThaiDateEdit;
    binder().date(visitDate, "VISIT_DATE");
    auto *hospitals = new QPushButton(QStringLiteral("..."));
    hospitals->setAutoDefault(false);
    hospitals->setMaximumWidth(hospitals->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    // The hospital button opens the facility list; the hospital box stores CODE and shows name_cw,
    // while the clinic box stores its description.
    connect(hospitals, &QPushButton::clicked, this, [this] { act([this] { ShowFacilityList(m_dm, this); }); });
    addButton(HospitalList, hospitals);
    g->addWidget(new QLabel(QStringLiteral("Visit Date")), 0, 0);
    g->addWidget(visitDate, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("สถานพยาบาล")), 1, 0);
    g->addWidget(withButton(codeBox("HOSPITAL_CODE", Lookup::qIdPerformlocal, "CODE", "name_cw"), hospitals), 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Clinic")), 2, 0);
    g->addWidget(withButton(codeBox("UNIT_NAME", Lookup::qidclinic, "ID_DESC"),
                            listButton(ClinicList, CodeTable::Setup, "Clinic", CodeOrder::Desc, QStringLiteral("คลีนิก"),
                                       QStringLiteral("กำหนดชื่อคลีนิก"))),
                 2, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Physician")), 3, 0);
    g->addWidget(withButton(codeBox("DOCTOR_CODE", Lookup::qIDDOCtor), staffButton(DoctorList, StaffList::Doctors)), 3, 1, 1, 3);
    g->setColumnStretch(1, 1);
    return group;
}

QWidget *Tfrcolpol::buildReferPage()
{
    auto *page = new QWidget;
    auto *g = new QGridLayout(page);
    int row = 0;
    // add puts a caption in column 0 and the field from column 1 on the same row, spanning three
    // columns unless told otherwise, then moves to the next row.
    const auto add = [&](const QString &text, QWidget *w, int span = 3) {
        g->addWidget(caption(text), row, 0);
        g->addWidget(w, row++, 1, 1, span);
    };
    add(QStringLiteral("Refer from"), codeBox("REFER_HOSPITAL_CODE", Lookup::qIdhoslocal, "CODE", "name_cw"));
    // The line is created and bound first; fieldWidget then fetches it by column for placing.
    binder().line("REFER_BY_DOCTOR_NAME");
    add(QStringLiteral("Refer by"), fieldWidget("REFER_BY_DOCTOR_NAME"));
    add(QStringLiteral("Reason for visit"),
        withButton(codeBox("ICD_CODE", Lookup::qidicd),
                   listButton(IcdList, CodeTable::Setup, "ICD", CodeOrder::Code, QStringLiteral("Reason for visit"),
                              QStringLiteral("กำหนด Reason for visit"))));
    add(QStringLiteral("Problem Area"),
        withButton(codeBox("PROBLEM_AREA", Lookup::qidproblem_area),
                   listButton(ProblemList, CodeTable::Setup, "PROBLEM_A", CodeOrder::Stored, QStringLiteral("Problem Area"),
                              QStringLiteral("กำหนด Problem Area"))));
    m_boxes[Box::Lmp] = binder().choice(Box::Lmp);
    auto *lmp = new ThaiDateEdit;
    binder().date(lmp, "LMP");
    binder().line("LMP_YEAR");
    // The LMP row joins the choice box, a date and a year count, stretched 2 to 1 to 1.
    auto *lmpRow = new QWidget;
    auto *l = new QHBoxLayout(lmpRow);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_boxes[Box::Lmp], 2);
    l->addWidget(lmp, 1);
    l->addWidget(fieldWidget("LMP_YEAR"), 1);
    l->addWidget(new QLabel(QStringLiteral("ปี")));
    add(QStringLiteral("LMP"), lmpRow);
    m_boxes[Box::Pregnant] = binder().choice(Box::Pregnant);
    binder().line("LAST_CHILD");
    auto *pregnant = new QWidget;
    auto *p = new QHBoxLayout(pregnant);
    p->setContentsMargins(0, 0, 0, 0);
    p->addWidget(m_boxes[Box::Pregnant], 1);
    p->addWidget(new QLabel(QStringLiteral("weeks")));
    p->addWidget(fieldWidget("LAST_CHILD"), 1);
    add(QStringLiteral("Pregnant"), pregnant);
    binder().line("GRAVIDITY_TIME");
    auto *gravidity = new QWidget;
    auto *gl = new QHBoxLayout(gravidity);
    gl->setContentsMargins(0, 0, 0, 0);
    gl->addWidget(codeBox("GRAVIDITY", Lookup::qidgravity), 2);
    gl->addWidget(listButton(GravidityList, CodeTable::Setup, "GRAVID", CodeOrder::Code, QStringLiteral("Vaginal Deliveries"),
                             QStringLiteral("กำหนด Vaginal Deliveries")));
    gl->addWidget(new QLabel(QStringLiteral("ครั้ง")));
    gl->addWidget(fieldWidget("GRAVIDITY_TIME"), 1);
    add(QStringLiteral("Vaginal Deliveries"), gravidity);
    add(QStringLiteral("Contraception"),
        withButton(codeBox("CONTRA", Lookup::qidcontra),
                   listButton(ContraList, CodeTable::Setup, "CONTRA", CodeOrder::Code, QStringLiteral("Contraception"),
                              QStringLiteral("กำหนด Contraception"))));
    // The three count fields accept only whole numbers from 0 to 999.
    for (const char *c : {"LMP_YEAR", "LAST_CHILD", "GRAVIDITY_TIME"})
        qobject_cast<QLineEdit *>(fieldWidget(c))->setValidator(new QIntValidator(0, 999, this));
    // A stretching empty row below the fields keeps them packed at the top.
    g->setRowStretch(row, 1);
    g->setColumnStretch(1, 1);
    return page;
}

QWidget *Tfrcolpol::buildHistoryPage()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    // The two lists side by side, so the page fits a small screen.
    auto *lists = new QHBoxLayout;
    auto *diseases = new QVBoxLayout;
    diseases->addWidget(new QLabel(QStringLiteral("Sexually Transmitted Disease")));
    // Answered diseases use an AnswerGrid; previous treatments use the shared DetailGrid with a
    // note column.
    m_diseases = new AnswerGrid(m_visit, QStringLiteral("DISEASE"));
    diseases->addWidget(m_diseases, 1);
    auto *treatments = new QVBoxLayout;
    treatments->addWidget(new QLabel(QStringLiteral("PreviousTreatment")));
    m_treatments = new DetailGrid(m_visit, QStringLiteral("TREAT"), QStringLiteral("หมายเหตุ"), 80);
    treatments->addWidget(m_treatments, 1);
    lists->addLayout(diseases, 1);
    lists->addLayout(treatments, 1);
    v->addLayout(lists, 1);
    auto *other = new QHBoxLayout;
    other->addWidget(new QLabel(QStringLiteral("Other STD")));
    binder().line("OTHER_STD");
    other->addWidget(fieldWidget("OTHER_STD"), 1);
    v->addLayout(other);
    addField(QStringLiteral("DISEASE"), m_diseases);
    return page;
}

QWidget *Tfrcolpol::buildRiskPage()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    auto *numbers = new QHBoxLayout;
    // The two count fields are bound lines also limited to whole numbers from 0 to 999.
    for (const auto &[column, text] : {std::pair{"SEX_PART", "จำนวนคู่นอน"}, std::pair{"SEX_FIRST_AGE", "อายุเมื่อมีเพศสัมพันธ์ครั้งแรก"}}) {
        auto *e = binder().line(column);
        e->setValidator(new QIntValidator(0, 999, this));
        numbers->addWidget(new QLabel(QString::fromUtf8(text)));
        numbers->addWidget(e);
    }
    v->addLayout(numbers);
    v->addWidget(new QLabel(QStringLiteral("Risk Factor")));
    m_risks = new AnswerGrid(m_visit, QStringLiteral("RISK"));
    v->addWidget(m_risks, 1);
    auto *familyTitle = new QHBoxLayout;
    familyTitle->addWidget(new QLabel(QStringLiteral("ประวัติการเป็นมะเร็งในครอบครัว")), 1);
    familyTitle->addWidget(listButton(RelationshipList, CodeTable::Pap, "FAMCC", CodeOrder::Code, QStringLiteral("ความสัมพันธ์กับผู้ป่วย"),
                                      QStringLiteral("กำหนดความสัมพันธ์กับผู้ป่วย")));
    familyTitle->addWidget(listButton(CancerKindList, CodeTable::Pap, "FAMCC_S", CodeOrder::Code, QStringLiteral("ชนิดมะเร็ง"),
                                      QStringLiteral("กำหนดชนิดมะเร็ง")));
    familyTitle->addWidget(makeButton(AddFamilyRow, QStringLiteral("เพิ่มบรรทัด"), 0, When::Editing));
    familyTitle->addWidget(makeButton(RemoveFamilyRow, QStringLiteral("ลบบรรทัด"), 0, When::Editing));
    v->addLayout(familyTitle);
    // Relationships come from one lookup and cancer kinds from another; only the grid's second
    // list may be absent.
    m_family = new FreeRowsGrid(m_visit, FreeRowsGrid::Kind::Family, m_dm.lookup(Lookup::qidfamcc), &m_dm.lookup(Lookup::qidfamcc_s));
    v->addWidget(m_family, 1);
    v->addWidget(new QLabel(QStringLiteral("หมายเหตุ")));
    v->addWidget(memo("RISK_NOTE", 50));
    // Rows are added and removed in the visit under act; removal takes the grid's current row,
    // which is -1 when no row is current.
    connect(button(AddFamilyRow), &QPushButton::clicked, this, [this] { act([this] { m_visit.addFamilyRow(); }); });
    connect(button(RemoveFamilyRow), &QPushButton::clicked, this, [this] {
        const int row = m_family->currentRow();
        act([this, row] { m_visit.removeFamilyRow(row); });
    });
    return page;
}

QWidget *Tfrcolpol::buildColposcopyPage()
{
    auto *page = new QWidget;
    auto *g = new QGridLayout(page);
    const struct {
        const char *column;
        Lookup list;
        const char *caption;
    } rows[] = {{"COL_ADEQ", Lookup::qidcol_adeq, "Adequacy"},       {"COL_IMP", Lookup::qidcol_imp, "Colposcopic Impression"},
                {"COL_MARGIN", Lookup::qidcol_margin, "Margin"},     {"COL_COLOR", Lookup::qidcol_color, "Colour"},
                {"COL_VESSEL", Lookup::qidcol_vess, "Vessels"},      {"COL_IODINE", Lookup::qidcol_iodine, "Iodine"},
                {"COL_SURFACE", Lookup::qidcol_surface, "Surface Contour"}, {"COL_LESION", Lookup::qidcol_lesion, "Lesion Size"}};
    int row = 0;
    // Each row binds a code column to its list; only the impression row gets a list-editor button.
    for (const auto &r : rows) {
        g->addWidget(caption(QString::fromUtf8(r.caption)), row, 0);
        QComboBox *box = codeBox(r.column, r.list);
        if (QLatin1String(r.column) == QLatin1String("COL_IMP"))
            g->addWidget(withButton(box, listButton(ImpressionList, CodeTable::Pap, "COL_IMP", CodeOrder::Code,
                                                    QStringLiteral("Colposcopic Impression"), QStringLiteral("กำหนด Colposcopic Impression"))),
                         row++, 1);
        else
            g->addWidget(box, row++, 1);
    }
    // Not bound: showRest fills it with the score and its name.
    m_score = new QLabel;
    m_score->setWordWrap(true);
    m_score->setStyleSheet(QStringLiteral("font-weight: bold"));
    g->addWidget(caption(QStringLiteral("RCI Score Total")), row, 0);
    g->addWidget(m_score, row++, 1);
    g->addWidget(caption(QStringLiteral("Note")), row, 0);
    g->addWidget(memo("COL_NOTE"), row++, 1);
    g->setRowStretch(row, 1);
    g->setColumnStretch(1, 1);
    return page;
}

QWidget *Tfrcolpol::buildProcedurePage()
{
    auto *page = new QWidget;
    auto *g = new QGridLayout(page);
    m_procedures = new DetailGrid(m_visit, QStringLiteral("PROC"), QString(), 0);
    addField(QStringLiteral("PROC"), m_procedures);
    g->addWidget(new QLabel(QStringLiteral("Procedure")), 0, 0);
    g->addWidget(m_procedures, 1, 0, 1, 3);
    // A template chosen copies its text into the memo.
    const auto templateBox = [this](QComboBox *&box, Lookup list, const QString &column) {
        box = new QComboBox;
        box->setModel(&m_dm.lookup(list));
        // The box shares the lookup model directly and shows its ID_DESC column.
        box->setModelColumn(m_dm.lookup(list).columnOf(QStringLiteral("ID_DESC")));
        box->setCurrentIndex(-1);
        // The combo's index is the row of the shared lookup model, so the template's code is read
        // from that row and the visit copies its text into column.
        connect(box, &QComboBox::activated, this, [this, box, list, column](int index) {
            const QString code = m_dm.lookup(list).value(index, QStringLiteral("ID_CODE")).toString();
            act([this, column, code] { m_visit.takeTemplate(column, code); });
        });
        return box;
    };
    g->addWidget(new QLabel(QStringLiteral("Histology Findings")), 2, 0);
    g->addWidget(templateBox(m_histologyTemplate, Lookup::qidcolhis, QStringLiteral("HIS_FIND")), 2, 1);
    g->addWidget(staffButton(HistologyTexts, StaffList::Histologies), 2, 2);
    g->addWidget(memo("HIS_FIND"), 3, 0, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Impressions")), 4, 0);
    g->addWidget(templateBox(m_impressionTemplate, Lookup::qidcolimpression, QStringLiteral("PROC_IMP")), 4, 1);
    g->addWidget(staffButton(ImpressionTexts, StaffList::Impressions), 4, 2);
    g->addWidget(memo("PROC_IMP"), 5, 0, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Pathology Comments")), 6, 0);
    g->addWidget(withButton(codeBox("PROC_PATHO", Lookup::qidpathocomment),
                            listButton(PathologyList, CodeTable::Pap, "PATHO", CodeOrder::Code, QStringLiteral("Pathology Comments"),
                                       QStringLiteral("กำหนด Pathology Comments"))),
                 6, 1, 1, 2);
    g->setColumnStretch(1, 1);
    g->setRowStretch(1, 1);
    return page;
}

QWidget *Tfrcolpol::buildRemarksPage()
{
    auto *page = new QWidget;
    auto *g = new QGridLayout(page);
    int row = 0;
    g->addWidget(caption(QStringLiteral("Recommendations")), row, 0);
    g->addWidget(withButton(codeBox("RECOM_CODE", Lookup::qidcol_recom),
                            listButton(RecommendationList, CodeTable::Pap, "COL_RECOM", CodeOrder::Code, QStringLiteral("Recommendations"),
                                       QStringLiteral("กำหนด Recommendations"))),
                 row++, 1);
    g->addWidget(caption(QStringLiteral("Treatment Plan")), row, 0);
    auto *planButtons = new QHBoxLayout;
    planButtons->addWidget(makeButton(AddPlanRow, QStringLiteral("เพิ่มบรรทัด"), 0, When::Editing));
    planButtons->addWidget(makeButton(RemovePlanRow, QStringLiteral("ลบบรรทัด"), 0, When::Editing));
    planButtons->addStretch();
    g->addLayout(planButtons, row++, 1);
    // The plan grid has no second list; its second column is a free duration line.
    m_plan = new FreeRowsGrid(m_visit, FreeRowsGrid::Kind::Plan, m_dm.lookup(Lookup::qidtreat_fu), nullptr);
    g->addWidget(m_plan, row++, 0, 1, 2);
    g->addWidget(memo("TREAT_PLAN"), row++, 0, 1, 2);
    g->addWidget(caption(QStringLiteral("Treatment")), row, 0);
    g->addWidget(withButton(codeBox("TREAT", Lookup::qidcol_treat),
                            listButton(TreatmentList, CodeTable::Pap, "COL_TREAT", CodeOrder::Code, QStringLiteral("Treatment"),
                                       QStringLiteral("กำหนด Treatment"))),
                 row++, 1);
    // Medication and notes are plain bound lines.
    for (const auto &[column, text] : {std::pair{"MEDIC", "Medication"}, std::pair{"TREAT_NOTE", "Notes"}}) {
        binder().line(column);
        g->addWidget(caption(QString::fromLatin1(text)), row, 0);
        g->addWidget(fieldWidget(column), row++, 1);
    }
    g->setColumnStretch(1, 1);
    // Row 2, the plan grid, takes the spare height.
    g->setRowStretch(2, 1);
    connect(button(AddPlanRow), &QPushButton::clicked, this, [this] { act([this] { m_visit.addPlanRow(); }); });
    connect(button(RemovePlanRow), &QPushButton::clicked, this, [this] {
        const int row = m_plan->currentRow();
        act([this, row] { m_visit.removePlanRow(row); });
    });
    return page;
}

QWidget *Tfrcolpol::buildCytologyPage()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    auto *top = new QHBoxLayout;
    // Both choices are kept in m_boxes; columnChanged watches them to pick the cytology tab.
    m_boxes[Box::Cytology] = binder().choice(Box::Cytology);
    m_boxes[Box::PosNeg] = binder().choice(Box::PosNeg);
    top->addWidget(new QLabel(QStringLiteral("Cytology")));
    top->addWidget(m_boxes[Box::Cytology]);
    top->addWidget(m_boxes[Box::PosNeg]);
    top->addWidget(makeButton(Show, QStringLiteral("Show")));
    top->addStretch();
    v->addLayout(top);
    m_cytologyPages = new QTabWidget;
    const struct {
        Group group;
        Button clear;
        const char *title;
    } groups[] = {{Group::Negative, ClearNegative, "Negative for intraepithelial lesion or malignancy"},
                  {Group::Squamous, ClearSquamous, "200-251 Squamous cell"},
                  {Group::Glandular, ClearGlandular, "261-293 Glandular cell"},
                  {Group::Other, ClearOther, "300 Other malignant neoplasms"}};
    // Each Bethesda group gets a tab with its own CytologyGrid, kept in m_cytology in group order,
    // and a Clear All button that empties that group in the visit.
    for (const auto &g : groups) {
        auto *tab = new QWidget;
        auto *t = new QVBoxLayout(tab);
        auto *grid = new CytologyGrid(m_visit, g.group);
        m_cytology.push_back(grid);
        t->addWidget(grid, 1);
        QPushButton *clear = makeButton(g.clear, QStringLiteral("Clear All"));
        t->addWidget(clear, 0, Qt::AlignLeft);
        connect(clear, &QPushButton::clicked, this, [this, group = g.group] { act([this, group] { m_visit.clearGroup(group); }); });
        m_cytologyPages->addTab(tab, QString::fromLatin1(g.title));
    }
    keepEveryTabInSight(m_cytologyPages);
    v->addWidget(m_cytologyPages, 1);
    v->addWidget(memo("RESULT_TEXT", 70));
    // Show hands the current choices to the visit's showCytology under act.
    connect(button(Show), &QPushButton::clicked, this, [this] { act([this] { m_visit.showCytology(); }); });
    return page;
}

// After a new record the templates are blanked, the first page shown and focus put in the identity
// number, ready for entry.
void Tfrcolpol::added()
{
    m_impressionTemplate->setCurrentIndex(-1);
    m_histologyTemplate->setCurrentIndex(-1);
    m_pages->setCurrentIndex(ReferPage);
    idNo()->setFocus();
}

void Tfrcolpol::columnChanged(const QString &column)
{
    // Only a column bound to one of the visit's choice boxes is handled here. For example a PosNeg
    // item of 0 selects tab 0, any other item tab 1, and an item below zero leaves the tab alone.
    for (int b = 0; b < ColposcopyVisit::BoxCount; ++b)
        if (column == m_visit.choice(b).column) {
            showRecord(); // what the box fills, clears, locks and shows
            // A negative result shows its page, an abnormal one the squamous page.
            if ((b == Box::PosNeg || b == Box::Cytology) && m_visit.boxItem(Box::PosNeg) >= 0)
                m_cytologyPages->setCurrentIndex(m_visit.boxItem(Box::PosNeg) == 0 ? 0 : 1);
            return;
        }
}

// Redraws what the binder does not: the person panel, every grid, the cytology tabs, the score and
// button states, all read from the visit.
void Tfrcolpol::showRest()
{
    m_person->showRecord();
    m_diseases->showRows();
    m_risks->showRows();
    m_treatments->showRows();
    m_procedures->showRows();
    m_family->showRows();
    m_plan->showRows();
    // The pages first: a grid takes its edit colour only while enabled.
    m_cytologyPages->setEnabled(m_visit.cytologyEnabled());
    // "Negative" shows the negative page only, "Abnormal" all four, no result none.
    const QString result = m_visit.text("POS_NEG");
    // For example POS_NEG "1" leaves only tab 0 visible, "2" shows all four, and any other value
    // hides every tab.
    for (int page = 0; page < m_cytologyPages->count(); ++page)
        m_cytologyPages->setTabVisible(page, result == QLatin1String("2") || (page == 0 && result == QLatin1String("1")));
    // The grids redraw after the pages are enabled or disabled, as the note above requires.
    for (CytologyGrid *grid : m_cytology)
        grid->showRows();
    const QString score = m_visit.text("COL_SCORE");
    // For example COL_SCORE "07" shows as 7, two spaces and the score name; an empty score shows
    // the name alone.
    m_score->setText(score.isEmpty() ? m_visit.text("COL_SCORE_NAME")
                                     : QString::number(m_visit.value("COL_SCORE").toInt()) + QStringLiteral("  ") + m_visit.text("COL_SCORE_NAME"));
    const EntryRecord::Buttons on = m_visit.buttons();
    // Print works only while browsing a loaded visit; the cytology buttons only while editing with
    // cytology enabled; the templates only while editing.
    button(Print)->setEnabled(on.browsing && m_visit.loaded());
    const bool cytology = on.editing && m_visit.cytologyEnabled();
    for (Button b : {Show, ClearNegative, ClearSquamous, ClearGlandular, ClearOther})
        button(b)->setEnabled(cytology);
    m_impressionTemplate->setEnabled(on.editing);
    m_histologyTemplate->setEnabled(on.editing);
}

} // namespace tavek::ui
