/*
 * Edits one staff or text list through a StaffListEditor that the caller owns and keeps alive for
 * the window's lifetime. The grid is rebuilt from editor.list() by showList, and showState fills
 * the fields below from the list's current row and state. Typing in a field writes straight into
 * the list; m_showing tells that apart from the writes showState itself makes. The add, edit,
 * delete, save and cancel buttons move the list between browsing and editing, and each handler
 * then redraws the window. An optional field exists only when the list has it, and its member
 * otherwise stays null, so every use checks it first.
 */
#include "ui/setup/setuplisteditorwindow.h"

#include "ui/pickers/codelisteditorwindow.h"
#include "ui/db/editcolor.h"
#include "ui/population/idnoedit.h"
#include "ui/shared/messages.h"

#include "core/app/datamod.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavek::ui {

namespace {

const QString kPositionCaption = QStringLiteral("ตำแหน่ง");

} // namespace

// The grid and the name box are always created; the other fields depend on the list.
Tfrsetlist::Tfrsetlist(Tdm &tdm, StaffListEditor &editor, QWidget *parent)
    : QDialog(parent), m_tdm(tdm), m_editor(editor), m_grid(new QTableWidget), m_name(new QLineEdit)
{
    const StaffListConfig &config = editor.config();
    setObjectName(QString::fromLatin1(config.windowName));
    setWindowTitle(config.caption);
    const CodeListEditor &list = editor.list();

    // Headings are added in the same order that rowTexts fills a row: code, name, position,
    // standard text. The identity number gets a box but no column.
    QStringList headings;
    auto *fields = new QFormLayout;
    if (editor.hasField(StaffListEditor::kCode)) {
        m_code = new QLineEdit;
        // Each box takes its length limit from the list, so typing can never exceed what the list
        // stores.
        m_code->setMaxLength(list.maxLengthOf(StaffListEditor::kCode));
        fields->addRow(QStringLiteral("รหัส"), m_code);
        headings << QStringLiteral("รหัส");
    }
    m_name->setMaxLength(list.maxLength());
    fields->addRow(config.nameCaption, m_name);
    headings << config.nameCaption;
    if (editor.hasField(StaffListEditor::kPosition)) {
        // The combo shows the ID_DESC column, but the list stores the ID_CODE of the chosen row.
        // showState maps that code back to a row with find.
        LookupModel &positions = tdm.lookup(Lookup::qidPerPos);
        m_position = new QComboBox;
        m_position->setModel(&positions);
        m_position->setModelColumn(positions.columnOf(QStringLiteral("ID_DESC")));
        m_position->setMinimumWidth(260);
        m_positions = new QPushButton(QStringLiteral("กำหนดเพิ่ม"));
        m_positions->setAutoDefault(false);
        auto *row = new QHBoxLayout;
        row->addWidget(m_position, 1);
        row->addWidget(m_positions);
        fields->addRow(kPositionCaption, row);
        headings << kPositionCaption;
        // showState's setCurrentIndex also fires this signal. Without the m_showing check, merely
        // showing a row would write a position back into it.
        connect(m_position, &QComboBox::currentIndexChanged, this, [this, &positions](int index) {
            if (!m_showing)
                m_editor.list().setValue(StaffListEditor::kPosition, positions.value(index, QStringLiteral("ID_CODE")).toString());
        });
        connect(m_positions, &QPushButton::clicked, this, &Tfrsetlist::onPositions);
    }
    if (editor.hasField(StaffListEditor::kIdNo)) {
        m_idNo = new IdNoEdit;
        fields->addRow(QStringLiteral("เลขที่บัตร ปชช."), m_idNo);
        connect(m_idNo, &QLineEdit::textChanged, this, [this] {
            if (!m_showing)
                m_editor.list().setValue(StaffListEditor::kIdNo, m_idNo->value());
        });
    }
    if (editor.hasField(StaffListEditor::kTemplate)) {
        m_template = new QPlainTextEdit;
        m_template->setTabChangesFocus(true);
        m_template->setMinimumHeight(120);
        fields->addRow(QStringLiteral("ข้อความมาตรฐาน"), m_template);
        headings << QStringLiteral("ข้อความมาตรฐาน");
        connect(m_template, &QPlainTextEdit::textChanged, this, [this] {
            if (!m_showing)
                m_editor.list().setValue(StaffListEditor::kTemplate, m_template->toPlainText());
        });
    }
    // textEdited fires only for the user's typing, not for setText, so the code and name boxes
    // need no m_showing check.
    if (m_code)
        connect(m_code, &QLineEdit::textEdited, this,
                [this](const QString &text) { m_editor.list().setValue(StaffListEditor::kCode, text); });
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) { m_editor.list().setText(text); });

    // One column for each heading collected above: from one column (name only) up to four.
    m_grid->setColumnCount(int(headings.size()));
    m_grid->setHorizontalHeaderLabels(headings);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // When a code column exists, it is column 0 and is sized to its contents.
    if (m_code)
        m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers); // rows change only through F1 and F2
    m_grid->setMinimumSize(560, 260);
    // Only the row is used. showList blocks the grid's signals, so this runs only for the user's
    // own moves.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row) {
        m_editor.list().setCurrent(row);
        showState();
    });

    // createEditButtons fills m_buttons and binds their keys into m_keys. install then lets those
    // keys act before the focused control sees them.
    QHBoxLayout *buttons = createEditButtons(m_buttons, m_keys);
    m_keys.install(this);
    connect(m_buttons[EditAdd], &QPushButton::clicked, this, &Tfrsetlist::onAdd);
    connect(m_buttons[EditEdit], &QPushButton::clicked, this, &Tfrsetlist::onEdit);
    connect(m_buttons[EditDelete], &QPushButton::clicked, this, &Tfrsetlist::onDelete);
    connect(m_buttons[EditSave], &QPushButton::clicked, this, &Tfrsetlist::onSave);
    connect(m_buttons[EditCancel], &QPushButton::clicked, this, &Tfrsetlist::onCancel);
    connect(m_buttons[EditClose], &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_grid, 1);
    layout->addLayout(fields);
    showList();
}

