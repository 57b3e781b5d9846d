#pragma once
// The device's identity as the server sees it. The unique id is 32 random hex digits generated
// on first use and kept in the key-value store, so it stays the same for every run on this
// device (the authorisation key and the "Token" header derive from it). Model, name, type and
// serial describe the machine; on a desktop the serial is not readable without privileges and
// is reported as "unknown".
#include <string>

#include "platform/KeyValueStore.hpp"

namespace platform {

struct DeviceInfo {
  std::string uniqueId;
  std::string model;   // e.g. the board's product name, or the CPU architecture
  std::string name;    // the host name
  std::string type;    // device-type category: "Desktop" here ("Handheld" on a phone)
  std::string serial;

  // Reads the stored unique id (key kUniqueIdKey), creating and storing it when absent.
  static DeviceInfo load(KeyValueStore& store);
  static constexpr const char* kUniqueIdKey = "DeviceUniqueId";
};

}  // namespace platform
