#pragma once
// The receiving side's entry of a referral or follow-up record (Tfrfollow2:
// "G", "T", "H", "N"): the follow-up entry's shell, its captions and choices
// those of the record's side.

#include "ui/followup/ffollow.h"

namespace tavek::ui {

// The receiving side's window: the same shell with its own captions.
class Tfrfollow2 final : public Tfrfollow {
    Q_OBJECT
public:
    using Tfrfollow::Tfrfollow;
};

} // namespace tavek::ui
