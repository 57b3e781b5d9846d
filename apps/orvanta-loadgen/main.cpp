// orvanta-loadgen: drives a running game server with many concurrent keep-alive clients, each a
// signed-in device booking spins one after another, and reports spins booked per second and the
// latency distribution. It also checks that every balance moved exactly by bets, wins and level
// rewards.
#include "net/records/Requests.hpp"
#include "net/records/Responses.hpp"
#include "server/AuthKey.hpp"
#include "server/ClientPlay.hpp"
#include "server/HttpClient.hpp"
#include "server/Titles.hpp"
#include "SlotFunc/Sheet.hpp"
#include "orvanta/BuildSettings.hpp"
#include "RouletteLoad.hpp"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <initializer_list>
#include <string_view>
#include <chrono>
#include <cstdio>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

using namespace orvanta::server;
using Clock = std::chrono::steady_clock;

namespace {

// CLI11 fills these in main before a client thread exists, and the threads then read them through
// one shared const reference, so they need no lock. A non-empty ports takes the place of port.
struct Options {
    std::string host = "127.0.0.1";
    int port = 8084;
    std::vector<int> ports;  // several servers on one database: client i uses ports[i % n]
    int clients = 32;
    int spins = 1000;
    int slot = 1;
    std::int64_t bet = 10;
    std::string devicePrefix = "loadgen";
    // Empty means no folder was given; main fills it in before the clients start.
    std::string assets;
};

// Each client thread writes its own element and main reads it after joining that thread, so the
// fields need neither locks nor atomics.
struct ClientResult {
    std::vector<double> latenciesMs;
    int booked = 0;
    // Reaches 1 at most, because a client stops at its first refused spin.
    int refused = 0;
    bool balanceOk = true;
    std::string error;
    double bet = 0, won = 0, credited = 0;  // coins bet on paid spins, won, granted in money_to_add
};

// What the generator checks in a spin reply: the status, the balance after the spin and the coins
// credited with it. Read by a streaming parse that keeps only those values (no document, no reply
// record), so that the generator's own work per spin stays small beside the server's.
struct SpinCheck {
    // The "status" text inside the JSON body, not the HTTP status; empty means the body held none.
    std::string status;
    std::int64_t money = 0;
    std::int64_t credited = 0;
    // Tells a real balance of 0 from a balance that is absent or not a whole number.
    bool sawMoney = false;
};

// Keeps path_ in step with the parser's nesting and compares it with the few paths that matter. A
// callback that returns true lets the parse go on, so values elsewhere in the reply are simply
// passed over.
class SpinCheckReader : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit SpinCheckReader(SpinCheck& out) : out_(out) {}
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t v) override { return number(v); }
    // The parser reports non-negative integers here and negative ones through number_integer; both
    // end in number().
    bool number_unsigned(number_unsigned_t v) override { return number(static_cast<std::int64_t>(v)); }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t& v) override {
        if (at({"status"})) out_.status = v;
        // The balance arrives as text. from_chars must use up the whole string, so "1200" is
        // accepted while "12x" or an empty string leaves sawMoney false.
        if (at({"data", "spin", "userData", "money"})) {
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out_.money);
            out_.sawMoney = ec == std::errc() && end == v.data() + v.size();
        }
        return true;
    }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override {
        // Adds an empty slot for the object's current key. key() overwrites it for each member, so
        // the path grows with nesting and not with the number of members.
        path_.emplace_back();
        return true;
    }
    bool key(string_t& k) override {
        path_.back() = k;
        return true;
    }
    bool end_object() override {
        path_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override {
        // A list has no keys, so a fixed marker stands for it. Coins in a granted reward are thus
        // found at data, spin, userData, money_to_add, [], coins.
        path_.emplace_back("[]");
        return true;
    }
    bool end_array() override {
        path_.pop_back();
        return true;
    }
    // Returning false makes sax_parse fail, so readSpinCheck rejects a malformed body.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool number(std::int64_t v) {
        // Adds up rather than assigns, because the list can hold several grants: 50 and 20 give
        // 70.
        if (at({"data", "spin", "userData", "money_to_add", "[]", "coins"})) out_.credited += v;
        return true;
    }
    bool at(std::initializer_list<std::string_view> want) const {
        // The four-iterator form also compares lengths, so a key of the same name at another depth
        // does not match.
        return std::equal(path_.begin(), path_.end(), want.begin(), want.end());
    }
    SpinCheck& out_;
    std::vector<std::string> path_;  // the key of each open object, "[]" for each open list
};

