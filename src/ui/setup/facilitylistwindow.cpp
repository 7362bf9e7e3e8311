/*
 * Builds the facility-list dialog over one FacilityList, which holds the candidate rows, their
 * ticks and the unit's local list. Choosing a province, district, pick-list entry or name search
 * result replaces the candidates. Ticking followed by Copy selected moves the ticked candidates
 * into the local list, and the delete buttons remove rows from it. After each change to the list,
 * showCandidates or showLocal rebuilds the matching grid from scratch. The grids therefore keep no
 * state of their own beyond the current row.
 */
#include "ui/setup/facilitylistwindow.h"

#include "ui/db/combofilter.h"
#include "ui/shared/messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavek::ui {

namespace {

// The name column takes the room left by the others.
QTableWidget *facilityGrid(const QStringList &headings)
{
    // The grid starts with no rows; showCandidates and showLocal set the row count each time they
    // redraw.
    auto *grid = new QTableWidget(0, int(headings.size()));
    grid->setHorizontalHeaderLabels(headings);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The stretched section is found by its heading text, so it follows the name column wherever
    // it sits: column 1 in the candidate grid and column 0 in the local grid.
    grid->horizontalHeader()->setSectionResizeMode(int(headings.indexOf(QStringLiteral("ชื่อสถานบริการ"))), QHeaderView::Stretch);
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid is read-only, so the tick column changes only through the click handlers and the
    // redraw that follows them.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setMinimumSize(420, 200);
    return grid;
}

// Name, title and code of a facility in the columns from first.
void putFacility(QTableWidget *grid, int row, int first, const Facility &f)
{
    // Each call creates new items, and the table takes ownership of them.
    grid->setItem(row, first, new QTableWidgetItem(f.name));
    grid->setItem(row, first + 1, new QTableWidgetItem(f.title));
    grid->setItem(row, first + 2, new QTableWidgetItem(f.code));
}

// A pick list of facilities: name and title side by side, the code as value.
void fillFacilities(QComboBox *box, const std::vector<Facility> &rows)
{
    // Signals are blocked while the list is rebuilt. Setting index −1 at the end leaves nothing
    // chosen, so the user's first choice is what fires activated.
    const QSignalBlocker block(box);
    box->clear();
    for (const Facility &f : rows)
        box->addItem(f.name + QStringLiteral("  ") + f.title + QStringLiteral("  [") + f.code + u']', f.code);
    box->setCurrentIndex(-1);
}

QLabel *heading(const QString &text)
{
    auto *label = new QLabel(text);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

} // namespace

// Builds both panels, gives every button its caption, wires every control, and then fills both
// grids from m_list's current state.
Tfrhoslocal::Tfrhoslocal(Tdm &tdm, QWidget *parent)
    : QDialog(parent), m_list(tdm), m_province(new QComboBox), m_district(new QComboBox), m_pick(new QComboBox),
      m_nameText(new QLineEdit), m_nameList(new QComboBox),
      m_candidates(facilityGrid({QStringLiteral("เลือก"), QStringLiteral("ชื่อสถานบริการ"), QStringLiteral("ประเภท"),
                                 QStringLiteral("รหัส")})),
      m_local(facilityGrid({QStringLiteral("ชื่อสถานบริการ"), QStringLiteral("ประเภท"), QStringLiteral("รหัส")}))
{
    setWindowTitle(QStringLiteral("กำหนดรายชื่อสถานบริการในพื้นที่/ติดต่อ"));
    // The captions are listed in Button order, so captions[b] labels m_buttons[b]. A new Button
    // value needs a caption in the same position.
    const char16_t *captions[ButtonCount] = {u"เลือกทั้งหมด", u"ไม่เลือกทั้งหมด", u"Copy selected",
                                             u"ลบบรรทัด",    u"ลบทั้งหมด",      u"F10:กลับหน้าจอหลัก"};
    for (int b = 0; b < ButtonCount; ++b) {
        m_buttons[b] = new QPushButton(QString::fromUtf16(captions[b]));
        // Auto-default is turned off so that Enter in a box or grid does not press one of these
        // buttons.
        m_buttons[b]->setAutoDefault(false);
    }
    // F10 clicks the Close button, which accepts the dialog.
    m_keys.bind(Qt::Key_F10, m_buttons[Close]);
    m_keys.install(this);

    // The leading entry has empty data and stands for "no province". provinceChosen treats empty
    // data as no choice.
    m_province->addItem(QString(), QString());
    for (const AreaEntry &p : m_list.provinces())
        m_province->addItem(p.name, p.code);
    for (QComboBox *box : {m_province, m_district, m_pick, m_nameList}) {
        box->setMaxVisibleItems(20);
        box->setMinimumWidth(300);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        enableTypeToFilter(box);
    }

    auto *place = new QGroupBox(QStringLiteral("สถานที่ตั้งของสถานบริการ"));
    auto *placeForm = new QFormLayout(place);
    placeForm->addRow(QStringLiteral("จังหวัด"), m_province);
    placeForm->addRow(QStringLiteral("อำเภอ"), m_district);
    placeForm->addRow(QStringLiteral("ชื่อสถานบริการ"), m_pick);
    auto *search = new QGroupBox(QStringLiteral("ค้นหาสถานบริการ"));
    auto *searchRow = new QHBoxLayout(search);
    m_nameText->setPlaceholderText(QStringLiteral("ชื่อหรือบางส่วนของชื่อ"));
    searchRow->addWidget(m_nameText, 1);
    searchRow->addWidget(m_nameList, 2);
    auto *tickRow = new QHBoxLayout;
    for (Button b : {TickAll, UntickAll, CopySelected})
        tickRow->addWidget(m_buttons[b]);
    tickRow->addStretch();

    auto *left = new QVBoxLayout;
    left->addWidget(heading(QStringLiteral("เงื่อนไขการค้นหาสถานบริการ")));
    left->addWidget(place);
    left->addWidget(search);
    left->addLayout(tickRow);
    left->addWidget(m_candidates, 1);

    auto *deleteRow = new QHBoxLayout;
    deleteRow->addWidget(m_buttons[DeleteRow]);
    deleteRow->addWidget(m_buttons[DeleteAll]);
    deleteRow->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(heading(QStringLiteral("รายชื่อสถานบริการในพื้นที่ / ติดต่อ")));
    right->addLayout(deleteRow);
    right->addWidget(m_local, 1);

    auto *top = new QHBoxLayout;
    top->addWidget(m_buttons[Close]);
    top->addStretch();
    auto *panels = new QHBoxLayout;
    panels->addLayout(left, 1);
    panels->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(panels, 1);
    m_local->horizontalHeader()->setSectionsClickable(true);

    connect(m_province, &QComboBox::currentIndexChanged, this, &Tfrhoslocal::provinceChosen);
    connect(m_district, &QComboBox::currentIndexChanged, this, &Tfrhoslocal::districtChosen);
    // activated fires only on a user choice, so refilling the pick list or name list in code never
    // narrows the candidates to one facility.
    connect(m_pick, &QComboBox::activated, this, [this](int index) { showOne(m_pick->itemData(index).toString()); });
    connect(m_nameList, &QComboBox::activated, this, [this](int index) { showOne(m_nameList->itemData(index).toString()); });
    connect(m_nameText, &QLineEdit::editingFinished, this, &Tfrhoslocal::searchName);
    // Only a click in the tick column (column 0) toggles the row. Clicks on the other columns only
    // select.
    connect(m_candidates, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column != 0)
            return;
        m_list.setTicked(row, !m_list.ticked(row));
        showCandidates();
    });
    connect(m_candidates, &QTableWidget::cellActivated, this, [this](int row) {
        m_list.setTicked(row, !m_list.ticked(row)); // Enter or a double click toggles from the keyboard
        showCandidates();
    });
    connect(m_buttons[TickAll], &QPushButton::clicked, this, [this] {
        m_list.tickAll(true);
        showCandidates();
    });
    connect(m_buttons[UntickAll], &QPushButton::clicked, this, [this] {
        m_list.tickAll(false);
        showCandidates();
    });
    // Both grids are redrawn even when copyTicked throws inside guarded, so they show whatever the
    // list holds afterwards.
    connect(m_buttons[CopySelected], &QPushButton::clicked, this, [this] {
        guarded(this, [this] { m_list.copyTicked(); });
        showCandidates();
        showLocal();
    });
    connect(m_buttons[DeleteRow], &QPushButton::clicked, this, &Tfrhoslocal::onDeleteRow);
    connect(m_buttons[DeleteAll], &QPushButton::clicked, this, &Tfrhoslocal::onDeleteAll);
    connect(m_buttons[Close], &QPushButton::clicked, this, &QDialog::accept);
    // Header columns 0, 1 and 2 map to name, title and code order, matching the local grid's three
    // headings.
    connect(m_local->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        static const FacilityList::Order orders[] = {FacilityList::Order::Name, FacilityList::Order::Title, FacilityList::Order::Code};
        guarded(this, [&] { m_list.setOrder(orders[column]); });
        showLocal();
    });
    showCandidates();
    showLocal();
}

