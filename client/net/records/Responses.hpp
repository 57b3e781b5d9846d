// Reply records of the game server. Field names are the JSON keys. Many numeric quantities
// travel as decimal texts; SlotResponse's accessors and textnum:: parse them.
//
// BaseResponse carries `status` as text ("200" on success). The four replies of messages,
// tickets, shop offers and shop rewards carry their own numeric `status` instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/records/RecordIo.hpp"

// Base of the replies whose status is text. It has no virtual destructor, so a derived reply must
// not be deleted through a BaseResponse pointer.
struct BaseResponse {
  // Starts empty, so a reply that was never filled does not compare equal to "200".
  std::string status;
};

// "auth/settings"
struct SettingsResponse : BaseResponse {
  // A plain number, so it can be compared directly, unlike the status text beside it.
  std::int32_t latestVersion = 0;
  std::string updateDescription;
};

// ---- sign-in ------------------------------------------------------------------------------

struct LoginResponseDataToken {
  // The inner half of a doubled key: the text is reached as data.token.token.
  std::string token;
  bool tokenIsNew = false;
};

// Balances and experience are texts here, while level, user_id and the counts are numbers. Parse
// the texts with textnum::toInt64 before doing sums with them.
struct LoginResponseData {
  std::string fb_id;
  std::string message;
  std::string money;
  std::string totalMoney;
  std::string current_exp;
  std::string total_exp;
  std::string before_exp;
  std::int32_t level = 0;
  // LoginRequest has no such field, but the other requests that have fields all carry a user_id of
  // this same 32-bit type.
  std::int32_t user_id = 0;
  std::string bonus_collect;
  std::string bonus_collect_next;
  std::string server_date;
  std::int32_t messages_count = 0;
  std::int32_t bonus_times_collected = 0;
  std::string rank;
  std::string rank_global;
  // An object and not the token text itself.
  LoginResponseDataToken token;
};

// The payload is held by value, so data can be read even in a reply that was never filled and then
// shows zeros and empty texts. Check status before trusting those values.
struct LoginResponse : BaseResponse {
  LoginResponseData data;
};

// ---- slot list ----------------------------------------------------------------------------

// One lobby tile. Every field is text; the numeric ones hold decimal integers and are read
// through the accessors, which give 0 for text that is not a number.
struct SlotResponse {
  // Text, so compare it with a numeric slot_id through getId() and not directly.
  std::string id;
  std::string name;
  std::string level;
  std::string is_new;
  // The double m is part of the JSON key. Correcting the spelling here would stop this member and
  // the two below from matching their keys.
  std::string comming_soon;
  std::string comming_soon_negate;
  std::string comming_soon_b;
  std::string experience;
  // This field and the two after it have no accessor, so callers get the raw text.
  std::string game_lines;
  std::string free_spins;
  std::string types;

  // Text outside the 32-bit range also reads as 0, so 0 can stand for a real zero or for unusable
  // text.
  std::int32_t getId() const;
  std::int32_t getLevel() const;
  std::int32_t getIsNew() const;
  std::int32_t getCommingSoon() const;
  std::int32_t getCommingSoonNegate() const;
  std::int32_t getCommingSoonB() const;
  std::int64_t getExperience() const;
};

// An empty vector can mean a list without slots or a record that was never filled; the status of
// the enclosing reply has to tell them apart.
struct SlotListResponseData {
  std::vector<SlotResponse> slots;
};

struct SlotListResponse : BaseResponse {
  SlotListResponseData data;
};

// ---- slot resume state --------------------------------------------------------------------

struct LoadSlotDataResponseDataSlot {
  // Kept as one text, under the same name and type that SpinRequest uses to report it.
  std::string extras_data;
  std::int32_t is_last_free_spin = 0;
  std::int32_t number_of_free_spins_left = 0;
  std::string free_spins_data;
  std::int32_t bet = 0;
  // An integer here but a bool in SpinRequest, under the same key. Convert it explicitly when
  // carrying the state from one to the other.
  std::int32_t is_free_spin = 0;
  std::int64_t total_free_spins_money_won = 0;
  std::int32_t from_ticket = 0;
};

// Holds one slot and not a list, so the bet is at data.slot.bet.
struct LoadSlotDataResponseData {
  LoadSlotDataResponseDataSlot slot;
};

struct LoadSlotDataResponse : BaseResponse {
  LoadSlotDataResponseData data;
};

// ---- bonus cards (shared by the spin reply and the bonus replies) --------------------------

struct TakeBonusResponseDataPrizeCard {
  // Declared ahead of the spin records because SpinResponseDataSpin holds a vector of these cards.
  std::int32_t id = 0;
  std::int32_t type = 0;
  // Both value fields are texts while id and type are numbers, so parse them before calculating.
  std::string value;
  std::string value_pure;
  std::string description;
};

