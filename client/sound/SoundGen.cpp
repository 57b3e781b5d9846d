// The sound generator run by the build: writes one 16-bit mono WAV file per clip of
// sounds::kAllClips into the folder given as its argument. Every sound is synthesised here from
// tones, bells, noise and envelopes, so the client ships no recorded audio.
//   orv_soundgen <folder>        exits 1 when a clip has no recipe or a file cannot be written
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "sound/SoundClips.hpp"

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// A mono buffer of samples in -1..1 that recipes mix into.
struct Buffer {
    std::vector<double> s;
    explicit Buffer(double seconds) : s(std::size_t(seconds * kRate), 0.0) {}
    double seconds() const { return double(s.size()) / kRate; }
};

double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// A plucked or struck tone: partials with their own decay, a short attack against clicks.
void bell(Buffer& b, double at, double hz, double length, double gain, double decay = 6.0,
          std::initializer_list<std::pair<double, double>> partials = {{1.0, 1.0}, {2.0, 0.35}, {3.01, 0.18}, {4.2, 0.08}}) {
    const std::size_t start = std::size_t(at * kRate);
    const std::size_t n = std::size_t(length * kRate);
    for (std::size_t i = 0; i < n && start + i < b.s.size(); ++i) {
        const double t = double(i) / kRate;
        const double attack = std::min(1.0, t / 0.004);
        double v = 0.0;
        for (auto [mult, amp] : partials) v += amp * std::sin(2.0 * kPi * hz * mult * t) * std::exp(-t * decay * mult);
        b.s[start + i] += gain * attack * v;
    }
}

// A tone whose pitch glides from hz0 to hz1 (exponentially) under an attack-release envelope.
void glide(Buffer& b, double at, double hz0, double hz1, double length, double gain, double attack = 0.01,
           double release = 0.08, bool square = false) {
    const std::size_t start = std::size_t(at * kRate);
    const std::size_t n = std::size_t(length * kRate);
    double phase = 0.0;
    for (std::size_t i = 0; i < n && start + i < b.s.size(); ++i) {
        const double t = double(i) / kRate;
        const double hz = hz0 * std::pow(hz1 / hz0, t / length);
        phase += 2.0 * kPi * hz / kRate;
        const double env = std::min({1.0, t / attack, (length - t) / release});
        double v = std::sin(phase);
        if (square) v = std::tanh(3.0 * v);
        b.s[start + i] += gain * std::max(0.0, env) * v;
    }
}

// Noise through a one-pole low-pass whose cutoff moves from c0 to c1 (0..1), with a decay or swell.
void noise(Buffer& b, double at, double length, double gain, double c0, double c1, double decay, unsigned seed,
           double swell = 0.0) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    const std::size_t start = std::size_t(at * kRate);
    const std::size_t n = std::size_t(length * kRate);
    double y = 0.0;
    for (std::size_t i = 0; i < n && start + i < b.s.size(); ++i) {
        const double t = double(i) / kRate;
        const double c = c0 + (c1 - c0) * t / length;
        y += c * (u(rng) - y);
        double env = std::exp(-t * decay) * std::min(1.0, t / 0.002);
        if (swell > 0.0) env *= std::sin(kPi * std::min(1.0, t / length)) * swell;
        b.s[start + i] += gain * env * y;
    }
}

// A low thud: a sine dropping in pitch with a fast decay (reel stops, pops).
void thump(Buffer& b, double at, double hz, double gain) { glide(b, at, hz * 2.0, hz, 0.16, gain, 0.002, 0.1); }

void arpeggio(Buffer& b, double at, std::initializer_list<double> notes, double step, double gain, double ring = 0.9) {
    double t = at;
    for (double n : notes) {
        bell(b, t, midiHz(n), ring, gain, 4.0);
        t += step;
    }
}

// Fanfare of the big-win classes: a rising chord line, longer and brighter for a higher class.
void fanfare(Buffer& b, int level) {
    const double root = 60.0 + 2.0 * level;
    const double step = 0.11;
    double t = 0.0;
    for (int round = 0; round <= level; ++round) {
        arpeggio(b, t, {root, root + 4, root + 7, root + 12 + (round == level ? 4.0 : 0.0)}, step, 0.22, 1.2);
        t += 4 * step + 0.05;
    }
    for (double n : {root, root + 4, root + 7, root + 12}) bell(b, t, midiHz(n), 1.6, 0.16, 2.5);
    glide(b, t, midiHz(root - 12), midiHz(root - 12), 1.2, 0.12, 0.01, 0.8, true);
    noise(b, t, 1.0, 0.10 + 0.04 * level, 0.6, 0.2, 3.0, 40u + unsigned(level));
    for (int k = 0; k < 6 + 4 * level; ++k) bell(b, t + 0.05 * k, midiHz(root + 24 + (k * 5) % 12), 0.3, 0.05, 9.0);
}

