/*
 * Lists the referrals and treatments that were received, filtered by clinic, unit, intake dates,
 * patient name, treated state and closed state. From the list a user can add, edit, delete or
 * close a record, view a patient's history and print. Each action runs inside guarded and ends
 * with search, which reloads the ReceivingListModel and puts the selection back on the same
 * record. Each add, edit or delete builds its own receiving-side FollowRecord, whose
 * WindowServices question callback returns 2. The record lives only as long as that call.
 */
#include "ui/followup/freceiverefer.h"
#include "core/setup/firststart.h"

#include "core/app/datamod.h"
#include "core/app/lookups.h"
#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/followup/followrecord.h"
#include "core/followup/followupprint.h"
#include "ui/pickers/codelisteditorwindow.h"
#include "ui/db/lookupgrid.h"
#include "ui/db/thaidateedit.h"
#include "ui/entry/windowservices.h"
#include "ui/followup/factivity.h"
#include "ui/followup/ffollow2.h"
#include "ui/followup/referralimportwindow.h"
#include "ui/reports/printpreview.h"
#include "ui/shared/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavek::ui {

namespace {

// One list column: its header caption and the model field it shows. The array order is also the
// header section order used when a header is clicked for sorting.
struct ListColumn {
    const char *caption, *column;
};
const ListColumn kColumns[] = {
    {"วันที่", "TR_DATE"},           {"ชื่อ-นามสกุลผู้ป่วย", "full_name"}, {"วันเดือนปีเกิด", "BIRTH_STRING"}, {"อายุ", "AGE"},
    {"Refer\nมาจากสถานพยาบาล", "refer_hos_name2"}, {"สิทธิการรักษา", "PATENT_NAME"}, {"เหตุผล\nในการ Refer", "reason_name2"},
    {"การรักษา", "treat"},
};

// The buttons are not auto-default, so Enter in a search box does not press one. The height leaves
// room for the two-line captions.
QPushButton *captioned(const QString &caption)
{
    auto *b = new QPushButton(caption);
    b->setAutoDefault(false);
    b->setMinimumHeight(44);
    return b;
}


} // namespace

