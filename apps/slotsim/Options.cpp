/*
 * Turns a command line into the settings of one simulation run, then performs that run and reports
 * on it. parse lets CLI11 fill local variables and, once the text is accepted, copies them into
 * options.run in layers: fresh settings, the title, the named flags, then the single options.
 * runAndReport passes options.run to the simulator and prints only where the combiner says so.
 * Between the two calls a caller may still change the seed and the stream range, which is how
 * several processes share one run. Exit codes are 0 for success or help, 1 for a failed run and 2
 * for a bad command line.
 */
#include "Options.hpp"

#include <CLI/CLI.hpp>

#include <iostream>
#include <random>
#include <sstream>

#include "SlotFunc/CasinoFunc.hpp"
#include "SlotFunc/SimulationSupport.hpp"
#include "sim/Seeds.hpp"
#include "sim/Titles.hpp"

namespace slotsim {
namespace {

constexpr const char* kDescription =
    "Plays a slot game's sheets many times and prints its return-to-player report.\n"
    "The report is the engine's console report (set-up messages, progress table, statistics between\n"
    "two lines of asterisks), followed by figures per paid round (a paid game with the free games it\n"
    "starts, charged the bet in coins once), a win distribution and, with --exact, the exact\n"
    "base-game return and the exact player return (free games included). Same seed and same thread\n"
    "count give the same report.";

std::string joined(std::span<const std::string_view> names) {
    std::string text;
    for (auto n : names) {
        if (!text.empty()) text += ", ";
        text += n;
    }
    return text;
}

std::string titleNames() {
    std::string text;
    for (const auto& t : orv::sim::titles()) {
        if (!text.empty()) text += ", ";
        text += t.name;
    }
    return text;
}

// Lets callers append a file or folder name directly. An empty folder stays empty, since adding a
// slash would turn it into the file system's root.
std::string withSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

// Later steps fill options piece by piece, so after a returned exit code its content may be half
// set and must not be run.
std::optional<int> parse(int argc, char** argv, const std::string& program, int32_t defaultThreads, bool quiet,
                         Options& options) {
    CLI::App app(kDescription, program);
    // CLI11 keeps references to these locals, and capture_default_str copies the value held at
    // that moment into the help text. The defaults therefore have to be set here, before the
    // options are added.
    std::string folder, game, baseSheet = "BaseReels", freeSheet = "FreeSpinsReels";
    std::string generations = "10m", progress = "1m";
    std::vector<std::string> flags;
    int64_t bet = 10;
    uint32_t seed = 0;
    int32_t threads = defaultThreads;
    // Zero stands for "not given": the range check on --streams starts at 1, so a user cannot
    // enter it.
    int64_t streams = 0;
    bool freeOff = false, wildsOff = false, allLines = false, notPerfect = false;
    int32_t initial = -1, stackRepeats = -1, shuffleStack = -1;
    bool verify = false, bruteForce = false, exact = false, noBar = false;

    app.add_option("--folder", folder, "Folder of the game's .csv sheets (Summary, Symbols, Paytable, Lines, strips)");
    app.add_option("--game", game, "Play a title as its slot controller sets it up, from assets/GameSettings/<its folder>/: " +
                                       titleNames());
    app.add_option("--flag", flags,
                   "Switch on a CasinoSettings flag (repeatable). Game flags: " +
                       joined(orv::sim::gameFlagNames()) + ". Extra flags: " + joined(orv::sim::extraFlagNames()));
    app.add_option("--base-sheet", baseSheet, "Base-game strip sheet")->capture_default_str();
    app.add_option("--free-sheet", freeSheet, "Free-game strip sheet")->capture_default_str();
    app.add_option("--generations", generations, "Games to play; \"m\" means 000000 and \"k\" 000 (\"2m\", \"500k\")")
        ->capture_default_str();
    app.add_option("--progress", progress,
                   "Progress-table interval, read like --generations; one that does not read hides the table")
        ->capture_default_str();
    // A bet outside the range makes app.parse throw, so it ends as an ordinary command-line error
    // with exit code 2.
    app.add_option("--bet", bet, "Bet in coins; the line bet and total bet are bet / 10")
        ->capture_default_str()
        ->check(CLI::Range(int64_t{1}, int64_t{1000000000000}));
    app.add_option("--seed", seed,
                   "Seed (0..4294967295). With one stream it seeds the engine's MersenneTwister itself; with N "
                   "streams stream k gets splitmix64(seed + (k+1) * 0x9E3779B97F4A7C15). Default: random, printed "
                   "as \"Seed:\"");
    app.add_option("--threads", threads, "Engines playing at once (default: every core)")
        ->check(CLI::Range(1, 4096));
    app.add_option("--streams", streams,
                   "Independent streams of games this process plays, each on its own engine and seeds (default: 1 "
                   "with one thread, 8 per thread otherwise). The report depends on the seed and the streams, not "
                   "on the threads")
        ->check(CLI::Range(int64_t{1}, int64_t{1} << 20));
    app.add_flag("--free-off", freeOff, "Never trigger or play free games");
    app.add_flag("--wilds-off", wildsOff, "No wild substitution on paylines");
    app.add_flag("--all-lines", allLines, "All-ways evaluation instead of paylines");
    app.add_flag("--reels-not-perfect", notPerfect, "Evaluate a view with the title's blanked cells");
    app.add_option("--initial", initial, "Regenerate the strips with this target length before playing");
    app.add_option("--stack-repeats", stackRepeats, "Same-symbol stack neighbours the shuffle may leave");
    app.add_option("--shuffle-stack", shuffleStack, "Shuffle the strips in stacks of this size before playing");
    app.add_flag("--verify", verify, "Print the game's data structures after set-up");
    app.add_flag("--brute-force", bruteForce, "Play as many games as the base strips have stop combinations");
    app.add_flag("--exact", exact, "Also compute the exact base-game and player returns over every stop combination");
    app.add_flag("--no-progress-bar", noBar, "Never draw the progress bar (it is drawn only on a terminal)");

    // CallForHelp is itself a kind of ParseError, so it has to be caught first; otherwise --help
    // would end as an error with code 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        if (!quiet) std::cerr << program << ": " << e.what() << " (see --help)\n";
        return 2;
    }

