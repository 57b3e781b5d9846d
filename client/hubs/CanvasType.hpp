// Which dialog a canvas announcement is about, and whether it opened (Active) or closed
// (Disabled). Announced through GlobalCallbacks::SetInteractableCanvasCallback.
#pragma once

#include <cstdint>

struct CanvasType {
  enum class Type : std::int32_t {
    Dialog_Slot = 0,
    Dialog_Lobby = 1,
    Dialog_All = 2,
    Dialog_Shop = 3,
    Dialog_Bonus = 4,
    Dialog_Messages = 5,
    Dialog_Tickets = 6,
    Dialog_Paytable = 7,
    Dialog_Settings = 8,
    Dialog_LevelUp = 9,
  };
  enum class State : std::int32_t {
    Active = 0,
    Disabled = 1,
  };
};
