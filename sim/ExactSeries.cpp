// The player return from the base game's and the free games' exact sums.
#include "sim/ExactSeries.hpp"

namespace orv::sim {
namespace {

// a x b, or nothing when it would not fit 128 bits.
std::optional<__int128> times(__int128 a, __int128 b) {
    __int128 p;
    if (__builtin_mul_overflow(a, b, &p)) return std::nullopt;
    return p;
}

std::optional<__int128> plus(std::optional<__int128> a, std::optional<__int128> b) {
    __int128 s;
    if (!a || !b || __builtin_add_overflow(*a, *b, &s)) return std::nullopt;
    return s;
}

std::optional<__int128> times(std::optional<__int128> a, std::optional<__int128> b) {
    if (!a || !b) return std::nullopt;
    return times(*a, *b);
}

long double wide(__int128 x) { return static_cast<long double>(x); }

}  // namespace

double exactRatio(__int128 n, __int128 d) {
    if (d == 0) return 0.0;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    const __int128 q = n / d;
    const __int128 r = n % d;
    return static_cast<double>(wide(q) + wide(r) / wide(d));
}

PlayerReturn playerReturn(const SlotFunc::CasinoFunc& e, const ExactSums& base, const std::optional<FreeGameSums>& free) {
    PlayerReturn out;
    const __int128 bet = e.betInCoins;
    __int128 baseWeight = 100;  // the shaping draws
    for (const auto& strip : e.getBaseGameReels()) baseWeight *= static_cast<__int128>(strip.size() + 1);
    if (bet <= 0) {
        out.exact = true;
        return out;
    }
    if (base.weightedAward == 0 || !free) {
        // No base game starts a series.
        out.exact = true;
        out.rtp = exactRatio(base.weightedWin, baseWeight * bet);
        out.percent = exactRatio(base.weightedWin * 100, baseWeight * bet);
        return out;
    }
    if (!free->notExact.empty()) {
        out.note = "not exact for this rule: " + free->notExact;
        return out;
    }
    const __int128 games = free->combinations;
    const __int128 retrigger = free->weightedRetrigger;
    if (retrigger >= games) {
        out.note =
            "not exact for this rule: a free game adds one free game or more on average, so a series ends only at "
            "the engine's count limit";
        return out;
    }
    // Per paid game: base win + E[a] x w / (1 - x), with E[a] = award / baseWeight,
    // w = (m win + sum of the candidates' expanding pays) / (m games), x = retrigger / games:
    //   [win_b m (games - x_w) + award (m win + expanding)] / [baseWeight m (games - x_w) bet].
    const __int128 m = free->candidates.empty() ? 1 : static_cast<__int128>(free->candidates.size());
    const __int128 left = games - retrigger;
    std::optional<__int128> freeWin = times(m, free->weightedWin);
    for (__int128 x : free->weightedExpanding) freeWin = plus(freeWin, x);
    const auto numerator = plus(times(times(base.weightedWin, m), left), times(std::optional<__int128>(base.weightedAward), freeWin));
    const auto denominator = times(times(times(baseWeight, m), left), bet);
    const auto gamesNumerator = times(base.weightedAward, games);
    const auto gamesDenominator = times(baseWeight, left);
    out.exact = true;
    if (numerator && denominator && gamesNumerator && gamesDenominator) {
        out.rtp = exactRatio(*numerator, *denominator);
        const auto hundred = times(numerator, std::optional<__int128>(100));
        out.percent = hundred ? exactRatio(*hundred, *denominator) : out.rtp * 100;
        out.freeGamesPerPaidGame = exactRatio(*gamesNumerator, *gamesDenominator);
        return out;
    }
    // Too large for one fraction: the same expression in extended precision.
    out.roundedProduct = true;
    long double expanding = 0;
    for (__int128 x : free->weightedExpanding) expanding += wide(x);
    const long double w = (wide(m) * wide(free->weightedWin) + expanding) / (wide(m) * wide(games));
    const long double x = wide(retrigger) / wide(games);
    const long double a = wide(base.weightedAward) / wide(baseWeight);
    out.rtp = static_cast<double>((wide(base.weightedWin) / wide(baseWeight) + a * w / (1 - x)) / wide(bet));
    out.freeGamesPerPaidGame = static_cast<double>(a / (1 - x));
    out.percent = out.rtp * 100;
    return out;
}

}  // namespace orv::sim
