#pragma once

#include <QDialog>

namespace tavek {
class Tdm;
}

namespace tavek::ui {

// The program's name, version, the unit and the data folder, with one OK button.
class TfrAbout final : public QDialog {
    Q_OBJECT
public:
    explicit TfrAbout(const Tdm &dm, QWidget *parent = nullptr);
};

} // namespace tavek::ui
