/*
 * Shows the indicators dialog. The condition controls build an IndicatorRequest, and compute runs
 * computeIndicators on the main database and fills the summary table. Selecting a summary row
 * calls showIndicator, which rebuilds both charts and the number tables beside them. The computed
 * sheet is kept in m_sheet and is the only source for print and toExcel, which stay disabled until
 * the first compute. F6, F7, F8 and F10 press the show, print, Excel and back buttons, and the
 * show, print and Excel actions run inside guarded.
 */
#include "ui/indicators/indicatorswindow.h"

#include "ui/db/thaidateedit.h"
#include "ui/indicators/indicatorcharts.h"
#include "ui/reports/exporttoexcel.h"
#include "ui/reports/printpreview.h"
#include "ui/shared/messages.h"

#include "core/app/datamod.h"
#include "core/db/dates.h"
#include "core/indicators/indicatoroutput.h"
#include "core/statistics/reportoutput.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavek::ui {

using namespace indicators;

namespace {

QTableWidget *table(QWidget *parent, const QStringList &captions)
{
    // Every table made here is read-only, selects one whole row at a time and hides its row
    // numbers. Rows are filled in later through setRow.
    auto *t = new QTableWidget(0, int(captions.size()), parent);
    t->setHorizontalHeaderLabels(captions);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(22);
    t->horizontalHeader()->setStretchLastSection(false);
    return t;
}

void setRow(QTableWidget *t, int row, const QStringList &texts, const QColor &colour = {})
{
    for (int c = 0; c < texts.size(); ++c) {
        auto *item = new QTableWidgetItem(texts[c]);
        // The first column holds the caption text; every later column is right-aligned as a
        // number.
        if (c >= 1)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The default, invalid colour leaves the item's own foreground.
        if (colour.isValid())
            item->setForeground(colour);
        t->setItem(row, c, item);
    }
}

QColor metColour(const Indicator &ind, const Value &v)
{
    const QString met = targetMetText(ind, v);
    if (met.isEmpty())
        return {};
    // Only the verdict string compared here is shown in green. Any other non-empty verdict is red,
    // and an empty verdict keeps the default colour.
    return met == QStringLiteral("ถึงเป้า") ? QColor(0x1b, 0x7a, 0x2e) : QColor(0xb0, 0x1c, 0x1c);
}

QStringList numbers(const Indicator &ind, const QString &scope, const Value &v)
{
    // For day measures the numerator column is left blank, and only the denominator and the value
    // are shown.
    return {scope, ind.measure == Measure::Days ? QString() : QString::number(v.num), QString::number(v.den), valueText(ind.measure, v)};
}

} // namespace

