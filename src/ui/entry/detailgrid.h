#pragma once
// A detail set of an entry record as a grid: a tick ("เลือก"), the code's
// description and the note; ticks and notes go to the record while it is edited.

#include <QTableWidget>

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

private:
    EntryRecord &m_record;
    QString m_type;
    bool m_showing = false;
};

} // namespace tavek::ui
