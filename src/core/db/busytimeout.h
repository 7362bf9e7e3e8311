#pragma once
// How long a statement waits for another program's lock before it reports the
// database busy: five seconds, for every connection opened after it is set.
// Tests set a short wait so that a lock costs them milliseconds.

#include <chrono>

namespace tavek::db {

inline constexpr std::chrono::milliseconds kDefaultBusyTimeout{5000};

std::chrono::milliseconds busyTimeout();
void setBusyTimeout(std::chrono::milliseconds timeout);

// Sets a wait for as long as it lives, then puts the one before back.
class BusyTimeoutScope {
public:
    explicit BusyTimeoutScope(std::chrono::milliseconds timeout) : m_before(busyTimeout()) { setBusyTimeout(timeout); }
    ~BusyTimeoutScope() { setBusyTimeout(m_before); }
    BusyTimeoutScope(const BusyTimeoutScope &) = delete;
    BusyTimeoutScope &operator=(const BusyTimeoutScope &) = delete;

private:
    std::chrono::milliseconds m_before;
};

} // namespace tavek::db
