/*
 * Builds the shell of a record look-up dialog and runs its searches. The constructor lays out the
 * condition grid, a command row of four buttons bound to F6, F2, F4 and F5, a grid over a
 * LookupRowsModel, and a footer. A search asks the subclass's find() for its statements and hands
 * them to the rows model. showFound then sizes the columns, selects the first row and leaves the
 * count until the grid's first screen is drawn. Closing with OK leaves the row under the grid's
 * cursor for selectedTrNo and selectedIdNo to read.
 */
#include "ui/db/recordlookupwindow.h"

#include "ui/shared/messages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tavek::ui {

RecordLookupWindow::RecordLookupWindow(db::Database &db, const QString &title, const QStringList &columnTitles, std::initializer_list<int> keyColumns,
                                       const QStringList &captions, QWidget *parent)
    : QDialog(parent), m_db(db), m_conditions(new QGridLayout), m_commands(new QHBoxLayout), m_rows(new db::LookupRowsModel(columnTitles, this)),
      m_grid(new QTableView), m_footer(new QLabel)
{
    setWindowTitle(title);
    // The keys follow the Button enum's order (Search, Clear, Ok, Back), so the captions must come
    // in that order too; a missing caption gives an empty text through QStringList::value.
    const int keys[ButtonCount] = {Qt::Key_F6, Qt::Key_F2, Qt::Key_F4, Qt::Key_F5};
    for (int b = 0; b < ButtonCount; ++b) {
        m_buttons[b] = new QPushButton(captions.value(b));
        // Not auto-default, so Enter in a condition box does not press a command; only
        // searchOnEnter gives Enter a meaning.
        m_buttons[b]->setAutoDefault(false);
        m_keys.bind(keys[b], m_buttons[b]);
        m_commands->addWidget(m_buttons[b]);
    }
    // The stretch stays last in the row; addCommand inserts its commands before it.
    m_commands->addStretch();

    m_grid->setModel(m_rows);
    keepKeyColumnsInSight(m_grid, keyColumns);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_conditions);
    layout->addLayout(m_commands);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_footer);

    connect(m_buttons[Search], &QPushButton::clicked, this, [this] { search(); });
    connect(m_buttons[Clear], &QPushButton::clicked, this, [this] { clearConditions(); });
    connect(m_buttons[Ok], &QPushButton::clicked, this, [this] { done(kResultOk); });
    connect(m_buttons[Back], &QPushButton::clicked, this, [this] { done(kResultCancel); });
    // The press of a double click has already made the clicked row current, so the row that
    // selected() reads is the one clicked.
    connect(m_grid, &QTableView::doubleClicked, this, [this] { done(kResultOk); });
    // Rows read as the grid scrolls: tall cells fitted as they come.
    connect(m_rows, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        // This runs only after showWholeLines. showFound fits only the rows read by then, so rows
        // fetched later by scrolling need their heights fitted here.
        if (m_wholeLines)
            for (int r = first; r <= last; ++r)
                m_grid->resizeRowToContents(r);
    });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // The default sortBy returns false, so a title click searches again only in a look-up that
        // now orders by that column.
        if (sortBy(column))
            search();
    });
    m_keys.install(this);
}

void RecordLookupWindow::place(int row, int column, const QString &caption, QWidget *box)
{
    m_conditions->addWidget(new QLabel(caption), row, column * 2);
    m_conditions->addWidget(box, row, column * 2 + 1);
}

void RecordLookupWindow::addCommand(QPushButton *command)
{
    command->setAutoDefault(false);
    // count() - 1 is the stretch's place. Each added command therefore lands after the four
    // buttons and after any earlier command.
    m_commands->insertWidget(m_commands->count() - 1, command);
}

void RecordLookupWindow::searchOnEnter(std::initializer_list<QLineEdit *> boxes) { ui::searchOnEnter(boxes, m_buttons[Search]); }

void RecordLookupWindow::search()
{
    // Any error from find or the model is shown in a message by guarded. A refused query returns
    // early and leaves the rows already shown.
    guarded(this, [&] {
        std::optional<db::LookupQuery> query = find();
        if (!query)
            return;
        m_rows->search(m_db, std::move(*query));
        showFound();
    });
}

void RecordLookupWindow::showFound()
{
    fitLookupColumns(m_grid);
    if (m_wholeLines)
        m_grid->resizeRowsToContents();
    // An empty result selects nothing.
    if (m_rows->rowCount() > 0)
        m_grid->selectRow(0);
    // The footer is cleared at once, so the old count does not stand beside the new rows until the
    // deferred count arrives.
    m_footer->clear();
    showCountAfterFirstScreen(m_grid, m_rows, [this](qint64 count) { m_footer->setText(footerText(int(count))); });
}

void RecordLookupWindow::showWholeLines()
{
    m_wholeLines = true;
    m_grid->setWordWrap(true);
}

int RecordLookupWindow::rowCount() const { return m_rows->rowCount(); }

// value() gives an empty text for a column past the row's cells.
QString RecordLookupWindow::cell(int row, int column) const { return m_rows->row(row).cells.value(column); }

db::LookupRow RecordLookupWindow::selected() const { return m_rows->row(m_grid->currentIndex().row()); }

QString RecordLookupWindow::selectedTrNo() const { return selected().trNo; }

QString RecordLookupWindow::selectedIdNo() const { return selected().idNo; }

} // namespace tavek::ui
