#pragma once
// Behaviour of the local providers, read from a small JSON settings file (every key optional;
// absent keys keep the defaults below, which make a desktop run behave like a phone where every
// service works):
//
//   { "rewardedVideo": { "ready": true, "watched": true },
//     "social": { "signIn": "success" | "cancel" | "error", "userId": "...", "name": "...",
//                 "email": "...", "friends": [ { "id": "...", "name": "..." } ] },
//     "push": { "dependencies": "available" | "unavailable", "token": "..." },
//     "expansion": { "phonePlatform": true, "storagePath": "...", "mainFile": "present" | "absent",
//                    "download": "succeed" | "fail", "loadError": "" },
//     "permissions": { "denied": [ "android.permission..." ], "grantOnRequest": true } }
//
// The file named by env ORVANTA_PROVIDER_SETTINGS is used by loadFromEnvironment().
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct RewardedVideoSettings {
  bool ready = true;    // a video is available
  bool watched = true;  // the player watches it to the end
};

struct SocialFriend {
  std::string id, name;
};

struct SocialSettings {
  enum class SignIn { Success, Cancel, Error };
  SignIn signIn = SignIn::Success;
  std::string userId = "100000000000001";
  std::string name = "Local Player";
  std::string email = "player@orvanta.example";  // empty: the profile has no e-mail
  std::vector<SocialFriend> friends;
  std::string tokenKey;  // key of its access tokens; empty: the build setting
};

struct PushSettings {
  bool dependenciesAvailable = true;
  std::string token = "local-push-token";
};

struct ExpansionSettings {
  bool phonePlatform = true;   // the downloader reports that it can work here
  std::string storagePath = "/tmp/orvanta-expansion";  // empty: no external storage
  bool mainFilePresent = true;
  bool downloadSucceeds = true;
  std::string loadError;  // non-empty: the cached loader fails with this text
};

struct PermissionSettings {
  std::vector<std::string> denied;  // not granted at start
  bool grantOnRequest = true;
};

struct ProviderSettings {
  RewardedVideoSettings rewardedVideo;
  SocialSettings social;
  PushSettings push;
  ExpansionSettings expansion;
  PermissionSettings permissions;

  // Parses the settings text; throws std::runtime_error naming the bad key.
  static ProviderSettings parse(std::string_view json);
  static ProviderSettings loadFile(const std::string& path);
  // The defaults, or the file of ORVANTA_PROVIDER_SETTINGS when set.
  static ProviderSettings loadFromEnvironment();
};

}  // namespace platform
