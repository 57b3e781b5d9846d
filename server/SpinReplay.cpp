#include "server/SpinReplay.hpp"

#include "SlotFunc/CasinoFunc.hpp"
#include "server/Titles.hpp"
#include "sim/Titles.hpp"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <charconv>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace orvanta::server {

namespace {

using SlotFunc::CasinoFunc;
using SlotFunc::ViewReal;

// The engine's stop draws, answered from a list: stop r for the r-th draw.
class ScriptedStops final : public SlotFunc::helper::MersenneTwister {
public:
    ScriptedStops() : MersenneTwister(1) {}
    std::vector<std::int32_t> stops;
    std::size_t next = 0;
    std::int32_t Next() override { return 0; }
    std::int32_t Next(std::int32_t) override { return next < stops.size() ? stops[next++] : 0; }
    std::int32_t Next(std::int32_t minValue, std::int32_t) override { return minValue; }
    double NextDouble() override { return 0.0; }
};

// The engine's outcome-shaping draw, fixed.
class ScriptedDraw final : public SlotFunc::helper::Random {
public:
    std::int32_t draw = 99;
    std::int32_t Next() override { return draw; }
    std::int32_t Next(std::int32_t) override { return draw; }
    std::int32_t Next(std::int32_t minValue, std::int32_t) override { return minValue; }
    double NextDouble() override { return 0.0; }
};

// One representative of every class of shaping draws the engine tells apart (no shaping from 90
// on; the shaped reel and the wild rules change at 2, 5, 20, 30, 35, 40 and 70). The unshaped
// draw comes first: most windows are plain strip windows.
constexpr std::int32_t kDraws[] = {99, 0, 2, 5, 20, 30, 35, 40, 70};
// More stop combinations than this for one window are not tried (only a forged window of many
// shaped reels comes near it).
constexpr std::size_t kMaxCombinations = 64;

bool parseWindow(std::string_view text, std::size_t reels, std::size_t rows, ViewReal& out,
                 std::string& why) {
    const auto j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_array() || j.size() != reels) {
        why = "extras_data is not a window of " + std::to_string(reels) + " reels";
        return false;
    }
    out.assign(reels, {});
    for (std::size_t r = 0; r < reels; ++r) {
        const auto& reel = j[r];
        if (!reel.is_array() || reel.size() != rows) {
            why = "reel " + std::to_string(r) + " of extras_data does not have " +
                  std::to_string(rows) + " rows";
            return false;
        }
        for (const auto& cell : reel) {
            if (!cell.is_number_integer() || cell.get<std::int64_t>() < -1 ||
                cell.get<std::int64_t>() > INT32_MAX) {
                why = "extras_data holds a cell that is not a strip position";
                return false;
            }
            out[r].push_back(static_cast<std::int32_t>(cell.get<std::int64_t>()));
        }
    }
    return true;
}

}  // namespace

// One engine of a title with its scripted draws.
struct Game {
    std::unique_ptr<CasinoFunc> engine;
    ScriptedStops* stops = nullptr;  // owned by the engine
    ScriptedDraw* draw = nullptr;    // owned by the engine
    std::int64_t bet = -1;
};

struct SpinReplay::Title {
    SlotFunc::CasinoSettings settings;
    std::string assetsRoot;
    std::size_t reels = 0, rows = 0;
    bool expanding = false;
    std::unique_ptr<Game> first;  // the engine set up at load: the definition the others share

    // Engines not in use; replays on several threads each take one (a new one is set up when all
    // are busy, so there are as many as replays ever ran at once).
    std::mutex mutex;
    std::vector<std::unique_ptr<Game>> idle;

    std::unique_ptr<Game> make() const {
        auto g = std::make_unique<Game>();
        g->engine = std::make_unique<CasinoFunc>(1);
        CasinoFunc& e = *g->engine;
        e.setLogSink([](const std::string&) {});
        e.setAssetsRoot(assetsRoot);
        e.SetupGame(settings, false);
        auto stops = std::make_unique<ScriptedStops>();
        auto draw = std::make_unique<ScriptedDraw>();
        g->stops = stops.get();
        g->draw = draw.get();
        e.setPRNG(std::move(stops));
        e.setShouldBeAWInRandom(std::move(draw));
        return g;
    }
    std::unique_ptr<Game> take() {
        {
            std::lock_guard lock(mutex);
            if (!idle.empty()) {
                auto g = std::move(idle.back());
                idle.pop_back();
                return g;
            }
        }
        return make();
    }
    void give(std::unique_ptr<Game> g) {
        std::lock_guard lock(mutex);
        idle.push_back(std::move(g));
    }

    bool choosable(std::int64_t symbol) const {
        const CasinoFunc& e = *first->engine;
        return symbol >= 0 && symbol < e.numberOfSymbols && !e.SCATTER_INDICES.count(symbol) &&
               !e.WILD_INDICES.count(symbol) && !e.WILD_SCATTER_INDICES.count(symbol);
    }

