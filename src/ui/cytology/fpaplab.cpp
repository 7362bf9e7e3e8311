/*
 * Implements the cytology reading window, an EntryWindow over the CytologyReading m_reading, with
 * printing routed through its WindowServices. The constructor builds the F-key row and two columns
 * of groups: smear, adequacy and readers on the left; findings, summary, recommendation and
 * comment on the right. It then fixes the Tab order, wires the buttons, and runs most edits
 * through act. A smear is picked through TFrinqpaplab in findSmear and opened by openSmear, or
 * started from another window by openEmbedded. showRest then mirrors the reading into the smear
 * labels, the shown boxes and finding pages, the summary and the enabled buttons.
 * linkCytologyWindows puts both ways of opening the window into windowLinks.
 */
#include "ui/cytology/fpaplab.h"
#include "ui/entry/windowlinks.h"

#include "ui/pickers/codelisteditorwindow.h"
#include "ui/cytology/cytologyprint.h"
#include "ui/cytology/cytologylookupwindow.h"
#include "ui/db/thaidateedit.h"
#include "ui/entry/detailgrid.h"
#include "ui/entry/recordbinder.h"
#include "ui/pap/papviewwindow.h"
#include "ui/setup/setuplisteditorwindow.h"
#include "ui/shared/messages.h"

#include "core/app/datamod.h"
#include "core/cytology/cytologylookup.h"
#include "core/db/catalogue.h"
#include "core/db/database.h"
#include "core/db/dates.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tavek::ui {

namespace {

const QString kTitle = QStringLiteral("Cytologic Report");
using Group = CytologyReading::Group;

// With autoDefault off the button never becomes the dialog's default, so Enter in a nearby field
// does not press it.
QPushButton *smallButton(const QString &caption)
{
    auto *b = new QPushButton(caption);
    b->setAutoDefault(false);
    return b;
}

// Groups closer together, so that a whole reading fits the screen.
void tighten(QGridLayout *g)
{
    g->setContentsMargins(6, 4, 6, 4);
    g->setVerticalSpacing(3);
}

// Rows as tall as their text needs; with `shown` rows the grid is just tall
// enough for them (a short list seen whole without scrolling).
void compactRows(QTableWidget *grid, int shown)
{
    // Each row is the font height plus 8 pixels. For example, a 16-pixel font gives 24-pixel rows.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    // With a 26-pixel header, 4 rows of 24 and a frame width of 1, the height is fixed at 26 + 96
    // + 2 = 124. When shown is 0 the height is left free, so the grid can stretch.
    if (shown > 0)
        grid->setFixedHeight(grid->horizontalHeader()->sizeHint().height() + shown * grid->verticalHeader()->defaultSectionSize()
                             + 2 * grid->frameWidth());
}

} // namespace

