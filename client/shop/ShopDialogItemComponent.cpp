/*
 * Fills one offer row of the shop and takes its reward from the tap to the server. setData()
 * stores the offer and draws it, then checkForAd() sets the watch button, and update() repeats
 * that check on a timer. A tap leads through ShowRewardAd() to CompleteMethod() and, after a fully
 * watched video, to a server request whose reply goes back to the shop dialog. The steps share
 * dataItemLocal and reachedLimit, so setData() has to run before a tap can claim the right offer.
 */
#include "shop/ShopDialogItemComponent.hpp"

#include <algorithm>

#include "flow/SceneKit.hpp"
#include "format/NumberFormat.hpp"
#include "hubs/GlobalCallbacks.hpp"
#include "net/Api.hpp"
#include "net/records/TextNumbers.hpp"
#include "play/PlayServices.hpp"
#include "platform/RewardedVideo.hpp"
#include "rt/World.hpp"
#include "rt/ui/Button.hpp"
#include "rt/ui/Image.hpp"
#include "rt/ui/Text.hpp"
#include "shop/ShopDialogComponent.hpp"

namespace {

using scenekit::setText;

void setActive(rt::World& w, rt::ObjectId id, bool on) {
  if (rt::GameObject* o = w.get(id)) o->setActive(on);
}

void setFill(rt::World& w, rt::ObjectId id, float share) {
  if (rt::GameObject* o = w.get(id))
    if (auto* image = o->getComponent<rt::Image>()) image->setFillAmount(std::clamp(share, 0.0f, 1.0f));
}

// count / limit, full once the count has reached the limit (also for a limit of 0).
float share(std::int32_t count, std::int32_t limit) {
  // The limit test comes first and so also guards the division below: 3 of 4 gives 0.75, while 5
  // of 4 or a limit of 0 gives 1.
  if (limit <= 0 || count >= limit) return 1.0f;
  return float(count) / float(limit);
}

}  // namespace

// A copied row still holds the template's ids; without this mapping, setData() on the copy would
// write into the template's labels and images.
void ShopDialogItemComponent::onCloned(const rt::CloneMap& map) {
  for (rt::ObjectId* id : {&bet, &value, &mainDialog, &collect, &collectText, &shopMoneyIcon, &shopLargeTicketIcon,
                           &TimesWatchedForTodayUnlimited, &TimesWatchedForTodayProgress, &TimesWatchedForTodayValue,
                           &RequiredTicketsProgress, &RequiredTicketsValue, &RequiredTicketsDaysValue,
                           &RequiredTicketsType, &loadingCircle})
    *id = map.map(*id);
}

// The picture order does not follow the type ids: type 6 takes picture 1 and type 4 picture 3.
// Unlisted types fall back to picture 0. The reference points into shopTicketMain, so it lives no
// longer than this component.
const rt::Sprite& ShopDialogItemComponent::getTicketSpriteByTicketTypeId(std::int32_t ticket_type_id) const {
  switch (ticket_type_id) {
    case 2: return shopTicketMain[2];
    case 4: return shopTicketMain[3];
    case 6: return shopTicketMain[1];
    default: return shopTicketMain[0];
  }
}

