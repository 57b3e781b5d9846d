// The client's version number, compared with the server's latestVersion at the login screen and
// shown in the settings dialogs. It is the build setting ORVANTA_CLIENT_VERSION (60).
#pragma once

#include <cstdint>

#include "orvanta/BuildSettings.hpp"

struct GlobalDataHandler {
  static constexpr std::int32_t CurrentVersion = orvanta::build::kClientVersion;
};
