#pragma once
// The report query window: the kind of unit, one report of its page and its
// conditions; "แสดงข้อมูล" opens the statistics window with the request.

#include "core/statistics/reportquery.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tavek {
class Tdm;
}

namespace tavek::ui {

class ThaiDateEdit;

class Tfrquery : public QDialog {
    Q_OBJECT
public:
    Tfrquery(Tdm &dm, QWidget *parent = nullptr);

    QComboBox *kindBox() const { return m_kind; }
    QListWidget *reportList() const { return m_reports; }
    QPushButton *showButton() const { return m_show; }
    QPushButton *papAgesButton() const { return m_papAges; }
    QPushButton *viaAgesButton() const { return m_viaAges; }
    QPushButton *indicatorsButton() const { return m_indicators; }
    // The request of the current page and report, as "แสดงข้อมูล" hands it over.
    statistics::ReportConditions request() const;
    const statistics::ReportDefinition *currentReport() const;
    // The widget of a condition, by its caption's name, for the wiring test.
    QWidget *field(const QString &name) const;

private:
    void showPage(int kind);
    void applyVisibility();
    void showReport();

    Tdm &m_dm;
    QComboBox *m_kind = nullptr;
    QListWidget *m_reports = nullptr;
    QMap<QString, QWidget *> m_fields;
    QFormLayout *m_form = nullptr;
    QRadioButton *m_allDates = nullptr, *m_someDates = nullptr;
    // The VIA page asks the same as a check box; both stay in step.
    QWidget *m_dateModes = nullptr;
    QCheckBox *m_viaAllDates = nullptr;
    ThaiDateEdit *m_from = nullptr, *m_to = nullptr;
    QLabel *m_dateLabel = nullptr;
    QRadioButton *m_allReportDates = nullptr, *m_someReportDates = nullptr;
    ThaiDateEdit *m_reportFrom = nullptr, *m_reportTo = nullptr;
    QRadioButton *m_allAges = nullptr, *m_targetOnly = nullptr;
    QComboBox *m_unit = nullptr, *m_lab = nullptr, *m_treating = nullptr, *m_referring = nullptr, *m_district = nullptr;
    QComboBox *m_subUnit = nullptr, *m_doctor = nullptr, *m_performer = nullptr;
    QCheckBox *m_ageRange = nullptr;
    QSpinBox *m_ageFrom = nullptr, *m_ageTo = nullptr;
    QCheckBox *m_high = nullptr, *m_low = nullptr, *m_cancer = nullptr;
    QSpinBox *m_year = nullptr;
    QComboBox *m_yearKind = nullptr;
    QRadioButton *m_wholeYear = nullptr, *m_byQuarter = nullptr;
    QSpinBox *m_quarter = nullptr;
    QPushButton *m_show = nullptr, *m_papAges = nullptr, *m_viaAges = nullptr, *m_indicators = nullptr;
};

} // namespace tavek::ui
