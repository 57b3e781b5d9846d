/*
 * Keeps at most one controllable voice on the current backend: voice_ holds its id, 0 meaning
 * none, and play() stops the old voice before starting another.
 */
#include "rt/ui/AudioSource.hpp"

#include "rt/ui/AudioBackend.hpp"

namespace rt {

AudioSource::~AudioSource() { stop(); }

void AudioSource::setVolume(float v) {
    volume_ = clamp01(v);
    if (voice_) AudioBackend::current().setVolume(voice_, effectiveVolume());
}

void AudioSource::setMute(bool m) {
    mute_ = m;
    if (voice_) AudioBackend::current().setVolume(voice_, effectiveVolume());
}

void AudioSource::play() {
    stop();
    if (clip_.empty()) return;
    voice_ = AudioBackend::current().play(clip_, effectiveVolume(), loop_);
}

void AudioSource::stop() {
    if (voice_) AudioBackend::current().stop(voice_);
    voice_ = 0;
}

bool AudioSource::isPlaying() const { return voice_ && AudioBackend::current().isPlaying(voice_); }

void AudioSource::playOneShot(const std::string& clip, float volumeScale) {
    if (clip.empty()) return;
    // The returned id is dropped, so later stop(), volume or mute calls don't reach this sound.
    // Volume 0.8 scaled by 0.5 starts at 0.4.
    AudioBackend::current().play(clip, mute_ ? 0.0f : clamp01(volume_ * volumeScale), false);
}

}  // namespace rt