// The services' print callback sends a TR number to PrintCytologyReport with this window as
// parent.
Tfrpaplab::Tfrpaplab(Tdm &dm, QWidget *parent)
    : EntryWindow(m_reading, parent), m_dm(dm),
      m_services(this, [](const QString &, QString *) { return 2; }, [this](const QString &trNo) { PrintCytologyReport(m_dm, trNo, this); }),
      m_reading(dm, m_services)
{
    setWindowTitle(kTitle);
    auto *cycle = new QHBoxLayout;
    // cycleButton ties Delete, Save and Cancel to their When step. The history button reads the
    // smear's ID_NO only when pressed.
    for (QPushButton *b :
         {makeButton(Read, QStringLiteral("F1:บันทึกผล/แก้ไข"), Qt::Key_F1), cycleButton(When::Remove, Delete, QStringLiteral("F3:ลบรายการ"), Qt::Key_F3),
          cycleButton(When::Save, Save, QStringLiteral("F4:เก็บข้อมูล"), Qt::Key_F4),
          cycleButton(When::Cancel, Cancel, QStringLiteral("F5:ยกเลิก"), Qt::Key_F5),
          makeButton(Find, QStringLiteral("ค้นรายการ Cyto"), 0, When::Browsing), makeButton(AddPap, QStringLiteral("บันทึก Pap เอง")),
          makeButton(Request, QStringLiteral("แสดงใบส่งตรวจฯ"), 0, When::Browsing),
          makeButton(Print, QStringLiteral("Cytologic Report"), 0, When::Browsing),
          historyButton(History, QStringLiteral("ประวัติการตรวจ"), [this] { return m_reading.smearText(QStringLiteral("ID_NO")); },
                        [this](const QString &idNo) { ShowServiceHistory(m_dm, idNo, this); })})
        cycle->addWidget(b);
    cycle->addStretch();
    // Added after the stretch, so Back sits at the far right of the row.
    cycle->addWidget(makeButton(Back, QStringLiteral("F10:กลับหน้าจอหลัก"), Qt::Key_F10, When::Browsing));

    // Two columns, so that the whole reading fits a 1366×768 screen: the smear,
    // the adequacy and the readers on the left; the findings, the summary, the
    // recommendation and the comment on the right.
    auto *left = new QVBoxLayout;
    left->addWidget(buildSmear());
    left->addWidget(buildAdequacy());
    left->addWidget(buildReaders());
    left->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(buildFindings(), 1);
    auto *body = new QWidget;
    auto *columns = new QHBoxLayout(body);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    // Must come after all the build calls, because it reads the widgets they create.
    orderFields();

    setShell(cycle, body, 4);

    // After a read or edit, a new non-embedded reading starts with the focus on Cyto No.
    connect(button(Read), &QPushButton::clicked, this, [this] {
        act([this] { m_reading.readOrEdit(); });
        if (m_reading.state() == EditState::Insert && !m_reading.embedded())
            binder().widgetOf(QStringLiteral("CYTO_NO"))->setFocus();
    });
    // The look-up is always shown here (showAlways true) and starts from today's opening
    // conditions.
    connect(button(Find), &QPushButton::clicked, this,
            [this] { findSmear(CytologyLookup::opening(QDate::currentDate()), true); });
    // Without a loaded smear there is no request form to show, so the click does nothing.
    connect(button(Request), &QPushButton::clicked, this, [this] {
        if (m_reading.smearLoaded())
            Tfrshowpap::show_only_pap(m_dm, m_reading.smearText(QStringLiteral("TR_NO")), this);
    });
    connect(button(Print), &QPushButton::clicked, this,
            [this] { PrintCytologyReport(m_dm, m_reading.smearText(QStringLiteral("TR_NO")), this); });
    // registerSmear runs inside guarded rather than act.
    connect(button(AddPap), &QPushButton::clicked, this, [this] { guarded(this, [this] { registerSmear(); }); });
    connect(button(Recommend), &QPushButton::clicked, this, [this] { act([this] { m_reading.recommendByGuideline(); }); });
    connect(button(Back), &QPushButton::clicked, this, &QDialog::accept);
    // Draws the window once before any smear is open.
    showRecord();
}

Tfrpaplab::~Tfrpaplab() = default;

