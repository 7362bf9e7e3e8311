#include "ui/colposcopy/colposcopylookupwindow.h"

#include "ui/db/lookupgrid.h"
#include "ui/db/thaidateedit.h"
#include "ui/shared/messages.h"

#include "core/app/datamod.h"
#include "core/db/catalogue.h"
#include "core/error.h"

#include <QCheckBox>
#include <QComboBox>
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

using Order = ColposcopyLookupConditions::Order;

// A choice of a code list with an empty first item (no condition): shows
// `shown`, keeps `stored` as the item's data.
void fillChoice(QComboBox *box, LookupModel &list, const QString &stored, const QString &shown)
{
    box->addItem(QString(), QString());
    for (int r = 0; r < list.rowCount(); ++r)
        box->addItem(list.value(r, shown).toString(), list.value(r, stored).toString());
}

} // namespace

Tfrcplid::Tfrcplid(Tdm &dm, QWidget *parent)
    : QDialog(parent), m_lookup(dm), m_from(new ThaiDateEdit), m_to(new ThaiDateEdit),
      m_allDates(new QCheckBox(QStringLiteral("ทุกวันที่"))), m_chosenDates(new ChosenDates(this, {m_from, m_to}, m_allDates)),
      m_grid(new QTableWidget(0, int(ColposcopyLookup::columnTitles().size()))), m_footer(new QLabel)
{
    setWindowTitle(QStringLiteral("รายการการ Visit ของผู้ป่วย"));
    const std::pair<Box, const char *> columns[] = {
        {FirstName, "FIRST_NAME"}, {LastName, "LAST_NAME"}, {IdNo, "ID_NO"}, {HnNo, "HN_NO"}};
    for (const auto &[b, column] : columns) {
        m_boxes[b] = new QLineEdit;
        if (const int width = db::maxLength(u"cpl_mas", QString::fromLatin1(column)))
            m_boxes[b]->setMaxLength(width);
    }
    for (QComboBox *&c : m_choices)
        c = new QComboBox;
    fillChoice(m_choices[Clinic], dm.lookup(Lookup::qidclinic), QStringLiteral("ID_DESC"), QStringLiteral("ID_DESC"));
    fillChoice(m_choices[Unit], dm.lookup(Lookup::qIdPerformlocal), QStringLiteral("CODE"), QStringLiteral("name_cw"));
    fillChoice(m_choices[Physician], dm.lookup(Lookup::qIDDOCtor), QStringLiteral("ID_CODE"), QStringLiteral("ID_DESC"));
    const char *captions[] = {"F6:ค้นหา", "F2:ล้างข้อความ", "F4:OK", "F5:ยกเลิก"};
    for (int b = 0; b < ButtonCount; ++b) {
        m_buttons[b] = new QPushButton(QString::fromUtf8(captions[b]));
        m_buttons[b]->setAutoDefault(false);
    }

    auto *boxes = new QGridLayout;
    auto place = [boxes](int row, int column, const QString &caption, QWidget *w) {
        boxes->addWidget(new QLabel(caption), row, column * 2);
        boxes->addWidget(w, row, column * 2 + 1);
    };
    place(0, 0, QStringLiteral("Visit Date"), m_from);
    place(0, 1, QStringLiteral("ถึงวันที่"), m_to);
    boxes->addWidget(m_allDates, 0, 4);
    boxes->addWidget(m_chosenDates->note(), 0, 5);
    place(1, 0, QStringLiteral("ชื่อ"), m_boxes[FirstName]);
    place(1, 1, QStringLiteral("นามสกุล"), m_boxes[LastName]);
    place(1, 2, QStringLiteral("เลขประจำตัวประชาชน"), m_boxes[IdNo]);
    place(2, 0, QStringLiteral("HN"), m_boxes[HnNo]);
    place(2, 1, QStringLiteral("Clinic"), m_choices[Clinic]);
    place(2, 2, QStringLiteral("หน่วยบริการ"), m_choices[Unit]);
    place(3, 0, QStringLiteral("Physician"), m_choices[Physician]);
    boxes->setColumnStretch(5, 1);

    auto *commands = new QHBoxLayout;
    for (QPushButton *b : m_buttons)
        commands->addWidget(b);
    commands->addStretch();

    m_grid->setHorizontalHeaderLabels(ColposcopyLookup::columnTitles());
    keepKeyColumnsInSight(m_grid, {0, 1, 2}); // number, name and identity number, visit date
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setWordWrap(true);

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
    searchOnEnter({m_boxes[FirstName], m_boxes[LastName], m_boxes[IdNo], m_boxes[HnNo], m_from, m_to}, m_buttons[Search]);
    connect(m_buttons[Ok], &QPushButton::clicked, this, [this] { done(kResultOk); });
    connect(m_buttons[Back], &QPushButton::clicked, this, [this] { done(kResultCancel); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { done(kResultOk); });
    // The titles' orders: number, name, date, physician.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        static const Order orders[] = {Order::Number, Order::Name, Order::Date, Order::Doctor};
        if (section < 0 || section >= int(std::size(orders)))
            return;
        m_order = orders[section];
        search();
    });
    const std::pair<int, Button> keys[] = {{Qt::Key_F6, Search}, {Qt::Key_F2, Clear}, {Qt::Key_F4, Ok}, {Qt::Key_F5, Back}};
    for (const auto &[key, b] : keys)
        m_keys.bind(key, m_buttons[b]);
    m_keys.install(this);

    clearConditions();
    showRows();
    resize(1200, 640);
}