// Returns false for a body that cannot be judged: bad JSON, no status, or a "200" without a
// readable balance. A refusal needs no balance, so it returns true and the caller looks at the
// status.
bool readSpinCheck(const std::string& body, SpinCheck& out) {
    SpinCheckReader reader(out);
    if (!nlohmann::json::sax_parse(body, &reader)) return false;
    return !out.status.empty() && (out.status != "200" || out.sawMoney);
}

// The clients sign in and play their reports, count `ready` down (also when they fail) and wait
// for `go`, so the clock measures the bookings alone.
struct StartLine {
    std::latch ready;
    std::atomic<bool> go{false};
    explicit StartLine(int clients) : ready(clients) {}
};

// counted is set before the count-down so that CountOnExit does not count the same client again; a
// latch must not be counted below zero. The wait returns at once when go is already true, so a
// client that gets here late does not miss the start.
void waitForStart(StartLine& line, bool& counted) {
    counted = true;
    line.ready.count_down();
    line.go.wait(false);
}

// Body of one client thread. Failures end up in out.error, exceptions included, because an
// exception leaving a std::thread would terminate the whole program.
void runClient(const Options& o, int index, StartLine& line, ClientResult& out) {
    bool counted = false;
    struct CountOnExit {  // a client that fails before the start still lets the others start
        StartLine& line;
        bool& counted;
        ~CountOnExit() {
            if (!counted) line.ready.count_down();
        }
    } countOnExit{line, counted};
    const std::string device = o.devicePrefix + "-" + std::to_string(index);
    const HttpClient::Headers headers{
        {"Token", device},
        {"Authorization", authorisationHeader(KeyMaterial::fromBuildSettings(), device)}};
    try {
        // With ports 8084 and 8085, clients 0 and 2 use the first and clients 1 and 3 the second.
        const int port = o.ports.empty() ? o.port : o.ports[static_cast<std::size_t>(index) % o.ports.size()];
        HttpClient http(o.host, static_cast<std::uint16_t>(port));
        LoginRequest login;
        login.phone_id = device;
        LoginResponse signedIn;
        auto reply = http.post("/api/auth/usersignin", toJson(login), headers);
        // The HTTP status, the JSON shape and the status inside the body must all be good before
        // the sign-in data is used.
        if (reply.status != 200 || !fromJson(reply.body, signedIn) || signedIn.status != "200") {
            out.error = "sign-in failed with HTTP " + std::to_string(reply.status);
            return;
        }
        // The starting point of the client's own bookkeeping. stoll throws on text that is not a
        // number, which the catch below turns into this client's error.
        std::int64_t balance = std::stoll(signedIn.data.totalMoney);
        // Honest reports: the title played by the client's engine, seeded per device.
        const Title* title = findTitle(o.slot);
        if (!title || !title->isSlot()) {
            out.error = "slot " + std::to_string(o.slot) + " is not a slot title";
            return;
        }
        // The reports are played before the clock starts, so the figures measure the server.
        ClientPlay client(*title, o.assets, static_cast<std::uint32_t>(index) + 1);
        struct Report {
            SpinRequest spin;
            std::string body;
            bool freeGame = false;
        };
        std::vector<Report> reports;
        reports.reserve(static_cast<std::size_t>(o.spins));
        for (int i = 0; i < o.spins; ++i) {
            Report& r = reports.emplace_back();
            // Read before next() plays the round, since it decides whether this round's bet is
            // charged.
            r.freeGame = client.freeGamesLeft() > 0;
            r.spin = client.next(o.bet);
            // Has to be set before toJson, because the body is serialised once here and sent
            // unchanged later.
            r.spin.user_id = signedIn.data.user_id;
            r.body = toJson(r.spin);
        }
        // Reserved ahead so that recording a latency does not reallocate during the measured run.
        out.latenciesMs.reserve(static_cast<std::size_t>(o.spins));
        waitForStart(line, counted);
        for (int i = 0; i < o.spins; ++i) {
            const Report& report = reports[static_cast<std::size_t>(i)];
            const SpinRequest& spin = report.spin;
            // The interval covers the post alone. It is recorded before the reply is judged, so a
            // refused or unreadable reply still counts in the latency figures.
            const auto start = Clock::now();
            auto r = http.post("/api/slots/spin", report.body, headers);
            out.latenciesMs.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            SpinCheck s;
            if (r.status != 200 || !readSpinCheck(r.body, s)) {
                out.error = "spin failed with HTTP " + std::to_string(r.status);
                return;
            }
            if (s.status != "200") {
                // An honest report refused: the server and this client no longer agree.
                ++out.refused;
                out.error = "honest spin refused with status " + s.status;
                return;
            }
            ++out.booked;
            // With 1000 coins, a bet of 10 and a win of 25 the balance becomes 1015, or 1025 in a
            // free game, where the bet is not charged.
            balance += spin.win - (report.freeGame ? 0 : spin.bet);
            out.bet += report.freeGame ? 0.0 : static_cast<double>(spin.bet);
            out.won += static_cast<double>(spin.win);
            out.credited += static_cast<double>(s.credited);
            // Compared before the credited coins are added, because the reply's money does not
            // include them; they count from the next spin on. The local balance is not reset to
            // the server's, and the flag is never set back to true.
            if (s.money != balance) out.balanceOk = false;
            balance += s.credited;
            // Running out of coins ends the client without an error, so the booked total can be
            // below clients times spins.
            if (balance < o.bet) break;
        }
    } catch (const std::exception& e) {
        out.error = e.what();
    }
}

