/*
 * Ties fixed clips to the slot, money and button signals: the constructor connects one handler per
 * signal and gathers the connections in bag_, the object's only state.
 */
#include "sound/GameSounds.hpp"

#include "hubs/GlobalCallbacks.hpp"
#include "rt/ui/Button.hpp"
#include "slothub/SlotUICallbacks.hpp"
#include "sound/Sounds.hpp"

namespace sounds {

GameSounds::GameSounds() {
    using H = SlotUICallbacks;
    bag_ += H::Slot_OnSpinBeforeApiRequest.connect(
        [](const H::OnSpinBeforeApiRequestCallback&, bool) { play(kSpinStart); });
    bag_ += H::Slot_OnSpinAnimationEnd.connect([] { play(kSpinEnd, 0.8f); });
    bag_ += H::Slot_OnFreeSpinsTriggered.connect(
        [](const H::OnFreeSpinsTriggeredCallback&, const SymbolImages&) { play(kFreeSpinsTrigger); });
    bag_ += H::Slot_OnLevelUp.connect([](const SpinResponse&) { play(kLevelUp); });
    // The amount is ignored and show alone decides, so a balance update with show false stays
    // silent.
    bag_ += GlobalCallbacks::Slot_UpdateTotalMoney.connect([](std::int64_t, bool show) {
        if (show) play(kCoinsCollect, 0.8f);
    });
    bag_ += rt::Button::onAnyClick.connect([] { play(kButtonClick, 0.6f); });
}

GameSounds::~GameSounds() = default;

}  // namespace sounds