using Recipe = std::function<void(Buffer&)>;

struct Clip {
    double seconds;
    Recipe draw;
};

std::map<std::string, Clip, std::less<>> recipes() {
    std::map<std::string, Clip, std::less<>> r;
    r.emplace(sounds::kReelStop, Clip{0.22, [](Buffer& b) {
                  thump(b, 0.0, 70.0, 0.8);
                  noise(b, 0.0, 0.05, 0.35, 0.5, 0.2, 60.0, 1u);
                  bell(b, 0.0, 880.0, 0.12, 0.06, 30.0);
              }});
    r.emplace(sounds::kLineShow, Clip{0.7, [](Buffer& b) {
                  bell(b, 0.0, midiHz(79), 0.7, 0.28, 5.0);
                  bell(b, 0.06, midiHz(84), 0.6, 0.22, 5.0);
              }});
    r.emplace(sounds::kFreeSpinsSymbolPop, Clip{0.25, [](Buffer& b) {
                  glide(b, 0.0, 900.0, 300.0, 0.12, 0.45, 0.002, 0.06);
                  bell(b, 0.02, midiHz(88), 0.2, 0.1, 12.0);
              }});
    r.emplace(sounds::kFreeSpinsMoveSymbol, Clip{0.45, [](Buffer& b) {
                  noise(b, 0.0, 0.4, 0.45, 0.05, 0.5, 0.0, 2u, 1.0);
                  glide(b, 0.0, 400.0, 1200.0, 0.4, 0.12, 0.05, 0.15);
              }});
    r.emplace(sounds::kSpinStart, Clip{0.45, [](Buffer& b) {
                  noise(b, 0.0, 0.42, 0.5, 0.02, 0.35, 0.0, 3u, 1.0);
                  glide(b, 0.0, 120.0, 260.0, 0.3, 0.25, 0.01, 0.1);
                  noise(b, 0.0, 0.03, 0.3, 0.6, 0.3, 80.0, 4u);
              }});
    r.emplace(sounds::kSpinEnd, Clip{0.5, [](Buffer& b) {
                  thump(b, 0.0, 60.0, 0.6);
                  bell(b, 0.03, midiHz(72), 0.45, 0.12, 7.0);
              }});
    r.emplace(sounds::kAnticipation, Clip{1.6, [](Buffer& b) {
                  // A rising tremolo that tells the player the reel is waiting for a scatter.
                  const double len = 1.55;
                  for (std::size_t i = 0; i < std::size_t(len * kRate); ++i) {
                      const double t = double(i) / kRate;
                      const double hz = 300.0 * std::pow(2.0, t / len);
                      const double trem = 0.6 + 0.4 * std::sin(2.0 * kPi * (8.0 + 8.0 * t) * t);
                      const double env = std::min({1.0, t / 0.1, (len - t) / 0.12});
                      b.s[i] += 0.22 * env * trem * (std::sin(2.0 * kPi * hz * t) + 0.3 * std::sin(4.0 * kPi * hz * t));
                  }
                  noise(b, 0.0, len, 0.18, 0.05, 0.3, 0.0, 5u, 1.0);
              }});
    r.emplace(sounds::kFreeSpinsTrigger, Clip{2.0, [](Buffer& b) {
                  arpeggio(b, 0.0, {67, 71, 74, 79, 83, 86, 91}, 0.07, 0.2, 1.1);
                  for (int k = 0; k < 14; ++k) bell(b, 0.5 + 0.06 * k, midiHz(91 + (k * 7) % 12), 0.35, 0.05, 8.0);
                  glide(b, 0.0, 200.0, 800.0, 0.6, 0.1, 0.05, 0.2);
              }});
    r.emplace(sounds::kCountUp, Clip{0.6, [](Buffer& b) {
                  // Coins ticking in a pattern of eight that loops for as long as the count runs.
                  for (int k = 0; k < 8; ++k)
                      bell(b, 0.075 * k, midiHz(84 + (k % 4) * 2), 0.07, 0.13, 45.0, {{1.0, 1.0}, {2.76, 0.4}});
              }});
    r.emplace(sounds::kWinBig, Clip{2.2, [](Buffer& b) { fanfare(b, 0); }});
    r.emplace(sounds::kWinMega, Clip{2.8, [](Buffer& b) { fanfare(b, 1); }});
    r.emplace(sounds::kWinSuper, Clip{3.4, [](Buffer& b) { fanfare(b, 2); }});
    r.emplace(sounds::kLevelUp, Clip{1.8, [](Buffer& b) {
                  arpeggio(b, 0.0, {60, 64, 67}, 0.12, 0.22, 0.8);
                  for (double n : {72.0, 76.0, 79.0}) bell(b, 0.38, midiHz(n), 1.3, 0.17, 3.0);
                  glide(b, 0.38, midiHz(48), midiHz(48), 1.0, 0.1, 0.01, 0.7, true);
              }});
    r.emplace(sounds::kCoinsCollect, Clip{0.9, [](Buffer& b) {
                  for (int k = 0; k < 8; ++k)
                      bell(b, 0.07 * k, midiHz(86 + (k * 5) % 9), 0.25, 0.12, 14.0, {{1.0, 1.0}, {2.76, 0.5}});
              }});
    r.emplace(sounds::kButtonClick, Clip{0.06, [](Buffer& b) {
                  noise(b, 0.0, 0.03, 0.35, 0.7, 0.4, 150.0, 6u);
                  glide(b, 0.0, 2200.0, 1600.0, 0.03, 0.2, 0.001, 0.02);
              }});
    r.emplace(sounds::kWheelTick, Clip{0.05, [](Buffer& b) {
                  noise(b, 0.0, 0.02, 0.4, 0.9, 0.5, 200.0, 7u);
                  bell(b, 0.0, 1800.0, 0.04, 0.12, 60.0);
              }});
    r.emplace(sounds::kWheelWin, Clip{1.5, [](Buffer& b) {
                  arpeggio(b, 0.0, {72, 76, 79, 84}, 0.09, 0.2, 1.2);
                  for (int k = 0; k < 8; ++k) bell(b, 0.4 + 0.05 * k, midiHz(96 - k), 0.3, 0.05, 9.0);
              }});
    r.emplace(sounds::kBallRoll, Clip{1.0, [](Buffer& b) {
                  // One second of a ball rolling in the track: a whole number of rumble cycles so
                  // that it loops without a seam.
                  noise(b, 0.0, 1.0, 0.35, 0.08, 0.08, 0.0, 8u);
                  for (std::size_t i = 0; i < b.s.size(); ++i) {
                      const double t = double(i) / kRate;
                      b.s[i] *= 0.7 + 0.3 * std::sin(2.0 * kPi * 6.0 * t);
                      b.s[i] += 0.05 * std::sin(2.0 * kPi * 110.0 * t);
                  }
                  for (std::size_t i = 0; i < 200; ++i) {  // fade the noise's seam
                      const double f = double(i) / 200.0;
                      b.s[i] *= f;
                      b.s[b.s.size() - 1 - i] *= f;
                  }
              }});
    r.emplace(sounds::kBallDrop, Clip{0.9, [](Buffer& b) {
                  // Bounces, closer and quieter each time, then the ball settles.
                  double t = 0.0, gap = 0.2, gain = 0.5;
                  for (int k = 0; k < 6; ++k) {
                      noise(b, t, 0.03, gain, 0.8, 0.4, 120.0, 9u + unsigned(k));
                      bell(b, t, 2400.0 - 150.0 * k, 0.05, gain * 0.3, 50.0);
                      t += gap;
                      gap *= 0.65;
                      gain *= 0.7;
                  }
              }});
    return r;
}

