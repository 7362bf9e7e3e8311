/*
 * Builds the report chooser. A kind combo picks a page of report definitions, the list shows that
 * page's reports, and a form of condition fields is shown or hidden for the chosen page and report
 * through statistics::queryFields. Each condition widget is registered by name in m_fields, so
 * applyVisibility() can toggle it together with its form label. request() reads every widget into
 * a ReportConditions and hands it, with the same field set, to queryRequest. showReport() then
 * runs the report under guarded() and opens the VIA or the Pap window modally. All choice lists
 * are read from the database once, while the dialog is built.
 */
#include "ui/statistics/fquery.h"

#include "ui/db/thaidateedit.h"
#include "ui/shared/messages.h"
#include "ui/statistics/fqpap.h"
#include "ui/statistics/fqvia.h"
#include "ui/statistics/fsetage.h"
#include "ui/indicators/indicatorswindow.h"

#include "core/app/datamod.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace tavek::ui {

namespace {

// The (code, text) rows of a choice.
using Choices = std::vector<std::pair<QString, QString>>;

// Runs the query with its bound values and takes column 0 as the code and column 1 as the text of
// each row. An empty result gives an empty vector, so the combo later holds only its "all" entry.
Choices readChoices(db::Database &db, const QString &sql, const QVariantList &values)
{
    Choices rows;
    QSqlQuery q = db.exec(sql, values);
    while (q.next())
        rows.emplace_back(q.value(0).toString(), q.value(1).toString());
    return rows;
}

// A choice of codes: "ทั้งหมด" (no condition) first.
QComboBox *codeChoice(QWidget *parent, const Choices &rows, const QString &all)
{
    auto *box = new QComboBox(parent);
    // The "all" entry carries an empty code as its data, so chosen() yields an empty string for
    // it, which the conditions read as no restriction.
    box->addItem(all, QString());
    for (const auto &[code, text] : rows)
        box->addItem(text, code);
    return box;
}

QComboBox *codeChoice(QWidget *parent, db::Database &db, const QString &sql, const QVariantList &values, const QString &all)
{
    // Reads the rows and builds the combo in one step, for choices used by a single combo.
    return codeChoice(parent, readChoices(db, sql, values), all);
}

// Returns the selected item's data (the code), not its visible text.
QString chosen(const QComboBox *box) { return box->currentData().toString(); }

} // namespace

