// BonusCallbacks: the small event hub of the daily bonus. Bonus_OnCardSelect tells the level
// screen which cards of a bonus are chosen (its collect control is enabled for one card of a
// normal bonus, three of any other); Bonus_OnCollectBonusResponse carries a collect reply raised
// by a collect control. Raising with no handler does nothing; handlers keep their Connection in
// a ConnectionBag so they go with their component.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hubs/ReplyCallbacks.hpp"
#include "rt/Signal.hpp"

class BonusCallbacks {
 public:
  static inline rt::Signal<const std::string&, const std::vector<std::int32_t>&> Bonus_OnCardSelect;
  static inline rt::Signal<const CollectBonusResponse&> Bonus_OnCollectBonusResponse;

  static void SetOnCardSelect(const std::string& bonusType, const std::vector<std::int32_t>& selectedCards) {
    Bonus_OnCardSelect.emit(bonusType, selectedCards);
  }
  static void SetOnCollectBonusResponse(const CollectBonusResponse& collectBonusResponse) {
    Bonus_OnCollectBonusResponse.emit(collectBonusResponse);
  }
};
