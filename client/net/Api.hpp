// Api: the facade of every exchange with the game server except the roulette table.
//
// Each operation builds its request record, posts it as JSON ("POST", default headers, 3
// retries of network failures, debug logging) to apiUrl + endpoint path, parses the reply into
// its record and hands it to the caller's callback on the main loop. All state is process-wide
// and static, except the sign-in and slot-list busy flags, which belong to an instance: screens
// create a fresh Api for those two calls (the instance may be a temporary; its reply still
// arrives).
//
// Busy flags: while an operation's flag is set a second call is dropped (nothing sent, its
// callback never runs). A failure of any call (network, HTTP error status, reply that does not
// parse into its record) is written to the error log, clears that call's flag and runs
// checkForInterent(true): every static flag is cleared and the one error dialog is shown
// (AlertDialogHook). Only sign-in, auto-login, the slot list and bonus data test status "200";
// every other reply reaches its callback whatever its status.
//
// The spin reply is held back minExecutionTime (0.4 s) on the world's clock (a tween delayed
// call), then delivered only if spinClicked is still set by that same spin; otherwise dropped.
//
// Set-up (once, at start-up, before the login screen): Api::configure({&http, &world, device}).
// The HTTP client's pump() must run once per frame (completions arrive there). The base address
// is "http://" + host + ":" + port + "/api/" with host/port from the build settings, overridden
// by the environment variables ORVANTA_SERVER_HOST and ORVANTA_SERVER_PORT when set (tests).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "hubs/ReplyCallbacks.hpp"
#include "rt/Signal.hpp"

namespace platform {
class HttpClient;
struct HttpResponse;
}  // namespace platform
namespace rt {
class World;
}

struct SlotListResponseData;
struct AdViewStartResponse;

namespace platform {
class SocialNetwork;
}

// What the platform reports about the device; sent with sign-in and in the headers.
struct ApiDevice {
  std::string uniqueId;      // "Token" header, phone_id, part of the authorisation key
  std::string serialNumber;  // serial_number
  std::string name;          // device_name
  std::string model;         // device_model
  std::string type;          // device_type, e.g. "Handheld"
};

struct ApiServices {
  platform::HttpClient* http = nullptr;  // not owned; outlives every pending call
  rt::World* world = nullptr;            // timers (spin hold-back) and the lobby load of autoLogin
  ApiDevice device;
  // The social network whose access token proves a sign-in with an fb_id ("Social-Token"
  // header); none: such a sign-in carries no proof and the server refuses it.
  platform::SocialNetwork* social = nullptr;
};

class Api {
 public:
  using OnSettingsLoad = ReplyCallbacks::OnSettingsLoad;
  using OnLoginCallbackResponse = ReplyCallbacks::OnLoginCallbackResponse;
  using OnLoadSlotDataAfterApiResponse = ReplyCallbacks::OnLoadSlotDataAfterApiResponse;
  using OnLoadLevelDataAfterApiResponse = ReplyCallbacks::OnLoadLevelDataAfterApiResponse;
  using OnSpinAfterApiRequestCallback = ReplyCallbacks::OnSpinAfterApiRequestCallback;
  using OnLoadBonusDataCallbackResponse = ReplyCallbacks::OnLoadBonusDataCallbackResponse;
  using OnTakeBonus = ReplyCallbacks::OnTakeBonus;
  using OnCollectBonus = ReplyCallbacks::OnCollectBonus;
  using GetAvailableMessages = ReplyCallbacks::GetAvailableMessages;
  using OnCollectMessage = ReplyCallbacks::OnCollectMessage;
  using GetAvailableTickets = ReplyCallbacks::GetAvailableTickets;
  using OnUseTicket = ReplyCallbacks::OnUseTicket;
  using GetShopAvailableItems = ReplyCallbacks::GetShopAvailableItems;
  using GetShopInsertReward = ReplyCallbacks::GetShopInsertReward;

  static constexpr std::string_view STATUS_SUCCESS = "200";

