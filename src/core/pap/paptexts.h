#pragma once
// Texts of a Pap smear visit that the look-up, the request form and the viewer
// share.

#include <QString>

namespace tavek {

// A record's own number followed by " <" + the number written on paper + ">"
// when there is one: full_pap (TR_NO, MANUAL_NO) and full_cyto (TRAN_NO,
// LAB_MANUAL_NO).
QString numberWithReference(const QString &number, const QString &reference);

// The smear of the last five years (PREV_PAP_CODE "C", "S" or "N", its date as
// stored and its number), as the request form prints it ("มีผล Cytological
// ตรวจเมื่อวันที่ ...") or as the viewer shows it ("มีผล Cytological Report
// ตรวจวันที่ ... ").
enum class PreviousPapWording { Form, Viewer };
QString previousPapText(const QString &code, const QString &storedDate, const QString &number, PreviousPapWording wording);

} // namespace tavek
