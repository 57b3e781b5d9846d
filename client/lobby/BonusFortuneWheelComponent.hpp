// BonusFortuneWheelComponent: the daily bonus. The bonus button shows a countdown to the next
// bonus (hours:minutes:seconds, days left out) and takes taps only when the bonus is due, then
// reading "bonus". A tap takes the bonus (ten prize cards on a ten-segment wheel); the spin
// control sends the chosen card(s) (the segment the wheel will stop on, with its two neighbours
// for a super bonus) and the wheel turns when the server's answer arrives: four turns and the
// segment in 5 s, then the prizes appear one by one and the new state goes to the level screen.
// One collect is sent per bonus whatever the taps; an answer that is not "200" leaves the wheel
// as it was.
//
// Built into the level screen (beside the lobby and every slot). Asks for the bonus data when it
// starts; server replies arriving after it has gone are dropped. When destroyed it gives input
// back to the other screens (component kind All, Dialog_Bonus closed).
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "net/records/Responses.hpp"
#include "rt/Component.hpp"
#include "rt/ObjectId.hpp"
#include "rt/Tween.hpp"
#include "rt/ui/Sprite.hpp"

namespace rt {
class Text;
}

class BonusFortuneWheelComponent : public rt::Component {
 public:
  rt::ObjectId timeRemaining;  // label
  rt::ObjectId FortuneWheel, FortuneWheelCircle, WheelValues, WheelExit, WheelSuperBonus, pickCard;
  std::vector<rt::Sprite> pickStates;  // the bonus button by days collected, 1..4
  rt::ObjectId pick;                   // the bonus button (an Image with a Button)
  float timerStart = -1.0f;
  std::vector<std::int32_t> selectedCards;  // not used
  bool ShowPickCard = false;
  rt::Sequence sequence;  // the prize reveal
  rt::ObjectId prize1, prize2, prize3;  // labels
  bool didSpin = false;
  std::int32_t timesWheelToSpin = 4;
  float timeToSpin = 5.0f;
  std::int32_t degrees = 360;
  std::int32_t singleSpotDegrees = 36;
  std::int32_t totalValues = 10;
  std::mt19937 random{std::random_device{}()};
  std::vector<std::int32_t> selectedCardsList;
  std::vector<std::int32_t> allCards;
  std::int32_t chosenPosition = 0;

  void loadBonusData(const LoadBonusDataResponse& response);
  void checkForBonus();
  void onBonusShow();
  void onTakeBonusResponse(const TakeBonusResponse& response);
  void onSpinFortuneWheel();
  void onCollectBonusResponse(const CollectBonusResponse& response);
  void BonusCollectResponse(const CollectBonusResponse& response);
  void showWinsAfterBonus(const std::vector<TakeBonusResponseDataPrizeCard>& cardData);
  void onCloseClick();
  void updateBonusSprite();

  // The seconds from `serverDate` to `next`, or none when a text is not a date-time.
  static std::optional<double> secondsUntil(const std::string& serverDate, const std::string& next);
  // hh:mm:ss of a wait in seconds (hours of the day only).
  static std::string countdownText(float seconds);
  bool due() const;
  bool wheelTurning() const { return wheelTween_.isActive(); }

 protected:
  void start() override;
  void update(float dt) override;
  void onDestroy() override;

 private:
  rt::Text* text(rt::ObjectId id) const;
  void requestBonusData();
  void setPickTakesTaps(bool on);

  rt::TweenHandle wheelTween_;
};
