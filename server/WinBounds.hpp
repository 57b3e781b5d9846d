// WinBounds: for every slot title, the largest win one spin can pay, derived once at start from
// the title's sheets as the engine loads them. A spin reporting more is refused.
//
// The bound is a factor of the line bet (bet / 10, truncated, as the engine computes pays):
//   line part    paylines: lines x top pay x wild multiplier (x 2 for titles that pay both ways)
//                all-ways: (candidates x rows^reels + wild symbols x (2 x rows)^reels) x top pay
//                          x wild multiplier
//   scatter part scatter symbols x top pay x scatter multiplier
//   expanding    top pay x free-games multiplier (titles with an expanding free-game symbol)
//   factor       (line + scatter + expanding) x free-games multiplier for titles that multiply a
//                whole win by it (free games of the x3 titles, the full-screen titles)
// "top pay" is the largest paytable entry of the title. Every term over-estimates what the
// engine can pay, so no real outcome is ever refused; wins far beyond any outcome are.
// A title whose sheets do not load has no bound (factor() is empty) and its spins are refused.
#pragma once

#include "server/Titles.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace orvanta::server {

class WinBounds {
public:
    // Sets up the engine of every slot title from <assetsRoot>/GameSettings/<folder>/ and logs
    // one line per title (its factor, or why it has none).
    static WinBounds load(const std::string& assetsRoot);

    std::optional<std::int64_t> factor(std::int32_t slotId) const;
    // factor x (bet / 10), saturated; empty when the title has no bound.
    std::optional<std::int64_t> maxWin(std::int32_t slotId, std::int64_t bet) const;
    // Why a title has no bound (empty when it has one).
    std::string missingReason(std::int32_t slotId) const;

    void setFactor(std::int32_t slotId, std::int64_t factor) { factors_[slotId] = factor; }

private:
    std::map<std::int32_t, std::int64_t> factors_;
    std::map<std::int32_t, std::string> missing_;
};

}  // namespace orvanta::server
