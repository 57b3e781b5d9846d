#include "PlayFixture.hpp"
#include "play/LevelUpDialogMainComponent.hpp"
#include "play/TooltipComponent.hpp"
#include "rt/ui/ParticleSystem.hpp"

namespace playtest {
namespace {

class LevelScreenTest : public PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    UserPrefs::Money.set("9000");
    loadScreens();
  }
  // One spin through the hub: press, report, scripted reply, reels stop, end of spin.
  void spinWithReply(const std::string& replyJson) {
    http.reply("slots/spin", 200, replyJson);
    click("SpinButton");
    ASSERT_EQ(reels.spinRequests, 1);
    ASSERT_TRUE(engine.runUntil([&] { return level->spinResponseLocal.has_value(); }));
  }
};

TEST_F(LevelScreenTest, BalanceIsBookedFromTheReplyAtTheEndOfTheSpin) {
  spinWithReply(spinReplyJson("10000", "9000", 1000, R"("money_to_add":[{"type":"level","coins":500},{"type":"buff","coins":200}])"));
  // The reply alone does not touch the balance.
  EXPECT_EQ(UserPrefs::Money.get(), "9000");
  EXPECT_EQ(textOf("MoneyText"), "9,000.R");

  ASSERT_TRUE(engine.runUntil([&] { return reels.spinEnds == 1; }));
  EXPECT_EQ(UserPrefs::Money.get(), "10700");
  EXPECT_EQ(UserPrefs::LevelMoneyAdd.get(), "500");
  EXPECT_EQ(UserPrefs::BuffMoneyAdd.get(), "200");
  EXPECT_EQ(textOf("MoneyText"), "9,000.R");  // the count-up starts at money_before
  frames(15);
  const std::string halfway = textOf("MoneyText");
  EXPECT_NE(halfway, "9,000.R");
  EXPECT_NE(halfway, "10,700.R");
  seconds(0.5);
  EXPECT_EQ(textOf("MoneyText"), "10,700.R");
  EXPECT_EQ(textOf("CurrentWin"), "1,000.R");
  EXPECT_FALSE(object("CoinCollect").getComponent<rt::ParticleSystem>()->isPlaying());  // no burst for a spin
  // Level, ranks and the tooltip come from the reply.
  EXPECT_EQ(UserPrefs::Level.get(), 3);
  EXPECT_EQ(UserPrefs::Rank.get(), "R");
  EXPECT_EQ(UserPrefs::RankGlobal.get(), "G");
  EXPECT_EQ(object("LevelText").getComponent<TooltipComponent>()->displayText,
            "You need 60 xp until the next level");
  // The rank labels and the bet follow the new rank at once, beside the balance that shows it.
  EXPECT_EQ(textOf("RankText"), "R");
  EXPECT_EQ(textOf("RankGlobalText"), "G");
  EXPECT_EQ(textOf("CurrentBet").substr(textOf("CurrentBet").find('.')), ".R");
}

TEST_F(LevelScreenTest, AnEndBeforeAnyReplyBooksNothing) {
  SlotUICallbacks::SetOnSpinEnd(0, 0, std::make_shared<HandleSlotDataModel>(), {}, nullptr, false, 0, false, true,
                                false, {}, nullptr);
  EXPECT_EQ(UserPrefs::Money.get(), "9000");
}

