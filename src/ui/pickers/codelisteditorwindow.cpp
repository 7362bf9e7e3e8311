/*
 * A dialog over a CodeListEditor that lists one column of texts and edits one row at a time
 * through a line edit and the shared edit buttons. The editor holds the rows, the current row, the
 * edit state and the typed text. Each slot calls the editor, then redraws with showState (buttons,
 * read-only state, colours) or showList (the whole grid rebuilt). ShowCodeListEditor runs the
 * dialog and then reloads the data module's lookups for that table and list type. CodeListButton
 * wraps that call in an entry window's act.
 */
#include "ui/pickers/codelisteditorwindow.h"

#include "ui/entry/entrywindow.h"

#include "ui/shared/messages.h"
#include "ui/db/editcolor.h"

#include "core/app/datamod.h"

#include <QCompleter>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavek::ui {

TfrCenter2field2::TfrCenter2field2(CodeListEditor &editor, QWidget *parent) : QDialog(parent), m_editor(editor)
{
    setWindowTitle(editor.caption());
    m_grid = new QTableWidget(0, 1);
    m_grid->setHorizontalHeaderLabels({editor.request().columnCaption});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setMinimumSize(420, 300);
    m_edit = new QLineEdit;
    // A zero or negative maximum leaves the line edit's default limit.
    if (editor.maxLength() > 0)
        m_edit->setMaxLength(editor.maxLength());

    QHBoxLayout *buttons = createEditButtons(m_buttons, m_keys);
    m_keys.install(this);
    connect(m_buttons[Add], &QPushButton::clicked, this, &TfrCenter2field2::onAdd);
    connect(m_buttons[Edit], &QPushButton::clicked, this, &TfrCenter2field2::onEdit);
    connect(m_buttons[Delete], &QPushButton::clicked, this, &TfrCenter2field2::onDelete);
    connect(m_buttons[Save], &QPushButton::clicked, this, &TfrCenter2field2::onSave);
    connect(m_buttons[Cancel], &QPushButton::clicked, this, &TfrCenter2field2::onCancel);
    connect(m_buttons[Close], &QPushButton::clicked, this, &QDialog::accept);
    // Only the new row is used; it is -1 when the grid has no current cell.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row) {
        m_editor.setCurrent(row);
        showState();
    });
    // textEdited fires only for user typing, not for setText in showState, so redrawing the field
    // never writes back into the editor.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &text) { m_editor.setText(text); });
    if (const QStringList offered = editor.offeredTexts(); !offered.isEmpty()) {
        // Typing part of a name lists the matching ones to pick from.
        auto *completer = new QCompleter(offered, m_edit);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setFilterMode(Qt::MatchContains);
        completer->setMaxVisibleItems(12);
        m_edit->setCompleter(completer);
        // A pick from the completer sets both the field and the editor, because setText does not
        // raise textEdited.
        connect(completer, qOverload<const QString &>(&QCompleter::activated), this,
                [this](const QString &text) {
                    m_edit->setText(text);
                    m_editor.setText(text);
                });
        m_edit->setPlaceholderText(QStringLiteral("พิมพ์ส่วนหนึ่งของชื่อแล้วเลือกจากรายการ หรือพิมพ์ชื่อเอง"));
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addWidget(m_edit);
    layout->addLayout(buttons);
    showList();
}

void TfrCenter2field2::showList()
{
    // Blocked so that rebuilding rows and setting the current cell do not run the
    // currentCellChanged slot part-way through; showState is called at the end instead.
    const QSignalBlocker block(m_grid);
    m_grid->setRowCount(int(m_editor.rows().size()));
    for (int r = 0; r < m_grid->rowCount(); ++r)
        m_grid->setItem(r, 0, new QTableWidgetItem(m_editor.rows()[size_t(r)].text));
    // A negative current selects no cell.
    if (m_editor.current() >= 0)
        m_grid->setCurrentCell(m_editor.current(), 0);
    showState();
}

