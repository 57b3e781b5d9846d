// Callback types of the server operations: each takes the reply record, which it may keep
// (copy) but does not own beyond the call. GlobalCallbacks re-exports the ten it carries; the
// four of the slot screen (settings, slot data, level data, spin) are meant to be re-exported by
// the slot event hub under the same names.
#pragma once

#include <functional>

struct SettingsResponse;
struct LoginResponse;
struct LoadSlotDataResponse;
struct SpinResponse;
struct LoadBonusDataResponse;
struct TakeBonusResponse;
struct CollectBonusResponse;
struct MessagesAvailableResponse;
struct MessagesCollectResponse;
struct TicketsAvailableResponse;
struct TicketsUseResponse;
struct ShopAvailableResponse;
struct ShopInsertRewardResponse;

struct ReplyCallbacks {
  // Carried by GlobalCallbacks.
  using OnLoginCallbackResponse = std::function<void(const LoginResponse&)>;
  using OnLoadBonusDataCallbackResponse = std::function<void(const LoadBonusDataResponse&)>;
  using OnTakeBonus = std::function<void(const TakeBonusResponse&)>;
  using OnCollectBonus = std::function<void(const CollectBonusResponse&)>;
  using GetAvailableMessages = std::function<void(const MessagesAvailableResponse&)>;
  using OnCollectMessage = std::function<void(const MessagesCollectResponse&)>;
  using GetAvailableTickets = std::function<void(const TicketsAvailableResponse&)>;
  using OnUseTicket = std::function<void(const TicketsUseResponse&)>;
  using GetShopAvailableItems = std::function<void(const ShopAvailableResponse&)>;
  using GetShopInsertReward = std::function<void(const ShopInsertRewardResponse&)>;

  // Carried by the slot event hub.
  using OnSettingsLoad = std::function<void(const SettingsResponse&)>;
  using OnLoadSlotDataAfterApiResponse = std::function<void(const LoadSlotDataResponse&)>;
  using OnLoadLevelDataAfterApiResponse = std::function<void(const SpinResponse&)>;
  using OnSpinAfterApiRequestCallback = std::function<void(const SpinResponse&)>;
};
