/*
 * Builds the cytology look-up dialog on RecordLookupWindow. The constructor creates the text
 * boxes, choice lists, two date pairs and their all-dates ticks, lays them out on the condition
 * grid, and opens with CytologyLookup's opening conditions for today. conditions() reads the
 * widgets into a CytologyLookupConditions and setConditions() writes one back, so the two must
 * stay in step field by field. find() checks the dates, then hands RecordLookupWindow the select
 * and count statements of m_lookup, sorted by m_order, and a function that turns each record into
 * a coloured grid row keyed by its TR number.
 */
#include "ui/cytology/cytologylookupwindow.h"

#include "ui/db/lookupgrid.h"
#include "ui/pap/paplookupwindow.h"
#include "ui/db/thaidateedit.h"
#include "ui/shared/messages.h"

#include "core/app/datamod.h"
#include "core/app/lookups.h"
#include "core/db/catalogue.h"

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

// m_lookup is built from dm after the base has taken the main database.
TFrinqpaplab::TFrinqpaplab(Tdm &dm, QWidget *parent)
    : RecordLookupWindow(dm.main(), QStringLiteral("ค้นหารายการผล Lab"), CytologyLookup::columnTitles(),
                         {0, 1, 2, 4, 5}, // cytology and Pap numbers, name, report date, result
                         {QStringLiteral("ค้นหา"), QStringLiteral("ล้างข้อความ"), QStringLiteral("F4:OK"), QStringLiteral("F5:กลับหน้าจอหลัก")},
                         parent),
      m_lookup(dm)
{
    // Loops over references to the array slots, so each new widget is stored in m_boxes itself;
    // the same holds for the loops below.
    for (QLineEdit *&b : m_boxes)
        b = new QLineEdit;
    // Each box's maximum length is taken from the catalogue length of the column it searches. The
    // Ref.Pap No box is limited by pap_tran's TR_NO, the number each result row carries.
    m_boxes[PapNo]->setMaxLength(db::maxLength(u"pap_tran", u"PAP_NO"));
    m_boxes[CytoNo]->setMaxLength(db::maxLength(u"pap_lab", u"CYTO_NO"));
    m_boxes[RefPapNo]->setMaxLength(db::maxLength(u"pap_tran", u"TR_NO"));
    for (QComboBox *&c : m_choices)
        c = new QComboBox;
    // The unit list begins with an "all" entry. setConditions falls back to it when a unit code is
    // not found.
    addLocalUnits(m_choices[Unit], dm, QStringLiteral("<ทั้งหมด>"));
    m_choices[Reading]->addItems(PapLookup::readingItems());
    m_choices[Target]->addItems(PapLookup::targetItems());
    m_choices[Result]->addItems(PapLookup::resultItems());
    // A new reading lets CytologyLookupConditions adjust the result. The current result is copied
    // in, setReading is applied, and the result it leaves is selected again, so the Result list
    // follows whatever rule setReading keeps.
    connect(m_choices[Reading], &QComboBox::currentIndexChanged, this, [this](int item) {
        CytologyLookupConditions c;
        c.result = CytologyLookupConditions::Result(m_choices[Result]->currentIndex());
        c.setReading(CytologyLookupConditions::Reading(item));
        m_choices[Result]->setCurrentIndex(int(c.result));
    });
    for (ThaiDateEdit *&d : m_dates)
        d = new ThaiDateEdit;
    for (QCheckBox *&a : m_all)
        a = new QCheckBox(QStringLiteral("ทุกวันที่"));
    // m_dates[0] and [1] are the smear-date pair ticked by m_all[0]; m_dates[2] and [3] are the
    // report-date pair ticked by m_all[1]. The header's from/to/allDates accessors use the same
    // split.
    m_chosen[0] = new ChosenDates(this, {m_dates[0], m_dates[1]}, m_all[0]);
    m_chosen[1] = new ChosenDates(this, {m_dates[2], m_dates[3]}, m_all[1]);

    place(0, 0, QStringLiteral("หน่วยป้ายเสมียร์"), m_choices[Unit]);
    place(0, 1, QStringLiteral("ชื่อ"), m_boxes[FirstName]);
    place(0, 2, QStringLiteral("นามสกุล"), m_boxes[LastName]);
    place(1, 0, QStringLiteral("Pap No"), m_boxes[PapNo]);
    place(1, 1, QStringLiteral("Cyto No"), m_boxes[CytoNo]);
    place(1, 2, QStringLiteral("Ref.Pap No"), m_boxes[RefPapNo]);
    place(2, 0, QStringLiteral("วันที่ป้ายเสมียร์"), m_dates[0]);
    place(2, 1, QStringLiteral("ถึงวันที่"), m_dates[1]);
    // Each date row also carries its all-dates tick and its ChosenDates note, in grid columns 4
    // and 5.
    conditionGrid()->addWidget(m_all[0], 2, 4);
    conditionGrid()->addWidget(m_chosen[0]->note(), 2, 5);
    place(3, 0, QStringLiteral("วันที่ออกผล"), m_dates[2]);
    place(3, 1, QStringLiteral("ถึงวันที่"), m_dates[3]);
    conditionGrid()->addWidget(m_all[1], 3, 4);
    conditionGrid()->addWidget(m_chosen[1]->note(), 3, 5);
    place(4, 0, QStringLiteral("การออกผลเซลล์วิทยา"), m_choices[Reading]);
    place(4, 1, QStringLiteral("กลุ่มเป้าหมาย"), m_choices[Target]);
    place(4, 2, QStringLiteral("ผลการอ่านเซลล์วิทยา"), m_choices[Result]);

    // Enter in any text box or date field starts a search; the three choice lists are not in this
    // list.
    searchOnEnter({m_boxes[FirstName], m_boxes[LastName], m_boxes[PapNo], m_boxes[CytoNo], m_boxes[RefPapNo], m_dates[0], m_dates[1],
                   m_dates[2], m_dates[3]});

    setConditions(CytologyLookup::opening(QDate::currentDate()));
    resize(1200, 640);
}