Tfrindicators::Tfrindicators(Tdm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("Tfrindicators"));
    setWindowTitle(kIndicatorsTitle);
    resize(1340, 720);
    auto *layout = new QVBoxLayout(this);

    auto *conditions = new QHBoxLayout;
    m_year = new QSpinBox(this);
    m_year->setRange(2400, 2700);
    m_year->setValue(db::fiscalYearBE(QDate::currentDate()));
    m_kind = new QComboBox(this);
    m_kind->addItems({QStringLiteral("ปีงบประมาณ"), QStringLiteral("ปีปฏิทิน")});
    m_area = new QComboBox(this);
    // m_choices and the combo items share one order, so request() can use the combo's index to
    // pick the choice.
    m_choices = areaChoices(dm.main());
    for (const AreaChoice &c : m_choices)
        m_area->addItem(c.text);
    m_area->setMinimumContentsLength(28);
    m_asOf = new ThaiDateEdit(this);
    m_asOf->setDate(QDate::currentDate());
    m_show = new QPushButton(QStringLiteral("แสดงข้อมูล"), this);
    conditions->addWidget(new QLabel(QStringLiteral("ปีการดำเนินงาน"), this));
    conditions->addWidget(m_year);
    conditions->addWidget(new QLabel(QStringLiteral("ประจำปี"), this));
    conditions->addWidget(m_kind);
    conditions->addWidget(new QLabel(QStringLiteral("พื้นที่"), this));
    conditions->addWidget(m_area, 1);
    conditions->addWidget(new QLabel(QStringLiteral("ณ วันที่"), this));
    conditions->addWidget(m_asOf);
    conditions->addWidget(m_show);
    layout->addLayout(conditions);
    m_conditions = new QLabel(this);
    layout->addWidget(m_conditions);

    auto *split = new QSplitter(Qt::Horizontal, this);
    m_summary = table(split, {QStringLiteral("ตัวชี้วัด"), QStringLiteral("ค่า"), QStringLiteral("เป้าหมาย"), QStringLiteral("ผล")});
    m_summary->setProperty(kKeepsEnter, true);
    auto *right = new QWidget(split);
    auto *grid = new QGridLayout(right);
    grid->setContentsMargins(0, 0, 0, 0);
    m_chosen = new QLabel(right);
    QFont bold = m_chosen->font();
    bold.setBold(true);
    m_chosen->setFont(bold);
    grid->addWidget(m_chosen, 0, 0, 1, 2);
    m_monthView = new QChartView(right);
    m_areaView = new QChartView(right);
    for (QChartView *v : {m_monthView, m_areaView}) {
        v->setRenderHint(QPainter::Antialiasing);
        v->setMinimumSize(360, 220);
        v->setFocusPolicy(Qt::NoFocus);
    }
    m_monthNumbers = table(right, {QStringLiteral("เดือน"), QStringLiteral("ตัวตั้ง"), QStringLiteral("ตัวหาร"), QStringLiteral("ค่า")});
    m_areaNumbers = table(right, {QStringLiteral("พื้นที่"), QStringLiteral("ตัวตั้ง"), QStringLiteral("ตัวหาร"), QStringLiteral("ค่า")});
    grid->addWidget(m_monthView, 1, 0);
    grid->addWidget(m_monthNumbers, 1, 1);
    grid->addWidget(m_areaView, 2, 0);
    grid->addWidget(m_areaNumbers, 2, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    split->addWidget(m_summary);
    split->addWidget(right);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    split->setSizes({520, 820});
    layout->addWidget(split, 1);

    auto *buttons = new QHBoxLayout;
    m_print = new QPushButton(QStringLiteral("พิมพ์"), this);
    m_excel = new QPushButton(QStringLiteral("Excel"), this);
    m_back = new QPushButton(QStringLiteral("กลับหน้าจอหลัก"), this);
    buttons->addWidget(m_print);
    buttons->addWidget(m_excel);
    buttons->addStretch();
    buttons->addWidget(m_back);
    layout->addLayout(buttons);
    // With no auto-default button, Enter does not press whichever button has focus.
    for (QPushButton *b : {m_show, m_print, m_excel, m_back})
        b->setAutoDefault(false);
    m_keys.bind(Qt::Key_F6, m_show);
    m_keys.bind(Qt::Key_F7, m_print);
    m_keys.bind(Qt::Key_F8, m_excel);
    m_keys.bind(Qt::Key_F10, m_back);
    m_keys.install(this);

    connect(m_show, &QPushButton::clicked, this, [this] { guarded(this, [this] { compute(); }); });
    connect(m_print, &QPushButton::clicked, this, [this] { guarded(this, [this] { print(); }); });
    connect(m_excel, &QPushButton::clicked, this, [this] { guarded(this, [this] { toExcel(); }); });
    connect(m_back, &QPushButton::clicked, this, &QDialog::reject);
    // currentCellChanged passes the new row first, and the lambda uses it as the index of the
    // indicator.
    connect(m_summary, &QTableWidget::currentCellChanged, this, [this](int row) { showIndicator(row); });
    // These two stay disabled until compute has filled m_sheet.
    m_print->setEnabled(false);
    m_excel->setEnabled(false);
}

IndicatorRequest Tfrindicators::request() const
{
    IndicatorRequest r;
    r.yearBE = m_year->value();
    // Combo index 1 is the calendar year; any other index means the fiscal year.
    r.kind = m_kind->currentIndex() == 1 ? statistics::YearKind::Calendar : statistics::YearKind::Fiscal;
    const int at = m_area->currentIndex();
    // With no valid selection, such as -1 on an empty combo, the request keeps its default unit
    // and district.
    if (at >= 0 && size_t(at) < m_choices.size()) {
        r.unit = m_choices[size_t(at)].unit;
        r.district = m_choices[size_t(at)].district;
    }
    // An edit that holds no date, or is empty, falls back to today's date.
    r.asOf = m_asOf->holdsDate() && !m_asOf->isEmpty() ? m_asOf->date() : QDate::currentDate();
    return r;
}

