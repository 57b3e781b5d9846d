/*
 * Keeps integers and texts in one ordered map of variants, so the kind of a value travels with its
 * key. The map's transparent comparator lets lookups use a string_view without building a string.
 */
#include "platform/KeyValueStore.hpp"

namespace platform {

KeyValueStore::~KeyValueStore() = default;

int32_t MemoryKeyValueStore::getInt(std::string_view key, int32_t fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  // Stored text "12" read as an integer gives the fallback, not 12.
  if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
  return fallback;
}

std::string MemoryKeyValueStore::getString(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(fallback);
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  // The variant has just two kinds, so what is not text must be an integer, and std::get cannot
  // throw here.
  return std::to_string(std::get<int32_t>(it->second));
}

void MemoryKeyValueStore::setInt(std::string_view key, int32_t v) {
  values_.insert_or_assign(std::string(key), v);
}

void MemoryKeyValueStore::setString(std::string_view key, std::string_view v) {
  values_.insert_or_assign(std::string(key), std::string(v));
}

bool MemoryKeyValueStore::hasKey(std::string_view key) const { return values_.contains(key); }

void MemoryKeyValueStore::deleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

void MemoryKeyValueStore::deleteAll() { values_.clear(); }

}  // namespace platform
