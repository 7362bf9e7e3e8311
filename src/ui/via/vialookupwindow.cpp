/*
 * Implements the VIA look-up window on top of RecordLookupWindow. The constructor places a date
 * range with an all-dates check box in row 0 and line edits for document number, first name and
 * last name in row 1. conditions() gathers these into ViaLookupConditions. find() checks the dates
 * and hands the base a ViaLookup statement, a count statement and a mapper from each record to a
 * grid row. clearConditions() resets everything to ViaLookup's opening conditions for today.
 */
#include "ui/via/vialookupwindow.h"

#include "ui/db/lookupgrid.h"
#include "ui/db/thaidateedit.h"
#include "ui/shared/messages.h"

#include "core/app/datamod.h"
#include "core/db/catalogue.h"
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

TFrinqVIA::TFrinqVIA(Tdm &dm, QWidget *parent)
    : RecordLookupWindow(dm.main(), QStringLiteral("ค้นหารายการการคัดกรองมะเร็งปากมดลูกด้วยวิธี VIA"), ViaLookup::columnTitles(),
                         {0, 1, 3, 6}, // document number, name, date, VIA result
                         {QStringLiteral("F6:ค้นหา"), QStringLiteral("F2:ล้างข้อความ"), QStringLiteral("F4:OK"), QStringLiteral("F5:กลับหน้าจอหลัก")},
                         parent),
      m_lookup(dm), m_from(new ThaiDateEdit), m_to(new ThaiDateEdit), m_allDates(new QCheckBox(QStringLiteral("ทุกวันที่"))),
      m_chosenDates(new ChosenDates(this, {m_from, m_to}, m_allDates))
{
    // Each box is paired with its via_tran column so the edit's maximum length follows the column
    // width; a width of 0 sets no limit.
    const std::pair<Box, const char *> columns[] = {{ViaNo, "VIA_NO"}, {FirstName, "FIRST_NAME"}, {LastName, "LAST_NAME"}};
    for (const auto &[b, column] : columns) {
        m_boxes[b] = new QLineEdit;
        if (const int width = db::maxLength(u"via_tran", QString::fromLatin1(column)))
            m_boxes[b]->setMaxLength(width);
    }
    place(0, 0, QStringLiteral("วันที่รับบริการ"), m_from);
    place(0, 1, QStringLiteral("ถึงวันที่"), m_to);
    conditionGrid()->addWidget(m_allDates, 0, 4);
    conditionGrid()->addWidget(m_chosenDates->note(), 0, 5);
    place(1, 0, QStringLiteral("หมายเลขเอกสาร"), m_boxes[ViaNo]);
    place(1, 1, QStringLiteral("ชื่อ"), m_boxes[FirstName]);
    place(1, 2, QStringLiteral("นามสกุล"), m_boxes[LastName]);
    // Column 6 lies right of the note in column 5, so spare width goes there instead of widening
    // the condition boxes.
    conditionGrid()->setColumnStretch(6, 1);
    grid()->horizontalHeader()->setStretchLastSection(true);

    // The dates keep their values while disabled; conditions() simply skips them when all dates is
    // checked.
    connect(m_allDates, &QCheckBox::toggled, this, [this](bool all) {
        m_from->setEnabled(!all);
        m_to->setEnabled(!all);
    });
    searchOnEnter({m_boxes[ViaNo], m_boxes[FirstName], m_boxes[LastName], m_from, m_to});
    // Conditions are reset before the first showFound, so the window opens on the opening
    // conditions for today.
    clearConditions();
    showFound();
    resize(1200, 640);
}

ViaLookupConditions TFrinqVIA::conditions() const
{
    ViaLookupConditions c;
    // Trimming makes a box holding only spaces count as empty.
    c.viaNo = m_boxes[ViaNo]->text().trimmed();
    c.firstName = m_boxes[FirstName]->text().trimmed();
    c.lastName = m_boxes[LastName]->text().trimmed();
    c.allDates = m_allDates->isChecked();
    c.datesChosen = m_chosenDates->chosen();
    // With all dates checked, from and to stay default, invalid QDates; find() tests them only
    // when datesApply() is true.
    if (!c.allDates) {
        c.from = m_from->date();
        c.to = m_to->date();
    }
    return c;
}

void TFrinqVIA::clearConditions()
{
    // The opening range is derived from the current date, so it changes from day to day.
    const ViaLookupConditions opening = ViaLookup::opening(QDate::currentDate());
    for (QLineEdit *b : m_boxes)
        b->clear();
    m_from->setDate(opening.from);
    m_to->setDate(opening.to);
    m_allDates->setChecked(opening.allDates);
    m_chosenDates->setChosen(false);
}

std::optional<db::LookupQuery> TFrinqVIA::find()
{
    const ViaLookupConditions c = conditions();
    // An invalid date throws before any statement is built, so no search runs.
    if (c.datesApply() && (!c.from.isValid() || !c.to.isValid()))
        throw Error(QStringLiteral("วันที่รับบริการไม่ถูกต้อง  โปรดตรวจสอบ"));
    m_chosenDates->showSearched(c.datesApply(), c.allDates);
    // The eight cells must follow the order of ViaLookup::columnTitles(); the indices 0, 1, 3 and
    // 6 given to the base are viaNo, fullName, trDate and result here.
    return db::LookupQuery{m_lookup.statement(c), m_lookup.countStatement(c), [this](const QSqlRecord &record) {
                               const ViaLookupRow row = m_lookup.rowOf(record);
                               return db::LookupRow{{row.viaNo, row.fullName, row.age, row.trDate, row.changwat, row.status, row.result, row.summary},
                                                    {},
                                                    row.trNo,
                                                    row.idNo};
                           }};
}

QString TFrinqVIA::footerText(int count) const { return QStringLiteral("หมายเลขเอกสาร : %1").arg(count); }

} // namespace tavek::ui
