#pragma once
// The read-only history of a woman (Tfrhistory) and the history list it shares
// with the activity window.

#include "core/followup/activityhistory.h"

#include <QDialog>

#include <vector>

class QTableWidget;

namespace tavek {
class Tdm;
}

namespace tavek::ui {

// An empty history list: date, kind, detail, photograph hint.
QTableWidget *historyGrid();
// Fills a list with history rows: date, kind, the lines stacked, the photograph
// hint; rows coloured by kind.
void fillHistoryTable(QTableWidget *table, const std::vector<HistoryRow> &rows);

// "ประวัติการตรวจ": read-only, optionally one kind, with its own wording.
class Tfrhistory final : public QDialog {
    Q_OBJECT
public:
    Tfrhistory(Tdm &dm, const QString &idNo, const QString &kind = {}, QWidget *parent = nullptr);
    bool hasRows() const { return !m_rows.empty(); }
    QTableWidget *grid() const { return m_grid; }

private:
    std::vector<HistoryRow> m_rows;
    QTableWidget *m_grid;
};

} // namespace tavek::ui