Tfrquery::Tfrquery(Tdm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("Tfrquery"));
    setWindowTitle(QStringLiteral("วิเคราะห์ข้อมูล/รายงาน"));
    resize(1100, 660);
    // The database is used only here, to fill the choice combos during construction.
    db::Database &db = dm.main();
    auto *layout = new QHBoxLayout(this);

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("ประเภทรายงาน"), this));
    m_kind = new QComboBox(this);
    m_kind->addItems(statistics::reportKindTexts());
    left->addWidget(m_kind);
    m_reports = new QListWidget(this);
    left->addWidget(m_reports, 1);
    // The stretch factors 2 and 3 split the width 2:3 between the report list and the condition
    // form.
    layout->addLayout(left, 2);

    auto *right = new QVBoxLayout;
    auto *form = new QFormLayout;
    m_form = form;
    // Captures form by reference; this lambda is used only inside the constructor, so the local
    // pointer it refers to is still alive. It registers the widget under name, so
    // applyVisibility() can find the row again.
    auto add = [&](const QString &name, const QString &caption, QWidget *w) {
        m_fields.insert(name, w);
        form->addRow(caption, w);
    };
    // Makes two radio buttons in one row and writes them back through the reference arguments,
    // with the first one checked. Callers therefore start in the "all" mode unless the user
    // changes it.
    auto radioPair = [this](const QString &a, const QString &b, QRadioButton *&first, QRadioButton *&second) {
        auto *box = new QWidget(this);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        first = new QRadioButton(a, box);
        second = new QRadioButton(b, box);
        first->setChecked(true);
        auto *group = new QButtonGroup(box);
        group->addButton(first);
        group->addButton(second);
        row->addWidget(first);
        row->addWidget(second);
        row->addStretch();
        return box;
    };
    // Both ends start at today, so choosing the second mode without editing either date covers
    // only the current day.
    auto dateRange = [this](ThaiDateEdit *&from, ThaiDateEdit *&to) {
        auto *box = new QWidget(this);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        from = new ThaiDateEdit(box);
        to = new ThaiDateEdit(box);
        from->setDate(QDate::currentDate());
        to->setDate(QDate::currentDate());
        row->addWidget(new QLabel(QStringLiteral("ตั้งแต่วันที่"), box));
        row->addWidget(from);
        row->addWidget(new QLabel(QStringLiteral("ถึงวันที่"), box));
        row->addWidget(to);
        row->addStretch();
        return box;
    };
    // Kept as a member because its text changes per report (f.dateLabel), unlike the other
    // captions.
    m_dateLabel = new QLabel(QStringLiteral("วันที่ป้าย"), this);
    auto *dates = new QWidget(this);
    {
        auto *v = new QVBoxLayout(dates);
        v->setContentsMargins(0, 0, 0, 0);
        // The radio pair's container is kept so the VIA page can hide it and show the checkbox
        // instead.
        m_dateModes = radioPair(QStringLiteral("ทุกวันที่"), QStringLiteral("ระบุวันที่"), m_allDates, m_someDates);
        v->addWidget(m_dateModes);
        m_viaAllDates = new QCheckBox(QStringLiteral("ทุกวันที่"), dates);
        // The checkbox starts in the radio pair's state, which is "all dates", because radioPair
        // checks the first button.
        m_viaAllDates->setChecked(m_allDates->isChecked());
        m_viaAllDates->hide();
        v->addWidget(m_viaAllDates);
        v->addWidget(dateRange(m_from, m_to));
        // These two connections keep the checkbox and the radio pair in step both ways. Unticking
        // the box checks m_someDates, which unchecks m_allDates, which calls setChecked(false) on
        // a box already unticked, and since that emits no toggled signal the loop ends. request()
        // can therefore read m_someDates on every page.
        connect(m_viaAllDates, &QCheckBox::toggled, this, [this](bool all) { (all ? m_allDates : m_someDates)->setChecked(true); });
        connect(m_allDates, &QRadioButton::toggled, m_viaAllDates, &QCheckBox::setChecked);
    }
    m_fields.insert(QStringLiteral("dates"), dates);
    // This row is added directly rather than through add(), because its label is the m_dateLabel
    // widget instead of a caption string. It is still registered above under "dates".
    form->addRow(m_dateLabel, dates);
    auto *reportDates = new QWidget(this);
    {
        auto *v = new QVBoxLayout(reportDates);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(radioPair(QStringLiteral("ทุกวันที่"), QStringLiteral("ระบุวันที่"), m_allReportDates, m_someReportDates));
        v->addWidget(dateRange(m_reportFrom, m_reportTo));
    }
    add(QStringLiteral("reportDates"), QStringLiteral("วันที่อ่านผล"), reportDates);
    // m_targetOnly's caption is replaced per report in applyVisibility().
    add(QStringLiteral("target"), QStringLiteral("กลุ่มอายุ"),
        radioPair(QStringLiteral("ทุกอายุ"), QStringLiteral("เฉพาะกลุ่มเป้าหมาย"), m_allAges, m_targetOnly));
    // The local units, read once for the four unit choices.
    const Choices units =
        readChoices(db, QStringLiteral("SELECT CODE, COALESCE(TITLE, '') || ' ' || COALESCE(NAME, '') FROM id_hospital_local ORDER BY CODE"), {});
    // Each item's text is TITLE and NAME joined with a space; COALESCE turns a null part into an
    // empty string, so it cannot null the whole text. The item's data is CODE. The four combos
    // each get their own items built from the same rows.
    m_unit = codeChoice(this, units, QStringLiteral("ทั้งหมด"));
    add(QStringLiteral("unit"), QStringLiteral("ระบุสถานพยาบาลป้ายเสมียร์"), m_unit);
    m_lab = codeChoice(this, units, QStringLiteral("ทั้งหมด"));
    add(QStringLiteral("lab"), QStringLiteral("ระบุสถานพยาบาลอ่านผล"), m_lab);
    m_treating = codeChoice(this, units, QStringLiteral("ทั้งหมด"));
    add(QStringLiteral("treatingUnit"), QStringLiteral("ระบุสถานพยาบาลที่รับรักษา"), m_treating);
    m_referring = codeChoice(this, units, QStringLiteral("ทั้งหมด"));
    add(QStringLiteral("referUnit"), QStringLiteral("รับผู้ป่วยจากสถานพยาบาล"), m_referring);
    // Code and text are both ID_DESC here, so this condition carries the description itself.
    m_subUnit = codeChoice(this, db, QStringLiteral("SELECT ID_DESC, ID_DESC FROM id_setup WHERE ID_TYPE = ? ORDER BY ID_DESC"),
                           {QStringLiteral("Clinic")}, QStringLiteral("ทั้งหมด"));
    add(QStringLiteral("subUnit"), QStringLiteral("คลินิก/หน่วยย่อย"), m_subUnit);
    // The performer and doctor choices read the same id_setup table and differ only in the bound
    // ID_TYPE value.
    m_performer = codeChoice(this, db, QStringLiteral("SELECT ID_CODE, ID_DESC FROM id_setup WHERE ID_TYPE = ? ORDER BY ID_DESC"),
                             {QStringLiteral("PER_CODE")}, QStringLiteral("ทั้งหมด"));
    add(QStringLiteral("people"), QStringLiteral("ผู้ให้บริการ"), m_performer);
    m_doctor = codeChoice(this, db, QStringLiteral("SELECT ID_CODE, ID_DESC FROM id_setup WHERE ID_TYPE = ? ORDER BY ID_DESC"),
                          {QStringLiteral("DOC_CODE")}, QStringLiteral("ทั้งหมด"));
    add(QStringLiteral("doctor"), QStringLiteral("แพทย์"), m_doctor);
    // District codes are the first four characters of AREA_CODE. A row qualifies when it starts
    // with the first two characters of the configured area code, ends in "00" but not "0000", and
    // has an empty or null STATUS. For example, with prefix "12", "120100" gives code "1201",
    // while "120000" and "120101" are left out.
    m_district = codeChoice(this, db,
                            QStringLiteral("SELECT SUBSTR(AREA_CODE, 1, 4), AMPHOR FROM id_area WHERE AREA_CODE LIKE ? "
                                           "AND AREA_CODE LIKE ? AND AREA_CODE NOT LIKE ? AND COALESCE(STATUS, '') = '' ORDER BY AMPHOR"),
                            {dm.values().area_code.left(2) + QStringLiteral("%"), QStringLiteral("%00"), QStringLiteral("%0000")},
                            QStringLiteral("<ทั้งหมด>"));
    add(QStringLiteral("district"), QStringLiteral("อำเภอ"), m_district);
    auto *ages = new QWidget(this);
    {
        auto *row = new QHBoxLayout(ages);
        row->setContentsMargins(0, 0, 0, 0);
        m_ageRange = new QCheckBox(QStringLiteral("ระบุเฉพาะอายุ"), ages);
        m_ageFrom = new QSpinBox(ages);
        m_ageTo = new QSpinBox(ages);
        // The range is 0 to 150 with a default of 30 to 60. It counts only when m_ageRange is
        // ticked (hasAgeRange), and nothing here keeps the start at or below the end.
        m_ageFrom->setRange(0, 150);
        m_ageTo->setRange(0, 150);
        m_ageFrom->setValue(30);
        m_ageTo->setValue(60);
        row->addWidget(m_ageRange);
        row->addWidget(new QLabel(QStringLiteral("อายุ"), ages));
        row->addWidget(m_ageFrom);
        row->addWidget(new QLabel(QStringLiteral("ถึง"), ages));
        row->addWidget(m_ageTo);
        row->addWidget(new QLabel(QStringLiteral("ปี"), ages));
        row->addStretch();
    }
    add(QStringLiteral("ageRange"), QString(), ages);
    auto *kinds = new QGroupBox(QStringLiteral("ผล Cyto"), this);
    {
        auto *row = new QHBoxLayout(kinds);
        m_high = new QCheckBox(QStringLiteral("High Grade"), kinds);
        m_low = new QCheckBox(QStringLiteral("Low Grade"), kinds);
        m_cancer = new QCheckBox(QStringLiteral("Cancer"), kinds);
        row->addWidget(m_high);
        row->addWidget(m_low);
        row->addWidget(m_cancer);
    }
    add(QStringLiteral("resultKinds"), QString(), kinds);
    auto *year = new QWidget(this);
    {
        auto *row = new QHBoxLayout(year);
        row->setContentsMargins(0, 0, 0, 0);
        m_year = new QSpinBox(year);
        m_year->setRange(2400, 2700);
        // The year is entered in the Buddhist Era, the Gregorian year plus 543; for example, 2024
        // becomes 2567.
        m_year->setValue(QDate::currentDate().year() + 543);
        m_yearKind = new QComboBox(year);
        // The item order matters: request() maps index 0 to Fiscal and any other index to
        // Calendar.
        m_yearKind->addItems({QStringLiteral("ปีงบประมาณ"), QStringLiteral("ปีปฎิทิน")});
        m_wholeYear = new QRadioButton(QStringLiteral("รวมทั้งปี"), year);
        m_byQuarter = new QRadioButton(QStringLiteral("ตามไตรมาส"), year);
        m_wholeYear->setChecked(true);
        m_quarter = new QSpinBox(year);
        // The quarter is sent only when m_byQuarter is checked; otherwise request() sends 0,
        // meaning the whole year.
        m_quarter->setRange(1, 4);
        row->addWidget(new QLabel(QStringLiteral("ปีการดำเนินงาน"), year));
        row->addWidget(m_year);
        row->addWidget(new QLabel(QStringLiteral("ประจำปี"), year));
        row->addWidget(m_yearKind);
        row->addWidget(m_wholeYear);
        row->addWidget(m_byQuarter);
        row->addWidget(new QLabel(QStringLiteral("ไตรมาสที่"), year));
        row->addWidget(m_quarter);
        row->addStretch();
    }
    add(QStringLiteral("yearPanel"), QString(), year);
    right->addLayout(form);
    right->addStretch();

    auto *buttons = new QHBoxLayout;
    m_show = new QPushButton(QStringLiteral("แสดงข้อมูล"), this);
    m_papAges = new QPushButton(QStringLiteral("กำหนดอายุกลุ่มเป้าหมาย PAP"), this);
    m_viaAges = new QPushButton(QStringLiteral("กำหนดอายุกลุ่มเป้าหมาย VIA"), this);
    m_indicators = new QPushButton(indicators::kIndicatorsTitle, this);
    auto *back = new QPushButton(QStringLiteral("กลับหน้าจอหลัก"), this);
    buttons->addWidget(m_show);
    buttons->addWidget(m_papAges);
    buttons->addWidget(m_viaAges);
    buttons->addWidget(m_indicators);
    buttons->addStretch();
    buttons->addWidget(back);
    right->addLayout(buttons);
    layout->addLayout(right, 3);

    // Changing the kind rebuilds the report list for that page.
    connect(m_kind, &QComboBox::currentIndexChanged, this, &Tfrquery::showPage);
    connect(m_reports, &QListWidget::currentRowChanged, this, &Tfrquery::applyVisibility);
    connect(m_show, &QPushButton::clicked, this, &Tfrquery::showReport);
    // Activating an item (double-click or Enter) runs it, the same as the show button.
    connect(m_reports, &QListWidget::itemActivated, this, &Tfrquery::showReport);
    connect(m_papAges, &QPushButton::clicked, this, [this] {
        // Each setup window is built on the stack inside guarded(), so an error while building or
        // running it ends as a red message instead of leaving the slot. The window is destroyed
        // when the lambda returns.
        guarded(this, [this] { Tfrsetage window(m_dm, this); runModal(window); });
    });
    connect(m_viaAges, &QPushButton::clicked, this, [this] {
        guarded(this, [this] { TfrsetageVia window(m_dm, this); runModal(window); });
    });
    connect(m_indicators, &QPushButton::clicked, this, [this] {
        guarded(this, [this] { Tfrindicators window(m_dm, this); runModal(window); });
    });
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    // addItems already made index 0 current before the connection existed, so no signal will come
    // for it; the first page is therefore filled explicitly.
    showPage(0);
}