void TfrCenter2field2::showState()
{
    const bool editing = m_editor.state() != CodeListEditor::State::Browse;
    const bool hasRow = m_editor.current() >= 0;
    showEditButtons(m_buttons, editing, hasRow);
    // The grid is disabled while editing, so the current row cannot move under the typed text.
    m_grid->setEnabled(!editing);
    m_edit->setReadOnly(!editing);
    // The field always shows the editor's text, so after Cancel or a row change it shows the
    // editor's current text again.
    m_edit->setText(m_editor.text());
    SetEditColor(m_edit, editing);
    SetEditColor(m_grid, editing);
}

void TfrCenter2field2::onAdd()
{
    m_editor.add();
    showState();
    m_edit->setFocus();
}

void TfrCenter2field2::onEdit()
{
    // edit() can refuse; then nothing is redrawn and focus stays where it was.
    if (m_editor.edit()) {
        showState();
        m_edit->setFocus();
    }
}

void TfrCenter2field2::onDelete()
{
    // NoRow ends silently and Locked shows the editor's locked text; only Allowed goes on to the
    // confirmation.
    switch (m_editor.deleteCheck()) {
    case CodeListEditor::DeleteCheck::NoRow:
        return;
    case CodeListEditor::DeleteCheck::Locked:
        ShowDlg1Button(QStringLiteral("ลบข้อมูล"), CodeListEditor::kLockedText, QStringLiteral("Red"), this);
        return;
    case CodeListEditor::DeleteCheck::Allowed:
        break;
    }
    if (ShowDlg2Button(QStringLiteral("ลบข้อมูล"), m_editor.deleteQuestion(), QStringLiteral("Blue"), this) != kResultOk)
        return;
    // A failed remove is reported, and the list is rebuilt from the editor's rows either way.
    guarded(this, [this] { m_editor.remove(); });
    showList();
}

void TfrCenter2field2::onSave()
{
    // The initial value is overwritten by save and is only read when guarded succeeds.
    CodeListEditor::SaveOutcome outcome = CodeListEditor::SaveOutcome::Saved;
    if (!guarded(this, [&] { outcome = m_editor.save(); }))
        return; // the row stays being edited; nothing was written
    // An empty text keeps the row in edit and sends focus back to the field.
    if (outcome == CodeListEditor::SaveOutcome::EmptyText) {
        ShowDlg1Button(CodeListEditor::kSaveTitle, CodeListEditor::kEmptyText, QStringLiteral("Red"), this);
        m_edit->setFocus();
        return;
    }
    showList();
}

void TfrCenter2field2::done(int result)
{
    const bool editing = m_editor.state() != CodeListEditor::State::Browse;
    // When mayCloseEditor refuses, the dialog stays open in its current state.
    if (!mayCloseEditor(this, editing))
        return;
    // The edit is cancelled before closing, so no half-typed row is left in the editor.
    if (editing)
        m_editor.cancel();
    QDialog::done(result);
}

void TfrCenter2field2::onCancel()
{
    m_editor.cancel();
    showState();
}

void ShowCodeListEditor(Tdm &tdm, const CodeListRequest &request, QWidget *parent)
{
    CodeListEditor editor(tdm, request);
    TfrCenter2field2 window(editor, parent);
    runModal(window);
    // Runs after every close, whether or not anything changed.
    tdm.reloadLookupsOf(request.table, request.listType);
}

QPushButton *CodeListButton(Tdm &tdm, const QString &caption, CodeTable table, const QString &listType, CodeOrder order,
                            const QString &title, const QString &columnCaption, EntryWindow &window)
{
    CodeListRequest request;
    request.table = table;
    request.listType = listType;
    request.order = order;
    request.title = title;
    request.columnCaption = columnCaption;
    return CodeListButton(tdm, caption, request, window);
}

QPushButton *CodeListButton(Tdm &tdm, const QString &caption, const CodeListRequest &request, EntryWindow &window)
{
    auto *button = new QPushButton(caption);
    button->setAutoDefault(false);
    // The request is captured by value, so the button keeps its own copy after this call returns.
    // tdm and window are captured by reference and must outlive the button.
    QObject::connect(button, &QPushButton::clicked, &window,
                     [&tdm, &window, request] { window.act([&] { ShowCodeListEditor(tdm, request, &window); }); });
    return button;
}

} // namespace tavek::ui
