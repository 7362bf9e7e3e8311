/*
 * Builds the read-only history grid, fills it, and shows it in a dialog. historyGrid makes an
 * empty four-column table. fillHistoryTable adds one row per HistoryRow and sets each row's height
 * from the number of lines in its detail. Tfrhistory reads the rows once with activityHistory and
 * keeps them in m_rows. It fills the grid from them and uses the same rows again when the print
 * button builds the history list for the preview.
 */
#include "ui/followup/historywindow.h"

#include "core/app/datamod.h"
#include "core/db/dates.h"
#include "core/followup/followupprint.h"
#include "ui/reports/printpreview.h"
#include "ui/shared/messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavek::ui {

QTableWidget *historyGrid()
{
    // Starts with no rows; fillHistoryTable sets the count later.
    auto *t = new QTableWidget(0, 4);
    t->setHorizontalHeaderLabels({QStringLiteral("วันที่"), QStringLiteral("ประเภทรายการ"), QStringLiteral("รายละเอียด"),
                                  QStringLiteral("รูปถ่าย")});
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The detail's lines are stacked as given, never wrapped: a row is as high
    // as its lines (fillHistoryTable), a line wider than the column shows whole
    // in the tool tip.
    t->setWordWrap(false);
    t->setTextElideMode(Qt::ElideRight);
    // The date column fits its text and the detail column takes the spare width. The kind and
    // photograph columns start at the widths set below and can be dragged.
    t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    t->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Interactive);
    t->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    t->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Interactive);
    t->setColumnWidth(1, 220);
    t->setColumnWidth(3, 150);
    // Row heights are fixed so the per-row heights that fillHistoryTable sets are kept as given.
    t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    return t;
}

void fillHistoryTable(QTableWidget *table, const std::vector<HistoryRow> &rows)
{
    // The row count is set first so setItem can fill by index; rows beyond the new count are
    // dropped.
    table->setRowCount(int(rows.size()));
    const int line = table->fontMetrics().lineSpacing();
    for (int i = 0; i < int(rows.size()); ++i) {
        const HistoryRow &r = rows[size_t(i)];
        const QString details = r.details();
        const QString cells[] = {db::thaiStoredDate(r.trDate), r.trCodeName, details,
                                 r.imageFlag};
        // The height is one line spacing per line of the detail plus 8 pixels, and at least one
        // line. For example, a detail with two newlines has three lines, so with a 15-pixel
        // spacing the row is 53 pixels high.
        table->setRowHeight(i, line * int(std::max<qsizetype>(1, details.count(u'\n') + 1)) + 8);
        for (int c = 0; c < 4; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            item->setToolTip(cells[c]);
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            // A cell is coloured only when the row's kind gives a valid brush; otherwise the
            // table's default is kept.
            if (r.background().isValid())
                item->setBackground(r.background());
            // The photograph column has white text. It turns navy only when imageFlag is set;
            // otherwise it keeps the row background set just above.
            if (c == 3) {
                item->setForeground(Qt::white);
                item->setBackground(r.imageFlag.isEmpty() ? item->background() : QBrush(QColor(0, 0, 128)));
            }
            table->setItem(i, c, item);
        }
    }
}

Tfrhistory::Tfrhistory(Tdm &dm, const QString &idNo, const QString &kind, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("ประวัติการตรวจ"));
    // The rows are read once, here. The grid, hasRows and the print button all use this copy, so
    // later changes to the data are not shown.
    m_rows = activityHistory(dm, idNo, {}, kind, HistoryWording::HistoryWindow);
    auto *layout = new QVBoxLayout(this);
    m_grid = historyGrid();
    fillHistoryTable(m_grid, m_rows);
    layout->addWidget(m_grid, 1);
    auto *buttons = new QHBoxLayout;
    auto *print = new QPushButton(QStringLiteral("พิมพ์ทางเครื่องพิมพ์"));
    auto *back = new QPushButton(QStringLiteral("กลับหน้าจอหลัก"));
    buttons->addWidget(print);
    buttons->addStretch();
    buttons->addWidget(back);
    layout->addLayout(buttons);
    connect(back, &QPushButton::clicked, this, &QDialog::accept);
    // idNo is captured by value and dm by reference, so dm must outlive the dialog.
    connect(print, &QPushButton::clicked, this, [this, &dm, idNo] {
        guarded(this, [this, &dm, idNo] {
            // When no woman is found for the number, a woman holding only the number is used, so
            // the list can still be printed.
            const auto woman = womanOfNumber(dm.main(), idNo, QDate::currentDate()).value_or(ActivityWoman{idNo});
            const auto list = historyList(woman, m_rows, dm.values().org_name, QDateTime::currentDateTime());
            PreviewReport(list.layout, list.data, this);
        });
    });
    resize(1100, 600);
}

} // namespace tavek::ui
