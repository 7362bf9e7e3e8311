/*
 * Searches smears taken elsewhere by first name, last name and a smear-date range, and fills the
 * inherited lookup grid. The constructor places the conditions in the base window's condition
 * grid, wires the Excel export of the grid's current model, and resets the conditions. find()
 * turns the fields into ElsewhereConditions and asks ElsewhereLookup for the row and count
 * statements, ordered by the column last passed to sortBy. It maps each record to a coloured grid
 * row that carries its TR_NO and ID number.
 */
#include "ui/pap/smearelsewherelookupwindow.h"

#include "ui/db/lookupgrid.h"
#include "ui/db/thaidateedit.h"
#include "ui/reports/exporttoexcel.h"
#include "ui/shared/messages.h"

#include "core/app/datamod.h"
#include "core/error.h"

#include <QCheckBox>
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

TFrinqpaptran2::TFrinqpaptran2(Tdm &dm, QWidget *parent)
    : RecordLookupWindow(dm.main(), QStringLiteral("ค้นหารายการ"), ElsewhereLookup::columnTitles(),
                         {0, 1, 4, 6}, // number, name, smear date, result
                         {QStringLiteral("F6:ค้นหา  "), QStringLiteral("F2:ล้างข้อความ"), QStringLiteral("F4:OK"), QStringLiteral("F5:กลับหน้าจอหลัก")},
                         parent),
      m_lookup(dm), m_first(new QLineEdit), m_last(new QLineEdit), m_from(new ThaiDateEdit), m_to(new ThaiDateEdit),
      m_allDates(new QCheckBox(QStringLiteral("ทุกวันที่"))), m_chosenDates(new ChosenDates(this, {m_from, m_to}, m_allDates)),
      m_excel(new QPushButton(QStringLiteral("Excel")))
{
    place(0, 0, QStringLiteral("ชื่อ"), m_first);
    place(0, 1, QStringLiteral("นามสกุล"), m_last);
    place(1, 0, QStringLiteral("วันที่ป้ายเสมียร์"), m_from);
    place(1, 1, QStringLiteral("ถึงวันที่"), m_to);
    conditionGrid()->addWidget(m_allDates, 1, 4);
    conditionGrid()->addWidget(m_chosenDates->note(), 1, 5);
    conditionGrid()->setColumnStretch(5, 1);
    addCommand(m_excel);
    connect(m_excel, &QPushButton::clicked, this,
            [this] { guarded(this, [this] { ExportToExcel(this, QStringLiteral("รายการตรวจ Papsmear ที่อื่น"), *grid()->model()); }); });
    searchOnEnter({m_first, m_last, m_from, m_to});
    // Runs after every widget is placed, so the first search starts from the same state that the
    // clear command gives.
    clearConditions();
    resize(1000, 600);
}

void TFrinqpaptran2::clearConditions()
{
    m_first->clear();
    m_last->clear();
    // Both ends start at today, so the range starts as the current day alone.
    m_from->setDate(QDate::currentDate());
    m_to->setDate(QDate::currentDate());
    m_allDates->setChecked(false);
    m_chosenDates->setChosen(false);
}

std::optional<db::LookupQuery> TFrinqpaptran2::find()
{
    ElsewhereConditions c;
    c.firstName = m_first->text().trimmed();
    c.lastName = m_last->text().trimmed();
    // Both the all-dates box and the chosen-dates state go into the conditions; datesApply()
    // decides from them whether the range is used.
    c.allDates = m_allDates->isChecked();
    c.datesChosen = m_chosenDates->chosen();
    c.from = m_from->date();
    c.to = m_to->date();
    // The dates are checked only when the conditions say they apply. An invalid end then throws,
    // so no query is returned.
    if (c.datesApply() && (!c.from.isValid() || !c.to.isValid()))
        throw Error(QStringLiteral("โปรดระบุวันที่ป้ายเสมียร์"));
    // The note next to the dates changes only after validation, so a refused search leaves it as
    // it was.
    m_chosenDates->showSearched(c.datesApply(), c.allDates);
    return db::LookupQuery{m_lookup.statement(c, m_order), m_lookup.countStatement(c), [](const QSqlRecord &record) {
                               const ElsewhereRow row = ElsewhereLookup::rowOf(record);
                               // Seven texts for the grid, a foreground from
                               // ElsewhereLookup::colour of the row's colour code, then TR_NO and
                               // ID number carried with the row.
                               return db::LookupRow{{row.trNo, row.fullName, row.isPop, row.age, row.obtainDate, row.hospitalName, row.result},
                                                    foreground(ElsewhereLookup::colour(row.colour)),
                                                    row.trNo,
                                                    row.idNo};
                           }};
}

} // namespace tavek::ui
