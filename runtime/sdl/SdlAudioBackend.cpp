/*
 * Plays named clips through SDL_mixer, using a WAV file from the folder or, failing that, a
 * generated tone. open sets up the device and hands its state to Impl, whose destructor shuts
 * everything down again. play fetches a cached chunk, starts it on a free channel and returns a
 * voice number. The other voice calls search channelVoice for that number, so callers never handle
 * channels.
 */
#include "SdlAudioBackend.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "rt/Log.hpp"
#include "rt/Math.hpp"

namespace rt::sdl {

namespace {
constexpr int kChannels = 32;
constexpr int kStopFadeMs = 40;
}

struct SdlAudioBackend::Impl {
    struct Tone {
        // The chunk points into this buffer without owning it, so the samples must live as long as
        // the chunk.
        std::vector<Sint16> samples;
        Mix_Chunk* chunk = nullptr;
    };
    int rate = 44100;
    int outChannels = 2;
    std::map<std::pair<std::string, bool>, Tone> tones;
    std::string folder;
    std::map<std::string, Mix_Chunk*> files;  // null: the clip has no file that decodes
    // The last voice started on each channel, 0 for none or stopped. A sound that ends by itself
    // leaves its number here until the channel is used again.
    int channelVoice[kChannels] = {};
    int nextVoice = 1;

    ~Impl() {
        // Playback stops first because the mixer reads the chunks freed below; the device closes
        // after them.
        Mix_HaltChannel(-1);
        for (auto& [k, t] : tones) Mix_FreeChunk(t.chunk);
        for (auto& [k, c] : files)
            if (c) Mix_FreeChunk(c);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    Mix_Chunk* file(const std::string& clip) {
        // Null results are cached too, so a missing file is tried and logged once.
        if (auto it = files.find(clip); it != files.end()) return it->second;
        Mix_Chunk* c = nullptr;
        if (!folder.empty()) {
            const std::string path = folder + "/" + clip + ".wav";
            c = Mix_LoadWAV(path.c_str());
            if (!c) rt::logWarning("sound \"" + clip + "\": " + Mix_GetError() + "; playing a tone instead");
        }
        files.emplace(clip, c);
        return c;
    }

    Mix_Chunk* tone(const std::string& clip, bool loop) {
        auto key = std::make_pair(clip, loop);
        if (auto it = tones.find(key); it != tones.end()) return it->second.chunk;
        const double f = SdlAudioBackend::toneFrequency(clip);
        // A loop is a whole number of periods long so that it repeats without a click.
        const double seconds = loop ? std::round(f) / f : 0.18;
        // A tone of 246.94 Hz loops after 247 periods, about 1.0002 seconds; one-shots last 0.18.
        const int frames = int(seconds * rate);
        Tone t;
        t.samples.resize(std::size_t(frames) * std::size_t(outChannels));
        for (int i = 0; i < frames; ++i) {
            const double time = double(i) / rate;
            // One-shots decay to about 4% of their start by the end. The ramp over the first 64
            // frames avoids a click at the attack.
            double env = loop ? 0.25 : 0.35 * std::exp(-time * 18.0);
            if (!loop && i < 64) env *= i / 64.0;
            const auto v = Sint16(std::lround(env * 32767.0 * std::sin(2.0 * M_PI * f * time)));
            for (int c = 0; c < outChannels; ++c) t.samples[std::size_t(i) * std::size_t(outChannels) + std::size_t(c)] = v;
        }
        t.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(t.samples.data()), Uint32(t.samples.size() * sizeof(Sint16)));
        Mix_Chunk* c = t.chunk;
        tones.emplace(std::move(key), std::move(t));  // the vector's buffer does not move
        return c;
    }
};

double SdlAudioBackend::toneFrequency(const std::string& clip) {
    // Pentatonic steps over two octaves from A3: names hash to pleasant, distinct pitches.
    static constexpr int kSteps[] = {0, 2, 4, 7, 9, 12, 14, 16, 19, 21};
    const std::size_t h = std::hash<std::string>{}(clip);
    // Twelve steps double the frequency, so step 12 gives 440 Hz. There are ten pitches, and names
    // may share one.
    return 220.0 * std::pow(2.0, kSteps[h % 10] / 12.0);
}

SdlAudioBackend::SdlAudioBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlAudioBackend::~SdlAudioBackend() = default;

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open(std::string clipFolder) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        rt::logWarning(std::string("no audio: ") + SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        rt::logWarning(std::string("no audio: ") + Mix_GetError());
        // No Impl exists yet to undo the initialisation, so it is done by hand.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    Uint16 format = 0;
    // The device may have opened with other values than requested, and tones must be generated at
    // its real rate and channel count.
    Mix_QuerySpec(&impl->rate, &format, &impl->outChannels);
    if (format != AUDIO_S16SYS || impl->outChannels < 1) {
        rt::logWarning("no audio: the device does not take 16-bit samples");
        return nullptr;  // Impl's destructor closes the device
    }
    Mix_AllocateChannels(kChannels);
    impl->folder = std::move(clipFolder);
    return std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend(std::move(impl)));
}

