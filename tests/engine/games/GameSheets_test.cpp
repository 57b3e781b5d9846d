// The eighteen titles' shipped sheets, loaded through the engine's resource path exactly as each
// title's controller sets the engine up, and played for a short while: every sheet set must load,
// match its controller's settings, pay in a sane range, and show the title's own rule in play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "SlotFunc/CasinoFunc.hpp"
#include "sim/Titles.hpp"

namespace {

using SlotFunc::CasinoFunc;
using SlotFunc::CasinoSettings;
using SlotFunc::View;

constexpr int64_t kBet = 10;  // every controller starts at 10 coins: line bet and total bet 1

std::string assetsRoot() {
    const char* env = std::getenv("ORVANTA_ASSETS");
    return env != nullptr && *env != '\0' ? env : ORVANTA_TEST_ASSETS_DIR;
}

const orv::sim::TitleInfo& title(std::string_view name) {
    const auto* t = orv::sim::findTitle(name);
    if (t == nullptr) throw std::runtime_error("unknown title " + std::string(name));
    return *t;
}

// An engine set up as the title's controller does it, with seeded random sources.
std::unique_ptr<CasinoFunc> load(std::string_view name, uint32_t seed = 7) {
    CasinoSettings settings;
    orv::sim::applyTitle(settings, title(name));
    auto engine = std::make_unique<CasinoFunc>(static_cast<int32_t>(seed));
    engine->setAssetsRoot(assetsRoot());
    engine->setShouldBeAWInRandom(std::make_unique<SlotFunc::helper::TimeSeededRandom>(seed * 31 + 1));
    auto counter = std::make_shared<uint64_t>(seed * 977);
    engine->setPlatformRandomFactory([counter] {
        return std::make_unique<SlotFunc::helper::TimeSeededRandom>(++*counter);
    });
    engine->SetupGame(settings, false);
    engine->setBetInCoins(kBet);
    return engine;
}

bool expandingTitle(const CasinoFunc& e) { return e.jadeCodex || e.mageLedger; }

const std::set<int64_t>& scatterSet(const CasinoFunc& e) {
    return e.WILD_SCATTER_INDICES.empty() ? e.SCATTER_INDICES : e.WILD_SCATTER_INDICES;
}

int64_t payFor(const CasinoFunc& e, int32_t count, int64_t symbol) {
    return e.paytable[static_cast<size_t>(e.numberOfReels - count)][static_cast<size_t>(symbol)];
}

int countOf(const View& v, int64_t symbol) {
    int n = 0;
    for (const auto& reel : v) n += static_cast<int>(std::count(reel.begin(), reel.end(), symbol));
    return n;
}

bool isBlanked(const CasinoFunc& e, size_t reel, size_t row) {
    if (!e.sunGaze && !e.sunGazeTwo) return false;
    return ((reel == 0 || reel == 4) && row <= 1) || ((reel == 1 || reel == 3) && row == 0);
}

// Paid rounds as the client plays them: a base game, then every free game it starts. The
// expanding-symbol titles choose their symbol when a series starts and drop it when it ends,
// as their reel controller does.
struct Rounds {
    int64_t rounds = 0, won = 0, hits = 0, series = 0, freeGames = 0, maxWin = 0;
    long double wonSquares = 0;

