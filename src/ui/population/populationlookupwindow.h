#pragma once
// The population look-ups: the local register (TFrinqpop), the provincial
// register (TFrinqpopprov) and every woman known to this unit (TFrinqpopall).
// Result 1 with the chosen identity number, 2 when cancelled.

#include <QDialog>

#include "core/app/datamod.h"
#include "core/population/poplookup.h"

#include "ui/shared/functionkeys.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tavek::ui {

class IdNoEdit;

class PopulationLookupWindow : public QDialog {
    Q_OBJECT
public:
    enum Button { Search, Clear, Ok, Cancel, Provincial, ButtonCount };

    // "VIA" mode uses the VIA target ages for the target-group tick.
    void setViaMode(bool via) { m_via = via; }
    // Names typed so far in the calling window; searched at once when any is set.
    void setNames(const QString &first, const QString &last);
    void search();
    // The identity number handed back with result 1 (empty: nothing picked).
    QString chosenIdNo() const { return m_chosen; }

    PopulationLookup &lookup() { return m_lookup; }
    QTableView *grid() const { return m_grid; }
    QLabel *footer() const { return m_footer; }
    IdNoEdit *idNo() const { return m_idNo; }
    QLineEdit *firstName() const { return m_first; }
    QLineEdit *lastName() const { return m_last; }
    QCheckBox *targetOnly() const { return m_target; }
    QComboBox *district() const { return m_district; }
    QComboBox *subdistrict() const { return m_subdistrict; }
    QPushButton *button(Button b) const { return m_buttons[b]; }

protected:
    PopulationLookupWindow(Tdm &dm, PopSource source, QWidget *parent);

private:
    void confirm();
    void clearBoxes();
    void openProvincial();
    void orderBy(int column);
    void fillSubdistricts();
    QString currentIdNo() const;

    Tdm &m_dm;
    PopSource m_source;
    PopulationLookup m_lookup;
    PopOrder m_order = PopOrder::Name;
    bool m_via = false;
    QString m_chosen;
    QList<int> m_columns;
    QList<PopOrder> m_columnOrders;
    IdNoEdit *m_idNo;
    QLineEdit *m_first;
    QLineEdit *m_last;
    QCheckBox *m_target = nullptr;
    QComboBox *m_district = nullptr;
    QComboBox *m_subdistrict = nullptr;
    QTableView *m_grid;
    QLabel *m_footer;
    QPushButton *m_buttons[ButtonCount] = {};
    FunctionKeys m_keys;
};

class TFrinqpop final : public PopulationLookupWindow {
    Q_OBJECT
public:
    explicit TFrinqpop(Tdm &dm, QWidget *parent = nullptr) : PopulationLookupWindow(dm, PopSource::Local, parent) {}
};

class TFrinqpopprov final : public PopulationLookupWindow {
    Q_OBJECT
public:
    explicit TFrinqpopprov(Tdm &dm, QWidget *parent = nullptr) : PopulationLookupWindow(dm, PopSource::Provincial, parent) {}
};

class TFrinqpopall final : public PopulationLookupWindow {
    Q_OBJECT
public:
    explicit TFrinqpopall(Tdm &dm, QWidget *parent = nullptr) : PopulationLookupWindow(dm, PopSource::SystemWide, parent) {}
};

} // namespace tavek::ui