// ---- spin reply (also the level-data reply and nested in the collect-bonus reply) ---------

struct SpinResponseUserDataMoneyToAdd {
  std::string type;  // "level" or "buff"
  std::int64_t coins = 0;
};

// Money and experience come as texts with matching "before" texts. Parse both sides before
// comparing: 1500 against 900 is a gain of 600, but as texts "900" sorts after "1500".
struct SpinResponseUserData {
  std::int32_t id = 0;
  std::string phone_id;
  std::string fb_id;
  std::string money;
  std::string money_before;
  // Can hold several entries, so a total has to add up coins over the whole list.
  std::vector<SpinResponseUserDataMoneyToAdd> money_to_add;
  std::string experience;
  std::string experience_total;
  std::string experience_total_before;
  std::string experience_before;
  // Already a 64-bit number, unlike the balances above.
  std::int64_t current_win = 0;
  std::int32_t level = 0;
  std::string name;
  // A count that travels as text; it needs parsing, while exp_percentage below does not.
  std::string current_level_number_of_buffs;
  std::int32_t exp_percentage = 0;
  std::string bonus_collect;
  std::string bonus_collect_next;
  std::string server_date;
  std::int32_t bonus_times_collected = 0;
  bool rank_up = false;
  bool rank_up_global = false;
  std::string previous_rank;
  std::string previous_rank_global;
  // Ranks are texts, and the two rank_up flags come separately, so a rise need not be worked out
  // from the rank texts.
  std::string rank;
  std::string rank_global;
};

// money_add is a number here, so it can be added without parsing, whereas the balance in
// SpinResponseUserData is text.
struct SpinResponseLevelAllLevels {
  std::int32_t level = 0;
  std::int64_t money_add = 0;
  std::string rank;
  std::string rank_global;
};

// trigger_unlock is a JSON boolean but active is a number; the two types must stay as they are to
// match the reply.
struct SpinResponseLevelBuffUnlock {
  std::int32_t id = 0;
  std::int32_t percent_exp_needed = 0;
  std::int32_t level_to_unlock = 0;
  bool trigger_unlock = false;
  std::int32_t active = 0;
};

// Serves both the current and the "prev" list of SpinResponseLevel, so a changed field affects
// both.
struct SpinResponseLevelBuffToCatch {
  std::int32_t id = 0;
  std::int32_t user_id = 0;
  std::int32_t buff_id = 0;
  std::int32_t buff_unlock_id = 0;
  std::int32_t level = 0;
  std::int32_t exp_percentage = 0;
  std::int32_t is_caught = 0;
  std::int32_t type = 0;
  std::int32_t value = 0;
  std::string description;
  std::string value_description;
  std::int32_t sub_type = 0;
  // A flag carried by the entry itself, separate from whether the vector that holds it has
  // elements.
  bool empty = false;
};

struct SpinResponseLevelBuffCurrent {
  std::int32_t id = 0;
  std::int32_t user_id = 0;
  std::int32_t buff_sub_type = 0;
  std::int32_t spins_left = 0;
  std::int32_t value = 0;
};

struct SpinResponseSlotsUnlocked {
  std::int32_t id = 0;
  std::string name;
};

// The lists stay empty when the reply brings no entries, so loops over them need no extra check.
// levelUp is a flag of its own and is not derived from allLevels.
struct SpinResponseLevel {
  std::vector<SpinResponseLevelAllLevels> allLevels;
  bool levelUp = false;
  std::vector<SpinResponseLevelBuffUnlock> level_buff_unlock;
  std::vector<SpinResponseLevelBuffToCatch> level_buff_to_catch;
  std::vector<SpinResponseLevelBuffToCatch> level_buff_to_catch_prev;
  std::vector<SpinResponseLevelBuffCurrent> level_current_buffs;
  std::vector<SpinResponseSlotsUnlocked> slotsUnlocked;
};

// multiplier starts at 0, not 1. Multiplying by it in an unfilled record would turn a win of 500
// into 0.
struct SpinResponseBuffsData {
  std::int32_t coins = 0;
  std::int32_t multiplier = 0;
  std::int32_t next_win_multiplier = 0;
  std::int32_t extra_spins_for_buff = 0;
  bool is_having_effect = false;
};

// Repeats three names of the slot resume state with the same types, so both can be read in the
// same way.
struct SpinResponseFreeSpin {
  std::int32_t is_free_spin = 0;
  std::int32_t number_of_free_spins_left = 0;
  std::int64_t total_free_spins_money_won = 0;
};

