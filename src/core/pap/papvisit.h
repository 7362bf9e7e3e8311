#pragma once
// The rules of the Pap smear registration window: one visit of one woman in
// pap_tran with its specimen, treatment and contraception rows in pap_tr.

#include "core/population/woman.h"

#include <QStringList>

namespace tavek {

class PapVisit final : public WomanRecord {
public:
    // The four coded choice boxes.
    enum Box { Reason, EarlierVia, Lmp, PrevPap, BoxCount };

    PapVisit(Tdm &dm, EntryServices &services);

    static const QStringList &boxItems(Box box);

    // Leaving a part of the earlier VIA date (the year also against the smear
    // date); false with the message shown.
    bool viaPartsExit(bool yearLeft);
    // Leaving the LMP or the previous smear date: a date after today is
    // reported and kept.
    void dateExit(const QString &column);

    // A smear taken at a VIA screening: a new visit in embedded mode for the
    // woman of the screening (her own identity flow run), then the screening's
    // columns given (VIA_TR_NO, unit, entitlement, addresses) taken as they are.
    void startFromVia(const QVariantMap &screening);

    QString hosNameCw() const;
    QStringList statusTexts() const override;
    // Whether the loaded smear has a reading.
    bool isRead();
    // The reader's reference of a reading entered here for the loaded smear:
    // typed when known, else made; nothing when the user gives up.
    std::optional<QString> readerReference();

protected:
    QString newKey(bool final) override;
    void setDefaults() override;
    bool mayEdit() override;
    void editStarted() override;
    bool mayDelete() override;
    bool confirmDelete() override;
    void deleteRelated(const QString &key) override;
    std::optional<CheckMessage> check() override;
    void beforeWrite() override;
    void writeRelated(bool insert) override;
    void saved() override;
    void loadedRecord() override;
    void choiceMade(int box, int item) override;
    void codeFilled(const QString &column) override;
    void identityTaken() override;
    void womanForgotten() override;

private:
    bool mayChangeOtherUnits() const;
    void previousSmear();
    void previousVia();
};

} // namespace tavek