int SdlAudioBackend::play(const std::string& clip, float volume, bool loop) {
    if (clip.empty()) return 0;
    Mix_Chunk* chunk = impl_->file(clip);
    if (!chunk) chunk = impl_->tone(clip, loop);
    if (!chunk) return 0;
    // The channel's volume is set before it starts, so not one buffer plays at a previous voice's.
    const int free = Mix_GroupAvailable(-1);
    // Zero is the answer for no sound; when all channels are busy the new sound is dropped and no
    // running one is cut off.
    if (free < 0 || free >= kChannels) return 0;
    Mix_Volume(free, int(std::lround(clamp01(volume) * MIX_MAX_VOLUME)));
    const int ch = Mix_PlayChannel(free, chunk, loop ? -1 : 0);
    if (ch != free) return 0;
    // Numbers count upwards, so an old voice does not match a newer sound on the same channel.
    const int voice = impl_->nextVoice++;
    impl_->channelVoice[ch] = voice;
    return voice;
}

bool SdlAudioBackend::hasFile(const std::string& clip) { return impl_->file(clip) != nullptr; }

std::vector<std::int16_t> SdlAudioBackend::fileSamples(const std::string& clip) {
    const Mix_Chunk* c = impl_->file(clip);
    if (!c) return {};
    // alen counts bytes; the samples come out interleaved by channel in the device's format.
    std::vector<std::int16_t> out(c->alen / sizeof(Sint16));
    std::memcpy(out.data(), c->abuf, out.size() * sizeof(Sint16));
    return out;
}

int SdlAudioBackend::rate() const { return impl_->rate; }
int SdlAudioBackend::channels() const { return impl_->outChannels; }

void SdlAudioBackend::stop(int voice) {
    for (int ch = 0; ch < kChannels; ++ch)
        if (impl_->channelVoice[ch] == voice) {
            // A short fade rather than a cut, which would click in the middle of a wave.
            if (Mix_FadeOutChannel(ch, kStopFadeMs) == 0) Mix_HaltChannel(ch);
            // Forgotten at once, so isPlaying is already false during the fade.
            impl_->channelVoice[ch] = 0;
        }
}

bool SdlAudioBackend::isPlaying(int voice) const {
    for (int ch = 0; ch < kChannels; ++ch)
        if (impl_->channelVoice[ch] == voice) return Mix_Playing(ch) != 0;
    return false;
}

void SdlAudioBackend::setVolume(int voice, float volume) {
    for (int ch = 0; ch < kChannels; ++ch)
        if (impl_->channelVoice[ch] == voice) Mix_Volume(ch, int(std::lround(clamp01(volume) * MIX_MAX_VOLUME)));
}

}  // namespace rt::sdl