// Groups the parts of one spin result. bonusData is the card list itself here, with no wrapping
// object.
struct SpinResponseDataSpin {
  SpinResponseUserData userData;
  SpinResponseLevel levelData;
  SpinResponseFreeSpin freeSpins;
  SpinResponseBuffsData buffsData;
  std::vector<TakeBonusResponseDataPrizeCard> bonusData;
};

// Adds one more level to the path: the new balance is at data.spin.userData.money.
struct SpinResponseData {
  SpinResponseDataSpin spin;
};

// Must stay above CollectBonusResponseData, which holds a whole SpinResponse by value and so needs
// the complete type.
struct SpinResponse : BaseResponse {
  SpinResponseData data;
};

// ---- daily bonus --------------------------------------------------------------------------

struct LoadBonusDataResponseData {
  // These four fields have the same names and types in LoginResponseData and SpinResponseUserData,
  // so a change of the key or type belongs in all three.
  std::int32_t bonus_times_collected = 0;
  std::string bonus_collect;
  std::string bonus_collect_next;
  std::string server_date;
};

struct LoadBonusDataResponse : BaseResponse {
  LoadBonusDataResponseData data;
};

// bonus_id has the same name and type as the field CollectBonusRequest sends.
struct TakeBonusResponseDataPrize {
  std::vector<TakeBonusResponseDataPrizeCard> bonus_cards;
  std::int32_t bonus_type = 0;  // 2 = super bonus
  std::int32_t bonus_id = 0;
};

// The two collect texts are named differently from those of LoadBonusDataResponseData, so code
// written for one record does not fit the other.
struct TakeBonusResponseData {
  std::string bonus_last_collect;
  std::string bonus_next_collect;
  std::int32_t bonus_times_collected = 0;
  TakeBonusResponseDataPrize bonus_data;
};

struct TakeBonusResponse : BaseResponse {
  TakeBonusResponseData data;
};

// Wraps a card list in an object, which gives CollectBonusResponseData its second place for cards.
struct CollectBonusResponseDataCards {
  std::vector<TakeBonusResponseDataPrizeCard> bonusData;
};

// Cards can sit in three places: bonusData, data.bonusData and spinResponse.data.spin.bonusData.
// Nothing in the types keeps the three lists equal.
struct CollectBonusResponseData {
  std::int32_t type = 0;
  std::string message;
  // Carries its own status, separate from the status of the enclosing reply.
  SpinResponse spinResponse;
  std::vector<TakeBonusResponseDataPrizeCard> bonusData;
  CollectBonusResponseDataCards data;
};

// Because the payload has a data member too, the wrapped cards are at data.data.bonusData.
struct CollectBonusResponse : BaseResponse {
  CollectBonusResponseData data;
};

// ---- messages -----------------------------------------------------------------------------

struct MessagesAvailableResponseDataMessage {
  std::int32_t id = 0;
  std::int32_t type_id = 0;
  std::int32_t value_type_id = 0;  // 1 = text only
  // Text here, although the requests send user_id as a number.
  std::string user_id;
  std::string message;
  std::string message_value;
  std::string date_added;
};

struct MessagesAvailableResponseData {
  std::vector<MessagesAvailableResponseDataMessage> messages;
};

// Not derived from BaseResponse, so its status is compared as a number and it cannot be passed
// where a BaseResponse is expected.
struct MessagesAvailableResponse {
  std::int32_t status = 0;
  MessagesAvailableResponseData data;
};

struct MessagesCollectResponseData {
  bool collect = false;
  std::int32_t value_type = 0;  // 2 = coins were credited
  std::int64_t value = 0;
};

// Its status is text again, unlike that of MessagesAvailableResponse, so the two message replies
// need different status checks.
struct MessagesCollectResponse : BaseResponse {
  MessagesCollectResponseData data;
};

// ---- tickets ------------------------------------------------------------------------------

struct TicketsAvailableResponseDataTickets {
  // Same name and type as ticket_id in TicketsUseRequest and SpinRequest; 0 is the unset value in
  // all three.
  std::int32_t ticket_id = 0;
  std::int32_t ticket_type_id = 0;
  std::int32_t level_of_purchase = 0;
  std::int32_t main_type = 0;
  std::int64_t main_value = 0;
  std::int64_t total_experience = 0;
  std::int64_t free_game_bet = 0;
};

struct TicketsAvailableResponseData {
  std::vector<TicketsAvailableResponseDataTickets> tickets;
};

struct TicketsAvailableResponse {
  std::int32_t status = 0;
  TicketsAvailableResponseData data;
};

// Only its arrival matters.
struct TicketsUseResponse {};

// ---- shop ---------------------------------------------------------------------------------

