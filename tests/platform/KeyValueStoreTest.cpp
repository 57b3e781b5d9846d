#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/CredentialStore.hpp"
#include "platform/KeyValueStore.hpp"

namespace {

using Factory = std::function<std::unique_ptr<platform::KeyValueStore>()>;

class KeyValueStoreContract : public ::testing::TestWithParam<std::pair<const char*, Factory>> {
 protected:
  std::unique_ptr<platform::KeyValueStore> store = GetParam().second();
};

TEST_P(KeyValueStoreContract, UnwrittenKeysReadAsFallback) {
  EXPECT_EQ(store->getInt("Level"), 0);
  EXPECT_EQ(store->getInt("Level", 7), 7);
  EXPECT_EQ(store->getString("Money"), "");
  EXPECT_EQ(store->getString("Money", "100"), "100");
  EXPECT_FALSE(store->hasKey("Level"));
}

TEST_P(KeyValueStoreContract, WritesReplaceAcrossKindsAndDeletesForget) {
  store->setInt("Level", 12);
  store->setString("Money", "123456789012");
  store->setString("Empty", "");
  EXPECT_EQ(store->getInt("Level"), 12);
  EXPECT_EQ(store->getString("Money"), "123456789012");
  EXPECT_TRUE(store->hasKey("Empty"));
  EXPECT_EQ(store->getString("Empty", "x"), "");

  store->setInt("Level", INT32_MIN);
  EXPECT_EQ(store->getInt("Level"), INT32_MIN);
  // A key holds one value: a text write replaces an integer, and the other kind reads as fallback
  // (an integer read of text) or as decimal text (a text read of an integer).
  store->setString("Level", "abc");
  EXPECT_EQ(store->getInt("Level", -1), -1);
  store->setInt("Money", 5);
  EXPECT_EQ(store->getString("Money"), "5");

  store->deleteKey("Money");
  store->deleteKey("NeverThere");
  EXPECT_FALSE(store->hasKey("Money"));
  EXPECT_TRUE(store->hasKey("Level"));
  store->deleteAll();
  EXPECT_FALSE(store->hasKey("Level"));
  EXPECT_FALSE(store->hasKey("Empty"));
}

TEST_P(KeyValueStoreContract, KeysAndTextsAreStoredVerbatim) {
  // Keys and values that would alter a statement if spliced into it stay plain data.
  const std::string key = "Loaded_'); DROP TABLE kv; --";
  const std::string value = std::string("line1\nline2\t\"quoted\" \xe2\x82\xac ", 18) + '\0' + "tail";
  store->setString(key, value);
  EXPECT_EQ(store->getString(key), value);
  EXPECT_FALSE(store->hasKey("Loaded_"));
}

INSTANTIATE_TEST_SUITE_P(
    Stores, KeyValueStoreContract,
    ::testing::Values(std::pair<const char*, Factory>{
        "Memory", [] { return std::make_unique<platform::MemoryKeyValueStore>(); }}),
    [](const auto& info) { return std::string(info.param.first); });

TEST(MemoryCredentialStore, KeepsAndErasesSecrets) {
  platform::MemoryCredentialStore creds;
  EXPECT_FALSE(creds.get("Token"));
  creds.set("Token", "abc");
  EXPECT_EQ(creds.get("Token"), "abc");
  creds.erase("Token");
  EXPECT_FALSE(creds.get("Token"));
}

}  // namespace
