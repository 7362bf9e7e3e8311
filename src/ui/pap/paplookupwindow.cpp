/*
 * Implements the Pap look-up window and the addLocalUnits helper. The constructor fills the
 * condition widgets from lookups, lays them out in the condition grid, and presets them from
 * PapLookup::opening for today. conditions() and setConditions() convert between the widgets and a
 * PapLookupConditions, with reading, target and result kept as combo indexes that match those
 * enums. find() reads the conditions and builds the query and count statements, sorted by the
 * column sortBy last stored in m_order. It also maps each record to a grid row.
 */
#include "ui/pap/paplookupwindow.h"

#include "ui/db/lookupgrid.h"
#include "ui/db/thaidateedit.h"
#include "ui/shared/messages.h"

#include "core/app/datamod.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace tavek::ui {

namespace {

// Item 0 of the sub-unit and unit lists, meaning no condition.
const QString kAll = QStringLiteral("<ทั้งหมด>");

} // namespace

void addLocalUnits(QComboBox *box, Tdm &dm, const QString &all)
{
    // The "all" item carries an empty code, so currentData() yields an empty unit code for it.
    // Each unit shows as "NAME TITLE" with its CODE as data; for example, NAME "A" and TITLE "B"
    // show as "A B".
    box->addItem(all, QString());
    LookupModel &units = dm.lookup(Lookup::qIdhoslocal);
    for (int r = 0; r < units.rowCount(); ++r)
        box->addItem(units.value(r, QStringLiteral("NAME")).toString() + u' ' + units.value(r, QStringLiteral("TITLE")).toString(),
                     units.value(r, QStringLiteral("CODE")));
}

// m_chosenDates is declared after m_from, m_to and m_allDates, so those already exist when it is
// constructed here.
TFrinqpaptran::TFrinqpaptran(Tdm &dm, QWidget *parent)
    : RecordLookupWindow(dm.main(), QStringLiteral("ค้นหารายการ"), PapLookup::columnTitles(),
                         {0, 1, 2, 5, 11}, // number, Pap number, name, smear date, result
                         {QStringLiteral("ค้นหา  "), QStringLiteral("ล้างข้อความ"), QStringLiteral("F4:OK"), QStringLiteral("F5:กลับหน้าจอหลัก")},
                         parent),
      m_lookup(dm), m_from(new ThaiDateEdit), m_to(new ThaiDateEdit), m_allDates(new QCheckBox(QStringLiteral("ทุกวันที่"))),
      m_chosenDates(new ChosenDates(this, {m_from, m_to}, m_allDates))
{
    // Takes a reference to each pointer so the assignment fills the array itself.
    for (QLineEdit *&b : m_boxes)
        b = new QLineEdit;
    m_boxes[PapNo]->setMaxLength(10);
    for (QComboBox *&c : m_choices)
        c = new QComboBox;
    // Sub-unit items hold text only; conditions() reads the text and treats index 0 as none.
    m_choices[SubUnit]->addItem(kAll);
    LookupModel &clinics = dm.lookup(Lookup::qidclinic);
    for (int r = 0; r < clinics.rowCount(); ++r)
        m_choices[SubUnit]->addItem(clinics.value(r, QStringLiteral("ID_DESC")).toString());
    addLocalUnits(m_choices[Unit], dm, kAll);
    m_choices[Reading]->addItems(PapLookup::readingItems());
    m_choices[Target]->addItems(PapLookup::targetItems());
    m_choices[Result]->addItems(PapLookup::resultItems());
    // Changing the reading lets setReading adjust the result. The current result is copied into
    // scratch conditions, the reading is applied, and the possibly changed result is written back
    // to its combo.
    connect(m_choices[Reading], &QComboBox::currentIndexChanged, this, [this](int item) {
        PapLookupConditions c;
        c.result = PapLookupConditions::Result(m_choices[Result]->currentIndex());
        c.setReading(PapLookupConditions::Reading(item));
        m_choices[Result]->setCurrentIndex(int(c.result));
    });

    place(0, 0, QStringLiteral("Pap No"), m_boxes[PapNo]);
    place(0, 1, QStringLiteral("ชื่อ"), m_boxes[FirstName]);
    place(0, 2, QStringLiteral("นามสกุล"), m_boxes[LastName]);
    place(1, 0, QStringLiteral("วันที่ป้ายเสมียร์"), m_from);
    place(1, 1, QStringLiteral("ถึงวันที่"), m_to);
    conditionGrid()->addWidget(m_allDates, 1, 4);
    conditionGrid()->addWidget(m_chosenDates->note(), 1, 5);
    place(2, 0, QStringLiteral("หน่วยงานย่อย"), m_choices[SubUnit]);
    place(2, 1, QStringLiteral("หน่วยป้ายเสมียร์"), m_choices[Unit]);
    place(3, 0, QStringLiteral("การออกผลเซลล์วิทยา"), m_choices[Reading]);
    place(3, 1, QStringLiteral("กลุ่มเป้าหมาย"), m_choices[Target]);
    place(3, 2, QStringLiteral("ผลการอ่านเซลล์วิทยา"), m_choices[Result]);

    // Pressing Enter in the text boxes or date edits runs the search.
    searchOnEnter({m_boxes[PapNo], m_boxes[FirstName], m_boxes[LastName], m_from, m_to});

    // Runs after every list is filled, so the preset indexes and findText/findData lookups have
    // items to match.
    setConditions(m_lookup.opening(QDate::currentDate()));
    resize(1200, 640);
}

