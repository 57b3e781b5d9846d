/*
 * Derives one win limit per slot title and answers queries from the stored results. load() sets up
 * a temporary engine for each title, boundOf() reduces its paytable and settings to a factor of
 * the line bet, and the engine is dropped. A title ends up with either a factor or a reason for
 * having none, and maxWin() scales the factor by the bet.
 */
#include "server/WinBounds.hpp"

#include "SlotFunc/CasinoFunc.hpp"
#include "sim/Titles.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace orvanta::server {

namespace {

using Wide = __int128;
constexpr Wide kInt64Max = std::numeric_limits<std::int64_t>::max();

// Caps only the upper end. Capping between multiplications keeps the next product within 128 bits.
Wide saturate(Wide v) { return std::min(v, kInt64Max); }


// For 3 rows and 5 reels this gives 3^5 = 243; an exponent of 0 gives 1.
Wide power(Wide base, int exponent) {
    Wide r = 1;
    for (int i = 0; i < exponent; ++i) r = saturate(r * base);
    return r;
}

std::int64_t boundOf(const SlotFunc::CasinoFunc& e) {
    Wide topPay = 0;
    for (const auto& row : e.getPayTable())
        for (auto pay : row) topPay = std::max<Wide>(topPay, pay);
    // Multipliers and sizes are raised to at least 1, so a setting left at 0 cannot wipe out a
    // term and make the bound too low.
    const Wide wildMultiplier = std::max(1, e.wildInLineMultiplier);
    const Wide scatterMultiplier = std::max(1, e.scatterMultiplier);
    const Wide freeMultiplier = std::max(1, e.freeGamesMultiplier);
    const int reels = std::max(1, e.numberOfReels);
    const int rows = std::max(1, e.numberOfRows);

    Wide line = 0;
    if (e.allLines) {
        // Each candidate pays its ways: the product over the reels of the cells that count. An
        // ordinary candidate counts at most every cell of a reel; a wild candidate counts its
        // cells twice (as wild and as itself). Candidates come from reel 0, or from the whole
        // screen in the free games of the two omnipath titles.
        const bool wholeScreen = e.omnipathFruits || e.omnipathFruitsTwo;
        const int wildKinds = static_cast<int>(e.WILD_INDICES.size() + e.WILD_SCATTER_INDICES.size());
        const Wide candidates = std::min(e.numberOfSymbols, wholeScreen ? reels * rows : rows);
        // Example with 3 rows, 5 reels, at least 3 symbols, one wild kind, top pay 100 and wild
        // multiplier 1: (3 x 243 + 1 x 7776) x 100 = 850500.
        line = saturate((candidates * power(rows, reels) + Wide(wildKinds) * power(2 * rows, reels)) *
                        topPay * wildMultiplier);
    } else {
        const bool bothWays = e.TwinEdgeScatterGame || e.TwinEdgeScatterGameAntler || e.sparkComets;
        line = Wide(std::max(0, e.numberOfLines)) * topPay * wildMultiplier * (bothWays ? 2 : 1);
    }
    // A title with wild scatters is counted by those alone; the plain scatter list is used only
    // when there are none.
    const auto& scatterSet = e.WILD_SCATTER_INDICES.empty() ? e.SCATTER_INDICES : e.WILD_SCATTER_INDICES;
    const Wide scatter = Wide(scatterSet.size()) * topPay * scatterMultiplier;
    const Wide expanding = (e.jadeCodex || e.mageLedger) ? topPay * freeMultiplier : 0;
    const bool multipliesWholeWin = e.flintSpray || e.duneDawn || e.zenithFlame || e.rangerPlay ||
                                    e.rangerPlay27 || e.zenithFlame27;
    Wide factor = saturate(line + scatter + expanding);
    // With 10 lines, top pay 500, one scatter symbol, other multipliers 1 and a free-games
    // multiplier of 3: (5000 + 500) x 3 = 16500. The expanding titles' flags are not in the list
    // above, as their term already contains the multiplier.
    if (multipliesWholeWin) factor = saturate(factor * freeMultiplier);
    return static_cast<std::int64_t>(factor);
}

}  // namespace

WinBounds WinBounds::load(const std::string& assetsRoot) {
    WinBounds bounds;
    for (const Title& title : allTitles()) {
        // Roulette gets neither a factor nor a reason, so for its id maxWin() is empty and
        // missingReason() is too.
        if (!title.isSlot()) continue;
        // The try block is inside the loop, so a title that fails to load does not stop the
        // others.
        try {
            const orv::sim::TitleInfo* engineTitle = title.engine();
            if (!engineTitle) throw std::runtime_error("no engine title " + std::string(title.slotType));
            // The engine as the title's controller sets it up on the client.
            SlotFunc::CasinoSettings settings;
            orv::sim::applyTitle(settings, *engineTitle);
            SlotFunc::CasinoFunc engine(1);
            engine.setLogSink([](const std::string&) {});
            engine.setAssetsRoot(assetsRoot);
            engine.SetupGame(settings, false);
            // Must come after SetupGame, as the bound is read from the engine's loaded state.
            const auto factor = boundOf(engine);
            bounds.factors_[title.id] = factor;
            spdlog::info("title {} (slot {}): win bound {} x line bet", title.name, title.id,
                         factor);
        } catch (const std::exception& e) {
            bounds.missing_[title.id] = e.what();
            spdlog::warn("title {} (slot {}) has no win bound: {}",
                         title.name, title.id, e.what());
        }
    }
    return bounds;
}

std::optional<std::int64_t> WinBounds::factor(std::int32_t slotId) const {
    auto it = factors_.find(slotId);
    if (it == factors_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::int64_t> WinBounds::maxWin(std::int32_t slotId, std::int64_t bet) const {
    auto f = factor(slotId);
    if (!f) return std::nullopt;
    if (bet <= 0) return 0;
    // The division truncates before multiplying: with a factor of 1000, a bet of 25 allows 2 x
    // 1000 = 2000, and bets of 1 to 9 allow 0.
    return static_cast<std::int64_t>(saturate(Wide(*f) * (bet / 10)));
}

std::string WinBounds::missingReason(std::int32_t slotId) const {
    auto it = missing_.find(slotId);
    return it == missing_.end() ? std::string() : it->second;
}

}  // namespace orvanta::server
