/*
 * Runs sign-in as a chain of callbacks: FacebookLogin, AuthCallBack, FacebookGetInfo, then
 * onLoginResponse, each starting the next request only if its own step succeeded.
 * isAddingFacebookLocal carries the purpose of the sign-in from the first step to the last.
 * Callbacks that touch this component are wrapped by guard_, which onDestroy revokes. Sharing,
 * invitations and sign-out are single calls outside that chain.
 */
#include "flow/FacebookHelper.hpp"

#include <nlohmann/json.hpp>

#include "flow/FlowServices.hpp"
#include "flow/ProgressSceneLoaderComponent.hpp"
#include "hubs/GlobalCallbacks.hpp"
#include "net/Api.hpp"
#include "net/records/Responses.hpp"
#include "net/records/TextNumbers.hpp"
#include "platform/SocialNetwork.hpp"
#include "rt/Log.hpp"
#include "rt/World.hpp"
#include "rt/ui/Text.hpp"
#include "state/UserPrefs.hpp"

namespace {

// Returns null after logging which operation was skipped, so callers only have to test the
// pointer.
platform::SocialNetwork* social(const char* what) {
  if (FlowServices::social == nullptr) rt::logWarning(std::string("facebook: no social network; ") + what + " skipped");
  return FlowServices::social;
}

}  // namespace

void FacebookHelper::awake() {
  platform::SocialNetwork* sdk = social("initialisation");
  if (sdk == nullptr) return;
  // The network outlives the screen, so a later helper can find it already initialised; it then
  // only reports the activation and does not register the handlers again.
  if (sdk->isInitialized()) {
    sdk->activateApp();
    return;
  }
  // The network outlives this screen; its handlers reach the network and the running world
  // only, never this component.
  sdk->init(
      [sdk](bool ok) {
        if (ok) sdk->activateApp();
      },
      [](bool gameShown) {
        // The game pauses behind the network's own screens.
        if (rt::World* w = rt::World::current()) w->setTimeScale(gameShown ? 1.0f : 0.0f);
      });
}

void FacebookHelper::onDestroy() { guard_.revoke(); }

void FacebookHelper::FacebookLogin(bool isAddingFacebook) {
  // Kept in a member because the server's answer arrives several callbacks later. If a second
  // sign-in starts before the first ends, the newer value decides how both finish.
  isAddingFacebookLocal = isAddingFacebook;
  platform::SocialNetwork* sdk = social("sign-in");
  if (sdk == nullptr) return;
  sdk->logInWithReadPermissions({"public_profile", "email"},
                                guard_.wrap([this](const platform::SocialLoginResult& r) { AuthCallBack(r); }));
}

void FacebookHelper::AuthCallBack(const platform::SocialLoginResult& result) {
  platform::SocialNetwork* sdk = FlowServices::social;
  // The service is looked up again because time has passed since the request. A cancelled or
  // refused sign-in ends here without any message.
  if (sdk == nullptr || !result.loggedIn || !sdk->isLoggedIn()) return;
  sdk->graphRequest("/me?fields=id,name,email", "GET",
                    guard_.wrap([this](const platform::SocialGraphResult& r) { FacebookGetInfo(r); }));
}

void FacebookHelper::FacebookGetInfo(const platform::SocialGraphResult& result) {
  if (!result.error.empty() || FlowServices::social == nullptr) return;
  std::string email;
  // With exceptions switched off, malformed JSON gives a discarded value, which is not an object.
  // The e-mail then stays empty and the sign-in still goes ahead.
  const nlohmann::json profile = nlohmann::json::parse(result.rawJson, nullptr, false);
  if (profile.is_object()) {
    auto it = profile.find("email");
    // The type check matters because get<std::string>() throws on a null or a number.
    if (it != profile.end() && it->is_string()) email = it->get<std::string>();
  }
  // The user id comes from the access token, not from the profile's "id" field, so it does not
  // depend on the parsed reply.
  const std::string fbId = FlowServices::social->accessTokenUserId();
  Api().login(guard_.wrap([this](const LoginResponse& r) { onLoginResponse(r); }), FlowServices::deviceId, fbId,
              email, "");
}

void FacebookHelper::onLoginResponse(const LoginResponse& response) {
  // Stored before the two cases part, so linking and signing in both leave the id in the
  // preferences.
  UserPrefs::FBID.set(response.data.fb_id);
  // Linking happens inside a running game, so the balance is refreshed and listeners are told, but
  // the scene stays.
  if (isAddingFacebookLocal) {
    GlobalCallbacks::SetUpdateMoneyTotal(textnum::toInt64(response.data.totalMoney), true);
    onLinked.emit();
    return;
  }
  if (ProgressSceneLoaderComponent* loader = ProgressSceneLoaderComponent::find(world())) {
    // The loader is prepared first and then given its target. Without a loader in the world the
    // lobby is loaded directly.
    loader->LoadSceneBeforeResponse();
    loader->LoadScene("CasinoLobby");
  } else {
    world().scenes().loadScene("CasinoLobby");
  }
}

void FacebookHelper::FacebookLogout() {
  if (platform::SocialNetwork* sdk = social("sign-out")) sdk->logOut();
}

void FacebookHelper::FacebookShare(const std::string& title, const std::string& description, const std::string& image,
                                   const std::string& url) {
  if (platform::SocialNetwork* sdk = social("share"))
    sdk->shareLink({url, title, description, image}, [](const platform::SocialDialogResult&) {});
}

void FacebookHelper::FacebookCasinoRequest(const std::string& title, const std::string& description) {
  if (platform::SocialNetwork* sdk = social("request"))
    sdk->appRequest(description, title, [](const platform::SocialDialogResult&) {});
}

void FacebookHelper::GetFriendsPlaying() {
  platform::SocialNetwork* sdk = social("friends list");
  if (sdk == nullptr) return;
  sdk->graphRequest("/me/friends", "GET", guard_.wrap([this](const platform::SocialGraphResult& r) {
    rt::Text* text = nullptr;
    // The label is looked up when the reply arrives, not when the request is sent, because it may
    // have been destroyed in between.
    if (rt::GameObject* o = world().get(friendsText)) text = o->getComponent<rt::Text>();
    if (text == nullptr) return;
    std::string names;
    const nlohmann::json result = nlohmann::json::parse(r.rawJson, nullptr, false);
    // The type of each level is checked before it is used, since the reply comes from outside. A
    // failed request or an unexpected shape leaves names empty.
    if (r.error.empty() && result.is_object() && result.contains("data") && result["data"].is_array()) {
      for (const auto& friendEntry : result["data"]) {
        if (friendEntry.is_object() && friendEntry.contains("name") && friendEntry["name"].is_string())
          names += friendEntry["name"].get<std::string>();
      }
    }
    // Replaces the old text even when no names were found, so a failed refresh clears the list.
    text->setText(names);
  }));
}
