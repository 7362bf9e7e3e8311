#pragma once
// The target-age windows: Tfrsetage (Pap) and TfrsetageVia, one window over the
// rules of TargetAges, told apart by the kind of screening.

#include <QDialog>

#include "core/statistics/targetages.h"

#include "ui/db/editbuttons.h"
#include "ui/shared/functionkeys.h"

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tavek {
class Tdm;
}

namespace tavek::ui {

class Tfrsetage : public QDialog {
    Q_OBJECT
public:
    enum Button { Add = EditAdd, Edit = EditEdit, Delete = EditDelete, Save = EditSave, Cancel = EditCancel, Close = EditClose };

    // Opens on the fiscal year of today, which becomes the report year.
    explicit Tfrsetage(Tdm &dm, QWidget *parent = nullptr) : Tfrsetage(dm, QStringLiteral("PAP"), parent) {}

    QPushButton *button(Button b) const { return m_buttons[b]; }
    QTableWidget *grid() const { return m_grid; }
    QLineEdit *yearBox() const { return m_year; }
    QLineEdit *ageBox() const { return m_age; }
    QLineEdit *descBox() const { return m_desc; }
    const statistics::TargetAges &ages() const { return m_ages; }

    // Closing while a row is typed asks first; what was typed is given up.
    void done(int result) override;

protected:
    Tfrsetage(Tdm &dm, const QString &type, QWidget *parent);

private:
    void yearTyped(const QString &text);
    void onAdd();
    void onEdit();
    void onDelete();
    void onSave();
    void onCancel();
    void showList();
    void showState();
    void written(); // the shared age lists follow a change

    Tdm &m_dm;
    statistics::TargetAges m_ages;
    QLineEdit *m_year;
    QTableWidget *m_grid;
    QLineEdit *m_age;
    QLineEdit *m_desc;
    EditButtonArray m_buttons = {};
    FunctionKeys m_keys;
};

class TfrsetageVia final : public Tfrsetage {
    Q_OBJECT
public:
    explicit TfrsetageVia(Tdm &dm, QWidget *parent = nullptr) : Tfrsetage(dm, QStringLiteral("VIA"), parent) {}
};

} // namespace tavek::ui
