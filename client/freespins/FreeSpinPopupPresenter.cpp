/*
 * Turns the slot data model's free-spin flags into one pop-up opening. OnSlotDataChange picks the
 * opening, remembers it with its model and raises the matching slot event, handing over a callback
 * into this class; that callback builds the text and calls PopUp on the component that suits the
 * game. A continued series skips the event and goes straight to showInfo.
 */
#include "freespins/FreeSpinPopupPresenter.hpp"

#include <string>

#include "freespins/FreeSpinPopup.hpp"
#include "freespins/FreeSpinPopupFlintSpray.hpp"
#include "rt/Log.hpp"
#include "rt/World.hpp"
#include "slothub/HandleSlotData.hpp"
#include "slothub/SlotUICallbacks.hpp"

using freespins::FreeSpinPopupKind;

namespace {

// The slot screen holds the spin control until a pop-up's start button; a pop-up that cannot open
// must not keep it for ever.
void noPopUp(const char* component) {
  // Stands in for the player's click by raising the same event as the pop-up's button.
  rt::logError(std::string("free spins: the pop-up object has no ") + component + "; the round goes on without it");
  SlotUICallbacks::SetOnStartFreeSpinsClick();
}

}  // namespace

FreeSpinPopup* FreeSpinPopupPresenter::symbolChoicePopup() const {
  rt::GameObject* o = world_->get(popup_);
  return o ? o->getComponent<FreeSpinPopup>() : nullptr;
}

FreeSpinPopupFlintSpray* FreeSpinPopupPresenter::plainPopup() const {
  rt::GameObject* o = world_->get(popup_);
  return o ? o->getComponent<FreeSpinPopupFlintSpray>() : nullptr;
}

void FreeSpinPopupPresenter::OnSlotDataChange(HandleSlotData& handleSlotData) {
  if (!freespins::isFreeSpinGame(game_) || !handleSlotData.slotDataModel) return;
  const HandleSlotDataModel& model = *handleSlotData.slotDataModel;
  // There is no retry here: the opening waits for another OnSlotDataChange after this flag is set.
  if (!model.lastReelAnimationEnded) return;
  // The order is the priority: with both the extra and the last-spin flag set, this call raises
  // Extra and not Last.
  const Opening opening = model.showFreeSpinsDialog         ? Opening::Triggered
                          : model.showExtraFreeSpinsDialog ? Opening::Extra
                          : model.isLastFreeSpin           ? Opening::Last
                                                           : Opening::None;
  if (opening == Opening::None) return;
  // A weak pointer to a freed model locks to null, which cannot equal the non-null current one, so
  // a new model is told apart even if it reuses the old address.
  if (opening == opened_ && openedFor_.lock() == handleSlotData.slotDataModel) return;
  // Recorded before the event goes out, so a nested change event raised by a handler meets the
  // check above and does not open the same dialog twice.
  opened_ = opening;
  openedFor_ = handleSlotData.slotDataModel;
  if (model.showFreeSpinsDialog) {
    SlotUICallbacks::SetOnFreeSpinsTriggered([this](const SymbolImages& images) { OnFreeSpinsTriggered(images); },
                                             model.symbolImagesLoad);
  } else if (model.showExtraFreeSpinsDialog) {
    SlotUICallbacks::SetOnExtraFreeSpinsTriggered([this] { OnExtraFreeSpinsTriggered(); });
  } else if (model.isLastFreeSpin) {
    SlotUICallbacks::SetOnLastFreeSpin([this](HandleSlotData& holder) { OnLastFreeSpin(holder); }, handleSlotData);
  }
}

void FreeSpinPopupPresenter::OnFreeSpinsTriggered(const SymbolImages& symbolImagesLoad) {
  const std::string text(freespins::triggerText(game_));
  switch (freespins::popupKind(game_)) {
    case FreeSpinPopupKind::SymbolChoice:
      if (auto* p = symbolChoicePopup())
        p->PopUp(text, true, false, symbolImagesLoad, false);
      else
        noPopUp("FreeSpinPopup");
      break;
    case FreeSpinPopupKind::Plain:
      if (auto* p = plainPopup())
        p->PopUp(text, false, false);
      else
        noPopUp("FreeSpinPopupFlintSpray");
      break;
    case FreeSpinPopupKind::None:
      break;
  }
}

void FreeSpinPopupPresenter::showInfo(const std::string& text) {
  switch (freespins::popupKind(game_)) {
    case FreeSpinPopupKind::SymbolChoice:
      // With an empty list onCompleteScale starts no fades, and the final true has already enabled
      // the button.
      if (auto* p = symbolChoicePopup())
        p->PopUp(text, true, false, {}, true);
      else
        noPopUp("FreeSpinPopup");
      break;
    case FreeSpinPopupKind::Plain:
      if (auto* p = plainPopup())
        p->PopUp(text, false, true);
      else
        noPopUp("FreeSpinPopupFlintSpray");
      break;
    case FreeSpinPopupKind::None:
      break;
  }
}

void FreeSpinPopupPresenter::OnExtraFreeSpinsTriggered() { showInfo(std::string(freespins::extraText(game_))); }

void FreeSpinPopupPresenter::OnLastFreeSpin(HandleSlotData& handleSlotData) {
  // A missing model reads as a total of 0, so the dialog still opens.
  const std::int64_t total = handleSlotData.slotDataModel ? handleSlotData.slotDataModel->totalFreeSpinsMoneyWon : 0;
  showInfo(freespins::lastFreeSpinText(total));
}

void FreeSpinPopupPresenter::OnLoadedDataContinueFreeSpins(std::int32_t freeSpinsLeft) {
  showInfo(freespins::continueText(freeSpinsLeft));
}
