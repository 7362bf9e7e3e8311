/*
 * Makes a pick list filterable by putting a completer over the box's own model that matches any
 * part of an entry in any case, then settles the typed text when editing ends.
 */
#include "ui/db/combofilter.h"

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>

namespace tavek::ui {

void enableTypeToFilter(QComboBox *box)
{
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    auto *completer = new QCompleter(box->model(), box);
    completer->setCompletionColumn(box->modelColumn());
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setMaxVisibleItems(box->maxVisibleItems());
    box->setCompleter(completer);
    QObject::connect(box->lineEdit(), &QLineEdit::editingFinished, box, [box] {
        // MatchFixedString compares the whole text without case, so "abc" finds an entry shown as
        // "ABC" but not one shown as "ABCD".
        const int typed = box->findText(box->currentText(), Qt::MatchFixedString);
        if (typed >= 0 && typed != box->currentIndex()) {
            box->setCurrentIndex(typed);
            emit box->activated(typed); // typing an entry whole is choosing it
        } else if (typed < 0) {
            box->setEditText(box->itemText(box->currentIndex()));
        }
    });
}

} // namespace tavek::ui
