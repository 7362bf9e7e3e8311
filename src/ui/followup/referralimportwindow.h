#pragma once
// The pick of an imported referral to take up (Tfrreferimp).

#include "ui/followup/followuppickwindow.h"

namespace tavek {
class Tdm;
}

namespace tavek::ui {

// "สอบถามการ Import ข้อมูล Refer": referrals of type "R" to take up.
class Tfrreferimp final : public FollowupPickWindow {
    Q_OBJECT
public:
    explicit Tfrreferimp(Tdm &dm, QWidget *parent = nullptr);
    void search() override;

private:
    Tdm &m_dm;
};

} // namespace tavek::ui
