/*
 * Holds at most one looping voice, started and ended by slot signals, while update moves its
 * volume toward a target the signals set.
 */
#include "sound/ReelSpinSound.hpp"

#include <algorithm>

#include "rt/ui/AudioBackend.hpp"
#include "slothub/SlotUICallbacks.hpp"
#include "sound/Sounds.hpp"

namespace sounds {

ReelSpinSound::~ReelSpinSound() { stopLoop(); }

void ReelSpinSound::start() {
    using H = SlotUICallbacks;
    // The old loop is stopped first, as overwriting voice_ would lose the number needed to stop
    // it.
    connections_ += H::Slot_OnSpinBeforeApiRequest.connect([this](const H::OnSpinBeforeApiRequestCallback&, bool) {
        stopLoop();
        volume_ = 0.0f;
        target_ = kVolume;
        voice_ = loop(kReelsSpin, volume_);
    });
    connections_ += H::Slot_OnReelStop.connect([this] { target_ *= kPerReelStop; });
    connections_ += H::Slot_OnSpinAnimationEnd.connect([this] { stopLoop(); });
}

void ReelSpinSound::update(float dt) {
    if (voice_ == 0 || volume_ == target_) return;
    // One rate serves both directions: a dt of 0.1 moves the volume by 0.125, and min or max stops
    // it at the target.
    const float step = kVolume * dt / kSwellSeconds;
    volume_ = volume_ < target_ ? std::min(target_, volume_ + step) : std::max(target_, volume_ - step);
    rt::AudioBackend::current().setVolume(voice_, volume_);
}

void ReelSpinSound::onDestroy() {
    stopLoop();
    connections_.clear();
}

void ReelSpinSound::stopLoop() {
    stop(voice_);
    voice_ = 0;
}

}  // namespace sounds
