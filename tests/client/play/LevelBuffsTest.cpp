// Level buffs on the level screen: catching spots while the bar runs, the level data at start,
// the second run after a level-up, the icons of buffs in force and the value texts.
#include "PlayFixture.hpp"
#include "play/LevelBuffCurrentComponent.hpp"
#include "play/LevelBuffToCatchComponent.hpp"
#include "play/LevelBuffsComponent.hpp"
#include "play/TooltipComponent.hpp"

#include <algorithm>

namespace playtest {
namespace {

// The four unlocks: 20, 40 and 60 usable, 80 not yet.
std::string unlocks(bool trigger80 = false) {
  // Returns one JSON member without outer braces, so callers join it to others with commas. The
  // argument changes just the tail of the fourth entry: false ends it with "active":0, true with
  // "active":1,"trigger_unlock":true.
  return std::string(R"("level_buff_unlock":[)") +
         R"({"id":1,"percent_exp_needed":20,"level_to_unlock":1,"active":1},)"
         R"({"id":2,"percent_exp_needed":40,"level_to_unlock":2,"active":1},)"
         R"({"id":3,"percent_exp_needed":60,"level_to_unlock":3,"active":1},)"
         R"({"id":4,"percent_exp_needed":80,"level_to_unlock":4,"active":)" +
         (trigger80 ? "1,\"trigger_unlock\":true" : "0") + "}]";
}

// The id is level * 10 + percent / 20, so level 3 at 40 % gives 32 and the spots of levels 3 and 4
// never share an id. The kind fills both sub_type and type. Kind 1 carries the bare value text
// "30", which the spot completes itself; the other kinds carry "x2".
std::string buff(int percent, int kind, int level, int caught = 0) {
  return R"({"id":)" + std::to_string(level * 10 + percent / 20) + R"(,"level":)" + std::to_string(level) +
         R"(,"exp_percentage":)" + std::to_string(percent) + R"(,"is_caught":)" + std::to_string(caught) +
         R"(,"sub_type":)" + std::to_string(kind) + R"(,"type":)" + std::to_string(kind) +
         R"(,"value":2,"description":"buff )" + std::to_string(kind) + " of level " + std::to_string(level) +
         R"(","value_description":")" + (kind == 1 ? std::string("30") : std::string("x2")) + R"("})";
}

// The comma goes before every item but the first, so an empty vector still gives a valid "key":[].
std::string list(const std::string& key, const std::vector<std::string>& items) {
  std::string out = "\"" + key + "\":[";
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
  return out + "]";
}

// Every entry has the value 2, which is the 2 that the icon tooltips repeat in their texts.
std::string current(const std::vector<std::pair<int, int>>& kindSpins) {
  std::vector<std::string> items;
  for (auto [kind, spins] : kindSpins)
    items.push_back(R"({"buff_sub_type":)" + std::to_string(kind) + R"(,"spins_left":)" + std::to_string(spins) +
                    R"(,"value":2})");
  return list("level_current_buffs", items);
}

// Balance before and after are equal and the win is 0, so nothing but the level part differs
// between the replies built here.
std::string levelDataJson(const std::string& levelPart) {
  return spinReplyJson("100000", "100000", 0, "", levelPart);
}

// EXPECT is used because ASSERT needs a void function. A reply that fails to parse marks the test
// as failed, but r is still returned and the test runs on.
SpinResponse parse(const std::string& json) {
  SpinResponse r;
  EXPECT_TRUE(fromJson(json, r));
  return r;
}

// A test calls start() first: buffs is null until then, and spot() and caughtPicture() go through
// it without a check. The component belongs to the engine's world; the fixture merely points at
// it.
class LevelBuffsTest : public PlayFixture {
 protected:
  // The reply is scripted before the screens load, so it is ready when the level data is
  // requested. A failing ASSERT in here leaves this helper but not the test that called it.
  void start(const std::string& levelData) {
    UserPrefs::Level.set(3);
    http.reply("slots/loadleveldata", 200, levelData);
    loadScreens();
    buffs = engine.world().findObjectOfType<LevelBuffsComponent>();
    ASSERT_NE(buffs, nullptr);
    ASSERT_TRUE(engine.runUntil([&] { return buffs->globalSpinResponse.has_value(); }));
  }
  // Returns once the reply has arrived, not at the end of the spin, so a test can follow the bar's
  // run from there.
  void spin(const std::string& user, const std::string& levelPart) {
    http.reply("slots/spin", 200, spinReplyJson("100000", "100000", 0, user, levelPart));
    click("SpinButton");
    ASSERT_TRUE(engine.runUntil([&] { return level->spinResponseLocal.has_value(); }));
  }
  // The percent must name an existing spot (20, 40, 60 or 80), since the pointer is dereferenced
  // unchecked.
  LevelBuffToCatchComponent& spot(int percent) { return *buffs->spot(percent); }
  std::string caughtPicture(int percent) { return spot(percent).catchSprite()->name; }

  LevelBuffsComponent* buffs = nullptr;
};

