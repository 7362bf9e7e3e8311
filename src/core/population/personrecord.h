#pragma once
// An entry record that carries a woman's identity number, names and birth: the
// number typed, the registers' name look-up, the birth parts checked when left,
// the age counted from the birth year and a typed age turned into a birth year.
// WomanRecord (target groups, registers, duplicates) and the referral and
// follow-up record build on it.

#include "core/entry/entryrecord.h"

#include <QDate>

namespace tavek {

class PersonRecord : public EntryRecord {
public:
    using EntryRecord::EntryRecord;

    // Typed into the identity field: a number that is not 13 characters is
    // refused with its message (false); otherwise taken.
    bool identityTyped(const QString &idNo);
    // Leaving a name while no number is given: the look-up of the registers is
    // offered (the provincial one only for the first name).
    bool wantsNameLookup(bool firstName) const;

    // --- birth and age
    bool birthPartsValid() const;
    // The first day the birth parts allow (the 1st of her month, 1 January of her
    // year when no more is known); null without a valid birth year.
    QDate earliestBirth() const;
    // Leaving a birth part; false with the message shown. A record whose age
    // counts otherwise (the exact age of a colposcopy visit) overrides these.
    virtual bool birthPartsExit();
    // Leaving the birth year: the parts checked, a year below 2400 said, else
    // the age at the record's date counted from it.
    virtual void birthYearExit();
    // An age typed: the birth year of that age at the record's date, without day
    // or month. The same age again changes nothing (it keeps the birth date it
    // came from).
    virtual void ageTyped(int age);

    static const QString kBirthTitle; // "วันเดือนปีเกิด"
    static const QString kBirthWrong; // "วันเดือนปีเกิดไม่ถูกต้อง  โปรดตรวจสอบ"

protected:
    // The day ages count to.
    virtual QDate ageDate() const = 0;
    // A valid birth year (Buddhist era) was left: by default AGE := the years
    // from it to the record's date.
    virtual void birthYearCounted(int yearBE);
    // After a typed age set AGE and the birth year.
    virtual void ageTaken(int age) { Q_UNUSED(age); }
};

} // namespace tavek
