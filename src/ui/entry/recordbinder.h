#pragma once
// Ties the data controls of an entry window to the columns of its record: shows
// the record's values, hands each change by the user to the record, and makes
// the controls editable and coloured by the record's state.

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace tavek {
class EntryRecord;
class LookupModel;
}

namespace tavek::ui {

class ThaiDateEdit;

class RecordBinder final : public QObject {
    Q_OBJECT
public:
    RecordBinder(EntryRecord &record, QWidget *window);

    void text(QLineEdit *edit, const QString &column);
    // A new line edit bound to a column, taking at most the column's width (or
    // the population register's, when wider: values copied from it stay whole).
    QLineEdit *line(const QString &column);
    // A line edit whose typing is kept in the box until it is left: `left` gets a
    // text that differs from the record's, so a rule can compare what was typed
    // with what the field held on entering (a typed age resets the birth date).
    QLineEdit *lineTakenOnLeave(const QString &column, std::function<void(const QString &)> left);
    void memo(QPlainTextEdit *edit, const QString &column);
    void date(ThaiDateEdit *edit, const QString &column);
    // A list of codes: shows `shown` of the list, stores `stored` in the column.
    void code(QComboBox *box, const QString &column, LookupModel &list, const QString &stored = QStringLiteral("ID_CODE"),
              const QString &shown = QStringLiteral("ID_DESC"));
    // "Y" when ticked, else `unticked` ("N", or an empty column).
    void flag(QCheckBox *box, const QString &column, const QString &unticked = QStringLiteral("N"));
    // A coded choice box of the record: typed or chosen text, a bare digit taken
    // as its item on leaving, a text that is no item said and the box kept.
    QComboBox *choice(int box);

    // Called after the user changed a column.
    void onChanged(std::function<void(const QString &column)> changed) { m_changed = std::move(changed); }
    // Shows every value of the record.
    void refresh();
    // The control of a column; nullptr when none shows it.
    QWidget *widgetOf(const QString &column) const;
    // Editable while the record is added or edited and the column is not
    // read-only; coloured accordingly.
    void applyState();

private:
    struct Binding {
        QWidget *widget;
        QString column;
        std::function<void()> show;
    };
    void changed(const QString &column);
    QString shown(const QString &column) const;
    static void showText(QLineEdit *edit, const QString &text);
    QLineEdit *newLine(const QString &column) const;

    EntryRecord &m_record;
    QWidget *m_window;
    std::vector<Binding> m_bindings;
    std::function<void(const QString &)> m_changed;
    bool m_refreshing = false;
    // column: the value it took from a row added to its list
    std::map<QString, QString> m_chosenByAdding;
};

} // namespace tavek::ui
