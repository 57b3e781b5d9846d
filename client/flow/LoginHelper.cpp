/*
 * Runs the sign-in screen from the settings request to the move into the lobby. The settings reply
 * compares versions and opens either the login controls or the update dialog; a guest sign-in then
 * raises the loading layer and, when its reply comes, loads the lobby scene. Server callbacks go
 * through guard_ and the dialog gate through bag_, so both must be let go in onDestroy.
 */
#include "flow/LoginHelper.hpp"

#include "flow/FlowServices.hpp"
#include "flow/ProgressSceneLoaderComponent.hpp"
#include "flow/SceneKit.hpp"
#include "hubs/GlobalCallbacks.hpp"
#include "net/Api.hpp"
#include "net/GlobalDataHandler.hpp"
#include "net/records/Responses.hpp"
#include "orvanta/BuildSettings.hpp"
#include "platform/OpenUrl.hpp"
#include "rt/Log.hpp"
#include "rt/World.hpp"
#include "state/UserPrefs.hpp"

namespace {

// A missing object or group gives null, which scenekit::setInteractable ignores, so an unset link
// skips that step instead of crashing.
rt::CanvasGroup* groupOf(const rt::World& w, rt::ObjectId id) {
  rt::GameObject* o = w.get(id);
  return o != nullptr ? o->getComponent<rt::CanvasGroup>() : nullptr;
}

void setActive(const rt::World& w, rt::ObjectId id, bool on) {
  if (rt::GameObject* o = w.get(id)) o->setActive(on);
}

}  // namespace

void LoginHelper::awake() {
  Api::onSettingsLoad(guard_.wrap([this](const SettingsResponse& r) { SettingsResponseCallback(r); }));
  // Multi-touch needs no switching here: the runtime folds touches into one primary pointer.
}

void LoginHelper::start() {
  setActive(world(), errorCanvas, false);
  // The frame rate (60, no vertical sync) is the application's frame loop's business.
  bag_ += GlobalCallbacks::Global_InteractableCanvas.connect(
      [this](CanvasType::Type t, CanvasType::State s) { onInteractableCanvas(t, s); });
  UserPrefs::FBID.set("");
}

void LoginHelper::onDestroy() {
  guard_.revoke();
  bag_.clear();
}

void LoginHelper::SettingsResponseCallback(const SettingsResponse& response) {
  settingsHandled_ = true;
  // Only a strictly older client is stopped: with latestVersion 13, version 12 gets the dialog,
  // while 13 and 14 get the login controls.
  if (GlobalDataHandler::CurrentVersion < response.latestVersion) {
    setActive(world(), dialog, true);
    scenekit::setInteractable(groupOf(world(), loginCanvas), false);
    if (rt::GameObject* o = world().get(UpdateDescription))
      if (auto* text = o->getComponent<rt::Text>()) text->setText(response.updateDescription);
    rt::log("login: this client (version " + std::to_string(GlobalDataHandler::CurrentVersion) +
            ") is older than the server's " + std::to_string(response.latestVersion) + "; update required");
  } else {
    scenekit::setInteractable(groupOf(world(), loginCanvas), true);
    setActive(world(), dialog, false);
    rt::log("login: sign-in open");
  }
}

void LoginHelper::OnUpdateClick() {
  const std::string_view page = orvanta::build::kStorePage;
  const bool opened = FlowServices::openUrl ? FlowServices::openUrl(page) : platform::openUrl(page);
  if (!opened) rt::logError("login: the store page could not be opened");
}

void LoginHelper::onLogin() {
  Api().login(guard_.wrap([this](const LoginResponse& r) { onLoginResponse(r); }), FlowServices::deviceId);
  if (ProgressSceneLoaderComponent* loader = ProgressSceneLoaderComponent::find(world()))
    loader->LoadSceneBeforeResponse();
}

void LoginHelper::onLoginResponse(const LoginResponse&) {
  // Without a loader the lobby is still loaded, just with no progress layer and no (Dialog_All,
  // Active) announcement at the end.
  if (ProgressSceneLoaderComponent* loader = ProgressSceneLoaderComponent::find(world()))
    loader->LoadScene("CasinoLobby");
  else
    world().scenes().loadScene("CasinoLobby");
}

void LoginHelper::onInteractableCanvas(CanvasType::Type canvasType, CanvasType::State canvasState) {
  if (canvasType != CanvasType::Type::Dialog_All) return;
  // This switches the root group, not the group of the login controls, so giving input back here
  // leaves the flags set by the version check as they were.
  scenekit::setInteractable(groupOf(world(), canvas), canvasState != CanvasType::State::Disabled);
}
