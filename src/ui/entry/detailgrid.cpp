/*
 * Shows one detail set of an EntryRecord as a three-column table of tick, description and note.
 * showRows rebuilds every row from the record, taking either all of the set's rows or the subset
 * chosen through showOnly, and records each grid row's set index in m_rows. A tick or note changed
 * by the user goes through itemChanged to the record's tick or setNote, together with that set
 * index. m_showing keeps the rebuild's own item changes from being written back.
 */
#include "ui/entry/detailgrid.h"

#include "ui/db/editcolor.h"

#include "core/entry/entryrecord.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace tavek::ui {

namespace {

// Notes: at most the width of their column.
class NoteDelegate final : public QStyledItemDelegate {
public:
    NoteDelegate(int width, QObject *parent) : QStyledItemDelegate(parent), m_width(width) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The typed length is capped only when the editor is a QLineEdit and the width is above
        // zero; a width of 0 leaves notes unlimited.
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor); line && m_width > 0)
            line->setMaxLength(m_width);
        return editor;
    }

private:
    int m_width;
};

} // namespace

DetailGrid::DetailGrid(EntryRecord &record, QString type, const QString &noteCaption, int noteWidth, QWidget *parent)
    : QTableWidget(0, 3, parent), m_record(record), m_type(std::move(type))
{
    setHorizontalHeaderLabels({QStringLiteral("เลือก"), QStringLiteral("รายการ"), noteCaption});
    // Hidden rather than removed, so the column numbers 0–2 used by itemChanged and showRows stay
    // the same.
    if (noteCaption.isEmpty())
        hideColumn(2); // a set without notes
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    verticalHeader()->hide();
    // Tab leaves the grid for the next field; the arrows move between its cells.
    setTabKeyNavigation(false);
    setItemDelegateForColumn(2, new NoteDelegate(noteWidth, this));
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // setItem in showRows raises itemChanged; without this guard, showing a record would write
        // its own values back to it.
        if (m_showing)
            return;
        // Maps the grid row to the set's row; a grid row beyond m_rows gives -1.
        const int row = item->row() < int(m_rows.size()) ? m_rows[size_t(item->row())] : -1;
        if (item->column() == 0)
            m_record.tick(m_type, row, item->checkState() == Qt::Checked);
        else if (item->column() == 2)
            m_record.setNote(m_type, row, item->text());
    });
}

// Only stores the callbacks. They take effect at the next showRows, which calls them anew each
// time.
void DetailGrid::showOnly(std::function<std::vector<int>()> rows, std::function<bool()> editable)
{
    m_subset = std::move(rows);
    m_editable = std::move(editable);
}

void DetailGrid::showRows()
{
    const DetailSet *set = m_record.detailSet(m_type);
    // Editable only while the record is edited and, when showOnly gave a rule, that rule also
    // agrees.
    const bool editing = m_record.editing() && (!m_editable || m_editable());
    m_showing = true;
    m_rows.clear();
    if (m_subset)
        m_rows = m_subset();
    else
        for (size_t i = 0; set && i < set->rows.size(); ++i)
            m_rows.push_back(int(i));
    // Without a set no row is shown, even when the subset names indexes, so the loop never reads a
    // null set.
    setRowCount(set ? int(m_rows.size()) : 0);
    for (int r = 0; r < rowCount(); ++r) {
        // The indexes a subset gives must lie within the set's rows, because they are used here
        // unchecked.
        const DetailRow &row = set->rows[size_t(m_rows[size_t(r)])];
        auto *tick = new QTableWidgetItem;
        // Without ItemIsUserCheckable the tick is still shown, but the user cannot change it.
        tick->setFlags(editing ? Qt::ItemIsUserCheckable | Qt::ItemIsEnabled : Qt::ItemIsEnabled);
        tick->setCheckState(row.selected ? Qt::Checked : Qt::Unchecked);
        auto *desc = new QTableWidgetItem(row.desc);
        desc->setFlags(Qt::ItemIsEnabled);
        auto *note = new QTableWidgetItem(row.note);
        note->setFlags(editing ? Qt::ItemIsEnabled | Qt::ItemIsEditable : Qt::ItemIsEnabled);
        setItem(r, 0, tick);
        setItem(r, 1, desc);
        setItem(r, 2, note);
    }
    resizeColumnToContents(0);
    SetEditColor(this, editing);
    // Only from here on do the user's changes reach the record.
    m_showing = false;
}

} // namespace tavek::ui