void Tfrhoslocal::keyPressEvent(QKeyEvent *event)
{
    // Enter on the candidate grid ticks its row; elsewhere it moves on.
    if (focusWidget() == m_candidates && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        return event->accept();
    // Function keys are offered to FunctionKeys first. Anything it does not take goes to QDialog's
    // own handling, such as Escape.
    if (!m_keys.handle(this, event))
        QDialog::keyPressEvent(event);
}

// Rebuilds the district list for the chosen province with signals blocked. districtChosen is then
// called once, directly, at the end.
void Tfrhoslocal::provinceChosen()
{
    const QString province = m_province->currentData().toString();
    {
        const QSignalBlocker block(m_district);
        m_district->clear();
        m_district->addItem(QString(), QString());
        // With no province chosen, only the empty district entry remains.
        if (!province.isEmpty())
            for (const AreaEntry &d : m_list.districts(province))
                m_district->addItem(d.name, d.code);
        m_district->setCurrentIndex(0);
    }
    districtChosen();
}

void Tfrhoslocal::districtChosen()
{
    const QString district = m_district->currentData().toString();
    // An empty district falls back to the province's code. So choosing a province and leaving the
    // district blank calls inArea with the province code and lists its whole area.
    const auto rows = m_list.inArea(district.isEmpty() ? m_province->currentData().toString() : district);
    fillFacilities(m_pick, rows);
    // The pick list and the candidate grid are filled from the same rows.
    m_list.setCandidates(rows);
    showCandidates();
}

void Tfrhoslocal::showOne(const QString &code)
{
    // Empty item data belongs to no facility, so the candidates stay as they are.
    if (code.isEmpty())
        return;
    m_list.setCandidates(m_list.withCode(code));
    showCandidates();
}

void Tfrhoslocal::searchName()
{
    const QString text = m_nameText->text().trimmed();
    if (text.isEmpty() || text == m_searched)
        return; // leaving the box again without a change searches nothing new
    // m_searched is updated before the search runs, so a search that finds nothing is not repeated
    // when the same text is left again.
    m_searched = text;
    const auto rows = m_list.named(text);
    fillFacilities(m_nameList, rows);
    // When nothing matches, the name list stays empty and the not-found message is shown.
    if (rows.empty()) {
        ShowDlg1Button(FacilityList::kSearchTitle, FacilityList::notFoundText(text), QString(), this);
        return;
    }
    m_nameList->setCurrentIndex(0); // positioned, not yet picked
    m_nameList->setFocus();
    // The popup opens only while the dialog is on screen.
    if (isVisible())
        m_nameList->showPopup();
}

// Redraws every candidate row from m_list. Column 0 gets a check item read from ticked(r), and
// columns 1 to 3 get the facility. The tick and copy buttons are enabled only when there is at
// least one candidate.
void Tfrhoslocal::showCandidates()
{
    const QSignalBlocker block(m_candidates);
    const auto &rows = m_list.candidates();
    m_candidates->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        auto *tick = new QTableWidgetItem;
        tick->setCheckState(m_list.ticked(r) ? Qt::Checked : Qt::Unchecked);
        // The flags leave out ItemIsUserCheckable, so the box only shows the state. Toggling goes
        // through m_list in the click handlers and is then shown by this redraw.
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_candidates->setItem(r, 0, tick);
        putFacility(m_candidates, r, 1, rows[size_t(r)]);
    }
    m_buttons[CopySelected]->setEnabled(!rows.empty());
    m_buttons[TickAll]->setEnabled(!rows.empty());
    m_buttons[UntickAll]->setEnabled(!rows.empty());
}

