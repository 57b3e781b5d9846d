#include "sound/SoundRecipes.hpp"

#include <cmath>
#include <random>
#include <vector>

#include "sound/SoundClips.hpp"

namespace sounds {

namespace {

// A mechanical click: a short band of noise with a small wooden knock under it.
void click(Synth& s, double at, double hz, double gain, unsigned seed, double pan = 0.0) {
    s.noise(at, 0.02, gain, hz * 2.2, hz * 1.8, 1.4, 0.0003, 260.0, seed, pan);
    s.struck(at, hz, 0.035, 0.6 * gain, Synth::kWood, pan);
}

// A reel coming to rest: the clack of the stop, the thud of the drum, the latch ringing briefly.
void reelStop(Synth& s, double at, double gain) {
    s.thud(at, 72.0, 0.15, gain, 28.0);
    s.noise(at, 0.025, 0.7 * gain, 2400.0, 1600.0, 1.2, 0.0005, 150.0, 11u);
    s.struck(at + 0.004, 640.0, 0.09, 0.35 * gain, Synth::kWood);
    s.struck(at + 0.004, 3150.0, 0.05, 0.10 * gain, Synth::kCoin, 0.2);
}

// Brass chord: each note a brass voice, the lowest a little louder.
void chord(Synth& s, double at, std::initializer_list<double> notes, double length, double gain,
           double brightness = 6.0) {
    double pan = -0.35;
    const double step = notes.size() > 1 ? 0.7 / double(notes.size() - 1) : 0.0;
    for (double n : notes) {
        s.brass(at, midiHz(n), length, gain, pan, 6.0, brightness);
        pan += step;
    }
}

// Chimes on the given notes, one every `step` seconds, moving from left to right.
void arpeggio(Synth& s, double at, std::initializer_list<double> notes, double step, double gain, double ring = 0.8) {
    double pan = -0.5;
    const double panStep = notes.size() > 1 ? 1.0 / double(notes.size() - 1) : 0.0;
    for (double n : notes) {
        s.struck(at, midiHz(n), ring, gain, Synth::kChime, pan);
        at += step;
        pan += panStep;
    }
}

// High chimes scattered over a stretch of time on the notes of a major pentatonic above root.
void sparkle(Synth& s, double at, double length, int count, double root, double gain, unsigned seed) {
    static constexpr int kPentatonic[] = {0, 2, 4, 7, 9, 12, 14, 16};
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> pan(-0.8, 0.8);
    for (int k = 0; k < count; ++k) {
        const double t = at + length * double(k) / double(count);
        s.struck(t, midiHz(root + kPentatonic[rng() % 8]), 0.35, gain, Synth::kChime, pan(rng));
    }
}

// The big-win fanfares: a pickup on the dominant, one more chord for each class above big, then
// the held tonic with timpani, a soft cymbal and sparkling chimes. Each class a whole tone higher.
void fanfare(Synth& s, int level) {
    const double root = 60.0 + 2.0 * level;  // C, D, E major
    double t = 0.0;
    for (int k = 0; k < 3; ++k) {
        chord(s, t, {root + 7.0, root + 7.0 - 12.0}, 0.11, 0.7, 7.0);
        t += 0.12;
    }
    for (int r = 0; r < level; ++r) {
        const double degree = r % 2 == 0 ? 5.0 : 7.0;  // IV, then V
        chord(s, t, {root + degree, root + degree + 4.0, root + degree + 7.0}, 0.30, 0.4);
        s.thud(t, midiHz(root + degree - 24.0), 0.3, 0.25, 9.0);
        t += 0.36;
    }
    const double hold = 1.3 + 0.2 * level;
    chord(s, t, {root, root + 4.0, root + 7.0, root + 12.0}, hold, 0.42);
    s.brass(t, midiHz(root - 12.0), hold, 0.4, 0.0, 4.0, 4.0);
    s.thud(t, midiHz(root - 24.0), 0.8, 0.9, 5.0);
    s.noise(t, 1.3, 0.16, 8000.0, 6000.0, 0.7, 0.004, 3.5, 40u + unsigned(level));
    sparkle(s, t + 0.05, hold - 0.2, 8 + 4 * level, root + 24.0, 0.12, 50u + unsigned(level));
    s.reverb(0.22, 0.75);
}

std::map<std::string, SoundRecipe, std::less<>> makeRecipes() {
    std::map<std::string, SoundRecipe, std::less<>> r;
    const auto add = [&r](std::string_view name, double seconds, bool loop, double peakDb, std::function<void(Synth&)> draw) {
        r.emplace(std::string(name), SoundRecipe{seconds, loop, peakDb, std::move(draw)});
    };

    add(kButtonClick, 0.05, false, -12.0, [](Synth& s) {
        click(s, 0.0, 1500.0, 1.0, 1u);
        s.thud(0.0, 190.0, 0.03, 0.3, 120.0);
    });
    add(kWheelTick, 0.035, false, -12.0, [](Synth& s) { click(s, 0.0, 2100.0, 1.0, 2u); });

    add(kReelStop, 0.16, false, -6.0, [](Synth& s) {
        reelStop(s, 0.0, 1.0);
        s.reverb(0.06, 0.3);
    });
    add(kSpinStart, 0.5, false, -8.0, [](Synth& s) {
        // The lever's clunk, then the reels' ratchet speeding up under a rising whirr.
        s.thud(0.0, 95.0, 0.12, 0.8, 30.0);
        s.noise(0.0, 0.03, 0.5, 1800.0, 1200.0, 1.2, 0.0005, 120.0, 3u);
        double t = 0.08, gap = 0.06, gain = 0.18;
        for (unsigned k = 0; t < 0.44; ++k) {
            click(s, t, 950.0 + 40.0 * (k % 3), gain, 20u + k, k % 2 ? 0.2 : -0.2);
            t += gap;
            gap = std::max(0.025, gap * 0.86);
            gain = std::min(0.34, gain * 1.08);
        }
        s.noise(0.05, 0.43, 0.3, 300.0, 1100.0, 2.0, 0.0, 0.0, 4u, 0.0, true);
        s.reverb(0.08, 0.4);
    });
    add(kReelsSpin, 0.5, true, -14.0, [](Synth& s) {
        // The reels turning: a soft whirr, the symbols' edges ticking past, a slow flutter.
        s.noise(0.0, 0.5, 1.0, 350.0, 350.0, 1.5, 0.0, 0.0, 17u);
        s.noise(0.0, 0.5, 0.3, 2500.0, 2500.0, 1.0, 0.0, 0.0, 18u);
        std::mt19937 rng(19u);
        std::uniform_real_distribution<double> gain(0.25, 0.45), jitter(-0.002, 0.002);
        for (int k = 0; k < 20; ++k)
            s.struck(0.025 * k + jitter(rng), k % 2 ? 1050.0 : 1180.0, 0.02, gain(rng), Synth::kWood, k % 2 ? 0.3 : -0.3);
        s.tremolo(0.0, 0.5, 4.0, 4.0, 0.2);
        s.reverb(0.08, 0.3);
    });
    add(kSpinEnd, 0.35, false, -10.0, [](Synth& s) {
        // A soft settling knock on the tonic and fifth: the result is in.
        s.struck(0.0, midiHz(60), 0.3, 0.8, Synth::kMallet, -0.2);
        s.struck(0.01, midiHz(67), 0.3, 0.6, Synth::kMallet, 0.2);
        s.thud(0.0, 80.0, 0.1, 0.4, 40.0);
        s.reverb(0.12, 0.5);
    });
    add(kAnticipation, 1.6, false, -8.0, [](Synth& s) {
        // Rising tension: a fifth climbing an octave, trembling faster, over a quickening heartbeat.
        s.glide(0.0, 220.0, 440.0, 1.55, 0.30, 0.15, 0.15, 6, -0.3);
        s.glide(0.0, 330.0, 660.0, 1.55, 0.20, 0.15, 0.15, 6, 0.3);
        s.noise(0.0, 1.55, 0.25, 500.0, 4000.0, 1.5, 0.0, 0.0, 5u, 0.0, true);
        s.tremolo(0.0, 1.55, 6.0, 18.0, 0.6);
        double t = 0.05, gap = 0.34;
        while (t < 1.4) {
            s.thud(t, 58.0, 0.14, 0.5, 22.0);
            t += gap;
            gap = std::max(0.12, gap * 0.82);
        }
        s.reverb(0.12, 0.6);
    });
    add(kLineShow, 0.7, false, -6.0, [](Synth& s) {
        s.struck(0.0, midiHz(79), 0.6, 0.8, Synth::kChime, -0.2);
        s.struck(0.07, midiHz(84), 0.6, 0.8, Synth::kChime, 0.2);
        s.struck(0.07, midiHz(96), 0.3, 0.15, Synth::kChime, 0.4);
        s.reverb(0.2, 0.6);
    });
    add(kFreeSpinsSymbolPop, 0.22, false, -6.0, [](Synth& s) {
        s.glide(0.0, 250.0, 900.0, 0.08, 0.6, 0.002, 0.06, 2);
        s.noise(0.0, 0.012, 0.3, 1500.0, 1500.0, 1.0, 0.0003, 300.0, 6u);
        s.struck(0.02, midiHz(91), 0.18, 0.25, Synth::kChime, 0.2);
        s.reverb(0.1, 0.4);
    });
    add(kFreeSpinsMoveSymbol, 0.45, false, -8.0, [](Synth& s) {
        s.noise(0.0, 0.42, 0.8, 400.0, 3500.0, 2.0, 0.0, 0.0, 7u, 0.0, true);
        s.glide(0.0, 350.0, 1400.0, 0.4, 0.12, 0.1, 0.15);
        s.reverb(0.15, 0.5);
    });
    add(kFreeSpinsTrigger, 2.2, false, -4.0, [](Synth& s) {
        // A rising sweep of chimes up G major, a held brass chord, chimes sparkling over it.
        arpeggio(s, 0.0, {67, 71, 74, 79, 83, 86, 91, 95}, 0.06, 0.35, 0.6);
        chord(s, 0.5, {67, 71, 74, 79}, 1.2, 0.3);
        s.thud(0.5, midiHz(43), 0.7, 0.7, 5.0);
        s.noise(0.45, 1.3, 0.06, 8000.0, 6000.0, 0.7, 0.2, 0.0, 8u, 0.0, true);
        sparkle(s, 0.6, 1.0, 14, 91.0, 0.1, 9u);
        s.reverb(0.25, 0.8);
    });
    add(kCountUp, 0.48, true, -10.0, [](Synth& s) {
        // Coins ticking, eight to the loop; the loop repeats for as long as the count runs.
        static constexpr double kNotes[] = {96, 98, 100, 103};
        for (int k = 0; k < 8; ++k)
            s.struck(0.06 * k, midiHz(kNotes[k % 4]), 0.05, k % 2 ? 0.8 : 1.0, Synth::kCoin, k % 2 ? 0.25 : -0.25);
        s.reverb(0.08, 0.3);
    });
    add(kWinBig, 2.4, false, -3.0, [](Synth& s) { fanfare(s, 0); });
    add(kWinMega, 3.0, false, -3.0, [](Synth& s) { fanfare(s, 1); });
    add(kWinSuper, 3.6, false, -3.0, [](Synth& s) { fanfare(s, 2); });
    add(kLevelUp, 1.8, false, -3.0, [](Synth& s) {
        // Ta-da: C major climbing, then the chord held with a bell on top.
        arpeggio(s, 0.0, {60, 64, 67}, 0.1, 0.5, 0.5);
        chord(s, 0.32, {60, 64, 67, 72}, 0.9, 0.35);
        s.brass(0.32, midiHz(48), 0.9, 0.35, 0.0, 4.0, 4.0);
        s.struck(0.32, midiHz(84), 1.0, 0.3, Synth::kBell, 0.3);
        s.thud(0.32, midiHz(36), 0.6, 0.6, 6.0);
        s.reverb(0.22, 0.7);
    });
    add(kCoinsCollect, 0.9, false, -5.0, [](Synth& s) {
        // A cascade of coins landing on the pile, quickening and thinning out.
        std::mt19937 rng(10u);
        std::uniform_real_distribution<double> hz(2000.0, 3400.0), pan(-0.5, 0.5), gap(0.035, 0.07);
        double t = 0.0, gain = 1.0;
        for (int k = 0; k < 12; ++k) {
            s.struck(t, hz(rng), 0.12, gain, Synth::kCoin, pan(rng));
            t += gap(rng);
            gain *= 0.9;
        }
        s.reverb(0.12, 0.4);
    });
    add(kWheelWin, 1.5, false, -4.0, [](Synth& s) {
        arpeggio(s, 0.0, {84, 88, 91, 96}, 0.08, 0.4, 0.7);
        chord(s, 0.32, {60, 64, 67}, 0.8, 0.25);
        for (double n : {72.0, 76.0, 79.0}) s.struck(0.32, midiHz(n), 1.0, 0.25, Synth::kBell);
        s.reverb(0.22, 0.7);
    });

    add(kBallRoll, 1.0, true, -9.0, [](Synth& s) {
        // A ball running in the wooden track: a low rumble, the grain of the wood, and a fine
        // rattle of small knocks; three swells a second as it goes round.
        s.noise(0.0, 1.0, 1.0, 180.0, 180.0, 1.2, 0.0, 0.0, 12u);
        s.noise(0.0, 1.0, 0.15, 1200.0, 1200.0, 0.8, 0.0, 0.0, 13u);
        std::mt19937 rng(14u);
        std::uniform_real_distribution<double> jitter(-0.008, 0.008), hz(1800.0, 2600.0), gain(0.1, 0.3);
        for (int k = 0; k < 22; ++k)
            s.struck(k / 22.0 + jitter(rng), hz(rng), 0.012, gain(rng), Synth::kWood);
        s.tremolo(0.0, 1.0, 3.0, 3.0, 0.3);
        s.reverb(0.1, 0.4);
    });
    add(kBallDrop, 3.2, false, -6.0, [](Synth& s) {
        // The ball leaves the track: its roll slows and fades, it strikes a deflector, bounces
        // closer and quieter, rattles in the pocket more and more slowly, and settles.
        s.noise(0.0, 1.1, 0.35, 180.0, 140.0, 1.2, 0.0, 1.8, 15u);
        double t = 0.0, gap = 0.05;
        while (t < 1.0) {
            s.struck(t, 2200.0 - 300.0 * t, 0.012, 0.12 * (1.0 - 0.7 * t), Synth::kWood);
            t += gap;
            gap *= 1.12;
        }
        static constexpr double kHits[][2] = {{1.0, 1.0}, {1.72, 0.7}, {1.93, 0.45}, {2.07, 0.32}, {2.17, 0.22}};
        unsigned seed = 16u;
        for (const auto& [at, g] : kHits) {
            s.struck(at, 1500.0 - 200.0 * g, 0.06, g, Synth::kWood);
            s.noise(at, 0.02, 0.6 * g, 3200.0, 2600.0, 1.2, 0.0003, 200.0, seed++);
            s.thud(at, 160.0, 0.06, 0.3 * g, 60.0);
        }
        t = 2.28, gap = 0.04;
        for (double g = 0.25; t < 2.95; g *= 0.85) {
            s.struck(t, 2600.0, 0.015, g, Synth::kWood, 0.1);
            t += gap;
            gap *= 1.3;
        }
        s.reverb(0.12, 0.5);
    });
    return r;
}

}  // namespace

const std::map<std::string, SoundRecipe, std::less<>>& soundRecipes() {
    static const auto all = makeRecipes();
    return all;
}

Synth render(const SoundRecipe& recipe) {
    Synth s(recipe.seconds, recipe.loop);
    recipe.draw(s);
    s.master(recipe.peakDb);
    return s;
}

}  // namespace sounds
