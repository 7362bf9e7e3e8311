/*
 * Shows a read-only two-column table with one row per compared value. The caption is the row
 * header, the incoming text is on the left and the local text on the right. Rows whose two texts
 * differ are drawn in red in both cells. The dialog closes with accept from the button, from F5,
 * or from Enter, since that button is the default.
 */
#include "ui/import/importcomparewindow.h"

#include <QHeaderView>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavek::ui {

Tfrcompare::Tfrcompare(const std::vector<import::ComparedValue> &values, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("เปรียบเทียบข้อมูล"));
    auto *layout = new QVBoxLayout(this);
    m_grid = new QTableWidget(int(values.size()), 2);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("ข้อมูลที่จะ Import"), QStringLiteral("ข้อมูลในฐาน")});
    QStringList rows;
    for (int r = 0; r < int(values.size()); ++r) {
        const import::ComparedValue &v = values[std::size_t(r)];
        rows << v.caption;
        m_grid->setItem(r, 0, new QTableWidgetItem(v.incoming));
        m_grid->setItem(r, 1, new QTableWidgetItem(v.local));
        // The test is plain QString inequality, so texts that differ only in case or spacing still
        // mark the row red.
        if (v.incoming != v.local)
            for (int c = 0; c < 2; ++c)
                m_grid->item(r, c)->setForeground(QColor(Qt::red));
    }
    m_grid->setVerticalHeaderLabels(rows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(m_grid, 1);
    auto *back = new QPushButton(QStringLiteral("F5:กลับ"));
    back->setToolTip(QStringLiteral("Esc, F5"));
    connect(back, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(back, 0, Qt::AlignRight);
    back->setDefault(true);
    new QShortcut(QKeySequence(Qt::Key_F5), this, this, &QDialog::accept);
    resize(720, 320);
}

} // namespace tavek::ui
