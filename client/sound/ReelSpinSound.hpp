// The sound of the reels turning, on the slot screen's "SlotAudio" object: the clip
// "slot_reelsSpin" loops from the moment a spin sets the reels going (Slot_OnSpinBeforeApiRequest,
// every spin: pressed, automatic or free) until the last reel has stopped
// (Slot_OnSpinAnimationEnd), a little quieter with each reel that stops (Slot_OnReelStop). It
// swells in over kSwellSeconds under the spin-start sound and glides to each new level rather
// than jumping. The loop also ends when the component is disabled or destroyed (the screen is
// left mid-spin).
// Played through sounds::loop, so only while "audio_settings" is 1.
#pragma once

#include "rt/Component.hpp"
#include "rt/Signal.hpp"

namespace sounds {

class ReelSpinSound : public rt::Cloneable<ReelSpinSound> {
public:
    static constexpr float kVolume = 0.5f;
    static constexpr float kPerReelStop = 0.75f;  // the share left after each reel stops
    static constexpr float kSwellSeconds = 0.4f;  // from silence to kVolume

    ReelSpinSound() = default;
    ReelSpinSound(const ReelSpinSound& o) : rt::Cloneable<ReelSpinSound>(o) {}
    ~ReelSpinSound() override;

    bool isPlaying() const { return voice_ != 0; }

protected:
    void start() override;
    void update(float dt) override;
    void onDisable() override { stopLoop(); }
    void onDestroy() override;

private:
    void stopLoop();
    int voice_ = 0;
    float volume_ = 0.0f;  // what the voice plays at now
    float target_ = 0.0f;  // what it glides to
    rt::ConnectionBag connections_;  // last: released first
};

}  // namespace sounds