// Both lists hold the same buffs, kinds 1 to 4 at 20 to 80 %, so a spin without a level-up looks
// the same whichever list is read.
const std::string kLevel3 = unlocks() + "," + list("level_buff_to_catch", {buff(20, 1, 3), buff(40, 2, 3), buff(60, 3, 3), buff(80, 4, 3)}) +
                            "," + list("level_buff_to_catch_prev", {buff(20, 1, 3), buff(40, 2, 3), buff(60, 3, 3), buff(80, 4, 3)});

TEST_F(LevelBuffsTest, ABarRunFromFifteenToFortyFiveCatchesTheTwentyAndFortySpotsInOrder) {
  start(levelDataJson(kLevel3));
  EXPECT_EQ(caughtPicture(20), "coins_active");
  EXPECT_EQ(caughtPicture(40), "xp_active");
  // With a total of 100 before and after, the experience values are percentages: the bar runs from
  // 15 to 45, past 20 and 40 and short of 60.
  spin(R"("experience_before":"15","experience":"45","experience_total":"100","experience_total_before":"100")", kLevel3);
  std::vector<int> order;
  for (int frame = 0; frame < 90; ++frame) {
    // Stepping single frames records each spot in the first frame that shows its catch. Two
    // catches in one frame would be listed in ascending order, because the inner loop checks the
    // spots that way.
    for (int percent : {20, 40, 60, 80})
      if (spot(percent).catches() > 0 && std::find(order.begin(), order.end(), percent) == order.end()) {
        order.push_back(percent);
        EXPECT_NE(spot(percent).poppedValue(), nullptr) << percent;  // the value pops up
      }
    frames(1);
  }
  EXPECT_EQ(order, (std::vector<int>{20, 40}));
  // The count stays at 1 over all 90 frames: a bar that stands beyond the spot does not catch it
  // again.
  EXPECT_EQ(spot(20).catches(), 1);
  EXPECT_TRUE(spot(20).isCaughtLocal);
  EXPECT_EQ(caughtPicture(20), "spot_active");
  EXPECT_EQ(spot(20).tooltipText(), "");
  EXPECT_FALSE(spot(60).isCaughtLocal);
  EXPECT_EQ(caughtPicture(60), "multi_active");
  EXPECT_EQ(spot(60).tooltipText(), "buff 3 of level 3");
  // The next press clears the marks and the popped values.
  SlotUICallbacks::SetOnSpinClick(State::Idle, State::Spinning, nullptr);
  EXPECT_FALSE(spot(20).isCaughtLocal);
  EXPECT_EQ(spot(20).poppedValue(), nullptr);
}

TEST_F(LevelBuffsTest, TheLevelDataAtStartCatchesNothing) {
  // The stored bar replays 15 % -> 45 % when the screen starts.
  UserPrefs::BeforeExp.set("15");
  // The replayed stretch covers both 20 and 40. The first is already marked as caught by the data
  // and the second is not, so the zero counts below cover both cases.
  UserPrefs::CurrentExp.set("45");
  UserPrefs::TotalExp.set("100");
  const std::string data = unlocks() + "," +
                           list("level_buff_to_catch", {buff(20, 1, 3, 1), buff(40, 2, 3), buff(60, 3, 3)}) + "," +
                           list("level_buff_to_catch_prev", {buff(20, 1, 3, 1), buff(40, 2, 3), buff(60, 3, 3)});
  start(levelDataJson(data));
  // Long enough for the start-up run of the bar to finish, so a late catch would be seen too.
  seconds(1.5);
  for (int percent : {20, 40, 60, 80}) EXPECT_EQ(spot(percent).catches(), 0) << percent;
  // A spot already caught shows the caught picture without texts.
  EXPECT_EQ(caughtPicture(20), "spot_active");
  EXPECT_EQ(spot(20).tooltipText(), "");
  EXPECT_EQ(spot(20).valueText(), "");
  EXPECT_EQ(caughtPicture(40), "xp_active");
  EXPECT_EQ(spot(40).tooltipText(), "buff 2 of level 3");
  EXPECT_EQ(spot(40).valueText(), "x2");
  // No buff at 80: the spot shows its unlock state only.
  EXPECT_TRUE(spot(80).buffCatch.empty);
  EXPECT_EQ(spot(80).unlockSprite()->name, "spot_de");
}