PapLookupConditions TFrinqpaptran::conditions() const
{
    PapLookupConditions c;
    c.papNo = m_boxes[PapNo]->text().trimmed();
    c.firstName = m_boxes[FirstName]->text().trimmed();
    c.lastName = m_boxes[LastName]->text().trimmed();
    c.allDates = m_allDates->isChecked();
    c.datesChosen = m_chosenDates->chosen();
    // When all dates is ticked, from and to keep their defaults and the boxes' dates are not read.
    if (!c.allDates) {
        c.from = m_from->date();
        c.to = m_to->date();
    }
    // Index 0 is kAll, which gives an empty sub-unit.
    c.subUnit = m_choices[SubUnit]->currentIndex() > 0 ? m_choices[SubUnit]->currentText() : QString();
    c.unitCode = m_choices[Unit]->currentData().toString();
    // Casting the index assumes the items from readingItems() are in the same order as the Reading
    // enum; the same holds for Target and Result.
    c.reading = PapLookupConditions::Reading(m_choices[Reading]->currentIndex());
    c.target = PapLookupConditions::Target(m_choices[Target]->currentIndex());
    c.result = PapLookupConditions::Result(m_choices[Result]->currentIndex());
    return c;
}

void TFrinqpaptran::setConditions(const PapLookupConditions &c)
{
    m_boxes[PapNo]->setText(c.papNo);
    m_boxes[FirstName]->setText(c.firstName);
    m_boxes[LastName]->setText(c.lastName);
    m_from->setDate(c.from);
    m_to->setDate(c.to);
    m_allDates->setChecked(c.allDates);
    m_chosenDates->setChosen(c.datesChosen);
    // findText returns -1 when nothing matches, for example an empty subUnit, and max(0, -1) falls
    // back to kAll.
    m_choices[SubUnit]->setCurrentIndex(std::max(0, m_choices[SubUnit]->findText(c.subUnit)));
    m_choices[Unit]->setCurrentIndex(std::max(0, m_choices[Unit]->findData(c.unitCode)));
    m_choices[Reading]->setCurrentIndex(int(c.reading));
    m_choices[Target]->setCurrentIndex(int(c.target));
    m_choices[Result]->setCurrentIndex(int(c.result));
}

void TFrinqpaptran::clearConditions()
{
    PapLookupConditions none;
    // Only the dates are set; every other condition keeps its default.
    none.from = none.to = QDate::currentDate();
    setConditions(none);
}

std::optional<db::LookupQuery> TFrinqpaptran::find()
{
    const PapLookupConditions c = conditions();
    // Reports whether the date range applied and whether all dates were chosen, before the query
    // runs.
    m_chosenDates->showSearched(c.datesApply(), c.allDates);
    // The statement uses m_order, so a sortBy call affects the next find. The row mapper captures
    // this, and its cell order must match PapLookup::columnTitles(). Each row also carries its
    // trNo and idNo.
    return db::LookupQuery{m_lookup.statement(c, m_order), m_lookup.countStatement(c), [this](const QSqlRecord &record) {
                               const PapLookupRow row = m_lookup.rowOf(record);
                               return db::LookupRow{{row.fullPap, row.papNo, row.fullName, row.isPop, row.ageDesc, row.obtainDate,
                                                     row.changwat, row.unitName, row.hospitalName, row.reportDate, row.labName, row.result},
                                                    foreground(PapLookup::colour(row.colour)),
                                                    row.trNo,
                                                    row.idNo};
                           }};
}

} // namespace tavek::ui
