// SignUpLimiter: how many new accounts one address may create, as a bucket per address that holds
// at most `burst` sign-ups and refills at `perMinute`. Thread-safe. The table forgets addresses
// whose bucket has refilled, so it stays as small as the set of recently active addresses.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace orvanta::server {

class SignUpLimiter {
public:
    using Clock = std::chrono::steady_clock;
    SignUpLimiter(double burst, double perMinute) : burst_(burst), perMinute_(perMinute) {}

    // Takes one sign-up of `address` at `now`; false when its bucket is empty.
    bool take(const std::string& address, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens;
        Clock::time_point at;
    };
    double burst_, perMinute_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    Clock::time_point lastSweep_{};
};

}  // namespace orvanta::server
