// Sound output behind AudioSource. The process has one current backend; by default a silent one
// that plays nothing but keeps a log of what was asked for (tests read it). The SDL layer provides
// a mixer backend playing generated tones. A backend set with setCurrent must outlive its use or
// be replaced (setCurrent(nullptr) restores the silent one).
#pragma once

#include <string>
#include <vector>

namespace rt {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts a clip; returns a voice id > 0, or 0 when nothing could be played.
    virtual int play(const std::string& clip, float volume, bool loop) = 0;
    virtual void stop(int voice) = 0;
    virtual bool isPlaying(int voice) const = 0;
    virtual void setVolume(int voice, float volume) = 0;

    static AudioBackend& current();
    static void setCurrent(AudioBackend* backend);
};

class SilentAudioBackend final : public AudioBackend {
public:
    struct Played {
        std::string clip;
        float volume = 1.0f;
        bool loop = false;
    };
    // One-shot clips end at once; looping ones play until stopped.
    int play(const std::string& clip, float volume, bool loop) override;
    void stop(int voice) override;
    bool isPlaying(int voice) const override;
    void setVolume(int, float) override {}

    const std::vector<Played>& played() const { return played_; }
    void clearLog() { played_.clear(); }

private:
    std::vector<Played> played_;
    std::vector<int> looping_;
    int next_ = 1;
};

// The silent backend in use when none is set.
SilentAudioBackend& silentAudio();

}  // namespace rt
