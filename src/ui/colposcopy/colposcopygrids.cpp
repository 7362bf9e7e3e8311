/*
 * Table widgets that show detail sets of a ColposcopyVisit and write each user change straight
 * back to it. Each showRows rebuilds every row from the visit, with controls enabled only while
 * the visit is editing, and per-row lambdas forward combo, line and cell edits to the visit's
 * setters. FreeRowsGrid and CytologyGrid raise m_showing during a rebuild so signals fired while
 * filling widgets are not taken as edits; a grid shows a later change to the visit only after
 * showRows runs again.
 */
#include "ui/colposcopy/colposcopygrids.h"

#include "ui/db/editcolor.h"

#include "core/app/lookups.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>

namespace tavek::ui {

namespace {

// Hides row numbers and lets the last column take spare width; the minimum height keeps a few rows
// visible.
void prepare(QTableWidget *grid, const QStringList &titles)
{
    grid->setColumnCount(int(titles.size()));
    grid->setHorizontalHeaderLabels(titles);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setMinimumHeight(120);
}

// With ItemIsEnabled alone the cell can be neither selected nor edited.
QTableWidgetItem *fixed(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

} // namespace

AnswerGrid::AnswerGrid(ColposcopyVisit &visit, QString type, QWidget *parent)
    : QTableWidget(parent), m_visit(visit), m_type(std::move(type))
{
    prepare(this, {QStringLiteral("รายการ"), QStringLiteral("ข้อเลือก")});
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
}

void AnswerGrid::showRows()
{
    const DetailSet *set = m_visit.detailSet(m_type);
    const bool editing = m_visit.editing();
    // Dropping to zero first discards the old items and cell widgets before the new count is set.
    setRowCount(0);
    // A set the visit lacks gives an empty grid.
    setRowCount(set ? int(set->rows.size()) : 0);
    for (int r = 0; r < rowCount(); ++r) {
        const DetailRow &row = set->rows[size_t(r)];
        setItem(r, 0, fixed(row.desc));
        auto *answer = new QComboBox;
        for (const auto &[code, desc] : m_visit.answers(m_type, r))
            answer->addItem(desc, code);
        // findData gives -1 when the stored sub-code is not among the row's answers, leaving the
        // combo with no current item.
        answer->setCurrentIndex(answer->findData(row.subCode));
        answer->setEnabled(editing);
        // activated fires only on a user choice, not on the setCurrentIndex above, so filling the
        // grid writes nothing back.
        connect(answer, &QComboBox::activated, this, [this, r, answer] { m_visit.setAnswer(m_type, r, answer->currentData().toString()); });
        setCellWidget(r, 1, answer);
    }
    resizeColumnToContents(1);
    SetEditColor(this, editing);
}

FreeRowsGrid::FreeRowsGrid(ColposcopyVisit &visit, Kind kind, LookupModel &first, LookupModel *second, QWidget *parent)
    : QTableWidget(parent), m_visit(visit), m_kind(kind), m_first(first), m_second(second)
{
    prepare(this, kind == Kind::Family ? QStringList{QStringLiteral("ความสัมพันธ์กับผู้ป่วย"), QStringLiteral("ชนิดมะเร็ง")}
                                       : QStringList{QStringLiteral("Treatment"), QStringLiteral("ระยะเวลา")});
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
}

void FreeRowsGrid::showRows()
{
    const DetailSet *set = m_visit.detailSet(m_kind == Kind::Family ? QStringLiteral("FAMCC") : QStringLiteral("TREAT_P"));
    const bool editing = m_visit.editing();
    // Set before any widget is filled so rowChanged ignores signals raised meanwhile, such as
    // currentTextChanged from setCurrentText.
    m_showing = true;
    setRowCount(0);
    setRowCount(int(set->rows.size()));
    for (int r = 0; r < rowCount(); ++r) {
        const DetailRow &row = set->rows[size_t(r)];
        auto *first = new QComboBox;
        first->addItem(QString(), QString());
        // Family rows keep the description as the item's data, plan rows the code; the value to
        // select below follows the same rule.
        for (int i = 0; i < m_first.rowCount(); ++i)
            first->addItem(m_first.value(i, QStringLiteral("ID_DESC")).toString(),
                           m_first.value(i, m_kind == Kind::Family ? QStringLiteral("ID_DESC") : QStringLiteral("ID_CODE")));
        const QString shown = m_kind == Kind::Family ? row.desc : row.code;
        if (first->findData(shown) < 0 && !shown.isEmpty())
            first->addItem(row.desc, shown); // a text no longer in the list stays as stored
        first->setCurrentIndex(first->findData(shown));
        first->setEnabled(editing);
        connect(first, &QComboBox::activated, this, [this, r] { rowChanged(r); });
        setCellWidget(r, 0, first);
        if (m_kind == Kind::Family) {
            auto *second = new QComboBox;
            // Editable so a kind outside the list can be typed; setCurrentText also shows a stored
            // text that the list lacks.
            second->setEditable(true);
            second->addItem(QString());
            for (int i = 0; m_second && i < m_second->rowCount(); ++i)
                second->addItem(m_second->value(i, QStringLiteral("ID_DESC")).toString());
            second->setCurrentText(row.subName);
            second->setEnabled(editing);
            connect(second, &QComboBox::currentTextChanged, this, [this, r] { rowChanged(r); });
            setCellWidget(r, 1, second);
        } else {
            auto *duration = new QLineEdit(row.note);
            duration->setMaxLength(80);
            duration->setReadOnly(!editing);
            SetEditColor(duration, editing);
            connect(duration, &QLineEdit::textEdited, this, [this, r] { rowChanged(r); });
            setCellWidget(r, 1, duration);
        }
    }
    SetEditColor(this, editing);
    m_showing = false;
}

void FreeRowsGrid::rowChanged(int row)
{
    if (m_showing)
        return;
    // Both cells are read back from their widgets and sent together, so a change to either column
    // rewrites the whole row.
    const QString first = qobject_cast<QComboBox *>(cellWidget(row, 0))->currentData().toString();
    if (m_kind == Kind::Family)
        m_visit.setFamilyRow(row, first, qobject_cast<QComboBox *>(cellWidget(row, 1))->currentText());
    else
        m_visit.setPlanRow(row, first, qobject_cast<QLineEdit *>(cellWidget(row, 1))->text());
}

CytologyGrid::CytologyGrid(ColposcopyVisit &visit, ColposcopyVisit::CytologyGroup group, QWidget *parent)
    : QTableWidget(parent), m_visit(visit), m_group(group)
{
    prepare(this, {QStringLiteral("เลือก"), QStringLiteral("รายการ"), QStringLiteral("ระบุ")});
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    // Ticks in column 0 and notes in column 2 go to the visit under the set row found through
    // m_rows; edits during showRows or beyond m_rows are ignored.
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_showing || item->row() >= int(m_rows.size()))
            return;
        const int row = m_rows[size_t(item->row())];
        if (item->column() == 0)
            m_visit.tickItem(row, item->checkState() == Qt::Checked);
        else if (item->column() == 2)
            m_visit.setNote(QStringLiteral("CATE_2"), row, item->text());
    });
}

