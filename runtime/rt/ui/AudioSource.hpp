// Plays a named clip through the current AudioBackend: play() (restarting it), stop(),
// playOneShot() for overlapping short sounds; volume 0..1 and mute apply to what it plays next
// and to the running voice. Disabling or destroying the source stops its voice. Clips are names;
// the backend decides what a name sounds like.
#pragma once

#include <string>

#include "rt/ui/UiComponent.hpp"

namespace rt {

class AudioSource : public Cloneable<AudioSource, Component> {
public:
    AudioSource() = default;
    explicit AudioSource(std::string clip, float volume = 1.0f, bool loop = false)
        : clip_(std::move(clip)), volume_(volume), loop_(loop) {}
    AudioSource(const AudioSource& o)
        : Cloneable<AudioSource, Component>(o), clip_(o.clip_), volume_(o.volume_), loop_(o.loop_), mute_(o.mute_),
          playOnAwake_(o.playOnAwake_) {}
    ~AudioSource() override;

    const std::string& clip() const { return clip_; }
    void setClip(std::string c) { clip_ = std::move(c); }
    float volume() const { return volume_; }
    void setVolume(float v);
    bool loop() const { return loop_; }
    void setLoop(bool l) { loop_ = l; }
    bool mute() const { return mute_; }
    void setMute(bool m);
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool p) { playOnAwake_ = p; }

    void play();
    void stop();
    bool isPlaying() const;
    void playOneShot(const std::string& clip, float volumeScale = 1.0f);

protected:
    void awake() override {
        if (playOnAwake_) play();
    }
    void onDisable() override { stop(); }

private:
    float effectiveVolume() const { return mute_ ? 0.0f : volume_; }
    std::string clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
    bool mute_ = false;
    bool playOnAwake_ = false;
    int voice_ = 0;
};

}  // namespace rt
