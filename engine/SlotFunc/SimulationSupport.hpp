#pragma once
// Pieces of the console simulation (SetupGame with debug true) that a simulator front end reuses:
// reading the game counts, the number formats of the reports, the report printers, and the one
// hook through which a front end plays the games itself (several engines, several threads) while
// SetupGame still prints the set-up, the progress table and the statistics report.
//
// Output of the tools goes to simulation::out(): standard output unless a ScopedOutput is active
// on the calling thread (quiet set-up of extra engines, tests).
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "SlotFunc/EngineStatistics.hpp"

namespace SlotFunc {
class CasinoFunc;
}

namespace SlotFunc::simulation {

// Fallbacks of the simulation when the settings do not read.
inline constexpr int64_t kDefaultGenerations = 2000000;
inline constexpr int64_t kDefaultProgressInterval = 1000000;

// A count as the simulation reads it: every "m" becomes "000000" and every "k" "000", then the
// text reads as a 64-bit integer (white space around it and a sign allowed). value is empty when it
// does not read; error then says why.
struct CountReading {
    std::optional<int64_t> value;
    std::string error;
};
CountReading readCount(const std::string& text);

// "{0:0.##}": at most two decimals, half away from zero, no trailing zeros ("95.5", "100", "0").
std::string formatTwoDecimals(double value);
// The other doubles of the reports: the shortest text that reads back as the same double.
std::string formatDouble(double value);
// x / d as a double, 0 when d is 0 (a report before any game is played divides by nothing).
double ratio(long double x, long double d);

// Mean and population standard deviation of a stream of outcomes kept as exact sums; an empty
// stream divides by 1. The same figures OutcomeAccumulator gives, available for sums that arrive
// from elsewhere (other processes).
struct OutcomeFigures {
    int64_t count = 0;
    __int128 sum = 0;
    __int128 sumOfSquares = 0;
    static OutcomeFigures of(const models::OutcomeAccumulator& accumulator);
    double mean() const;
    double standardDeviation() const;
};

// The statistics report (printStatistics) of `statistics` for a game of `reels` reels and the
// symbols `names`; base and free carry the two outcome streams.
void printStatisticsReport(std::ostream& out, const models::EngineStatistics& statistics,
                           const OutcomeFigures& base, const OutcomeFigures& free,
                           const std::vector<std::string>& names, int32_t reels);

// One line of the progress table: i " of " games, then the three percentages.
void printProgressLine(std::ostream& out, int64_t i, int64_t games, const models::EngineStatistics& statistics);
inline constexpr const char* kProgressHeader = "Games\tRTP\tRTP(Base)\tRTP(Free)";
// The line of 80 asterisks around the report.
std::string asteriskLine();

// Where the tools print on the calling thread.
std::ostream& out();
class ScopedOutput {
public:
    explicit ScopedOutput(std::ostream& stream);
    ~ScopedOutput();
    ScopedOutput(const ScopedOutput&) = delete;
    ScopedOutput& operator=(const ScopedOutput&) = delete;

private:
    std::ostream* previous_;
};

// Plays the games of a simulation in place of the built-in loop. SetupGame(settings, true) on a
// thread with an active driver hands the set-up engine to play() after the game count and the
// progress interval are read; play() must leave in engine.getStatistics() everything the report
// shows (and print the progress table when engine.verboseOutput is on). report() prints the
// statistics report between the two asterisk lines (by default engine.printStatistics()).
class Driver {
public:
    virtual ~Driver() = default;
    virtual void play(CasinoFunc& engine, int64_t games, int64_t progressInterval) = 0;
    virtual void report(CasinoFunc& engine);
};
class ScopedDriver {
public:
    explicit ScopedDriver(Driver& driver);
    ~ScopedDriver();
    ScopedDriver(const ScopedDriver&) = delete;
    ScopedDriver& operator=(const ScopedDriver&) = delete;

private:
    Driver* previous_;
};
Driver* currentDriver();

// The built-in loop: plays `games` games on `engine`, printing the progress table to out() when
// engine.verboseOutput is on.
void playGames(CasinoFunc& engine, int64_t games, int64_t progressInterval);

}  // namespace SlotFunc::simulation
