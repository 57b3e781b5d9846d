#include <gtest/gtest.h>

#include "EngineTestSupport.hpp"

using namespace SlotFunc;
using namespace enginetest;

namespace {
// Symbols of the paylines game.
constexpr int64_t W = 0, S = 1, A = 2, K = 3, Q = 4, J = 5;

std::unique_ptr<CasinoFunc> paylines(void (*flag)(CasinoSettings&) = nullptr) {
    CasinoSettings s = settingsFor([](CasinoSettings& x) { x.pFlintSpray(true); });
    if (flag) flag(s);
    return fixtureEngine("paylines", s);
}

// Every reel shows the given middle row between two scatters, so only the lines through row 1 on
// the first (or last) reel can pay.
View middleRow(std::vector<int64_t> row) {
    View v;
    for (int64_t s : row) v.push_back({S, s, S});
    return v;
}
}  // namespace

TEST(LineWin, Cases) {
    struct Case {
        const char* name;
        std::vector<int64_t> line;
        bool wildsOff;
        int64_t win;
        GameStatistics entry;  // index 7
        std::vector<int64_t> lineAfter;
        bool entryExpected = true;
    };
    const Case cases[] = {
        {"scatter first", {S, A, A, A, A}, false, 0, {}, {S, A, A, A, A}, false},
        {"wild substitutes on both sides of the run", {W, A, A, Q, W}, false, 2 * 10, {7, 3, A, 20}, {A, A, A, -1, -1}},
        {"wilds lead into five", {W, W, W, Q, Q}, false, 2 * 50, {7, 5, Q, 100}, {Q, Q, Q, Q, Q}},
        {"pure wild run pays more", {W, W, W, W, J}, false, 100, {7, 4, W, 100}, {J, J, J, J, J}},
        {"no substitution with wilds off", {W, A, A, Q, W}, true, 0, {7, 0, A, 0}, {-1, -1, -1, -1, -1}},
        {"a wild past the run still doubles", {K, K, K, A, W}, false, 2 * 8, {7, 3, K, 16}, {K, K, K, -1, -1}},
        {"plain three without wild", {K, K, K, A, A}, false, 8, {7, 3, K, 8}, {K, K, K, -1, -1}},
    };
    auto e = paylines();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e->wildsOff = c.wildsOff;
        GameStatisticsList stats;
        std::vector<int64_t> line = c.line;
        EXPECT_EQ(e->lineWin(line, stats, 7), c.win);
        EXPECT_EQ(line, c.lineAfter);
        ASSERT_EQ(stats.size(), c.entryExpected ? 1u : 0u);
        if (c.entryExpected) {
            EXPECT_EQ(stats[0].index, c.entry.index);
            EXPECT_EQ(stats[0].number, c.entry.number);
            EXPECT_EQ(stats[0].symbol, c.entry.symbol);
            EXPECT_EQ(stats[0].win, c.entry.win);
        }
    }
}

TEST(LineWin, WildKindsDecideTheSubstitution) {
    // classes: Gem wild-scatter 0, Star scatter 1, Joker wild 2, Cherry 5. With both kinds
    // defined nothing is substituted; only the pure wild-scatter run can pay.
    auto e = fixtureEngine("classes", settingsFor([](CasinoSettings& s) { s.pJadeCodex(true); }));
    GameStatisticsList stats;
    std::vector<int64_t> line{2, 5, 5};
    EXPECT_EQ(e->lineWin(line, stats, 0), 0);
    line = {0, 0, 5};
    EXPECT_EQ(e->lineWin(line, stats, 1), 8);  // two Gems pay 8
    EXPECT_EQ(stats[1].symbol, 0);
    EXPECT_EQ(stats[1].number, 2);

    // Without any wild symbol every non-scatter cell becomes the line's symbol.
    auto p = paylines();
    p->WILD_INDICES.clear();
    p->initialise();
    line = {K, A, Q, J, A};
    GameStatisticsList none;
    EXPECT_EQ(p->lineWin(line, none, 0), 2 * 100);
}

