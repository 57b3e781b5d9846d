/*
 * Carries the daily bonus from the countdown to the prize reveal. The stored server dates decide
 * whether the button waits or opens; a take reply fills the wheel and fixes where it will stop,
 * and a collect reply turns it there and then plays the reveal. The last step of the reveal stores
 * the new dates, which the next check reads when the wheel is closed. timerStart, chosenPosition
 * and didSpin link these steps, so the replies must be handled in that order. Scene objects are
 * looked up by id at each use and tested for null, because they may be gone by then.
 */
#include "lobby/BonusFortuneWheelComponent.hpp"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "hubs/CanvasType.hpp"
#include "hubs/ComponentType.hpp"
#include "hubs/GlobalCallbacks.hpp"
#include "lobby/BonusFortuneWheelValueComponent.hpp"
#include "net/Api.hpp"
#include "rt/GameObject.hpp"
#include "rt/Log.hpp"
#include "rt/WhileAlive.hpp"
#include "rt/World.hpp"
#include "rt/ui/Button.hpp"
#include "rt/ui/Image.hpp"
#include "rt/ui/Text.hpp"
#include "slothub/SlotUICallbacks.hpp"
#include "sound/Sounds.hpp"
#include "state/UserPrefs.hpp"

namespace {

// "YYYY-MM-DD HH:MM:SS" (or with a "T"), fractions and a trailing "Z" accepted; UTC.
std::optional<std::time_t> parseDateTime(const std::string& text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char sep = 0;
  const int n = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d", &y, &mo, &d, &sep, &h, &mi, &s);
  // sscanf returns the number of fields filled: 3 for a date alone, which counts as midnight, and
  // 7 for a full date-time. A count of 4 to 6 means the time part is broken off, and the text is
  // refused.
  if (n < 3) return std::nullopt;
  if (n > 3 && sep != ' ' && sep != 'T') return std::nullopt;
  if (n != 3 && n != 7) return std::nullopt;
  // A second of 60 is let through for leap seconds.
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return std::nullopt;
  std::tm tm{};
  // std::tm counts years from 1900 and months from 0, so month 5 is stored as 4.
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // timegm reads the fields as UTC; mktime would apply the device's time zone and its daylight
  // saving changes.
  return timegm(&tm);
}

}  // namespace

// Both moments come from the server, so a wrong device clock does not alter the wait. From
// 10:00:00 to 10:01:30 on one day gives 90, and the reverse gives -90, which checkForBonus treats
// as due.
std::optional<double> BonusFortuneWheelComponent::secondsUntil(const std::string& serverDate,
                                                               const std::string& next) {
  const auto server = parseDateTime(serverDate);
  const auto at = parseDateTime(next);
  if (!server || !at) return std::nullopt;
  return std::difftime(*at, *server);
}

std::string BonusFortuneWheelComponent::countdownText(float seconds) {
  // A countdown reads the seconds still to wait, rounded up: 00:00:00 only when it is over.
  const auto total = static_cast<long long>(std::ceil(std::max(0.0f, seconds) - 1e-4f));
  char text[16];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", (total / 3600) % 24, (total / 60) % 60, total % 60);
  return text;
}

rt::Text* BonusFortuneWheelComponent::text(rt::ObjectId id) const {
  rt::GameObject* o = world().get(id);
  return o != nullptr ? o->getComponent<rt::Text>() : nullptr;
}

// Switches the button and its image's raycast target together, so the two stay in step; due()
// reads the button half back.
void BonusFortuneWheelComponent::setPickTakesTaps(bool on) {
  rt::GameObject* o = world().get(pick);
  if (o == nullptr) return;
  if (auto* b = o->getComponent<rt::Button>()) b->setInteractable(on);
  if (auto* image = o->getComponent<rt::Image>()) image->setRaycastTarget(on);
}

// timerStart is -1 both when the bonus is due and before the first reply, so the button's state is
// needed to tell the two apart. The exact float comparison holds because -1 is assigned, not
// computed.
bool BonusFortuneWheelComponent::due() const {
  rt::GameObject* o = world().get(pick);
  auto* b = o != nullptr ? o->getComponent<rt::Button>() : nullptr;
  return timerStart == -1.0f && b != nullptr && b->interactable();
}