// Reached only for keys that the installed filter did not take.
void Tfrsetlist::keyPressEvent(QKeyEvent *event)
{
    if (!m_keys.handle(this, event))
        QDialog::keyPressEvent(event);
}

QStringList Tfrsetlist::rowTexts(int row) const
{
    // row must lie within rows(); showList only passes indexes below its size.
    const CodeListEditor::Row &r = m_editor.list().rows()[size_t(row)];
    QStringList texts;
    if (m_code)
        texts << r.code;
    texts << r.text;
    if (m_position)
        texts << m_editor.positionName(row);
    if (m_template)
        texts << m_editor.list().rows()[size_t(row)].values.value(m_editor.list().request().fields.indexOf(StaffListEditor::kTemplate))
                     .simplified();
    return texts;
}

void Tfrsetlist::showList()
{
    {
        // The blocker keeps setRowCount and setCurrentCell from calling setCurrent and showState
        // again and again; showState then runs once after the block.
        const QSignalBlocker block(m_grid);
        m_grid->setRowCount(int(m_editor.list().rows().size()));
        for (int r = 0; r < m_grid->rowCount(); ++r) {
            const QStringList texts = rowTexts(r);
            for (int c = 0; c < texts.size(); ++c)
                m_grid->setItem(r, c, new QTableWidgetItem(texts[c]));
        }
        // A current of -1 means no row, and the grid is then given no current cell.
        if (m_editor.list().current() >= 0)
            m_grid->setCurrentCell(m_editor.list().current(), 0);
    }
    showState();
}

void Tfrsetlist::showState()
{
    const CodeListEditor &list = m_editor.list();
    // Any state other than Browse counts as editing. The grid is disabled then, so the current row
    // cannot change in the middle of an edit.
    const bool editing = list.state() != CodeListEditor::State::Browse;
    showEditButtons(m_buttons, editing, list.current() >= 0);
    m_grid->setEnabled(!editing);
    m_showing = true;
    m_name->setText(list.text());
    if (m_code)
        m_code->setText(list.value(StaffListEditor::kCode));
    if (m_position)
        m_position->setCurrentIndex(m_tdm.lookup(Lookup::qidPerPos).find(QStringLiteral("ID_CODE"), list.value(StaffListEditor::kPosition)));
    if (m_idNo)
        m_idNo->setValue(list.value(StaffListEditor::kIdNo));
    // setPlainText resets the cursor and the undo history, so it is skipped when the box already
    // holds the list's text.
    if (m_template && m_template->toPlainText() != list.value(StaffListEditor::kTemplate))
        m_template->setPlainText(list.value(StaffListEditor::kTemplate));
    m_showing = false;
    // Fields that this list does not have are null and are skipped.
    for (QWidget *w : std::initializer_list<QWidget *>{m_code, m_name, m_position, m_idNo, m_template}) {
        if (!w)
            continue;
        w->setEnabled(editing);
        SetEditColor(w, editing);
    }
    if (m_positions)
        m_positions->setEnabled(editing);
    SetEditColor(m_grid, editing);
}