TEST_F(LevelScreenTest, LevelUpRunsTheBarTwiceAndFillsTheDialog) {
  seconds(1.1);  // the bar's start-up run is over
  std::vector<std::tuple<float, float, bool, bool>> progress;
  auto p = GlobalCallbacks::UI_OnLevelProgress.connect(
      [&](float s, float v, bool up, bool after) { progress.emplace_back(s, v, up, after); });
  const std::string levelPart =
      R"("levelUp":true,"allLevels":[{"level":5,"money_add":1000},{"level":6,"money_add":2000}],)"
      R"("level_buff_unlock":[{"id":1,"trigger_unlock":true}])";
  const std::string user =
      R"("experience_before":"50","experience_total_before":"200","experience":"30","experience_total":"300",)"
      R"("rank_up":true,"previous_rank":"Q")";
  // The fixture's reply sets its own experience values first; these later keys replace them.
  spinWithReply(spinReplyJson("10000", "9000", 0, user, levelPart));
  EXPECT_FLOAT_EQ(level->expFill(), 0.25f);
  seconds(1.0);
  EXPECT_FLOAT_EQ(level->expFill(), 0.0f);  // the first run ended full, the second starts empty
  ASSERT_FALSE(progress.empty());
  EXPECT_NEAR(std::get<1>(progress.front()), 25.0f, 1.5f);  // the run starts at the old share
  bool firstRunEnded = false;
  for (const auto& [s, v, up, after] : progress) {
    if (up) {
      EXPECT_FLOAT_EQ(s, 25.0f);
      firstRunEnded = firstRunEnded || v == 100.0f;
    } else {
      EXPECT_TRUE(after);
      EXPECT_FLOAT_EQ(s, 0.0f);
    }
  }
  EXPECT_TRUE(firstRunEnded);
  seconds(1.05);
  EXPECT_FLOAT_EQ(level->expFill(), 0.1f);
  EXPECT_FLOAT_EQ(std::get<1>(progress.back()), 10.0f);

  // Booking at the end of the spin fills the level-up dialog.
  ASSERT_TRUE(engine.runUntil([&] { return reels.spinEnds == 1; }));
  EXPECT_EQ(textOf("LevelUpMultipleLevelsValue"), "5 - 6");
  EXPECT_EQ(textOf("LevelUpValue"), "LEVEL 6");
  EXPECT_EQ(textOf("LevelUpMoneyValue"), "3,000.R");
  EXPECT_EQ(textOf("RankUpMultipleValues"), "Q - R");
  EXPECT_TRUE(object("RankUpGot").activeSelf());
  EXPECT_TRUE(object("UnlockBuff").activeSelf());
  EXPECT_FALSE(object("UnlockSlots").activeSelf());
}

TEST_F(LevelScreenTest, LevelUpDialogFollowsTheSettingAndTheCycleGoesOn) {
  int dataChanges = 0;
  auto c = SlotUICallbacks::Slot_OnSlotDataChange.connect([&] { ++dataChanges; });
  auto* dialog = object("LevelUpDialog").getComponent<LevelUpDialogMainComponent>();
  SpinResponse reply;
  UserPrefs::LevelUpSettings.set(0);
  SlotUICallbacks::SetOnLevelUp(reply);
  frames(30);
  EXPECT_FALSE(dialog->isShown());
  EXPECT_EQ(dataChanges, 1);

  UserPrefs::LevelUpSettings.set(1);
  SlotUICallbacks::SetOnLevelUp(reply);
  seconds(0.5);
  EXPECT_TRUE(dialog->isShown());
  EXPECT_EQ(object("LevelUpDialog").localScale().x, 1.0f);
  EXPECT_EQ(dataChanges, 1);
  click("LevelUpExitButton");
  EXPECT_FALSE(dialog->isShown());
  EXPECT_EQ(dataChanges, 2);
}

TEST_F(LevelScreenTest, CoinsAddedCountUpWithABurst) {
  GlobalCallbacks::SetOnAddCoins(1000);
  EXPECT_EQ(UserPrefs::Money.get(), "10000");
  EXPECT_TRUE(object("CoinCollect").getComponent<rt::ParticleSystem>()->isPlaying());
  seconds(0.6);
  EXPECT_EQ(textOf("MoneyText"), "10,000.R");
}

TEST_F(LevelScreenTest, BackButtonGoesToTheLobbyThroughTheSceneLoader) {
  std::vector<std::string> loads;
  PlayServices::loadScene = [&](std::string_view name) { loads.emplace_back(name); };
  object("BackButton").setActive(true);
  click("BackButton");
  EXPECT_EQ(loads, std::vector<std::string>{"CasinoLobby"});
  EXPECT_FALSE(object("BackButton").activeSelf());
}

}  // namespace
}  // namespace playtest