Tfrreceiverefer::Tfrreceiverefer(Tdm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setWindowTitle(QStringLiteral("บันทึกรับส่งต่อจากสถานพยาบาลอื่น-บันทึกรักษาผู้ป่วย"));
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    m_buttons[AddImport] = captioned(QStringLiteral("รับ Refer\nจากการ Import"));
    m_buttons[AddNew] = captioned(QStringLiteral("รับ Refer/รับรักษา\nโดยไม่มีการ Import"));
    m_buttons[Edit] = captioned(QStringLiteral("บันทึกเพิ่มเติม\n/แก้ไข"));
    m_buttons[Delete] = captioned(QStringLiteral("ลบการรับ Refer\n/รับรักษา"));
    m_buttons[History] = captioned(QStringLiteral("ประวัติ\nการตรวจ"));
    m_buttons[Print] = captioned(QStringLiteral("พิมพ์"));
    m_buttons[Clinics] = captioned(QStringLiteral("กำหนดคลีนิก"));
    m_buttons[Back] = captioned(QStringLiteral("กลับ\nหน้าจอหลัก"));
    // The action buttons sit at the left, and Back sits alone at the far right after the stretch.
    for (Button b : {AddImport, AddNew, Edit, Delete, History, Print, Clinics})
        buttons->addWidget(m_buttons[b]);
    buttons->addStretch();
    buttons->addWidget(m_buttons[Back]);
    layout->addLayout(buttons);

    auto *f = new QGridLayout;
    m_clinic = new QComboBox;
    // The empty first item means no clinic is chosen, and its text goes into the conditions as it
    // is.
    m_clinic->addItem(QString());
    LookupModel &clinics = dm.lookup(Lookup::qidclinic);
    for (int i = 0; i < clinics.rowCount(); ++i)
        m_clinic->addItem(clinics.value(i, QStringLiteral("ID_DESC")).toString());
    m_unit = new QLineEdit(dm.values().org_code);
    m_all = new QRadioButton(QStringLiteral("ทุกวันที่"));
    m_range = new QRadioButton(QStringLiteral("ระบุช่วงวันที่"));
    // The range is chosen at the start, with both dates today, so the first search shows only
    // today's intake.
    m_range->setChecked(true);
    m_from = new ThaiDateEdit;
    m_to = new ThaiDateEdit;
    m_from->setDate(QDate::currentDate());
    m_to->setDate(QDate::currentDate());
    m_first = new QLineEdit;
    m_last = new QLineEdit;
    m_treated = new QComboBox;
    m_treated->addItems({QStringLiteral("ทั้งหมด"), QStringLiteral("เฉพาะที่บันทึกการรักษา"), QStringLiteral("เฉพาะที่ยังไม่บันทึกการรักษา")});
    m_withClosed = new QCheckBox(QStringLiteral("แสดงรายชื่อที่ปิดรายการแล้วด้วย"));
    m_buttons[Search] = captioned(QStringLiteral("ค้นหารายการรับเข้า"));
    f->addWidget(new QLabel(QStringLiteral("ชื่อคลีนิก")), 0, 0);
    f->addWidget(m_clinic, 0, 1);
    f->addWidget(new QLabel(QStringLiteral("ชื่อสถานพยาบาล")), 0, 2);
    f->addWidget(m_unit, 0, 3);
    f->addWidget(new QLabel(QStringLiteral("วันที่รับเข้า")), 0, 4);
    f->addWidget(m_all, 0, 5);
    f->addWidget(m_range, 0, 6);
    auto *dates = new QHBoxLayout; // the two dates side by side
    dates->addWidget(m_from);
    dates->addWidget(new QLabel(QStringLiteral("-")));
    dates->addWidget(m_to);
    dates->addStretch();
    f->addLayout(dates, 0, 7, 1, 2);
    f->addWidget(new QLabel(QStringLiteral("ค้นหาผู้ป่วย  ชื่อ")), 1, 0);
    f->addWidget(m_first, 1, 1);
    f->addWidget(new QLabel(QStringLiteral("นามสกุล")), 1, 2);
    f->addWidget(m_last, 1, 3);
    f->addWidget(new QLabel(QStringLiteral("ประเภทผู้ป่วย")), 1, 4);
    f->addWidget(m_treated, 1, 5, 1, 2);
    f->addWidget(m_withClosed, 1, 7);
    f->addWidget(m_buttons[Search], 1, 8);
    layout->addLayout(f);

    auto *title = new QLabel(QStringLiteral("ร า ย ก า ร รั บ ผู้ ป่ ว ย"));
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() + 3);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    m_list = new ReceivingListModel(this);
    std::vector<std::pair<QString, QString>> shown;
    for (const ListColumn &c : kColumns)
        shown.emplace_back(QLatin1String(c.column), QString::fromUtf8(c.caption));
    m_list->setShownColumns(shown);
    m_grid = new QTableView;
    m_grid->setModel(m_list);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows of one height, whatever their length: a long list scrolls without
    // measuring every row; a long text shows whole in its tool tip.
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 10);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // There are seven widths for eight columns, and the last column stretches to fill the rest.
    const int widths[] = {110, 200, 110, 50, 200, 120, 160};
    for (int i = 0; i < int(std::size(widths)); ++i)
        m_grid->setColumnWidth(i, widths[i]);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_grid, 1);
    m_footer = new QLabel;
    layout->addWidget(m_footer);

    connect(m_buttons[Search], &QPushButton::clicked, this, [this] { guarded(this, [this] { search(); }); });
    // Every change of a condition searches again: a choice at once, a typed box
    // on leaving it. A date that is not one was said by its field and waits.
    const auto searchAgain = [this] {
        if (m_from->holdsDate() && m_to->holdsDate())
            guarded(this, [this] { search(); });
    };
    connect(m_clinic, &QComboBox::activated, this, searchAgain);
    connect(m_treated, &QComboBox::activated, this, searchAgain);
    connect(m_all, &QRadioButton::clicked, this, searchAgain);
    connect(m_range, &QRadioButton::clicked, this, searchAgain);
    connect(m_withClosed, &QCheckBox::clicked, this, searchAgain);
    // The two date editors are line edits too, so they share the modified check and the
    // leave-to-search rule.
    for (QLineEdit *box : {static_cast<QLineEdit *>(m_from), static_cast<QLineEdit *>(m_to), m_unit, m_first, m_last})
        connect(box, &QLineEdit::editingFinished, this, [box, searchAgain] {
            // Leaving a box without typing does not search. Clearing the flag keeps a second leave
            // without typing from searching again.
            if (box->isModified()) {
                box->setModified(false);
                searchAgain();
            }
        });
    connect(m_buttons[AddImport], &QPushButton::clicked, this, [this] { guarded(this, [this] { addRecord(true); }); });
    connect(m_buttons[AddNew], &QPushButton::clicked, this, [this] { guarded(this, [this] { addRecord(false); }); });
    connect(m_buttons[Edit], &QPushButton::clicked, this, [this] { guarded(this, [this] { edit(); }); });
    connect(m_buttons[Delete], &QPushButton::clicked, this, [this] { guarded(this, [this] { remove(); }); });
    connect(m_buttons[History], &QPushButton::clicked, this, [this] { guarded(this, [this] { history(); }); });
    connect(m_buttons[Print], &QPushButton::clicked, this, [this] { guarded(this, [this] { print(); }); });
    connect(m_buttons[Back], &QPushButton::clicked, this, &QDialog::accept);
    connect(m_buttons[Clinics], &QPushButton::clicked, this, [this] {
        guarded(this, [this] {
            // After the clinic list is edited, the box is refilled from the lookup and the former
            // choice is set again by its text. A clinic no longer listed falls back to the empty
            // item.
            ShowCodeListEditor(m_dm, clinicListRequest(), this);
            const QString chosen = m_clinic->currentText();
            m_clinic->clear();
            m_clinic->addItem(QString());
            LookupModel &clinics = m_dm.lookup(Lookup::qidclinic);
            for (int i = 0; i < clinics.rowCount(); ++i)
                m_clinic->addItem(clinics.value(i, QStringLiteral("ID_DESC")).toString());
            m_clinic->setCurrentText(chosen);
        });
    });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        // A click on a sortable header makes that field the order for this search and every later
        // one. Other headers do nothing.
        const QString column = QLatin1String(kColumns[section].column);
        if (receivingSortable(column)) {
            m_order = column;
            guarded(this, [this] { search(); });
        }
    });
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        // The menu's only entry closes the current record.
        QAction *close = menu.addAction(QStringLiteral("ปิดรายการติดตาม"));
        if (menu.exec(m_grid->viewport()->mapToGlobal(at)) == close)
            guarded(this, [this] { closeRecord(); });
    });
    resize(1340, 700);
    // The list is filled once at opening, using today's range.
    search();
}

