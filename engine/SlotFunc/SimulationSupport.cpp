// Counts, number formats, report printers and the driver hook of the console simulation.
#include "SlotFunc/SimulationSupport.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <limits>

#include "SlotFunc/CasinoFunc.hpp"

namespace SlotFunc::simulation {
namespace {

// Both pointers are per thread and borrowed, not owned. A new thread starts with null in each, so
// it prints to std::cout and has no driver until it opens scopes of its own.
thread_local std::ostream* tlsOut = nullptr;
thread_local Driver* tlsDriver = nullptr;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string replaceAll(std::string text, char what, const std::string& with) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (c == what) result += with;
        else result += c;
    }
    return result;
}

}  // namespace

// Expands the suffixes as plain text before parsing, so "2m" reads as 2000000 and "3mk" as
// 3000000000, while "1.5m" becomes "1.5000000" and is refused. Only lower-case letters expand.
// Errors quote the text as it was given, not the expanded form.
CountReading readCount(const std::string& text) {
    const std::string expanded = replaceAll(replaceAll(text, 'm', "000000"), 'k', "000");
    size_t begin = 0;
    size_t end = expanded.size();
    while (begin < end && isSpace(expanded[begin])) ++begin;
    while (end > begin && isSpace(expanded[end - 1])) --end;
    CountReading reading;
    // Besides giving blank text its own message, this keeps *first below from reading an empty
    // range.
    if (begin == end) {
        reading.error = "\"" + text + "\" is empty, not a whole number";
        return reading;
    }
    const char* first = expanded.data() + begin;
    const char* last = expanded.data() + end;
    // std::from_chars accepts a leading minus but not a plus, so the plus is skipped by hand.
    if (*first == '+') ++first;
    int64_t value = 0;
    // Parsing stops at the first character that is not a digit and still reports success, so "12x"
    // is refused only by the later comparison of ptr with last.
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::result_out_of_range) {
        reading.error = "\"" + text + "\" is too large for a 64-bit whole number";
    } else if (ec != std::errc() || ptr != last || first == last) {
        reading.error = "\"" + text + "\" is not a whole number";
    } else {
        reading.value = value;
    }
    return reading;
}

// Works on a whole number of hundredths. 95.5 becomes 9550, split into 95 and 50, and the final
// zero is dropped for "95.5"; 12.05 becomes 1205, whose rest of 5 gives the digits 0 and 5.
std::string formatTwoDecimals(double value) {
    if (!std::isfinite(value)) return formatDouble(value);
    // Half away from zero on the hundredths, as the custom format rounds.
    const double hundredths = std::round(value * 100.0);
    // Also catches small negative values: -0.004 rounds to negative zero, which compares equal to
    // 0 and so prints without a sign.
    if (hundredths == 0.0) return "0";
    const bool negative = hundredths < 0;
    const long double magnitude = std::fabs(static_cast<long double>(hundredths));
    const auto whole = static_cast<unsigned long long>(magnitude / 100.0L);
    const auto rest = static_cast<unsigned>(std::fmod(magnitude, 100.0L));
    std::string text;
    if (negative) text += '-';
    text += std::to_string(whole);
    if (rest != 0) {
        text += '.';
        text += static_cast<char>('0' + rest / 10);
        if (rest % 10 != 0) text += static_cast<char>('0' + rest % 10);
    }
    return text;
}

// Names NaN and the infinities itself and prints both zeros as "0". Other values use std::to_chars
// without a precision, which picks the shortest exact form, possibly with an exponent; 64
// characters are ample for that.
std::string formatDouble(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0.0) return "0";
    char buf[64];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, ptr) : std::string("0");
}

double ratio(long double x, long double d) { return d == 0 ? 0.0 : static_cast<double>(x / d); }

OutcomeFigures OutcomeFigures::of(const models::OutcomeAccumulator& accumulator) {
    return {accumulator.count(), accumulator.sum(), accumulator.sumOfSquares()};
}

double OutcomeFigures::mean() const {
    // An empty stream has sum 0, so dividing by 1 gives a mean of 0.
    const int64_t n = count > 0 ? count : 1;
    return static_cast<double>(static_cast<long double>(sum) / static_cast<long double>(n));
}

