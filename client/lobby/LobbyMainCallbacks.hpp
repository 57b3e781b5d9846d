// LobbyMainCallbacks: the lobby's small event hub. SlotsData_OnReceive carries the slot-list
// reply (Api raises it through SetSlotsData once the reply's status is "200").
//
// connectApi() points Api's slot-list hook at SetSlotsData; the lobby calls it when it starts
// (Api's hook holds one handler, so connecting again is harmless).
#pragma once

#include "rt/Signal.hpp"

struct SlotListResponseData;

class LobbyMainCallbacks {
 public:
  static inline rt::Signal<const SlotListResponseData&> SlotsData_OnReceive;

  static void SetSlotsData(const SlotListResponseData& slotListResponse) {
    SlotsData_OnReceive.emit(slotListResponse);
  }
  static void connectApi();

 private:
  static inline rt::Connection apiLink_;
};