void BonusFortuneWheelComponent::start() {
  if (rt::GameObject* o = world().get(pick))
    if (auto* b = o->getComponent<rt::Button>()) {
      b->onClick.connect(rt::whileAlive(*this, [](BonusFortuneWheelComponent& c) { c.onBonusShow(); })).release();
    }
  // The button stays shut until a reply has brought dates for checkForBonus to judge.
  setPickTakesTaps(false);
  requestBonusData();
}

// The tween and the sequence belong to the world, so they are stopped here. Without the two
// announcements, a wheel destroyed while open would leave the lobby's main canvas
// non-interactable.
void BonusFortuneWheelComponent::onDestroy() {
  wheelTween_.kill();
  sequence.kill();
  GlobalCallbacks::SetInteractableComponent({ComponentType::Type::All}, ComponentType::State::Active);
  GlobalCallbacks::SetInteractableCanvasCallback(CanvasType::Type::Dialog_Bonus, CanvasType::State::Disabled);
}

void BonusFortuneWheelComponent::requestBonusData() {
  Api::loadBonusData(
      rt::whileAlive(*this, [](BonusFortuneWheelComponent& c, const LoadBonusDataResponse& r) { c.loadBonusData(r); }),
      UserPrefs::UserId.get());
}

void BonusFortuneWheelComponent::loadBonusData(const LoadBonusDataResponse& response) {
  // Api stored the dates of a "200" reply; any other leaves the button as it was.
  if (response.status != "200") return;
  checkForBonus();
}

// Chooses between two states from the dates in UserPrefs: due, with timerStart at -1 and the
// button open, or waiting, with a positive timerStart and the button shut. It sends no request
// itself, so it can also run when the wheel closes.
void BonusFortuneWheelComponent::checkForBonus() {
  if (rt::GameObject* o = world().get(WheelSuperBonus)) o->setActive(false);
  timerStart = -1.0f;
  bool isDue = true;
  const std::string next = UserPrefs::BonusCollectNext.get();
  // These two placeholder dates count as no wait. The first has month 0, so parsing it would only
  // log an error.
  if (next.find("0000-00-00") == std::string::npos && next.find("0001-01-01") == std::string::npos) {
    const auto wait = secondsUntil(UserPrefs::ServerDate.get(), next);
    if (!wait) {
      rt::logError("bonus: the server's dates are not date-times: \"" + UserPrefs::ServerDate.get() + "\", \"" +
                   next + "\"");
    } else if (*wait > 0) {
      // A next date equal to the server's is due now: a countdown from 0 would only reload the
      // same dates again, frame after frame.
      timerStart = static_cast<float>(*wait);
      isDue = false;
    }
  }
  // Clearing the flag lets update() send one request when the next countdown ends.
  ShowPickCard = false;
  if (isDue) {
    setPickTakesTaps(true);
    if (rt::Text* t = text(timeRemaining)) t->setText("bonus");
  } else {
    setPickTakesTaps(false);
    if (rt::Text* t = text(timeRemaining)) t->setText(countdownText(timerStart));
  }
}

void BonusFortuneWheelComponent::update(float dt) {
  if (timerStart == -1.0f) return;
  // Clamping at 0 keeps a long frame from taking the timer below zero, where -1 has its own
  // meaning: 0.01 left and a frame of 0.02 gives 0.
  timerStart = std::max(0.0f, timerStart - dt);
  if (rt::Text* t = text(timeRemaining)) t->setText(countdownText(timerStart));
  // timerStart stays at 0 while the request is on its way; without the flag each frame would send
  // another.
  if (timerStart == 0.0f && !ShowPickCard) {
    ShowPickCard = true;
    requestBonusData();
  }
}

// The wheel is not opened here but in onTakeBonusResponse, once the cards are known. A tap is
// ignored while the pickCard object is missing or inactive.
void BonusFortuneWheelComponent::onBonusShow() {
  rt::GameObject* card = world().get(pickCard);
  if (card == nullptr || !card->activeInHierarchy()) return;
  Api::onTakeFortuneWheelBonus(rt::whileAlive(
      *this, [](BonusFortuneWheelComponent& c, const TakeBonusResponse& r) { c.onTakeBonusResponse(r); }));
}