// User plus system time of the whole process, all threads together. Only the difference between
// two calls is meaningful to main.
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Expects p from 0 to 1 and returns 0 for an empty list. It partly reorders v in place, which does
// not disturb later calls because each selects afresh. For 200 values and p 0.99, 0.99 * 199 =
// 197.01 is cut to index 197.
double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    const auto k = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App app{"Load generator for orvanta-server: concurrent keep-alive clients booking spins"};
    app.add_option("--host", o.host, "Server address")->capture_default_str();
    app.add_option("--port", o.port, "Server port")->capture_default_str();
    app.add_option("--ports", o.ports, "Ports of several servers sharing one database (comma-separated); "
                                       "the clients are spread over them")
        ->delimiter(',');
    app.add_option("--clients", o.clients, "Concurrent clients (one thread and connection each)")
        ->check(CLI::Range(1, 1024))
        ->capture_default_str();
    app.add_option("--spins", o.spins, "Spins per client")->check(CLI::PositiveNumber)->capture_default_str();
    app.add_option("--slot", o.slot, "Slot id to spin")->capture_default_str();
    app.add_option("--bet", o.bet, "Bet per spin in coins")->check(CLI::PositiveNumber)->capture_default_str();
    app.add_option("--device-prefix", o.devicePrefix, "Device ids are <prefix>-<n>")->capture_default_str();
    app.add_option("--assets", o.assets, "Assets folder holding GameSettings/ (default: as the server finds it)");
    // The subcommand has its own copy of flags such as --host, so a value given before the word
    // roulette goes to Options and not to this struct.
    RouletteLoadOptions table;
    CLI::App* roulette = app.add_subcommand(
        "roulette", "Players at the roulette table, each betting every round: broadcast latency and clock drift");
    roulette->add_option("--host", table.host, "Server address")->capture_default_str();
    roulette->add_option("--port", table.port, "Server port")->capture_default_str();
    roulette->add_option("--ports", table.ports, "Ports of several servers sharing the table (comma-separated); "
                                                 "the sockets are spread over them")
        ->delimiter(',');
    roulette->add_option("--clients", table.clients, "Sockets (one signed-in player each)")
        ->check(CLI::Range(1, 20000))
        ->capture_default_str();
    roulette->add_option("--rounds", table.rounds, "Rounds to measure")->check(CLI::PositiveNumber)->capture_default_str();
    roulette->add_option("--bet", table.bet, "Coins on red every round")->check(CLI::PositiveNumber)->capture_default_str();
    roulette->add_option("--device-prefix", table.devicePrefix, "Device ids are <prefix>-<n>")->capture_default_str();
    roulette->add_option("--server-pid", table.serverPid, "Report this process's CPU time and resident memory");
    roulette->add_option("--threads", table.threads, "I/O threads of the sockets")->check(CLI::Range(1, 64))->capture_default_str();
    CLI11_PARSE(app, argc, argv);
    if (*roulette) return runRouletteLoad(table);
    // A folder given by --assets wins, then the one found at run time, then the one fixed at build
    // time.
    if (o.assets.empty()) o.assets = SlotFunc::findAssetsRoot();
    if (o.assets.empty()) o.assets = orvanta::build::kAssetsDir;

    // Sized once and not resized afterwards, since the threads hold references to its elements.
    std::vector<ClientResult> results(static_cast<std::size_t>(o.clients));
    std::vector<std::thread> threads;
    StartLine line(o.clients);
    for (int i = 0; i < o.clients; ++i)
        threads.emplace_back(runClient, std::cref(o), i, std::ref(line), std::ref(results[static_cast<std::size_t>(i)]));
    // Returns when each client has either prepared its reports or failed, so sign-ins and report
    // building stay out of the CPU and time figures.
    line.ready.wait();
    const double cpuAtStart = cpuSeconds();
    const auto start = Clock::now();
    // The flag must change before the notify; a waiter woken while it is still false would go back
    // to sleep.
    line.go = true;
    line.go.notify_all();
    // The elapsed time runs until the slowest client is done, and the results may be read only
    // after these joins.
    for (auto& t : threads) t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double ownCpu = cpuSeconds() - cpuAtStart;

    std::vector<double> all;
    int booked = 0, refused = 0, failed = 0, drifted = 0;
    double bet = 0, won = 0, credited = 0;
    for (auto& r : results) {
        bet += r.bet;
        won += r.won;
        credited += r.credited;
        all.insert(all.end(), r.latenciesMs.begin(), r.latenciesMs.end());
        booked += r.booked;
        refused += r.refused;
        // A refused spin also sets error, so that client counts as both refused and failed.
        if (!r.error.empty()) {
            ++failed;
            std::fprintf(stderr, "client failed: %s\n", r.error.c_str());
        }
        if (!r.balanceOk) ++drifted;
    }
    std::printf("clients %d, spins booked %d (refused %d), clients failed %d, in %.2f s\n",
                o.clients, booked, refused, failed, seconds);
    std::printf("spins/s %.0f\n", seconds > 0 ? booked / seconds : 0.0);
    // 2 s of CPU over 10000 spins in 4 s prints 200 us per spin and 0.5 cores.
    if (booked > 0)
        std::printf("load generator CPU: %.0f us per spin (%.1f cores)\n", 1e6 * ownCpu / booked,
                    seconds > 0 ? ownCpu / seconds : 0.0);
    const double p50 = percentile(all, 0.50), p90 = percentile(all, 0.90), p99 = percentile(all, 0.99),
                 pmax = all.empty() ? 0 : *std::max_element(all.begin(), all.end());
    std::printf("latency ms: p50 %.2f  p90 %.2f  p99 %.2f  max %.2f\n", p50, p90, p99, pmax);
    // Skipped when no paid spin was booked, which would divide by zero. Bets of 1000 with 950 won
    // and 20 credited print 0.9500 + 0.0200 = 0.9700.
    if (bet > 0)
        std::printf("return per coin bet: wins %.4f + level rewards %.4f = %.4f\n", won / bet, credited / bet,
                    (won + credited) / bet);
    std::printf("balances: %s\n", drifted == 0 ? "every reply matched bets, wins and rewards"
                                              : "MISMATCH in some clients");
    return (failed == 0 && drifted == 0) ? 0 : 1;
}
