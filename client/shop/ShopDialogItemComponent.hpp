// ShopDialogItemComponent: one offer of the shop. setData() shows the collections per period
// ("~" and a full bar when unlimited, else "{0}/{1}" and the share), the ticket picture, the
// unlock requirement ("{0}/{1} tickets", "{0} day"/"{0} days", the required ticket's picture and
// bar), availability as "True"/"False" and the reward text, then checks for an ad. While the row
// is shown it checks again every `kAdCheckSeconds`: "Watch Ad" (the button enabled when the offer
// is available) or "No Ads Available" (disabled).
//
// The watch button raises GlobalCallbacks::SetOnShowLoadedAd; the level screen plays the video
// and reports to CompleteMethod. Only a video watched to the end sends "slots/insertshopitems";
// its reply rebuilds the shop's rows. Rows are copies of a template: links are ObjectIds
// re-pointed by onCloned.
#pragma once

#include <array>
#include <string>

#include "flow/LifeGuard.hpp"
#include "net/records/Responses.hpp"
#include "rt/Component.hpp"
#include "rt/ObjectId.hpp"
#include "rt/ui/Sprite.hpp"

class ShopDialogItemComponent : public rt::Cloneable<ShopDialogItemComponent> {
 public:
  static constexpr float kAdCheckSeconds = 2.0f;
  static constexpr const char* kWatchAd = "Watch Ad";
  static constexpr const char* kNoAds = "No Ads Available";

  // ---- set in the scene ----
  rt::ObjectId bet, value;                 // labels: the reward, the availability
  rt::ObjectId mainDialog;                 // the shop (ShopDialogComponent), set when the row is placed
  rt::ObjectId collect, collectText;       // the watch button and its label
  rt::ObjectId shopMoneyIcon, shopLargeTicketIcon;
  std::array<rt::Sprite, 4> shopTicketMain;
  rt::ObjectId TimesWatchedForTodayUnlimited, TimesWatchedForTodayProgress, TimesWatchedForTodayValue;
  rt::ObjectId RequiredTicketsProgress, RequiredTicketsValue, RequiredTicketsDaysValue, RequiredTicketsType;
  rt::ObjectId loadingCircle;

  bool reachedLimit = false;  // the offer is available
  ShopAvailableResponseDataItems dataItemLocal;

  void setData(const ShopAvailableResponseDataItems& data);
  void checkForAd();
  void ShowRewardAd();
  void CompleteMethod(bool completed);
  void onCollectAdReward(const ShopInsertRewardResponse& response);
  const rt::Sprite& getTicketSpriteByTicketTypeId(std::int32_t ticket_type_id) const;

  void onCloned(const rt::CloneMap& map) override;

 protected:
  void update(float dt) override;
  void onDestroy() override { guard_.revoke(); }

 private:
  float sinceCheck_ = 0.0f;
  LifeGuard guard_;
};
