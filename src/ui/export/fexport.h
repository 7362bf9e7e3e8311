#pragma once
// The export window: a button per data set on the left, the chosen data set's
// page (conditions, the list with its tick column, the page's buttons) on the
// right. The rules are the core's (core/export); the window asks, shows and
// forwards.

#include "core/export/candidatelist.h"
#include "core/export/exporter.h"
#include "core/export/exportlist.h"

#include "ui/shared/functionkeys.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTableView;

namespace tavek {
class Tdm;
}

namespace tavek::ui {

class ThaiDateEdit;

// One data set's page.
class ExportPage final : public QWidget {
    Q_OBJECT
public:
    enum Button { List, TickAll, UntickAll, TickTarget, Export, Facilities, ButtonCount };

    ExportPage(Tdm &dm, exchange::DataSet set, QWidget *parent = nullptr);

    exchange::DataSet set() const { return m_set; }
    QPushButton *button(Button b) const { return m_buttons[b]; }
    QTableView *grid() const { return m_grid; }
    exporting::CandidateListModel *model() const { return m_model; }
    QComboBox *period() const { return m_period; }
    QComboBox *unit() const { return m_unit; }
    ThaiDateEdit *from() const { return m_from; }
    QCheckBox *pictures() const { return m_pictures; }

    exporting::ExportConditions conditions() const;
    // "แสดงข้อมูลตามเงื่อนไข": lists the rows ("ไม่มีข้อมูล" when none), read
    // as the grid scrolls, the counts under it once the first screen shows.
    void list();
    // Empties the list (a page shown again starts without one).
    void closeList();
    // The unit choice back to the local unit.
    void presetUnit();
    void reloadUnits();
    // "Export ข้อมูล": asks, exports, prints the summary, offers the copy.
    void exportTicked();

    // Where the copy goes; replaced in tests. Empty: no copy.
    std::function<QString(QWidget *)> chooseFolder;

private:
    void showCounts();
    void tickListed(bool ticked, bool targetOnly);
    QString conditionsText() const;

    Tdm &m_dm;
    exchange::DataSet m_set;
    QComboBox *m_period;
    ThaiDateEdit *m_from, *m_to;
    QComboBox *m_ages = nullptr;
    QSpinBox *m_ageFrom = nullptr, *m_ageTo = nullptr;
    QComboBox *m_rights = nullptr, *m_right = nullptr;
    QComboBox *m_unit = nullptr;
    QCheckBox *m_viaTarget = nullptr, *m_pictures = nullptr;
    QTableView *m_grid;
    exporting::CandidateListModel *m_model;
    QLabel *m_footer;
    QPushButton *m_buttons[ButtonCount] = {};
};

class Tfrexport final : public QDialog {
    Q_OBJECT
public:
    explicit Tfrexport(Tdm &dm, QWidget *parent = nullptr);

    // The data set's button: shows its page alone, without a list.
    void showPage(exchange::DataSet set);
    ExportPage *page(exchange::DataSet set) const;
    ExportPage *currentPage() const;
    QPushButton *setButton(exchange::DataSet set) const;

private:
    Tdm &m_dm;
    QStackedWidget *m_pages;
    std::vector<ExportPage *> m_setPages;
    std::vector<QPushButton *> m_setButtons;
    QPushButton *m_enquiry, *m_close;
    FunctionKeys m_keys;
};

} // namespace tavek::ui
