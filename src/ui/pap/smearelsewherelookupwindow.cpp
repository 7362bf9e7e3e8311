#include "ui/pap/smearelsewherelookupwindow.h"

#include "ui/db/lookupgrid.h"
#include "ui/db/thaidateedit.h"
#include "ui/reports/exporttoexcel.h"
#include "ui/shared/messages.h"

#include "core/error.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavek::ui {

namespace {

QPushButton *commandButton(const QString &caption)
{
    auto *b = new QPushButton(caption);
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFrinqpaptran2::TFrinqpaptran2(Tdm &dm, QWidget *parent)
    : QDialog(parent), m_lookup(dm), m_first(new QLineEdit), m_last(new QLineEdit), m_from(new ThaiDateEdit),
      m_to(new ThaiDateEdit), m_allDates(new QCheckBox(QStringLiteral("ทุกวันที่"))),
      m_chosenDates(new ChosenDates(this, {m_from, m_to}, m_allDates)),
      m_grid(new QTableWidget(0, int(ElsewhereLookup::Column::Count))), m_footer(new QLabel),
      m_excel(commandButton(QStringLiteral("Excel")))
{
    setWindowTitle(QStringLiteral("ค้นหารายการ"));
    auto *boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("ชื่อ")), 0, 0);
    boxes->addWidget(m_first, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral("นามสกุล")), 0, 2);
    boxes->addWidget(m_last, 0, 3);
    boxes->addWidget(new QLabel(QStringLiteral("วันที่ป้ายเสมียร์")), 1, 0);
    boxes->addWidget(m_from, 1, 1);
    boxes->addWidget(new QLabel(QStringLiteral("ถึงวันที่")), 1, 2);
    boxes->addWidget(m_to, 1, 3);
    boxes->addWidget(m_allDates, 1, 4);
    boxes->addWidget(m_chosenDates->note(), 1, 5);
    boxes->setColumnStretch(5, 1);

    QPushButton *search = commandButton(QStringLiteral("F6:ค้นหา  "));
    QPushButton *clear = commandButton(QStringLiteral("F2:ล้างข้อความ"));
    QPushButton *ok = commandButton(QStringLiteral("F4:OK"));
    QPushButton *back = commandButton(QStringLiteral("F5:กลับหน้าจอหลัก"));
    auto *commands = new QHBoxLayout;
    for (QPushButton *b : {search, clear, ok, back, m_excel})
        commands->addWidget(b);
    commands->addStretch();

    m_grid->setHorizontalHeaderLabels(ElsewhereLookup::columnTitles());
    keepKeyColumnsInSight(m_grid, {0, 1, 4, 6}); // number, name, smear date, result
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addLayout(commands);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_footer);

    connect(search, &QPushButton::clicked, this, [this] { this->search(); });
    connect(clear, &QPushButton::clicked, this, [this] { clearConditions(); });
    searchOnEnter({m_first, m_last, m_from, m_to}, search);
    connect(ok, &QPushButton::clicked, this, [this] { done(kResultOk); });
    connect(back, &QPushButton::clicked, this, [this] { done(kResultCancel); });
    connect(m_excel, &QPushButton::clicked, this,
            [this] { guarded(this, [this] { ExportToExcel(this, QStringLiteral("รายการตรวจ Papsmear ที่อื่น"), *m_grid->model()); }); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { done(kResultOk); });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        m_order = ElsewhereLookup::Column(column);
        this->search();
    });
    m_keys.bind(Qt::Key_F6, search);
    m_keys.bind(Qt::Key_F2, clear);
    m_keys.bind(Qt::Key_F4, ok);
    m_keys.bind(Qt::Key_F5, back);
    m_keys.install(this);

    clearConditions();
    resize(1000, 600);
}

void TFrinqpaptran2::clearConditions()
{
    m_first->clear();
    m_last->clear();
    m_from->setDate(QDate::currentDate());
    m_to->setDate(QDate::currentDate());
    m_allDates->setChecked(false);
    m_chosenDates->setChosen(false);
}

void TFrinqpaptran2::search()
{
    guarded(this, [this] {
        ElsewhereConditions c;
        c.firstName = m_first->text().trimmed();
        c.lastName = m_last->text().trimmed();
        c.allDates = m_allDates->isChecked();
        c.datesChosen = m_chosenDates->chosen();
        c.from = m_from->date();
        c.to = m_to->date();
        if (c.datesApply() && (!c.from.isValid() || !c.to.isValid()))
            throw Error(QStringLiteral("โปรดระบุวันที่ป้ายเสมียร์"));
        m_rows = m_lookup.search(c, m_order);
        m_chosenDates->showSearched(c.datesApply(), c.allDates);
    });
    showRows();
}

void TFrinqpaptran2::showRows()
{
    std::vector<LookupGridRow> shown;
    shown.reserve(m_rows.size());
    for (const ElsewhereRow &row : m_rows)
        shown.push_back({{row.trNo, row.fullName, row.isPop, row.age, row.obtainDate, row.hospitalName, row.result}, ElsewhereLookup::colour(row.colour)});
    fillLookupGrid(m_grid, shown);
    m_footer->setText(QString::number(m_rows.size()));
}

QString TFrinqpaptran2::selectedTrNo() const
{
    const int r = m_grid->currentRow();
    return r >= 0 && r < int(m_rows.size()) ? m_rows[size_t(r)].trNo : QString();
}

} // namespace tavek::ui
