/*
 * Limits sign-ups with one token bucket per address, refilled by elapsed time whenever it is
 * looked at, so no timer is needed.
 */
#include "server/SignUpLimiter.hpp"

#include <algorithm>

namespace orvanta::server {

bool SignUpLimiter::take(const std::string& address, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    // With 2 per minute, 1 token left 30 seconds ago counts as 2 now.
    auto refilled = [&](const Bucket& b) {
        const double minutes = std::chrono::duration<double, std::ratio<60>>(now - b.at).count();
        return std::min(burst_, b.tokens + std::max(0.0, minutes) * perMinute_);
    };
    if (now - lastSweep_ > std::chrono::minutes(1)) {
        // A full bucket equals a new one, so erasing it loses nothing.
        for (auto it = buckets_.begin(); it != buckets_.end();)
            it = refilled(it->second) >= burst_ ? buckets_.erase(it) : std::next(it);
        lastSweep_ = now;
    }
    auto [it, fresh] = buckets_.try_emplace(address, Bucket{burst_, now});
    Bucket& b = it->second;
    b.tokens = fresh ? burst_ : refilled(b);
    b.at = now;
    if (b.tokens < 1.0) return false;
    b.tokens -= 1.0;
    return true;
}

}  // namespace orvanta::server
