// orvanta-server: the reference game server. Argument parsing and process lifetime only; the
// server itself is orv_server (server/).
#include "SlotFunc/Sheet.hpp"
#include "orvanta/BuildSettings.hpp"
#include "server/Database.hpp"
#include "server/GameServer.hpp"
#include "server/HttpServer.hpp"
#include "server/Inbox.hpp"
#include "server/ReturnWatch.hpp"
#include "server/Signals.hpp"
#include "server/roulette/RouletteService.hpp"

#include <CLI/CLI.hpp>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>

using namespace orvanta::server;

// After parsing, one of three paths runs: the message subcommand, the --flagged listing, or the
// server until a signal arrives. The exit code is 0 on success, 2 for a database error or a
// rejected message, and 3 when the HTTP listener cannot be set up.
int main(int argc, char** argv) {
    // Before any thread exists, so that every thread leaves SIGINT/SIGTERM to sigwait below.
    blockTerminationSignals();
    // Logging goes to stderr, which leaves stdout to the table printed by --flagged.
    spdlog::set_default_logger(spdlog::stderr_logger_mt("orvanta-server"));
    spdlog::set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");

    ServerConfig config;
    HttpServer::Options http;
    std::string sync = "normal";
    // Held as an int so that the range check sees the number as typed; it is narrowed to 16 bits
    // only after parsing.
    int port = orvanta::build::kServerPort;
    CLI::App app{"Orvanta game server: the client's REST API on an SQLite database"};
    app.add_option("--bind", http.bindAddress, "Address to listen on")->capture_default_str();
    app.add_option("--port", port, "Port to listen on (0 picks a free one)")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    app.add_option("--db", config.databasePath, "SQLite database file (created when missing), or a "
                   "postgresql:// connection string (several servers may share one PostgreSQL database)")
        ->capture_default_str();
    app.add_option("--assets", config.assetsRoot,
                   "Assets folder holding GameSettings/ (default: $ORVANTA_ASSETS, else the "
                   "assets/ folder found beside the executable or above it, else the source "
                   "tree's assets/)");
    app.add_option("--client-version", config.clientVersion, "Newest client version")
        ->capture_default_str();
    app.add_option("--bonus-period", config.bonusPeriodSeconds, "Seconds from a daily bonus collection to the next")
        ->check(CLI::Range(std::int64_t{1}, std::int64_t{366} * 24 * 3600))
        ->capture_default_str();
    app.add_option("--starting-balance", config.startingBalance, "Coins of a new account")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    app.add_option("--welcome-gift", config.welcomeGift, "Coins of the gift in a new account's inbox (0: none)")
        ->check(CLI::Range(std::int64_t{0}, std::int64_t{1000000000}))
        ->capture_default_str();
    // Both names set the same value.
    app.add_option("--video-seconds,--reward-spacing", config.videoSeconds,
                   "Length of a rewarded video: a shop reward needs a video started at least this "
                   "long ago (so rewards of one player are this far apart)")
        ->check(CLI::Range(1, 600))
        ->capture_default_str();
    app.add_option("--sync", sync, "SQLite synchronous level: normal (survives a crash of the "
                                   "process) or full (also survives a power cut); on PostgreSQL full "
                                   "sets synchronous_commit on, normal keeps the database's setting")
        ->check(CLI::IsMember({"normal", "full"}))
        ->capture_default_str();
    // Also sets the number of database connections, through config.connections below.
    app.add_option("--threads", http.threads, "HTTP I/O threads")
        ->check(CLI::Range(1, 64))
        ->capture_default_str();
    app.add_option("--max-body", http.maxBodyBytes, "Largest request body in bytes (413 above)")
        ->check(CLI::Range(1024, 16 * 1024 * 1024))
        ->capture_default_str();
    roulette::RouletteSettings table;
    // The options need plain numbers, so the durations are taken out as millisecond counts, which
    // also supplies the defaults shown in the help. They are written back to table after parsing.
    auto placeBetsMs = table.placeBets.count(), noMoreBetsMs = table.noMoreBets.count(),
         winnersMs = table.winners.count();
    app.add_option("--roulette-place-bets-ms", placeBetsMs, "Roulette phase 1 (bets taken), milliseconds")
        ->check(CLI::Range(100, 3600000))
        ->capture_default_str();
    app.add_option("--roulette-no-more-bets-ms", noMoreBetsMs,
                   "Roulette phase 2 (the wheel spins), milliseconds")
        ->check(CLI::Range(100, 3600000))
        ->capture_default_str();
    app.add_option("--roulette-winners-ms", winnersMs, "Roulette phase 3 (winners shown), milliseconds")
        ->check(CLI::Range(100, 3600000))
        ->capture_default_str();
    app.add_option("--roulette-threads", table.ioThreads, "Threads writing to and reading from the roulette sockets")
        ->check(CLI::Range(1, 64))
        ->capture_default_str();
    app.add_option("--max-connections-per-address", http.maxConnectionsPerAddress,
                   "Connections one client address may hold open at once")
        ->check(CLI::Range(1, 100000))
        ->capture_default_str();
    // Handled like the roulette phases: a plain count for the parser, turned back into a duration
    // afterwards.
    int backoffMs = static_cast<int>(http.acceptBackoffMax.count());
    app.add_option("--accept-backoff-max-ms", backoffMs,
                   "Longest wait before accepting again after a failed accept (out of descriptors)")
        ->check(CLI::Range(10, 60000))
        ->capture_default_str();
    app.add_option("--sign-up-burst", config.signUpBurst,
                   "New accounts one client address may create at once")
        ->check(CLI::Range(1.0, 1e9))
        ->capture_default_str();
    app.add_option("--sign-ups-per-minute", config.signUpsPerMinute,
                   "Rate at which an address may create new accounts after its burst")
        ->check(CLI::Range(0.0, 1e9))
        ->capture_default_str();
    // The environment variable is used only when the option is absent from the command line.
    app.add_option("--social-key", config.socialKey,
                   "Key of the social network's access tokens (default: the build setting "
                   "ORVANTA_SOCIAL_TOKEN_KEY; env ORVANTA_SOCIAL_KEY)")
        ->envname("ORVANTA_SOCIAL_KEY");
    // `orvanta-server message --to ID|all --text TEXT [--coins N]`: writes to the players'
    // inboxes in the database given by --db (also while a server runs on it) and exits.
    std::string messageTo, messageText;
    std::int64_t messageCoins = 0;
    // --to and --text are required only when this subcommand is used, so a normal server start
    // does not ask for them.
    CLI::App* message = app.add_subcommand("message", "Send a notice, or a coin gift, to one player or to all");
    message->add_option("--to", messageTo, "Account id, or all")->required();
    message->add_option("--text", messageText, "The message text")->required();
    message->add_option("--coins", messageCoins, "Coins of a gift (0: a notice)")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    app.add_option("--flag-min-rounds", config.returnWatch.minRounds,
                   "Paid rounds of a player on a title before its return can be flagged")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    app.add_option("--flag-z", config.returnWatch.zThreshold,
                   "Standard deviations above the title's return at which a player is flagged")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    bool listFlagged = false;
    app.add_flag("--flagged", listFlagged,
                 "Print the players whose return is flagged (from the database's spins) and exit");
    // Returns from main on a bad argument and after --help. The option variables hold their final
    // values only past this point, so the conversions must follow it.
    CLI11_PARSE(app, argc, argv);
    http.acceptBackoffMax = std::chrono::milliseconds(backoffMs);
    table.placeBets = std::chrono::milliseconds(placeBetsMs);
    table.noMoreBets = std::chrono::milliseconds(noMoreBetsMs);
    table.winners = std::chrono::milliseconds(winnersMs);
    // Handled before a listener or game server is created, so sending a message takes no port and
    // can run beside a live server.
    if (*message) {
        try {
            // Always opened with full synchronisation; --sync has no effect on this path.
            Database db(config.databasePath, Database::Sync::Full);
            // Throws invalid_argument for a request it rejects, which ends with the same exit code
            // as a database failure but a different log line.
            const std::int64_t sent = sendOperatorMessage(db, messageTo, messageText, messageCoins);
            spdlog::info("{} {} written to {}", sent, sent == 1 ? "message" : "messages", db.describe());
            return 0;
        } catch (const std::invalid_argument& e) {
            spdlog::error("message not sent: {}", e.what());
            return 2;
        } catch (const DatabaseError& e) {
            spdlog::error("{}", e.what());
            return 2;
        }
    }
    http.port = static_cast<std::uint16_t>(port);
    // One database connection for each HTTP I/O thread.
    config.connections = http.threads;
    // The option accepts only "normal" and "full", so whatever is not "full" here is "normal".
    config.sync = sync == "full" ? Database::Sync::Full : Database::Sync::Normal;
    // The order of preference is --assets, then the folder found at run time, then the build
    // setting. It applies to the server and to --flagged.
    if (config.assetsRoot.empty()) config.assetsRoot = SlotFunc::findAssetsRoot();
    if (config.assetsRoot.empty()) config.assetsRoot = orvanta::build::kAssetsDir;
    // Only a warning, so the start goes on without playable titles.
    if (!std::filesystem::is_directory(std::filesystem::path(config.assetsRoot) / "GameSettings"))
        spdlog::warn("no GameSettings/ in assets folder '{}': no title can be played (use --assets)",
                     config.assetsRoot);

    // Like the message path, this ends before the listener is created, but it honours --sync.
    if (listFlagged) {
        try {
            Database db(config.databasePath, config.sync);
            ReturnWatch watch(config.returnWatch);
            // The watch is filled from the stored spins inside one transaction, and flagged() is
            // asked only after that has finished.
            db.transaction([&] { watch.load(db); });
            std::printf("user_id slot_id paid_rounds coins_bet coins_won return expected z\n");
            // The casts make the 64-bit values match %lld on platforms where std::int64_t is long.
            for (const auto& s : watch.flagged())
                std::printf("%lld %d %lld %.0f %.0f %.4f %.4f %.1f\n", static_cast<long long>(s.userId), s.slotId,
                            static_cast<long long>(s.rounds), s.bet, s.won, s.playerReturn(), s.expected, s.z);
            return 0;
        } catch (const DatabaseError& e) {
            spdlog::error("{}", e.what());
            return 2;
        }
    }

    // The declaration order matters on an early return: locals are destroyed in reverse, so the
    // table and the listener go before the game they use.
    std::unique_ptr<GameServer> game;
    std::unique_ptr<HttpServer> listener;
    std::unique_ptr<roulette::RouletteService> rouletteTable;
    try {
        // Built first, so a listener that cannot be set up ends the program before GameServer is
        // constructed. The handler captures the pointer by reference because game is still null
        // here; it must not be called until game is set, which holds as start() comes later.
        listener = std::make_unique<HttpServer>(
            http, [&game](const HttpRequest& request) { return game->handle(request); });
    } catch (const std::exception& e) {
        spdlog::error("{}", e.what());
        return 3;
    }
    try {
        spdlog::info("assets {}", config.assetsRoot);
        // The table takes a reference to the game, so the game must be created first and destroyed
        // last.
        game = std::make_unique<GameServer>(config);
        rouletteTable = std::make_unique<roulette::RouletteService>(*game, table);
    } catch (const DatabaseError& e) {
        spdlog::error("{}", e.what());
        return 2;
    }
    // The upgrade handler is installed and the table started before the listener starts, so the
    // first roulette connection already finds both in place.
    listener->setUpgradeHandler(rouletteTable->upgradeHandler());
    rouletteTable->start();
    listener->start();
    // The port is asked from the listener rather than taken from the option, because --port 0
    // leaves the choice to the system.
    if (game->database().engine() == Database::Engine::Sqlite)
        spdlog::info("listening on http://{}:{}/api/ with database {} (synchronous={})", http.bindAddress,
                     listener->port(), config.databasePath, sync);
    else
        spdlog::info("listening on http://{}:{}/api/ with database {} ({} connections)", http.bindAddress,
                     listener->port(), game->database().describe(), config.connections);
    spdlog::info("roulette table on ws://{}:{}{} (phases {} / {} / {} ms)", http.bindAddress,
                 listener->port(), roulette::kRoulettePath, placeBetsMs, noMoreBetsMs, winnersMs);

    // The main thread waits here for the whole life of the server. It receives the signal because
    // SIGINT and SIGTERM were blocked before other threads were created.
    const int signal = waitForTerminationSignal();
    spdlog::info("{} received: finishing the requests under way", signal == SIGINT ? "SIGINT" : "SIGTERM");
    // Both are stopped while all three objects still exist, since requests being finished can
    // still call into the game.
    rouletteTable->stop();
    listener->stop();
    // The listener goes first because it holds handlers that reach the table and the game; the
    // game goes last because both others refer to it.
    listener.reset();
    rouletteTable.reset();
    game.reset();
    spdlog::info("stopped");
    return 0;
}
