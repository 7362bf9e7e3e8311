#pragma once
// The rules of the Pap smear registration window: one visit of one woman in
// pap_tran with its specimen, treatment and contraception rows in pap_tr.

#include "core/entry/entryrecord.h"

#include <QStringList>

namespace tavek {

class Tdm;

class PapVisit final : public EntryRecord {
public:
    // The four coded choice boxes.
    enum Box { Reason, EarlierVia, Lmp, PrevPap, BoxCount };

    PapVisit(Tdm &dm, EntryServices &services);

    // Started by another window: a new visit keeps the unit empty, nothing is
    // printed after the first save, which clears the mode.
    void setEmbedded(bool embedded) { m_embedded = embedded; }
    bool embedded() const { return m_embedded; }
    const QString &repeatIdNo() const { return m_repeatIdNo; }

    // --- operations
    void add();                                   // F1
    void addRepeat(const QString &idNo);          // "เพิ่ม Repeat" for a known number
    bool edit();                                  // F2; false with the refusal shown
    bool remove();                                // F3; true when deleted
    SaveOutcome save();                           // F4
    void cancel();                                // F5
    bool load(const QString &trNo);               // a visit picked in the look-up
    void clearWoman();                            // "ล้างข้อมูลชื่อผู้รับบริการ" (after its question)
    void copyAddressToRegistered();
    void copyRegisteredToAddress();
    void enrol();                                 // "กำหนดให้เป็นประชากรในพื้นที่"

    // --- field exits
    void identityExit();
    // Leaving a birth part; false with the message shown.
    bool birthPartsExit();
    bool birthPartsValid() const;
    void birthYearExit();
    void ageTyped(int age);
    // Leaving a part of the earlier VIA date (the year also against the smear
    // date); false with the message shown.
    bool viaPartsExit(bool yearLeft);
    // Leaving the LMP or the previous smear date: a date after today is
    // reported and kept.
    void dateExit(const QString &column);
    // A code column changed: fills its names.
    void codeChanged(const QString &column);

    // --- choice boxes
    static const QStringList &boxItems(Box box);
    QString boxText(Box box) const { return m_boxes[box]; }
    // Typing or choosing; a bare digit becomes its item when the box is left.
    void setBoxText(Box box, const QString &text);
    void leaveBox(Box box);
    bool boxValid(Box box) const;
    // Columns a box makes read-only while editing.
    bool isReadOnly(const QString &column) const;

    // --- shown texts
    QString fullName() const;
    QString addressText(const QString &areaCodeColumn) const;
    QString targetName() const;
    QString ageDesc() const;
    QString hosNameCw() const;
    QStringList statusTexts() const;
    bool inLocalRegister() const { return text(QStringLiteral("INAREA_HOS")) == QLatin1String("Y"); }

    // An age lies in a Pap target range of pap_age.
    bool inTarget(int age);

private:
    void newVisit();
    void loadDetails();
    void readBoxes();
    void applyBoxRules(Box box);
    bool otherVisitThisYear(const QString &idNo);
    void fillWoman();
    void previousSmear();
    void previousVia();
    void setTarget(bool target);
    std::optional<CheckMessage> check(std::vector<CheckMessage> &warnings);
    void writeSave();
    void refreshLocalRegister();
    bool mayChangeOtherUnits() const;
    void copyPersonTo(const QString &popRowId, bool insert, bool withAge);

    Tdm &m_dm;
    bool m_embedded = false;
    QString m_repeatIdNo;
    QString m_boxes[BoxCount];
};

} // namespace tavek