ReceivingConditions Tfrreceiverefer::conditions() const
{
    ReceivingConditions c;
    // The clinic is matched by its shown text. The treated choice maps by index onto
    // ReceivingConditions::Treated, so the combo items must keep that enum's order.
    c.clinic = m_clinic->currentText();
    c.unit = m_unit->text().trimmed();
    c.allDates = m_all->isChecked();
    c.from = m_from->date();
    c.to = m_to->date();
    c.firstName = m_first->text().trimmed();
    c.lastName = m_last->text().trimmed();
    c.treated = ReceivingConditions::Treated(m_treated->currentIndex());
    c.withClosed = m_withClosed->isChecked();
    // m_order is empty until a sortable header is clicked.
    c.order = m_order;
    return c;
}

void Tfrreceiverefer::search()
{
    // The current record and row are read before the reload replaces the rows.
    const QString current = currentTrNo();
    const int row = m_grid->currentIndex().row();
    m_list->search(m_dm.main(), conditions());
    selectAgain(current, row);
    // A long list is counted once its first screen is on show.
    showCountAfterFirstScreen(m_grid, m_list, [this](qint64 n) { m_footer->setText(QStringLiteral("จำนวน %1 ราย").arg(n)); });
}

// Example: row 120 was current in a model that fetches in batches. More is fetched until at least
// 121 rows are loaded, and then the old TR_NO is looked for among them. If it is gone, the same
// row index is chosen, clamped to the last row. With no former row it goes to row 0, and an empty
// list selects nothing, since the clamp gives -1.
void Tfrreceiverefer::selectAgain(const QString &trNo, int row)
{
    // The rows up to the former place are read; the record is looked for there.
    while (m_list->rowCount() <= row && m_list->canFetchMore())
        m_list->fetchMore();
    int found = -1;
    for (int i = 0; !trNo.isEmpty() && found < 0 && i < m_list->rowCount(); ++i)
        if (m_list->row(i).value(QStringLiteral("TR_NO")).toString() == trNo)
            found = i;
    if (found < 0)
        found = std::min(std::max(row, 0), m_list->rowCount() - 1);
    if (found >= 0)
        m_grid->selectRow(found);
}

