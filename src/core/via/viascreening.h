#pragma once
// The rules of the VIA screening window: one screening of one woman in via_tran
// with a row per gynaecological-problem code in via_tr.

#include "core/population/woman.h"
#include "core/via/viapictures.h"

#include <QDate>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace tavek {

class ViaScreening final : public WomanRecord {
public:
    // The coded choice boxes: whether she ever had a Pap smear and its result,
    // the examination, cryotherapy, and a Pap smear taken at this visit.
    enum Box { PapEver, PapResult, Pv, DbtCancer, Scj, Result, Lesion, Cryo, PapCont, BoxCount };

    ViaScreening(Tdm &dm, EntryServices &services);

    static const QStringList &boxItems(Box box);
    // Every column of the cryotherapy: cleared together.
    static const QStringList &cryoColumns();

    // Leaving a part of the earlier Pap smear's date; false with the message shown.
    bool papPartsExit(bool yearLeft);
    // "ส่งต่อ (Refer)" and the referral summaries: the follow-up entry for her,
    // then her first referral on or after the screening names the hospital.
    void refer();
    QString referDesc() const;
    // "ส่งต่อไปที่" the hospital, with the day when given.
    static QString referText(const QString &hospitalName, const QDate &day);
    // What the window shows: the cryotherapy for a positive result, the Pap
    // smear choice while the junction is not fully seen.
    bool cryoShown() const;
    bool papChoiceShown() const;

    // After a save with a Pap smear at this visit: the smear to show (the user
    // asked to see one already registered on or after the screening), or the
    // values a new smear of this visit starts with. Nothing when neither.
    struct PapHandOver {
        QString existingTrNo;
        QVariantMap values;
    };
    std::optional<PapHandOver> papHandOver();

    QStringList statusTexts() const override;

    // --- photographs ("รูปถ่าย"), written only by the save
    // A chosen JPEG for picture n (1 … 4); an Error says why a file is refused.
    void choosePicture(int n, const QString &path);
    void clearPicture(int n);
    // What the viewer of n shows: the chosen picture not yet saved, else the
    // stored file (empty for none; an Error for a name that is not plain).
    std::optional<QByteArray> chosenPicture(int n) const { return m_pictures.staged(n); }
    QString picturePath(int n) const;

    // After the problem list is edited: a row for every problem code the
    // screening lacks, pending while it is edited, written at once while it is
    // only shown. The number of rows added.
    int addMissingProblems();

protected:
    QString newKey(bool final) override;
    void setDefaults() override;
    bool mayEdit() override;
    bool mayDelete() override;
    bool confirmDelete() override;
    std::optional<CheckMessage> check() override;
    void beforeWrite() override;
    void writeRelated(bool insert) override;
    void deleteRelated(const QString &key) override;
    void deleted() override;
    void saved() override;
    void saveFailed() override;
    void loadedRecord() override;
    void cleared() override;
    void choiceMade(int box, int item) override;
    void codeFilled(const QString &column) override;
    void identityTaken() override;
    void womanForgotten() override;
    bool knownBefore(const QString &idNo) override;
    void repeatConfirmed() override;

private:
    void setVisitStatus();
    void lastSmear();
    void summaryChosen(const QString &column);
    void defaultSummary(const char *code);

    ViaPictures m_pictures;
    QStringList m_picturesOfDeleted; // files of a screening being deleted, removed after the commit
};

} // namespace tavek