QWidget *Tfrpaplab::buildSmear()
{
    auto *group = new QGroupBox(QStringLiteral("ข้อมูลการป้ายเสมียร์"));
    auto *g = new QGridLayout(group);
    tighten(g);
    m_papBox = new QLineEdit;
    m_papBox->setMaxLength(db::maxLength(u"pap_tran", u"TR_NO"));
    m_nameBox = new QLineEdit;
    m_nameBox->setMaxLength(db::maxLength(u"pap_tran", u"FIRST_NAME"));
    addButton(FindPap, smallButton(QStringLiteral("ค้นหา")));
    addButton(FindName, smallButton(QStringLiteral("ค้นหา")));
    // Columns: caption, value, search button, twice.
    g->addWidget(new QLabel(QStringLiteral("Ref.Pap No")), 0, 0);
    g->addWidget(m_papBox, 0, 1);
    g->addWidget(button(FindPap), 0, 2);
    g->addWidget(new QLabel(QStringLiteral("ชื่อ")), 0, 3);
    g->addWidget(m_nameBox, 0, 4);
    g->addWidget(button(FindName), 0, 5);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(4, 1);
    // An empty number does nothing. Passing false lets a single match open without the look-up
    // dialog.
    const auto byNumber = [this] {
        if (!m_papBox->text().trimmed().isEmpty())
            findSmear(CytologyLookup::forSmear(m_papBox->text().trimmed()), false);
    };
    // The name search is skipped when the name is the open smear's first name, so the name left in
    // the box after a pick does not search again.
    const auto byName = [this] {
        const QString name = m_nameBox->text().trimmed();
        if (!name.isEmpty() && name != m_reading.text(QStringLiteral("PAP_FIRST_NAME")))
            findSmear(CytologyLookup::forFirstName(name), false);
    };
    // editingFinished fires on Enter and on losing focus. isModified limits the search to text the
    // user changed, and clearing the flag keeps a later plain leave from searching again.
    connect(m_papBox, &QLineEdit::editingFinished, this, [this, byNumber] {
        if (m_papBox->isModified())
            byNumber();
        m_papBox->setModified(false);
    });
    connect(m_nameBox, &QLineEdit::editingFinished, this, [this, byName] {
        if (m_nameBox->isModified())
            byName();
        m_nameBox->setModified(false);
    });
    connect(button(FindPap), &QPushButton::clicked, this, byNumber);
    connect(button(FindName), &QPushButton::clicked, this, byName);

    // These keys must match those of the map in showRest, whose at() throws for a key with no
    // label.
    const std::pair<const char *, const char *> shown[] = {
        {"full_pap", "Ref.Pap No"}, {"full_name", "ชื่อ-นามสกุล"}, {"ID_NO", "เลขประจำตัวประชาชน"}, {"AGE", "อายุ"},
        {"PAP_NO", "Pap No"},       {"OBTAIN_DATE", "วันที่ป้ายเสมียร์"}, {"full_hospital_name", "หน่วยป้ายเสมียร์"}};
    // Two to a line; the smear-taking unit alone on the last.
    int i = 0;
    for (const auto &[column, caption] : shown) {
        auto *value = new QLabel;
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_smearLabels[QString::fromLatin1(column)] = value;
        // Two pairs per line from row 1. For example, i=0 goes to row 1, column 0; i=1 to row 1,
        // column 3; the seventh (i=6) to row 4, column 0, with its value spanning five columns.
        const int row = 1 + i / 2, column0 = (i % 2) * 3;
        const bool last = i == int(std::size(shown)) - 1;
        g->addWidget(new QLabel(QString::fromUtf8(caption)), row, column0);
        g->addWidget(value, row, column0 + 1, 1, last ? 5 : 2);
        ++i;
    }
    return group;
}

