/*
 * Checks an address, records it, and then either logs it or starts xdg-open as a child process.
 * The last accepted address sits behind a mutex, so openUrl() and lastOpenedUrl() can run on
 * different threads.
 */
#include "platform/OpenUrl.hpp"

#include <spawn.h>
#include <spdlog/spdlog.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/Log.hpp"

extern char** environ;

namespace platform {
namespace {

std::mutex& mutex() {
  static std::mutex m;
  return m;
}
std::string& last() {
  static std::string url;
  return url;
}

bool acceptable(std::string_view url) {
  std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  // The first character must be a letter: "market:x" passes, while "-x:y" and ":x" do not.
  if (!std::isalpha(static_cast<unsigned char>(url[0]))) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    char c = url[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  }
  for (char c : url) {
    // Without the cast, UTF-8 bytes above 0x7f could be negative and be refused as control
    // characters.
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  }
  return true;
}

}  // namespace

bool openUrl(std::string_view url) {
  if (!acceptable(url)) {
    errorLog().error("open URL refused: not an address");
    return false;
  }
  {
    std::lock_guard lock(mutex());
    last() = std::string(url);
  }
  const char* enabled = std::getenv("ORVANTA_OPEN_URLS");
  if (enabled == nullptr || std::string_view(enabled) != "1") {
    log().info("open URL {} (not opened: ORVANTA_OPEN_URLS is not 1)", url);
    return true;
  }
  // argv needs writable, null-terminated text, which a string_view does not promise.
  std::string arg(url);
  char program[] = "xdg-open";
  char* argv[] = {program, arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) {
    errorLog().error("open URL {}: xdg-open could not be started", url);
    // Still true: the result tells that the address was accepted, not that the opener started.
    return true;
  }
  log().info("open URL {} with xdg-open", url);
  std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();  // reap it without blocking
  return true;
}

std::string lastOpenedUrl() {
  std::lock_guard lock(mutex());
  return last();
}

}  // namespace platform