// An unknown name gives nullptr, QHash's default value.
QWidget *Tfrquery::field(const QString &name) const { return m_fields.value(name); }

void Tfrquery::showPage(int kind)
{
    m_reports->clear();
    for (const statistics::ReportDefinition *d : statistics::reportsOfPage(statistics::pageOfKind(kind))) {
        m_reports->addItem(d->item);
        // The tooltip repeats the full item text.
        m_reports->item(m_reports->count() - 1)->setToolTip(d->item); // long items stay readable
    }
    m_reports->setCurrentRow(0);
    // The explicit call covers an empty page, where no row becomes current and no row-change
    // signal fires. On other pages visibility is applied twice, with the same result.
    applyVisibility();
}

const statistics::ReportDefinition *Tfrquery::currentReport() const
{
    // The report list is fetched again and indexed by the list row. This relies on reportsOfPage
    // returning the definitions in the same order that showPage() added them.
    const auto reports = statistics::reportsOfPage(statistics::pageOfKind(m_kind->currentIndex()));
    const int row = m_reports->currentRow();
    // A row of -1 (nothing selected, or an empty page) gives nullptr.
    return row >= 0 && row < int(reports.size()) ? reports[size_t(row)] : nullptr;
}

void Tfrquery::applyVisibility()
{
    const statistics::ReportPage page = statistics::pageOfKind(m_kind->currentIndex());
    const statistics::ReportDefinition *d = currentReport();
    // With no report selected, an empty code is passed, so the page alone decides the fields.
    const statistics::QueryFields f = statistics::queryFields(page, d ? d->code : QString());
    // Each name here must be one registered in m_fields by the constructor.
    const std::pair<const char *, bool> shown[] = {
        {"dates", f.smearDates},     {"reportDates", f.reportDates}, {"target", f.target},
        {"unit", f.unit},            {"lab", f.lab},                 {"treatingUnit", f.treatingUnit},
        {"referUnit", f.referUnit},  {"subUnit", f.subUnit},         {"people", f.people},
        {"doctor", f.doctor},        {"ageRange", f.ageRange},       {"resultKinds", f.resultKinds},
        {"yearPanel", f.yearPanel},  {"district", f.district},
    };
    for (const auto &[name, visible] : shown) {
        QWidget *w = m_fields.value(QLatin1String(name));
        w->setVisible(visible);
        // Rows added with an empty caption may have no label, hence the check.
        if (QWidget *label = m_form->labelForField(w))
            label->setVisible(visible);
    }
    // The VIA page's unit is the one that screens.
    if (auto *unitLabel = qobject_cast<QLabel *>(m_form->labelForField(m_unit)))
        unitLabel->setText(page == statistics::ReportPage::Via ? QStringLiteral("ระบุสถานพยาบาลทำ VIA")
                                                               : QStringLiteral("ระบุสถานพยาบาลป้ายเสมียร์"));
    // On the VIA page the checkbox stands in for the radio pair; because the two are kept in sync,
    // request() does not need to know which one was shown.
    m_dateModes->setVisible(page != statistics::ReportPage::Via);
    m_viaAllDates->setVisible(page == statistics::ReportPage::Via);
    m_dateLabel->setText(f.dateLabel);
    // The date label follows smearDates, the same flag that shows or hides the "dates" row.
    m_dateLabel->setVisible(f.smearDates);
    m_targetOnly->setText(f.targetText);
}