void Tfrhoslocal::showLocal()
{
    const QSignalBlocker block(m_local);
    // The current row is kept across the redraw and clamped into range. For example, row 5 of a
    // list that shrinks to 3 rows becomes row 2.
    const int current = m_local->currentRow();
    const auto &rows = m_list.local();
    m_local->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r)
        putFacility(m_local, r, 0, rows[size_t(r)]);
    if (!rows.empty())
        m_local->setCurrentCell(std::clamp(current, 0, int(rows.size()) - 1), 0);
    m_buttons[DeleteRow]->setEnabled(!rows.empty());
    m_buttons[DeleteAll]->setEnabled(!rows.empty());
}

void Tfrhoslocal::onDeleteRow()
{
    const int row = m_local->currentRow();
    // When deleteRefusal returns a message, that message is shown and nothing is removed.
    if (const auto refusal = m_list.deleteRefusal(row)) {
        ShowDlg1Button(FacilityList::kDeleteTitle, *refusal, QStringLiteral("Red"), this);
        return;
    }
    guarded(this, [&] { m_list.remove(row); });
    showLocal();
}

void Tfrhoslocal::onDeleteAll()
{
    // Written at once, so it is asked first.
    if (ShowDlg2Button(FacilityList::kDeleteTitle, FacilityList::kDeleteAllQuestion, QStringLiteral("Blue"), this) != kResultOk)
        return;
    // The local grid is redrawn whether or not the removal throws inside guarded.
    guarded(this, [this] { m_list.removeAllButOwnUnit(); });
    showLocal();
}

// The window lives on the stack for the length of the modal run, and guarded wraps both its
// construction and the run.
void ShowFacilityList(Tdm &tdm, QWidget *parent)
{
    guarded(parent, [&] {
        Tfrhoslocal window(tdm, parent);
        runModal(window);
    });
}

} // namespace tavek::ui
