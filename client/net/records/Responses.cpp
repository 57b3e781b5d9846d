/*
 * Names the JSON members of each reply record and implements the number accessors of the slot
 * tile. Nested records are listed before the records that hold them, so a reply builds up from its
 * innermost parts to the pair of status and data. The accessors work on the texts those lists
 * name: the record keeps the text as it came, and textnum turns it into a number when asked. A
 * renamed or added member has to be changed in the struct and in its list together.
 */
#include "net/records/RecordJsonDetail.hpp"
#include "net/records/TextNumbers.hpp"

// Records derived from BaseResponse name the inherited status in their own lists as well, as
// SettingsResponse does next. A new derived reply must do the same, since the list of the base
// names status for the base record alone.
ORV_RECORD_JSON(BaseResponse, status)
ORV_RECORD_JSON(SettingsResponse, status, latestVersion, updateDescription)

ORV_RECORD_JSON(LoginResponseDataToken, token, tokenIsNew)
ORV_RECORD_JSON(LoginResponseData, fb_id, message, money, totalMoney, current_exp, total_exp,
                before_exp, level, user_id, bonus_collect, bonus_collect_next, server_date,
                messages_count, bonus_times_collected, rank, rank_global, token)
ORV_RECORD_JSON(LoginResponse, status, data)

ORV_RECORD_JSON(SlotResponse, id, name, level, is_new, comming_soon, comming_soon_negate,
                comming_soon_b, experience, game_lines, free_spins, types)
ORV_RECORD_JSON(SlotListResponseData, slots)
ORV_RECORD_JSON(SlotListResponse, status, data)

ORV_RECORD_JSON(LoadSlotDataResponseDataSlot, extras_data, is_last_free_spin,
                number_of_free_spins_left, free_spins_data, bet, is_free_spin,
                total_free_spins_money_won, from_ticket)
ORV_RECORD_JSON(LoadSlotDataResponseData, slot)
ORV_RECORD_JSON(LoadSlotDataResponse, status, data)

ORV_RECORD_JSON(TakeBonusResponseDataPrizeCard, id, type, value, value_pure, description)

ORV_RECORD_JSON(SpinResponseUserDataMoneyToAdd, type, coins)
ORV_RECORD_JSON(SpinResponseUserData, id, phone_id, fb_id, money, money_before, money_to_add,
                experience, experience_total, experience_total_before, experience_before,
                current_win, level, name, current_level_number_of_buffs, exp_percentage,
                bonus_collect, bonus_collect_next, server_date, bonus_times_collected, rank_up,
                rank_up_global, previous_rank, previous_rank_global, rank, rank_global)
ORV_RECORD_JSON(SpinResponseLevelAllLevels, level, money_add, rank, rank_global)
ORV_RECORD_JSON(SpinResponseLevelBuffUnlock, id, percent_exp_needed, level_to_unlock,
                trigger_unlock, active)
ORV_RECORD_JSON(SpinResponseLevelBuffToCatch, id, user_id, buff_id, buff_unlock_id, level,
                exp_percentage, is_caught, type, value, description, value_description, sub_type,
                empty)
ORV_RECORD_JSON(SpinResponseLevelBuffCurrent, id, user_id, buff_sub_type, spins_left, value)
ORV_RECORD_JSON(SpinResponseSlotsUnlocked, id, name)
ORV_RECORD_JSON(SpinResponseLevel, allLevels, levelUp, level_buff_unlock, level_buff_to_catch,
                level_buff_to_catch_prev, level_current_buffs, slotsUnlocked)
ORV_RECORD_JSON(SpinResponseBuffsData, coins, multiplier, next_win_multiplier,
                extra_spins_for_buff, is_having_effect)
ORV_RECORD_JSON(SpinResponseFreeSpin, is_free_spin, number_of_free_spins_left,
                total_free_spins_money_won)