QWidget *Tfrpaplab::buildAdequacy()
{
    auto *group = new QGroupBox(QStringLiteral("ผลการอ่าน"));
    auto *g = new QGridLayout(group);
    tighten(g);
    auto *cytoNo = binder().line(QStringLiteral("CYTO_NO"));
    auto *received = new ThaiDateEdit;
    binder().date(received, QStringLiteral("RECEIVE_DATE"));
    auto *reported = new ThaiDateEdit;
    binder().date(reported, QStringLiteral("REPORT_DATE"));
    m_labName = new QLabel;
    // Chosen only for a reading entered by the unit that took the smear.
    m_labUnit = new QWidget;
    auto *lab = new QHBoxLayout(m_labUnit);
    lab->setContentsMargins(0, 0, 0, 0);
    auto *labList = new QComboBox;
    // Reading-unit codes come from the qIdLablocal lookup.
    binder().code(labList, QStringLiteral("HOSPITAL_LAB_CODE"), m_dm.lookup(Lookup::qIdLablocal));
    lab->addWidget(labList, 1);
    // This set-up button is the only push button inside m_labUnit; orderFields finds it with
    // findChild.
    lab->addWidget(CodeListButton(m_dm, QStringLiteral("กำหนดรายชื่อเพิ่ม"), CodeTable::Setup, "CELL", CodeOrder::Stored,
                                  QStringLiteral("หน่วยเซลล์วิทยา"), QStringLiteral("หน่วยเซลล์วิทยา"), *this));
    // The slide number and the reading unit on one line.
    auto *numberAndUnit = new QHBoxLayout;
    // About sixteen digit widths, enough for the slide number.
    cytoNo->setMaximumWidth(cytoNo->fontMetrics().horizontalAdvance(QStringLiteral("0")) * 16);
    numberAndUnit->addWidget(cytoNo);
    numberAndUnit->addSpacing(12);
    numberAndUnit->addWidget(new QLabel(QStringLiteral("หน่วยอ่าน")));
    numberAndUnit->addWidget(m_labName, 1);
    g->addWidget(new QLabel(QStringLiteral("Cyto No")), 0, 0);
    g->addLayout(numberAndUnit, 0, 1, 1, 3);
    g->addWidget(m_labUnit, 2, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("วันที่หน่วยอ่านฯรับ Slide")), 3, 0);
    g->addWidget(received, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("วันที่หน่วยอ่านฯอ่านผล")), 3, 2);
    g->addWidget(reported, 3, 3);
    const std::pair<CytologyReading::Box, const char *> boxes[] = {{CytologyReading::Adequacy, "Adequacy of specimen"},
                                                                    {CytologyReading::Presence, ""},
                                                                    {CytologyReading::Reject, ""},
                                                                    {CytologyReading::PosNeg, "General Categorization"}};
    // Row trace: Adequacy goes on row 4 and Presence on row 5. Reject steps back to row 5, then
    // PosNeg takes row 6 and Limitations row 7.
    int row = 4;
    for (const auto &[b, caption] : boxes) {
        m_boxes[b] = binder().choice(b);
        if (b == CytologyReading::Reject)
            --row; // shares the line of the presence choice: only one of them is shown
        else
            g->addWidget(new QLabel(QString::fromUtf8(caption)), row, 0);
        g->addWidget(m_boxes[b], row++, 1, 1, 3);
    }
    // The limitations grid is pushed first into m_grids; limitations() reads m_grids.front().
    auto *limits = new DetailGrid(m_reading, CytologyReading::kLimitations, QStringLiteral("ระบุ"),
                                  db::maxLength(u"pap_lab_sub", u"CATE_OTHER"));
    compactRows(limits, 4);
    m_grids.push_back(limits);
    addField(CytologyReading::kLimitations, limits);
    g->addWidget(new QLabel(QStringLiteral("Limitations")), row, 0);
    g->addWidget(limits, row, 1, 1, 3);
    return group;
}

