#pragma once
// The parts the two start windows (the unit's registration and the province
// of a new data folder) share: a large bold banner and the OK/Cancel row.

class QDialog;
class QDialogButtonBox;
class QLabel;
class QString;
class QWidget;

namespace tavek::ui {

// "ตกลง" accepts, "ยกเลิก" rejects the dialog.
QDialogButtonBox *okCancel(QDialog *dialog);
// A centred bold line half as large again as the window's font.
QLabel *bannerLabel(const QString &text, QWidget *parent);

} // namespace tavek::ui
