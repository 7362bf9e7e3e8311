#include "ui/via/vialookupwindow.h"

#include "ui/db/lookupgrid.h"
#include "ui/db/thaidateedit.h"
#include "ui/shared/messages.h"

#include "core/db/catalogue.h"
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

TFrinqVIA::TFrinqVIA(Tdm &dm, QWidget *parent)
    : QDialog(parent), m_lookup(dm), m_from(new ThaiDateEdit), m_to(new ThaiDateEdit),
      m_allDates(new QCheckBox(QStringLiteral("ทุกวันที่"))), m_chosenDates(new ChosenDates(this, {m_from, m_to}, m_allDates)),
      m_grid(new QTableWidget(0, int(ViaLookup::columnTitles().size()))),
      m_footer(new QLabel)
{
    setWindowTitle(QStringLiteral("ค้นหารายการการคัดกรองมะเร็งปากมดลูกด้วยวิธี VIA"));
    const std::pair<Box, const char *> columns[] = {{ViaNo, "VIA_NO"}, {FirstName, "FIRST_NAME"}, {LastName, "LAST_NAME"}};
    for (const auto &[b, column] : columns) {
        m_boxes[b] = new QLineEdit;
        if (const int width = db::maxLength(u"via_tran", QString::fromLatin1(column)))
            m_boxes[b]->setMaxLength(width);
    }
    const char *captions[] = {"F6:ค้นหา", "F2:ล้างข้อความ", "F4:OK", "F5:กลับหน้าจอหลัก"};
    for (int b = 0; b < ButtonCount; ++b) {
        m_buttons[b] = new QPushButton(QString::fromUtf8(captions[b]));
        m_buttons[b]->setAutoDefault(false);
    }

    auto *boxes = new QGridLayout;
    auto place = [boxes](int row, int column, const QString &caption, QWidget *w) {
        boxes->addWidget(new QLabel(caption), row, column * 2);
        boxes->addWidget(w, row, column * 2 + 1);
    };
    place(0, 0, QStringLiteral("วันที่รับบริการ"), m_from);
    place(0, 1, QStringLiteral("ถึงวันที่"), m_to);
    boxes->addWidget(m_allDates, 0, 4);
    boxes->addWidget(m_chosenDates->note(), 0, 5);
    place(1, 0, QStringLiteral("หมายเลขเอกสาร"), m_boxes[ViaNo]);
    place(1, 1, QStringLiteral("ชื่อ"), m_boxes[FirstName]);
    place(1, 2, QStringLiteral("นามสกุล"), m_boxes[LastName]);
    boxes->setColumnStretch(6, 1);

    auto *commands = new QHBoxLayout;
    for (QPushButton *b : m_buttons)
        commands->addWidget(b);
    commands->addStretch();

    m_grid->setHorizontalHeaderLabels(ViaLookup::columnTitles());
    keepKeyColumnsInSight(m_grid, {0, 1, 3, 6}); // document number, name, date, VIA result
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addLayout(commands);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_footer);

    connect(m_allDates, &QCheckBox::toggled, this, [this](bool all) {
        m_from->setEnabled(!all);
        m_to->setEnabled(!all);
    });
    connect(m_buttons[Search], &QPushButton::clicked, this, [this] { search(); });
    connect(m_buttons[Clear], &QPushButton::clicked, this, [this] { clearConditions(); });
    searchOnEnter({m_boxes[ViaNo], m_boxes[FirstName], m_boxes[LastName], m_from, m_to}, m_buttons[Search]);
    connect(m_buttons[Ok], &QPushButton::clicked, this, [this] { done(kResultOk); });
    connect(m_buttons[Back], &QPushButton::clicked, this, [this] { done(kResultCancel); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { done(kResultOk); });
    const std::pair<int, Button> keys[] = {{Qt::Key_F6, Search}, {Qt::Key_F2, Clear}, {Qt::Key_F4, Ok}, {Qt::Key_F5, Back}};
    for (const auto &[key, b] : keys)
        m_keys.bind(key, m_buttons[b]);
    m_keys.install(this);

    clearConditions();
    showRows();
    resize(1200, 640);
}

ViaLookupConditions TFrinqVIA::conditions() const
{
    ViaLookupConditions c;
    c.viaNo = m_boxes[ViaNo]->text().trimmed();
    c.firstName = m_boxes[FirstName]->text().trimmed();
    c.lastName = m_boxes[LastName]->text().trimmed();
    c.allDates = m_allDates->isChecked();
    c.datesChosen = m_chosenDates->chosen();
    if (!c.allDates) {
        c.from = m_from->date();
        c.to = m_to->date();
    }
    return c;
}

void TFrinqVIA::clearConditions()
{
    const ViaLookupConditions opening = ViaLookup::opening(QDate::currentDate());
    for (QLineEdit *b : m_boxes)
        b->clear();
    m_from->setDate(opening.from);
    m_to->setDate(opening.to);
    m_allDates->setChecked(opening.allDates);
    m_chosenDates->setChosen(false);
}

void TFrinqVIA::search()
{
    guarded(this, [this] {
        const ViaLookupConditions c = conditions();
        if (c.datesApply() && (!c.from.isValid() || !c.to.isValid()))
            throw Error(QStringLiteral("วันที่รับบริการไม่ถูกต้อง  โปรดตรวจสอบ"));
        m_rows = m_lookup.search(c);
        m_chosenDates->showSearched(c.datesApply(), c.allDates);
    });
    showRows();
}

void TFrinqVIA::showRows()
{
    std::vector<LookupGridRow> shown;
    shown.reserve(m_rows.size());
    for (const ViaLookupRow &row : m_rows)
        shown.push_back({{row.viaNo, row.fullName, row.age, row.trDate, row.changwat, row.status, row.result, row.summary}, QColor()});
    fillLookupGrid(m_grid, shown);
    m_footer->setText(QStringLiteral("หมายเลขเอกสาร : %1").arg(m_rows.size()));
}

const ViaLookupRow *TFrinqVIA::selected() const
{
    const int r = m_grid->currentRow();
    return r >= 0 && r < int(m_rows.size()) ? &m_rows[size_t(r)] : nullptr;
}

QString TFrinqVIA::selectedTrNo() const { return selected() ? selected()->trNo : QString(); }

QString TFrinqVIA::selectedIdNo() const { return selected() ? selected()->idNo : QString(); }

} // namespace tavek::ui
