#pragma once
// The rules of the cytology window: the laboratory's reading of one Pap smear
// in Bethesda 2001 terms, one pap_lab row keyed by the smear's TR_NO with its
// limitation ("ADEQ_LIM") and descriptive ("CATE_2") findings in pap_lab_sub.
// The smear (pap_tran) is shown, never changed.

#include "core/entry/entryrecord.h"

#include <QStringList>
#include <QVariantMap>

namespace tavek {

class Tdm;

class CytologyReading final : public EntryRecord {
public:
    // The coded choice boxes.
    enum Box { Adequacy, Presence, Reject, PosNeg, BoxCount };
    // The four groups of the descriptive findings, in the order of the summary.
    enum class Group { Negative, Squamous, Glandular, Other };
    static constexpr Group kGroups[] = {Group::Negative, Group::Squamous, Group::Glandular, Group::Other};

    static inline const QString kLimitations = QStringLiteral("ADEQ_LIM");
    static inline const QString kFindings = QStringLiteral("CATE_2");
    static inline const QString kNegativeText = QStringLiteral("Negative for Intraepithelial Lesion or Malignancy");

    CytologyReading(Tdm &dm, EntryServices &services);

    static const QStringList &boxItems(Box box);
    // The group of a "CATE_2" code's parent ("100" and "120" are negative findings).
    static Group groupOf(const QString &parent);
    // The flag a group sets: CATE_100, CATE_200, CATE_220, CATE_300.
    static QString flagOf(Group group);

    // --- the smear
    // Takes a smear (load_pap): its reading is loaded, or a new one started when
    // it has none (at a cytology unit, or in embedded mode). False with the
    // message when there is no such smear.
    bool takeSmear(const QString &trNo);
    // A new reading of the loaded smear entered by the unit that took it
    // (embedded): the reading unit and the paper number are given.
    bool startEmbedded(const QString &trNo, const QString &labManualNo, const QString &labCode, const QString &labName);
    // The smear-taking unit's reference of a smear registered here by hand:
    // typed when known, else made; nothing when the user gives up.
    std::optional<QString> smearReference();
    bool smearLoaded() const { return !m_smear.value(QStringLiteral("TR_NO")).toString().isEmpty(); }
    QString smearText(const QString &column) const { return m_smear.value(column).toString(); }
    // F1 "บันทึกผล/แก้ไข": a new reading when the smear has none, else edit it.
    bool readOrEdit();
    // Forgets the smear and its reading (nothing written).
    void forgetSmear();

    // --- the findings
    // Indexes into the "CATE_2" set of a group's rows, in code order.
    std::vector<int> rowsOf(Group group) const;
    // "Clear All" of a page: every tick of the group gone, its flag "N".
    void clearAll(Group group);
    // The summary (result_disp): one line per ticked finding; while editing,
    // the squamous, glandular and other-malignant flags follow their ticks
    // ("Y" with one ticked or more, else "N"), and more than one squamous or
    // glandular finding is warned about. Run when a grid is left and by the save.
    QString summarise();
    const QString &summary() const { return m_summary; }
    // "เลือกคำแนะนำตามแนวทาง": the recommendation of the most serious finding
    // ticked, with its text; unchanged when no finding calls for one.
    void recommendByGuideline();
    // The guideline's recommendation code of a set of ticked findings, or empty.
    static QString guidelineCode(const std::vector<std::pair<QString, Group>> &ticked);

    // --- texts shown
    QString fullPap() const;
    QString fullCyto() const;
    QString fullName() const;
    QString fullHospitalName() const;
    QString hosLabNameCw() const;
    QStringList statusTexts() const override;
    // The result sentence a save stores, from the choice and the ticked findings.
    QString resultText() const;

protected:
    QString newKey(bool final) override;
    QString newDetailNumber() override;
    void setDefaults() override;
    void started() override;
    bool mayDelete() override;
    bool confirmDelete() override;
    std::optional<CheckMessage> check() override;
    void beforeWrite() override;
    void writeRelated(bool insert) override;
    void saved() override;
    void loadedRecord() override;
    void cleared() override;
    void choiceMade(int box, int item) override;
    void codeFilled(const QString &column) override;
    bool readOnlyRule(const QString &column) const override;

private:
    bool readSmear(const QString &trNo);
    void takeStoredRows();
    void untick(Group group);
    QString summaryText() const;

    Tdm &m_dm;
    QVariantMap m_smear;
    QString m_summary;
    bool m_summarising = false;
};

} // namespace tavek
