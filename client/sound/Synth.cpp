/*
 * Builds sounds by adding voices, sample by sample, into a left and a right buffer, then levels
 * them and converts them to 16-bit frames. A voice finds its first frame with startFrame, computes
 * its samples from the time since then and mixes them in through add. tremolo and reverb change
 * what the buffers already hold, so voices drawn after them stay untouched. master belongs last,
 * since it scales the whole mix to its peak, and pcm then only clamps and rounds.
 */
#include "sound/Synth.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace sounds {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = Synth::kRate;

// 1 below 0.40 of the rate, 0 from 0.45 on: the share of a partial that is drawn.
double bandLimit(double hz) {
    // Partials above half the rate would fold back as false tones. The ramp lets one fade out as
    // its pitch rises: at 0.425 of the rate half of it is left.
    const double x = hz / kRate;
    return x < 0.40 ? 1.0 : x >= 0.45 ? 0.0 : (0.45 - x) / 0.05;
}

// The closing ramp of a voice: 1 until `ramp` before its end, then linearly to 0 at the end.
double closing(double t, double length, double ramp) { return std::clamp((length - t) / ramp, 0.0, 1.0); }

// A quarter of a short voice, at most 20 ms: a 0.035 s voice closes over 8.75 ms, one of 0.08 s or
// more over 20 ms.
double closingRamp(double length) { return std::min(0.02, length * 0.25); }

// A band-pass state-variable filter (trapezoidal), unity gain at its centre.
struct BandPass {
    // The two integrator states carry the filter from sample to sample, so each signal needs its
    // own BandPass.
    double ic1 = 0.0, ic2 = 0.0;
    double step(double x, double hz, double q) {
        // The tan puts the centre exactly on hz in spite of sampling; the cap keeps its argument
        // below a quarter turn, where it would run off to infinity.
        const double g = std::tan(kPi * std::min(hz, 0.45 * kRate) / kRate);
        const double k = 1.0 / q;
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = x - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        // v1 peaks at q times the input at the centre, and k, being 1/q, brings that back to 1.
        return k * v1;
    }
};

// Freeverb-style room: eight damped combs and four all-passes per channel.
class Room {
public:
    // A room of 0 to 1 gives a feedback of 0.7 to 0.98; it must stay below 1 or the combs would
    // not die away.
    Room(double room, double damp, int spread) : feedback_(0.7 + 0.28 * room), damp_(0.4 * damp) {
        static constexpr std::array<int, 8> kComb = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        static constexpr std::array<int, 4> kAllPass = {556, 441, 341, 225};
        for (std::size_t i = 0; i < kComb.size(); ++i) combs_[i].buf.assign(std::size_t(kComb[i] + spread), 0.0);
        for (std::size_t i = 0; i < kAllPass.size(); ++i) passes_[i].buf.assign(std::size_t(kAllPass[i] + spread), 0.0);
    }
    double step(double x) {
        double out = 0.0;
        for (Comb& c : combs_) {
            const double y = c.buf[c.at];
            // A one-pole low-pass inside the feedback loop: high tones lose more on each round
            // than low ones, as in a real room.
            c.store = y * (1.0 - damp_) + c.store * damp_;
            c.buf[c.at] = x + c.store * feedback_;
            c.at = (c.at + 1) % c.buf.size();
            out += y;
        }
        // Unlike the combs, which run side by side and are summed, these stages run in series and
        // thicken the echoes.
        for (AllPass& a : passes_) {
            const double b = a.buf[a.at];
            a.buf[a.at] = out + b * 0.5;
            out = b - out;
            a.at = (a.at + 1) % a.buf.size();
        }
        return out;
    }

private:
    struct Comb {
        std::vector<double> buf;
        std::size_t at = 0;
        double store = 0.0;
    };
    struct AllPass {
        std::vector<double> buf;
        std::size_t at = 0;
    };
    std::array<Comb, 8> combs_;
    std::array<AllPass, 4> passes_;
    double feedback_, damp_;
};

}  // namespace

