#pragma once
// An entry record of one woman: her identity and its duplicate and repeat flow,
// her data filled from the local or provincial register, birth parts, age and
// target on the calendar and fiscal year, the local register's refresh and
// enrolment, and the texts shown of her. The Pap smear, VIA and colposcopy
// rules derive from it.

#include "core/db/areanames.h"
#include "core/population/personrecord.h"

namespace tavek {

class Tdm;

struct WomanSetup {
    QString dateColumn;     // the day of the visit: ages and the same-year check count from it
    QString dateCaption;    // its caption, naming it in its messages
    QString targetType;     // pap_age TR_TYPE of the target ages
    QString windowTitle;    // title of the death warning
    QString duplicateTitle; // title of the question after a duplicate was shown
    bool duplicatesOfThisUnit = false; // the same-year check counts only records of the record's unit
    // An earlier record chosen in the duplicate window is shown instead of the
    // new one, without the question whether to add a repeat.
    bool duplicateIsShown = false;
    // An earlier record opens the duplicate window; without it an earlier record
    // only spares the death warning and her data is filled as for a new woman.
    bool askDuplicates = true;
    // A number taken (not in a repeat or a record started by another window)
    // opens her screening history, which shows itself only when it has rows.
    bool showsHistory = true;
};

class WomanRecord : public PersonRecord {
public:
    WomanRecord(Tdm &dm, EntryServices &services, EntryDefinition definition, WomanSetup woman);

    // The identity number carried into a repeat visit.
    const QString &repeatIdNo() const { return m_repeatIdNo; }
    // A new record for the same woman.
    void addRepeat(const QString &idNo);

    // --- identity
    // Leaving the identity field (also after a pick): a failing number is said
    // each time; a number other than the one whose data is shown loads that
    // woman and runs her same-year check. In a new record the former woman's
    // data is cleared first; in a stored record being edited (a corrected
    // number) what the registers and her earlier screenings cannot give stays.
    void identityExit();
    // A woman picked in a look-up.
    void pickWoman(const QString &idNo);
    void clearWoman(); // "ล้างข้อมูลชื่อผู้รับบริการ" (after its question)

    // --- birth and age (the checks and the typed age in PersonRecord)
    // An age lies in a target range of pap_age.
    bool inTarget(int age);

    // Leaving a part of an earlier screening's date (day, month, year columns):
    // the parts as a birth date, and once the year is left, not after the month
    // of this visit (said in maroon). False with the message shown: dayWrong for
    // a bad day, wrong otherwise.
    bool earlierDateExit(const QStringList &parts, bool yearLeft, const QString &title, const QString &dayWrong,
                         const QString &wrong);

    // --- addresses and the local register
    void copyAddressToRegistered();
    void copyRegisteredToAddress();
    void enrol(); // "กำหนดให้เป็นประชากรในพื้นที่"
    bool inLocalRegister() const { return text(QStringLiteral("INAREA_HOS")) == QLatin1String("Y"); }

    // --- shown texts
    QString fullName() const;
    QString addressText(const QString &areaCodeColumn) const;
    QString targetName() const;
    QString ageDesc() const;

protected:
    Tdm &dm() { return m_dm; }
    const Tdm &dm() const { return m_dm; }
    const db::AreaNameMap &areas() const;
    QString newDetailNumber() override;
    void setDefaults() override;
    void loadedRecord() override;
    void cleared() override;
    void saved() override;
    // In the save: the birth string of the parts, the local register refreshed.
    void beforeWrite() override;
    void writeRelated(bool insert) override;
    // After her identity was taken in a new record, or corrected in a stored
    // one (earlier screenings): what they give is taken, what they cannot give
    // is left as it is.
    virtual void identityTaken() {}
    // The number has records that make a new one a possible duplicate: the
    // duplicate window is shown unless a repeat is being added. By default
    // another record in the calendar year of this one.
    virtual bool knownBefore(const QString &idNo);
    // The user chose to add a repeat after the duplicate window: the new record
    // holds her number and her register data.
    virtual void repeatConfirmed() {}
    // Her person columns from her latest other record of this table; whether
    // she belongs to the local population from the local register.
    void fillFromLatestRecord();
    // Another woman's data was cleared before a new identity is taken.
    virtual void womanForgotten() {}
    QDate visitDate() const;
    QDate ageDate() const override { return visitDate(); }
    // The age of the birth year on the calendar year, else on the fiscal year,
    // whichever is in a target range; outside both said and no target.
    void birthYearCounted(int yearBE) override;
    // A typed age outside the target ranges takes the fiscal year's birth year.
    void ageTaken(int age) override;
    // The visit's date is never after today nor before her birth.
    std::optional<CheckMessage> dateRefusal(const QString &column, const QDate &date) const override;

    bool otherVisitThisYear(const QString &idNo);

private:
    void startRepeat(const QString &idNo);
    void runIdentityExit();
    void takeIdentity(const QString &idNo);
    void fillWoman();
    void setTarget(bool target);
    void refreshLocalRegister();
    void copyPersonTo(const QString &popRowId, bool insert, bool withAge);
    void forgetWoman();
    void forgetIdentity();

    Tdm &m_dm;
    WomanSetup m_woman;
    QString m_repeatIdNo;
    QString m_checkedIdNo; // the number whose same-year check ran
    QString m_filledIdNo;  // the number whose register data is shown
    bool m_inIdentityExit = false; // its windows may make the field be left again
};

} // namespace tavek
