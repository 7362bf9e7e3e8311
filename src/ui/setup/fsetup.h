#pragma once
// The setup menu: the facility list, the staff and text lists and the
// first-start checklist.

#include <QDialog>

class QPushButton;

namespace tavek {
class Tdm;
}

namespace tavek::ui {

class Tfrsetup final : public QDialog {
    Q_OBJECT
public:
    enum Button {
        Facilities,
        Providers,
        Recorders,
        Screeners,
        Pathologists,
        Cytologists,
        Doctors,
        Impressions,
        Histologies,
        FirstStart,
        Close,
        ButtonCount
    };

    Tfrsetup(Tdm &tdm, QWidget *parent = nullptr);
    QPushButton *button(Button b) const { return m_buttons[b]; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPushButton *m_buttons[ButtonCount] = {};
};

} // namespace tavek::ui