// Equal temperament around note 69 at 440 Hz: 81 gives 880 and 60 about 261.6.
double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Each entry is a frequency ratio, an amplitude and a decay per second, so a decay of 10 falls to
// about 37 % in 0.1 s. Ratios off the whole numbers make the metallic or wooden colour, and higher
// partials die sooner.
const Synth::Partials Synth::kChime = {{1.0, 1.0, 5.0}, {2.0, 0.3, 7.0}, {2.76, 0.2, 10.0}, {5.40, 0.12, 16.0},
                                       {8.93, 0.06, 26.0}};
const Synth::Partials Synth::kBell = {{1.0, 1.0, 3.0}, {2.0, 0.5, 4.5}, {2.98, 0.32, 6.0}, {4.16, 0.18, 8.0},
                                      {5.43, 0.10, 11.0}};
const Synth::Partials Synth::kCoin = {{1.0, 1.0, 22.0}, {1.58, 0.7, 26.0}, {2.46, 0.5, 32.0}, {3.44, 0.3, 40.0},
                                      {4.61, 0.15, 55.0}};
const Synth::Partials Synth::kWood = {{1.0, 1.0, 45.0}, {2.57, 0.35, 70.0}, {4.1, 0.12, 110.0}};
const Synth::Partials Synth::kMallet = {{1.0, 1.0, 7.0}, {3.93, 0.25, 20.0}, {9.2, 0.05, 45.0}};

Synth::Synth(double seconds, bool loop)
    : left_(std::size_t(std::lround(seconds * kRate)), 0.0), right_(left_.size(), 0.0), loop_(loop) {}

void Synth::panGains(double pan, double& l, double& r) {
    // Pan -1 to 1 becomes an angle from 0 to a quarter turn. The squared gains add up to 2 at each
    // position: the centre gives 1 and 1, hard left about 1.41 and 0.
    const double a = (std::clamp(pan, -1.0, 1.0) + 1.0) * kPi / 4.0;  // equal power
    l = std::cos(a) * std::sqrt(2.0);
    r = std::sin(a) * std::sqrt(2.0);
}

std::size_t Synth::startFrame(double at) const {
    const long long f = std::llround(at * kRate);
    // Outside a loop a negative start moves to 0, so the voice comes late but keeps its attack.
    if (!loop_ || frames() == 0) return std::size_t(std::max(0LL, f));
    const long long n = static_cast<long long>(frames());
    // The remainder of a negative f is negative in C++, hence the second modulo: with n = 100, -3
    // becomes 97.
    return std::size_t(((f % n) + n) % n);  // a loop's voice may start before 0 or past its end
}

void Synth::add(std::size_t frame, double l, double r) {
    // In a loop the tail of a voice is added onto the beginning, where it will be heard on the
    // next turn; a one-shot drops it.
    if (frame >= frames()) {
        if (!loop_) return;
        frame %= frames();
    }
    left_[frame] += l;
    right_[frame] += r;
}

void Synth::struck(double at, double hz, double length, double gain, const Partials& partials, double pan) {
    double pl, pr;
    panGains(pan, pl, pr);
    const std::size_t start = startFrame(at);
    const std::size_t n = std::size_t(length * kRate);
    const double ramp = closingRamp(length);
    // The pitch is constant here, so the band limit is worked out once per partial and silent ones
    // are left out of the sample loop.
    std::vector<Partial> drawn;
    for (const Partial& p : partials)
        if (const double w = bandLimit(hz * p.ratio); w > 0.0) drawn.push_back({p.ratio, p.amp * w, p.decay});
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        double v = 0.0;
        for (const Partial& p : drawn) v += p.amp * std::sin(2.0 * kPi * hz * p.ratio * t) * std::exp(-t * p.decay);
        // The exponential decay does not reach zero by itself; closing brings it there, and the 2
        // ms attack softens the start.
        const double env = gain * std::min(1.0, t / 0.002) * closing(t, length, ramp);
        add(start + i, env * v * pl, env * v * pr);
    }
}

