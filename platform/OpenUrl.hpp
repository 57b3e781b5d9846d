#pragma once
// Opening an address with the operating system (the store page of the update button).
// Every call is recorded (lastOpenedUrl()) and logged. Nothing is started unless the environment
// sets ORVANTA_OPEN_URLS=1; then xdg-open is spawned directly with the address as its only
// argument (no shell ever sees it). Addresses without a "scheme:" start or with control
// characters or spaces are refused, so none can pass for an option of the opener.
#include <string>
#include <string_view>

namespace platform {

// True when the address was accepted (recorded and, if enabled, handed to the opener).
bool openUrl(std::string_view url);
std::string lastOpenedUrl();

}  // namespace platform