TEST(LineWin, ANegativeLineWinGivesWayToTheWildCandidate) {
    // Three Kings pay -8 here. A line led by an ordinary symbol has the empty wild candidate
    // (no symbol, 0, 0), which is higher; a line led by a wild has its pure wild run.
    auto e = paylines();
    e->paytable[5 - 3][K] = -8;
    e->initialise();
    struct Case {
        const char* name;
        std::vector<int64_t> line;
        GameStatistics entry;
        std::vector<int64_t> lineAfter;
    };
    const Case cases[] = {
        {"ordinary symbol leads", {K, K, K, A, A}, {7, 0, -1, 0}, {K, K, K, -1, -1}},
        {"a wild leads", {W, K, K, A, A}, {7, 1, W, 0}, {K, K, K, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameStatisticsList stats;
        std::vector<int64_t> line = c.line;
        EXPECT_EQ(e->lineWin(line, stats, 7), 0);
        EXPECT_EQ(line, c.lineAfter);
        ASSERT_EQ(stats.size(), 1u);
        EXPECT_EQ(stats[0].index, c.entry.index);
        EXPECT_EQ(stats[0].number, c.entry.number);
        EXPECT_EQ(stats[0].symbol, c.entry.symbol);
        EXPECT_EQ(stats[0].win, c.entry.win);
    }
}

TEST(LinesWin, PaysAndMarksBothDirections) {
    auto e = paylines();
    e->clear(e->winners);
    setView(*e, middleRow({A, A, A, A, A}));
    GameStatisticsList stats;
    EXPECT_EQ(e->linesWin(e->view, stats, false), 200);  // line 0 only
    ASSERT_EQ(e->getWinners().size(), 1u);
    EXPECT_EQ(e->getWinners()[0], (std::vector<int32_t>{1, 1, 1, 1, 1}));
    EXPECT_EQ(e->getGlobalSymbolsAllLines(), nullptr);

    e->sparkComets = true;
    e->clear(e->winners);
    stats.clear();
    EXPECT_EQ(e->linesWin(e->view, stats, false), 400);  // five equal symbols pay twice
    EXPECT_EQ(e->getWinners().size(), 2u);
    size_t lineZeroEntries = 0;
    for (size_t i = 0; i < stats.size(); ++i) lineZeroEntries += stats[i].index == 0;
    EXPECT_EQ(lineZeroEntries, 1u);  // the right-to-left entry replaced the left one

    e->sparkComets = false;
    e->clear(e->winners);
    stats.clear();
    setView(*e, middleRow({J, K, A, A, A}));
    EXPECT_EQ(e->linesWin(e->view, stats, false), 0);
    e->TwinEdgeScatterGame = true;  // both ways in free games only
    EXPECT_EQ(e->linesWin(e->view, stats, false), 0);
    EXPECT_EQ(e->linesWin(e->view, stats, true), 10);
    ASSERT_EQ(e->getWinners().size(), 1u);
    EXPECT_EQ(e->getWinners()[0], (std::vector<int32_t>{-1, -1, 1, 1, 1}));
    EXPECT_TRUE(e->getWinnersReal()[4][1]);
    EXPECT_FALSE(e->getWinnersReal()[0][1]);
}

namespace {
constexpr int64_t C = 2, P = 3, B = 4;  // allways: Wild 0, Scatter 1, Cherry, Plum, Bell
std::unique_ptr<CasinoFunc> allways(bool omnipath = false) {
    return fixtureEngine("allways", settingsFor(omnipath ? [](CasinoSettings& s) {
        s.pOmnipathFruits(true);
        s.pAllLines(true);
    } : [](CasinoSettings& s) {
        s.pFlintSpray(true);
        s.pAllLines(true);
    }));
}
}  // namespace

TEST(AllWays, ChainsWaysAndRecords) {
    auto e = allways();
    setView(*e, {{C, C, P}, {B, C, P}, {C, C, C}, {P, B, P}, {C, C, C}});
    GameStatisticsList stats;
    EXPECT_EQ(e->linesWin(e->view, stats, false), 6 * 5);
    const SymbolsAllLinesMap* map = e->getGlobalSymbolsAllLines();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->keys(), (std::vector<int64_t>{C, P}));  // Bell is not on reel 0
    const SymbolsAllLines& cherry = map->at(C);
    EXPECT_TRUE(cherry.hasWinningLine);
    EXPECT_FALSE(cherry.containsWild);
    EXPECT_EQ(cherry.totalRowsContainingTheCurrentSymbol, 3);
    EXPECT_EQ(cherry.symbolWaysExistsInReels, 6);
    EXPECT_EQ(cherry.currentSymbolLargestSingleLineLength, 3);
    EXPECT_EQ(cherry.symbolsInsideReelsCount, (std::vector<int64_t>{2, 1, 3}));
    EXPECT_EQ(cherry.symbolsLineInsideReels,
              (View{{1, 1, -1}, {-1, 1, -1}, {1, 1, 1}, {-1, -1, -1}, {-1, -1, -1}}));
    EXPECT_FALSE(map->at(P).hasWinningLine);  // two Plums pay nothing
    // One statistics entry per way: six equal entries, by index and by iteration.
    ASSERT_EQ(stats.size(), 6u);
    EXPECT_EQ(stats.expandedSize(), 6);
    size_t seen = 0;
    for (const GameStatistics& entry : stats) {
        const GameStatistics& indexed = stats[seen++];
        for (const GameStatistics* x : {&entry, &indexed}) {
            EXPECT_EQ(x->index, -1);
            EXPECT_EQ(x->number, 3);
            EXPECT_EQ(x->symbol, C);
            EXPECT_EQ(x->win, 5);
        }
    }
    EXPECT_EQ(seen, 6u);
    EXPECT_TRUE(e->getWinners().empty());
}

TEST(AllWays, AWildCarriesEveryCandidateWithTheMultiplier) {
    auto e = allways();
    setView(*e, {{C, P, B}, {0, B, B}, {C, P, B}, {S, S, S}, {S, S, S}});
    GameStatisticsList stats;
    // Cherry 1*1*1 ways of three (5), Plum 1*1*1 (4), Bell 1*3*1 (3); all times the multiplier 2.
    EXPECT_EQ(e->linesWin(e->view, stats, false), 2 * 5 + 2 * 4 + 3 * 2 * 3);
    const SymbolsAllLinesMap* map = e->getGlobalSymbolsAllLines();
    EXPECT_TRUE(map->at(B).containsWild);
    EXPECT_EQ(map->at(B).symbolWaysExistsInReels, 3);
}

TEST(AllWays, FreeGamesOfTheOmnipathTitlesStartFromEverySymbol) {
    auto e = allways(true);
    setView(*e, {{C, C, P}, {B, C, P}, {S, B, B}, {P, B, C}, {C, B, C}});
    GameStatisticsList stats;
    const int64_t base = e->linesWin(e->view, stats, false);
    EXPECT_EQ(e->getGlobalSymbolsAllLines()->keys(), (std::vector<int64_t>{C, P}));
    stats.clear();
    const int64_t free = e->linesWin(e->view, stats, true);
    const SymbolsAllLinesMap* map = e->getGlobalSymbolsAllLines();
    EXPECT_EQ(map->keys(), (std::vector<int64_t>{C, P, B}));
    // Cherry skips reel 2 and counts four reels: 2*1*1*2 ways.
    EXPECT_EQ(map->at(C).totalRowsContainingTheCurrentSymbol, 4);
    EXPECT_EQ(map->at(C).symbolWaysExistsInReels, 4);
    // Bell is missing from reel 0: no ways, no pay, even though its chain "pays".
    EXPECT_EQ(map->at(B).symbolWaysExistsInReels, 0);
    EXPECT_EQ(base, 0);
    EXPECT_EQ(free, 4 * 20 + 4);  // and Plum over reels 0, 1 and 3
}