// Two copies of one harmonic series, detuned in opposite directions and panned 0.3 to either side,
// beat against each other for width.
void Synth::brass(double at, double hz, double length, double gain, double pan, double detune, double brightness) {
    const std::size_t start = startFrame(at);
    const std::size_t n = std::size_t(length * kRate);
    const double release = std::min(0.15, length * 0.4);
    // Counts the harmonics that fit below 0.45 of the rate, with 1 % to spare for detuning, and
    // keeps the number between 1 and 40.
    const int harmonics = std::max(1, std::min(40, int(0.45 * kRate / (hz * 1.01))));
    for (int voice = 0; voice < 2; ++voice) {
        // Dividing by 2400 gives each copy half of detune in cents: 6 puts one 3 cents down and
        // the other 3 up.
        const double f = hz * std::pow(2.0, (voice == 0 ? -detune : detune) / 2400.0);
        double pl, pr;
        panGains(pan + (voice == 0 ? -0.3 : 0.3), pl, pr);
        // Notes of a chord start at different phases, so their waves do not all peak together.
        double phase = voice * 1.3 + std::fmod(f * 0.618, 2.0 * kPi);
        for (std::size_t i = 0; i < n; ++i) {
            const double t = double(i) / kRate;
            // Vibrato sets in after 0.15 s and reaches its full 0.4 % at 0.35 s, so short notes
            // stay steady.
            const double vib = 1.0 + 0.004 * std::min(1.0, std::max(0.0, t - 0.15) / 0.2) * std::sin(2.0 * kPi * 5.5 * t);
            // Summing the phase lets the pitch change without a jump in the wave.
            phase += 2.0 * kPi * f * vib / kRate;
            // The cutoff, counted in harmonics: the one equal to open is halved on top of its 1/k
            // level. It opens within about 20 ms, then sinks back toward brightness, which gives
            // the bite at the start.
            const double open = brightness * (1.0 + 0.8 * std::exp(-t / 0.12)) * std::min(1.0, 0.35 + t / 0.03);
            double v = 0.0;
            for (int k = 1; k <= harmonics; ++k) {
                const double x = double(k) / open;
                v += std::sin(double(k) * phase) / (double(k) * (1.0 + x * x)) * bandLimit(f * k);
            }
            const double env = std::min(1.0, t / 0.025) * (0.75 + 0.25 * std::exp(-t / 0.12)) * closing(t, length, release);
            const double s = 0.5 * gain * env * v;
            add(start + i, s * pl, s * pr);
        }
    }
}

void Synth::glide(double at, double hz0, double hz1, double length, double gain, double attack, double release,
                  int harmonics, double pan) {
    double pl, pr;
    panGains(pan, pl, pr);
    const std::size_t start = startFrame(at);
    const std::size_t n = std::size_t(length * kRate);
    double phase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        // Equal times cover equal musical intervals: from 220 to 440 the halfway pitch is about
        // 311, not 330. hz0 is a divisor and must not be 0.
        const double hz = hz0 * std::pow(hz1 / hz0, t / length);
        phase += 2.0 * kPi * hz / kRate;
        double v = 0.0;
        for (int k = 1; k <= harmonics; ++k) v += std::sin(double(k) * phase) / double(k) * bandLimit(hz * k);
        // The lower bounds keep an attack or release of 0 from dividing by zero.
        const double env = gain * std::min(1.0, t / std::max(attack, 1e-4)) * closing(t, length, std::max(release, 1e-3));
        add(start + i, env * v * pl, env * v * pr);
    }
}

