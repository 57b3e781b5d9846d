/*
 * Binds each request record to its JSON form by naming the struct and the members that take part.
 * Members keep their struct order, and a name here is both the C++ member and the key. The record
 * without members uses the EMPTY variant.
 */
#include "net/records/RecordJsonDetail.hpp"

// A member added to the struct must be added to its list too, because the list is what names it to
// the JSON code.
ORV_RECORD_JSON(LoginRequest, phone_id, fb_id, fb_email, fb_birthday, serial_number, device_name,
                device_model, device_type)
ORV_RECORD_JSON(LoadSlotDataRequest, user_id, slot_id)
ORV_RECORD_JSON(LoadLevelDataRequest, user_id)
ORV_RECORD_JSON(SpinRequest, user_id, slot_id, money, bet, win, level, ticket_id, experience_gained,
                extras_data, is_free_spin, number_of_free_spins_left, total_exp, free_spins_data,
                total_free_spins_money_won, last_free_spins_number)
ORV_RECORD_JSON(LoadBonusDataRequest, user_id)
ORV_RECORD_JSON(TakeBonusRequest, user_id)
ORV_RECORD_JSON(CollectBonusRequest, user_id, bonus_id, cards)
ORV_RECORD_JSON(MessagesAvailableRequest, user_id)
ORV_RECORD_JSON(MessagesCollectRequest, user_id, message_id)
ORV_RECORD_JSON(TicketsAvailableRequest, user_id)
ORV_RECORD_JSON(TicketsUseRequest, user_id, ticket_id)
ORV_RECORD_JSON(ShopAvailableRequest, user_id)
ORV_RECORD_JSON(ShopInsertRewardRequest, user_id, shop_id)
ORV_RECORD_JSON(AdViewStartRequest, user_id, shop_id)
ORV_RECORD_JSON_EMPTY(SlotsListRequest)
