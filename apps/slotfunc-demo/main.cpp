// slotfunc-demo: sets a game up from a folder of sheet files and plays it through the engine,
// printing what the engine computed.
//   slotfunc-demo --folder DIR [--spins N] [--seed N] [--game FLAG] [--bet COINS] [--all-ways]
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

#include "SlotFunc/CasinoFunc.hpp"

namespace {

// Returns 2 so that main can write `return usage(...)` for a bad argument. The --help branch
// passes a description instead of a complaint and returns 0 itself.
int usage(const char* why) {
    std::cerr << "slotfunc-demo: " << why << "\n"
              << "usage: slotfunc-demo --folder DIR [--spins N] [--seed N] [--game FLAG] [--bet COINS] [--all-ways]\n"
              << "  FLAG is a game flag such as flintSpray (default), jadeCodex or TwinEdgeScatterGame\n";
    return 2;
}

// Looks the name up in a table of member pointers, so a new game flag needs one more row and no
// further branch. The match is exact and case-sensitive. A hit sets that one flag and leaves the
// others as they were; an unknown name changes nothing and returns false.
bool setGameFlag(SlotFunc::CasinoSettings& s, const std::string& name) {
    struct Flag {
        const char* name;
        bool SlotFunc::CasinoSettings::*field;
    };
    static constexpr Flag flags[] = {
        {"jadeCodex", &SlotFunc::CasinoSettings::jadeCodex},
        {"flintSpray", &SlotFunc::CasinoSettings::flintSpray},
        {"zenithFlame", &SlotFunc::CasinoSettings::zenithFlame},
        {"mageLedger", &SlotFunc::CasinoSettings::mageLedger},
        {"duneDawn", &SlotFunc::CasinoSettings::duneDawn},
        {"rangerPlay", &SlotFunc::CasinoSettings::rangerPlay},
        {"omnipathFruits", &SlotFunc::CasinoSettings::omnipathFruits},
        {"omnipathFruitsTwo", &SlotFunc::CasinoSettings::omnipathFruitsTwo},
        {"sunGaze", &SlotFunc::CasinoSettings::sunGaze},
        {"sunGazeTwo", &SlotFunc::CasinoSettings::sunGazeTwo},
        {"cinderline", &SlotFunc::CasinoSettings::cinderline},
        {"cinderlineTallreach", &SlotFunc::CasinoSettings::cinderlineTallreach},
        {"rangerPlay27", &SlotFunc::CasinoSettings::rangerPlay27},
        {"TwinEdgeScatterGame", &SlotFunc::CasinoSettings::TwinEdgeScatterGame},
        {"TwinEdgeScatterGameAntler", &SlotFunc::CasinoSettings::TwinEdgeScatterGameAntler},
        {"cinderlineTallreachTrident", &SlotFunc::CasinoSettings::cinderlineTallreachTrident},
        {"cinderlineRunestones", &SlotFunc::CasinoSettings::cinderlineRunestones},
        {"zenithFlame27", &SlotFunc::CasinoSettings::zenithFlame27},
    };
    for (const Flag& f : flags) {
        if (name == f.name) {
            s.*(f.field) = true;
            return true;
        }
    }
    return false;
}

// Accepts the text only if strtoll consumed all of it: "12x" leaves the x behind, and an empty
// string leaves end at text, so both return false. On failure out keeps its earlier value, which
// lets callers pass a variable that already holds a default.
bool parseNumber(const char* text, int64_t& out) {
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0') return false;
    out = value;
    return true;
}

// The view is stored reel by reel, while the console prints row by row, so the outer loop walks
// rows and the inner one takes that row from each reel. The first reel gives the row count, so the
// other reels must be at least as long. An empty view prints nothing.
void printWindow(const SlotFunc::CasinoFunc& engine) {
    const auto& view = engine.getSpinView();
    const auto& names = engine.getSymbolNames();
    for (size_t row = 0; !view.empty() && row < view[0].size(); ++row) {
        std::cout << "    ";
        for (const auto& reel : view) {
            const int64_t s = reel[row];
            // A symbol number below zero or past the end of the name list is shown as "-" instead
            // of being used as an index.
            std::string name = s >= 0 && static_cast<size_t>(s) < names.size() ? names[static_cast<size_t>(s)] : "-";
            // Resizing both pads short names and cuts long ones to nine characters, which keeps
            // the reels in straight columns.
            name.resize(9, ' ');
            std::cout << name;
        }
        std::cout << '\n';
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder;
    std::string game = "flintSpray";
    int64_t spins = 5000, seed = 5489, bet = 10;
    bool allWays = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Steps i forward through the reference capture, so the loop does not read the value again
        // as an option. When the option is the last argument it returns null and leaves i alone.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--folder") {
            const char* v = value();
            if (!v) return usage("--folder needs a directory");
            folder = v;
        } else if (arg == "--spins" || arg == "--seed" || arg == "--bet") {
            const char* v = value();
            // Picks the variable that belongs to the option and parses straight into it, so the
            // three numeric options share one check and one error message.
            int64_t& target = arg == "--spins" ? spins : arg == "--seed" ? seed : bet;
            if (!v || !parseNumber(v, target)) return usage((arg + " needs a whole number").c_str());
        } else if (arg == "--game") {
            const char* v = value();
            if (!v) return usage("--game needs a game flag");
            game = v;
        } else if (arg == "--all-ways") {
            allWays = true;
        } else if (arg == "--help" || arg == "-h") {
            usage("plays a game defined by sheet files");
            return 0;
        } else {
            return usage(("unknown argument " + arg).c_str());
        }
    }
    if (folder.empty()) return usage("--folder is required");
    if (spins < 0) return usage("--spins must not be negative");
    // "data" becomes "data/", while a folder already ending in a slash is left as it is.
    if (!folder.empty() && folder.back() != '/') folder += '/';

