#pragma once
// Persistent store of 32-bit integers and texts under text keys (the player's saved state).
//
// A key never written reads as the fallback (0 / empty). Integers and texts share one key space:
// writing a key of one kind replaces a value of the other kind, and reading a key of the other
// kind gives the fallback (an int read of a text value parses nothing; a text read of an int
// gives its decimal text). Every write is durable when the call returns; save() exists for callers
// written against stores that batch writes and costs nothing here.
//
// Single-threaded: call from the main loop.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

class KeyValueStore {
 public:
  virtual ~KeyValueStore();
  virtual int32_t getInt(std::string_view key, int32_t fallback = 0) const = 0;
  virtual std::string getString(std::string_view key, std::string_view fallback = "") const = 0;
  virtual void setInt(std::string_view key, int32_t v) = 0;
  virtual void setString(std::string_view key, std::string_view v) = 0;
  virtual bool hasKey(std::string_view key) const = 0;
  virtual void deleteKey(std::string_view key) = 0;
  virtual void deleteAll() = 0;
  virtual void save() = 0;
};

// In-memory store for tests and tools; same semantics as the SQLite store, nothing survives.
class MemoryKeyValueStore final : public KeyValueStore {
 public:
  int32_t getInt(std::string_view key, int32_t fallback = 0) const override;
  std::string getString(std::string_view key, std::string_view fallback = "") const override;
  void setInt(std::string_view key, int32_t v) override;
  void setString(std::string_view key, std::string_view v) override;
  bool hasKey(std::string_view key) const override;
  void deleteKey(std::string_view key) override;
  void deleteAll() override;
  void save() override {}

 private:
  std::map<std::string, std::variant<int32_t, std::string>, std::less<>> values_;
};

}  // namespace platform
