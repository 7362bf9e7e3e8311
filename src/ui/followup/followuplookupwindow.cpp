#include "ui/followup/followuplookupwindow.h"

#include "core/app/datamod.h"
#include "core/db/dates.h"
#include "core/followup/receivinglist.h"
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

TFrinqfu::TFrinqfu(Tdm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setWindowTitle(QStringLiteral("ค้นหารายการส่งต่อ-ติดตามผู้ป่วย"));
    auto *layout = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    m_unit = new QLineEdit(dm.values().org_code);
    m_first = new QLineEdit;
    m_last = new QLineEdit;
    m_from = new ThaiDateEdit;
    m_to = new ThaiDateEdit;
    m_from->setDate(QDate::currentDate());
    m_to->setDate(QDate::currentDate());
    m_allDates = new QCheckBox(QStringLiteral("ทุกวันที่"));
    g->addWidget(new QLabel(QStringLiteral("หน่วยป้ายเสมียร์")), 0, 0);
    g->addWidget(m_unit, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("วันที่")), 0, 2);
    g->addWidget(m_from, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("ถึง")), 0, 4);
    g->addWidget(m_to, 0, 5);
    g->addWidget(m_allDates, 0, 6);
    g->addWidget(new QLabel(QStringLiteral("ชื่อ")), 1, 0);
    g->addWidget(m_first, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("นามสกุล")), 1, 2);
    g->addWidget(m_last, 1, 3);
    layout->addLayout(g);
    m_grid = new QTableWidget(0, 5);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("ชื่อ-นามสกุล"), QStringLiteral("เลขประจำตัวประชาชน"), QStringLiteral("วันที่ติดตาม"),
                                       QStringLiteral("ส่งต่อไปที่"), QStringLiteral("ประเภท")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(m_grid, 1);
    m_footer = new QLabel;
    layout->addWidget(m_footer);
    auto *buttons = lookupKeyButtons(
        this,
        [this] {
            m_first->clear();
            m_last->clear();
        },
        [this] { return !chosenTrNo().isEmpty(); }, [this] { search(); });
    layout->addLayout(buttons);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });
    resize(1000, 560);
}

void TFrinqfu::search()
{
    FollowSearchConditions c;
    c.unit = m_unit->text().trimmed();
    c.allDates = m_allDates->isChecked();
    c.from = m_from->date();
    c.to = m_to->date();
    c.firstName = m_first->text().trimmed();
    c.lastName = m_last->text().trimmed();
    m_found = searchFollowUps(m_dm.main(), c);
    m_grid->setRowCount(int(m_found.size()));
    for (int i = 0; i < int(m_found.size()); ++i) {
        const QVariantMap &r = m_found[size_t(i)];
        const QString cells[] = {r.value("full_name").toString(), r.value("ID_NO").toString(),
                                 db::thaiStoredDate(r.value("TR_DATE").toString()),
                                 r.value("REFER_HOSPITAL_NAME").toString(), followTypeName(r.value("FOLLOW_TYPE").toString())};
        for (int c2 = 0; c2 < 5; ++c2)
            m_grid->setItem(i, c2, new QTableWidgetItem(cells[c2]));
    }
    m_footer->setText(QStringLiteral("จำนวน %1 รายการ").arg(m_found.size()));
    if (!m_found.empty())
        m_grid->selectRow(0);
}

QString TFrinqfu::chosenTrNo() const
{
    const int row = m_grid->currentRow();
    return row >= 0 && row < int(m_found.size()) ? m_found[size_t(row)].value("TR_NO").toString() : QString();
}

} // namespace tavek::ui
