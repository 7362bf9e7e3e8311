#pragma once
// The shared date field: shows and takes "dd/mm/" + Buddhist-era year (a
// Christian-era year is accepted on entry too). A filled date is selected whole
// when the field is entered, by a click as by a key, so typing replaces it; a
// click into the field already entered places the cursor on a digit.

#include "ui/shared/maskededit.h"

#include <QDate>

namespace tavek::ui {

class ThaiDateEdit final : public MaskedLineEdit {
    Q_OBJECT
public:
    explicit ThaiDateEdit(QWidget *parent = nullptr);

    // The date typed; a null date when the field is empty. Throws DateError for
    // a text that is not a date.
    QDate date() const;
    // Whether the text is a date or empty (what date() reads without throwing).
    bool holdsDate() const;
    // Shows a date; in the focused field it is selected whole, as on entering.
    void setDate(const QDate &date);
    bool isEmpty() const;
    // Whether every place of the date is typed.
    bool isFilled() const { return firstBlank() < 0; }

    // Leaving the field with a text that is not a date says so in a red message
    // and keeps the text, as an entry field does (on by default, for the dates of
    // look-ups and other conditions); a field bound to a record leaves it to the record.
    void setCheckedWhenLeft(bool checked) { m_checkedWhenLeft = checked; }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void checkLeft();

    bool m_checkedWhenLeft = true;
    bool m_enteredByClick = false; // the press that follows selects the filled date
};

} // namespace tavek::ui