QWidget *Tfrpaplab::buildFindings()
{
    auto *panel = new QWidget;
    auto *v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);
    m_findings = new QTabWidget;
    m_hint = new QLabel;
    m_hint->setWordWrap(true);
    // The pages are pushed after the limitations grid in this order. grid(group) reads m_grids at
    // 1 + the group's value, so this order must follow Group's.
    const std::tuple<Group, const char *, Button> pages[] = {{Group::Negative, "100", ClearNegative},
                                                             {Group::Squamous, "200-251 Squamous cell", ClearSquamous},
                                                             {Group::Glandular, "261-293 Glandular cell", ClearGlandular},
                                                             {Group::Other, "300 Other malignant neoplasms", ClearOther}};
    for (const auto &[group, caption, clear] : pages) {
        auto *page = new QWidget;
        auto *p = new QVBoxLayout(page);
        auto *grid = new DetailGrid(m_reading, CytologyReading::kFindings, QStringLiteral("ระบุ"),
                                    db::maxLength(u"pap_lab_sub", u"CATE_OTHER"));
        // A copy, because a structured binding cannot be captured by the lambda below.
        const Group g = group;
        // The negative findings only for a satisfactory specimen.
        grid->showOnly([this, g] { return m_reading.rowsOf(g); },
                       [this] { return m_reading.text(QStringLiteral("ADEQUACY")) == QLatin1String("010"); });
        // Watched so that leaving the grid refreshes the summary (see eventFilter).
        grid->installEventFilter(this);
        compactRows(grid, 0);
        m_grids.push_back(grid);
        if (group == Group::Negative) {
            p->addWidget(m_hint);
            // The current row is an index into the shown rows, so rowsOf(Negative) maps it to the
            // detail-set row whose code is looked up in id_pap. A row out of range, such as -1
            // with no current cell, or an empty FULL_DESC clears the hint.
            connect(grid, &QTableWidget::currentCellChanged, this, [this](int row) {
                const std::vector<int> rows = m_reading.rowsOf(Group::Negative);
                const DetailSet *set = m_reading.detailSet(CytologyReading::kFindings);
                QString full;
                if (row >= 0 && row < int(rows.size()))
                    guarded(this, [&] {
                        full = m_dm.main()
                                   .scalar(QStringLiteral("SELECT FULL_DESC FROM id_pap WHERE ID_TYPE = 'CATE_2' AND ID_CODE = ?"),
                                           {set->rows[size_t(rows[size_t(row)])].code})
                                   .toString();
                    });
                m_hint->setText(full.isEmpty() ? QString() : QStringLiteral("Hint : ") + full);
            });
        }
        p->addWidget(grid, 1);
        // Clear All empties only its own group and is made for editing.
        makeButton(clear, QStringLiteral("Clear All"), 0, When::Editing);
        connect(button(clear), &QPushButton::clicked, this, [this, g] { act([this, g] { m_reading.clearAll(g); }); });
        p->addWidget(button(clear), 0, Qt::AlignLeft);
        m_findings->addTab(page, QString::fromUtf8(caption));
    }
    addField(CytologyReading::kFindings, m_findings);
    v->addWidget(m_findings, 1);
    v->addWidget(new QLabel(QStringLiteral("สรุปผล")));
    m_summary = new QPlainTextEdit;
    // Read-only; showRest fills it from m_reading.summary().
    m_summary->setReadOnly(true);
    m_summary->setFocusPolicy(Qt::NoFocus); // derived from the ticks: nothing to type, no stop for Enter
    // About three lines tall, plus 12 pixels for the frame.
    m_summary->setMaximumHeight(3 * m_summary->fontMetrics().lineSpacing() + 12);
    v->addWidget(m_summary);

    auto *recommend = new QGroupBox(QStringLiteral("Recommendation"));
    auto *r = new QGridLayout(recommend);
    tighten(r);
    auto *recommendList = new QComboBox;
    binder().code(recommendList, QStringLiteral("RECOMMEND"), m_dm.lookup(Lookup::qidrecom));
    m_recommend = recommendList;
    recommendList->installEventFilter(this); // entered while empty: the guideline's choice
    makeButton(Recommend, QStringLiteral("เลือกคำแนะนำตามแนวทาง"), 0, When::Editing);
    auto *comment = new QPlainTextEdit;
    binder().memo(comment, QStringLiteral("COMMENT_DESC"));
    comment->setTabChangesFocus(true); // Tab goes on to the readers
    comment->setMaximumHeight(3 * comment->fontMetrics().lineSpacing() + 12);
    m_recommendSetup = CodeListButton(m_dm, QStringLiteral("กำหนดเพิ่ม"), CodeTable::Pap, "RECOM", CodeOrder::CriteriaDescThenCode,
                                      QStringLiteral("คำแนะนำ"), QStringLiteral("คำแนะนำ"), *this);
    r->addWidget(recommendList, 0, 0, 1, 3);
    r->addWidget(button(Recommend), 1, 1);
    r->addWidget(m_recommendSetup, 1, 2);
    r->addWidget(new QLabel(QStringLiteral("Comment")), 1, 0);
    r->addWidget(comment, 2, 0, 1, 3);
    r->setColumnStretch(0, 1);
    v->addWidget(recommend);
    return panel;
}

