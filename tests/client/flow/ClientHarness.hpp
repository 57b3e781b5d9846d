// A headless client for screen tests: a frame-exact engine with the headless renderer, the
// scripted HTTP client behind Api, memory stores behind UserPrefs and the local providers behind
// FlowServices, all pumped at the start of every frame as the application's loop does. Records
// the error log and every canvas announcement with its frame.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "flow/FlowServices.hpp"
#include "hubs/GlobalCallbacks.hpp"
#include "net/Api.hpp"
#include "platform/CredentialStore.hpp"
#include "platform/ExpansionFileStore.hpp"
#include "platform/KeyValueStore.hpp"
#include "platform/Permissions.hpp"
#include "platform/PushMessaging.hpp"
#include "platform/ScriptedHttpClient.hpp"
#include "platform/SocialNetwork.hpp"
#include "rt/Engine.hpp"
#include "rt/Log.hpp"
#include "rt/render/HeadlessRenderer.hpp"
#include "rt/ui/Button.hpp"
#include "state/UserPrefs.hpp"

namespace testkit {

inline constexpr const char* kDeviceId = "flow-device-1";

struct CanvasEvent {
  CanvasType::Type type;
  CanvasType::State state;
  std::int64_t frame;
};

class ClientHarness {
 public:
  explicit ClientHarness(platform::ProviderSettings providers = {})
      : social(providers.social), push(providers.push), expansion(providers.expansion),
        permissions(providers.permissions) {
    Api::resetForTests();
    UserPrefs::use(store, credentials);
    Api::configure({&http, &engine.world(), {kDeviceId, "SER-1", "Test Phone", "TP-1", "Handheld"}});
    FlowServices::reset();
    FlowServices::permissions = &permissions;
    FlowServices::expansion = &expansion;
    FlowServices::push = &push;
    FlowServices::social = &social;
    FlowServices::deviceId = kDeviceId;
    FlowServices::openUrl = [this](std::string_view url) {
      opened.emplace_back(url);
      return true;
    };
    previousSink = rt::setLogSink([this](rt::LogLevel level, std::string_view line) {
      if (level == rt::LogLevel::Error) errors.emplace_back(line);
    });
    engine.setRenderer(&renderer);
    engine.setFrameBeginHook([this] {
      http.pump();
      social.pump();
      push.pump();
      expansion.pump();
    });
    canvasLink = GlobalCallbacks::Global_InteractableCanvas.connect([this](CanvasType::Type t, CanvasType::State s) {
      canvasEvents.push_back({t, s, engine.world().frameCount()});
    });
  }
  ~ClientHarness() {
    canvasLink.reset();
    rt::setLogSink(previousSink);
    FlowServices::reset();
    Api::resetForTests();
    UserPrefs::useInMemory();
  }
  ClientHarness(const ClientHarness&) = delete;
  ClientHarness& operator=(const ClientHarness&) = delete;

  void frames(int n = 1) { engine.runFrames(n); }
  bool until(const std::function<bool()>& pred, int maxFrames = 600) { return engine.runUntil(pred, maxFrames); }
  rt::World& world() { return engine.world(); }
  rt::GameObject* find(std::string_view name) { return engine.world().find(name); }
  bool isActive(std::string_view name) {
    rt::GameObject* o = engine.world().findIncludingInactive(name);
    return o != nullptr && o->activeInHierarchy();
  }
  // Clicks a button as the pointer would: only when it is interactable.
  bool click(std::string_view name) {
    rt::GameObject* o = find(name);
    auto* b = o != nullptr ? o->getComponent<rt::Button>() : nullptr;
    return b != nullptr && b->click();
  }
  bool sceneLoaded(std::string_view name) { return engine.scenes().sceneByName(name) != nullptr; }

  // Declared first: destroyed after the engine, which still refers to them while it goes.
  platform::ScriptedHttpClient http;
  platform::MemoryKeyValueStore store;
  platform::MemoryCredentialStore credentials;
  platform::LocalSocialNetwork social;
  platform::LocalPushMessaging push;
  platform::LocalExpansionFileStore expansion;
  platform::LocalPermissions permissions;
  std::vector<std::string> errors;
  std::vector<std::string> opened;
  std::vector<CanvasEvent> canvasEvents;
  rt::LogSink previousSink;
  rt::HeadlessRenderer renderer;
  rt::Engine engine;
  rt::Connection canvasLink;
};

// A sign-in reply of the server, status "200".
inline std::string loginReply(const std::string& fbId = "") {
  return R"({"status":"200","data":{"fb_id":")" + fbId +
         R"(","totalMoney":"123456","money":"123456","before_exp":"40","current_exp":"45","total_exp":"300",)"
         R"("level":7,"user_id":77,"rank":"12","rank_global":"345","messages_count":3,)"
         R"("token":{"token":"secret-token","tokenIsNew":true}}})";
}

inline std::string settingsReply(int latestVersion) {
  return R"({"status":"200","latestVersion":)" + std::to_string(latestVersion) +
         R"(,"updateDescription":"Version )" + std::to_string(latestVersion) + R"( brings new slots."})";
}

}  // namespace testkit
