#pragma once
// The pick of an imported referral to take up (Tfrreferimp).

#include "core/followup/receivinglist.h"

#include <QDialog>
#include <QVariantMap>

#include <vector>

class QCheckBox;
class QLineEdit;
class QTableWidget;

namespace tavek {
class Tdm;
}

namespace tavek::ui {

class ThaiDateEdit;

// "สอบถามการ Import ข้อมูล Refer": referrals of type "R" to take up.
class Tfrreferimp final : public QDialog {
    Q_OBJECT
public:
    explicit Tfrreferimp(Tdm &dm, QWidget *parent = nullptr);
    void search();
    QString chosenTrNo() const;
    QCheckBox *allDates() const { return m_allDates; }
    QTableWidget *grid() const { return m_grid; }

private:
    Tdm &m_dm;
    QLineEdit *m_unit, *m_first, *m_last;
    ThaiDateEdit *m_from, *m_to;
    QCheckBox *m_allDates;
    QTableWidget *m_grid;
    std::vector<QVariantMap> m_found;
};

} // namespace tavek::ui