// The new row is typed starting from its first field: the code when there is one, else the name.
void Tfrsetlist::onAdd()
{
    m_editor.list().add();
    showState();
    (m_code ? m_code : m_name)->setFocus();
}

void Tfrsetlist::onEdit()
{
    // A refused edit leaves the window as it is.
    if (!m_editor.list().edit())
        return;
    showState();
    m_name->setFocus();
}

void Tfrsetlist::onDelete()
{
    // The checks run in this order: no row returns silently, the editor's own refusal comes next,
    // then a locked row, and only after that the confirmation question.
    if (m_editor.list().deleteCheck() == CodeListEditor::DeleteCheck::NoRow)
        return;
    if (const auto refusal = m_editor.deleteRefusal()) {
        ShowDlg1Button(refusal->title, refusal->text, QStringLiteral("Red"), this);
        return;
    }
    if (m_editor.list().deleteCheck() == CodeListEditor::DeleteCheck::Locked) {
        ShowDlg1Button(StaffListEditor::kDeleteTitle, CodeListEditor::kLockedText, QStringLiteral("Red"), this);
        return;
    }
    if (ShowDlg2Button(StaffListEditor::kDeleteTitle, m_editor.deleteQuestion(), QStringLiteral("Blue"), this) != kResultOk)
        return;
    // showList runs even when remove throws, because the grid must be redrawn from whatever state
    // the list is left in.
    guarded(this, [this] { m_editor.remove(); });
    showList();
}

void Tfrsetlist::onSave()
{
    m_buttons[EditSave]->setFocus(); // the box being typed in ends its edit first
    std::optional<StaffListEditor::Refusal> refusal;
    if (!guarded(this, [&] { refusal = m_editor.save(); }))
        return; // nothing written; the row stays being edited
    // A refused save keeps the row in editing, so the user can correct the name.
    if (refusal) {
        ShowDlg1Button(refusal->title, refusal->text, QStringLiteral("Red"), this);
        m_name->setFocus();
        return;
    }
    showList();
}

// If the user chooses not to close, the window stays open. Otherwise a pending edit is cancelled,
// so the editor never outlives this window while still in an editing state.
void Tfrsetlist::done(int result)
{
    const bool editing = m_editor.list().state() != CodeListEditor::State::Browse;
    if (!mayCloseEditor(this, editing))
        return;
    if (editing)
        m_editor.list().cancel();
    QDialog::done(result);
}

void Tfrsetlist::onCancel()
{
    m_editor.list().cancel();
    showState();
}

void Tfrsetlist::onPositions()
{
    // The position list is opened as a code list of type PER_POS, sorted in descending order.
    CodeListRequest request;
    request.listType = QStringLiteral("PER_POS");
    request.order = CodeOrder::Desc;
    request.title = m_editor.config().positionTitle;
    request.columnCaption = kPositionCaption;
    const QString chosen = m_editor.list().value(StaffListEditor::kPosition);
    ShowCodeListEditor(m_tdm, request, this);
    m_editor.list().setValue(StaffListEditor::kPosition, chosen); // the list was re-read: show the choice again
    showList();
}

// The editor and the window are locals inside guarded. An error raised while building or running
// either one is shown over parent. The editor is declared first, so it is destroyed after the
// window that refers to it.
void ShowStaffEditor(Tdm &tdm, StaffList list, QWidget *parent, const QString &caption)
{
    guarded(parent, [&] {
        StaffListEditor editor(tdm, list);
        Tfrsetlist window(tdm, editor, parent);
        // An empty caption keeps the title taken from the list's config.
        if (!caption.isEmpty())
            window.setWindowTitle(caption);
        runModal(window);
    });
}

} // namespace tavek::ui
