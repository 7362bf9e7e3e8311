/*
 * Base dialog for the statistics reports: a title, a conditions line, a splitter holding the
 * report grid, a hidden details area and a summary pane, and a row of print, Excel, help and back
 * buttons. runReport stores the report and conditions, closes the details and calls runAgain.
 * runAgain either pages a list through ReportRowsModel or runs the report whole into a
 * QStandardItemModel. Opening a row, by the '+' column or the Plus key, fills the details grids
 * from the current row's key, and moving the row while they are open fills them again. Subclasses
 * shape each grid through shown, rowColour and detailsTitle.
 */
#include "ui/statistics/statisticswindow.h"

#include "ui/db/lookupgrid.h"
#include "ui/reports/exporttoexcel.h"
#include "ui/reports/printpreview.h"
#include "ui/shared/messages.h"

#include "core/app/datamod.h"
#include "core/db/dates.h"
#include "core/statistics/printreport.h"
#include "core/statistics/reportoutput.h"
#include "core/statistics/reportrows.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace tavek::ui {

namespace {

// Rebuilds model from t. Captions fall back to the column names when t has none. withOpen prepends
// a '+' column, so model columns then run one ahead of t.columns; for example, columns A and B
// give three headers.
void fill(QStandardItemModel &model, const statistics::ReportTable &t, bool withOpen,
          const std::function<QVariant(const QStringList &, const QVariantList &)> &colour)
{
    model.clear();
    QStringList captions = t.captions.isEmpty() ? t.columns : t.captions;
    if (withOpen)
        captions.prepend(QStringLiteral("ดูรายละเอียด"));
    model.setHorizontalHeaderLabels(captions);
    for (const QVariantList &row : t.rows) {
        QList<QStandardItem *> items;
        if (withOpen) {
            auto *open = new QStandardItem(QStringLiteral("+"));
            open->setToolTip(QStringLiteral("ดูรายละเอียด"));
            open->setTextAlignment(Qt::AlignCenter);
            items << open;
        }
        // colour is asked once per row. An invalid result keeps the default foreground; otherwise
        // every data cell of the row takes it, though the '+' item does not.
        const QVariant foreground = colour(t.columns, row);
        for (int i = 0; i < t.columns.size(); ++i) {
            // row.value(i) gives an empty QVariant for a short row, so a missing cell is never
            // read out of range.
            auto *item = new QStandardItem(statistics::shownCell(t.columns[i], row.value(i)));
            if (foreground.isValid())
                item->setForeground(foreground.value<QColor>());
            const int type = row.value(i).typeId();
            // Only 64-bit integer, int and double cells align right.
            if (type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::Double)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            items << item;
        }
        for (QStandardItem *item : items)
            item->setEditable(false);
        model.appendRow(items);
    }
}

// A list's whole table (what a paged grid shows, every row read).
void fillWhole(QStandardItemModel &model, db::Database &db, const statistics::ReportRowsModel &rows)
{
    // readList reads the list query's rows in one go, and no row colour is applied to this copy.
    fill(model, statistics::readList(db, rows.list()), false, [](const QStringList &, const QVariantList &) { return QVariant(); });
}

QTableView *tableView(QWidget *parent, QAbstractItemModel *model)
{
    auto *view = new QTableView(parent);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->setDefaultSectionSize(22);
    view->horizontalHeader()->setHighlightSections(false);
    return view;
}

} // namespace

