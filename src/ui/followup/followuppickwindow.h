#pragma once
// What the two picks of a referral or follow-up record share (TFrinqfu,
// Tfrreferimp): the unit that made the records, a date range or every date, the
// woman's first and last name; the records found in a grid; F2 clears, F4
// chooses, F5 goes back, F6 searches, a double click chooses. Each pick gives
// its captions, its columns and its search.

#include <QDialog>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace tavek::ui {

class ThaiDateEdit;

class FollowupPickWindow : public QDialog {
    Q_OBJECT
public:
    virtual void search() = 0;
    // The record of the current row; empty without one.
    QString chosenTrNo() const;
    QCheckBox *allDates() const { return m_allDates; }
    QTableWidget *grid() const { return m_grid; }

protected:
    struct Captions {
        QString unit, dates;
        QString to;       // between the two dates; none when empty
        QStringList columns;
        bool count = false;       // "จำนวน n รายการ" under the grid
        bool clearsUnit = false;  // F2 empties the unit too
    };
    FollowupPickWindow(const Captions &captions, QWidget *parent);

    QString unit() const;
    QString firstName() const;
    QString lastName() const;
    QDate from() const;
    QDate to() const;
    // The records found, a row each with the cells `cells` makes of it; the
    // first row chosen.
    void showFound(std::vector<QVariantMap> found, const std::function<QStringList(const QVariantMap &)> &cells);

    QLineEdit *m_unit;
    QCheckBox *m_allDates;

private:
    QLineEdit *m_first, *m_last;
    ThaiDateEdit *m_from, *m_to;
    QTableWidget *m_grid;
    QLabel *m_count = nullptr;
    std::vector<QVariantMap> m_found;
};

} // namespace tavek::ui
