/*
 * Lets the user look up exported files. The data set letter, the export dates and a part of the
 * file name form one set of conditions. The matching files fill the left grid, and the rows of the
 * current file fill the right view. The sort order set by clicking the file grid's headers is kept
 * between searches, and F2 and F4 to F7 work the five buttons.
 */
#include "ui/export/exportlogwindow.h"

#include "ui/db/lookupgrid.h"
#include "ui/db/thaidateedit.h"
#include "ui/reports/printpreview.h"
#include "ui/shared/messages.h"

#include "core/app/datamod.h"
#include "core/db/dates.h"
#include "core/db/pagedquery.h"
#include "core/error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavek::ui {

namespace {

// A read-only grid with one column per title, whole rows selected one at a time, and the last
// column stretched to the width.
QTableWidget *grid(const QStringList &titles)
{
    auto *g = new QTableWidget(0, int(titles.size()));
    g->setHorizontalHeaderLabels(titles);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

} // namespace

Tfrinqexport::Tfrinqexport(Tdm &dm, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_set(new QComboBox), m_from(new ThaiDateEdit), m_to(new ThaiDateEdit),
      m_allDates(new QCheckBox(QStringLiteral("ทุกวันที่"))), m_name(new QLineEdit),
      m_files(grid({QStringLiteral("ชื่อแฟ้ม"), QStringLiteral("วันที่ Export")})),
      m_recordRows(new db::LookupRowsModel(
          {QStringLiteral("ชื่อ-นามสกุล"), QStringLiteral("อายุ"), QStringLiteral("หน่วยบริการ"), QStringLiteral("รายละเอียด")}, this)),
      m_records(new QTableView)
{
    m_records->setModel(m_recordRows);
    keepKeyColumnsInSight(m_records, {0});
    m_records->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_records->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_records->setSelectionMode(QAbstractItemView::SingleSelection);
    m_records->verticalHeader()->hide();
    m_records->horizontalHeader()->setStretchLastSection(true);
    setWindowTitle(QStringLiteral("สอบถามรายการ Export"));
    // The first item stores an empty code, which leaves the letter condition unset (see
    // conditions).
    m_set->addItem(QStringLiteral("ทุกชุดข้อมูล"), QString());
    for (const char *letter : {"P", "C", "R", "T", "V", "O"})
        m_set->addItem(QString::fromLatin1(letter), QString::fromLatin1(letter));
    m_name->setMaxLength(50);
    m_allDates->setChecked(true);
    // The dates start one month back up to today, but stay disabled while all dates is ticked.
    m_from->setDate(QDate::currentDate().addMonths(-1));
    m_to->setDate(QDate::currentDate());
    auto dates = [this](bool all) {
        m_from->setEnabled(!all);
        m_to->setEnabled(!all);
    };
    // Called once by hand because setChecked above ran before the toggle was connected.
    dates(true);
    connect(m_allDates, &QCheckBox::toggled, this, dates);

    auto *boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("ชุดข้อมูล")), 0, 0);
    boxes->addWidget(m_set, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral("ชื่อแฟ้ม")), 0, 2);
    boxes->addWidget(m_name, 0, 3);
    boxes->addWidget(new QLabel(QStringLiteral("วันที่ Export")), 1, 0);
    boxes->addWidget(m_from, 1, 1);
    boxes->addWidget(new QLabel(QStringLiteral("ถึงวันที่")), 1, 2);
    boxes->addWidget(m_to, 1, 3);
    boxes->addWidget(m_allDates, 1, 4);
    boxes->setColumnStretch(5, 1);

    // Indexed by the Button values, so the order here must follow that enum and hold ButtonCount
    // entries.
    const char *captions[] = {"F2:ล้างเงื่อนไข", "F4:OK", "F5:กลับ", "F6:ค้นหา", "F7: พิมพ์"};
    auto *commands = new QHBoxLayout;
    for (int b = 0; b < ButtonCount; ++b) {
        m_buttons[b] = new QPushButton(QString::fromUtf8(captions[b]));
        m_buttons[b]->setAutoDefault(false);
        m_buttons[b]->setMinimumWidth(m_buttons[b]->fontMetrics().horizontalAdvance(m_buttons[b]->text()) + 28);
        commands->addWidget(m_buttons[b]);
    }
    commands->addStretch();

    auto *split = new QSplitter;
    split->addWidget(m_files);
    split->addWidget(m_records);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 5);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addLayout(commands);
    layout->addWidget(split, 1);

    connect(m_buttons[Search], &QPushButton::clicked, this, [this] { search(); });
    connect(m_buttons[Clear], &QPushButton::clicked, this, [this] {
        m_set->setCurrentIndex(0);
        m_name->clear();
        m_allDates->setChecked(true);
    });
    connect(m_buttons[Ok], &QPushButton::clicked, this, [this] { accept(); });
    connect(m_buttons[Back], &QPushButton::clicked, this, [this] { reject(); });
    connect(m_buttons[Print], &QPushButton::clicked, this, [this] { print(); });
    connect(m_files, &QTableWidget::currentCellChanged, this, [this] { showFile(); });
    // A second click on the sorted column flips the direction; a new column starts ascending for
    // the name and descending for the date. For example, a first click on the date header gives
    // export_date descending, and clicking it again gives ascending.
    connect(m_files->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        const QString order = column == 0 ? QStringLiteral("file_export") : QStringLiteral("export_date");
        m_order.descending = m_order.order == order ? !m_order.descending : column == 1;
        m_order.order = order;
        search();
    });
    const std::pair<int, Button> keys[] = {
        {Qt::Key_F2, Clear}, {Qt::Key_F4, Ok}, {Qt::Key_F5, Back}, {Qt::Key_F6, Search}, {Qt::Key_F7, Print}};
    for (const auto &[key, b] : keys)
        m_keys.bind(key, m_buttons[b]);
    m_keys.install(this);
    // The first search runs at once with all dates and all sets, so the window opens filled.
    search();
    resize(1300, 680);
}