QWidget *Tfrpaplab::buildReaders()
{
    auto *group = new QGroupBox(QStringLiteral("ผู้ปฏิบัติ"));
    auto *g = new QGridLayout(group);
    tighten(g);
    // For each reader: its caption, the bound column, the lookup that fills the list, and the
    // staff list its set-up button edits.
    const std::tuple<const char *, const char *, Lookup, StaffList> readers[] = {
        {"Screener", "SCREENER_CODE", Lookup::qidLab, StaffList::Screeners},
        {"Cytotechnologist", "CYTO_CODE", Lookup::qidcyto, StaffList::Cytologists},
        {"Pathologist", "PATHO_CODE", Lookup::qidpatho, StaffList::Pathologists},
        {"ผู้บันทึก", "LAB_USER_UPDATE", Lookup::qidkeyin, StaffList::Recorders}};
    // Two to a line: caption, list, its set-up button.
    int i = 0;
    for (const auto &[caption, column, list, staff] : readers) {
        auto *box = new QComboBox;
        binder().code(box, QString::fromLatin1(column), m_dm.lookup(list));
        auto *setup = smallButton(QStringLiteral("กำหนด"));
        // Copied for capture, as with the findings pages.
        const StaffList which = staff;
        connect(setup, &QPushButton::clicked, this, [this, which] { act([this, which] { ShowStaffEditor(m_dm, which, this); }); });
        m_readerLists.push_back(box);
        m_readerSetups.push_back(setup);
        // Two readers per line. For example, the Cytotechnologist (i=1) goes on row 0 from column
        // 3, and the Pathologist (i=2) on row 1 from column 0.
        const int row = i / 2, column0 = (i % 2) * 3;
        g->addWidget(new QLabel(QString::fromUtf8(caption)), row, column0);
        g->addWidget(box, row, column0 + 1);
        g->addWidget(setup, row, column0 + 2);
        g->setColumnStretch(column0 + 1, 1);
        ++i;
    }
    return group;
}

void Tfrpaplab::orderFields()
{
    // Tab and Enter go through the fields as they are read: the smear's search,
    // the reading, the limitations, the page of findings in front, the
    // recommendation and comment, then the readers.
    std::vector<QWidget *> order = {m_papBox, button(FindPap), m_nameBox, button(FindName)};
    for (const char *column : {"CYTO_NO", "HOSPITAL_LAB_CODE"})
        order.push_back(binder().widgetOf(QString::fromLatin1(column)));
    order.push_back(m_labUnit->findChild<QPushButton *>());
    for (const char *column : {"RECEIVE_DATE", "REPORT_DATE"})
        order.push_back(binder().widgetOf(QString::fromLatin1(column)));
    for (QComboBox *box : m_boxes)
        order.push_back(box);
    order.push_back(limitations());
    order.push_back(m_findings);
    for (const auto &[group, clear] : {std::pair{Group::Negative, ClearNegative}, std::pair{Group::Squamous, ClearSquamous},
                                       std::pair{Group::Glandular, ClearGlandular}, std::pair{Group::Other, ClearOther}}) {
        order.push_back(grid(group));
        order.push_back(button(clear));
    }
    order.insert(order.end(), {m_recommend, button(Recommend), m_recommendSetup, binder().widgetOf(QStringLiteral("COMMENT_DESC"))});
    for (size_t i = 0; i < m_readerLists.size(); ++i)
        order.insert(order.end(), {m_readerLists[i], m_readerSetups[i]});
    // Links each widget to the next. A pair with a null entry is skipped, so a widget not found
    // leaves no link on either side of it.
    for (size_t i = 1; i < order.size(); ++i)
        if (order[i - 1] && order[i])
            setTabOrder(order[i - 1], order[i]);
}

