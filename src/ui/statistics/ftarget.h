/*
 * Declares the target-count dialog. The Button enum indexes m_buttons, with ButtonCount as its
 * size, and the accessors hand out the widgets and the TargetCounts. done is overridden so that
 * every close passes the editing check.
 */
#pragma once
// TFRtarget: the yearly number of target women, over the rules of TargetCounts.

#include <QDialog>

#include "core/statistics/targetcounts.h"

#include "ui/shared/functionkeys.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace tavek {
class Tdm;
}

namespace tavek::ui {

class TFRtarget final : public QDialog {
    Q_OBJECT
public:
    // The caption table in the constructor lists the buttons in this order, and ButtonCount must
    // stay last because it sizes both arrays.
    enum Button { Add, Edit, Delete, Save, Cancel, Count, Close, ButtonCount };

    explicit TFRtarget(Tdm &dm, QWidget *parent = nullptr);

    QPushButton *button(Button b) const { return m_buttons[b]; }
    QTableWidget *grid() const { return m_grid; }
    QRadioButton *fiscalChoice() const { return m_fiscal; }
    QRadioButton *calendarChoice() const { return m_calendar; }
    QComboBox *rowYearType() const { return m_rowType; }
    QLineEdit *yearBox() const { return m_year; }
    QLineEdit *numBox() const { return m_num; }
    QLineEdit *numViaBox() const { return m_numVia; }
    const statistics::TargetCounts &counts() const { return m_counts; }

    void done(int result) override;

private:
    void onAdd();
    void onEdit();
    void onDelete();
    void onSave();
    void onCancel();
    void onCount();
    void say(const statistics::TargetCounts::Message &m);
    void showList();
    void showState();

    statistics::TargetCounts m_counts;
    QRadioButton *m_fiscal;
    QRadioButton *m_calendar;
    QTableWidget *m_grid;
    QComboBox *m_rowType;
    QLineEdit *m_year;
    QLineEdit *m_num;
    QLineEdit *m_numVia;
    // The constructor fills every slot, one per Button, before connecting them.
    QPushButton *m_buttons[ButtonCount] = {};
    FunctionKeys m_keys;
};

} // namespace tavek::ui
