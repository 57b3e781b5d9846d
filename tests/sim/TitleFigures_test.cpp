// The shipped titles held to their published figures. For each title slotsim computes the exact
// base-game return and replays a short seeded run on one thread (the same games on every machine);
// both must give the figures pinned in tests/fixtures/sim/title-figures.csv to the last digits, and
// the pinned figures must agree with the table of docs/GAMES.md: the exact return to its printed
// digits, the seeded run's player return and hit frequency within their sampling error of the
// long run's. Any change of a sheet, a rule or the free games moves at least one of them.
// `./dev games` rewrites the page and the pinned file together (`--pins-only` the file alone, for
// a change that plays other games without changing what they are worth).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "sim/Titles.hpp"

namespace {

const std::string kPins = std::string(ORVANTA_TEST_FIXTURES_DIR) + "/sim/title-figures.csv";
const char* const kRetune = "; after a deliberate change of the sheets or rules run ./dev games";

std::vector<std::string> split(const std::string& line, char by) {
    std::vector<std::string> out;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, by)) out.push_back(cell);
    return out;
}

std::string trim(std::string s) {
    const auto a = s.find_first_not_of(" \t");
    const auto b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

struct Pin {
    std::string games, seed;
    double exact = 0, rtp = 0, hit = 0;
};

std::map<std::string, Pin> readPins() {
    std::map<std::string, Pin> pins;
    std::ifstream in(kPins);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("title,", 0) == 0) continue;
        const auto c = split(line, ',');
        if (c.size() != 6) continue;
        pins[c[0]] = {c[1], c[2], std::stod(c[3]), std::stod(c[4]), std::stod(c[5])};
    }
    return pins;
}

// The figures table of docs/GAMES.md, by column title: title -> column -> cell.
std::map<std::string, std::map<std::string, std::string>> readDocsTable() {
    std::map<std::string, std::map<std::string, std::string>> rows;
    std::ifstream in(ORVANTA_GAMES_DOC);
    std::string line;
    bool inside = false;
    std::vector<std::string> header;
    while (std::getline(in, line)) {
        if (line.find("figures:begin") != std::string::npos) inside = true;
        if (line.find("figures:end") != std::string::npos) break;
        if (!inside || line.rfind("|", 0) != 0 || line.rfind("|---", 0) == 0) continue;
        auto cells = split(line.substr(1), '|');
        for (auto& c : cells) c = trim(c);
        if (header.empty()) {
            header = cells;
            continue;
        }
        for (size_t i = 1; i < cells.size() && i < header.size(); ++i) rows[cells[0]][header[i]] = cells[i];
    }
    return rows;
}

// The numbers of a cell ("95.73% (95.60% - 95.86%)" -> 95.73, 95.60, 95.86).
std::vector<double> numbersOf(const std::string& cell) {
    std::vector<double> out;
    std::string digits;
    for (char ch : cell + " ") {
        if ((ch >= '0' && ch <= '9') || ch == '.') {
            digits += ch;
        } else if (ch != ',') {
            if (!digits.empty()) out.push_back(std::stod(digits));
            digits.clear();
        }
    }
    return out;
}

std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
    ::pclose(pipe);
    return out;
}

// The first number after "<key>:" in slotsim's report.
double value(const std::string& report, const std::string& key) {
    const auto at = report.find("\n" + key + ":\t");
    if (at == std::string::npos) return std::nan("");
    return std::stod(report.substr(at + key.size() + 3));
}

// A cell of the docs row by its column title; "" (and a failure naming the column) when absent.
std::string cell(const std::map<std::string, std::string>& row, const std::string& column) {
    const auto at = row.find(column);
    if (at != row.end()) return at->second;
    ADD_FAILURE() << "docs/GAMES.md's figures table has no column \"" << column << "\"";
    return {};
}

class TitleFigures : public ::testing::TestWithParam<std::string> {};

TEST_P(TitleFigures, MatchThePinnedAndPublishedFigures) {
    const std::string title = GetParam();
    const auto pins = readPins();
    ASSERT_TRUE(pins.count(title)) << title << " has no row in " << kPins << kRetune;
    const Pin& pin = pins.at(title);
    const std::string report = run(std::string(SLOTSIM_PATH) + " --game " + title + " --generations " + pin.games +
                                   " --seed " + pin.seed + " --threads 1 --bet 10 --no-progress-bar --exact 2>&1");
    const double exact = value(report, "Exact Base Game RTP");
    const double rtp = value(report, "Player RTP");
    const double hit = value(report, "Player Hit Frequency");
    const double paid = value(report, "Paid Games");
    ASSERT_FALSE(std::isnan(exact) || std::isnan(rtp) || std::isnan(hit) || std::isnan(paid)) << report;

    // Exact and seeded figures replay to the last digits.
    EXPECT_NEAR(exact, pin.exact, 1e-9 * pin.exact) << title << ": exact base-game return" << kRetune;
    EXPECT_NEAR(rtp, pin.rtp, 1e-9) << title << ": seeded player return" << kRetune;
    EXPECT_NEAR(hit, pin.hit, 1e-9) << title << ": seeded hit frequency" << kRetune;

    // The page shows the same title: the exact return as printed (to the player's bet, a tenth of
    // the engine's ratio), the seeded run within sampling error of the long run.
    const auto docs = readDocsTable();
    ASSERT_TRUE(docs.count(title)) << title << " is not in the figures table of docs/GAMES.md" << kRetune;
    const auto& row = docs.at(title);
    const auto printedExact = numbersOf(cell(row, "Exact base game"));
    ASSERT_FALSE(printedExact.empty());
    EXPECT_NEAR(pin.exact * 10, printedExact[0], 0.0005 + 1e-9)
        << title << ": docs/GAMES.md shows another exact base-game return" << kRetune;
    const auto longRun = numbersOf(cell(row, "Player return (95% interval)"));
    ASSERT_EQ(longRun.size(), 3u);
    const double longHalf = (longRun[2] - longRun[1]) / 2;
    const auto ci = report.find("\nPlayer RTP 95% CI:\t");
    ASSERT_NE(ci, std::string::npos);
    const auto interval = numbersOf(report.substr(ci + 20, report.find('\n', ci + 1) - ci - 20));
    ASSERT_EQ(interval.size(), 2u);
    const double shortHalf = (interval[1] - interval[0]) / 2;
    // 2.5 half-widths of 95% are about 5 standard errors of the difference.
    EXPECT_NEAR(pin.rtp * 100, longRun[0], 2.5 * std::hypot(shortHalf, longHalf))
        << title << ": the seeded run's player return is far from docs/GAMES.md" << kRetune;
    const auto longHit = numbersOf(cell(row, "Hit frequency"));
    ASSERT_FALSE(longHit.empty());
    const double hitError = 100 * std::sqrt(pin.hit * (1 - pin.hit) / paid);
    EXPECT_NEAR(pin.hit * 100, longHit[0], 5 * hitError + 0.005)
        << title << ": the seeded run's hit frequency is far from docs/GAMES.md" << kRetune;
}

std::vector<std::string> titleNames() {
    std::vector<std::string> names;
    for (const auto& t : orv::sim::titles()) names.emplace_back(t.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Shipped, TitleFigures, ::testing::ValuesIn(titleNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