void Synth::thud(double at, double hz, double length, double gain, double decay) {
    const std::size_t start = startFrame(at);
    const std::size_t n = std::size_t(length * kRate);
    const double ramp = closingRamp(length);
    double phase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        // The pitch starts at 2.2 times hz and drops quickly, like a struck drum skin: for 100 Hz
        // it is 220 at first and about 144 after 25 ms.
        phase += 2.0 * kPi * hz * (1.0 + 1.2 * std::exp(-t / 0.025)) / kRate;
        const double v = gain * std::sin(phase) * std::exp(-t * decay) * std::min(1.0, t / 0.001) * closing(t, length, ramp);
        add(start + i, v, v);
    }
}

void Synth::noise(double at, double length, double gain, double f0, double f1, double q, double attack, double decay,
                  unsigned seed, double pan, bool swell) {
    double pl, pr;
    panGains(pan, pl, pr);
    const std::size_t start = startFrame(at);
    const std::size_t n = std::size_t(length * kRate);
    // Equal seeds give equal noise, so layers meant to sound independent need different ones.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    // Stored because a bed sends the same samples through the filters twice.
    std::vector<double> raw(n);
    for (double& x : raw) x = u(rng);
    // A noise bed as long as a loop runs round it once first, so that its end meets its start.
    const bool bed = loop_ && n >= frames();
    // Two band-pass stages: skirts falling 12 dB an octave, so the noise keeps its colour.
    BandPass bp1, bp2;
    const auto filtered = [&](double x, double hz) { return bp2.step(bp1.step(x, hz, q), hz, q); };
    // The output is thrown away; only the filter states count. The recipes' beds also keep f0
    // equal to f1 and decay at 0, so that pitch and level match at the seam.
    if (bed)
        for (std::size_t i = 0; i < n; ++i) filtered(raw[i], f0 * std::pow(f1 / f0, double(i) / double(n)));
    const double ramp = closingRamp(length);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const double y = filtered(raw[i], f0 * std::pow(f1 / f0, t / length));
        double env = gain * std::exp(-t * decay);
        // On a bed these ramps would cut a dip into each turn of the loop.
        if (!bed) env *= std::min(1.0, t / std::max(attack, 1e-4)) * closing(t, length, ramp);
        // Half a sine wave over the length: silent at both ends, loudest in the middle.
        if (swell) env *= std::sin(kPi * std::min(1.0, t / length));
        add(start + i, env * y * pl, env * y * pr);
    }
}

void Synth::tremolo(double at, double length, double hz0, double hz1, double depth) {
    const std::size_t start = startFrame(at);
    // Limited to the frames after start, because the loop below writes to the buffers directly,
    // without the wrapping of add.
    const std::size_t n = std::min(std::size_t(length * kRate), frames() - std::min(frames(), start));
    double phase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        phase += 2.0 * kPi * (hz0 + (hz1 - hz0) * t / length) / kRate;
        // The gain swings from 1 down to 1 - depth and back. A loop needs whole swings to join up:
        // 4 Hz over 0.5 s makes exactly two.
        const double m = 1.0 - depth * (0.5 - 0.5 * std::cos(phase));
        left_[start + i] *= m;
        right_[start + i] *= m;
    }
}

void Synth::reverb(double wet, double room, double damp) {
    // The right room's delay lines are 23 samples longer, so the sides echo differently although
    // both hear the same mono input.
    Room l(room, damp, 0), r(room, damp, 23);
    const std::size_t n = frames();
    std::vector<double> wl(n), wr(n);
    // A loop runs the room round twice and keeps the second turn: its tail is the loop's own.
    for (int pass = loop_ ? 0 : 1; pass < 2; ++pass)
        for (std::size_t i = 0; i < n; ++i) {
            const double in = 0.015 * (left_[i] + right_[i]);
            wl[i] = l.step(in);
            wr[i] = r.step(in);
        }
    // Mixed in only after the passes above, since a loop's second turn must hear the same dry
    // signal as the first.
    for (std::size_t i = 0; i < n; ++i) {
        left_[i] = left_[i] * (1.0 - wet) + 3.0 * wet * wl[i];
        right_[i] = right_[i] * (1.0 - wet) + 3.0 * wet * wr[i];
    }
}

