#pragma once
// What the Pap and the VIA statistics windows share: the title and the
// conditions line, the report's grid with "+" opening the records behind the
// current row (re-read as the row changes), the summary under it, "Excel"
// sending the shown table, and the print buttons.

#include "core/statistics/printlayouts.h"
#include "core/statistics/reportrun.h"

#include <QDialog>

class QItemSelectionModel;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace tavek {
class Tdm;
}

namespace tavek::statistics {
class ReportRowsModel;
}

namespace tavek::ui {

class StatisticsWindow : public QDialog {
    Q_OBJECT
public:
    QTableView *table() const { return m_table; }
    QTableView *detailTable() const { return m_details; }
    QPushButton *excelButton() const { return m_excel; }
    QPushButton *printButton() const { return m_print; }
    QPushButton *printAllButton() const { return m_printAll; }
    QPushButton *helpButton() const { return m_help; }
    bool rowOpen() const { return m_open; }
    // "+" of the current row: opens or closes its records.
    void toggleRow();
    // The column of the shown table behind a grid column (-1 for "+").
    int tableColumn(int gridColumn) const;
    // The print preview of each layout the report prints in the state (the
    // open row's records, or every row's).
    void print(statistics::PrintState state);

protected:
    StatisticsWindow(Tdm &dm, const QString &name, const QString &caption, const QString &helpText, QWidget *parent);

    // Runs the report and shows it, every row closed.
    void runReport(const statistics::ReportDefinition &report, const statistics::ReportConditions &conditions);
    // Runs the shown report again on the conditions as they are now.
    void runAgain();

    // Hooks of a window: after a grid is filled (the main grid, or the records
    // of a row), and the title the records of an open row are exported under.
    virtual void shown(QTableView *, const statistics::ReportTable &, bool details) {}
    virtual QString detailsTitle() const { return m_result.title; }
    // The colour of a row's text in every grid (a QColor), or nothing for the grid's own.
    virtual QVariant rowColour(const QStringList &, const QVariantList &) const { return {}; }
    // The key of the current row, '' when none.
    QString currentKey() const;
    int currentRow() const;

    Tdm &m_dm;
    const statistics::ReportDefinition *m_report = nullptr;
    statistics::ReportConditions m_conditions;
    statistics::ReportResult m_result;
    QLabel *m_title = nullptr;
    QLabel *m_conditionsLine = nullptr;
    QPlainTextEdit *m_summary = nullptr;
    QStandardItemModel *m_model = nullptr;
    QStandardItemModel *m_detailModel = nullptr;

private:
    void showDetails();
    void connectCurrentRow();
    void summariseAfterFirstScreen();
    void setOpen(bool open);

    bool m_open = false;
    // Lists and the records behind a row, read as their grid scrolls.
    statistics::ReportRowsModel *m_rows = nullptr;
    statistics::ReportRowsModel *m_detailRows = nullptr;
    QItemSelectionModel *m_watchedSelection = nullptr;
    QTableView *m_table = nullptr;
    QTableView *m_details = nullptr;
    QLabel *m_detailsCaption = nullptr;
    QWidget *m_detailBox = nullptr;
    QTableView *m_secondDetails = nullptr;
    QStandardItemModel *m_secondModel = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_printAll = nullptr;
    QPushButton *m_excel = nullptr;
    QPushButton *m_help = nullptr;
};

} // namespace tavek::ui
