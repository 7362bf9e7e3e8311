/*
 * Builds the colposcopy visit look-up on top of RecordLookupWindow: name and number boxes, three
 * code-list choices and a date range, gathered into ColposcopyLookupConditions. find turns those
 * conditions into a query from ColposcopyLookup plus a row function that packs two values into
 * most cells; sortBy maps a clicked column to an order kept for the next search. setConditions
 * lets a caller preset clinic, unit, identity number and the all-dates box before calling search.
 */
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
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace tavek::ui {

namespace {

using Order = ColposcopyLookupConditions::Order;

// A choice of a code list with an empty first item (no condition): shows
// `shown`, keeps `stored` as the item's data.
void fillChoice(QComboBox *box, LookupModel &list, const QString &stored, const QString &shown)
{
    // The empty first item with empty data means no condition on that column; conditions reads the
    // data, so an unchosen box sends an empty string.
    box->addItem(QString(), QString());
    for (int r = 0; r < list.rowCount(); ++r)
        box->addItem(list.value(r, shown).toString(), list.value(r, stored).toString());
}

} // namespace

Tfrcplid::Tfrcplid(Tdm &dm, QWidget *parent)
    : RecordLookupWindow(dm.main(), QStringLiteral("รายการการ Visit ของผู้ป่วย"), ColposcopyLookup::columnTitles(),
                         {0, 1, 2}, // number, name and identity number, visit date
                         {QStringLiteral("F6:ค้นหา"), QStringLiteral("F2:ล้างข้อความ"), QStringLiteral("F4:OK"), QStringLiteral("F5:ยกเลิก")},
                         parent),
      m_lookup(dm), m_from(new ThaiDateEdit), m_to(new ThaiDateEdit), m_allDates(new QCheckBox(QStringLiteral("ทุกวันที่"))),
      m_chosenDates(new ChosenDates(this, {m_from, m_to}, m_allDates))
{
    // Each box takes the width of its column in cpl_mas as its maximum length; a width of zero
    // leaves the box unlimited.
    const std::pair<Box, const char *> columns[] = {
        {FirstName, "FIRST_NAME"}, {LastName, "LAST_NAME"}, {IdNo, "ID_NO"}, {HnNo, "HN_NO"}};
    for (const auto &[b, column] : columns) {
        m_boxes[b] = new QLineEdit;
        if (const int width = db::maxLength(u"cpl_mas", QString::fromLatin1(column)))
            m_boxes[b]->setMaxLength(width);
    }
    for (QComboBox *&c : m_choices)
        c = new QComboBox;
    // The clinic choice stores the description itself, while unit and physician store codes and
    // show names.
    fillChoice(m_choices[Clinic], dm.lookup(Lookup::qidclinic), QStringLiteral("ID_DESC"), QStringLiteral("ID_DESC"));
    fillChoice(m_choices[Unit], dm.lookup(Lookup::qIdPerformlocal), QStringLiteral("CODE"), QStringLiteral("name_cw"));
    fillChoice(m_choices[Physician], dm.lookup(Lookup::qIDDOCtor), QStringLiteral("ID_CODE"), QStringLiteral("ID_DESC"));

    place(0, 0, QStringLiteral("Visit Date"), m_from);
    place(0, 1, QStringLiteral("ถึงวันที่"), m_to);
    conditionGrid()->addWidget(m_allDates, 0, 4);
    conditionGrid()->addWidget(m_chosenDates->note(), 0, 5);
    place(1, 0, QStringLiteral("ชื่อ"), m_boxes[FirstName]);
    place(1, 1, QStringLiteral("นามสกุล"), m_boxes[LastName]);
    place(1, 2, QStringLiteral("เลขประจำตัวประชาชน"), m_boxes[IdNo]);
    place(2, 0, QStringLiteral("HN"), m_boxes[HnNo]);
    place(2, 1, QStringLiteral("Clinic"), m_choices[Clinic]);
    place(2, 2, QStringLiteral("หน่วยบริการ"), m_choices[Unit]);
    place(3, 0, QStringLiteral("Physician"), m_choices[Physician]);
    conditionGrid()->setColumnStretch(5, 1);
    grid()->horizontalHeader()->setStretchLastSection(true);
    showWholeLines();

    // With all dates ticked both date edits are disabled, and conditions leaves from and to unset.
    connect(m_allDates, &QCheckBox::toggled, this, [this](bool all) {
        m_from->setEnabled(!all);
        m_to->setEnabled(!all);
    });
    searchOnEnter({m_boxes[FirstName], m_boxes[LastName], m_boxes[IdNo], m_boxes[HnNo], m_from, m_to});
    // Clearing before showFound gives empty conditions and the opening dates before the first
    // display.
    clearConditions();
    showFound();
    resize(1200, 640);
}

// The titles' orders: number, name, date, physician.
bool Tfrcplid::sortBy(int column)
{
    // Only the first four columns have an order; a click elsewhere returns false and keeps the
    // current order. For example column 2 chooses Order::Date.
    static const Order orders[] = {Order::Number, Order::Name, Order::Date, Order::Doctor};
    if (column < 0 || column >= int(std::size(orders)))
        return false;
    m_order = orders[column];
    return true;
}

void Tfrcplid::setChoice(Choice c, const QString &value)
{
    const int i = m_choices[c]->findData(value);
    // A value absent from the list falls back to the empty first item, that is no condition.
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
    // With all dates ticked, from and to stay default-constructed.
    if (!c.allDates) {
        c.from = m_from->date();
        c.to = m_to->date();
    }
    c.order = m_order;
    return c;
}

void Tfrcplid::clearConditions()
{
    // The opening conditions for today supply the default date range and the all-dates state.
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

std::optional<db::LookupQuery> Tfrcplid::find()
{
    const ColposcopyLookupConditions c = conditions();
    // When dates apply and either date is invalid, the search stops with an error before any
    // statement is built.
    if (c.datesApply() && (!c.from.isValid() || !c.to.isValid()))
        throw Error(QStringLiteral("วันที่ไม่ถูกต้อง  โปรดตรวจสอบ"));
    m_chosenDates->showSearched(c.datesApply(), c.allDates);
    // Two lines a cell, as the titles say.
    return db::LookupQuery{m_lookup.statement(c), m_lookup.countStatement(c), [](const QSqlRecord &record) {
                               const ColposcopyLookupRow row = ColposcopyLookup::rowOf(record);
                               // Cells: number; name over identity number; visit date over age;
                               // physician over icdName; hisFind, with procedures on a second line
                               // only when there are any. trNo and idNo also travel with the row
                               // outside the cells.
                               return db::LookupRow{{row.trNo, row.fullName + u'\n' + row.idNo, row.visitDate + u'\n' + row.age,
                                                     row.doctorName + u'\n' + row.icdName,
                                                     row.hisFind + (row.procedures.isEmpty() ? QString() : u'\n' + row.procedures)},
                                                    {},
                                                    row.trNo,
                                                    row.idNo};
                           }};
}

QString Tfrcplid::footerText(int count) const { return QStringLiteral("จำนวน : %1").arg(count); }

} // namespace tavek::ui
