#pragma once
// The Pap smear statistics window: one report's table with its title, the
// conditions line and the text summary; "+" opens the records behind the
// current row (re-read as the row changes); "Excel" sends the shown table.

#include "core/statistics/reportrun.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace tavek {
class Tdm;
}

namespace tavek::ui {

class Tfrqpap : public QDialog {
    Q_OBJECT
public:
    Tfrqpap(Tdm &dm, QWidget *parent = nullptr);

    // Runs the report of the request and shows it.
    void pap_list1_run(const statistics::ReportDefinition &report, const statistics::ReportConditions &conditions);

    QTableView *table() const { return m_table; }
    QTableView *detailTable() const { return m_details; }
    QPushButton *excelButton() const { return m_excel; }
    QPushButton *printButton() const { return m_print; }
    QPushButton *printAllButton() const { return m_printAll; }
    bool rowOpen() const { return m_open; }
    // "+" of the current row: opens or closes its records.
    void toggleRow();

private:
    void showDetails();
    void setOpen(bool open);

    Tdm &m_dm;
    const statistics::ReportDefinition *m_report = nullptr;
    statistics::ReportConditions m_conditions;
    statistics::ReportResult m_result;
    bool m_open = false;
    QLabel *m_title = nullptr;
    QLabel *m_conditionsLine = nullptr;
    QTableView *m_table = nullptr;
    QTableView *m_details = nullptr;
    QLabel *m_detailsCaption = nullptr;
    QWidget *m_detailBox = nullptr;
    QTableView *m_secondDetails = nullptr;
    QPlainTextEdit *m_summary = nullptr;
    QStandardItemModel *m_model = nullptr;
    QStandardItemModel *m_detailModel = nullptr;
    QStandardItemModel *m_secondModel = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_printAll = nullptr;
    QPushButton *m_excel = nullptr;
};

} // namespace tavek::ui