QString Tfrreceiverefer::currentTrNo() const
{
    // No grid, or no current row, gives an empty record number.
    const int row = m_grid ? m_grid->currentIndex().row() : -1;
    return row >= 0 ? m_list->row(row).value(QStringLiteral("TR_NO")).toString() : QString();
}

void Tfrreceiverefer::addRecord(bool fromImport)
{
    WindowServices services(this, [](const QString &, QString *) { return 2; });
    FollowRecord record(m_dm, services, FollowRecord::Side::Receiving);
    // The new record starts with the chosen clinic's text, which is empty when no clinic is
    // chosen.
    record.startReceived(m_clinic->currentText());
    Tfrfollow2 window(m_dm, record, this);
    window.setWindowTitle(QStringLiteral("เพิ่มรายการรับส่งต่อ"));
    // This one pick serves twice: here for an import start, and inside the window for its own
    // import button. Cancelling it gives an empty number.
    const auto pick = [this]() {
        Tfrreferimp imp(m_dm, this);
        imp.search();
        return runModal(imp) == QDialog::Accepted ? imp.chosenTrNo() : QString();
    };
    window.setImportPick(pick);
    window.setHistory([this](const QString &idNo) {
        Tfractivity activity(m_dm, this);
        activity.setLookOnly();
        activity.load_common_name(idNo);
        runModal(activity);
    });
    if (fromImport) {
        // Nothing to receive when no referral was chosen or it cannot be taken
        // (already taken up): no empty record is opened in its place.
        const QString trNo = pick();
        bool taken = false;
        if (!trNo.isEmpty())
            window.act([&record, &taken, trNo] { taken = record.takeReferral(trNo); });
        if (!taken)
            return;
    }
    // Without import, the window opens on the freshly started record.
    runModal(window);
    // After a save, the range start moves to the saved date and the range is chosen, so the list
    // follows the day just entered.
    if (record.lastSavedDate().isValid()) {
        m_from->setDate(record.lastSavedDate());
        m_range->setChecked(true);
    }
    // The list is reread even when the entry was discarded.
    search();
}

void Tfrreceiverefer::edit()
{
    const QString trNo = currentTrNo();
    if (trNo.isEmpty())
        return;
    WindowServices services(this, [](const QString &, QString *) { return 2; });
    FollowRecord record(m_dm, services, FollowRecord::Side::Receiving);
    // The window opens only when the record loads and can be put into edit. Either way the list is
    // reread afterwards.
    if (record.load(trNo) && record.edit()) {
        Tfrfollow2 window(m_dm, record, this);
        window.setWindowTitle(QStringLiteral("บันทึกเพิ่มเติม/แก้ไขการรับส่งต่อ-การรักษา"));
        window.setHistory([this](const QString &idNo) {
            Tfractivity activity(m_dm, this);
            activity.setLookOnly();
            activity.load_common_name(idNo);
            runModal(activity);
        });
        runModal(window);
    }
    search();
}

void Tfrreceiverefer::remove()
{
    const QString trNo = currentTrNo();
    if (trNo.isEmpty())
        return;
    WindowServices services(this, [](const QString &, QString *) { return 2; });
    FollowRecord record(m_dm, services, FollowRecord::Side::Receiving);
    // The record is removed only when it loads. A failed load just rereads the list.
    if (record.load(trNo))
        record.remove();
    search();
}

void Tfrreceiverefer::closeRecord()
{
    const QString trNo = currentTrNo();
    if (trNo.isEmpty())
        return;
    // The record is closed straight in the database with the present time as an ISO date-time,
    // without building a FollowRecord.
    closeVisit(m_dm.main(), trNo, db::isoDateTime(QDateTime::currentDateTime()));
    search();
}

void Tfrreceiverefer::history()
{
    // History goes by the current row's ID_NO. With no current row, no window opens.
    const int row = m_grid->currentIndex().row();
    if (row < 0)
        return;
    Tfractivity activity(m_dm, this);
    activity.setLookOnly();
    activity.load_common_name(m_list->row(row).value(QStringLiteral("ID_NO")).toString());
    runModal(activity);
}

void Tfrreceiverefer::print()
{
    const ReceivingConditions c = conditions();
    // Print reruns the whole list under the same conditions, not only the rows loaded in the grid,
    // and hands the layout and data to the preview.
    const auto list = receivingPrintList(receivingList(m_dm.main(), c), c);
    PreviewReport(list.layout, list.data, this);
}

} // namespace tavek::ui
