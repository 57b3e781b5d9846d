#pragma once
// Protected store for secrets (the sign-in token), kept apart from the key-value store so that
// the player's saved state never holds a secret in clear. Values are never logged.
//
// FileCredentialStore keeps one file readable by the owner only (mode 0600); every set/erase
// rewrites it to a temporary file in the same folder, flushes it and renames it over the old one,
// so a crash leaves either the old or the new content, never a torn file.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class CredentialStore {
 public:
  virtual ~CredentialStore();
  virtual std::optional<std::string> get(std::string_view key) const = 0;
  virtual void set(std::string_view key, std::string_view secret) = 0;
  virtual void erase(std::string_view key) = 0;
};

class MemoryCredentialStore final : public CredentialStore {
 public:
  std::optional<std::string> get(std::string_view key) const override;
  void set(std::string_view key, std::string_view secret) override;
  void erase(std::string_view key) override;

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

// Throws std::runtime_error when the file exists but cannot be read, or a write fails (the old
// content is then kept).
class FileCredentialStore final : public CredentialStore {
 public:
  explicit FileCredentialStore(std::string path);
  std::optional<std::string> get(std::string_view key) const override;
  void set(std::string_view key, std::string_view secret) override;
  void erase(std::string_view key) override;
  const std::string& path() const { return path_; }

 private:
  void load();
  void write() const;
  std::string path_;
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace platform