// at() throws for a group without a grid.
QTableWidget *Tfrpaplab::grid(Group group) const { return m_grids.at(1 + size_t(group)); }

QTableWidget *Tfrpaplab::limitations() const { return m_grids.front(); }

QWidget *Tfrpaplab::labUnit() const { return m_labUnit; }

// Returns whether the reading took the smear. A new reading puts the focus on Cyto No.
bool Tfrpaplab::openSmear(const QString &trNo)
{
    bool taken = false;
    act([&] { taken = m_reading.takeSmear(trNo); });
    if (taken && m_reading.state() == EditState::Insert)
        binder().widgetOf(QStringLiteral("CYTO_NO"))->setFocus();
    return taken;
}

bool Tfrpaplab::openEmbedded(const QString &trNo, const QString &labManualNo, const QString &labCode, const QString &labName)
{
    bool taken = false;
    act([&] { taken = m_reading.startEmbedded(trNo, labManualNo, labCode, labName); });
    return taken;
}

// The search runs before any dialog, so the row count is known. Exactly one match with showAlways
// false skips the dialog and takes that match; otherwise anything but OK stops here.
void Tfrpaplab::findSmear(const CytologyLookupConditions &conditions, bool showAlways)
{
    TFrinqpaplab lookup(m_dm, this);
    lookup.setConditions(conditions);
    lookup.search();
    if (showAlways || lookup.rowCount() != 1) {
        if (runModal(lookup) != kResultOk)
            return;
    }
    const QString trNo = lookup.selectedTrNo();
    // No row picked gives a red message and opens nothing.
    if (trNo.isEmpty()) {
        ShowDlg1Button(QStringLiteral("บันทึกผลอ่านเซลล์วิทยา"), QStringLiteral("โปรดเลือกข้อมูลที่ต้องการบันทึก"), QStringLiteral("Red"),
                       this);
        return;
    }
    openSmear(trNo);
}

// Stops with nothing done when no registration callback is set, when the reading gives no
// reference, or when the callback returns an empty number.
void Tfrpaplab::registerSmear()
{
    if (!m_registration)
        return;
    const std::optional<QString> reference = m_reading.smearReference();
    if (!reference)
        return;
    // The smear saved there is opened here by its own number (the reference is
    // its paper number, not its number).
    const QString trNo = m_registration(*reference);
    if (trNo.isEmpty())
        return;
    // The new number is put in the search box and looked up as if typed, without the dialog when
    // it alone matches.
    m_papBox->setText(trNo);
    findSmear(CytologyLookup::forSmear(trNo), false);
}

void Tfrpaplab::save()
{
    // embedded is read before saving, so the choice to close uses the state the save started from.
    // An embedded window closes only when saveRecord succeeds.
    const bool embedded = m_reading.embedded();
    if (saveRecord() && embedded)
        accept(); // back to the window that asked for the reading
}

void Tfrpaplab::cancel()
{
    // Read before cancelling, as in save. An embedded window is then rejected, and the search
    // boxes are always emptied.
    const bool embedded = m_reading.embedded();
    act([this] { m_reading.cancel(); });
    m_papBox->clear();
    m_nameBox->clear();
    if (embedded)
        reject();
}

void Tfrpaplab::columnChanged(const QString &column)
{
    // Only a change to one of the choice boxes' columns redraws the record; other columns are
    // ignored here.
    for (int b = 0; b < CytologyReading::BoxCount; ++b)
        if (column == m_reading.choice(b).column) {
            // A PosNeg of "2" is the value that shows the abnormal pages in showRest; page 1 is
            // brought forward.
            if (b == CytologyReading::PosNeg && m_reading.text(column) == QLatin1String("2"))
                m_findings->setCurrentIndex(1); // the squamous page in front
            showRecord();
            return;
        }
}