// Clears what the previous bonus left behind before it fills the wheel and chooses the stop for
// this one.
void BonusFortuneWheelComponent::onTakeBonusResponse(const TakeBonusResponse& response) {
  for (rt::ObjectId id : {prize1, prize2, prize3})
    if (rt::Text* t = text(id)) t->setText("");
  didSpin = false;
  wheelTween_.kill();
  GlobalCallbacks::SetInteractableCanvasCallback(CanvasType::Type::Dialog_Bonus, CanvasType::State::Active);
  GlobalCallbacks::SetInteractableComponent({ComponentType::Type::FortuneWheel_Close, ComponentType::Type::FortuneWheel_Spin},
                                            ComponentType::State::Active);
  if (rt::GameObject* o = world().get(FortuneWheel)) o->setActive(true);
  // The spin sets absolute angles starting from 0, so a wheel left at its last stop would jump
  // when it starts.
  if (rt::GameObject* circle = world().get(FortuneWheelCircle)) circle->setLocalAngle(0.0f);
  // The reveal's last step empties SelectedBonusCards, so an unfinished one must be stopped before
  // the new choice is stored below.
  sequence.kill();
  UserPrefs::SelectedBonusCards.set("");

  const auto& prize = response.data.bonus_data;
  allCards.clear();
  rt::GameObject* values = world().get(WheelValues);
  for (std::size_t i = 0; i < prize.bonus_cards.size(); ++i) {
    rt::GameObject* segment = values != nullptr ? values->child(i) : nullptr;
    if (auto* label = segment != nullptr ? segment->getComponent<BonusFortuneWheelValueComponent>() : nullptr)
      label->setValues(prize.bonus_cards[i]);
    // The id is added even when the segment has no label, so that index i in allCards stays the
    // card of segment i.
    allCards.push_back(prize.bonus_cards[i].id);
  }
  // Both bounds are included: ten values give 0 to 9. The position is fixed now, and the spin
  // later only turns the wheel to it.
  chosenPosition = std::uniform_int_distribution<std::int32_t>(0, totalValues - 1)(random);
  selectedCardsList.clear();
  // Gives 0 for a position beyond the cards received, which can happen when there are fewer cards
  // than totalValues.
  auto cardAt = [&](std::int32_t pos) {
    return pos >= 0 && pos < std::int32_t(allCards.size()) ? allCards[std::size_t(pos)] : 0;
  };
  rt::GameObject* superMarker = world().get(WheelSuperBonus);
  // Type 2 takes the stop and both neighbours, wrapping round the ends: with ten values, stop 0
  // takes 9, 0, 1 and stop 9 takes 8, 9, 0.
  if (prize.bonus_type == 2) {
    if (superMarker != nullptr) superMarker->setActive(true);
    selectedCardsList.push_back(cardAt(chosenPosition == 0 ? totalValues - 1 : chosenPosition - 1));
    selectedCardsList.push_back(cardAt(chosenPosition));
    selectedCardsList.push_back(cardAt(chosenPosition == totalValues - 1 ? 0 : chosenPosition + 1));
  } else {
    if (superMarker != nullptr) superMarker->setActive(false);
    selectedCardsList.push_back(cardAt(chosenPosition));
  }
  // Stored as bracketed text without spaces, such as [4,5,6], or [5] for a single card.
  std::string cards = "[";
  for (std::size_t i = 0; i < selectedCardsList.size(); ++i)
    cards += (i ? "," : "") + std::to_string(selectedCardsList[i]);
  UserPrefs::SelectedBonusCards.set(cards + "]");
  UserPrefs::BonusId.set(prize.bonus_id);
}

void BonusFortuneWheelComponent::onSpinFortuneWheel() {
  // One collect per bonus: once the wheel has turned for it, further taps send nothing (a tap
  // while the request is on its way is dropped by Api).
  if (didSpin || wheelTween_.isActive()) return;
  Api::onCollectBonus(rt::whileAlive(
      *this, [](BonusFortuneWheelComponent& c, const CollectBonusResponse& r) { c.onCollectBonusResponse(r); }));
}