    // Stops of one reel under which the window can show `shown`: every row on the strip window,
    // or (shaped reels) the rows that are not all carry one replacement position and hold, at the
    // stop, a symbol the shaping replaces (one shown on the reel before, or a wild). Best first.
    std::vector<std::int32_t> candidates(const std::vector<std::int32_t>& strip,
                                         const std::vector<std::int32_t>& shown, bool mayBeShaped,
                                         const std::vector<std::int64_t>& before) const {
        std::vector<std::int32_t> out;
        const auto length = static_cast<std::int32_t>(strip.size());
        if (length == 0) return out;
        const CasinoFunc& e = *first->engine;
        auto replaceable = [&](std::int64_t symbol) {
            return e.WILD_INDICES.count(symbol) != 0 ||
                   std::find(before.begin(), before.end(), symbol) != before.end() ||
                   std::find(before.begin(), before.end(), SlotFunc::NO_SYMBOL_INDEX) != before.end();
        };
        auto fits = [&](std::int32_t p) {
            std::int32_t other = INT32_MIN;
            std::size_t on = 0;
            for (std::size_t k = 0; k < shown.size(); ++k) {
                const auto at = static_cast<std::int32_t>((p + static_cast<std::int64_t>(k)) % length);
                if (shown[k] == at) {
                    ++on;
                } else if (!mayBeShaped || (other != INT32_MIN && shown[k] != other) ||
                           !replaceable(strip[static_cast<std::size_t>(at)])) {
                    return std::size_t{0};
                } else {
                    other = shown[k];
                }
            }
            return on + 1;  // 0 means "does not fit"; more rows on the strip rank first
        };
        std::vector<std::pair<std::size_t, std::int32_t>> ranked;
        auto consider = [&](std::int32_t p) {
            for (const auto& [score, q] : ranked)
                if (q == p) return;
            if (const std::size_t score = fits(p)) ranked.emplace_back(score, p);
        };
        for (std::size_t k = 0; k < shown.size(); ++k)
            if (shown[k] >= 0 && shown[k] < length)
                consider(static_cast<std::int32_t>(((shown[k] - static_cast<std::int64_t>(k)) % length + length) % length));
        if (mayBeShaped && std::all_of(shown.begin(), shown.end(), [&](std::int32_t v) { return v == shown[0]; })) {
            // Every row may have been replaced: the stop itself does not show, and any stop whose
            // cells are all replaced gives the same window. A few are enough for the engine.
            std::size_t whole = 0;
            for (std::int32_t p = 0; p < length && whole < 4; ++p) {
                const std::size_t before_size = ranked.size();
                consider(p);
                if (ranked.size() > before_size && ranked.back().first == 1) ++whole;
                else if (ranked.size() > before_size) ranked.pop_back();
            }
        }
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [score, p] : ranked) out.push_back(p);
        return out;
    }
};

SpinReplay::SpinReplay() = default;
SpinReplay::~SpinReplay() = default;

std::shared_ptr<SpinReplay> SpinReplay::load(const std::string& assetsRoot) {
    std::shared_ptr<SpinReplay> replay(new SpinReplay());
    for (const orvanta::server::Title& title : allTitles()) {
        if (!title.isSlot()) continue;
        try {
            const orv::sim::TitleInfo* info = title.engine();
            if (!info) throw std::runtime_error("no engine title " + std::string(title.slotType));
            SlotFunc::CasinoSettings settings;
            orv::sim::applyTitle(settings, *info);
            auto t = std::make_unique<Title>();
            t->settings = settings;
            t->assetsRoot = assetsRoot;
            t->first = t->make();
            const CasinoFunc& e = *t->first->engine;
            t->reels = static_cast<std::size_t>(e.numberOfReels);
            t->rows = static_cast<std::size_t>(e.numberOfRows);
            t->expanding = e.jadeCodex || e.mageLedger;
            replay->titles_[title.id] = std::move(t);
        } catch (const std::exception& ex) {
            replay->missing_[title.id] = ex.what();
            spdlog::warn("title {} (slot {}) cannot be replayed, its spins are refused: {}",
                         title.name, title.id, ex.what());
        }
    }
    return replay;
}

bool SpinReplay::available(std::int32_t slotId) const { return titles_.count(slotId) != 0; }

std::string SpinReplay::missingReason(std::int32_t slotId) const {
    auto it = missing_.find(slotId);
    if (it != missing_.end()) return it->second;
    return available(slotId) ? std::string() : "not a slot title";
}

bool SpinReplay::hasExpandingSymbol(std::int32_t slotId) const {
    auto it = titles_.find(slotId);
    return it != titles_.end() && it->second->expanding;
}

