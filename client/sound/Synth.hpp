// The build's small synthesiser: a stereo buffer at the mixer's rate that voices are mixed into,
// a room reverb, and the mastering that every clip goes through before it is written.
//
//   Synth s(0.6);                                    // 0.6 s, one-shot
//   s.struck(0.0, midiHz(76), 0.5, 1.0, Synth::kChime, 0.2);   // at, Hz, length, gain, partials, pan
//   s.reverb(0.2);
//   s.master(-4.0);                                  // peak at -4 dBFS, edges at zero, no DC
//
// Every voice is band-limited: no partial at or above 0.45 of the rate is drawn (partials fade out
// from 0.40), so high notes do not alias. Every voice ends at zero: its envelope closes with a short
// ramp at the end of its length, so a note that is cut never clicks. A looping buffer (loop = true)
// wraps what is drawn past its end back to its start, runs its filters and reverb round the loop
// until they repeat, and master() turns the loop to start where it is quietest, so it repeats
// without a seam.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sounds {

class Synth {
public:
    static constexpr int kRate = 44100;  // what the mixer opens (SdlAudioBackend)
    static constexpr int kChannels = 2;

    // A partial of a struck sound: frequency ratio, amplitude, decay rate (1/s).
    struct Partial {
        double ratio, amp, decay;
    };
    using Partials = std::vector<Partial>;
    // A chime (a glockenspiel bar's modes, softened, with an octave for a consonant brightness), a bell, a coin, a wooden block, a soft
    // marimba-like mallet.
    static const Partials kChime, kBell, kCoin, kWood, kMallet;

    explicit Synth(double seconds, bool loop = false);

    std::size_t frames() const { return left_.size(); }
    double seconds() const { return double(frames()) / kRate; }
    bool loops() const { return loop_; }

    // A struck or plucked sound: partials decaying on their own, a 2 ms attack, hz * ratio each.
    void struck(double at, double hz, double length, double gain, const Partials& partials, double pan = 0.0);
    // A brass-like note: a band-limited sawtooth whose brightness opens on the attack and settles,
    // with a slow vibrato after the attack; detune (cents) adds a second voice for a chorus.
    void brass(double at, double hz, double length, double gain, double pan = 0.0, double detune = 6.0,
               double brightness = 6.0);
    // A tone gliding from hz0 to hz1 (exponentially), with harmonics 1..harmonics at 1/k, under an
    // attack and a release.
    void glide(double at, double hz0, double hz1, double length, double gain, double attack, double release,
               int harmonics = 1, double pan = 0.0);
    // A low thud: a sine falling from 2.2 hz to hz in 25 ms, decaying at `decay`.
    void thud(double at, double hz, double length, double gain, double decay = 30.0);
    // Noise through two band-pass stages (quality q) whose centre moves from f0 to f1, under an attack and an
    // exponential decay (decay 0: held) or a swell (rising and falling over the length).
    void noise(double at, double length, double gain, double f0, double f1, double q, double attack, double decay,
               unsigned seed, double pan = 0.0, bool swell = false);
    // Multiplies the buffer from `at` on by a tremolo of rate hz (depth 0..1).
    void tremolo(double at, double length, double hz0, double hz1, double depth);

    // A stereo room: wet is the share of the reverberated signal, room its size (0..1).
    void reverb(double wet, double room = 0.7, double damp = 0.35);
    // Removes DC, brings the edges to zero (loops: turns to the quietest point) and scales the
    // peak to peakDb dBFS.
    void master(double peakDb);

    // Interleaved 16-bit samples, left first.
    std::vector<std::int16_t> pcm() const;

private:
    std::size_t startFrame(double at) const;
    void add(std::size_t frame, double l, double r);
    static void panGains(double pan, double& l, double& r);

    std::vector<double> left_, right_;
    bool loop_;
};

double midiHz(double note);

}  // namespace sounds
