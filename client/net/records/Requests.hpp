// Request records posted to the game server, one per endpoint. Field names are the JSON keys.
// Plain data: `Api` fills them, RecordIo writes them (every field, unset texts as "").
#pragma once

#include <cstdint>
#include <string>

#include "net/records/RecordIo.hpp"

// "auth/usersignin". A device sign-in leaves the three Facebook texts empty.
struct LoginRequest {
  std::string phone_id;
  std::string fb_id;
  std::string fb_email;
  std::string fb_birthday;
  std::string serial_number;
  std::string device_name;
  std::string device_model;
  std::string device_type;
};

// "slots/loadslotdata"
struct LoadSlotDataRequest {
  std::int32_t user_id = 0;
  std::int32_t slot_id = 0;
};

// "slots/loadleveldata"
struct LoadLevelDataRequest {
  std::int32_t user_id = 0;
};

// "slots/spin": one report per spin, after the reels were evaluated on the device.
// `money`, `experience_gained` and `total_exp` are never set and always travel as 0.
struct SpinRequest {
  std::int32_t user_id = 0;
  std::int32_t slot_id = 0;
  std::int64_t money = 0;
  std::int64_t bet = 0;
  std::int64_t win = 0;
  std::int32_t level = 0;
  std::int32_t ticket_id = 0;
  std::int32_t experience_gained = 0;
  std::string extras_data;
  bool is_free_spin = false;
  std::int32_t number_of_free_spins_left = 0;
  std::int32_t total_exp = 0;
  std::string free_spins_data;
  std::int64_t total_free_spins_money_won = 0;
  std::int32_t last_free_spins_number = 0;
};

// "slots/loadbonusdata"
struct LoadBonusDataRequest {
  std::int32_t user_id = 0;
};

// "slots/takefortunewheelbonus" and "slots/takebonus"
struct TakeBonusRequest {
  std::int32_t user_id = 0;
};

// "slots/collectbonus"; `cards` is a JSON array written as text, e.g. "[7]".
struct CollectBonusRequest {
  std::int32_t user_id = 0;
  std::int32_t bonus_id = 0;
  std::string cards;
};

// "slots/getavailablemessages"
struct MessagesAvailableRequest {
  std::int32_t user_id = 0;
};

// "slots/collectmessage"
struct MessagesCollectRequest {
  std::int32_t user_id = 0;
  std::int32_t message_id = 0;
};

// "slots/getavailabletickets"
struct TicketsAvailableRequest {
  std::int32_t user_id = 0;
};

// "slots/useticket"
struct TicketsUseRequest {
  std::int32_t user_id = 0;
  std::int32_t ticket_id = 0;
};

// "slots/getshopitems"
struct ShopAvailableRequest {
  std::int32_t user_id = 0;
};

// "slots/insertshopitems"
struct ShopInsertRewardRequest {
  std::int32_t user_id = 0;
  std::int32_t shop_id = 0;
};

// "ads/startview": the rewarded video of an offer (shop_id, 0 when not known) starts playing.
struct AdViewStartRequest {
  std::int32_t user_id = 0;
  std::int32_t shop_id = 0;
};

// Declared for the slot list, which posts no body; it has no fields.
struct SlotsListRequest {};

#define ORV_REQUEST_RECORDS(X)                                                                   \
  X(LoginRequest)                                                                                \
  X(LoadSlotDataRequest)                                                                         \
  X(LoadLevelDataRequest)                                                                        \
  X(SpinRequest)                                                                                 \
  X(LoadBonusDataRequest)                                                                        \
  X(TakeBonusRequest)                                                                            \
  X(CollectBonusRequest)                                                                         \
  X(MessagesAvailableRequest)                                                                    \
  X(MessagesCollectRequest)                                                                      \
  X(TicketsAvailableRequest)                                                                     \
  X(TicketsUseRequest)                                                                           \
  X(ShopAvailableRequest)                                                                        \
  X(ShopInsertRewardRequest)                                                                     \
  X(AdViewStartRequest)                                                                          \
  X(SlotsListRequest)

ORV_REQUEST_RECORDS(ORV_DECLARE_RECORD_IO)
