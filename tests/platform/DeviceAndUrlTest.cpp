/*
 * Tests the device identity kept in a key-value store and the opening of addresses. The identity
 * is loaded again from the same store, from a reopened one and from a new one to see when it stays
 * and when it changes. For addresses, ORVANTA_OPEN_URLS decides whether an opener program is
 * started, so the tests set or clear it themselves and put a fake opener first in PATH.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "TempDir.hpp"
#include "platform/DeviceInfo.hpp"
#include "platform/OpenUrl.hpp"
#include "platform/SqliteKeyValueStore.hpp"

namespace {

using namespace std::chrono_literals;

TEST(DeviceInfo, UniqueIdIsCreatedOnceAndKeptAcrossRuns) {
  platform::test::TempDir dir;
  std::string first;
  {
    // The block ends this store's life before the same file is opened again, so the second read
    // depends on what was saved to disk.
    platform::SqliteKeyValueStore store(dir.file("prefs.db"));
    auto info = platform::DeviceInfo::load(store);
    first = info.uniqueId;
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(platform::DeviceInfo::load(store).uniqueId, first);
    EXPECT_FALSE(info.model.empty());
    EXPECT_FALSE(info.name.empty());
    EXPECT_EQ(info.type, "Desktop");
    EXPECT_FALSE(info.serial.empty());
  }
  platform::SqliteKeyValueStore reopened(dir.file("prefs.db"));
  EXPECT_EQ(platform::DeviceInfo::load(reopened).uniqueId, first);

  platform::MemoryKeyValueStore other;
  EXPECT_NE(platform::DeviceInfo::load(other).uniqueId, first);
  other.setString(platform::DeviceInfo::kUniqueIdKey, "");  // a damaged value is replaced
  EXPECT_EQ(platform::DeviceInfo::load(other).uniqueId.size(), 32u);
}

class OpenUrlTest : public ::testing::Test {
 protected:
  // Runs after a failed test too, so the setting cannot leak into the next one.
  void TearDown() override { ::unsetenv("ORVANTA_OPEN_URLS"); }
};

TEST_F(OpenUrlTest, RecordsWithoutOpeningUnlessEnabledAndRefusesNonAddresses) {
  ::unsetenv("ORVANTA_OPEN_URLS");
  EXPECT_TRUE(platform::openUrl("market://details?id=com.quillon.orvantacasino"));
  EXPECT_EQ(platform::lastOpenedUrl(), "market://details?id=com.quillon.orvantacasino");
  for (const char* bad : {"", "-h", "--help:x", "no scheme", "https://x y", "https://x\n", ":x", "1http://x"}) {
    EXPECT_FALSE(platform::openUrl(bad)) << bad;
  }
  // A refused address leaves the last accepted one in place.
  EXPECT_EQ(platform::lastOpenedUrl(), "market://details?id=com.quillon.orvantacasino");
}

// With opening enabled, the address reaches the opener as one argument, untouched by any shell.
TEST_F(OpenUrlTest, HandsTheAddressToTheOpenerAsItsOnlyArgument) {
  platform::test::TempDir dir;
  const auto out = dir.file("args.txt");
  const auto fake = dir.file("xdg-open");
  // The fake opener writes its argument count and then each argument, all ended by "|". It writes
  // to a side file and renames it, so the wait below never finds a half-written result.
  std::ofstream(fake) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << out << ".part' && mv '" << out
                      << ".part' '" << out << "'\n";
  std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
  // The old PATH stays behind the fake's directory because the script itself needs mv.
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (dir.path().string() + ":" + oldPath).c_str(), 1);
  ::setenv("ORVANTA_OPEN_URLS", "1", 1);
  // A shell would run the touch command and split the text at ";" and "|"; passed on directly, it
  // stays one argument and no "pwned" file appears.
  const std::string url = "https://orvanta.example/?a=$(touch${IFS}pwned)&b=`id`;c=|d";
  EXPECT_TRUE(platform::openUrl(url));
  ::setenv("PATH", oldPath.c_str(), 1);
  // The opener may still be running when openUrl returns, so this waits up to 500 times 5 ms,
  // about 2.5 s.
  for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i) std::this_thread::sleep_for(5ms);
  std::stringstream got;
  got << std::ifstream(out).rdbuf();
  EXPECT_EQ(got.str(), "1|" + url + "|");
  EXPECT_FALSE(std::filesystem::exists(dir.file("pwned")));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

}  // namespace
