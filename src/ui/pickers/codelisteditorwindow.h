#pragma once
// The code-list editor window: one list, one text column, add / edit / delete.

#include <QDialog>

#include "core/app/codelisteditor.h"

#include "ui/db/editbuttons.h"
#include "ui/shared/functionkeys.h"

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tavek {
class Tdm;
}

namespace tavek::ui {

class EntryWindow;

class TfrCenter2field2 final : public QDialog {
    Q_OBJECT
public:
    enum Button { Add = EditAdd, Edit = EditEdit, Delete = EditDelete, Save = EditSave, Cancel = EditCancel, Close = EditClose };

    TfrCenter2field2(CodeListEditor &editor, QWidget *parent = nullptr);
    QPushButton *button(Button b) const { return m_buttons[b]; }
    QTableWidget *grid() const { return m_grid; }
    QLineEdit *edit() const { return m_edit; }

    // Closing while a row is typed asks first.
    void done(int result) override;

private:
    void onAdd();
    void onEdit();
    void onDelete();
    void onSave();
    void onCancel();
    void showList();
    void showState();

    CodeListEditor &m_editor;
    QTableWidget *m_grid;
    QLineEdit *m_edit;
    EditButtonArray m_buttons = {};
    FunctionKeys m_keys;
};

// Opens the editor on one list; afterwards the data module's lists of that
// type are re-read so every window shows the change.
void ShowCodeListEditor(Tdm &tdm, const CodeListRequest &request, QWidget *parent = nullptr);

// A button of an entry window that opens the code-list editor of one list; the
// window shows its record again afterwards (its lists re-read).
QPushButton *CodeListButton(Tdm &tdm, const QString &caption, CodeTable table, const QString &listType, CodeOrder order,
                            const QString &title, const QString &columnCaption, EntryWindow &window);
QPushButton *CodeListButton(Tdm &tdm, const QString &caption, const CodeListRequest &request, EntryWindow &window);

} // namespace tavek::ui
