#pragma once
// The province of a new data folder (TfrProvince), asked before its databases are made.

#include <QDialog>

class QComboBox;

namespace tavek::ui {

// Asks for the province of a new data folder; the chosen two-digit code.
class TfrProvince final : public QDialog {
    Q_OBJECT
public:
    explicit TfrProvince(QWidget *parent = nullptr);
    QString provinceCode() const;
    QComboBox *provinceList() const { return m_list; }

private:
    QComboBox *m_list;
};

} // namespace tavek::ui