bool writeWav(const std::filesystem::path& path, const Buffer& b) {
    // Normalise to a common peak so that every clip sits at the same loudness ceiling.
    double peak = 0.0;
    for (double v : b.s) peak = std::max(peak, std::abs(v));
    const double scale = peak > 0.0 ? 0.7 / peak : 0.0;
    std::vector<std::int16_t> pcm(b.s.size());
    for (std::size_t i = 0; i < b.s.size(); ++i) pcm[i] = std::int16_t(std::lround(std::clamp(b.s[i] * scale, -1.0, 1.0) * 32767.0));

    std::ofstream out(path, std::ios::binary);
    const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const std::uint32_t dataBytes = std::uint32_t(pcm.size() * 2);
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    out.write(reinterpret_cast<const char*>(pcm.data()), std::streamsize(dataBytes));  // little-endian hosts
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: orv_soundgen <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const auto all = recipes();
    int failures = 0;
    for (std::string_view name : sounds::kAllClips) {
        const auto it = all.find(name);
        if (it == all.end()) {
            std::fprintf(stderr, "orv_soundgen: no recipe for \"%.*s\"\n", int(name.size()), name.data());
            ++failures;
            continue;
        }
        Buffer b(it->second.seconds);
        it->second.draw(b);
        const auto path = folder / (std::string(name) + ".wav");
        if (!writeWav(path, b)) {
            std::fprintf(stderr, "orv_soundgen: cannot write %s\n", path.string().c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