ReplayedSpin SpinReplay::replay(std::int32_t slotId, std::int64_t bet, std::string_view extrasData,
                                const SeriesState& series, std::string_view reportedSymbol) const {
    ReplayedSpin out;
    auto it = titles_.find(slotId);
    if (it == titles_.end()) {
        out.why = "the title cannot be replayed: " + missingReason(slotId);
        return out;
    }
    Title& t = *it->second;
    ViewReal shown;
    if (!parseWindow(extrasData, t.reels, t.rows, shown, out.why)) {
        out.verdict = ReplayedSpin::Verdict::BadWindow;
        return out;
    }

    struct Lease {
        Title& title;
        std::unique_ptr<Game> game;
        ~Lease() { title.give(std::move(game)); }
    } lease{t, t.take()};
    Game& g = *lease.game;
    CasinoFunc& e = *g.engine;
    const bool freeGame = series.freeGamesOwed > 0;
    if (g.bet != bet) {
        e.setBetInCoins(bet);
        g.bet = bet;
    }
    if (t.expanding) {
        if (freeGame && t.choosable(series.expandingSymbol))
            e.setJadeCodexGameSymbol(static_cast<std::int32_t>(series.expandingSymbol));
        else
            e.resetJadeCodexGameSymbol();
    }

    // Stops per reel under which the strips show the window.
    const auto& strips = freeGame ? e.getFreeGameReels() : e.getBaseGameReels();
    std::vector<std::vector<std::int32_t>> options(t.reels);
    std::vector<std::int64_t> before;
    bool shapedShape = false;
    for (std::size_t r = 0; r < t.reels; ++r) {
        if (r >= strips.size()) {
            out.verdict = ReplayedSpin::Verdict::NotOnStrips;
            out.why = "the title has no strip for reel " + std::to_string(r);
            return out;
        }
        // Only paid games past the first reel are ever shaped.
        before.clear();
        if (r >= 1)
            for (const std::int32_t pos : shown[r - 1]) {
                const auto& prev = strips[r - 1];
                before.push_back(pos >= 0 && static_cast<std::size_t>(pos) < prev.size()
                                     ? prev[static_cast<std::size_t>(pos)]
                                     : SlotFunc::NO_SYMBOL_INDEX);
            }
        options[r] = t.candidates(strips[r], shown[r], !freeGame && r >= 1, before);
        if (options[r].empty()) {
            out.verdict = ReplayedSpin::Verdict::NotOnStrips;
            out.why = "reel " + std::to_string(r) + " of the window is not on the " +
                      (freeGame ? "free-game" : "base") + " strip";
            return out;
        }
        const auto& strip = strips[r];
        const auto length = static_cast<std::int64_t>(strip.size());
        for (std::size_t k = 0; k < shown[r].size(); ++k)
            if (shown[r][k] != static_cast<std::int32_t>((options[r][0] + static_cast<std::int64_t>(k)) % length))
                shapedShape = true;
    }

    // Every combination of the reels' stops (best first), each under every shaping class.
    std::vector<std::size_t> pick(t.reels, 0);
    std::size_t tried = 0;
    bool found = false;
    while (!found && tried < kMaxCombinations) {
        ++tried;
        for (const std::int32_t draw : kDraws) {
            // A plain strip window needs no shaping draw; a shaped one cannot come without one.
            if (draw == 99 && shapedShape) continue;
            if (draw != 99 && !shapedShape) break;
            g.stops->stops.clear();
            for (std::size_t r = 0; r < t.reels; ++r) g.stops->stops.push_back(options[r][pick[r]]);
            g.stops->next = 0;
            g.draw->draw = draw;
            e.setNumberOfFreeGamesLeft(series.freeGamesOwed);
            e.setTotalFreeSpinsMoneyWon(0);
            e.spinButtonClick(false);
            if (e.getSpinViewReal() == shown) {
                found = true;
                break;
            }
            if (freeGame) break;  // free games are never shaped
        }
        // Next combination (odometer over the reels' options).
        std::size_t r = 0;
        while (r < t.reels && ++pick[r] >= options[r].size()) pick[r++] = 0;
        if (r == t.reels) break;
    }
    if (!found) {
        out.verdict = ReplayedSpin::Verdict::NotOnStrips;
        out.why = "no stops of the strips show this window";
        return out;
    }
    out.verdict = ReplayedSpin::Verdict::Played;
    out.win = e.getSpinWin();
    out.freeGamesLeft = e.getNumberOfFreeGames();
    out.startsSeries = !freeGame && out.freeGamesLeft > 0;
    out.expandingSymbol = freeGame ? series.expandingSymbol : -1;
    if (t.expanding && out.startsSeries) {
        std::int64_t symbol = -1;
        const auto* first = reportedSymbol.data();
        const auto [end, ec] = std::from_chars(first, first + reportedSymbol.size(), symbol);
        if (ec != std::errc() || end != first + reportedSymbol.size() || !t.choosable(symbol)) {
            out.verdict = ReplayedSpin::Verdict::BadSymbol;
            out.why = "free_spins_data '" + std::string(reportedSymbol) +
                      "' is not a symbol the expanding-symbol choice can give";
            return out;
        }
        out.expandingSymbol = symbol;
    }
    if (out.freeGamesLeft == 0) out.expandingSymbol = -1;
    return out;
}

}  // namespace orvanta::server
