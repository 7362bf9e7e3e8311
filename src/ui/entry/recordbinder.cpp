#include "ui/entry/recordbinder.h"

#include <algorithm>

#include "ui/db/editcolor.h"
#include "ui/db/thaidateedit.h"
#include "ui/shared/messages.h"

#include "core/entry/entryrecord.h"
#include "core/app/lookups.h"
#include "core/db/catalogue.h"
#include "core/db/dates.h"
#include "core/error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QSignalBlocker>

#include <memory>

namespace tavek::ui {

RecordBinder::RecordBinder(EntryRecord &record, QWidget *window) : QObject(window), m_record(record), m_window(window) {}

void RecordBinder::changed(const QString &column)
{
    if (!m_refreshing && m_changed)
        m_changed(column);
}

// A refresh runs after every keystroke: a box already showing the value keeps
// its cursor where the user is typing.
void RecordBinder::showText(QLineEdit *edit, const QString &text)
{
    if (edit->text() == text)
        return;
    edit->setText(text);
    // A text longer than its box is shown from its start, not its end.
    if (!edit->hasFocus())
        edit->setCursorPosition(0);
}

void RecordBinder::text(QLineEdit *edit, const QString &column)
{
    connect(edit, &QLineEdit::textEdited, this, [this, column](const QString &t) {
        m_record.set(column, t);
        changed(column);
    });
    m_bindings.push_back({edit, column, [this, edit, column] { showText(edit, shown(column)); }});
}

QString RecordBinder::shown(const QString &column) const
{
    const QVariant v = m_record.value(column);
    // Whole numbers stored as REAL show without ".0".
    return v.typeId() == QMetaType::Double && v.toDouble() == double(qint64(v.toDouble())) ? QString::number(qint64(v.toDouble()))
                                                                                          : v.toString();
}

QLineEdit *RecordBinder::newLine(const QString &column) const
{
    auto *e = new QLineEdit;
    const int width = std::max(db::maxLength(m_record.table(), column), db::maxLength(u"pop_tran", column));
    if (width > 0)
        e->setMaxLength(width);
    // Never squeezed below a short value's width (ten characters of a longer
    // one): a narrow grid column must not leave a box too small to read.
    const int characters = std::clamp(width > 0 ? width : 10, 3, 10);
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(characters + 1, u'0')) + 12);
    return e;
}

QLineEdit *RecordBinder::line(const QString &column)
{
    QLineEdit *e = newLine(column);
    text(e, column);
    return e;
}

QLineEdit *RecordBinder::lineTakenOnLeave(const QString &column, std::function<void(const QString &)> left)
{
    QLineEdit *e = newLine(column);
    connect(e, &QLineEdit::editingFinished, this, [this, e, column, left = std::move(left)] {
        if (m_refreshing || !m_record.editing() || e->text() == shown(column))
            return;
        left(e->text());
    });
    m_bindings.push_back({e, column, [this, e, column] { showText(e, shown(column)); }});
    return e;
}

void RecordBinder::memo(QPlainTextEdit *edit, const QString &column)
{
    connect(edit, &QPlainTextEdit::textChanged, this, [this, edit, column] {
        if (m_refreshing)
            return;
        m_record.set(column, edit->toPlainText());
        changed(column);
    });
    m_bindings.push_back({edit, column, [this, edit, column] {
        // Rewritten only when it differs: a rewrite puts the cursor at the start,
        // and a refresh follows every keystroke.
        if (edit->toPlainText() != m_record.text(column))
            edit->setPlainText(m_record.text(column));
    }});
}

void RecordBinder::date(ThaiDateEdit *edit, const QString &column)
{
    edit->setCheckedWhenLeft(false); // the record refuses and says
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, column] {
        if (m_refreshing || !m_record.editing())
            return;
        QDate typed;
        try {
            typed = edit->date();
        } catch (const Error &e) {
            // A text that is not a date is refused and kept; the record stays
            // out of a save until it is corrected.
            const QString title = QStringLiteral("ข้อผิดพลาด");
            m_record.refuseField(column, title, e.message());
            ShowDlg1Button(title, e.message(), QStringLiteral("Red"), m_window);
            return;
        }
        if (m_record.typeDate(column, typed))
            changed(column);
    });
    // A refused text stays in sight, whatever is shown again around it.
    m_bindings.push_back({edit, column, [this, edit, column] {
                              if (!m_record.isRefused(column))
                                  edit->setDate(m_record.date(column));
                          }});
}