// Computes the population deviation from the three sums alone. For outcomes 0 and 10 the count is
// 2, the sum 10 and the sum of squares 100: 2 * 100 - 10 * 10 = 100, divided by 2 * 2 gives a
// variance of 25 and a result of 5.
double OutcomeFigures::standardDeviation() const {
    if (count <= 0) return 0.0;
    // n^2 * variance = n * sum(x^2) - sum(x)^2: exact in integers while it fits, else long double.
    const long double n = static_cast<long double>(count);
    long double scaled;
    // The largest sum of squares that can be multiplied by count without overflowing 128 bits. The
    // early return above keeps the divisor positive.
    const __int128 limit = std::numeric_limits<__int128>::max() / count;
    // Keeping the sum within 63 bits of magnitude bounds its square below 2^126, so the integer
    // subtraction cannot overflow either.
    if (sumOfSquares <= limit && sum < (static_cast<__int128>(1) << 63) && sum > -(static_cast<__int128>(1) << 63)) {
        scaled = static_cast<long double>(static_cast<__int128>(count) * sumOfSquares - sum * sum);
    } else {
        const long double s = static_cast<long double>(sum);
        scaled = n * static_cast<long double>(sumOfSquares) - s * s;
    }
    const long double variance = scaled / (n * n);
    // Rounding in the long double branch can leave a variance just below zero, whose square root
    // would be NaN; the clamp turns it into 0.
    return static_cast<double>(std::sqrt(std::max<long double>(variance, 0.0L)));
}

namespace {

void ratioLine(std::ostream& out, const char* label, long double x, long double d) {
    // Multiplies by 100 before dividing, so the percentage is derived from x itself and not from
    // the rounded ratio.
    out << label << formatDouble(ratio(x, d)) << "\t\t" << formatDouble(ratio(x * 100, d)) << "%\n";
}

// table[count][symbol], printed per symbol with one column per count 0..reels.
template <typename Cell>
void symbolTable(std::ostream& out, const char* title, const std::vector<std::vector<int64_t>>& table,
                 const std::vector<std::string>& names, int32_t reels, Cell cell) {
    out << title << "\n\t";
    for (int32_t k = 0; k <= reels; ++k) out << k << "of\t";
    out << "\n";
    for (size_t s = 0; s < names.size(); ++s) {
        out << names[s] << "\t";
        for (int32_t k = 0; k <= reels; ++k) {
            const auto row = static_cast<size_t>(k);
            // Tables may have fewer rows or symbols than the report has columns and names; a
            // missing entry counts as 0.
            const int64_t value = row < table.size() && s < table[row].size() ? table[row][s] : 0;
            out << cell(value) << "\t";
        }
        out << "\n";
    }
    out << "\n";
}

}  // namespace

// Prints totals, ratios, maxima, outcome figures and six symbol tables. All return figures, free
// games included, are divided by lostMoney, so they are shares of the same total stake. The
// divisor of the hit frequencies varies: free game hits are taken per free game, and restarts per
// free game start.
void printStatisticsReport(std::ostream& out, const models::EngineStatistics& st, const OutcomeFigures& base,
                           const OutcomeFigures& free, const std::vector<std::string>& names, int32_t reels) {
    const long double R = static_cast<long double>(st.lostMoney);
    const long double G = static_cast<long double>(st.totalNumberOfGames);
    out << "Won money:\t" << st.wonMoney << "\n";
    out << "Lost money:\t" << st.lostMoney << "\n";
    out << "Total Number of Games:\t" << st.totalNumberOfGames << "\n\n";

    ratioLine(out, "Total RTP:\t", st.wonMoney, R);
    ratioLine(out, "Base Game RTP:\t", st.baseMoney, R);
    ratioLine(out, "Free Game RTP:\t", st.totalFreeMoney, R);
    out << "\n";

    ratioLine(out, "Hit Frequency in Base Game:\t", st.baseGameHitRate, G);
    ratioLine(out, "Hit Frequency in Free Game:\t", st.freeGamesHitRate, st.totalNumberOfFreeGames);
    ratioLine(out, "Hit Frequency Base Game into Free Game:\t", st.totalNumberOfFreeGameStarts, G);
    ratioLine(out, "Hit Frequency Free Game into Free Game:\t", st.totalNumberOfFreeGameRestarts,
              st.totalNumberOfFreeGameStarts);
    out << "\n";

    out << "Max Win in Base Game:\t" << st.baseMaxWin << "\n";
    out << "Max Win in Free Game:\t" << st.freeMaxWin << "\n";
    out << "Max Number of Free Games in Single Run:\t" << st.maxSingleRunFreeGames << "\n";
    out << "Max Number of Collapses in Single Run:\t" << st.maxCollapses << "\n\n";

    out << "Base Game Win Mean:\t" << formatDouble(base.mean()) << "\n";
    out << "Base Game Win Standard Deviation:\t" << formatDouble(base.standardDeviation()) << "\n";
    out << "Free Games Win Mean:\t" << formatDouble(free.mean()) << "\n";
    out << "Free Games Win Standard Deviation:\t" << formatDouble(free.standardDeviation()) << "\n\n";

    // These callables turn a raw table entry into text: a share of the stake, a share of
    // totalNumberOfGames, or the count itself. perG uses that same divisor for the free game
    // table.
    const auto perR = [R](int64_t v) { return formatDouble(ratio(v, R)); };
    const auto perG = [G](int64_t v) { return formatDouble(ratio(v, G)); };
    const auto raw = [](int64_t v) { return std::to_string(v); };
    symbolTable(out, "Base Game Symbols RTP:", st.baseSymbolMoney, names, reels, perR);
    symbolTable(out, "Base Game Symbols Hit Rate:", st.baseGameSymbolsHitRate, names, reels, raw);
    symbolTable(out, "Base Game Symbols Hit Frequency:", st.baseGameSymbolsHitRate, names, reels, perG);
    symbolTable(out, "Free Games Symbols RTP:", st.freeSymbolMoney, names, reels, perR);
    symbolTable(out, "Free Games Symbols Hit Frequency:", st.freeGameSymbolsHitRate, names, reels, perG);
    symbolTable(out, "Free Games Symbols Hit Rate:", st.freeGameSymbolsHitRate, names, reels, raw);
}