TEST_F(LevelBuffsTest, ALevelUpShowsTheOldLevelsBuffsUntilTheBarIsFull) {
  start(levelDataJson(kLevel3));
  // Lets the start-up run finish first, so that its movement does not mix with the two runs of the
  // level-up.
  seconds(1.1);
  // The new level has the kinds in reverse order, so a picture tells which level a spot shows: at
  // 40 % the old level has kind 2 (xp_active) and the new one kind 3 (multi_active).
  const std::string levelUp = std::string(R"("levelUp":true,)") + unlocks(true) + "," +
                              list("level_buff_to_catch", {buff(20, 4, 4), buff(40, 3, 4), buff(60, 2, 4), buff(80, 1, 4)}) +
                              "," + list("level_buff_to_catch_prev", {buff(20, 1, 3), buff(40, 2, 3), buff(60, 3, 3), buff(80, 4, 3)});
  // Experience drops from 50 to 30 with the total at 100, so the bar makes two runs: 50 to 100 %
  // on the old level, then 0 to 30 % on the new one.
  spin(R"("experience_before":"50","experience_total_before":"100","experience":"30","experience_total":"100")", levelUp);
  EXPECT_EQ(spot(60).buffCatch.level, 3);
  seconds(0.5);
  EXPECT_EQ(spot(60).buffCatch.level, 3);
  EXPECT_EQ(spot(60).catches(), 1);  // 50 % -> full passes 60 on the old level
  EXPECT_EQ(spot(80).catches(), 0);  // not usable on the old level, unlocked by this level-up
  EXPECT_EQ(spot(20).catches(), 0);
  seconds(0.6);  // the second run has begun
  EXPECT_EQ(spot(20).buffCatch.level, 4);
  EXPECT_EQ(spot(60).buffCatch.level, 4);
  seconds(1.0);
  EXPECT_EQ(spot(20).catches(), 1);  // 0 -> 30 % on the new level
  // A catch on the second run is marked in isCaughtAfterLocal; the test without a level-up reads
  // isCaughtLocal.
  EXPECT_TRUE(spot(20).isCaughtAfterLocal);
  EXPECT_EQ(spot(40).catches(), 0);
  EXPECT_EQ(caughtPicture(40), "multi_active");
  // Still the one catch from the first run: the second stops at 30 %, and taking over the new
  // level's buff does not reset the count.
  EXPECT_EQ(spot(60).catches(), 1);
}

TEST_F(LevelBuffsTest, IconsOfBuffsInForceFollowTheList) {
  start(levelDataJson(kLevel3 + "," + current({{1, 3}, {2, 5}})));
  auto icons = buffs->icons();
  ASSERT_EQ(icons.size(), 2u);
  EXPECT_EQ(icons[0]->buff_type, 1);
  EXPECT_EQ(icons[0]->shownSprite()->name, "coins");
  EXPECT_EQ(icons[1]->shownSprite()->name, "exp");
  // The object's id is kept to prove later that the same icon was updated, not replaced by a new
  // one of the same kind.
  const rt::ObjectId expIcon = icons[1]->gameObject().id();

  // Against the first list, kind 1 is gone, kind 2 has one spin less, and kinds 3 and 7 are new.
  // The surviving icon comes first in icons() although the reply lists kind 3 before it; the new
  // ones follow in reply order.
  SlotUICallbacks::SetBuffDataAfterSpinResponse(
      parse(levelDataJson(kLevel3 + "," + current({{3, 3}, {2, 4}, {7, 1}}))), false);
  frames(1);
  icons = buffs->icons();
  ASSERT_EQ(icons.size(), 3u);
  EXPECT_EQ(icons[0]->gameObject().id(), expIcon);  // moved in the list, kept its icon
  EXPECT_EQ(icons[0]->spins_left, 4);
  EXPECT_EQ(icons[0]->spinsLeftObject.get()->text(), "4");
  EXPECT_EQ(icons[0]->getComponent<TooltipComponent>()->displayText, "You have 2 exp multiplier for the next 4 spins. ");
  EXPECT_EQ(icons[1]->buff_type, 3);
  EXPECT_EQ(icons[1]->shownSprite()->name, "multi_next");
  EXPECT_EQ(icons[1]->getComponent<TooltipComponent>()->displayText, "You have 2 coin multiplier for the next 3 spins. ");
  // An unknown kind gets the extra-spins icon and no description.
  EXPECT_EQ(icons[2]->shownSprite()->name, "extra_spins");
  EXPECT_EQ(icons[2]->getComponent<TooltipComponent>()->displayText, "");

  // This level part names no current buffs at all, which removes the icons just as an empty list
  // would be expected to.
  SlotUICallbacks::SetBuffDataAfterSpinResponse(parse(levelDataJson(kLevel3)), false);
  frames(1);
  EXPECT_TRUE(buffs->icons().empty());
}

TEST_F(LevelBuffsTest, ACoinsBuffShowsItsValueWithThePointAndTheRank) {
  start(levelDataJson(kLevel3));
  // Kind 1 gets a point and the rank added to its text, "30" becoming "30.R", while "x2" is shown
  // as it came.
  EXPECT_EQ(spot(20).valueText(), "30.R");
  EXPECT_EQ(spot(40).valueText(), "x2");
  // The last three numbers are kind, spins left and value: 1, 3, 1 reads as 1 % for the next 3
  // spins.
  EXPECT_EQ(LevelBuffCurrentComponent::getBuffCalculatedDescription({0, 0, 1, 3, 1}),
            "You receive 1% of the total current level as coins for the next 3 spins. ");
  EXPECT_EQ(LevelBuffCurrentComponent::getBuffCalculatedDescription({0, 0, 4, 2, 2}),
            "You have 2 extra spins for your buffs");
}

}  // namespace
}  // namespace playtest
