#pragma once
// A line edit with an input mask (identity numbers, dates) that a click cannot
// send past its first unfilled position: digits typed after a click into an empty
// or partly filled field fill it from there, instead of landing in a later part
// or being dropped at the end. The same holds when the field gets the focus
// otherwise.

#include <QLineEdit>

namespace tavek::ui {

class MaskedLineEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

    // The position of the first unfilled place of the mask, -1 when all are filled.
    int firstBlank() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    // Focus given by the program (a refused save sending the user here) or by
    // Tab: typing starts at the first unfilled place too.
    void focusInEvent(QFocusEvent *event) override;
};

} // namespace tavek::ui
