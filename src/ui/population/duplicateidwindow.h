#pragma once
// The windows shown when a number just typed already has records: the Pap smear
// visits (Tfrid_nocheck) or the VIA screenings (Tfrid_nocheck_via) of that
// number. Result 1: show the selected record; 2: not a duplicate, go on.

#include "ui/shared/functionkeys.h"
#include "ui/shared/messages.h"

#include <QDialog>

class QLabel;
class QStandardItemModel;
class QTableView;

namespace tavek::db {
class Database;
}

namespace tavek::ui {

class DuplicateIdWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kShowExisting = 1;
    static constexpr int kNotDuplicate = 2;

    QTableView *grid() const { return m_grid; }
    QLabel *numberLabel() const { return m_number; }
    // TR_NO of the selected row; empty when there is none.
    QString selectedTrNo() const;

protected:
    DuplicateIdWindow(const QStringList &captions, QWidget *parent);
    // One row: its TR_NO, its identity number and the texts of the columns.
    void addRow(const QString &trNo, const QString &idNo, const QStringList &texts);
    void finishRows();

private:
    void showCurrentNumber();

    QStandardItemModel *m_model;
    QTableView *m_grid;
    QLabel *m_number;
    FunctionKeys m_keys; // F4 answers "not a duplicate", as its caption says
};

class Tfrid_nocheck final : public DuplicateIdWindow {
    Q_OBJECT
public:
    Tfrid_nocheck(db::Database &db, const QString &idNo, QWidget *parent = nullptr);
};

class Tfrid_nocheck_via final : public DuplicateIdWindow {
    Q_OBJECT
public:
    Tfrid_nocheck_via(db::Database &db, const QString &idNo, QWidget *parent = nullptr);
};

// The earlier records of a number in one of the windows above, as the entry
// rules ask for them: its result, and the chosen record's number.
template <class Window>
int ShowDuplicates(db::Database &db, const QString &idNo, QWidget *parent, QString *chosenTrNo)
{
    Window window(db, idNo, parent);
    const int result = runModal(window);
    *chosenTrNo = window.selectedTrNo();
    return result;
}

} // namespace tavek::ui
