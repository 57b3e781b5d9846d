// Bets: the bet list of the slot screen. A paid spin must bet one of these amounts; a ticket spin
// bets the ticket's amount and a free game the bet of its series.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace orvanta::server {

inline constexpr std::array<std::int64_t, 17> kBetList{
    10, 20, 50, 100, 250, 500, 1000, 5000, 10000, 25000, 50000, 100000, 250000, 500000,
    1000000, 5000000, 10000000};

inline bool isListedBet(std::int64_t bet) {
    return std::find(kBetList.begin(), kBetList.end(), bet) != kBetList.end();
}

}  // namespace orvanta::server
