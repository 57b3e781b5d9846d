/*
 * Starts and stops clips under the player's audio setting, names the clip for a win class and
 * finds the clip folder. Voices started by loop go into one shared list, from which stop removes
 * one and stopLoops all; those from play are not tracked.
 */
#include "sound/Sounds.hpp"

#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include "SlotFunc/Sheet.hpp"
#include "rt/ui/AudioBackend.hpp"
#include "state/UserPrefs.hpp"

namespace sounds {

int play(std::string_view clip, float volume) {
    if (UserPrefs::AudioSettings.get() != 1 || clip.empty()) return 0;
    return rt::AudioBackend::current().play(std::string(clip), volume, false);
}

namespace {
std::vector<int>& runningLoops() {
    static std::vector<int> voices;
    return voices;
}
}  // namespace

int loop(std::string_view clip, float volume) {
    if (UserPrefs::AudioSettings.get() != 1 || clip.empty()) return 0;
    const int voice = rt::AudioBackend::current().play(std::string(clip), volume, true);
    if (voice > 0) runningLoops().push_back(voice);
    return voice;
}

void stop(int voice) {
    if (voice <= 0) return;
    rt::AudioBackend::current().stop(voice);
    std::erase(runningLoops(), voice);
}

void stopLoops() {
    // The exchange empties the list before the first voice is stopped, and the loop walks the old
    // contents.
    for (int voice : std::exchange(runningLoops(), {})) rt::AudioBackend::current().stop(voice);
}

std::string_view winClassClip(std::int32_t typeTimes) {
    // Highest threshold first: 100 gives super, 99 mega, 49 or anything lower big.
    if (typeTimes >= 100) return kWinSuper;
    if (typeTimes >= 50) return kWinMega;
    return kWinBig;
}

std::string folder() {
    if (const char* env = std::getenv("ORVANTA_SOUNDS"); env != nullptr && *env != '\0') return env;
#ifdef ORVANTA_BUILD_SOUNDS_DIR
    // With ec a failed lookup counts as no folder instead of throwing.
    std::error_code ec;
    if (std::filesystem::is_directory(ORVANTA_BUILD_SOUNDS_DIR, ec)) return ORVANTA_BUILD_SOUNDS_DIR;
#endif
    const std::string root = SlotFunc::findAssetsRoot();
    return root.empty() ? std::string("Sounds") : (std::filesystem::path(root) / "Sounds").string();
}

}  // namespace sounds
