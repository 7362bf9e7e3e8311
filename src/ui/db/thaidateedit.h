#pragma once
// The shared date field: shows and takes "dd/mm/" + Buddhist-era year (a
// Christian-era year is accepted on entry too).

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
    void setDate(const QDate &date);
    bool isEmpty() const;
};

} // namespace tavek::ui
