#pragma once
// The store's expansion-file downloader and the cached loader that opens the downloaded file.
// The splash screen asks for the storage folder and the main file's path (empty while the file
// is not there), may ask the store to fetch it, polls until it exists, then opens
// "jar:/file://<path>" through loadCached(); the load's outcome arrives inside pump().
#include <functional>
#include <optional>
#include <string>

#include "platform/DeferredCalls.hpp"
#include "platform/ProviderSettings.hpp"

namespace platform {

class ExpansionFileStore {
 public:
  virtual ~ExpansionFileStore();
  virtual bool runningOnPhonePlatform() const = 0;
  // The expansion storage folder, or empty when no external storage is available.
  virtual std::optional<std::string> expansionFilePath() const = 0;
  virtual std::optional<std::string> mainExpansionFilePath() const = 0;
  virtual std::optional<std::string> patchExpansionFilePath() const = 0;
  // Asks the store to download the expansion file (completes in the background).
  virtual void fetch() = 0;
  // Opens an address through the cached loader; `done(error)` gets an empty text on success.
  virtual void loadCached(std::string url, int cacheVersion, std::function<void(const std::string& error)> done) = 0;
  virtual void pump() = 0;
};

// Local provider. With the default settings the main file is present (the desktop build ships
// its data beside the program) and loads. Tests drive the absent file (it appears after a
// fetch, at the pump after next, or never when the download fails) and a failing load.
class LocalExpansionFileStore final : public ExpansionFileStore {
 public:
  static constexpr const char* kMainFileName = "main.60.com.quillon.orvantacasino.obb";

  explicit LocalExpansionFileStore(ExpansionSettings settings = {}) : settings_(std::move(settings)) {}
  bool runningOnPhonePlatform() const override { return settings_.phonePlatform; }
  std::optional<std::string> expansionFilePath() const override;
  std::optional<std::string> mainExpansionFilePath() const override;
  std::optional<std::string> patchExpansionFilePath() const override { return std::nullopt; }
  void fetch() override;
  void loadCached(std::string url, int cacheVersion, std::function<void(const std::string& error)> done) override;
  void pump() override { calls_.run(); }

  ExpansionSettings& settings() { return settings_; }
  int fetches() const { return fetches_; }
  struct Load {
    std::string url;
    int cacheVersion;
  };
  const std::vector<Load>& loads() const { return loads_; }

 private:
  ExpansionSettings settings_;
  DeferredCalls calls_;
  int fetches_ = 0;
  std::vector<Load> loads_;
};

}  // namespace platform
