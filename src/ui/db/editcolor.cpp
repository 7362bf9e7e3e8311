/*
 * Colours a data control's background by edit state; a read-only or non-editable control stays
 * grey even while its record is edited.
 */
#include "ui/db/editcolor.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextEdit>

namespace tavek::ui {

namespace {

bool isReadOnly(const QWidget *w)
{
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->isReadOnly();
    if (auto *e = qobject_cast<const QPlainTextEdit *>(w))
        return e->isReadOnly();
    if (auto *e = qobject_cast<const QTextEdit *>(w))
        return e->isReadOnly();
    if (auto *e = qobject_cast<const QAbstractSpinBox *>(w))
        return e->isReadOnly();
    // An item view counts as read-only only when no trigger can start editing its cells.
    if (auto *e = qobject_cast<const QAbstractItemView *>(w))
        return e->editTriggers() == QAbstractItemView::NoEditTriggers;
    return false;
}

} // namespace

void SetEditColor(QWidget *control, bool editing)
{
    static const QColor kIdle(230, 230, 230);
    const bool live = editing && control->isEnabled() && !isReadOnly(control);
    QPalette p = control->palette();
    // A live control takes the style's standard colour rather than its current palette, so an
    // earlier grey is undone.
    p.setColor(QPalette::Base, live ? control->style()->standardPalette().color(QPalette::Base) : kIdle);
    // Combo boxes also paint with the Button role, so that role is set as well.
    if (qobject_cast<QComboBox *>(control))
        p.setColor(QPalette::Button, live ? control->style()->standardPalette().color(QPalette::Button) : kIdle);
    control->setPalette(p);
}

} // namespace tavek::ui
