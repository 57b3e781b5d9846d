/*
 * Flattens engine statistics and round figures into two plain vectors, one combined by adding and
 * one by taking the larger value, and rebuilds them afterwards. The scalars go in first, then four
 * symbol tables. Merging works by position alone, and unpack reads the entries back with running
 * indexes. Nothing labels an entry, so pack and unpack must visit the values in the same order.
 */
#include "sim/Tally.hpp"

#include <algorithm>
#include <stdexcept>

namespace orv::sim {
namespace {

using Table = std::vector<std::vector<int64_t>>;

// The scalar layout, shared by pack and unpack so that the two cannot drift apart.
template <typename Stats, typename Figures, typename Rounds, typename Sum, typename Max>
void layout(Stats& st, Figures& base, Figures& free, Rounds& rd, Sum sum, Max max) {
    // The visitors decide the direction: pack passes ones that append, unpack ones that assign
    // through the reference. A new field needs a line here under the right visitor, sum for totals
    // that add up and max for records.
    sum(st.wonMoney);
    sum(st.lostMoney);
    sum(st.baseMoney);
    sum(st.totalFreeMoney);
    sum(st.totalNumberOfGames);
    sum(st.totalNumberOfFreeGames);
    sum(st.totalNumberOfFreeGameStarts);
    sum(st.totalNumberOfFreeGameRestarts);
    sum(st.baseGameHitRate);
    sum(st.freeGamesHitRate);
    sum(base.count);
    sum(base.sum);
    sum(base.sumOfSquares);
    sum(free.count);
    sum(free.sum);
    sum(free.sumOfSquares);
    sum(rd.rounds);
    sum(rd.freeGames);
    sum(rd.hitRounds);
    sum(rd.seriesRounds);
    sum(rd.won);
    sum(rd.wonSquares);
    for (auto& v : rd.bandRounds) sum(v);
    for (auto& v : rd.bandWon) sum(v);
    max(st.baseMaxWin);
    max(st.freeMaxWin);
    max(st.maxSingleRunFreeGames);
    max(st.maxCollapses);
    max(rd.maxRoundWin);
    max(rd.longestSeries);
}

void packTable(std::vector<__int128>& into, const Table& table, int64_t rows, int64_t symbols) {
    for (int64_t r = 0; r < rows; ++r)
        for (int64_t s = 0; s < symbols; ++s) {
            const auto ru = static_cast<size_t>(r);
            const auto su = static_cast<size_t>(s);
            // Missing cells are written as zero, so each table takes exactly rows * symbols
            // entries and the next one starts where unpack expects it.
            into.push_back(ru < table.size() && su < table[ru].size() ? table[ru][su] : 0);
        }
}

}  // namespace

void Tally::merge(const Tally& o) {
    // An empty tally is the neutral start: it takes over the other whole, table shape included.
    if (sums.empty() && maxima.empty()) {
        *this = o;
        return;
    }
    if (o.sums.size() != sums.size() || o.maxima.size() != maxima.size()) {
        throw std::logic_error("tallies of different games cannot be merged");
    }
    for (size_t i = 0; i < sums.size(); ++i) sums[i] += o.sums[i];
    for (size_t i = 0; i < maxima.size(); ++i) maxima[i] = std::max(maxima[i], o.maxima[i]);
}

Tally pack(const SlotFunc::models::EngineStatistics& st, const RoundStats& rounds) {
    Tally t;
    auto base = SlotFunc::simulation::OutcomeFigures::of(st.baseOutcomes);
    auto free = SlotFunc::simulation::OutcomeFigures::of(st.freeOutcomes);
    const RoundStats& rd = rounds;
    layout(st, base, free, rd, [&](const auto& v) { t.sums.push_back(static_cast<__int128>(v)); },
           [&](const auto& v) { t.maxima.push_back(static_cast<int64_t>(v)); });
    // The base money table sets the shape used for all four tables.
    t.rows = static_cast<int64_t>(st.baseSymbolMoney.size());
    t.symbols = st.baseSymbolMoney.empty() ? 0 : static_cast<int64_t>(st.baseSymbolMoney[0].size());
    for (const Table* table : {&st.baseSymbolMoney, &st.baseGameSymbolsHitRate, &st.freeSymbolMoney,
                               &st.freeGameSymbolsHitRate}) {
        packTable(t.sums, *table, t.rows, t.symbols);
    }
    return t;
}

Totals unpack(const Tally& t) {
    Totals out;
    // Sizing comes first, because the table loops below fill only cells that already exist.
    out.statistics.reset(static_cast<size_t>(t.rows), static_cast<size_t>(t.symbols));
    size_t si = 0;
    size_t mi = 0;
    layout(out.statistics, out.base, out.free, out.rounds,
           [&](auto& v) { v = static_cast<std::remove_reference_t<decltype(v)>>(t.sums.at(si++)); },
           [&](auto& v) { v = static_cast<std::remove_reference_t<decltype(v)>>(t.maxima.at(mi++)); });
    auto& st = out.statistics;
    for (Table* table : {&st.baseSymbolMoney, &st.baseGameSymbolsHitRate, &st.freeSymbolMoney,
                         &st.freeGameSymbolsHitRate}) {
        for (auto& row : *table)
            for (auto& cell : row) cell = static_cast<int64_t>(t.sums.at(si++));
    }
    return out;
}

}  // namespace orv::sim
