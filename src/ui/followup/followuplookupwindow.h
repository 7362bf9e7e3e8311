#pragma once
// The search of referral and follow-up records (TFrinqfu).

#include "ui/followup/followuppickwindow.h"

namespace tavek {
class Tdm;
}

namespace tavek::ui {

// "ค้นหารายการส่งต่อ-ติดตามผู้ป่วย".
class TFrinqfu final : public FollowupPickWindow {
    Q_OBJECT
public:
    explicit TFrinqfu(Tdm &dm, QWidget *parent = nullptr);
    void search() override;

private:
    Tdm &m_dm;
};

} // namespace tavek::ui
