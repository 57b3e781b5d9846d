/*
 * Checks that the static UserPrefs properties read and write the right keys in whichever stores
 * are attached. The fixture attaches a fresh pair of in-memory stores for each test, so a value
 * can be set through a property and read back from the store itself, or the other way round.
 * Ordinary values go to the key-value store and the token to the credential store. The last test
 * uses files on disk and attaches them twice to imitate a restart. As UserPrefs is shared by the
 * whole process, stores must be detached with useInMemory before they are destroyed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>

#include "net/records/Responses.hpp"
#include "platform/CredentialStore.hpp"
#include "platform/KeyValueStore.hpp"
#include "platform/SqliteKeyValueStore.hpp"
#include "state/UserPrefs.hpp"

namespace {

// GoogleTest builds a new fixture per test, so both stores start empty. TearDown runs before these
// members are destroyed, which is the moment to detach UserPrefs from them.
class UserPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override { UserPrefs::use(store, credentials); }
  void TearDown() override { UserPrefs::useInMemory(); }
  platform::MemoryKeyValueStore store;
  platform::MemoryCredentialStore credentials;
};

}  // namespace

TEST_F(UserPrefsTest, FreshInstallReadsZeroAndEmpty) {
  EXPECT_EQ(UserPrefs::UserId.get(), 0);
  EXPECT_EQ(UserPrefs::Level.get(), 0);
  EXPECT_EQ(UserPrefs::MessagesCount.get(), 0);
  EXPECT_EQ(UserPrefs::FBID.get(), "");
  EXPECT_EQ(UserPrefs::AudioSettings.get(), 0);
  // A missing number reads as 0, so exists() is what tells a switch that was never set from one
  // turned off.
  EXPECT_FALSE(UserPrefs::AudioSettings.exists());
  EXPECT_EQ(UserPrefs::LevelUpSettings.get(), 0);
  EXPECT_EQ(UserPrefs::Token.get(), "");
  // tryGet reports a missing bet as no value, while get turns the same case into 0.
  EXPECT_EQ(UserPrefs::Bet.tryGet(), std::nullopt);  // reading the bet before any write fails
  EXPECT_EQ(UserPrefs::Bet.get(), 0);
}

// The stored format: every property writes exactly its key, with its kind.
TEST_F(UserPrefsTest, PropertiesUseTheirStoredKeys) {
  // The property is held by reference, so the loop writes through the real UserPrefs member and
  // not a copy.
  struct IntCase {
    const prefs::IntPref& pref;
    const char* key;
  };
  const IntCase ints[] = {
      {UserPrefs::UserId, "UserId"},
      {UserPrefs::Level, "level"},
      {UserPrefs::MessagesCount, "messagesCount"},
      {UserPrefs::SlotId, "SlotId"},
      {UserPrefs::SelectedTicket, "ticket_id"},
      {UserPrefs::IsFreeSpin, "IsFreeSpin"},
      {UserPrefs::Win, "win"},
      {UserPrefs::NumberOfFreeSpinsLeft, "numberOfFreeSpinsLeft"},
      {UserPrefs::EnoughMoney, "Loaded_EnoughMoney"},
      {UserPrefs::LoadedIsDataLoaded, "Loaded_IsDataLoaded"},
      {UserPrefs::LoadedIsLastFreeSpin, "Loaded_IsLastFreeSpin"},
      {UserPrefs::LoadedNumberOfFreeSpins, "Loaded_NumberOfFreeSpinsLeft"},
      {UserPrefs::LoadedBet, "Loaded_Bet"},
      {UserPrefs::LoadedIsFreeSpin, "Loaded_IsFreeSpin"},
      {UserPrefs::LoadedFromTicket, "Loaded_LoadedFromTicket"},
      {UserPrefs::BonusTimesCollected, "bonusTimesCollected"},
      {UserPrefs::BonusId, "bonusId"},
      {UserPrefs::AudioSettings, "audio_settings"},
      {UserPrefs::LevelUpSettings, "levelup_settings"},
      {UserPrefs::LevelToggled, "level_toggled"},
  };
  // Each property gets a number of its own, from 101 to 120, so a property writing to another
  // one's key cannot pass by finding an equal value there.
  std::int32_t v = 100;
  for (const auto& c : ints) {
    c.pref.set(++v);
    EXPECT_EQ(store.getInt(c.key), v) << c.key;
    EXPECT_EQ(c.pref.get(), v) << c.key;
  }
  struct TextCase {
    const prefs::TextPref& pref;
    const char* key;
  };
  const TextCase texts[] = {
      {UserPrefs::FBID, "FBID"},
      {UserPrefs::Money, "Money"},
      {UserPrefs::BeforeExp, "BeforeExp"},
      {UserPrefs::CurrentExp, "CurrentExp"},
      {UserPrefs::TotalExp, "TotalExp"},
      {UserPrefs::Rank, "Rank"},
      {UserPrefs::RankGlobal, "RankGlobal"},
      {UserPrefs::SelectedTicketBet, "ticket_bet"},
      {UserPrefs::LevelMoneyAdd, "levelMoneyAdd"},
      {UserPrefs::BuffMoneyAdd, "buffMoneyAdd"},
      {UserPrefs::FreeSpinsData, "freeSpinsData"},
      {UserPrefs::ExtraData, "ExtraData"},
      {UserPrefs::LoadedExtrasData, "Loaded_ExtrasData"},
      {UserPrefs::LoadedFreeSpinsData, "Loaded_FreeSpinsData"},
      {UserPrefs::LoadedTotalFreeSpinsMoenyWon, "Loaded_LoadedTotalFreeSpinsMoenyWon"},
      {UserPrefs::BonusCollect, "bonusCollect"},
      {UserPrefs::BonusCollectNext, "bonusCollectNext"},
      {UserPrefs::ServerDate, "serverDate"},
      {UserPrefs::SelectedBonusCards, "selectedBonusCards"},
      {UserPrefs::BonusType, "bonusType"},
  };
  for (const auto& c : texts) {
    // The text contains the key itself, which makes a value stored under the wrong key easy to
    // recognise.
    std::string value = std::string("value of ") + c.key;
    c.pref.set(value);
    EXPECT_EQ(store.getString(c.key), value) << c.key;
    EXPECT_EQ(c.pref.get(), value) << c.key;
  }
  // Every key is distinct (BeforeExp in particular has one of its own).
  std::set<std::string> keys;
  // Duplicate keys collapse in the set, so its size falls short if two properties share one: 20
  // numbers, 20 texts and the bet must give 41.
  for (const auto& c : ints) keys.insert(c.key);
  for (const auto& c : texts) keys.insert(c.key);
  // The bet is in neither table because it has its own type, so its key is added by hand.
  keys.insert("bet");
  EXPECT_EQ(keys.size(), std::size(ints) + std::size(texts) + 1);
}

// BeforeExp is written between the two writes of CurrentExp; with a shared key it would read back
// "900" instead of "300".
TEST_F(UserPrefsTest, BeforeExpAndCurrentExpAreSeparate) {
  UserPrefs::CurrentExp.set("500");
  UserPrefs::BeforeExp.set("300");
  UserPrefs::CurrentExp.set("900");
  EXPECT_EQ(UserPrefs::BeforeExp.get(), "300");
  EXPECT_EQ(UserPrefs::CurrentExp.get(), "900");
}

TEST_F(UserPrefsTest, BetIsDecimalTextParsedBack) {
  UserPrefs::Bet.set(2500);
  EXPECT_EQ(store.getString("bet"), "2500");
  EXPECT_EQ(UserPrefs::Bet.get(), 2500);
  // This amount is beyond the 32-bit maximum of 2147483647, so it shows that neither the writing
  // nor the parsing narrows the bet.
  UserPrefs::Bet.set(9'000'000'000);
  EXPECT_EQ(store.getString("bet"), "9000000000");
  EXPECT_EQ(UserPrefs::Bet.tryGet(), 9'000'000'000);
  // Text that is not a number is treated like a missing bet: no value from tryGet and 0 from get.
  store.setString("bet", "ten");
  EXPECT_EQ(UserPrefs::Bet.tryGet(), std::nullopt);
  EXPECT_EQ(UserPrefs::Bet.get(), 0);
}

// Each value is first set to something other than its reset value, so that a property left out of
// the reset shows. EnoughMoney returns to 1, not 0, and Money must survive because it is not
// scratch data.
TEST_F(UserPrefsTest, ResetOnSpinDataClearsTheScratchValues) {
  UserPrefs::IsFreeSpin.set(1);
  UserPrefs::Win.set(700);
  UserPrefs::NumberOfFreeSpinsLeft.set(4);
  UserPrefs::FreeSpinsData.set("[1]");
  UserPrefs::ExtraData.set("[[2]]");
  UserPrefs::EnoughMoney.set(0);
  UserPrefs::Money.set("1500");
  UserPrefs::resetOnSpinData();
  EXPECT_EQ(UserPrefs::IsFreeSpin.get(), 0);
  EXPECT_EQ(UserPrefs::Win.get(), 0);
  EXPECT_EQ(UserPrefs::NumberOfFreeSpinsLeft.get(), 0);
  EXPECT_EQ(UserPrefs::FreeSpinsData.get(), "");
  EXPECT_EQ(UserPrefs::ExtraData.get(), "");
  EXPECT_EQ(UserPrefs::EnoughMoney.get(), 1);
  EXPECT_EQ(UserPrefs::Money.get(), "1500");
}

TEST_F(UserPrefsTest, TokenLivesInTheCredentialStoreOnly) {
  UserPrefs::Token.set("secret-token");
  EXPECT_EQ(UserPrefs::Token.get(), "secret-token");
  EXPECT_EQ(credentials.get("Token"), "secret-token");
  // The key-value store must not hold even an empty entry under this name.
  EXPECT_FALSE(store.hasKey("Token"));
}

TEST_F(UserPrefsTest, ResumeStateFromSlotDataReply) {
  LoadSlotDataResponse reply;
  reply.status = "200";
  // The fields are filled by position, so reordering the record would change what each number
  // means. The eight distinct properties checked below show where each one ends up.
  reply.data.slot = {"[[1,2,3]]", 0, 5, "{\"s\":3}", 250, 1, 1200, 9};
  UserPrefs::applyResumeState(reply);
  EXPECT_EQ(UserPrefs::LoadedIsDataLoaded.get(), 1);
  EXPECT_EQ(UserPrefs::LoadedExtrasData.get(), "[[1,2,3]]");
  EXPECT_EQ(UserPrefs::LoadedIsLastFreeSpin.get(), 0);
  EXPECT_EQ(UserPrefs::LoadedFreeSpinsData.get(), "{\"s\":3}");
  EXPECT_EQ(UserPrefs::LoadedNumberOfFreeSpins.get(), 5);
  EXPECT_EQ(UserPrefs::LoadedBet.get(), 250);
  // The total arrives as a number but is kept as text, so 1200 is read back as "1200".
  EXPECT_EQ(UserPrefs::LoadedTotalFreeSpinsMoenyWon.get(), "1200");
  EXPECT_EQ(UserPrefs::LoadedIsFreeSpin.get(), 1);
  EXPECT_EQ(UserPrefs::LoadedFromTicket.get(), 9);

  // Only a non-empty extras_data marks the state as loaded.
  reply.data.slot.extras_data = "";
  // The second call works on the values left by the first, so it also shows that old extras are
  // overwritten and not merely left unset.
  UserPrefs::applyResumeState(reply);
  EXPECT_EQ(UserPrefs::LoadedIsDataLoaded.get(), 0);
  EXPECT_EQ(UserPrefs::LoadedExtrasData.get(), "");

  // Any earlier state must be replaced when the reply fails: numbers such as 5, 250 and 9 become
  // -1, the total becomes the text "-1", and the two flags for loaded data and free spin become 0.
  reply.status = "500";
  UserPrefs::applyResumeState(reply);
  EXPECT_EQ(UserPrefs::LoadedIsDataLoaded.get(), 0);
  EXPECT_EQ(UserPrefs::LoadedExtrasData.get(), "");
  EXPECT_EQ(UserPrefs::LoadedIsLastFreeSpin.get(), -1);
  EXPECT_EQ(UserPrefs::LoadedFreeSpinsData.get(), "");
  EXPECT_EQ(UserPrefs::LoadedNumberOfFreeSpins.get(), -1);
  EXPECT_EQ(UserPrefs::LoadedBet.get(), -1);
  EXPECT_EQ(UserPrefs::LoadedTotalFreeSpinsMoenyWon.get(), "-1");
  EXPECT_EQ(UserPrefs::LoadedIsFreeSpin.get(), 0);
  EXPECT_EQ(UserPrefs::LoadedFromTicket.get(), -1);
}

TEST(UserPrefsPersistence, StateSurvivesARestart) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's folder, and the
  // remove_all below clears what an earlier process with the same id may have left.
  const fs::path dir = fs::temp_directory_path() / ("orv-userprefs-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string db = (dir / "prefs.db").string();
  const std::string secrets = (dir / "credentials").string();
  {
    // The inner block limits the life of the stores: both are closed at its end, so the second
    // block can only see what reached the disk.
    platform::SqliteKeyValueStore store(db);
    platform::FileCredentialStore credentials(secrets);
    UserPrefs::use(store, credentials);
    UserPrefs::UserId.set(42);
    UserPrefs::Money.set("123456789012");
    UserPrefs::BeforeExp.set("10");
    UserPrefs::CurrentExp.set("20");
    UserPrefs::Bet.set(5000);
    UserPrefs::AudioSettings.set(1);
    UserPrefs::Token.set("tok-1");
    // Detaching comes before the closing brace, since UserPrefs would otherwise refer to two
    // destroyed stores.
    UserPrefs::useInMemory();
  }  // the process ends here as far as the stores know
  {
    // New objects on the same two paths take the place of the restarted program; nothing is set
    // again before the reads.
    platform::SqliteKeyValueStore store(db);
    platform::FileCredentialStore credentials(secrets);
    UserPrefs::use(store, credentials);
    EXPECT_EQ(UserPrefs::UserId.get(), 42);
    EXPECT_EQ(UserPrefs::Money.get(), "123456789012");
    EXPECT_EQ(UserPrefs::BeforeExp.get(), "10");
    EXPECT_EQ(UserPrefs::CurrentExp.get(), "20");
    EXPECT_EQ(UserPrefs::Bet.get(), 5000);
    EXPECT_EQ(UserPrefs::AudioSettings.get(), 1);
    EXPECT_EQ(UserPrefs::Token.get(), "tok-1");
    // The token came back from the credentials file, and this confirms that the database never
    // received it.
    EXPECT_FALSE(store.hasKey("Token"));
    UserPrefs::useInMemory();
  }
  // Runs after both blocks have ended, when no store has a file open in the folder.
  fs::remove_all(dir);
}
