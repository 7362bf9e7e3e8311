#include "ui/db/recordlookupwindow.h"

#include "ui/shared/messages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavek::ui {

RecordLookupWindow::RecordLookupWindow(const QString &title, const QStringList &columnTitles, std::initializer_list<int> keyColumns,
                                       const QStringList &captions, QWidget *parent)
    : QDialog(parent), m_conditions(new QGridLayout), m_commands(new QHBoxLayout), m_grid(new QTableWidget(0, int(columnTitles.size()))), m_footer(new QLabel)
{
    setWindowTitle(title);
    const int keys[ButtonCount] = {Qt::Key_F6, Qt::Key_F2, Qt::Key_F4, Qt::Key_F5};
    for (int b = 0; b < ButtonCount; ++b) {
        m_buttons[b] = new QPushButton(captions.value(b));
        m_buttons[b]->setAutoDefault(false);
        m_keys.bind(keys[b], m_buttons[b]);
        m_commands->addWidget(m_buttons[b]);
    }
    m_commands->addStretch();

    m_grid->setHorizontalHeaderLabels(columnTitles);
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
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { done(kResultOk); });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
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
    m_commands->insertWidget(m_commands->count() - 1, command);
}

void RecordLookupWindow::searchOnEnter(std::initializer_list<QLineEdit *> boxes) { ui::searchOnEnter(boxes, m_buttons[Search]); }

void RecordLookupWindow::search()
{
    bool refused = false;
    guarded(this, [&] {
        std::optional<std::vector<Found>> found = find();
        refused = !found;
        if (found)
            m_found = std::move(*found);
    });
    if (!refused)
        showFound();
}

void RecordLookupWindow::showFound()
{
    std::vector<LookupGridRow> shown;
    shown.reserve(m_found.size());
    for (const Found &f : m_found)
        shown.push_back(f.shown);
    fillLookupGrid(m_grid, shown);
    if (m_wholeLines)
        m_grid->resizeRowsToContents();
    m_footer->setText(footerText(int(m_found.size())));
}

void RecordLookupWindow::showWholeLines()
{
    m_wholeLines = true;
    m_grid->setWordWrap(true);
}

const RecordLookupWindow::Found *RecordLookupWindow::selected() const
{
    const int r = m_grid->currentRow();
    return r >= 0 && r < int(m_found.size()) ? &m_found[size_t(r)] : nullptr;
}

QString RecordLookupWindow::selectedTrNo() const { return selected() ? selected()->trNo : QString(); }

QString RecordLookupWindow::selectedIdNo() const { return selected() ? selected()->idNo : QString(); }

} // namespace tavek::ui
