/*
 * Draws a one-line progress display on stderr from a background thread while work goes on
 * elsewhere. The thread polls a callback for the count done, renders bar, rate and remaining time,
 * and sleeps until the next redraw or until it is told to stop. The mutex guards the stop flag,
 * and finishing joins the thread before wiping the line.
 */
#include "sim/ProgressBar.hpp"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orv::sim {

std::string shortCount(double value) {
    char buf[32];
    if (value >= 1e9) std::snprintf(buf, sizeof buf, "%.2f G", value / 1e9);
    else if (value >= 1e6) std::snprintf(buf, sizeof buf, "%.2f M", value / 1e6);
    else if (value >= 1e3) std::snprintf(buf, sizeof buf, "%.1f k", value / 1e3);
    else std::snprintf(buf, sizeof buf, "%.0f", value);
    return buf;
}

std::string clockText(double seconds) {
    // A negative value is how render passes an unknown remaining time.
    if (!std::isfinite(seconds) || seconds < 0) return "--:--";
    // Rounding comes before the split into units, so 59.6 seconds gives 1:00.
    const auto s = static_cast<long long>(seconds + 0.5);
    char buf[32];
    if (s >= 3600) std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
    else std::snprintf(buf, sizeof buf, "%lld:%02lld", s / 60, s % 60);
    return buf;
}

std::string ProgressBar::render(int64_t done, int64_t total, double elapsed, int width) {
    const double fraction = total > 0 ? std::clamp(static_cast<double>(done) / static_cast<double>(total), 0.0, 1.0) : 1.0;
    // The clamp above keeps this within 0 to width, so the padding length cannot go negative. With
    // 250 of 1000 done in 5 seconds at width 30, 7 cells fill, the rate is 50 and the ETA 0:15.
    const int filled = static_cast<int>(fraction * width);
    std::string bar = "[" + std::string(static_cast<size_t>(filled), '#') +
                      std::string(static_cast<size_t>(width - filled), ' ') + "]";
    const double rate = elapsed > 0 ? static_cast<double>(done) / elapsed : 0.0;
    const double eta = rate > 0 ? static_cast<double>(total - done) / rate : -1.0;
    char tail[96];
    std::snprintf(tail, sizeof tail, " %5.1f%%  %sgames/s  ETA %s", fraction * 100.0, shortCount(rate).c_str(),
                  clockText(eta).c_str());
    return bar + tail;
}

bool ProgressBar::stderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

ProgressBar::ProgressBar(int64_t total, std::function<int64_t()> done, bool enabled)
    : total_(total), done_(std::move(done)), start_(std::chrono::steady_clock::now()) {
    // The callback runs on the new thread with the mutex held, so it must not call finish() and
    // must stay valid until that returns.
    active_ = enabled && stderrIsTerminal();
    if (active_) thread_ = std::thread([this] { loop(); });
}

ProgressBar::~ProgressBar() { finish(); }

void ProgressBar::finish() {
    {
        std::lock_guard lock(mutex_);
        if (stop_) return;
        stop_ = true;
    }
    wake_.notify_all();
    // The lock is released by now; the loop needs it to wake and leave, so joining under it would
    // deadlock.
    if (thread_.joinable()) thread_.join();
    if (active_) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
    }
}

void ProgressBar::loop() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        const std::string line = render(done_(), total_, elapsed, 30);
        std::fprintf(stderr, "\r%s\033[K", line.c_str());
        std::fflush(stderr);
        // Waiting releases the mutex so finish() can set the flag, and the predicate catches a
        // stop signalled before the wait began.
        wake_.wait_for(lock, std::chrono::milliseconds(250), [this] { return stop_; });
    }
}

}  // namespace orv::sim
