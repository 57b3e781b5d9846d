/*
 * Forwards slot-list replies from the Api hook to the lobby's signal.
 */
#include "lobby/LobbyMainCallbacks.hpp"

#include "net/Api.hpp"

void LobbyMainCallbacks::connectApi() {
  apiLink_ = Api::SlotsDataHook.set([](const SlotListResponseData& data) { SetSlotsData(data); });
}
