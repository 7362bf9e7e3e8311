#pragma once
// The rules of a referral or follow-up record (pap_activity) with its treatment
// lines (pap_tr, type "FU"): the sending side refers a woman elsewhere ("R") or
// follows her up itself ("F"); the receiving side records how she came ("G",
// "T", "H", "N") and what was done. Lines are pending until a save writes
// them with the record in one transaction.

#include "core/followup/activityhistory.h"
#include "core/population/personrecord.h"

#include <QDate>

namespace tavek {

class Tdm;

struct TreatmentLine {
    QString tranNo;     // empty until a save writes the line
    QString selectFlag; // "1" treatment in a facility, "2" another method
    QString code, detail;
    QDate fuDate;
    QString morpho, morphoName, grade, gradeName, note;
    bool blank() const { return code.isEmpty() && !fuDate.isValid() && note.isEmpty() && morpho.isEmpty() && grade.isEmpty(); }
};

class FollowRecord final : public PersonRecord {
public:
    enum class Side { Sending, Receiving };
    enum LineKind { Treatment = 1, Other = 2 };

    FollowRecord(Tdm &dm, EntryServices &services, Side side);

    Side side() const { return m_side; }
    // The type items of the side, with their codes.
    static QStringList followTypes(Side side);
    static QStringList followTypeTexts(Side side);

    // --- starting a record
    // A referral for a woman of the activity list: her identity, the unit, and
    // the diagnosis of her latest screening in the history (first "P" or "V").
    void startSending(const ActivityWoman &woman, const std::vector<HistoryRow> &history);
    // A received record of this unit, in a clinic (may be empty).
    void startReceived(const QString &clinic);
    // Takes the woman and referral of an imported "R" record into the received
    // record being added. A referral already taken up by a received record is
    // refused with its message (false).
    bool takeReferral(const QString &referralTrNo);
    // The received record that took up a referral, if any.
    static QString receivedFrom(db::Database &db, const QString &referralTrNo);

    // --- the woman (her number typed, the name look-up, the birth parts and a
    // typed age as in every window of a woman: PersonRecord)
    // Leaving the identity field: a number failing the check-digit rule is said;
    // a number other than the one whose data is shown fills her title, names and
    // birth from the local population register, else the provincial one.
    void identityExit();
    // A woman picked in a look-up of the registers.
    void pickWoman(const QString &idNo);

    // --- choices
    void chooseFollowType(const QString &type);
    // The treatment place chosen by the user: "H", "O" (or "N").
    void chooseHosFlag(const QString &flag);
    bool treatmentGridShown() const { return text(QStringLiteral("HOS_FLAG")) == QLatin1String("H"); }
    bool otherGridShown() const { return text(QStringLiteral("HOS_FLAG")) == QLatin1String("O"); }
    bool referralShown() const;
    bool followDateShown() const; // the sending side's follow-up date: only for "F"

    // --- lines
    const std::vector<TreatmentLine> &lines() const { return m_lines; }
    // Indexes of the lines of one grid, in order.
    std::vector<int> linesOf(LineKind kind) const;
    int addLine(LineKind kind);
    void setLineCode(int line, const QString &code);
    void setLineDate(int line, const QDate &date);
    void setLineMorpho(int line, const QString &code);
    void setLineGrade(int line, const QString &code);
    void setLineNote(int line, const QString &note);
    // Asks first; nothing for a line without a method. True when removed.
    bool removeLine(int line);
    // "ยกเลิกข้อมูลการตรวจรักษา": asks, then drops every line and the treating
    // facility and sets the place to "N". True when done.
    bool cancelTreatment();

    // The user's row of the data-entry list: name and citizen number; false
    // (said) when the user has no number.
    bool userChosen();

    // The treatment date the receiving list starts its next search from: the
    // last saved record's date.
    QDate lastSavedDate() const { return m_lastSavedDate; }

    // The delete question of the activity list names the row chosen there.
    void setDeleteContext(const QString &dateText, const QString &kindName);

protected:
    // Ages count to the follow-up date, today while it is empty.
    QDate ageDate() const override;
    QString newKey(bool final) override;
    QString newDetailNumber() override;
    bool confirmDelete() override;
    void deleteRelated(const QString &key) override;
    std::optional<CheckMessage> check() override;
    void beforeWrite() override;
    void writeRelated(bool insert) override;
    void saved() override;
    void saveFailed() override;
    void loadedRecord() override;
    void cleared() override;
    void codeFilled(const QString &column) override;
    bool readOnlyRule(const QString &column) const override;

private:
    std::optional<CheckMessage> checkSending();
    std::optional<CheckMessage> checkReceiving();
    std::optional<CheckMessage> checkUser(int row);
    std::optional<CheckMessage> checkReferral(int row, const QString &title);
    std::optional<CheckMessage> checkLines(int row, bool receiving);
    void clearReferral();
    void birthFromParts(); // BIRTH_STRING and AGE of the birth parts
    void dropLines(LineKind kind);
    void unitValues();
    void unitInUse(); // HOSPITAL_CODE and HOSPITAL_NAME of the unit in use
    void diagnosisFromHistory(const std::vector<HistoryRow> &history);
    void screeningUnit(const QString &code, const QString &storedName);
    QString listDesc(const QString &type, const QString &code, const QString &parent = {});
    QDate today() const { return m_screen.now().date(); }

    Tdm &m_dm;
    EntryServices &m_screen;
    Side m_side;
    std::vector<TreatmentLine> m_lines;
    std::vector<TreatmentLine> m_linesBefore;
    QStringList m_removed; // stored lines deleted by the next save
    QStringList m_removedBefore;
    QDate m_lastSavedDate;
    QString m_deleteDate, m_deleteKind;
    QString m_filledIdNo; // the number whose data is shown
};

} // namespace tavek