CytologyLookupConditions TFrinqpaplab::conditions() const
{
    CytologyLookupConditions c;
    // The unit condition is the item's data, the code, not its shown text; for the "all" entry it
    // is whatever addLocalUnits stored.
    c.unitCode = m_choices[Unit]->currentData().toString();
    c.firstName = m_boxes[FirstName]->text().trimmed();
    c.lastName = m_boxes[LastName]->text().trimmed();
    c.papNo = m_boxes[PapNo]->text().trimmed();
    c.cytoNo = m_boxes[CytoNo]->text().trimmed();
    c.trNo = m_boxes[RefPapNo]->text().trimmed();
    c.allDates = m_all[0]->isChecked();
    c.allReportDates = m_all[1]->isChecked();
    c.datesChosen = m_chosen[0]->chosen();
    c.reportDatesChosen = m_chosen[1]->chosen();
    // A pair of dates is read only when it is a condition.
    if (!c.allDates) {
        c.from = m_dates[0]->date();
        c.to = m_dates[1]->date();
    }
    if (!c.allReportDates) {
        c.reportFrom = m_dates[2]->date();
        c.reportTo = m_dates[3]->date();
    }
    // The enums are cast straight from list indexes, so readingItems, targetItems and resultItems
    // must list their items in the order of the enum values.
    c.reading = CytologyLookupConditions::Reading(m_choices[Reading]->currentIndex());
    c.target = CytologyLookupConditions::Target(m_choices[Target]->currentIndex());
    c.result = CytologyLookupConditions::Result(m_choices[Result]->currentIndex());
    return c;
}

void TFrinqpaplab::setConditions(const CytologyLookupConditions &c)
{
    // findData gives -1 for an unknown code; std::max turns that into index 0, the "all" entry.
    m_choices[Unit]->setCurrentIndex(std::max(0, m_choices[Unit]->findData(c.unitCode)));
    m_boxes[FirstName]->setText(c.firstName);
    m_boxes[LastName]->setText(c.lastName);
    m_boxes[PapNo]->setText(c.papNo);
    m_boxes[CytoNo]->setText(c.cytoNo);
    m_boxes[RefPapNo]->setText(c.trNo);
    m_chosen[0]->setChosen(c.datesChosen);
    m_chosen[1]->setChosen(c.reportDatesChosen);
    m_dates[0]->setDate(c.from);
    m_dates[1]->setDate(c.to);
    m_dates[2]->setDate(c.reportFrom);
    m_dates[3]->setDate(c.reportTo);
    m_all[0]->setChecked(c.allDates);
    m_all[1]->setChecked(c.allReportDates);
    // Reading is set before Result. The handler on Reading may move the result, and the next line
    // then restores c.result.
    m_choices[Reading]->setCurrentIndex(int(c.reading));
    m_choices[Target]->setCurrentIndex(int(c.target));
    m_choices[Result]->setCurrentIndex(int(c.result));
}

void TFrinqpaplab::clearConditions()
{
    CytologyLookupConditions none;
    // A default set of conditions with all four dates set to today, so the date boxes show a
    // usable value after clearing.
    none.from = none.to = none.reportFrom = none.reportTo = QDate::currentDate();
    setConditions(none);
}

std::optional<db::LookupQuery> TFrinqpaplab::find()
{
    const CytologyLookupConditions c = conditions();
    // Only a date pair that takes part in the search must hold two valid dates. For example, with
    // allDates ticked, invalid smear dates still pass.
    const bool datesOk = (!c.datesApply() || (c.from.isValid() && c.to.isValid()))
                         && (!c.reportDatesApply() || (c.reportFrom.isValid() && c.reportTo.isValid()));
    if (!datesOk) {
        // Bad dates give a red message and no query; returning nullopt leaves the grid as it was.
        ShowDlg1Button(windowTitle(), QStringLiteral("โปรดระบุวันที่ให้ถูกต้อง"), QStringLiteral("Red"), this);
        return std::nullopt;
    }
    // Each ChosenDates note is told whether its dates were searched on and whether all dates were
    // meant.
    m_chosen[0]->showSearched(c.datesApply(), c.allDates);
    m_chosen[1]->showSearched(c.reportDatesApply(), c.allReportDates);
    // The nine cells follow the grid's columns. The row's colour code goes through
    // PapLookup::colour, and row.trNo becomes the row's key.
    return db::LookupQuery{m_lookup.statement(c, m_order), m_lookup.countStatement(c), [](const QSqlRecord &record) {
                               const CytologyLookupRow row = CytologyLookup::rowOf(record);
                               return db::LookupRow{{row.fullCyto, row.fullPap, row.fullName, row.ageDesc, row.reportDate, row.result,
                                                     row.obtainDate, row.hospitalName, row.labName},
                                                    foreground(PapLookup::colour(row.colour)),
                                                    row.trNo,
                                                    {}};
                           }};
}

} // namespace tavek::ui
