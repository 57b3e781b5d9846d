// The tuning tools: console simulation, statistics report and reel-strip tools. Everything here
// prints through simulation::out() (standard output by default).
#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>

#include "SlotFunc/CasinoFunc.hpp"
#include "SlotFunc/SimulationSupport.hpp"

namespace SlotFunc {
namespace {

const std::string kDashes(45, '-');

// The class label of a symbol NUMBER: the lookup goes through the class sets, which hold indices,
// so a sheet whose numbers differ from the row order labels by the number.
const char* classLabel(const CasinoFunc& e, int64_t number) {
    // The tests run in order and the first match wins: a number in both WILD_SCATTER_INDICES and
    // WILD_INDICES prints as "WILD SCATTER".
    if (e.SCATTER_INDICES.count(number)) return "Scatter";
    if (e.EXTEND_WILD_INDICES.count(number)) return "Extended";
    if (e.WILD_SCATTER_INDICES.count(number)) return "WILD SCATTER";
    if (e.WILD_INDICES.count(number)) return "Wild";
    return "Regular";
}

// Prints one text row per strip position, with the names of all reels on the left and their
// numbers on the right. Strip entries index SYMBOLS_NAMES and SYMBOLS_NUMBERS directly, so each
// must be a valid position in both. A strip that has ended still gets its tab, which keeps longer
// strips in their columns.
void printStripsByPosition(std::ostream& o, const CasinoFunc& e, const char* title, const Table& reels) {
    o << title << "\n";
    size_t longest = 0;
    for (const auto& strip : reels) longest = std::max(longest, strip.size());
    for (size_t p = 0; p < longest; ++p) {
        for (const auto& strip : reels) {
            if (p < strip.size()) o << e.SYMBOLS_NAMES[static_cast<size_t>(strip[p])];
            o << "\t";
        }
        for (const auto& strip : reels) {
            o << "\t";
            if (p < strip.size()) o << e.SYMBOLS_NUMBERS[static_cast<size_t>(strip[p])];
        }
        o << "\t\n";
    }
    o << "\n";
}

// Multiplies the strip lengths: five strips of 30 give 24300000. One empty strip makes the product
// 0.
int64_t combinations(const Table& reels) {
    int64_t product = 1;
    for (const auto& strip : reels) product *= static_cast<int64_t>(strip.size());
    return product;
}

void printStripCounts(std::ostream& o, const CasinoFunc& e, const char* title, const Table& reels) {
    o << title << "\n";
    for (size_t r = 0; r < reels.size(); ++r) o << "\tReel " << (r + 1);
    o << "\n";
    for (size_t s = 0; s < e.SYMBOLS_NAMES.size(); ++s) {
        o << e.SYMBOLS_NAMES[s] << "\t";
        for (const auto& strip : reels) o << std::count(strip.begin(), strip.end(), static_cast<int32_t>(s)) << "\t";
        o << "\n";
    }
    o << kDashes << "\n";
    o << "Total:\t";
    for (const auto& strip : reels) o << strip.size() << "\t";
    o << "\n\n" << kDashes << "\n";
    o << "Combinations:\t" << combinations(reels) << "\n\n";
}

}  // namespace

void CasinoFunc::printStatistics() {
    simulation::printStatisticsReport(simulation::out(), engineStatistics,
                                      simulation::OutcomeFigures::of(engineStatistics.baseOutcomes),
                                      simulation::OutcomeFigures::of(engineStatistics.freeOutcomes), SYMBOLS_NAMES,
                                      numberOfReels);
}

void CasinoFunc::printDataStructures() {
    std::ostream& o = simulation::out();
    o << "Symbols:\n" << "Name\tIndex\tType\n";
    for (size_t s = 0; s < SYMBOLS_NAMES.size(); ++s) {
        const int64_t number = s < SYMBOLS_NUMBERS.size() ? SYMBOLS_NUMBERS[s] : 0;
        o << SYMBOLS_NAMES[s] << "\t" << number << "\t" << classLabel(*this, number) << "\n";
    }
    o << "\n";

    o << "Paytable:\n";
    // The paytable is stored by count first and symbol second, so the table is printed turned
    // round: symbols run down and counts across, and a symbol beyond the end of a row shows 0.
    for (size_t k = 0; k < paytable.size(); ++k) o << "\t" << k << " of";
    o << "\n";
    for (size_t s = 0; s < SYMBOLS_NAMES.size(); ++s) {
        o << SYMBOLS_NAMES[s] << "\t";
        for (const auto& row : paytable) o << (s < row.size() ? row[s] : 0) << "\t";
        o << "\n";
    }
    o << "\n";

    o << "Lines:\n";
    for (int32_t row = 0; row < numberOfRows; ++row) {
        for (const auto& line : lines) {
            for (int32_t r = 0; r < numberOfReels; ++r) {
                const bool on = static_cast<size_t>(r) < line.size() && line[static_cast<size_t>(r)] == row;
                o << (on ? '*' : 'O');
            }
            o << "\t";
        }
        o << "\n";
    }
    o << "\n";

    printStripsByPosition(o, *this, "Base Game Reels:", baseReels);
    printStripsByPosition(o, *this, "Free Games Reels:", freeReels);
    printStripCounts(o, *this, "Base Game Reels:", baseReels);
    printStripCounts(o, *this, "Free Games Reels:", freeReels);
}

int64_t CasinoFunc::baseGameNumberOfCombinations() { return combinations(baseReels); }

// Gives each symbol a share of the strip in inverse proportion to the sum of its pays. With pay
// sums 100, 100 and 50 the total is 250 and the weights are 2.5, 2.5 and 5; a target length of 20
// then yields 5, 5 and 10 stops.
Strips CasinoFunc::initialReels(int32_t targetLength) {
    const size_t symbols = SYMBOLS_NAMES.size();
    std::vector<double> w(symbols, 0.0);
    double total = 0.0;
    for (const auto& row : paytable) {
        for (size_t s = 0; s < symbols && s < row.size(); ++s) {
            w[s] += row[s];
            total += row[s];
        }
    }
    // A symbol without pays keeps weight 0, which avoids a division by zero and leaves it off the
    // strips.
    for (double& v : w)
        if (v != 0.0) v = total / v;
    double sum = 0.0;
    for (double v : w) sum += v;
    // A paytable without a single pay has nothing to be proportional to: the strips would be
    // empty and no game could be spun.
    if (sum == 0.0 || !std::isfinite(sum)) {
        throw SetupError("Paytable", -1, "no symbol pays anything, so initial strips would be empty");
    }
    std::vector<std::string> strip;
    for (size_t s = 0; s < symbols; ++s) {
        // Rounding up can make the strip longer than the target: with weights 2.5, 2.5 and 5, a
        // target of 21 gives 6 + 6 + 11 = 23 stops. A target of 0 gives empty strips.
        const auto count = static_cast<int64_t>(std::ceil(static_cast<double>(targetLength) / sum * w[s]));
        for (int64_t c = 0; c < count; ++c) strip.push_back(SYMBOLS_NAMES[s]);
    }
    // All reels receive the same strip, with equal symbols still in one block; shuffle() is what
    // spreads them.
    return Strips(static_cast<size_t>(numberOfReels), strip);
}

void CasinoFunc::Swap(std::vector<std::vector<std::string>>& list, int32_t indexA, int32_t indexB) {
    std::swap(list[static_cast<size_t>(indexA)], list[static_cast<size_t>(indexB)]);
}

namespace {

// Adjacent stack pairs, the last and the first counting as adjacent, that hold the same symbol.
int64_t sameNeighbours(const std::vector<std::vector<std::string>>& stacks) {
    // A lone stack would otherwise be compared with itself and count as a repeat.
    if (stacks.size() < 2) return 0;
    int64_t count = 0;
    for (size_t j = 0; j < stacks.size(); ++j) {
        // The modulo closes the ring: stacks A, B, B, A count 2, one for the B pair and one for
        // the last A meeting the first.
        if (stacks[j].front() == stacks[(j + 1) % stacks.size()].front()) ++count;
    }
    return count;
}

// A strip made of one symbol only (or such a lopsided one that the limit cannot be met) would
// never reach the allowed number of repeats: the shuffle gives up after this many passes.
constexpr int kMaxShufflePasses = 10000;
constexpr int kMaxDraws = 100000;

}  // namespace

// Rearranges each strip without changing how often a symbol occurs. Sorting brings equal names
// together, they are cut into stacks, and whole stacks are then swapped until at most `repeats`
// neighbours match. Since the sort discards the incoming order, a strip that already meets the
// limit after sorting stays sorted and uses no random draws.
void CasinoFunc::shuffle(Strips& strips, int32_t stackSize, int32_t repeats) {
    std::ostream& o = simulation::out();
    o << "Repeats by reels:\t";
    const size_t size = stackSize < 2 ? 1 : static_cast<size_t>(stackSize);
    for (auto& strip : strips) {
        std::vector<std::string> sorted = strip;
        std::sort(sorted.begin(), sorted.end());
        std::vector<std::vector<std::string>> stacks;
        for (const auto& name : sorted) {
            // Starts a new stack at a change of name or when the current one is full: five A with
            // stack size 2 become AA, AA and A. No stack is left empty, which the front() calls
            // rely on.
            if (stacks.empty() || stacks.back().front() != name || stacks.back().size() >= size) stacks.push_back({});
            stacks.back().push_back(name);
        }
        const auto n = static_cast<int32_t>(stacks.size());
        // The limit is tested between passes only; a pass that has started still visits all
        // stacks.
        for (int pass = 0; pass < kMaxShufflePasses && sameNeighbours(stacks) > repeats; ++pass) {
            for (int32_t j = 0; j < n; ++j) {
                const int32_t next = (j + 1) % n;
                if (stacks[static_cast<size_t>(j)].front() != stacks[static_cast<size_t>(next)].front()) continue;
                // This reference stays valid through the swap below: the picked stack holds
                // another symbol, so stack j itself is not moved.
                const std::string& symbol = stacks[static_cast<size_t>(j)].front();
                const bool other = std::any_of(stacks.begin(), stacks.end(),
                                               [&](const auto& st) { return st.front() != symbol; });
                // With a single symbol no swap can help, and the draws below could not succeed.
                // Past this point there are at least two stacks, so the bound n - 1 is at least 1.
                if (!other) break;
                // Next is inclusive, so n - 1 reaches every stack (and Next(1) is always 0: with two
                // stacks the draw cannot move, hence the bound on the draws).
                int32_t pick = -1;
                for (int draw = 0; draw < kMaxDraws; ++draw) {
                    const int32_t candidate = PRNG->Next(n - 1);
                    if (stacks[static_cast<size_t>(candidate)].front() != symbol) {
                        pick = candidate;
                        break;
                    }
                }
                // The second stack of the matching pair trades places with a different symbol. The
                // swap may create a new match elsewhere, which is why further passes are needed.
                // Without a pick the pair stays for the next pass.
                if (pick >= 0) Swap(stacks, next, pick);
            }
        }
        // Prints the count actually reached, which can exceed `repeats` when the passes ran out.
        o << sameNeighbours(stacks) << "\t";
        strip.clear();
        for (const auto& st : stacks) strip.insert(strip.end(), st.begin(), st.end());
    }
    o << "\n\n";
}

// Applies the strip settings in a fixed order: generate, set the repeat limit, shuffle, print.
// Strips generated from pInitial are therefore the ones that get shuffled. For the three numeric
// settings -1 means the step is skipped.
void CasinoFunc::applyStripTools() {
    std::ostream& o = simulation::out();
    const CasinoSettings& s = casinoSettings;
    if (s.pInitial() != -1) {
        o << "Input file pInitial: -------------\n";
        baseStrips = initialReels(s.pInitial());
        freeStrips = initialReels(s.pInitial());
        // Called once both strip sets are replaced and before printing, because
        // printDataStructures reads baseReels and freeReels, not the strips assigned above.
        initialise();
        printDataStructures();
        o << "Input file pInitial: ------------- \n";
    }
    // Must precede the shuffles, which read this limit; at -1 the engine keeps the value it
    // already has.
    if (s.pStackRepeats() != -1) numberOfAllowedStackRepeats = s.pStackRepeats();
    if (s.pShuffleStackSize() != -1) {
        o << "Input file pShuffleStackSize: ------------- \n";
        // Both calls draw from the same PRNG, so exchanging them would change the result for a
        // given seed.
        shuffle(baseStrips, s.pShuffleStackSize(), numberOfAllowedStackRepeats);
        shuffle(freeStrips, s.pShuffleStackSize(), numberOfAllowedStackRepeats);
        initialise();
        printDataStructures();
        o << "Input file pShuffleStackSize: ------------- \n";
    }
    if (s.pVerify()) {
        o << "Input file pVerify: ------------- \n";
        printDataStructures();
        o << "Input file pVerify: ------------- \n";
    }
}

// Settles the number of games and the progress interval, has them played, and prints the report
// between two asterisk lines. An unreadable game count is announced and replaced by the default.
void CasinoFunc::runSimulation() {
    std::ostream& o = simulation::out();
    int64_t games = simulation::kDefaultGenerations;
    const auto generations = simulation::readCount(casinoSettings.pGenerations());
    if (generations.value) {
        games = *generations.value;
    } else {
        o << "Generations " << generations.error << "; playing " << simulation::kDefaultGenerations
          << " games\n";
    }
    if (bruteForce) {
        // Brute force overrides the count read above with one game per combination of base reel
        // stops.
        games = baseGameNumberOfCombinations();
        reelsStops.assign(static_cast<size_t>(numberOfReels), 0);
        // The first stop begins one before position 0, the others at 0; the check covers a game
        // without reels.
        if (!reelsStops.empty()) reelsStops[0] = -1;
    }
    int64_t interval = simulation::kDefaultProgressInterval;
    const auto progress = simulation::readCount(casinoSettings.pProgress());
    if (progress.value) {
        interval = *progress.value;
        // A readable pProgress also switches the progress table on. An unreadable one keeps the
        // default interval and leaves verboseOutput as it was, without a message.
        verboseOutput = true;
    }

    // The driver is looked up once, on the calling thread, so the same one plays the games and
    // prints the report.
    simulation::Driver* driver = simulation::currentDriver();
    if (driver) driver->play(*this, games, interval);
    else simulation::playGames(*this, games, interval);

    o << simulation::asteriskLine() << "\n";
    if (driver) driver->report(*this);
    else printStatistics();
    o << simulation::asteriskLine() << "\n";
    o.flush();
}

}  // namespace SlotFunc