void ShopDialogItemComponent::setData(const ShopAvailableResponseDataItems& data) {
  rt::World& w = world();
  dataItemLocal = data;
  // True means the offer can be taken, despite the field's name; checkForAd() enables the button
  // only then.
  reachedLimit = data.is_available;

  // A maximum of -1 stands for no limit. Otherwise 2 collected of 5 shows "2/5" and a bar filled
  // to 0.4.
  const bool unlimited = data.max_tickets_per == -1;
  setActive(w, TimesWatchedForTodayUnlimited, unlimited);
  setFill(w, TimesWatchedForTodayProgress, unlimited ? 1.0f : share(data.total_collected_per, data.max_tickets_per));
  setText(w, TimesWatchedForTodayValue,
          unlimited ? std::string("~")
                    : std::to_string(data.total_collected_per) + "/" + std::to_string(data.max_tickets_per));

  if (rt::GameObject* o = w.get(shopLargeTicketIcon))
    if (auto* image = o->getComponent<rt::Image>()) image->setSprite(getTicketSpriteByTicketTypeId(data.ticket_type_id));

  // -1 means no ticket is needed to unlock the offer, so the requirement picture is hidden and its
  // labels are left untouched.
  if (data.unlock_ticket_required == -1) {
    setActive(w, RequiredTicketsType, false);
  } else {
    setText(w, RequiredTicketsValue,
            std::to_string(data.unlock_limit_collected) + "/" + std::to_string(data.unlock_limit) + " tickets");
    // The day count arrives as text, hence the comparison with "1" to pick the singular.
    setText(w, RequiredTicketsDaysValue,
            data.number_of_days_to_count + " " + (data.number_of_days_to_count == "1" ? "day" : "days"));
    setActive(w, RequiredTicketsType, true);
    if (rt::GameObject* o = w.get(RequiredTicketsType))
      if (auto* image = o->getComponent<rt::Image>())
        image->setSprite(getTicketSpriteByTicketTypeId(data.unlock_ticket_required));
    setFill(w, RequiredTicketsProgress, share(data.unlock_limit_collected, data.unlock_limit));
  }

  setText(w, value, data.is_available ? "True" : "False");
  setActive(w, shopLargeTicketIcon, true);
  setActive(w, shopMoneyIcon, false);

  // The reward label depends on the type: 1 reads as a percentage of the level, 2 as an amount
  // with separators. Another type leaves the label as it was.
  if (data.type == 1)
    setText(w, bet, data.ticket_value + "% of the current level when you play the ticket");
  else if (data.type == 2)
    setText(w, bet, NumberFormat::n0(textnum::toInt64(data.value_show)));
  checkForAd();
}

void ShopDialogItemComponent::checkForAd() {
  rt::World& w = world();
  rt::GameObject* button = w.get(collect);
  auto* b = button != nullptr ? button->getComponent<rt::Button>() : nullptr;
  // Without a registered video provider the row behaves as if no ad were loaded.
  const bool ready = PlayServices::rewardedVideo != nullptr && PlayServices::rewardedVideo->isReady();
  if (ready) {
    setText(w, collectText, kWatchAd);
    if (reachedLimit && b != nullptr) b->setInteractable(true);
  } else {
    setText(w, collectText, kNoAds);
    if (b != nullptr) b->setInteractable(false);
  }
}

void ShopDialogItemComponent::update(float dt) {
  sinceCheck_ += dt;
  if (sinceCheck_ < kAdCheckSeconds) return;
  // Restarting from zero drops the overshoot, so checks are at least kAdCheckSeconds apart, never
  // closer.
  sinceCheck_ = 0.0f;
  checkForAd();
}

void ShopDialogItemComponent::ShowRewardAd() {
  setActive(world(), loadingCircle, true);
  // The callback is tied to guard_, which onDestroy() revokes, because the video may end after
  // this row is gone.
  GlobalCallbacks::SetOnShowLoadedAd(guard_.wrap([this](bool completed) { CompleteMethod(completed); }));
}

void ShopDialogItemComponent::CompleteMethod(bool completed) {
  rt::World& w = world();
  setActive(w, loadingCircle, false);
  if (!completed) {
    checkForAd();
    return;
  }
  if (rt::GameObject* button = w.get(collect))
    if (auto* b = button->getComponent<rt::Button>()) b->setInteractable(false);
  Api::insertShopReward(dataItemLocal.id,
                        guard_.wrap([this](const ShopInsertRewardResponse& r) { onCollectAdReward(r); }));
}

// The shop rebuilds its rows from this list, this one included, so nothing here uses the row after
// the call.
void ShopDialogItemComponent::onCollectAdReward(const ShopInsertRewardResponse& response) {
  if (rt::GameObject* o = world().get(mainDialog))
    if (auto* shop = o->getComponent<ShopDialogComponent>()) shop->setShopItemsResponse(response.data.allShopItems);
}
