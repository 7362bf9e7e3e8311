#pragma once
// Finding a woman by the beginning of her first or last name over the records of
// this unit (VIA screenings aside); hands back her identity and birth.

#include <QDialog>

#include "ui/shared/functionkeys.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace tavek::db {
class Database;
}

namespace tavek::ui {

struct PersonChoice {
    QString idNo, titleCode, firstName, lastName, birthDay, birthMonth, birthYear, birthString;
    QVariant age;
};

class TFrinqname final : public QDialog {
    Q_OBJECT
public:
    explicit TFrinqname(db::Database &db, QWidget *parent = nullptr);
    QLineEdit *firstName() const { return m_first; }
    QLineEdit *lastName() const { return m_last; }
    QTableView *grid() const { return m_grid; }
    QLabel *footer() const { return m_footer; }
    void search();
    // The current row, after result 1.
    PersonChoice chosen() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void confirm();

    db::Database &m_db;
    QLineEdit *m_first;
    QLineEdit *m_last;
    QTableView *m_grid;
    QLabel *m_footer;
    QSqlQueryModel *m_model;
    FunctionKeys m_keys;
    bool m_searched = false;
    QString m_searchedFirst, m_searchedLast; // the texts of the last search
};

} // namespace tavek::ui
