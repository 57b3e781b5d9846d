/*
 * Routes sound calls to one process-wide backend pointer, falling back, while that is null, to a
 * silent backend that is built on first use and logs requests.
 */
#include "rt/ui/AudioBackend.hpp"

#include <algorithm>

namespace rt {

namespace {
AudioBackend* gCurrent = nullptr;
}

SilentAudioBackend& silentAudio() {
    static SilentAudioBackend silent;
    return silent;
}

AudioBackend& AudioBackend::current() { return gCurrent ? *gCurrent : silentAudio(); }
void AudioBackend::setCurrent(AudioBackend* backend) { gCurrent = backend; }

int SilentAudioBackend::play(const std::string& clip, float volume, bool loop) {
    played_.push_back({clip, volume, loop});
    const int v = next_++;
    // Only loops are remembered, so stop() on a one-shot's id finds nothing to erase.
    if (loop) looping_.push_back(v);
    return v;
}

void SilentAudioBackend::stop(int voice) { std::erase(looping_, voice); }

bool SilentAudioBackend::isPlaying(int voice) const {
    return std::find(looping_.begin(), looping_.end(), voice) != looping_.end();
}

}  // namespace rt
