// What the start-up, login and lobby screens need from the platform, installed by the
// application at start-up (and by tests). Not owned; every entry may be left empty: the screen
// then skips that step and writes a warning to the log (the splash without a downloader writes
// its alert and stays).
//
//   permissions   operating-system permissions asked by the splash
//   expansion     the store's expansion-file downloader and its cached loader (splash)
//   push          push messaging, checked by the scene loader when it starts
//   social        the social network behind FacebookHelper
//   deviceId      the device's unique identifier (phone_id of the sign-in)
//   openUrl       opens an address with the operating system (the update button); when empty,
//                 platform::openUrl is used
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {
class Permissions;
class ExpansionFileStore;
class PushMessaging;
class SocialNetwork;
}  // namespace platform

struct FlowServices {
  static inline platform::Permissions* permissions = nullptr;
  static inline platform::ExpansionFileStore* expansion = nullptr;
  static inline platform::PushMessaging* push = nullptr;
  static inline platform::SocialNetwork* social = nullptr;
  static inline std::string deviceId;
  static inline std::function<bool(std::string_view url)> openUrl;

  static void reset() {
    permissions = nullptr;
    expansion = nullptr;
    push = nullptr;
    social = nullptr;
    deviceId.clear();
    openUrl = nullptr;
  }
};