void Tfrindicators::compute()
{
    const QCursor wait(Qt::WaitCursor);
    m_sheet = computeIndicators(m_dm.main(), request());
    m_conditions->setText(m_sheet.conditions);
    // The current summary row is kept across recomputes; -1, meaning no selection, becomes 0.
    const int keep = std::max(0, m_summary->currentRow());
    m_summary->setRowCount(int(m_sheet.indicators.size()));
    for (size_t i = 0; i < m_sheet.indicators.size(); ++i) {
        const Indicator &ind = m_sheet.indicators[i];
        setRow(m_summary, int(i), {ind.name, valueText(ind.measure, ind.total), targetText(ind), targetMetText(ind, ind.total)},
               metColour(ind, ind.total));
        m_summary->item(int(i), 0)->setToolTip(ind.section);
    }
    m_summary->resizeColumnsToContents();
    m_print->setEnabled(true);
    m_excel->setEnabled(true);
    // Example: with row 5 selected and only 3 indicators, the selection moves to row 2. With no
    // indicators the row is -1, which showIndicator ignores.
    const int row = std::min(keep, int(m_sheet.indicators.size()) - 1);
    m_summary->setCurrentCell(row, 0);
    showIndicator(row);
    m_summary->setFocus();
}

void Tfrindicators::showIndicator(int row)
{
    if (row < 0 || size_t(row) >= m_sheet.indicators.size())
        return;
    const Indicator &ind = m_sheet.indicators[size_t(row)];
    m_chosen->setText(QStringLiteral("%1 : %2   %3 %4").arg(ind.section, ind.name, valueText(ind.measure, ind.total), targetText(ind)));
    for (QChartView *view : {m_monthView, m_areaView}) {
        // setChart leaves the previous chart to the caller, so it is deleted here, once the view
        // already holds the new one.
        QChart *old = view->chart();
        view->setChart(view == m_monthView ? monthChart(m_sheet, ind) : areaChart(m_sheet, ind));
        delete old;
    }
    m_monthNumbers->setRowCount(int(m_sheet.months.size()));
    for (size_t m = 0; m < m_sheet.months.size(); ++m) {
        // An indicator with fewer month values than the sheet has months shows the missing months
        // with an empty Value.
        const Value v = m < ind.months.size() ? ind.months[m] : Value{};
        setRow(m_monthNumbers, int(m), numbers(ind, monthText(m_sheet.months[m]), v), metColour(ind, v));
    }
    // The units or districts, then the age groups where the indicator has them.
    m_areaNumbers->setRowCount(int(m_sheet.areas.size() + ind.ages.size()));
    // at continues past the area rows into the age rows.
    int at = 0;
    for (size_t a = 0; a < m_sheet.areas.size(); ++a) {
        const Value v = a < ind.areas.size() ? ind.areas[a] : Value{};
        const QString name = m_sheet.areas[a].name.isEmpty() ? m_sheet.areas[a].code : m_sheet.areas[a].name;
        setRow(m_areaNumbers, at++, numbers(ind, name, v), metColour(ind, v));
    }
    // Age rows stop at the shorter of the indicator's and the sheet's age lists. Any row counted
    // from ind.ages beyond the sheet's list stays blank.
    for (size_t g = 0; g < ind.ages.size() && g < size_t(m_sheet.ages.size()); ++g)
        setRow(m_areaNumbers, at++, numbers(ind, QStringLiteral("อายุ ") + m_sheet.ages[qsizetype(g)], ind.ages[g]), metColour(ind, ind.ages[g]));
    m_monthNumbers->resizeColumnsToContents();
    m_areaNumbers->resizeColumnsToContents();
}

void Tfrindicators::print()
{
    if (m_sheet.indicators.empty())
        return;
    // The chart pictures are drawn once, here, and the document builder reuses them for whatever
    // paper size the preview passes.
    const std::vector<ChartPictures> charts = indicatorChartPictures(m_sheet);
    reports::PageSetup page;
    page.landscape = true;
    PreviewDocument(m_sheet.title, page, [&](QSizeF paper) { return indicatorsDocument(m_sheet, charts, paper); }, this);
}

void Tfrindicators::toExcel()
{
    if (m_sheet.indicators.empty())
        return;
    const statistics::ReportTable t = indicatorTable(m_sheet);
    // The report table is copied cell by cell through cellText into a model that lives only for
    // this call.
    QStandardItemModel model(int(t.rows.size()), int(t.captions.size()));
    model.setHorizontalHeaderLabels(t.captions);
    for (size_t r = 0; r < t.rows.size(); ++r)
        for (int c = 0; c < t.captions.size(); ++c) {
            model.setItem(int(r), c, new QStandardItem(statistics::cellText(t.rows[r].value(c))));
        }
    ExportToExcel(this, m_sheet.title + QStringLiteral(" ") + m_sheet.conditions, model);
}

void Tfrindicators::keyPressEvent(QKeyEvent *event)
{
    // Keys that the function-key table does not handle go on to QDialog, such as Escape, which
    // rejects.
    if (!m_keys.handle(this, event))
        QDialog::keyPressEvent(event);
}

} // namespace tavek::ui
