#pragma once
// The rules of the colposcopy window: one visit of one woman in cpl_mas with its
// lists in cpl_tran — answered diseases and risk factors, earlier treatments and
// procedures ticked, family cancers and the treatment plan as free rows, and the
// Bethesda items of an optional cytology result.

#include "core/population/woman.h"

#include <QStringList>

#include <optional>

namespace tavek {

class ColposcopyVisit final : public WomanRecord {
public:
    // The coded choice boxes: the last period, pregnancy, the cytology part and
    // its negative / abnormal result.
    enum Box { Lmp, Pregnant, Cytology, PosNeg, BoxCount };
    // The Bethesda groups of the cytology part, as its pages show them.
    enum class CytologyGroup { Negative, Squamous, Glandular, Other };

    ColposcopyVisit(Tdm &dm, EntryServices &services);

    static const QStringList &boxItems(Box box);
    // The detail sets (cpl_tran TR_TYPE).
    static const QStringList &listTypes();
    // The columns whose codes the Reid colposcopic index adds up.
    static const QStringList &scoredColumns();
    // The codes of a CytologyGroup (TR_PARENT of its items).
    static QStringList groupParents(CytologyGroup group);

    // --- the Reid colposcopic index: the sum of the scored codes (an unchosen or
    // non-numeric one counts 0) names a row of "COL_SCORE"; none: both empty.
    void calScore();

    // --- answers of the disease and risk rows (from "DISEASE_S" / "RISK_S" rows
    // whose parent is the row's code)
    void setAnswer(const QString &type, int row, const QString &answerCode);
    // The answers offered for a row: code and description, by code.
    std::vector<std::pair<QString, QString>> answers(const QString &type, int row);

    // --- free rows
    void addFamilyRow();
    void setFamilyRow(int row, const QString &relationship, const QString &cancerKind);
    void addPlanRow();                                       // "เพิ่มบรรทัด"
    void setPlanRow(int row, const QString &code, const QString &duration);
    void removePlanRow(int row);                             // "ลบบรรทัด"
    void removeFamilyRow(int row);

    // --- templates: the TEMPLATE text of an id_setup row ("COL_IMP_B" into
    // PROC_IMP, "COL_HIS_B" into HIS_FIND)
    void takeTemplate(const QString &column, const QString &code);

    // --- cytology
    static constexpr CytologyGroup kCytologyGroups[] = {CytologyGroup::Negative, CytologyGroup::Squamous, CytologyGroup::Glandular,
                                                        CytologyGroup::Other};
    // The ticks of an item of the cytology part: an abnormal page's items are
    // ticked only under "Abnormal", the negative ones under either result; the
    // flags follow (CATE_100 the "Negative" choice, the others their ticks).
    void tickItem(int row, bool selected);
    // Whether the items of a group may be ticked now (the pages the window shows).
    bool mayTick(CytologyGroup group) const;
    // "Clear All" of a page: its ticks and its flag.
    void clearGroup(CytologyGroup group);
    // "Show": the summary into RESULT_TEXT with the group flags; the warnings of
    // a second squamous or glandular item are said. Returns them.
    QStringList showCytology();
    // The summary of the ticked items: "n:name[ note]" per line, with its warnings.
    struct CytologySummary {
        QString text;
        QStringList warnings;
    };
    CytologySummary cytologySummary() const;
    bool cytologyEnabled() const { return text(QStringLiteral("CYTO_FLAG")) == QLatin1String("Y"); }
    // The row numbers of the CATE_2 set belonging to a group.
    std::vector<int> groupRows(CytologyGroup group) const;

    QStringList statusTexts() const override;

    // --- birth and age: the exact age at the visit (years, months, days) from
    // a birth date; a year alone or a typed age count as the other windows do.
    bool birthPartsExit() override;
    void birthYearExit() override;
    void ageTyped(int age) override;

protected:
    QString newKey(bool final) override;
    void setDefaults() override;
    void started() override;
    bool mayEdit() override;
    bool mayDelete() override;
    bool confirmDelete() override;
    std::optional<CheckMessage> check() override;
    void beforeWrite() override;
    void writeRelated(bool insert) override;
    void choiceMade(int box, int item) override;
    void codeFilled(const QString &column) override;
    void identityTaken() override;
    bool knownBefore(const QString &idNo) override;
    void repeatConfirmed() override;
    void loadedRecord() override;
    bool readOnlyRule(const QString &column) const override;

private:
    void computeAge();
    void cytologySwitched(bool on);
    void setGroupFlags();
    // The negative / abnormal choice clears what contradicts it: without
    // "Abnormal" the abnormal pages' ticks go; the flags follow.
    void followResultChoice();
    void referredFrom();

    QStringList m_referralFilled; // the columns her referral filled, not typed
};

} // namespace tavek
