// The SDL_mixer implementation of rt::AudioBackend. A clip name is a sound file: "<name>.wav" in
// the clip folder given to open(), decoded once on first use and kept. A clip without a file
// that decodes (or with no folder) logs one warning and plays a generated tone instead: each name
// maps to its own pitch (a short blip; looping clips a steady hum), so a missing file is heard,
// never fatal. Under SDL_AUDIODRIVER=dummy it plays into nothing. The device is asked for 16-bit
// stereo at 44.1 kHz, the format of the generated clips; stop() fades a voice out over 40 ms.
//
//   auto audio = rt::sdl::SdlAudioBackend::open(folder);   // null when no audio device opens
//   if (audio) rt::AudioBackend::setCurrent(audio.get());
//
// Unset it (setCurrent(nullptr)) before it is destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rt/ui/AudioBackend.hpp"

namespace rt::sdl {

class SdlAudioBackend final : public rt::AudioBackend {
public:
    static std::unique_ptr<SdlAudioBackend> open(std::string clipFolder = {});
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    int play(const std::string& clip, float volume, bool loop) override;
    void stop(int voice) override;
    bool isPlaying(int voice) const override;
    void setVolume(int voice, float volume) override;

    // Whether clip plays from its file (decoding it now if it was not yet asked for).
    bool hasFile(const std::string& clip);
    // The samples clip plays from its file as the device takes them: interleaved 16-bit,
    // channels() per frame at rate(); empty when it has no file.
    std::vector<std::int16_t> fileSamples(const std::string& clip);
    int rate() const;
    int channels() const;

    // The pitch a clip name is played at when it has no file (Hz).
    static double toneFrequency(const std::string& clip);

private:
    struct Impl;
    explicit SdlAudioBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace rt::sdl
