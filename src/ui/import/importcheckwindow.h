#pragma once
// "ตรวจสอบข้อมูล Import" (Tfrimportcheck): the classes of a file's records with their
// counts and ticks, the records coloured by class, and the user's choice.

#include "core/import/exchangeimport.h"
#include "core/import/importlist.h"

#include <QDialog>

#include <map>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace tavek {
class Tdm;
}

namespace tavek::ui {

class FunctionKeys;

class Tfrimportcheck final : public QDialog {
    Q_OBJECT
public:
    enum Button { ImportAll, ImportTicked, Details, Cancel };

    // The records of the file's first step (the one the user verifies).
    Tfrimportcheck(Tdm &dm, const import::ExchangeImport &file, QWidget *parent = nullptr);
    ~Tfrimportcheck() override;

    // After an accepted run: the classes to take.
    const std::optional<import::ImportChoice> &choice() const { return m_result; }
    const import::VerificationChoice &rules() const { return m_rules; }

    QPushButton *button(Button b) const { return m_buttons.at(b); }
    QCheckBox *tick(import::ImportClass c) const;
    QLabel *count(import::ImportClass c) const { return m_counts.at(c); }
    QLabel *wanted() const { return m_wanted; }
    QTableWidget *grid() const { return m_grid; }

    void importAll();
    void importTicked();
    void showDetails();

private:
    void refresh();

    Tdm &m_dm;
    const import::KindStep &m_step;
    import::VerificationChoice m_rules;
    std::optional<import::ImportChoice> m_result;
    std::map<import::ImportClass, QCheckBox *> m_ticks;
    std::map<import::ImportClass, QLabel *> m_counts;
    QLabel *m_wanted;
    QTableWidget *m_grid;
    std::map<Button, QPushButton *> m_buttons;
    std::unique_ptr<FunctionKeys> m_keys;
};

} // namespace tavek::ui
