#pragma once
// The rules of the activity list (Tfractivity): the woman shown and her events,
// found by her number, a Pap number or a referral record; what Add, Edit and
// Delete may do with a row and the messages that refuse them; the photographs
// of a VIA row; her printed history. The window shows the list and opens the
// follow-up entry.

#include "core/followup/activityhistory.h"
#include "core/followup/followupprint.h"
#include "core/pap/paplookup.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace tavek {

class EntryServices;
class FollowRecord;
class Tdm;

class ActivityList {
public:
    static inline const QString kAddTitle = QStringLiteral("บันทีกส่งต่อ/ติดตามผู้ป่วย");
    static inline const QString kNoWoman = QStringLiteral("โปรดระบุชื่อผู้รับบริการ");
    static inline const QString kEditTitle = QStringLiteral("แก้ไขข้อมูลการส่งต่อ-ติดตาม");
    static inline const QString kDeleteTitle = QStringLiteral("ลบข้อมูลการส่งต่อ-ติดตาม");
    static inline const QString kChooseRow = QStringLiteral("โปรดเลือกข้อมูลการส่งต่อ-ติดตามผู้ป่วย");
    static inline const QString kPhotosTitle = QStringLiteral("แสดงภาพถ่าย");
    static inline const QString kNoPhotos = QStringLiteral("ไม่มีภาพถ่าย  โปรดตรวจสอบ");

    ActivityList(Tdm &dm, EntryServices &services);

    const std::optional<ActivityWoman> &woman() const { return m_woman; }
    const std::vector<HistoryRow> &rows() const { return m_rows; }
    // The record the list was opened from (shown even without her number).
    const QString &ownTrNo() const { return m_ownTrNo; }

    // A woman given field by field; a record without her number shows only itself.
    void loadWoman(const ActivityWoman &woman, const QString &ownTrNo = {});
    // The woman of a number: her first Pap visit, else her other records.
    void loadNumber(const QString &idNo);
    // The woman copied into a referral or follow-up record, with that record.
    // False when no such record is stored.
    bool loadActivity(const QString &trNo);
    // "Ref.Pap No": the reported abnormal smears of that number. Exactly one is
    // taken at once; otherwise `pick` offers them (the Pap look-up with these
    // conditions) and returns the smear chosen, empty for none. A smear without
    // her number shows the woman it names, with that smear. True when loaded.
    struct PickedSmear {
        QString trNo, idNo;
    };
    bool takePapNumber(const QString &papNo, const std::function<PickedSmear(const PapLookupConditions &)> &pick);
    // Her events read again.
    void refresh();

    // --- the buttons: a refusal is said and gives false (or nothing)
    // Add: a referral started for her from her latest screening.
    bool startReferral(FollowRecord &record);
    // After the new referral was saved: the list follows it (a woman without
    // a number is shown through the new record).
    void referralSaved(const QString &trNo);
    // Edit: the follow-up record of a row loaded and put in edit.
    bool editRow(int row, FollowRecord &record);
    // Delete: the follow-up record of a row deleted (its own question names the
    // row's date and kind). True when deleted.
    bool removeRow(int row, FollowRecord &record);
    // The photographs of a VIA row: files of the data folder's Image folder,
    // unsafe and empty names left out. Nothing for a row that is no VIA; a VIA
    // row without a first photograph is said.
    std::optional<QStringList> photographs(int row);
    // The printed history; nothing without a woman or events (a missing woman said).
    std::optional<PrintedList> printedHistory(const QDateTime &printed);

private:
    bool requireWoman();
    const HistoryRow *followUpRow(int row, const QString &title);

    Tdm &m_dm;
    EntryServices &m_screen;
    std::optional<ActivityWoman> m_woman;
    QString m_ownTrNo;
    std::vector<HistoryRow> m_rows;
};

} // namespace tavek