    void play(CasinoFunc& e, int64_t n) {
        for (int64_t i = 0; i < n; ++i) {
            e.spinButtonClick(false);
            int64_t win = e.getSpinWin();
            if (e.getNumberOfFreeGames() > 0) {
                ++series;
                if (expandingTitle(e)) e.getNumberOfRandomSymbolsForJadeCodexFreeGame(5);
                while (e.getNumberOfFreeGames() > 0) {
                    e.spinButtonClick(false);
                    win += e.getSpinWin();
                    ++freeGames;
                }
                e.resetJadeCodexGameSymbol();
            }
            ++rounds;
            won += win;
            hits += win > 0 ? 1 : 0;
            wonSquares += static_cast<long double>(win) * static_cast<long double>(win);
            maxWin = std::max(maxWin, win);
        }
    }
    void merge(const Rounds& o) {
        rounds += o.rounds, won += o.won, hits += o.hits, series += o.series, freeGames += o.freeGames;
        wonSquares += o.wonSquares;
        maxWin = std::max(maxWin, o.maxWin);
    }
    double playerReturn() const { return static_cast<double>(won) / static_cast<double>(rounds * kBet); }
    double hitFrequency() const { return static_cast<double>(hits) / static_cast<double>(rounds); }
};

// ---------------------------------------------------------------------------------------------
// Every title: the sheets load, agree with the controller and play in a sane range.

class EveryTitle : public ::testing::TestWithParam<std::string_view> {};

TEST_P(EveryTitle, SheetsMatchTheControllerAndPlay) {
    const auto& info = title(GetParam());
    auto e = load(info.name);

    const bool threeByThree = info.name.starts_with("ZenithFlame") || info.name == "RangerPlay";
    const bool pyramid = info.name.starts_with("SunGaze");
    EXPECT_EQ(e->numberOfReels, threeByThree ? 3 : 5);
    EXPECT_EQ(e->numberOfRows, pyramid ? 5 : 3);
    EXPECT_EQ(e->numberOfLines, info.lines);
    EXPECT_EQ(e->freeGamesMultiplier, info.freeGamesMultiplier);
    EXPECT_EQ(e->scatterMultiplier, 1);
    EXPECT_EQ(e->maxScattersOnScreen, std::min(5, e->numberOfReels));
    ASSERT_EQ(e->getLines().size(), static_cast<size_t>(info.lines));
    if (!info.allLines) {
        std::set<std::vector<int32_t>> distinct(e->getLines().begin(), e->getLines().end());
        EXPECT_EQ(distinct.size(), e->getLines().size()) << "two paylines are the same";
    }

    // One row per symbol, unique names, the symbol number is its index (the presentation's id).
    const auto& names = e->getSymbolNames();
    ASSERT_EQ(names.size(), static_cast<size_t>(e->numberOfSymbols));
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(e->getSymbolNumbers()[i], static_cast<int64_t>(i));

    // Wilds only where the title substitutes; a wild for the titles whose rule needs one.
    const bool noWilds = info.wildsOff.value_or(false) && !info.allLines;
    if (noWilds) {
        EXPECT_TRUE(e->WILD_INDICES.empty() && e->WILD_SCATTER_INDICES.empty()) << "wilds are off";
    }
    if (pyramid || info.flag.starts_with("cinderline")) {
        ASSERT_FALSE(e->WILD_INDICES.empty());
        EXPECT_NE(*e->WILD_INDICES.rbegin(), 0) << "the rule's wild must not be symbol 0";
    }
    // A free-game title's scatter pays for three, so three of them can start the series.
    if (!info.freeOff) {
        ASSERT_FALSE(scatterSet(*e).empty());
        EXPECT_GE(payFor(*e, 3, *scatterSet(*e).begin()), 1);
    }
    for (const auto& strip : e->getBaseGameReels()) EXPECT_GE(strip.size(), 10u);
    for (const auto& strip : e->getFreeGameReels()) EXPECT_GE(strip.size(), 10u);

    Rounds r;
    r.play(*e, 6000);
    EXPECT_GT(r.playerReturn(), 0.5) << "return far below target";
    EXPECT_LT(r.playerReturn(), 1.6) << "return far above target";
    EXPECT_GT(r.hitFrequency(), 0.10);
    EXPECT_LT(r.hitFrequency(), 0.60);
    if (info.freeOff) EXPECT_EQ(r.series, 0);
    else EXPECT_GT(r.series, 0) << "no free-game series in 6000 paid games";
}

std::vector<std::string_view> allTitles() {
    std::vector<std::string_view> out;
    for (const auto& t : orv::sim::titles()) out.push_back(t.name);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Titles, EveryTitle, ::testing::ValuesIn(allTitles()),
                         [](const auto& p) { return std::string(p.param); });

// Plays base games until one starts a series; returns false when none does within `limit`.
bool playUntilSeries(CasinoFunc& e, int limit) {
    for (int i = 0; i < limit; ++i) {
        e.spinButtonClick(false);
        if (e.getNumberOfFreeGames() > 0) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Three or more scatters start the title's series with its own number of free games.

struct SeriesCase {
    std::string_view name;
    int32_t games;
};

class SeriesStart : public ::testing::TestWithParam<SeriesCase> {};

TEST_P(SeriesStart, ThreeScattersStartTheTitlesSeries) {
    auto e = load(GetParam().name, 11);
    ASSERT_TRUE(playUntilSeries(*e, 20000));
    EXPECT_EQ(e->getNumberOfFreeGames(), GetParam().games);
    const auto& row = e->getScatterStatistics().at(0);
    EXPECT_GE(row[0], 3);
    EXPECT_TRUE(scatterSet(*e).contains(row[1]));
}

INSTANTIATE_TEST_SUITE_P(Titles, SeriesStart,
                         ::testing::Values(SeriesCase{"JadeCodex", 10}, SeriesCase{"MageLedger", 10},
                                           SeriesCase{"FlintSpray", 15}, SeriesCase{"DuneDawn", 15},
                                           SeriesCase{"OmnipathFruits", 5}, SeriesCase{"OmnipathFruitsTwo", 5},
                                           SeriesCase{"SunGaze", 3}, SeriesCase{"SunGazeTwo", 3},
                                           SeriesCase{"TwinEdge20", 10}, SeriesCase{"TwinEdgeAntler20", 10}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------------------------
// JadeCodex, MageLedger: the expanding symbol pays anywhere, on the total bet, times 10.

class ExpandingSymbol : public ::testing::TestWithParam<std::string_view> {};

TEST_P(ExpandingSymbol, ChosenSymbolPaysAnywhereTimesTheMultiplier) {
    auto e = load(GetParam(), 5);
    const auto& ordinary = e->SYMBOLS_NUMBERS_WITHOUT_SCATTER_AND_WILD;
    int paid = 0;
    for (int i = 0; i < 1200; ++i) {
        const int64_t s = ordinary[static_cast<size_t>(i) % ordinary.size()];
        e->setJadeCodexGameSymbol(static_cast<int32_t>(s));
        e->setNumberOfFreeGamesLeft(1);
        e->spinButtonClick(false);
        const int32_t c = std::min(countOf(e->getSpinView(), s), e->maxScattersOnScreen);
        const int64_t expected = e->totalBet * payFor(*e, c, s) * e->freeGamesMultiplier;
        const auto& row = e->getFreeSymbolMoneyCurrentSpin().at(0);
        if (expected >= 1) {
            ++paid;
            EXPECT_EQ(row[0], c);
            EXPECT_EQ(row[1], s);
            EXPECT_EQ(row[2], expected);
            EXPECT_GE(e->getSpinWin(), expected);
        } else {
            EXPECT_EQ(row[2], 0);
        }
        EXPECT_EQ(e->getSpinData().totalWin, e->getSpinWin());
        e->setNumberOfFreeGamesLeft(0);
    }
    EXPECT_GT(paid, 20) << "the expanding symbol hardly ever pays";
    // Every symbol the choice can land on pays from three anywhere.
    for (int64_t s : ordinary) EXPECT_GE(payFor(*e, 3, s), 1) << e->getSymbolNames()[static_cast<size_t>(s)];
}

INSTANTIATE_TEST_SUITE_P(Titles, ExpandingSymbol, ::testing::Values("JadeCodex", "MageLedger"),
                         [](const auto& p) { return std::string(p.param); });

// ---------------------------------------------------------------------------------------------
// FlintSpray, DuneDawn: every free-game win is tripled.

class TripledFreeGames : public ::testing::TestWithParam<std::string_view> {};

TEST_P(TripledFreeGames, FreeGameWinIsTheCleanWinTimesThree) {
    auto e = load(GetParam(), 9);
    int wins = 0;
    for (int i = 0; i < 600; ++i) {
        e->setNumberOfFreeGamesLeft(1);
        e->spinButtonClick(false);
        const auto& d = e->getSpinData();
        EXPECT_EQ(d.multiplier, 3);
        EXPECT_EQ(d.totalWin, d.cleanWin * 3);
        EXPECT_EQ(e->getSpinWin(), d.totalWin);
        wins += d.cleanWin > 0 ? 1 : 0;
        e->setNumberOfFreeGamesLeft(0);
    }
    EXPECT_GT(wins, 60);
}

INSTANTIATE_TEST_SUITE_P(Titles, TripledFreeGames, ::testing::Values("FlintSpray", "DuneDawn"),
                         [](const auto& p) { return std::string(p.param); });

// ---------------------------------------------------------------------------------------------
// The 3x3 titles: a screen of one symbol triples the win, and nothing else does.

class FullScreen : public ::testing::TestWithParam<std::string_view> {};

TEST_P(FullScreen, OneSymbolEverywhereTriplesTheWin) {
    auto e = load(GetParam(), 3);
    const auto& strips = e->getBaseGameReels();
    const int rows = e->numberOfRows;
    // A symbol stacked a full window high on every reel; the sheets must offer at least one.
    int64_t stacked = -1;
    std::vector<int32_t> stops;
    for (int64_t s : e->SYMBOLS_NUMBERS_WITHOUT_SCATTER_AND_WILD) {
        stops.clear();
        for (const auto& strip : strips) {
            const int L = static_cast<int>(strip.size());
            for (int p = 0; p < L; ++p) {
                bool all = true;
                for (int k = 0; k < rows; ++k) all = all && strip[static_cast<size_t>((p + k) % L)] == s;
                if (all) {
                    stops.push_back(p);
                    break;
                }
            }
        }
        if (stops.size() == strips.size()) {
            stacked = s;
            break;
        }
    }
    ASSERT_GE(stacked, 0) << "no symbol fills the whole screen";
    e->reelsStops = stops;
    e->spinButtonClick(true);
    ASSERT_EQ(countOf(e->getSpinView(), stacked), e->numberOfReels * rows);
    const auto& d = e->getSpinData();
    EXPECT_TRUE(d.trigger);
    EXPECT_EQ(d.multiplier, 3);
    EXPECT_GT(d.cleanWin, 0);
    EXPECT_EQ(d.totalWin, d.cleanWin * 3);
    EXPECT_EQ(e->getSpinWin(), d.totalWin);

    // In random play only full screens are multiplied.
    for (int i = 0; i < 8000; ++i) {
        e->spinButtonClick(false);
        const auto& v = e->getSpinView();
        const bool full = countOf(v, v[0][0]) == e->numberOfReels * rows;
        const auto& g = e->getSpinData();
        EXPECT_EQ(g.multiplier, full ? 3 : 0);
        EXPECT_EQ(g.totalWin, full ? g.cleanWin * 3 : g.cleanWin);
        if (HasFailure()) break;
    }
}

INSTANTIATE_TEST_SUITE_P(Titles, FullScreen,
                         ::testing::Values("ZenithFlame", "RangerPlay", "ZenithFlame27", "ZenithFlame27_2"),
                         [](const auto& p) { return std::string(p.param); });

TEST(FullScreen, TwentySevenLineTitlesPayEveryPathAcrossTheReels) {
    for (auto name : {"ZenithFlame27", "ZenithFlame27_2"}) {
        auto e = load(name);
        std::set<std::vector<int32_t>> paths(e->getLines().begin(), e->getLines().end());
        EXPECT_EQ(paths.size(), 27u) << name;
    }
}

// ---------------------------------------------------------------------------------------------
// SunGaze, SunGazeTwo: the six corner cells never pay; free games have a middle reel of wilds.

class Pyramid : public ::testing::TestWithParam<std::string_view> {};

TEST_P(Pyramid, CornerCellsAreBlankAndFreeGamesFillTheMiddleReel) {
    auto e = load(GetParam(), 13);
    ASSERT_FALSE(e->SCATTER_INDICES.empty());
    ASSERT_FALSE(e->WILD_INDICES.empty());
    const int64_t scatter = *e->SCATTER_INDICES.begin();
    int counted = 0;
    for (int i = 0; i < 3000; ++i) {
        e->spinButtonClick(false);
        const auto& v = e->getSpinView();
        int visible = 0;
        for (size_t r = 0; r < v.size(); ++r)
            for (size_t k = 0; k < v[r].size(); ++k)
                if (v[r][k] == scatter && !isBlanked(*e, r, k)) ++visible;
        const auto& row = e->getScatterStatistics().at(0);
        if (row[2] > 0) {
            EXPECT_EQ(row[0], std::min(visible, e->maxScattersOnScreen));
            ++counted;
        }
        if (const auto* ways = e->getGlobalSymbolsAllLines()) {
            for (const auto& [symbol, rec] : *ways)
                for (size_t r = 0; r < rec.symbolsLineInsideReels.size(); ++r)
                    for (size_t k = 0; k < rec.symbolsLineInsideReels[r].size(); ++k)
                        if (isBlanked(*e, r, k)) {
                            EXPECT_EQ(rec.symbolsLineInsideReels[r][k], -1);
                        }
        }
        e->setNumberOfFreeGamesLeft(0);
        if (HasFailure()) break;
    }
    EXPECT_GT(counted, 0);

    const int64_t wild = *e->WILD_INDICES.rbegin();
    const auto& freeMiddle = e->getFreeGameReels()[2];
    for (int i = 0; i < 300; ++i) {
        e->setNumberOfFreeGamesLeft(1);
        e->spinButtonClick(false);
        const auto& v = e->getSpinView();
        const auto& real = e->getSpinViewReal();
        for (size_t k = 0; k < v[2].size(); ++k) {
            EXPECT_EQ(v[2][k], wild);
            EXPECT_EQ(real[2][k], (real[2][0] + static_cast<int32_t>(k)) % static_cast<int32_t>(freeMiddle.size()))
                << "the middle reel keeps its drawn strip positions";
        }
        e->setNumberOfFreeGamesLeft(0);
        if (HasFailure()) break;
    }
}

INSTANTIATE_TEST_SUITE_P(Titles, Pyramid, ::testing::Values("SunGaze", "SunGazeTwo"),
                         [](const auto& p) { return std::string(p.param); });

// ---------------------------------------------------------------------------------------------
// TwinEdge20, TwinEdgeAntler20: free games pay from both sides, base games only from the left.

// A payline win read right to left is listed with one entry per reel, -1 on the reels it skips.
int rightToLeftWins(const CasinoFunc& e) {
    int n = 0;
    for (const auto& list : e.getWinners())
        if (static_cast<int32_t>(list.size()) == e.numberOfReels && list.front() == -1 && list.back() != -1) ++n;
    return n;
}

class BothWays : public ::testing::TestWithParam<std::string_view> {};

TEST_P(BothWays, OnlyFreeGamesPayFromTheRight) {
    auto e = load(GetParam(), 17);
    for (int i = 0; i < 3000; ++i) {
        e->spinButtonClick(false);
        if (e->getScatterStatistics().at(0)[2] == 0) {
            EXPECT_EQ(rightToLeftWins(*e), 0);
        }
        e->setNumberOfFreeGamesLeft(0);
    }
    int fromRight = 0;
    for (int i = 0; i < 800; ++i) {
        e->setNumberOfFreeGamesLeft(1);
        e->spinButtonClick(false);
        if (e->getScatterStatistics().at(0)[2] == 0) fromRight += rightToLeftWins(*e);
        e->setNumberOfFreeGamesLeft(0);
    }
    EXPECT_GT(fromRight, 20);
}

INSTANTIATE_TEST_SUITE_P(Titles, BothWays, ::testing::Values("TwinEdge20", "TwinEdgeAntler20"),
                         [](const auto& p) { return std::string(p.param); });

// ---------------------------------------------------------------------------------------------
// Cinderline titles: a wild fills its reel (Cinderline20, Runestones) or grows into a three by
// three block (the two Tallreach titles); none of them plays free games.

class ExtendingWilds : public ::testing::TestWithParam<std::string_view> {};

TEST_P(ExtendingWilds, WildsGrowInTheEvaluatedView) {
    auto e = load(GetParam(), 19);
    const bool block = e->cinderlineTallreach || e->cinderlineTallreachTrident;
    ASSERT_FALSE(e->WILD_INDICES.empty());
    const int64_t w = *e->WILD_INDICES.rbegin();
    const int reels = e->numberOfReels, rows = e->numberOfRows;
    int grown = 0;
    for (int i = 0; i < 6000; ++i) {
        e->spinButtonClick(false);
        EXPECT_EQ(e->getNumberOfFreeGames(), 0);
        const auto& v = e->getSpinView();
        const auto& d = e->getSpinData();
        if (countOf(v, w) == 0) {
            EXPECT_FALSE(d.spinContainsSpecialSymbol);
            continue;
        }
        ++grown;
        ASSERT_TRUE(d.spinContainsSpecialSymbol);
        const auto& marks = d.animateSymbolsView;
        ASSERT_EQ(marks.size(), static_cast<size_t>(reels));
        auto marked = [&](int r, int k) { return marks[static_cast<size_t>(r)][static_cast<size_t>(k)] == w; };
        auto wildAt = [&](int r, int k) { return v[static_cast<size_t>(r)][static_cast<size_t>(k)] == w; };
        if (!block) {
            for (int r = 0; r < reels; ++r) {
                bool has = false;
                for (int k = 0; k < rows; ++k) has = has || wildAt(r, k);
                for (int k = 0; k < rows; ++k) EXPECT_EQ(marked(r, k), has) << "reel " << r;
            }
        } else {
            // A block is centred on the reel of a wild, so every marked cell lies on a wild's reel
            // or next to one; around the leftmost wild reel's first wild the whole block is marked.
            auto reelHasWild = [&](int r) {
                if (r < 0 || r >= reels) return false;
                for (int k = 0; k < rows; ++k)
                    if (wildAt(r, k)) return true;
                return false;
            };
            for (int r = 0; r < reels; ++r)
                for (int k = 0; k < rows; ++k)
                    if (marked(r, k)) {
                        EXPECT_TRUE(reelHasWild(r - 1) || reelHasWild(r) || reelHasWild(r + 1))
                            << "reel " << r << " row " << k;
                    }
            int r0 = 0, p = -1;
            for (; r0 < reels && p < 0; ++r0)
                for (int k = 0; k < rows && p < 0; ++k)
                    if (wildAt(r0, k)) p = k;
            --r0;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dk = -1; dk <= 1; ++dk) {
                    const int rr = r0 + dr, kk = p + dk;
                    if (rr >= 0 && rr < reels && kk >= 0 && kk < rows) {
                        EXPECT_TRUE(marked(rr, kk));
                    }
                }
        }
        if (HasFailure()) break;
    }
    EXPECT_GT(grown, 50);
}

INSTANTIATE_TEST_SUITE_P(Titles, ExtendingWilds,
                         ::testing::Values("Cinderline20", "Cinderline20Runestones", "CinderlineTallreach20",
                                           "CinderlineTallreachTrident20"),
                         [](const auto& p) { return std::string(p.param); });

// ---------------------------------------------------------------------------------------------
// The expanding-symbol titles as the client plays them, over many rounds: their reel controller
// chooses the symbol at every series start, which the simulator's engine loop does not do, so
// their return is measured here. Off by default (a measurement, not a quick check); run with
//   games_tests --gtest_also_run_disabled_tests --gtest_filter='ClientPlay.*'
// and ORVANTA_GAMES_ROUNDS (paid rounds per title, default 20m) and ORVANTA_GAMES_THREADS (6).

int64_t envCount(const char* name, int64_t fallback) {
    const char* v = std::getenv(name);
    if (v == nullptr || *v == '\0') return fallback;
    std::string t(v);
    int64_t scale = 1;
    if (t.back() == 'm') scale = 1000000, t.pop_back();
    else if (t.back() == 'k') scale = 1000, t.pop_back();
    return std::stoll(t) * scale;
}

TEST(ClientPlay, DISABLED_ExpandingSymbolTitlesReturn) {
    const int64_t rounds = envCount("ORVANTA_GAMES_ROUNDS", 20000000);
    const int threads = static_cast<int>(std::max<int64_t>(1, envCount("ORVANTA_GAMES_THREADS", 6)));
    for (auto name : {"JadeCodex", "MageLedger"}) {
        std::vector<Rounds> parts(static_cast<size_t>(threads));
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&parts, name, rounds, threads, t] {
                auto e = load(name, 1000u + static_cast<uint32_t>(t));
                e->setKeepOutcomeLists(false);
                parts[static_cast<size_t>(t)].play(*e, rounds / threads);
            });
        }
        for (auto& w : workers) w.join();
        Rounds all;
        for (const auto& p : parts) all.merge(p);
        const long double n = static_cast<long double>(all.rounds);
        const long double mean = static_cast<long double>(all.won) / n / kBet;
        const long double sd =
            std::sqrt(std::max(0.0L, all.wonSquares / n / (kBet * kBet) - mean * mean));
        const long double half = 1.959963984540054L * sd / std::sqrt(n);
        std::printf("%s: Client Play Rounds: %lld\n", name, static_cast<long long>(all.rounds));
        std::printf("%s: Client Play RTP: %.4Lf%%\n", name, mean * 100);
        std::printf("%s: Client Play RTP 95%% CI: %.4Lf%% %.4Lf%%\n", name, (mean - half) * 100, (mean + half) * 100);
        std::printf("%s: Client Play Hit Frequency: %.4f%%\n", name, 100.0 * all.hitFrequency());
        std::printf("%s: Client Play Paid Games per Series: %.2f\n", name,
                    static_cast<double>(all.rounds) / static_cast<double>(std::max<int64_t>(1, all.series)));
        std::printf("%s: Client Play Volatility: %.4Lf\n", name, sd);
        std::printf("%s: Client Play Max Round Win: %.1f\n", name, static_cast<double>(all.maxWin) / kBet);
        EXPECT_GE(mean, 0.94L) << name;
        EXPECT_LE(mean, 0.97L) << name;
    }
}

}  // namespace