void RecordBinder::code(QComboBox *box, const QString &column, LookupModel &list, const QString &stored, const QString &shown)
{
    box->setModel(&list);
    box->setModelColumn(std::max(0, list.columnOf(shown)));
    connect(box, &QComboBox::activated, this, [this, &list, column, stored](int row) {
        m_record.set(column, list.value(row, stored));
        changed(column);
    });
    m_bindings.push_back({box, column, [this, box, &list, column, stored] {
                              const QString code = m_record.text(column);
                              box->setCurrentIndex(code.isEmpty() ? -1 : list.find(stored, code));
                          }});
    // A name added to the list while the record is typed (its editor opened
    // from this window) is the one the user wants: it becomes the choice of an
    // empty field, or replaces a name chosen that way before.
    auto before = std::make_shared<QSet<QString>>();
    connect(&list, &QAbstractItemModel::modelAboutToBeReset, this, [&list, stored, before] {
        before->clear();
        for (int r = 0; r < list.rowCount(); ++r)
            before->insert(list.value(r, stored).toString());
    });
    connect(&list, &QAbstractItemModel::modelReset, this, [this, box, &list, column, stored, before] {
        if (!m_record.editing() || m_record.isReadOnly(column))
            return;
        QStringList added;
        for (int r = 0; r < list.rowCount(); ++r) {
            const QString value = list.value(r, stored).toString();
            if (!value.isEmpty() && !before->contains(value))
                added << value;
        }
        const QString now = m_record.text(column);
        const auto chosen = m_chosenByAdding.find(column);
        if (added.size() != 1 || (!now.isEmpty() && (chosen == m_chosenByAdding.end() || now != chosen->second)))
            return;
        guarded(m_window, [&] {
            m_record.set(column, added.front());
            m_chosenByAdding[column] = added.front();
            changed(column);
        });
        box->setCurrentIndex(list.find(stored, m_record.text(column)));
    });
}

void RecordBinder::flag(QCheckBox *box, const QString &column, const QString &unticked)
{
    connect(box, &QCheckBox::toggled, this, [this, column, unticked](bool on) {
        if (m_refreshing)
            return;
        m_record.set(column, on ? QStringLiteral("Y") : unticked.isEmpty() ? QVariant() : QVariant(unticked));
        changed(column);
    });
    m_bindings.push_back({box, column, [this, box, column] { box->setChecked(m_record.text(column) == QLatin1String("Y")); }});
}

QComboBox *RecordBinder::choice(int box)
{
    auto *combo = new QComboBox;
    combo->setEditable(true);
    combo->addItems(m_record.choice(box).items);
    combo->setInsertPolicy(QComboBox::NoInsert);
    const QString column = m_record.choice(box).column;
    connect(combo, &QComboBox::currentTextChanged, this, [this, box, column](const QString &text) {
        if (m_refreshing || !m_record.editing())
            return;
        guarded(m_window, [&] { m_record.setBoxText(box, text); });
        if (m_record.boxValid(box))
            changed(column); // an item chosen: what it makes read-only follows
    });
    connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [this, combo, box, column] {
        if (m_refreshing || !m_record.editing())
            return;
        bool taken = true;
        guarded(m_window, [&] { taken = m_record.leaveBox(box); });
        changed(column);
        if (!taken)
            combo->setFocus(); // the text that is no item stays to be corrected
    });
    // The box is shown from the record's text; its column's code is stored only by the save.
    m_bindings.push_back({combo, column, [this, combo, box] { combo->setEditText(m_record.boxText(box)); }});
    return combo;
}

QWidget *RecordBinder::widgetOf(const QString &column) const
{
    for (const Binding &b : m_bindings)
        if (b.column == column)
            return b.widget;
    return nullptr;
}

void RecordBinder::refresh()
{
    m_refreshing = true;
    for (const Binding &b : m_bindings) {
        const QSignalBlocker block(b.widget);
        b.show();
    }
    m_refreshing = false;
}

void RecordBinder::applyState()
{
    const bool editing = m_record.editing();
    for (const Binding &b : m_bindings) {
        const bool writable = editing && !m_record.isReadOnly(b.column);
        // While a record is typed, Tab and Enter pass over a field its rules make
        // read-only (the LMP date once she is past menopause); a click still reaches it.
        const Qt::FocusPolicy typedPast = editing && !writable ? Qt::ClickFocus : Qt::StrongFocus;
        if (auto *e = qobject_cast<QLineEdit *>(b.widget)) {
            e->setReadOnly(!writable);
            e->setFocusPolicy(typedPast);
        } else if (auto *m = qobject_cast<QPlainTextEdit *>(b.widget)) {
            m->setReadOnly(!writable);
            m->setFocusPolicy(typedPast);
        } else {
            b.widget->setEnabled(writable);
        }
        SetEditColor(b.widget, writable);
    }
}

} // namespace tavek::ui
