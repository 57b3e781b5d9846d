/*
 * Forwards a collect click to the server call and its parsed reply to the bonus hub.
 */
#include "lobby/UIDialogElementComponent.hpp"

#include "hubs/BonusCallbacks.hpp"
#include "net/Api.hpp"
#include "net/records/Responses.hpp"

void UIDialogElementComponent::onCollectClick() {
  Api::onCollectBonus([](const CollectBonusResponse& reply) { BonusCallbacks::SetOnCollectBonusResponse(reply); });
}
