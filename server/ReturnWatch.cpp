/*
 * Keeps running sums per player and title and derives from them how far the winnings lie above the
 * expected return. load() replaces the whole table from the ledger, add() carries it on spin by
 * spin, and flagged() and standing() compute their answers from the sums on demand. mutex_ guards
 * the table; standingOf() does not lock, so its callers hold the mutex.
 */
#include "server/ReturnWatch.hpp"

#include "server/Database.hpp"
#include "server/Titles.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

namespace orvanta::server {

ReturnWatch::Standing ReturnWatch::standingOf(std::int64_t userId, std::int32_t slotId, const Tally& t) const {
    Standing s;
    s.userId = userId;
    s.slotId = slotId;
    s.rounds = t.rounds;
    s.bet = t.bet;
    s.betSquares = t.betSquares;
    s.won = t.won;
    const Title* title = findTitle(slotId);
    // Without a known title, a positive volatility or a bet there is nothing to divide by, so z
    // stays 0.
    if (!title || title->volatility <= 0 || t.betSquares <= 0) return s;
    s.expected = title->playerReturn;
    // With a return of 0.95, a volatility of 10 and 2,500 rounds at bet 100, winnings of 600,000
    // give (600,000 - 237,500) / (10 * 5,000) = 7.25.
    s.z = (t.won - title->playerReturn * t.bet) / (title->volatility * std::sqrt(t.betSquares));
    return s;
}

void ReturnWatch::add(std::int64_t userId, std::int32_t slotId, std::int64_t bet, std::int64_t win) {
    std::lock_guard lock(mutex_);
    Tally& t = tallies_[{userId, slotId}];
    // A free game adds its win below but no round, since its cost lies in the paid spin that led
    // to it.
    if (bet > 0) {
        ++t.rounds;
        t.bet += static_cast<double>(bet);
        t.betSquares += static_cast<double>(bet) * static_cast<double>(bet);
    }
    t.won += static_cast<double>(win);
    if (t.logged || t.rounds < settings_.minRounds) return;
    const Standing s = standingOf(userId, slotId, t);
    if (!isFlagged(s)) return;
    t.logged = true;
    spdlog::warn("return anomaly: player {} on slot {} returned {:.2f} % over {} paid rounds, the title "
                 "returns {:.2f} % (z = {:.1f})",
                 userId, slotId, 100 * s.playerReturn(), s.rounds, 100 * s.expected, s.z);
}

void ReturnWatch::load(Database& db) {
    std::map<std::pair<std::int64_t, std::int32_t>, Tally> fresh;
    // The factor 1.0 makes SQLite sum in floating point, where a sum of integers could fail with
    // an overflow.
    auto& st = db.statement(
        "SELECT user_id, slot_id, sum(CASE WHEN bet_booked > 0 THEN 1 ELSE 0 END), sum(1.0 * bet_booked), "
        "sum(1.0 * bet_booked * bet_booked), sum(1.0 * win) FROM spins WHERE ticket_id = 0 "
        "GROUP BY user_id, slot_id");
    while (st.step()) {
        Tally t;
        t.rounds = st.int64(2);
        t.bet = std::stod(st.text(3));
        t.betSquares = std::stod(st.text(4));
        t.won = std::stod(st.text(5));
        fresh[{st.int64(0), static_cast<std::int32_t>(st.int64(1))}] = t;
    }
    std::lock_guard lock(mutex_);
    // Pairs already over the threshold in the ledger count as logged, so add() does not warn about
    // them again.
    for (auto& [key, t] : fresh) t.logged = isFlagged(standingOf(key.first, key.second, t));
    tallies_ = std::move(fresh);
}

std::vector<ReturnWatch::Standing> ReturnWatch::flagged() const {
    std::lock_guard lock(mutex_);
    std::vector<Standing> out;
    for (const auto& [key, t] : tallies_)
        if (const Standing s = standingOf(key.first, key.second, t); isFlagged(s)) out.push_back(s);
    std::sort(out.begin(), out.end(), [](const Standing& a, const Standing& b) { return a.z > b.z; });
    return out;
}

ReturnWatch::Standing ReturnWatch::standing(std::int64_t userId, std::int32_t slotId) const {
    std::lock_guard lock(mutex_);
    auto it = tallies_.find({userId, slotId});
    return it == tallies_.end() ? Standing{userId, slotId} : standingOf(userId, slotId, it->second);
}

}  // namespace orvanta::server