    // Reports errors found after CLI11 has finished, in the same form and with the same code 2. It
    // returns the optional that parse returns, so a check can end with `return fail(...)`.
    const auto fail = [&](const std::string& message) -> std::optional<int> {
        if (!quiet) std::cerr << program << ": " << message << "\n";
        return 2;
    };

    SlotFunc::CasinoSettings& s = options.run.settings;
    // Starts from default settings, so an Options object used before carries no flags over into
    // this run.
    s = SlotFunc::CasinoSettings{};
    options.run.chooseExpandingSymbol = false;
    if (!game.empty()) {
        const auto* title = orv::sim::findTitle(game);
        if (!title) return fail("unknown title \"" + game + "\" (titles: " + titleNames() + ")");
        orv::sim::applyTitle(s, *title);
        // The title's reel controller chooses the expanding symbol when a series starts.
        options.run.chooseExpandingSymbol = title->flag == "jadeCodex" || title->flag == "mageLedger";
        // A given --folder wins over the title's own sheets while the title's flags still apply.
        // In that case the assets root is not searched for and the input file name is not set
        // here.
        if (folder.empty()) {
            const std::string assets = SlotFunc::findAssetsRoot();
            if (assets.empty()) return fail("no assets folder found for --game; set ORVANTA_ASSETS or give --folder");
            // The title's folder is joined directly to the assets root, whereas its file name is
            // looked for under GameSettings/.
            folder = withSlash(assets) + std::string(title->folder);
            s.pInputFileName(withSlash(assets) + "GameSettings/" + std::string(title->fileName));
        }
    } else if (folder.empty()) {
        return fail("give the sheets with --folder DIR or a title with --game TITLE");
    }
    // Runs after the title has been applied, so --flag adds to the title's settings. The first
    // unknown name stops the program and lists the valid ones.
    for (const auto& f : flags) {
        if (!orv::sim::setFlag(s, f)) {
            return fail("unknown flag \"" + f + "\" (game flags: " + joined(orv::sim::gameFlagNames()) +
                        "; extra flags: " + joined(orv::sim::extraFlagNames()) + ")");
        }
    }
    s.pFolder(withSlash(folder));
    s.pBaseReelsSheetName(baseSheet);
    s.pFreeReelsSheetName(freeSheet);
    s.pGenerations(generations);
    s.pProgress(progress);
    s.pBetInCoins(bet);
    // These switches call their setter only when given, so leaving one out keeps what the title or
    // a --flag has set. The plain assignments further down differ: they overwrite the field each
    // time, even with the -1 or false of an option left out.
    if (freeOff) s.pFreeOff(true);
    if (wildsOff) s.pWildsOff(true);
    if (allLines) s.pAllLines(true);
    if (notPerfect) s.pReelsAreNotPerfect(true);
    s.initial = initial;
    s.stackRepeats = stackRepeats;
    s.shuffleStackSize = shuffleStack;
    s.verify = verify;
    if (bruteForce) s.pBruteForce(true);

