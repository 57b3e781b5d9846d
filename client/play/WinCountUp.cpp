/*
 * Counts an amount up on a label, one step per frame, while a looping sound plays; the routine and
 * the sound's voice are started and stopped as a pair.
 */
#include "play/WinCountUp.hpp"

#include <algorithm>

#include "format/NumberFormat.hpp"
#include "play/CountUp.hpp"
#include "rt/World.hpp"
#include "sound/Sounds.hpp"
#include "state/UserPrefs.hpp"

std::int64_t WinCountUp::lerp_long(std::int64_t a, std::int64_t b, float f) { return CountUp::between(a, b, f); }

void WinCountUp::setMoney(std::int64_t money) {
  if (auto* text = moneyObject.get()) text->setText(NumberFormat::zeroGroupedRank(money, UserPrefs::Rank.get()));
}

void WinCountUp::startCountUp(std::int64_t score, std::int64_t target) {
  stopCountUp();
  if (gameObject().activeInHierarchy()) {
    countRoutine_ = startRoutine(CountTo(score, target));
    countVoice_ = sounds::loop(sounds::kCountUp, 0.7f);
  }
}

void WinCountUp::stopCountUp() {
  stopRoutine(countRoutine_);
  stopSound();
}

void WinCountUp::stopSound() {
  sounds::stop(countVoice_);
  // Clearing the voice keeps later calls, from onDisable or the destructor, from stopping a stale
  // one.
  countVoice_ = 0;
}

rt::Routine WinCountUp::CountTo(std::int64_t score, std::int64_t target) {
  // Sorting the ends makes the count rise: 500 to 0 runs from 0 to 500.
  const std::int64_t from = std::min(score, target);
  const std::int64_t to = std::max(score, target);
  float timer = 0.0f;
  while (timer < moneyCountDuration) {
    setMoney(lerp_long(from, to, timer / moneyCountDuration));
    co_await rt::frames(1);
    timer += world().deltaTime();
  }
  // The loop ends before the fraction reaches 1, so the final amount is written here; a zero
  // duration comes straight to this line.
  setMoney(to);
  stopSound();
  co_await rt::frames(1);
}