ORV_RECORD_JSON(SpinResponseDataSpin, userData, levelData, freeSpins, buffsData, bonusData)
ORV_RECORD_JSON(SpinResponseData, spin)
ORV_RECORD_JSON(SpinResponse, status, data)

ORV_RECORD_JSON(LoadBonusDataResponseData, bonus_times_collected, bonus_collect,
                bonus_collect_next, server_date)
ORV_RECORD_JSON(LoadBonusDataResponse, status, data)
ORV_RECORD_JSON(TakeBonusResponseDataPrize, bonus_cards, bonus_type, bonus_id)
ORV_RECORD_JSON(TakeBonusResponseData, bonus_last_collect, bonus_next_collect,
                bonus_times_collected, bonus_data)
ORV_RECORD_JSON(TakeBonusResponse, status, data)
ORV_RECORD_JSON(CollectBonusResponseDataCards, bonusData)
ORV_RECORD_JSON(CollectBonusResponseData, type, message, spinResponse, bonusData, data)
ORV_RECORD_JSON(CollectBonusResponse, status, data)

ORV_RECORD_JSON(MessagesAvailableResponseDataMessage, id, type_id, value_type_id, user_id, message,
                message_value, date_added)
ORV_RECORD_JSON(MessagesAvailableResponseData, messages)
ORV_RECORD_JSON(MessagesAvailableResponse, status, data)
ORV_RECORD_JSON(MessagesCollectResponseData, collect, value_type, value)
ORV_RECORD_JSON(MessagesCollectResponse, status, data)

ORV_RECORD_JSON(TicketsAvailableResponseDataTickets, ticket_id, ticket_type_id, level_of_purchase,
                main_type, main_value, total_experience, free_game_bet)
ORV_RECORD_JSON(TicketsAvailableResponseData, tickets)
ORV_RECORD_JSON(TicketsAvailableResponse, status, data)
ORV_RECORD_JSON_EMPTY(TicketsUseResponse)

ORV_RECORD_JSON(ShopAvailableResponseDataItems, id, ad_type, ticket_type_id, type, ad_unit_id,
                is_available, max_tickets_per, value_show, ticket_value,
                collected_required_tickets, total_collected_per, number_of_days_to_count,
                unlock_ticket_required, unlock_limit, unlock_limit_collected)
ORV_RECORD_JSON(ShopAvailableResponseData, items)
ORV_RECORD_JSON(ShopAvailableResponse, status, data)
ORV_RECORD_JSON(ShopInsertRewardResponseData, status_type, allShopItems)
ORV_RECORD_JSON(ShopInsertRewardResponse, status, data)
ORV_RECORD_JSON(AdViewStartResponseData, view_id, seconds)
ORV_RECORD_JSON(AdViewStartResponse, status, data)

std::int32_t SlotResponse::getId() const { return textnum::toInt32(id); }
// Parsed on each call and not cached, so a later change of the text shows at once. "12" gives 12;
// "12.5" gives 0, because the point is not a digit.
std::int32_t SlotResponse::getLevel() const { return textnum::toInt32(level); }
// Returns the number itself, not a bool, so the caller decides which values count as set. Empty
// text gives 0, the same as "0".
std::int32_t SlotResponse::getIsNew() const { return textnum::toInt32(is_new); }
// The spelling follows the member, which is the JSON key. A result of 0 does not tell "0" from
// empty text.
std::int32_t SlotResponse::getCommingSoon() const { return textnum::toInt32(comming_soon); }
// Read from its own text and not worked out from comming_soon, so nothing here makes the two
// values opposites.
std::int32_t SlotResponse::getCommingSoonNegate() const { return textnum::toInt32(comming_soon_negate); }
// Independent of the two values above: text in one that does not parse leaves the others as they
// are.
std::int32_t SlotResponse::getCommingSoonB() const { return textnum::toInt32(comming_soon_b); }
// Uses 64 bits where the other accessors use 32. "3000000000" comes back whole here, while toInt32
// would find it out of range and give 0.
std::int64_t SlotResponse::getExperience() const { return textnum::toInt64(experience); }
