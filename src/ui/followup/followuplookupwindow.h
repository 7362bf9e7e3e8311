#pragma once
// The search of referral and follow-up records (TFrinqfu).

#include <QDialog>
#include <QVariantMap>

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace tavek {
class Tdm;
}

namespace tavek::ui {

class ThaiDateEdit;

// "ค้นหารายการส่งต่อ-ติดตามผู้ป่วย".
class TFrinqfu final : public QDialog {
    Q_OBJECT
public:
    explicit TFrinqfu(Tdm &dm, QWidget *parent = nullptr);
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
    QLabel *m_footer;
    std::vector<QVariantMap> m_found;
};

} // namespace tavek::ui