StatisticsWindow::StatisticsWindow(Tdm &dm, const QString &name, const QString &caption, const QString &helpText,
                                   QWidget *parent)
    : QDialog(parent), m_dm(dm)
{
    setObjectName(name);
    setWindowTitle(caption);
    resize(1300, 700);
    auto *layout = new QVBoxLayout(this);
    m_title = new QLabel(this);
    QFont big = m_title->font();
    big.setPointSize(big.pointSize() + 3);
    big.setBold(true);
    m_title->setFont(big);
    m_title->setWordWrap(true);
    m_conditionsLine = new QLabel(this);
    m_conditionsLine->setWordWrap(true);
    layout->addWidget(m_title);
    layout->addWidget(m_conditionsLine);

    m_model = new QStandardItemModel(this);
    m_detailModel = new QStandardItemModel(this);
    m_rows = new statistics::ReportRowsModel(this);
    m_detailRows = new statistics::ReportRowsModel(this);
    // Paged and filled models both call the virtual rowColour through this lambda, so a subclass
    // colours every grid.
    auto colour = [this](const QStringList &columns, const QVariantList &cells) { return rowColour(columns, cells); };
    m_rows->setForeground(colour);
    m_detailRows->setForeground(colour);
    m_secondModel = new QStandardItemModel(this);
    auto *split = new QSplitter(Qt::Vertical, this);
    m_table = tableView(split, m_model);
    m_detailBox = new QWidget(split);
    auto *detailLayout = new QVBoxLayout(m_detailBox);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    m_detailsCaption = new QLabel(m_detailBox);
    m_details = tableView(m_detailBox, m_detailModel);
    m_secondDetails = tableView(m_detailBox, m_secondModel);
    detailLayout->addWidget(m_detailsCaption);
    detailLayout->addWidget(m_details);
    detailLayout->addWidget(m_secondDetails);
    m_detailBox->hide();
    m_summary = new QPlainTextEdit(split);
    m_summary->setReadOnly(true);
    // The splitter's children are the grid, the details box and the summary, in that order, so
    // their stretch runs 3:3:1.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 3);
    split->setStretchFactor(2, 1);
    layout->addWidget(split, 1);

    auto *buttons = new QHBoxLayout;
    m_print = new QPushButton(QStringLiteral("พิมพ์ตามหน้าจอ"), this);
    m_printAll = new QPushButton(QStringLiteral("พิมพ์รายละเอียดทั้งหมด"), this);
    // setOpen shows this button only while details are open and the report has layouts for
    // PrintState::All.
    m_printAll->hide();
    m_excel = new QPushButton(QStringLiteral("Excel"), this);
    m_help = new QPushButton(QStringLiteral("อธิบายการสั่งพิมพ์"), this);
    auto *back = new QPushButton(QStringLiteral("กลับหน้าจอหลัก"), this);
    for (QPushButton *b : {m_print, m_printAll, m_excel, m_help})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(back);
    layout->addLayout(buttons);

    connect(m_print, &QPushButton::clicked, this, [this] {
        // With details open the button prints the selected row's details; otherwise it prints what
        // the grid shows.
        guarded(this, [this] { print(m_open ? statistics::PrintState::Row : statistics::PrintState::Shown); });
    });
    connect(m_printAll, &QPushButton::clicked, this, [this] { guarded(this, [this] { print(statistics::PrintState::All); }); });
    connect(m_excel, &QPushButton::clicked, this, [this] {
        guarded(this, [this] {
            // A list read as it scrolls is sent whole.
            QTableView *grid = m_open ? m_details : m_table;
            // qobject_cast gives null for a QStandardItemModel, which is then exported as it
            // stands. While open, the details grid goes out under detailsTitle.
            auto *paged = qobject_cast<statistics::ReportRowsModel *>(grid->model());
            QStandardItemModel whole;
            if (paged)
                fillWhole(whole, m_dm.main(), *paged);
            ExportToExcel(this, m_open ? detailsTitle() : m_result.title, paged ? whole : *grid->model());
        });
    });
    connect(m_help, &QPushButton::clicked, this, [this, helpText] {
        ShowDlg1Button(QStringLiteral("อธิบายการสั่งพิมพ์รายงาน"), helpText, QString(), this);
    });
    connect(back, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_table, &QTableView::clicked, this, [this](const QModelIndex &index) {
        // Only column 0, the '+' column, toggles, and only for reports with details; other clicks
        // just select.
        if (index.column() == 0 && m_report && m_report->details)
            toggleRow();
    });
    // The Plus key toggles the current row, as a click on '+' does.
    auto *plus = new QShortcut(QKeySequence(Qt::Key_Plus), m_table);
    connect(plus, &QShortcut::activated, this, [this] {
        if (m_report && m_report->details)
            toggleRow();
    });
    connectCurrentRow();
}

