/*
 * Assembles the full set of platform parts, either for a desktop run or in memory for tests, and
 * drives them from one pump(). Both factories fill a Parts and hand it to the constructor, which
 * rejects an incomplete set and then loads the device identity. The Services object owns the
 * parts, so references from its accessors end with it.
 */
#include "platform/Services.hpp"

#include <filesystem>
#include <stdexcept>

#include "platform/CurlHttpClient.hpp"
#include "platform/Log.hpp"
#include "platform/ScriptedHttpClient.hpp"
#include "platform/SqliteKeyValueStore.hpp"

namespace platform {

Services::Services(Parts parts) : parts_(std::move(parts)) {
  // The accessors and pump() dereference without testing and rely on this check, which must also
  // come before prefs is used below.
  if (!parts_.prefs || !parts_.credentials || !parts_.http || !parts_.rewardedVideo || !parts_.social ||
      !parts_.push || !parts_.expansion || !parts_.permissions) {
    throw std::invalid_argument("platform services: every part must be given");
  }
  device_ = DeviceInfo::load(*parts_.prefs);
}

std::unique_ptr<Services> Services::openDesktop(const std::string& dataFolder, ProviderSettings providers) {
  const std::filesystem::path folder(dataFolder);
  // The folder must exist before the log, database and credential paths inside it are used.
  std::filesystem::create_directories(folder);
  initLogging({(folder / "logs").string()});
  Parts parts;
  parts.prefs = std::make_unique<SqliteKeyValueStore>((folder / "prefs.db").string());
  parts.credentials = std::make_unique<FileCredentialStore>((folder / "credentials").string());
  parts.http = std::make_unique<CurlHttpClient>();
  parts.rewardedVideo = std::make_unique<LocalRewardedVideo>(providers.rewardedVideo);
  parts.social = std::make_unique<LocalSocialNetwork>(providers.social);
  parts.push = std::make_unique<LocalPushMessaging>(providers.push);
  parts.expansion = std::make_unique<LocalExpansionFileStore>(providers.expansion);
  parts.permissions = std::make_unique<LocalPermissions>(providers.permissions);
  return std::make_unique<Services>(std::move(parts));
}

std::unique_ptr<Services> Services::inMemory(ProviderSettings providers) {
  Parts parts;
  parts.prefs = std::make_unique<MemoryKeyValueStore>();
  parts.credentials = std::make_unique<MemoryCredentialStore>();
  // http() returns the base type, so a test casts it to ScriptedHttpClient to queue replies.
  parts.http = std::make_unique<ScriptedHttpClient>();
  parts.rewardedVideo = std::make_unique<LocalRewardedVideo>(providers.rewardedVideo);
  parts.social = std::make_unique<LocalSocialNetwork>(providers.social);
  parts.push = std::make_unique<LocalPushMessaging>(providers.push);
  parts.expansion = std::make_unique<LocalExpansionFileStore>(providers.expansion);
  parts.permissions = std::make_unique<LocalPermissions>(providers.permissions);
  return std::make_unique<Services>(std::move(parts));
}

void Services::pump() {
  // HTTP goes first, so a completion that starts a local video gets its report in the same frame.
  // Permissions have no callbacks and need no pump.
  parts_.http->pump();
  parts_.rewardedVideo->pump();
  parts_.social->pump();
  parts_.push->pump();
  parts_.expansion->pump();
}

}  // namespace platform
