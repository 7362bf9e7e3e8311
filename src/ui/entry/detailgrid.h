#pragma once
// A detail set of an entry record as a grid: a tick ("เลือก"), the code's
// description and the note; ticks and notes go to the record while it is edited.

#include <QTableWidget>

#include <functional>
#include <vector>

namespace tavek {
class EntryRecord;
}

namespace tavek::ui {

class DetailGrid final : public QTableWidget {
    Q_OBJECT
public:
    // noteWidth: the most characters a note takes (its column's width); no
    // note column for an empty caption.
    DetailGrid(EntryRecord &record, QString type, const QString &noteCaption, int noteWidth, QWidget *parent = nullptr);
    const QString &type() const { return m_type; }
    // Shows the set's rows, editable while the record is edited.
    void showRows();
    // Shows only some rows of the set (indexes into it, in the order given);
    // ticks and notes are editable only while `editable` says so.
    void showOnly(std::function<std::vector<int>()> rows, std::function<bool()> editable = {});

private:
    EntryRecord &m_record;
    QString m_type;
    std::function<std::vector<int>()> m_subset;
    std::function<bool()> m_editable;
    std::vector<int> m_rows; // the set's row of each grid row
    bool m_showing = false;
};

} // namespace tavek::ui
