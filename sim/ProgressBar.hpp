#pragma once
// A one-line progress bar with speed and ETA, redrawn on standard error by its own thread while a
// run is under way. It reads the number of games played through a callback (an atomic counter of
// the runner), so the game loops never wait for it. It draws only when standard error is a
// terminal; otherwise it stays silent and costs nothing.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace orv::sim {

class ProgressBar {
public:
    // `enabled` false (or a standard error that is not a terminal) makes the bar silent.
    ProgressBar(int64_t total, std::function<int64_t()> done, bool enabled);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // Stops redrawing and wipes the line; idempotent.
    void finish();

    // The text of the bar for `done` of `total` games after `elapsed` seconds, `width` cells wide.
    static std::string render(int64_t done, int64_t total, double elapsed, int width);

    static bool stderrIsTerminal();

private:
    void loop();

    int64_t total_;
    std::function<int64_t()> done_;
    std::chrono::steady_clock::time_point start_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool active_ = false;
    std::thread thread_;
};

// "1.23 M", "456 k", "789": a count in a short human form.
std::string shortCount(double value);
// "1:02:03" or "2:03".
std::string clockText(double seconds);

}  // namespace orv::sim
