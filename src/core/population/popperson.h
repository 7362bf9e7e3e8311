#pragma once
// The rules of the person entry window of the local register (TFRPOP): one
// row of the local pop_tran, added by hand or edited, with her identity, birth
// and age, death and move, and addresses. A save is checked in a fixed order
// and written like every other record (exchange markers cleared, LAST_UPDATE
// stamped) so that the change travels in the next export.

#include "core/db/areanames.h"
#include "core/entry/entryrecord.h"

namespace tavek {

class Tdm;

class PopPerson final : public EntryRecord {
public:
    PopPerson(Tdm &dm, EntryServices &services);

    // --- identity
    // Typed into the identity field: a number that is not 13 characters is
    // refused with its message (false); otherwise taken.
    bool identityTyped(const QString &idNo);
    // Leaving the identity field: a failing number is said; a number another
    // woman of the register holds is said; else a Pap smear visit of the number
    // gives her data.
    void identityExit();

    // --- birth, age and death (messages only warn)
    bool birthPartsExit();
    void birthYearExit();
    void ageTyped(int age);
    bool deathPartsExit(bool yearLeft);
    // "เสียชีวิต" ticked or unticked; unticking empties the death date.
    void deadTicked(bool dead);
    void exitTicked(bool moved);

    void copyAddressToRegistered();
    void copyRegisteredToAddress();

    // --- shown texts
    QString fullName() const;
    int calAge() const; // the current Buddhist year − the birth year; 0 without one
    QString addressText(const QString &areaCodeColumn) const;

protected:
    QString newKey(bool final) override;
    QString newDetailNumber() override;
    void setDefaults() override;
    void editStarted() override;
    bool mayDelete() override;
    bool confirmDelete() override;
    std::optional<CheckMessage> check() override;
    void beforeWrite() override;
    void loadedRecord() override;
    void cleared() override;
    bool readOnlyRule(const QString &column) const override;

private:
    QDate today() const;
    // Another woman of the register with this number: "first last", else nothing.
    std::optional<QString> holderOf(const QString &idNo);

    Tdm &m_dm;
    QString m_checkedIdNo;
};

} // namespace tavek