    SlotFunc::CasinoSettings settings;
    if (!setGameFlag(settings, game)) return usage(("unknown game flag " + game).c_str());
    settings.pAllLines(allWays);
    settings.pBaseReelsSheetName("BaseReels");
    settings.pFreeReelsSheetName("FreeSpinsReels");
    settings.pBetInCoins(bet);

    SlotFunc::CasinoFunc engine(static_cast<int32_t>(seed));
    engine.setShouldBeAWInRandom(std::make_unique<SlotFunc::helper::TimeSeededRandom>(static_cast<uint64_t>(seed)));
    // Each call hands its caller a new random source with a seed of its own. With seed 5489 the
    // product is 43467391, so the first source gets 43467392 and the second 43467393. The lambda
    // is mutable because its counter n lives inside the closure, and the unsigned arithmetic wraps
    // instead of overflowing.
    engine.setPlatformRandomFactory([seed, n = uint64_t{0}]() mutable {
        return std::make_unique<SlotFunc::helper::TimeSeededRandom>(static_cast<uint64_t>(seed) * 7919u + ++n);
    });
    engine.setResourceFolderOverride(folder);
    try {
        // The random sources and the folder are put in place before this call. A set-up failure
        // exits with 1, which tells it apart from the 2 of a bad command line.
        engine.SetupGame(settings, false);
    } catch (const SlotFunc::SetupError& error) {
        std::cerr << "slotfunc-demo: set-up failed: " << error.what() << '\n';
        return 1;
    }

    std::cout << "Game " << game << " from " << folder << ": " << engine.numberOfReels << " reels, "
              << engine.numberOfRows << " rows, " << (allWays ? "all ways" : std::to_string(engine.numberOfLines) + " lines")
              << ", " << engine.getSymbolNames().size() << " symbols; bet " << bet << " coins, seed " << seed << "\n";
    int64_t wagered = 0, won = 0, series = 0, shown = 0;
    // Paid and free games both count towards spins, so a free-game series still running at the
    // last pass is not played out.
    for (int64_t i = 0; i < spins; ++i) {
        // Must be read before the click, because the spin can change the number of free games
        // left. The value decides whether this spin is charged and whether a series starts or ends
        // with it.
        const bool free = engine.getNumberOfFreeGames() > 0;
        if (!free) wagered += bet;
        engine.spinButtonClick(false);
        const int64_t win = engine.getSpinWin();
        won += win;
        // True only when a paid spin leaves free games behind. Free games added during a series do
        // not count as a new start.
        const bool started = !free && engine.getNumberOfFreeGames() > 0;
        // Prints the first three spins, up to five later wins, and each spin that starts a series.
        // The counter skips wins among the first three, so these do not use up the five.
        if (i < 3 || (win > 0 && shown < 5) || started) {
            if (win > 0 && i >= 3) ++shown;
            std::cout << "spin " << i + 1 << (free ? " (free game)" : "") << ": win " << win << '\n';
            printWindow(engine);
            for (const auto& line : engine.getWinners()) {
                std::cout << "    winning cells:";
                for (int32_t row : line) std::cout << ' ' << row;
                std::cout << '\n';
            }
        }
        if (started) {
            ++series;
            std::cout << "  free games start: " << engine.getNumberOfFreeGames() << " games\n";
        }
        // The spin just played was free and none remain, so the series is over. This cannot happen
        // in the same pass as a start, which needs a paid spin, so series still holds the number
        // of the one that ended.
        if (free && engine.getNumberOfFreeGames() == 0) {
            std::cout << "  free-game series " << series << " ended: " << engine.getTotalFreeSpinsWonMoeny()
                      << " coins\n";
        }
    }
    const auto& st = engine.getStatistics();
    // The return sets all wins, free games included, against paid bets alone: 50000 wagered and
    // 47500 won give 95%. With zero spins nothing was wagered, and the check prints 0 instead of
    // dividing by zero.
    std::cout << "Totals after " << spins << " spins: wagered " << wagered << ", won " << won << " (base "
              << st.baseMoney << ", free " << st.totalFreeMoney << "), return "
              << (wagered > 0 ? static_cast<double>(won) * 100.0 / static_cast<double>(wagered) : 0.0) << "%\n"
              << "  base games won " << st.baseGameHitRate << " times, largest base win " << st.baseMaxWin
              << "; free-game series " << st.totalNumberOfFreeGameStarts << " (retriggers "
              << st.totalNumberOfFreeGameRestarts << "), free games " << st.totalNumberOfFreeGames
              << ", longest series " << st.maxSingleRunFreeGames << "\n";
    return 0;
}