    // Asks whether the option appeared instead of testing its value, because 0 is a valid seed.
    options.seedGiven = app.count("--seed") > 0;
    if (!options.seedGiven) seed = std::random_device{}();
    options.run.seed = seed;
    options.run.threads = threads;
    // These values describe a run in a single process: it starts at stream 0 and its own streams
    // are the whole run. A caller with several processes replaces firstStream and streams
    // afterwards. With --streams 3 and two ranks, rank 1 starts at stream 3 of 6.
    options.run.firstStream = 0;
    options.run.localStreams = streams > 0 ? streams : orv::sim::streamsPerProcess(threads);
    options.run.streams = options.run.localStreams;
    options.run.progressBar = !noBar;
    options.run.exact = exact;
    return std::nullopt;
}

// Each process has to call this, since the combiner may need all of them to join in, but only the
// one whose combiner is printing writes here. Exceptions derived from std::exception, like set-up
// errors, become exit code 1.
int runAndReport(const std::string& program, Options& options, orv::sim::Combiner& combiner) {
    const bool printing = combiner.printing();
    try {
        const orv::sim::RunResult result = orv::sim::run(options.run, combiner);
        if (printing) {
            // The extras go to standard output and the timing line below to standard error, so
            // redirecting the report leaves out the speed figures, which change from run to run.
            orv::sim::printExtras(std::cout, result, options.run.seed);
            const int64_t games = result.totals.statistics.totalNumberOfGames;
            // 10000000 games in 4 seconds give 2500000 games/s. A run too short to measure reports
            // 0 instead of dividing by zero.
            const double rate = result.seconds > 0 ? static_cast<double>(games) / result.seconds : 0.0;
            // The line is put together first and written in one piece, which makes it less likely
            // to be mixed with other output on the terminal.
            std::ostringstream line;
            line << program << ": " << games << " games in " << result.seconds << " s, " << static_cast<int64_t>(rate)
                 << " games/s (" << options.run.streams << " streams)";
            // The exact part is optional in the result, so its evaluation count and time are added
            // only when it is there.
            if (result.exact) {
                line << "; exact: " << result.exact->evaluations << " evaluations in " << result.exact->seconds << " s";
            }
            std::cerr << line.str() << "\n";
        }
        return 0;
    } catch (const SlotFunc::SetupError& e) {
        // Set-up errors have their own handler because they name the sheet and row at fault. A
        // negative row means there is no row to name, and that part is left out.
        if (printing) {
            std::cerr << program << ": set-up failed: sheet \"" << e.sheet() << "\""
                      << (e.row() >= 0 ? ", row " + std::to_string(e.row()) : std::string()) << ": " << e.reason()
                      << "\n";
        }
        return 1;
    } catch (const std::exception& e) {
        if (printing) std::cerr << program << ": " << e.what() << "\n";
        return 1;
    }
}

}  // namespace slotsim