void printProgressLine(std::ostream& out, int64_t i, int64_t games, const models::EngineStatistics& st) {
    const long double R = static_cast<long double>(st.lostMoney);
    // Before the first game lostMoney may be 0; ratio() then returns 0 and the three columns read
    // "0".
    out << i << " of " << games << "\t" << formatTwoDecimals(ratio(st.wonMoney * 100.0L, R)) << "\t"
        << formatTwoDecimals(ratio(st.baseMoney * 100.0L, R)) << "\t"
        << formatTwoDecimals(ratio(st.totalFreeMoney * 100.0L, R)) << "\n";
}

std::string asteriskLine() { return std::string(80, '*'); }

// Chosen anew at each call. A caller that keeps the reference goes on writing to that stream even
// after the redirection changes.
std::ostream& out() { return tlsOut ? *tlsOut : std::cout; }

// Remembers the stream that was active, so nested scopes unwind correctly when destroyed in
// reverse order on the same thread. The stream must outlive the scope.
ScopedOutput::ScopedOutput(std::ostream& stream) : previous_(tlsOut) { tlsOut = &stream; }
ScopedOutput::~ScopedOutput() { tlsOut = previous_; }

void Driver::report(CasinoFunc& engine) { engine.printStatistics(); }

// Nests like ScopedOutput. The driver is borrowed and must live as long as the scope.
ScopedDriver::ScopedDriver(Driver& driver) : previous_(tlsDriver) { tlsDriver = &driver; }
ScopedDriver::~ScopedDriver() { tlsDriver = previous_; }
Driver* currentDriver() { return tlsDriver; }

// Adds to the statistics already in the engine; nothing is reset here. A count of 0 or below plays
// no game and prints no header.
void playGames(CasinoFunc& engine, int64_t games, int64_t interval) {
    auto& st = engine.getStatistics();
    std::ostream& o = out();
    for (int64_t i = 0; i < games; ++i) {
        if (engine.verboseOutput) {
            if (i == 0) o << kProgressHeader << "\n";
            // Printed before game i is played, so the line describes exactly the i games finished
            // so far: 2000000 games at an interval of 1000000 give lines for 0 and 1000000, and
            // none for the final total. An interval of 0 prints only the first line and avoids a
            // remainder by zero.
            if (interval == 0 ? i == 0 : i % interval == 0) printProgressLine(o, i, games, st);
        }
        st.totalNumberOfGames += 1;
        // The stake is booked before the spin, using the bet the engine holds at that moment.
        st.lostMoney += engine.totalBet;
        engine.spinButtonClick(false);
    }
}

}  // namespace SlotFunc::simulation
