#pragma once
// The citizen identity number: 13 ASCII digits stored without separators, the
// last one a check digit.

#include <QString>

namespace tavek {

// 13 characters and not one of the uniform strings ("1111111111111" ...
// "0000000000000", 13 blanks): the part of the rule a save may demand.
bool idNoIsPlausible(const QString &idNo);

// The whole rule: plausible, 13 ASCII digits (Thai digits are refused) and the
// check digit (11 - (13*d1 + 12*d2 + ... + 2*d12) mod 11) mod 10.
bool check_id_no(const QString &idNo);

// ID_NO_VALID written at save: "Y" or "N".
QString idNoValidFlag(const QString &idNo);

// "9-9999-99999-99-9" for a number of 13 characters; other texts as they are.
QString formatIdNo(const QString &idNo);

namespace idno {
inline const QString kFieldTitle = QStringLiteral("เลขประจำตัวประชาชน");
inline const QString kCheckDigitWarning = QStringLiteral(
    "เลขประจำตัวประชาชนไม่ถูกต้อง  (หมายถึง เลขไม่ตรงกับตรรกะ (Algorithm) การให้เลขของกระทรวงมหาดไทย  "
    "โปรดตรวจสอบอีกครั้ง  หากท่านยืนยันว่าตรงกับบัตร  ท่านสามารถกดผ่านได้");
inline const QString kSaveTitle = QStringLiteral("เก็บข้อมูล");
inline const QString kMissing = QStringLiteral("โปรดระบุเลขประจำตัวประชาชน");
inline const QString kNotSavable = QStringLiteral("เลขบัตรประชาชนนี้ไม่สามารถบันทึกได้  โปรดตรวจสอบ");
inline const QString kIncomplete = QStringLiteral("โปรดระบุเลขประจำตัวประชาชนให้ครบ 13 หลัก");
} // namespace idno

} // namespace tavek