void Synth::master(double peakDb) {
    const std::size_t n = frames();
    if (n == 0) return;
    if (loop_) {
        for (auto* ch : {&left_, &right_}) {
            double mean = 0.0;
            // A loop loses its constant offset by its mean; a filter starting from rest would
            // treat the first frames differently and spoil the seam.
            for (double v : *ch) mean += v;
            mean /= double(n);
            for (double& v : *ch) v -= mean;
        }
        // Start where both channels are nearest to zero and move least.
        std::size_t best = 0;
        double bestCost = 1e300;
        for (std::size_t i = 0; i < n; ++i) {
            // Frame 0 is compared with the last frame, so the present seam competes on equal
            // terms.
            const std::size_t p = (i + n - 1) % n;
            const double cost = std::abs(left_[i]) + std::abs(right_[i]) + std::abs(left_[i] - left_[p]) +
                                std::abs(right_[i] - right_[p]);
            if (cost < bestCost) {
                bestCost = cost;
                best = i;
            }
        }
        // Turning a loop changes only where it begins. Both channels turn by the same count, or
        // left and right would drift apart.
        std::rotate(left_.begin(), left_.begin() + std::ptrdiff_t(best), left_.end());
        std::rotate(right_.begin(), right_.begin() + std::ptrdiff_t(best), right_.end());
    } else {
        // DC blocker (about 10 Hz), then a 1.5 ms fade in and a fade out over the last 30 ms.
        const double a = 1.0 - 2.0 * kPi * 10.0 / kRate;
        for (auto* ch : {&left_, &right_}) {
            double x1 = 0.0, y = 0.0;
            for (double& v : *ch) {
                // Only changes of the input get through, so a constant offset decays toward zero.
                y = a * (y + v - x1);
                x1 = v;
                v = y;
            }
        }
        // Each fade takes at most a quarter of the clip, so the two cannot overlap in a very short
        // one.
        const std::size_t in = std::min(n / 4, std::size_t(0.0015 * kRate));
        const std::size_t out = std::min(n / 4, std::size_t(0.03 * kRate));
        for (std::size_t i = 0; i < in; ++i) {
            const double g = 0.5 - 0.5 * std::cos(kPi * double(i) / double(in));
            left_[i] *= g;
            right_[i] *= g;
        }
        for (std::size_t i = 0; i < out; ++i) {
            const double g = 0.5 - 0.5 * std::cos(kPi * double(i) / double(out));
            // Counted back from the end, so the last frame is exactly 0.
            left_[n - 1 - i] *= g;
            right_[n - 1 - i] *= g;
        }
    }
    double peak = 0.0;
    for (std::size_t i = 0; i < n; ++i) peak = std::max({peak, std::abs(left_[i]), std::abs(right_[i])});
    // Both channels share one scale, which keeps the panning; -6 dB makes the peak about 0.501. A
    // silent clip gets 0 instead of a division by zero.
    const double scale = peak > 0.0 ? std::pow(10.0, peakDb / 20.0) / peak : 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        left_[i] *= scale;
        right_[i] *= scale;
    }
}

std::vector<std::int16_t> Synth::pcm() const {
    std::vector<std::int16_t> out(frames() * kChannels);
    // Clamping comes before the narrowing cast, which could not hold larger values: 1.5 becomes
    // 32767, and -1 becomes -32767.
    const auto q = [](double v) { return std::int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0)); };
    for (std::size_t i = 0; i < frames(); ++i) {
        out[2 * i] = q(left_[i]);
        out[2 * i + 1] = q(right_[i]);
    }
    return out;
}

}  // namespace sounds