void Tfrcplid::setChoice(Choice c, const QString &value)
{
    const int i = m_choices[c]->findData(value);
    m_choices[c]->setCurrentIndex(i < 0 ? 0 : i);
}

void Tfrcplid::setConditions(const QString &unitName, const QString &hospitalCode, const QString &idNo, bool allDates)
{
    setChoice(Clinic, unitName);
    setChoice(Unit, hospitalCode);
    m_boxes[IdNo]->setText(idNo);
    m_allDates->setChecked(allDates);
}

ColposcopyLookupConditions Tfrcplid::conditions() const
{
    ColposcopyLookupConditions c;
    c.firstName = m_boxes[FirstName]->text().trimmed();
    c.lastName = m_boxes[LastName]->text().trimmed();
    c.idNo = m_boxes[IdNo]->text().trimmed();
    c.hnNo = m_boxes[HnNo]->text().trimmed();
    c.unitName = m_choices[Clinic]->currentData().toString();
    c.hospitalCode = m_choices[Unit]->currentData().toString();
    c.doctorCode = m_choices[Physician]->currentData().toString();
    c.allDates = m_allDates->isChecked();
    c.datesChosen = m_chosenDates->chosen();
    if (!c.allDates) {
        c.from = m_from->date();
        c.to = m_to->date();
    }
    c.order = m_order;
    return c;
}

void Tfrcplid::clearConditions()
{
    const ColposcopyLookupConditions opening = ColposcopyLookup::opening(QDate::currentDate());
    for (QLineEdit *b : m_boxes)
        b->clear();
    for (QComboBox *c : m_choices)
        c->setCurrentIndex(0);
    m_from->setDate(opening.from);
    m_to->setDate(opening.to);
    m_allDates->setChecked(opening.allDates);
    m_chosenDates->setChosen(false);
}

void Tfrcplid::search()
{
    guarded(this, [this] {
        const ColposcopyLookupConditions c = conditions();
        if (c.datesApply() && (!c.from.isValid() || !c.to.isValid()))
            throw Error(QStringLiteral("วันที่ไม่ถูกต้อง  โปรดตรวจสอบ"));
        m_rows = m_lookup.search(c);
        m_chosenDates->showSearched(c.datesApply(), c.allDates);
    });
    showRows();
}

void Tfrcplid::showRows()
{
    std::vector<LookupGridRow> shown;
    shown.reserve(m_rows.size());
    // Two lines a cell, as the titles say.
    for (const ColposcopyLookupRow &row : m_rows)
        shown.push_back({{row.trNo, row.fullName + u'\n' + row.idNo, row.visitDate + u'\n' + row.age, row.doctorName + u'\n' + row.icdName,
                          row.hisFind + (row.procedures.isEmpty() ? QString() : u'\n' + row.procedures)},
                         QColor()});
    fillLookupGrid(m_grid, shown);
    m_grid->resizeRowsToContents();
    m_footer->setText(QStringLiteral("จำนวน : %1").arg(m_rows.size()));
}

QString Tfrcplid::selectedTrNo() const
{
    const int r = m_grid->currentRow();
    return r >= 0 && r < int(m_rows.size()) ? m_rows[size_t(r)].trNo : QString();
}

} // namespace tavek::ui
