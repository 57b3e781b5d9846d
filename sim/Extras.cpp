// The lines after the engine's console report. Their texts are the simulator's own; the engine's
// lines before them are never changed.
#include <cmath>
#include <ostream>

#include "SlotFunc/SimulationSupport.hpp"
#include "sim/Runner.hpp"

namespace orv::sim {
namespace {

using SlotFunc::simulation::formatDouble;
using SlotFunc::simulation::ratio;

void ratioLine(std::ostream& out, const char* label, long double x, long double d) {
    out << label << formatDouble(ratio(x, d)) << "\t\t" << formatDouble(ratio(x * 100, d)) << "%\n";
}

}  // namespace

// The simulated figures are printed even for a run without rounds; the exact ones follow only when
// the result carries them.
void printExtras(std::ostream& out, const RunResult& result, uint32_t seed) {
    const RoundStats& rd = result.totals.rounds;
    const auto& st = result.totals.statistics;
    const long double bet = static_cast<long double>(result.betInCoins);
    const long double n = static_cast<long double>(rd.rounds);

    out << "\n";
    out << "Paid Games:\t" << rd.rounds << "\n";
    out << "Free Games in Paid Rounds:\t" << rd.freeGames << "\n";
    // The divisor counts the bet once per paid round, so free games add no stake.
    ratioLine(out, "Player RTP:\t", st.wonMoney, bet * static_cast<long double>(rd.rounds));

    // Round wins per bet: mean, population deviation, and the normal 95% interval of the mean.
    long double mean = 0, sd = 0;
    // Without rounds or a bet, mean and deviation stay 0 and neither division is reached.
    if (rd.rounds > 0 && bet > 0) {
        const long double m = static_cast<long double>(rd.won) / n;
        // Rounding can push this difference just below zero when the wins hardly vary, and sqrt
        // would then give NaN. Four rounds winning 0, 0, 10 and 30 at a bet of 10 give 250 - 100 =
        // 150, so a mean of 1 and a deviation of about 1.22 bets.
        const long double var = std::max(0.0L, static_cast<long double>(rd.wonSquares) / n - m * m);
        mean = m / bet;
        sd = std::sqrt(var) / bet;
    }
    // For those four rounds the half width is 1.96 x 1.22 / 2, about 1.20, so the interval runs
    // from about -20% to 220%; the lower end is not cut at zero.
    const long double half = rd.rounds > 1 ? 1.959963984540054L * sd / std::sqrt(n) : 0.0L;
    out << "Player RTP 95% CI:\t" << formatDouble(static_cast<double>((mean - half) * 100)) << "%\t"
        << formatDouble(static_cast<double>((mean + half) * 100)) << "%\n";
    out << "Player Round Win Mean (x bet):\t" << formatDouble(static_cast<double>(mean)) << "\n";
    out << "Volatility (std dev of round win, x bet):\t" << formatDouble(static_cast<double>(sd)) << "\n";
    ratioLine(out, "Player Hit Frequency:\t", rd.hitRounds, rd.rounds);
    ratioLine(out, "Free Game Series Frequency:\t", rd.seriesRounds, rd.rounds);
    out << "Paid Games per Free Game Series:\t" << formatDouble(ratio(rd.rounds, rd.seriesRounds)) << "\n";
    out << "Max Round Win:\t" << rd.maxRoundWin << "\n";
    out << "Max Free Games in a Round:\t" << rd.longestSeries << "\n";
    out << "Seed:\t" << seed << "\n";
    out << "\n";

    out << "Win Distribution (round win / bet):\n";
    out << "Band\tRounds\tFrequency\tRTP\n";
    for (int b = 0; b < kBands; ++b) {
        const auto i = static_cast<size_t>(b);
        // The band's win is divided by the stake of all rounds, not just its own: 2 of 100 rounds
        // winning 300 together at a bet of 10 show 0.02 and 0.3.
        out << bandLabel(b) << "\t" << rd.bandRounds[i] << "\t" << formatDouble(ratio(rd.bandRounds[i], n)) << "\t"
            << formatDouble(ratio(rd.bandWon[i], bet * n)) << "\n";
    }
    out << "\n";

    if (result.exact) {
        const auto& ex = *result.exact;
        out << "Exact Base Game RTP:\t" << formatDouble(ex.rtp) << "\t\t" << formatDouble(ex.rtp * 100) << "%\n";
        const int64_t baseGames = st.totalNumberOfGames - st.totalNumberOfFreeGames;
        ratioLine(out, "Base Game RTP per Base Game:\t", st.baseMoney,
                  static_cast<long double>(result.totalBet) * static_cast<long double>(baseGames));
        if (result.exactPlayer) {
            const PlayerReturn& p = *result.exactPlayer;
            if (p.exact) {
                // The percentage is taken as playerReturn gives it, because it may come from its
                // own fraction; rtp * 100 would round twice.
                out << "Exact Player RTP:\t" << formatDouble(p.rtp) << "\t\t" << formatDouble(p.percent) << "%\n";
                out << "Exact Free Games per Paid Game:\t" << formatDouble(p.freeGamesPerPaidGame) << "\n";
            } else {
                // playerReturn sets the note on each path that leaves exact false, so the reason
                // stands in place of the figure.
                out << "Exact Player RTP:\t" << p.note << "\n";
            }
        }
        out << "Exact Combinations:\t" << ex.combinations << "\n";
        out << "Exact Shaping Classes:\t" << ex.classes << "\n";
        out << "\n";
    }
    out.flush();
}

}  // namespace orv::sim
