#include "ui/followup/referralimportwindow.h"

#include "core/app/datamod.h"
#include "core/db/dates.h"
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

Tfrreferimp::Tfrreferimp(Tdm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setWindowTitle(QStringLiteral("สอบถามการ Import ข้อมูล Refer"));
    auto *layout = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    m_unit = new QLineEdit;
    m_first = new QLineEdit;
    m_last = new QLineEdit;
    m_from = new ThaiDateEdit;
    m_to = new ThaiDateEdit;
    m_from->setDate(QDate::currentDate());
    m_to->setDate(QDate::currentDate());
    m_allDates = new QCheckBox(QStringLiteral("ทุกวันที่"));
    m_allDates->setChecked(true);
    g->addWidget(new QLabel(QStringLiteral("หน่วยป้ายเสมียร์ที่ทำรายการส่งต่อ")), 0, 0);
    g->addWidget(m_unit, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("วันที่ Refer")), 0, 2);
    g->addWidget(m_from, 0, 3);
    g->addWidget(m_to, 0, 4);
    g->addWidget(m_allDates, 0, 5);
    g->addWidget(new QLabel(QStringLiteral("ชื่อ")), 1, 0);
    g->addWidget(m_first, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("นามสกุล")), 1, 2);
    g->addWidget(m_last, 1, 3);
    layout->addLayout(g);
    m_grid = new QTableWidget(0, 7);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("วันที่ Refer"), QStringLiteral("Refer จากสถานพยาบาล"), QStringLiteral("ชื่อ-นามสกุลผู้ป่วย"),
                                       QStringLiteral("วันเดือนปีเกิด"), QStringLiteral("เหตุผลที่ส่ง"), QStringLiteral("สิทธิการรักษา"),
                                       QStringLiteral("ส่งต่อมาที่")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(m_grid, 1);
    auto *buttons = lookupKeyButtons(
        this,
        [this] {
            m_first->clear();
            m_last->clear();
            m_unit->clear();
        },
        [this] { return !chosenTrNo().isEmpty(); }, [this] { search(); });
    layout->addLayout(buttons);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });
    resize(1200, 560);
}

void Tfrreferimp::search()
{
    ReferralPickConditions c;
    c.firstName = m_first->text().trimmed();
    c.lastName = m_last->text().trimmed();
    c.allDates = m_allDates->isChecked();
    c.from = m_from->date();
    c.to = m_to->date();
    c.referringUnit = m_unit->text().trimmed();
    m_found = referralsToTake(m_dm.main(), c);
    m_grid->setRowCount(int(m_found.size()));
    for (int i = 0; i < int(m_found.size()); ++i) {
        const QVariantMap &r = m_found[size_t(i)];
        const QString cells[] = {db::thaiStoredDate(r.value("REFER_DATE")), r.value("HOSPITAL_NAME").toString(), r.value("full_name").toString(),
                                 r.value("BIRTH_STRING").toString(), r.value("REASON_NAME").toString(), r.value("PATENT_NAME").toString(),
                                 r.value("REFER_HOSPITAL_NAME").toString()};
        for (int c2 = 0; c2 < 7; ++c2)
            m_grid->setItem(i, c2, new QTableWidgetItem(cells[c2]));
    }
    if (!m_found.empty())
        m_grid->selectRow(0);
}

QString Tfrreferimp::chosenTrNo() const
{
    const int row = m_grid->currentRow();
    return row >= 0 && row < int(m_found.size()) ? m_found[size_t(row)].value("TR_NO").toString() : QString();
}

} // namespace tavek::ui
