#pragma once
// The editor window of the staff and text lists: a grid of the list above, the
// fields of the current row below (those of its list: code, name, position,
// identity number, standard text) and the list editors' bar of keys.

#include "core/setup/setuplisteditor.h"

#include "ui/db/editbuttons.h"
#include "ui/shared/functionkeys.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;

namespace tavek {
class Tdm;
}

namespace tavek::ui {

class IdNoEdit;

class Tfrsetlist final : public QDialog {
    Q_OBJECT
public:
    Tfrsetlist(Tdm &tdm, StaffListEditor &editor, QWidget *parent = nullptr);

    QPushButton *button(EditButton b) const { return m_buttons[b]; }
    QTableWidget *grid() const { return m_grid; }
    QLineEdit *codeBox() const { return m_code; }
    QLineEdit *nameBox() const { return m_name; }
    QComboBox *positionList() const { return m_position; }
    QPushButton *positionsButton() const { return m_positions; }
    IdNoEdit *idNoBox() const { return m_idNo; }
    QPlainTextEdit *templateBox() const { return m_template; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

    // Closing while a row is typed asks first.
    void done(int result) override;

private:
    void onAdd();
    void onEdit();
    void onDelete();
    void onSave();
    void onCancel();
    void onPositions();
    void showList();
    void showState();
    QStringList rowTexts(int row) const;

    Tdm &m_tdm;
    StaffListEditor &m_editor;
    QTableWidget *m_grid;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_name;
    QComboBox *m_position = nullptr;
    QPushButton *m_positions = nullptr;
    IdNoEdit *m_idNo = nullptr;
    QPlainTextEdit *m_template = nullptr;
    EditButtonArray m_buttons = {};
    FunctionKeys m_keys;
    bool m_showing = false; // filling the controls: their signals are not edits
};

// Opens the editor of a list; every save and delete reaches the shared
// look-up lists at once, so the calling window sees it when the editor closes.
// caption: the calling window's own caption for the list, when it has one.
void ShowStaffEditor(Tdm &tdm, StaffList list, QWidget *parent = nullptr, const QString &caption = {});

} // namespace tavek::ui
