/*
 * Builds the shared dialog for picking one referral or follow-up record: a row of unit and date
 * fields, a row of name fields, a read-only grid and the lookup keys. A subclass's search hands
 * showFound the rows it got and a function that turns each row into cells. The rows are kept, so
 * chosenTrNo can read the TR_NO of the current grid row, and the caller reads it once the dialog
 * is accepted. The field getters trim text, and the dates start at today.
 */
#include "ui/followup/followuppickwindow.h"

#include "ui/db/lookupgrid.h"
#include "ui/db/thaidateedit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavek::ui {

FollowupPickWindow::FollowupPickWindow(const Captions &captions, QWidget *parent)
    : QDialog(parent), m_unit(new QLineEdit), m_allDates(new QCheckBox(QStringLiteral("ทุกวันที่"))), m_first(new QLineEdit),
      m_last(new QLineEdit), m_from(new ThaiDateEdit), m_to(new ThaiDateEdit), m_grid(new QTableWidget(0, int(captions.columns.size())))
{
    auto *layout = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    m_from->setDate(QDate::currentDate());
    m_to->setDate(QDate::currentDate());
    int column = 0;
    g->addWidget(new QLabel(captions.unit), 0, column++);
    g->addWidget(m_unit, 0, column++);
    g->addWidget(new QLabel(captions.dates), 0, column++);
    g->addWidget(m_from, 0, column++);
    // With an empty "to" caption the second date sits right after the first, and the all-dates box
    // moves one column left.
    if (!captions.to.isEmpty())
        g->addWidget(new QLabel(captions.to), 0, column++);
    g->addWidget(m_to, 0, column++);
    g->addWidget(m_allDates, 0, column);
    g->addWidget(new QLabel(QStringLiteral("ชื่อ")), 1, 0);
    g->addWidget(m_first, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("นามสกุล")), 1, 2);
    g->addWidget(m_last, 1, 3);
    layout->addLayout(g);
    m_grid->setHorizontalHeaderLabels(captions.columns);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(m_grid, 1);
    if (captions.count) {
        m_count = new QLabel;
        layout->addWidget(m_count);
    }
    // The clear key empties both names, and the unit only when the captions ask. The choose key
    // works only while a current row yields a record number.
    auto *buttons = lookupKeyButtons(
        this,
        [this, clearsUnit = captions.clearsUnit] {
            m_first->clear();
            m_last->clear();
            if (clearsUnit)
                m_unit->clear();
        },
        [this] { return !chosenTrNo().isEmpty(); }, [this] { search(); });
    layout->addLayout(buttons);
    // A double click accepts the dialog, so the caller reads chosenTrNo for the clicked row.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });
}

QString FollowupPickWindow::unit() const { return m_unit->text().trimmed(); }
QString FollowupPickWindow::firstName() const { return m_first->text().trimmed(); }
QString FollowupPickWindow::lastName() const { return m_last->text().trimmed(); }
QDate FollowupPickWindow::from() const { return m_from->date(); }
QDate FollowupPickWindow::to() const { return m_to->date(); }

void FollowupPickWindow::showFound(std::vector<QVariantMap> found, const std::function<QStringList(const QVariantMap &)> &cells)
{
    m_found = std::move(found);
    m_grid->setRowCount(int(m_found.size()));
    for (int i = 0; i < int(m_found.size()); ++i) {
        const QStringList texts = cells(m_found[size_t(i)]);
        // Cells beyond the grid's column count are dropped.
        for (int c = 0; c < texts.size() && c < m_grid->columnCount(); ++c)
            m_grid->setItem(i, c, new QTableWidgetItem(texts[c]));
    }
    // The count label exists only when the captions asked for it.
    if (m_count)
        m_count->setText(QStringLiteral("จำนวน %1 รายการ").arg(m_found.size()));
    if (!m_found.empty())
        m_grid->selectRow(0);
}

QString FollowupPickWindow::chosenTrNo() const
{
    const int row = m_grid->currentRow();
    // A row outside the found rows, such as -1 when nothing is current, gives an empty string.
    return row >= 0 && row < int(m_found.size()) ? m_found[size_t(row)].value(QStringLiteral("TR_NO")).toString() : QString();
}

} // namespace tavek::ui
