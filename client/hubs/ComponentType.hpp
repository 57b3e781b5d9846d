// Kinds of world-space clickable elements and their gate state, announced through
// GlobalCallbacks::SetInteractableComponent.
#pragma once

#include <cstdint>

struct ComponentType {
  enum class Type : std::int32_t {
    Default = 0,
    XP_Level = 1,
    XP_Buffs = 2,
    FortuneWheel_Close = 3,
    FortuneWheel_Spin = 4,
    Dialog_Level = 5,
    Dialog_Settings = 6,
    All = 7,
    Dialog_Settings_Exit = 8,
    Dialog_Level_Exit = 9,
    Dialog_Win_Share = 10,
    Roulette_Table = 11,
  };
  enum class State : std::int32_t {
    Active = 0,
    Disabled = 1,
  };
};