exporting::EnquiryConditions Tfrinqexport::conditions() const
{
    // The letter is set only for a chosen set; otherwise it keeps what m_order holds.
    exporting::EnquiryConditions c = m_order;
    const QString letter = m_set->currentData().toString();
    if (!letter.isEmpty())
        c.letter = letter.front().toLatin1();
    c.allDates = m_allDates->isChecked();
    // Dates are read even while all dates is ticked; search checks them only when it is not.
    c.from = m_from->date();
    c.to = m_to->date();
    c.namePart = m_name->text().trimmed();
    return c;
}

void Tfrinqexport::search()
{
    guarded(this, [this] {
        const exporting::EnquiryConditions c = conditions();
        // With a date range, an invalid from or to date ends the search with this message. Any
        // error leaves the previous file list in m_fileRows, which the grid is then refilled from.
        if (!c.allDates && (!c.from.isValid() || !c.to.isValid()))
            throw Error(QStringLiteral("วันที่ไม่ถูกต้อง  โปรดตรวจสอบ"));
        m_fileRows = exporting::exportFiles(m_dm.main(), c);
    });
    std::vector<LookupGridRow> rows;
    for (const exporting::ExportFile &f : m_fileRows)
        rows.push_back({{f.fileName, db::thaiDateTime(f.exportDate)}, {}});
    fillLookupGrid(m_files, rows);
    showFile();
}

QString Tfrinqexport::chosenFile() const
{
    const int r = m_files->currentRow();
    // An empty name when no row is current or the row lies beyond the kept list.
    return r >= 0 && r < int(m_fileRows.size()) ? m_fileRows[size_t(r)].fileName : QString();
}

void Tfrinqexport::showFile()
{
    const QString file = chosenFile();
    guarded(this, [&] { m_recordRows->search(m_dm.main(), exporting::exportedRowsQuery(file)); });
    fitLookupColumns(m_records);
    if (m_recordRows->rowCount() > 0)
        m_records->selectRow(0);
}

void Tfrinqexport::print()
{
    const QString file = chosenFile();
    // Printing needs a chosen file; without one there is only a red message.
    if (file.isEmpty()) {
        ShowDlg1Button(windowTitle(), QStringLiteral("โปรดเลือกแฟ้มที่ต้องการพิมพ์"), QStringLiteral("Red"), this);
        return;
    }
    guarded(this, [&] {
        // Built for the file with the current time and then previewed; an error shows its message
        // and no preview.
        const exporting::ExportSummary s = exporting::exportSummary(m_dm, file, {}, QDateTime::currentDateTime());
        PreviewReport(s.layout, s.data, this);
    });
}

} // namespace tavek::ui