void BonusFortuneWheelComponent::onCollectBonusResponse(const CollectBonusResponse& response) {
  if (didSpin) return;
  if (response.status != "200") {
    // Nothing was credited: the wheel stays as it was.
    rt::logError("bonus: the collect was refused with status " + response.status);
    return;
  }
  didSpin = true;
  // Whole turns plus the stop: with the default values, stop 7 gives 4 * 360 + 7 * 36 = 1692
  // degrees.
  const float target = float(timesWheelToSpin * degrees + chosenPosition * singleSpotDegrees);
  // The callbacks below hold the world and ids instead of this, so they can find out that an
  // object has gone.
  rt::World* w = &world();
  const rt::ObjectId circle = FortuneWheelCircle;
  const rt::ObjectId self = gameObject().id();
  // A tick each time a segment passes the pointer, a chime when the wheel has stopped.
  const float segment = float(singleSpotDegrees) > 0.0f ? float(singleSpotDegrees) : 36.0f;
  wheelTween_ = world().tweens().value(0.0f, target, timeToSpin, [w, circle, segment, passed = 0](float v) mutable {
    if (rt::GameObject* o = w->get(circle)) o->setLocalAngle(v);
    // Counts the whole segments turned so far: 75 degrees at 36 each gives 2. Several segments
    // crossed in one frame make a single tick.
    const int now = int(v / segment);
    if (now != passed) sounds::play(sounds::kWheelTick, 0.7f);
    passed = now;
  });
  wheelTween_.setEase(rt::Ease::InOutQuint).setTarget(gameObject());
  // The reply is captured by value because it is needed when the wheel stops, long after the
  // reference passed to this call has ended.
  wheelTween_.setOnComplete([w, self, response] {
    sounds::play(sounds::kWheelWin);
    rt::GameObject* o = w->get(self);
    if (auto* c = o != nullptr ? o->getComponent<BonusFortuneWheelComponent>() : nullptr) c->BonusCollectResponse(response);
  });
}

void BonusFortuneWheelComponent::BonusCollectResponse(const CollectBonusResponse& response) {
  // A sequence ends as soon as it has nothing left to play, so the reveal gets a fresh one.
  sequence.kill();
  sequence = world().tweens().sequence();
  sequence.setTarget(gameObject());
  // The prize steps must be added before the closing callback, so that the new state is stored and
  // announced after the last prize.
  showWinsAfterBonus(response.data.bonusData);
  const SpinResponse spinResponse = response.data.spinResponse;
  sequence.appendCallback([spinResponse] {
    // UserPrefs is written before the events are raised, so handlers that read it find the new
    // dates and count.
    UserPrefs::SelectedBonusCards.set("");
    const auto& user = spinResponse.data.spin.userData;
    UserPrefs::BonusCollect.set(user.bonus_collect);
    UserPrefs::BonusCollectNext.set(user.bonus_collect_next);
    UserPrefs::ServerDate.set(user.server_date);
    UserPrefs::BonusTimesCollected.set(user.bonus_times_collected);
    GlobalCallbacks::SetInteractableComponent({ComponentType::Type::FortuneWheel_Close}, ComponentType::State::Active);
    GlobalCallbacks::SetOnSpinResponseBonus(spinResponse);
    SlotUICallbacks::SetBuffDataAfterSpinResponse(spinResponse, false);
  });
}

void BonusFortuneWheelComponent::showWinsAfterBonus(const std::vector<TakeBonusResponseDataPrizeCard>& cardData) {
  rt::World* w = &world();
  for (std::size_t i = 0; i < cardData.size(); ++i) {
    const rt::ObjectId label = i == 0 ? prize1 : i == 1 ? prize2 : prize3;
    // The text is built now because cardData may no longer exist when the step plays.
    const std::string shown = cardData[i].description + ":\n " + cardData[i].value;
    sequence.appendCallback([w, label, shown] {
      rt::GameObject* o = w->get(label);
      if (auto* t = o != nullptr ? o->getComponent<rt::Text>() : nullptr) t->setText(shown);
    });
    // The pause also follows the last prize, so three cards hold the closing callback back by 1.8
    // s.
    sequence.appendInterval(0.6);
  }
}

// The check needs no server reply: after a finished reveal it finds the new dates in UserPrefs and
// starts the next countdown.
void BonusFortuneWheelComponent::onCloseClick() {
  if (rt::GameObject* o = world().get(FortuneWheel)) o->setActive(false);
  GlobalCallbacks::SetInteractableComponent({ComponentType::Type::All}, ComponentType::State::Active);
  GlobalCallbacks::SetInteractableCanvasCallback(CanvasType::Type::Dialog_Bonus, CanvasType::State::Disabled);
  checkForBonus();
}

void BonusFortuneWheelComponent::updateBonusSprite() {
  const std::int32_t times = UserPrefs::BonusTimesCollected.get();
  // Counts 1 to 4 map to pictures 0 to 3; any other count, or one beyond the pictures supplied,
  // leaves the button's picture as it is.
  if (times < 1 || times > 4 || std::size_t(times) > pickStates.size()) return;
  rt::GameObject* o = world().get(pick);
  if (auto* image = o != nullptr ? o->getComponent<rt::Image>() : nullptr) image->setSprite(pickStates[std::size_t(times - 1)]);
}
