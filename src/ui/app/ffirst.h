#pragma once
// First-run registration: the user picks the unit among the province's facilities.

#include "core/app/firstrun.h"

#include <QDialog>

class QComboBox;
class QLabel;

namespace tavek::ui {

class Tfrfirst final : public QDialog {
    Q_OBJECT
public:
    explicit Tfrfirst(Tdm &dm, QWidget *parent = nullptr);

    QComboBox *hospitalList() const { return m_list; }
    QLabel *provinceBanner() const { return m_banner; }

    // OK: refuses with the red message unless a listed facility is chosen;
    // otherwise registers the unit and closes with OK.
    void accept() override;

private:
    FirstRun m_rules;
    QLabel *m_banner;
    QComboBox *m_list;
};

} // namespace tavek::ui
