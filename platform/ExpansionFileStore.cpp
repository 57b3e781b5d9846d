/*
 * Plays the download and the loader from settings_ alone, with no real file access. fetch() and
 * loadCached() only queue work in calls_, and pump() runs it, so a change to the settings shows up
 * in the path queries and in loads still queued.
 */
#include "platform/ExpansionFileStore.hpp"

namespace platform {

ExpansionFileStore::~ExpansionFileStore() = default;

std::optional<std::string> LocalExpansionFileStore::expansionFilePath() const {
  if (settings_.storagePath.empty()) return std::nullopt;
  return settings_.storagePath;
}

std::optional<std::string> LocalExpansionFileStore::mainExpansionFilePath() const {
  if (settings_.storagePath.empty() || !settings_.mainFilePresent) return std::nullopt;
  return settings_.storagePath + "/" + kMainFileName;
}

void LocalExpansionFileStore::fetch() {
  ++fetches_;
  // The download takes a moment: the file shows up one pump after the store started on it.
  calls_.add([this] {
    // run() swaps the queue out first, so this inner call waits for the following pump().
    calls_.add([this] {
      if (settings_.downloadSucceeds) settings_.mainFilePresent = true;
    });
  });
}

void LocalExpansionFileStore::loadCached(std::string url, int cacheVersion,
                                         std::function<void(const std::string& error)> done) {
  loads_.push_back({url, cacheVersion});
  calls_.add([this, url = std::move(url), done = std::move(done)] {
    std::string error = settings_.loadError;
    const auto main = mainExpansionFilePath();
    // A configured loadError wins; otherwise the address must match exactly, judged at pump time,
    // so a file that arrived after loadCached() was called still counts.
    if (error.empty() && (!main || url != "jar:/file://" + *main)) error = "no such file: " + url;
    if (done) done(error);
  });
}

}  // namespace platform