void CytologyGrid::showRows()
{
    const DetailSet *set = m_visit.detailSet(QStringLiteral("CATE_2"));
    const bool editing = m_visit.editing() && m_visit.mayTick(m_group);
    m_showing = true;
    // m_rows maps grid row to set row: if the group holds set rows 5, 6 and 9, grid row 2 stands
    // for set row 9.
    m_rows = m_visit.groupRows(m_group);
    setRowCount(int(m_rows.size()));
    for (int r = 0; r < rowCount(); ++r) {
        const DetailRow &row = set->rows[size_t(m_rows[size_t(r)])];
        auto *tick = new QTableWidgetItem;
        tick->setFlags(editing ? Qt::ItemIsUserCheckable | Qt::ItemIsEnabled : Qt::ItemIsEnabled);
        tick->setCheckState(row.selected ? Qt::Checked : Qt::Unchecked);
        auto *note = new QTableWidgetItem(row.note);
        note->setFlags(editing ? Qt::ItemIsEnabled | Qt::ItemIsEditable : Qt::ItemIsEnabled);
        setItem(r, 0, tick);
        setItem(r, 1, fixed(row.desc));
        setItem(r, 2, note);
    }
    resizeColumnToContents(0);
    SetEditColor(this, editing);
    m_showing = false;
}

} // namespace tavek::ui