void StatisticsWindow::connectCurrentRow()
{
    // A grid's selection model is its model's: made again when the model changes.
    if (m_table->selectionModel() == m_watchedSelection)
        return;
    // Remembering the watched model means each selection model is connected once, and a new one is
    // connected after setModel replaces it.
    m_watchedSelection = m_table->selectionModel();
    connect(m_watchedSelection, &QItemSelectionModel::currentRowChanged, this, [this] {
        // Moving the row refills the details only while they are open.
        if (m_open)
            guarded(this, [this] { showDetails(); });
    });
}

void StatisticsWindow::summariseAfterFirstScreen()
{
    afterFirstScreen(m_table, [this] {
        // The model check skips the summary if the grid shows another model by the time the
        // callback runs.
        if (m_table->model() == m_rows)
            m_summary->setPlainText(m_rows->summary().join(u'\n'));
    });
}

void StatisticsWindow::runReport(const statistics::ReportDefinition &report, const statistics::ReportConditions &conditions)
{
    m_report = &report;
    m_conditions = conditions;
    // Details close before each new report, so rows for an old key never show under it.
    setOpen(false);
    runAgain();
}

void StatisticsWindow::runAgain()
{
    if (!m_report)
        return;
    // A set list function means a paged report; otherwise the report is read whole. In the paged
    // case m_result.table gets columns and captions but no rows, so currentRow gives -1 and
    // currentKey gives an empty key.
    if (m_report->list) {
        // A list: its first screen read, its summary counted once that screen stands.
        const statistics::ListQuery list = m_report->list(m_conditions);
        m_result = {m_report->title(m_conditions), statistics::conditionsLine(m_dm.main(), m_conditions), {}};
        m_result.table.columns = list.columns;
        m_result.table.captions = list.captions;
        m_rows->show(m_dm.main(), list);
        m_table->setModel(m_rows);
        // This placeholder stands until the summary callback replaces it.
        m_summary->setPlainText(QStringLiteral("กำลังนับจำนวน..."));
        summariseAfterFirstScreen();
    } else {
        m_result = statistics::runReport(m_dm.main(), *m_report, m_conditions);
        m_summary->setPlainText(m_result.table.summary.join(u'\n'));
        // bool(m_report->details) adds the '+' column only for reports that can open rows.
        fill(*m_model, m_result.table, bool(m_report->details), [this](const QStringList &columns, const QVariantList &cells) {
            return rowColour(columns, cells);
        });
        m_table->setModel(m_model);
    }
    m_title->setText(m_result.title);
    m_conditionsLine->setText(m_result.conditionsLine);
    // setModel may have given the grid a new selection model, so it is reconnected before the
    // current index is set below.
    connectCurrentRow();
    // shown gets the report's table rather than the grid's model, so a subclass can hide columns
    // by name.
    shown(m_table, m_result.table, false);
    m_table->resizeColumnsToContents();
    // Row 0 becomes current when there is one; an empty result leaves no current row.
    if (m_table->model()->rowCount() > 0)
        m_table->setCurrentIndex(m_table->model()->index(0, 0));
    if (m_open)
        guarded(this, [this] { showDetails(); });
}

int StatisticsWindow::tableColumn(int gridColumn) const
{
    // With details, grid column 0 is '+' and maps to -1, and grid column 2 maps to table column 1.
    return m_report && m_report->details ? gridColumn - 1 : gridColumn;
}