bool Tfrpaplab::eventFilter(QObject *watched, QEvent *event)
{
    // Entering an empty recommendation while editing fills in the guideline's choice. Nothing is
    // done while showing() is true.
    if (watched == m_recommend && event->type() == QEvent::FocusIn && m_reading.editing()
        && m_reading.text(QStringLiteral("RECOMMEND")).isEmpty() && !showing())
        act([this] { m_reading.recommendByGuideline(); });
    // Leaving a grid of findings refreshes the summary.
    if (event->type() == QEvent::FocusOut && m_reading.editing() && !showing())
        for (size_t i = 1; i < m_grids.size(); ++i)
            if (watched == m_grids[i]) {
                act([this] { m_reading.summarise(); });
                break;
            }
    // Every event still goes on to the base filter.
    return EntryWindow::eventFilter(watched, event);
}

void Tfrpaplab::showRest()
{
    const std::map<QString, QString> smear = {
        {"full_pap", m_reading.fullPap()},
        {"full_name", m_reading.fullName()},
        {"ID_NO", m_reading.smearText("ID_NO")},
        {"AGE", m_reading.smearText("AGE")},
        {"PAP_NO", m_reading.smearText("PAP_NO")},
        {"OBTAIN_DATE", db::thaiStoredDate(m_reading.smearText("OBTAIN_DATE"))},
        {"full_hospital_name", m_reading.smearLoaded() ? m_reading.fullHospitalName() : QString()}};
    for (const auto &[column, text] : smear)
        m_smearLabels.at(column)->setText(text);
    m_labName->setText(m_reading.hosLabNameCw());
    // The reading-unit chooser appears only for an embedded reading.
    m_labUnit->setVisible(m_reading.embedded());
    // The presence choice for a satisfactory specimen, else the processed/reject one.
    const bool satisfactory = m_reading.text(QStringLiteral("ADEQUACY")) == QLatin1String("010");
    m_boxes[CytologyReading::Presence]->setVisible(satisfactory);
    m_boxes[CytologyReading::Reject]->setVisible(!satisfactory);
    for (DetailGrid *grid : m_grids)
        grid->showRows();
    // The abnormal pages only for an abnormal reading.
    const bool abnormal = m_reading.text(QStringLiteral("POS_NEG")) == QLatin1String("2");
    // Pages 1 to 3 are hidden unless POS_NEG is "2". The current page returns to the negative one,
    // so a hidden page is never left in front.
    for (int page = 1; page < m_findings->count(); ++page)
        m_findings->setTabVisible(page, abnormal);
    if (!abnormal)
        m_findings->setCurrentIndex(0);
    m_summary->setPlainText(m_reading.summary());

    const EntryRecord::Buttons on = m_reading.buttons();
    // Read needs browsing and a loaded smear. AddPap needs browsing and a registration callback.
    button(Read)->setEnabled(on.browsing && m_reading.smearLoaded());
    button(AddPap)->setEnabled(on.browsing && m_registration);
}

QStringList Tfrpaplab::shownStatus() const
{
    // Nothing about a reading until one is open.
    return m_reading.loaded() || m_reading.editing() ? m_reading.statusTexts() : QStringList();
}

void linkCytologyWindows()
{
    WindowLinks &links = windowLinks();
    // Each link makes a window local to the call and runs it modally only when the smear was
    // opened; the window is destroyed when the call returns.
    links.reading = [](Tdm &dm, const QString &trNo, QWidget *parent) {
        Tfrpaplab lab(dm, parent);
        if (lab.openSmear(trNo))
            runModal(lab);
    };
    links.newReading = [](Tdm &dm, const QString &trNo, const QString &labManualNo, const QString &labCode,
                          const QString &labName, QWidget *parent) {
        Tfrpaplab lab(dm, parent);
        if (lab.openEmbedded(trNo, labManualNo, labCode, labName))
            runModal(lab);
    };
}

} // namespace tavek::ui
