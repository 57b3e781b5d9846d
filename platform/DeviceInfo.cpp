/*
 * Fills the identity in one pass: the stored id is kept or replaced, the model comes from sysfs
 * with the uname machine name as second choice, and the host name follows. Model and name end as
 * "unknown" when their sources give nothing.
 */
#include "platform/DeviceInfo.hpp"

#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>

#include "platform/Crypto.hpp"

namespace platform {
namespace {

std::string trimmed(std::string s) {
  const char* space = " \t\r\n";
  auto first = s.find_first_not_of(space);
  // Blank text must leave here, because substr starting at npos would throw.
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(space) - first + 1);
}

// A file that cannot be opened gives an empty string, which load() takes as "try the next source".
std::string firstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return trimmed(line);
}

bool isUniqueId(const std::string& id) {
  return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

DeviceInfo DeviceInfo::load(KeyValueStore& store) {
  DeviceInfo info;
  info.uniqueId = store.getString(kUniqueIdKey);
  // Anything else under the key (a damaged or hand-edited value) is replaced once by a fresh id.
  if (!isUniqueId(info.uniqueId)) {
    info.uniqueId = randomHex(16);
    store.setString(kUniqueIdKey, info.uniqueId);
  }
  info.model = firstLine("/sys/devices/virtual/dmi/id/product_name");
  utsname uts{};
  if (info.model.empty() && ::uname(&uts) == 0) info.model = uts.machine;
  // Zero filling and holding back the last byte keep the name terminated even if it is cut short.
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) == 0) info.name = host;
  if (info.name.empty()) info.name = "unknown";
  if (info.model.empty()) info.model = "unknown";
  info.type = "Desktop";
  info.serial = "unknown";
  return info;
}

}  // namespace platform
