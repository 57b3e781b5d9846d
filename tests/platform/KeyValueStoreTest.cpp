/*
 * Checks the key-value and credential stores through their public calls. One set of contract cases
 * runs against both the memory and the SQLite store, so the two stay interchangeable; further
 * SQLite cases cover reopening, refused files and a killed writer. The persistence cases end the
 * first store's scope before opening a second one, so the second has to read the file and not the
 * first one's memory.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/CredentialStore.hpp"
#include "platform/KeyValueStore.hpp"
#include "platform/SqliteKeyValueStore.hpp"
#include "TempDir.hpp"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

namespace {

using platform::test::TempDir;

// One folder per process is enough for the contract cases: each opens its own file in it.
TempDir& sharedDir() {
  static TempDir dir;
  return dir;
}

// The counter gives each SQLite store a file of its own (kv1.db, kv2.db and so on), so no case
// sees keys left by another. A kind other than "Memory" yields the SQLite store.
std::unique_ptr<platform::KeyValueStore> makeStore(std::string_view kind) {
  static int files = 0;
  if (kind == "Memory") return std::make_unique<platform::MemoryKeyValueStore>();
  return std::make_unique<platform::SqliteKeyValueStore>(
      sharedDir().file("kv" + std::to_string(++files) + ".db"));
}

class KeyValueStoreContract : public ::testing::TestWithParam<const char*> {
 protected:
  std::unique_ptr<platform::KeyValueStore> store = makeStore(GetParam());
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
  // An empty text is a stored value: getting "x" here would mean the store confuses it with a
  // missing key.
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
  // The zero byte in the middle catches a store that measures text as a C string, which would lose
  // "tail".
  const std::string value = std::string("line1\nline2\t\"quoted\" \xe2\x82\xac ", 18) + '\0' + "tail";
  store->setString(key, value);
  EXPECT_EQ(store->getString(key), value);
  // Had the quote in the key ended it early, this shorter key would exist.
  EXPECT_FALSE(store->hasKey("Loaded_"));
}

INSTANTIATE_TEST_SUITE_P(Stores, KeyValueStoreContract, ::testing::Values("Memory", "Sqlite"),
                         [](const auto& info) { return std::string(info.param); });

TEST(SqliteKeyValueStore, ValuesSurviveReopening) {
  TempDir dir;
  const auto path = dir.file("prefs.db");
  {
    platform::SqliteKeyValueStore store(path);
    store.setInt("UserId", 42);
    store.setString("Money", "1000");
    store.setString("FBID", "");
    store.deleteKey("Money");
    // Written after a delete, so the reopened file must show 2500 and neither the deletion nor the
    // older 1000.
    store.setString("Money", "2500");
  }
  platform::SqliteKeyValueStore store(path);
  EXPECT_EQ(store.getInt("UserId"), 42);
  EXPECT_EQ(store.getString("Money"), "2500");
  EXPECT_TRUE(store.hasKey("FBID"));
  EXPECT_TRUE(store.checkIntegrity());
}

TEST(SqliteKeyValueStore, RefusesAFileThatIsNotAStore) {
  TempDir dir;
  const auto path = dir.file("junk.db");
  std::ofstream(path) << std::string(4096, 'x');
  EXPECT_THROW(platform::SqliteKeyValueStore{path}, std::runtime_error);
  EXPECT_THROW(platform::SqliteKeyValueStore{dir.file("missing/folder/x.db")}, std::runtime_error);
}

// A child process writes in a loop and reports each write after it returned; it is killed with
// SIGKILL mid-loop. Every reported write must be in the file, and the file must be sound.
TEST(SqliteKeyValueStore, AcknowledgedWritesSurviveAKill) {
  TempDir dir;
  const auto path = dir.file("killed.db");
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeFds[0]);
    // Opened after the fork, because an SQLite connection must not be carried into a child
    // process.
    platform::SqliteKeyValueStore store(path);
    for (int32_t i = 0;; ++i) {
      store.setInt("n" + std::to_string(i), i);
      store.setString("s" + std::to_string(i % 7), std::to_string(i));
      // _exit skips destructors, so the child cannot remove the temporary folders whose objects it
      // copied from the parent.
      if (::write(pipeFds[1], &i, sizeof i) != sizeof i) ::_exit(1);
    }
  }
  ::close(pipeFds[1]);
  // The parent's write end is closed by now; were it open, the draining loop below would never see
  // the end of the pipe.
  int32_t last = -1, got = 0;
  while (last < 150 && ::read(pipeFds[0], &got, sizeof got) == sizeof got) last = got;
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  while (::read(pipeFds[0], &got, sizeof got) == sizeof got) last = got;  // acks sent before the kill
  ::close(pipeFds[0]);
  // Death by signal shows that the child was still looping and had not left through its own _exit.
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_GE(last, 150);

  platform::SqliteKeyValueStore store(path);
  EXPECT_TRUE(store.checkIntegrity());
  // The child may have stored more than it reported, so the check stops at the last reported
  // number.
  for (int32_t i = 0; i <= last; ++i) ASSERT_EQ(store.getInt("n" + std::to_string(i), -1), i) << i;
  // Seven text keys are reused in turn. With last = 150 the slot is s3, and an unreported write of
  // 151 goes to s4, so s3 still holds "150".
  EXPECT_EQ(store.getString("s" + std::to_string(last % 7)), std::to_string(last));
}

TEST(FileCredentialStore, KeepsSecretsInAnOwnerOnlyFileAcrossRestarts) {
  TempDir dir;
  const auto path = dir.file("credentials");
  {
    platform::FileCredentialStore creds(path);
    EXPECT_FALSE(creds.get("Token"));
    // The quote and the line break need escaping in the file to come back unchanged.
    creds.set("Token", "tok\"en\n1");
    creds.set("Other", "x");
    creds.erase("Other");
    creds.erase("NeverThere");
  }
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  platform::FileCredentialStore creds(path);
  EXPECT_EQ(creds.get("Token"), "tok\"en\n1");
  EXPECT_FALSE(creds.get("Other"));

  // Damaged content must make the constructor throw; starting empty would hide the loss of the
  // secrets.
  std::ofstream(path, std::ios::trunc) << "{not json";
  EXPECT_THROW(platform::FileCredentialStore{path}, std::runtime_error);
}

TEST(MemoryCredentialStore, KeepsAndErasesSecrets) {
  platform::MemoryCredentialStore creds;
  EXPECT_FALSE(creds.get("Token"));
  creds.set("Token", "abc");
  EXPECT_EQ(creds.get("Token"), "abc");
  creds.erase("Token");
  EXPECT_FALSE(creds.get("Token"));
}

}  // namespace