  // ---- process-wide state ----
  static inline std::string apiUrl;  // filled by configure()
  static inline bool settingsClicked = false;
  static inline bool enterSlotLoadDataClicked = false;
  static inline bool enterLevelLoadDataClicked = false;
  static inline bool availableMessagesClicked = false;
  static inline bool collectMessageClicked = false;
  static inline bool availableTicketsClicked = false;
  static inline bool shopItemsClicked = false;
  static inline bool insertShopRewardClicked = false;
  static inline bool useTicketClicked = false;
  static inline bool collectBonusClicked = false;
  static inline bool takeBonusClicked = false;  // both take-bonus endpoints
  static inline bool spinClicked = false;       // pending or held back
  static inline bool loadBonusDataClicked = false;
  static inline bool wasLevelShown = false;
  static inline std::string passwordSha256;
  static inline float minExecutionTime = 0.4f;

  // The scene loader connects its error dialog here (exactly one handler).
  static inline rt::SoleSignal<> AlertDialogHook;
  // The error dialog's retry: a screen that can carry on in place sets it (the level screen reads
  // the player's balance again); without a handler the retry returns to the login screen.
  static inline rt::SoleSignal<> AlertDialogRetryHook;
  // Raised after a spin report failed, or after another failure cleared spinClicked while a spin
  // waited for its reply (which is then dropped): the slot screen ends the spin that waits for a
  // reply that will never be delivered.
  static inline rt::Signal<> SpinFailedHook;
  // The lobby hub forwards the slot list from here to LobbyMainCallbacks.SetSlotsData.
  static inline rt::SoleSignal<const SlotListResponseData&> SlotsDataHook;

  static void configure(ApiServices services);
  // Back to the state of a fresh process (flags, cached key, services); for tests.
  static void resetForTests();
  // "http://<host>:<port>/api/" from the build settings and the environment overrides.
  static std::string defaultApiUrl();

  Api();

  static std::string getApiUrl(std::string_view method);

  // ---- operations ----
  void login(OnLoginCallbackResponse callback, std::string phone_id, std::string fb_id = {},
             std::string fb_email = {}, std::string fb_birthday = {});
  void autoLogin(std::string_view savedToken);
  static void onSettingsLoad(OnSettingsLoad callback);
  void getSlots();
  static void onEnterSlotLoadData(OnLoadSlotDataAfterApiResponse callback);
  static void onEnterLevelLoadData(OnLoadLevelDataAfterApiResponse callback);
  static void onSpin(std::int64_t win, std::int32_t lastFreeSpinsNumber, std::int64_t total_free_spins_money_won,
                     std::int32_t numberOfFreeSpinsLeft, std::string extras_data, std::string free_spins_extras_data,
                     OnSpinAfterApiRequestCallback callback, std::int32_t ticket_id);
  static void loadBonusData(OnLoadBonusDataCallbackResponse callback, std::int32_t user_id);
  static void onCollectBonus(OnCollectBonus callback);
  static void onTakeFortuneWheelBonus(OnTakeBonus callback);
  static void onTakeBonus(OnTakeBonus callback);
  static void getAvailableMessages(GetAvailableMessages callback);
  static void onCollectMessage(std::int32_t message_id, OnCollectMessage callback);
  static void getAvailableTickets(GetAvailableTickets callback);
  static void getShopItems(GetShopAvailableItems callback);
  static void insertShopReward(std::int32_t shop_id, GetShopInsertReward callback);
  static void onUseTicket(std::int32_t ticket_id, OnUseTicket callback);
  // "ads/startview": a rewarded video starts playing (shop_id 0 when the offer is not known);
  // the server records the view its reward needs. No busy flag: every call is sent (a new view
  // replaces the one before on the server). Unlike the other operations the callback also runs
  // on a failure, with an empty reply (no view id), before the error dialog shows, so the video
  // that waits for it can end.
  using OnAdViewStart = std::function<void(const AdViewStartResponse&)>;
  static void startAdView(std::int32_t shop_id, OnAdViewStart callback);

  // With true: clears every static busy flag and shows the error dialog; with false: nothing.
  static void checkForInterent(bool isRequestError);
  static void ShowAlertDialog();

  // Base64(SHA-256(salt + prefix + device id + suffix)), computed once per process.
  static std::string getApiKeyPassword();
  // Base64 of the SHA-256 digest of the UTF-8 text saltorusername + password (44 characters).
  static std::string EncryptPassword(std::string_view password, std::string_view saltorusername);

  bool loginClicked() const;
  bool getSlotsClicked() const;

  struct InstanceFlags;

 private:
  std::shared_ptr<InstanceFlags> flags_;
};