int StatisticsWindow::currentRow() const
{
    const int row = m_table->currentIndex().row();
    // A row outside m_result.table.rows counts as none.
    return row >= 0 && row < int(m_result.table.rows.size()) ? row : -1;
}

QString StatisticsWindow::currentKey() const
{
    const int row = currentRow();
    // column() turns the key column's name into an index, negative when the table lacks it; a
    // negative index gives an empty key.
    const int keyColumn = m_result.table.column(m_result.table.keyColumn);
    if (row < 0 || keyColumn < 0)
        return {};
    return statistics::cellText(m_result.table.rows[size_t(row)][keyColumn]);
}

void StatisticsWindow::toggleRow()
{
    if (m_open) {
        setOpen(false);
        return;
    }
    // setOpen(true) comes only after showDetails; if showDetails fails inside guarded, the box
    // stays closed.
    guarded(this, [this] {
        showDetails();
        setOpen(true);
    });
}

void StatisticsWindow::showDetails()
{
    // With no current row or no key column, the details grids keep their old contents.
    if (currentRow() < 0 || m_result.table.column(m_result.table.keyColumn) < 0)
        return;
    const QString key = currentKey();
    // A detailList reads the records as the grid reaches them; otherwise details returns one whole
    // table.
    if (m_report->detailList) {
        // Records behind a row: read as the grid reaches them.
        const statistics::ListQuery list = m_report->detailList(m_conditions, key);
        m_detailRows->show(m_dm.main(), list);
        m_details->setModel(m_detailRows);
        // shown takes a ReportTable, so a rowless one carrying only the list's columns and
        // captions is passed.
        statistics::ReportTable columns;
        columns.columns = list.columns;
        columns.captions = list.captions;
        shown(m_details, columns, true);
    } else {
        const statistics::ReportTable details = m_report->details(m_dm.main(), m_conditions, key);
        fill(*m_detailModel, details, false, [this](const QStringList &columns, const QVariantList &cells) {
            return rowColour(columns, cells);
        });
        m_details->setModel(m_detailModel);
        shown(m_details, details, true);
    }
    m_details->resizeColumnsToContents();
    m_detailsCaption->setText(m_report->secondDetails ? QStringLiteral("ป้ายที่หน่วยป้าย") : QStringLiteral("รายละเอียด"));
    if (m_report->secondDetails) {
        fill(*m_secondModel, m_report->secondDetails(m_dm.main(), m_conditions, key), false,
             [this](const QStringList &columns, const QVariantList &cells) { return rowColour(columns, cells); });
        m_secondDetails->resizeColumnsToContents();
    }
    // Without secondDetails the second grid is hidden, though m_secondModel keeps its last fill.
    m_secondDetails->setVisible(bool(m_report->secondDetails));
}

void StatisticsWindow::setOpen(bool open)
{
    m_open = open;
    m_detailBox->setVisible(open);
    m_print->setText(open ? QStringLiteral("พิมพ์รายละเอียดที่เลือก") : QStringLiteral("พิมพ์ตามหน้าจอ"));
    // Print-all appears only while open and only when printLayoutNames lists layouts for the
    // report's code under All.
    m_printAll->setVisible(open && m_report && !statistics::printLayoutNames(m_report->code, statistics::PrintState::All).isEmpty());
}

void StatisticsWindow::print(statistics::PrintState state)
{
    if (!m_report)
        return;
    statistics::PrintRequest request;
    request.state = state;
    // currentKey is empty when there is no current row, so a request then carries no key.
    request.key = currentKey();
    // The two values are joined by a space, and trimmed drops that space when either value is
    // empty.
    request.unitLine = (m_dm.values().org_title + u' ' + m_dm.values().org_name).trimmed();
    // Each layout of the state in its own preview, one after the other.
    for (const statistics::PrintedReport &printed : statistics::printReport(m_dm.main(), *m_report, m_conditions, request))
        PreviewReport(printed.pages, printed.data, this);
}

} // namespace tavek::ui