statistics::ReportConditions Tfrquery::request() const
{
    statistics::ReportConditions c;
    c.page = statistics::pageOfKind(m_kind->currentIndex());
    const statistics::ReportDefinition *d = currentReport();
    c.code = d ? d->code : QString();
    // In "all dates" mode, from and to are left as ReportConditions constructs them.
    if (m_someDates->isChecked()) {
        c.from = m_from->date();
        c.to = m_to->date();
    }
    if (m_someReportDates->isChecked()) {
        c.reportFrom = m_reportFrom->date();
        c.reportTo = m_reportTo->date();
    }
    c.targetOnly = m_targetOnly->isChecked();
    // Each unit, person and district condition is the selected item's code, empty for "all".
    c.unit = chosen(m_unit);
    c.lab = chosen(m_lab);
    c.fuUnit = chosen(m_treating);
    c.referUnit = chosen(m_referring);
    c.subUnit = chosen(m_subUnit);
    c.performer = chosen(m_performer);
    c.doctor = chosen(m_doctor);
    c.district = chosen(m_district);
    c.hasAgeRange = m_ageRange->isChecked();
    c.ageFrom = m_ageFrom->value();
    c.ageTo = m_ageTo->value();
    c.high = m_high->isChecked();
    c.low = m_low->isChecked();
    c.cancer = m_cancer->isChecked();
    // Combines the Buddhist-Era year, the year kind and the quarter (0 for the whole year); for
    // example, the year 2567, fiscal, quarter 2 gives {2567, Fiscal, 2}.
    c.year = statistics::YearPeriod{m_year->value(), m_yearKind->currentIndex() == 0 ? statistics::YearKind::Fiscal
                                                                                      : statistics::YearKind::Calendar,
                                    m_byQuarter->isChecked() ? m_quarter->value() : 0};
    c.provinceName = m_dm.values().province_name;
    // Every widget is read whether it is visible or not. queryRequest receives the same field set
    // that applyVisibility() computed for this page and code.
    return statistics::queryRequest(c, statistics::queryFields(c.page, c.code));
}

void Tfrquery::showReport()
{
    const statistics::ReportDefinition *d = currentReport();
    // With no report selected, the show button and item activation do nothing.
    if (!d)
        return;
    guarded(this, [this, d] {
        const statistics::ReportConditions c = request();
        // The VIA page opens Tfrqvia and every other page opens Tfrqpap. The report runs before
        // the window is shown, so it opens with its table filled, and the return keeps both
        // windows from opening.
        if (c.page == statistics::ReportPage::Via) {
            Tfrqvia window(m_dm, this);
            window.via_list1_run(*d, c);
            runModal(window);
            return;
        }
        Tfrqpap window(m_dm, this);
        window.pap_list1_run(*d, c);
        runModal(window);
    });
}

} // namespace tavek::ui
