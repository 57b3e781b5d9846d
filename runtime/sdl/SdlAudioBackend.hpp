// The SDL_mixer implementation of rt::AudioBackend. Clips are generated tones: each name maps to
// its own pitch (a short blip; looping clips a steady hum), so every sound the screens ask for is
// audible and distinct without sound files. Under SDL_AUDIODRIVER=dummy it plays into nothing.
//
//   auto audio = rt::sdl::SdlAudioBackend::open();   // null when no audio device opens
//   if (audio) rt::AudioBackend::setCurrent(audio.get());
//
// Unset it (setCurrent(nullptr)) before it is destroyed.
#pragma once

#include <memory>
#include <string>

#include "rt/ui/AudioBackend.hpp"

namespace rt::sdl {

class SdlAudioBackend final : public rt::AudioBackend {
public:
    static std::unique_ptr<SdlAudioBackend> open();
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    int play(const std::string& clip, float volume, bool loop) override;
    void stop(int voice) override;
    bool isPlaying(int voice) const override;
    void setVolume(int voice, float volume) override;

    // The pitch a clip name is played at (Hz).
    static double toneFrequency(const std::string& clip);

private:
    struct Impl;
    explicit SdlAudioBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace rt::sdl
