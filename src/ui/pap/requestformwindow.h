#pragma once
// The request form's choice dialog (Tfrpapprint, "พิมพ์ฟอร์มใบ Request") and the
// printing of the form through the preview.

#include "core/pap/requestform.h"

#include <QDialog>

class QComboBox;

namespace tavek::ui {

class Tfrpapprint final : public QDialog {
    Q_OBJECT
public:
    // The caption names what is printed; the request form's by default.
    explicit Tfrpapprint(QWidget *parent = nullptr, const QString &caption = QStringLiteral("พิมพ์ฟอร์มใบ Request"));
    QComboBox *headerChoice() const { return m_header; }
    FormHeader header() const;

private:
    QComboBox *m_header;
};

// Asks for the header, then previews the visit's form, or the blank form for an
// empty number. A visit deleted meanwhile is said in a red message; nothing is
// previewed then. Cancel prints nothing.
void PrintRequestForm(Tdm &dm, const QString &trNo, QWidget *parent);

} // namespace tavek::ui