struct ShopAvailableResponseDataItems {
  std::int32_t id = 0;
  std::int32_t ad_type = 0;
  std::int32_t ticket_type_id = 0;
  std::int32_t type = 0;  // 1 = percent of the level (ticket_value), 2 = fixed coins (value_show)
  std::string ad_unit_id;
  bool is_available = false;
  // Test for -1 before comparing with a count: 3 < -1 is false, so a plain limit check would
  // refuse an unlimited offer. The default 0 does not mean unlimited.
  std::int32_t max_tickets_per = 0;  // -1 = unlimited
  // This and ticket_value are texts, and type decides which one counts, so look at type first and
  // then parse.
  std::string value_show;
  std::string ticket_value;
  std::int32_t collected_required_tickets = 0;
  std::int32_t total_collected_per = 0;
  std::string number_of_days_to_count;
  // The default 0 differs from the -1 for none, so an unfilled item does not read as free of a
  // requirement.
  std::int32_t unlock_ticket_required = 0;  // -1 = none
  std::int32_t unlock_limit = 0;
  std::int32_t unlock_limit_collected = 0;
};

struct ShopAvailableResponseData {
  std::vector<ShopAvailableResponseDataItems> items;
};

struct ShopAvailableResponse {
  std::int32_t status = 0;
  ShopAvailableResponseData data;
};

// Returns offers in the same item type as ShopAvailableResponseData, so the same code can read
// both lists.
struct ShopInsertRewardResponseData {
  std::string status_type;
  std::vector<ShopAvailableResponseDataItems> allShopItems;
};

struct ShopInsertRewardResponse {
  std::int32_t status = 0;
  ShopInsertRewardResponseData data;
};

// "ads/startview": the view the server recorded and the whole seconds the video must play
// before its reward is granted.
struct AdViewStartResponseData {
  std::string view_id;
  // Whole seconds, while timers such as AutoSpinComponent's use fractions.
  std::int32_t seconds = 0;
};

// Has a numeric status of its own and no BaseResponse part.
struct AdViewStartResponse {
  std::int32_t status = 0;
  AdViewStartResponseData data;
};

// One list of the reply records, applied to whatever macro is passed as X. A new record needs a
// line here and a member list in Responses.cpp.
#define ORV_RESPONSE_RECORDS(X)          \
  X(BaseResponse)                        \
  X(SettingsResponse)                    \
  X(LoginResponseDataToken)              \
  X(LoginResponseData)                   \
  X(LoginResponse)                       \
  X(SlotResponse)                        \
  X(SlotListResponseData)                \
  X(SlotListResponse)                    \
  X(LoadSlotDataResponseDataSlot)        \
  X(LoadSlotDataResponseData)            \
  X(LoadSlotDataResponse)                \
  X(TakeBonusResponseDataPrizeCard)      \
  X(SpinResponseUserDataMoneyToAdd)      \
  X(SpinResponseUserData)                \
  X(SpinResponseLevelAllLevels)          \
  X(SpinResponseLevelBuffUnlock)         \
  X(SpinResponseLevelBuffToCatch)        \
  X(SpinResponseLevelBuffCurrent)        \
  X(SpinResponseSlotsUnlocked)           \
  X(SpinResponseLevel)                   \
  X(SpinResponseBuffsData)               \
  X(SpinResponseFreeSpin)                \
  X(SpinResponseDataSpin)                \
  X(SpinResponseData)                    \
  X(SpinResponse)                        \
  X(LoadBonusDataResponseData)           \
  X(LoadBonusDataResponse)               \
  X(TakeBonusResponseDataPrize)          \
  X(TakeBonusResponseData)               \
  X(TakeBonusResponse)                   \
  X(CollectBonusResponseDataCards)       \
  X(CollectBonusResponseData)            \
  X(CollectBonusResponse)                \
  X(MessagesAvailableResponseDataMessage) \
  X(MessagesAvailableResponseData)       \
  X(MessagesAvailableResponse)           \
  X(MessagesCollectResponseData)         \
  X(MessagesCollectResponse)             \
  X(TicketsAvailableResponseDataTickets) \
  X(TicketsAvailableResponseData)        \
  X(TicketsAvailableResponse)            \
  X(TicketsUseResponse)                  \
  X(ShopAvailableResponseDataItems)      \
  X(ShopAvailableResponseData)           \
  X(ShopAvailableResponse)               \
  X(ShopInsertRewardResponseData)        \
  X(ShopInsertRewardResponse)           \
  X(AdViewStartResponseData)            \
  X(AdViewStartResponse)

// Expands to ORV_DECLARE_RECORD_IO(BaseResponse) and so on down to AdViewStartResponse.
ORV_RESPONSE_RECORDS(ORV_DECLARE_RECORD_IO)
