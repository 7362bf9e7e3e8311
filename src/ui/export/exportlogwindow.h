#pragma once
// "สอบถามรายการ Export": the export files of the log on the left (by data set,
// dates and a part of the name), the records of the chosen file on the right,
// and the reprint of its summary.

#include "core/export/exportsummary.h"

#include "ui/shared/functionkeys.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;

namespace tavek {
class Tdm;
}
namespace tavek::db {
class LookupRowsModel;
}

namespace tavek::ui {

class ThaiDateEdit;

class Tfrinqexport final : public QDialog {
    Q_OBJECT
public:
    enum Button { Clear, Ok, Back, Search, Print, ButtonCount };

    explicit Tfrinqexport(Tdm &dm, QWidget *parent = nullptr);

    QPushButton *button(Button b) const { return m_buttons[b]; }
    QComboBox *dataSet() const { return m_set; }
    QCheckBox *allDates() const { return m_allDates; }
    QLineEdit *namePart() const { return m_name; }
    QTableWidget *files() const { return m_files; }
    // The chosen file's records, read as the grid scrolls (a file may hold a whole register).
    QTableView *records() const { return m_records; }

    exporting::EnquiryConditions conditions() const;
    void search();
    // The chosen file's records.
    void showFile();
    QString chosenFile() const;
    void print();

private:
    Tdm &m_dm;
    QComboBox *m_set;
    ThaiDateEdit *m_from, *m_to;
    QCheckBox *m_allDates;
    QLineEdit *m_name;
    QTableWidget *m_files;
    db::LookupRowsModel *m_recordRows;
    QTableView *m_records;
    QPushButton *m_buttons[ButtonCount] = {};
    FunctionKeys m_keys;
    std::vector<exporting::ExportFile> m_fileRows;
    exporting::EnquiryConditions m_order;
};

} // namespace tavek::ui
