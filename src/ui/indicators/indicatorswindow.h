#pragma once
// "ตัวชี้วัดการคัดกรอง": the programme's indicators of a year for the register, a
// district or a unit — every indicator in one list with its value and target,
// and the chosen one as a line per month and bars per unit or district, with
// the numbers beside each chart; printed with the charts, sent to a spreadsheet.

#include "core/indicators/indicators.h"
#include "ui/shared/functionkeys.h"

#include <QDialog>

class QChartView;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace tavek {
class Tdm;
}

namespace tavek::ui {

class ThaiDateEdit;

class Tfrindicators final : public QDialog {
    Q_OBJECT
public:
    explicit Tfrindicators(Tdm &dm, QWidget *parent = nullptr);

    QSpinBox *yearBox() const { return m_year; }
    QComboBox *yearKindBox() const { return m_kind; }
    QComboBox *areaBox() const { return m_area; }
    ThaiDateEdit *asOfBox() const { return m_asOf; }
    QPushButton *showButton() const { return m_show; }
    QPushButton *printButton() const { return m_print; }
    QPushButton *excelButton() const { return m_excel; }
    QTableWidget *summary() const { return m_summary; }
    QTableWidget *monthNumbers() const { return m_monthNumbers; }
    QTableWidget *areaNumbers() const { return m_areaNumbers; }
    QChartView *monthView() const { return m_monthView; }
    QChartView *areaView() const { return m_areaView; }
    const indicators::IndicatorSheet &sheet() const { return m_sheet; }

    // The request the controls make.
    indicators::IndicatorRequest request() const;
    // Computes the indicators of the request and shows them.
    void compute();
    // Shows the charts and numbers of one indicator (a row of the summary).
    void showIndicator(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void print();
    void toExcel();

    Tdm &m_dm;
    std::vector<indicators::AreaChoice> m_choices;
    indicators::IndicatorSheet m_sheet;
    QSpinBox *m_year = nullptr;
    QComboBox *m_kind = nullptr, *m_area = nullptr;
    ThaiDateEdit *m_asOf = nullptr;
    QLabel *m_conditions = nullptr, *m_chosen = nullptr;
    QTableWidget *m_summary = nullptr, *m_monthNumbers = nullptr, *m_areaNumbers = nullptr;
    QChartView *m_monthView = nullptr, *m_areaView = nullptr;
    QPushButton *m_show = nullptr, *m_print = nullptr, *m_excel = nullptr, *m_back = nullptr;
    FunctionKeys m_keys;
};

} // namespace tavek::ui
