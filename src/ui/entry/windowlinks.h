#pragma once
// Windows of a subsystem above the one that opens them. A window never includes
// the window of a subsystem it does not build on (the libraries would not link):
// it opens it through these links, which the subsystem that owns the window
// sets (linkFollowupWindows, linkCytologyWindows) and the main window calls once.
// A link not set opens nothing.

#include <QString>

#include <functional>

class QWidget;

namespace tavek {
class Tdm;
}

namespace tavek::ui {

// The message of a history button without a woman.
inline const QString kHistoryTitle = QStringLiteral("แสดงประวัติการมารับบริการ");
inline const QString kChooseWoman = QStringLiteral("โปรดเลือกผู้มารับบริการ  ");

// The woman a referral is started for, field by field.
struct ReferralWoman {
    QString idNo, titleCode, titleName, firstName, lastName;
    QString birthDay, birthMonth, birthYear, birthString, age;
};

struct WindowLinks {
    // The read-only history of a number (one kind when given); with onlyWithRows
    // not shown when she has no event. True when shown.
    std::function<bool(Tdm &, const QString &idNo, QWidget *parent, const QString &kind, bool onlyWithRows)> screeningHistory;
    // The activity window of a number, only looking.
    std::function<void(Tdm &, const QString &idNo, QWidget *parent)> serviceHistory;
    // Her history with a new referral started at once, from the record ownTrNo.
    std::function<void(Tdm &, const ReferralWoman &, const QString &ownTrNo, QWidget *parent)> referral;
    // The reading of a smear that has one.
    std::function<void(Tdm &, const QString &trNo, QWidget *parent)> reading;
    // A new reading of a smear, entered at the unit that took it.
    std::function<void(Tdm &, const QString &trNo, const QString &labManualNo, const QString &labCode,
                       const QString &labName, QWidget *parent)>
        newReading;
};

// The links every window uses; the owners of the windows fill them.
WindowLinks &windowLinks();

// "ประวัติการตรวจ" of a number, read-only. True when shown.
bool ShowScreeningHistory(Tdm &dm, const QString &idNo, QWidget *parent, const QString &kind = {}, bool onlyWithRows = false);
// The history button of an entry window: the activity window of the number,
// only looking; without a number the red message `noWoman`.
void ShowServiceHistory(Tdm &dm, const QString &idNo, QWidget *parent, const QString &noWoman = kChooseWoman);

} // namespace tavek::ui
