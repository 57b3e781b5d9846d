#pragma once
// Everything a run adds up, in one flat form that merges exactly: the engine's statistics (its
// console report), the outcome sums behind its means and deviations, and the paid-round figures.
// Threads merge their tallies in stream order; MPI ranks reduce the two vectors (sums with a
// 128-bit sum, maxima with max). pack/unpack are inverse for the figures the reports print.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "SlotFunc/EngineStatistics.hpp"
#include "SlotFunc/SimulationSupport.hpp"
#include "sim/RoundStats.hpp"

namespace orv::sim {

struct Tally {
    std::vector<__int128> sums;
    std::vector<int64_t> maxima;
    // Table shape, identical in every stream of one game.
    int64_t rows = 0;
    int64_t symbols = 0;

    void merge(const Tally& other);
    bool operator==(const Tally&) const = default;
};

// What a merged tally stands for.
struct Totals {
    SlotFunc::models::EngineStatistics statistics;  // outcome accumulators left empty: see base/free
    SlotFunc::simulation::OutcomeFigures base;
    SlotFunc::simulation::OutcomeFigures free;
    RoundStats rounds;
};

Tally pack(const SlotFunc::models::EngineStatistics& statistics, const RoundStats& rounds);
Totals unpack(const Tally& tally);

// The four money figures of a progress line, summed over streams.
struct ProgressSnapshot {
    int64_t wonMoney = 0;
    int64_t baseMoney = 0;
    int64_t freeMoney = 0;
    int64_t lostMoney = 0;
    void add(const ProgressSnapshot& o) {
        wonMoney += o.wonMoney;
        baseMoney += o.baseMoney;
        freeMoney += o.freeMoney;
        lostMoney += o.lostMoney;
    }
};

}  // namespace orv::sim
