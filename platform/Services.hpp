#pragma once
// All platform services of one client process, and the single pump() its frame loop calls once
// per frame (HTTP completions, then the providers' callbacks). A WebSocketClient is not part of
// it: the screen that owns a socket pumps it.
//
//   auto services = platform::Services::openDesktop(dataFolder);
//   UserPrefs::use(services->prefs(), services->credentials());
//   ... every frame: services->pump(); engine.step();
//
// openDesktop() keeps "prefs.db" (the key-value store), "credentials" (0600) and "logs/" in the
// data folder (created when missing), uses the libcurl client and the local providers configured
// by ORVANTA_PROVIDER_SETTINGS. inMemory() is for tests: memory stores and a ScriptedHttpClient.
#include <memory>
#include <string>

#include "platform/CredentialStore.hpp"
#include "platform/DeviceInfo.hpp"
#include "platform/ExpansionFileStore.hpp"
#include "platform/HttpClient.hpp"
#include "platform/KeyValueStore.hpp"
#include "platform/Permissions.hpp"
#include "platform/ProviderSettings.hpp"
#include "platform/PushMessaging.hpp"
#include "platform/RewardedVideo.hpp"
#include "platform/SocialNetwork.hpp"

namespace platform {

class Services {
 public:
  struct Parts {
    std::unique_ptr<KeyValueStore> prefs;
    std::unique_ptr<CredentialStore> credentials;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<RewardedVideo> rewardedVideo;
    std::unique_ptr<SocialNetwork> social;
    std::unique_ptr<PushMessaging> push;
    std::unique_ptr<ExpansionFileStore> expansion;
    std::unique_ptr<Permissions> permissions;
  };
  // Every part must be set. The device identity is read (and created) from the prefs store.
  explicit Services(Parts parts);

  static std::unique_ptr<Services> openDesktop(const std::string& dataFolder,
                                               ProviderSettings providers = ProviderSettings::loadFromEnvironment());
  static std::unique_ptr<Services> inMemory(ProviderSettings providers = {});

  KeyValueStore& prefs() { return *parts_.prefs; }
  CredentialStore& credentials() { return *parts_.credentials; }
  HttpClient& http() { return *parts_.http; }
  RewardedVideo& rewardedVideo() { return *parts_.rewardedVideo; }
  SocialNetwork& social() { return *parts_.social; }
  PushMessaging& push() { return *parts_.push; }
  ExpansionFileStore& expansion() { return *parts_.expansion; }
  Permissions& permissions() { return *parts_.permissions; }
  const DeviceInfo& device() const { return device_; }

  void pump();

 private:
  Parts parts_;
  DeviceInfo device_;
};

}  // namespace platform
