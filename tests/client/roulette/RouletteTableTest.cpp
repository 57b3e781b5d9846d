// The player's side of the table: bet-key labels and colour classes, split shares, the chip
// ladder, the balance check per chip, stacking, clearing, and spot selection.
#include <gtest/gtest.h>

#include "RouletteFixture.hpp"
#include "roulette/RouletteTableRules.hpp"

using namespace roulettetest;
using RouletteBet::Split;

namespace {

// The label drops the key's last part, except on a straight key, where that part is the label.
// Straight numbers use classes 0 to 2 for zero, black and red. Outside bets have backgrounds 3 to
// 8 but share text class 1, so Red_-1 is 4 and 1 while SingleNumber_32 is 2 and 2.
TEST(RouletteTableRules, KeyLabelsAndPanelClasses) {
  struct Case {
    const char* key;
    const char* label;
    int background, text;
  };
  const Case cases[] = {
      {"SingleNumber_0", "0", 0, 0},          {"SingleNumber_17", "17", 1, 1},     {"SingleNumber_32", "32", 2, 2},
      {"Black_-1", "Black", 3, 1},            {"Red_-1", "Red", 4, 1},             {"Dozen1_1to12_-1", "1 to 12", 5, 1},
      {"Dozen2_13to24_-1", "13 to 24", 5, 1}, {"Dozen3_25to36_-1", "25 to 36", 5, 1}, {"Low_1to18_-1", "1 to 18", 6, 1},
      {"High_19to36_-1", "19 to 36", 6, 1},   {"Odd_-1", "Odd", 7, 1},             {"Row3_1to34_-1", "1 to 34", 8, 1},
      {"Row2_2to35_-1", "2 to 35", 8, 1},     {"Row1_3to36_-1", "3 to 36", 8, 1},  {"Even_-1", "Even", 8, 1},
      // Unknown keys read as the last class; a straight key without a number is zero's colours.
      {"Whatever_3", "Even", 8, 1},           {"SingleNumber_x", "x", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(roulette::keyLabel(c.key), c.label);
    EXPECT_EQ(roulette::betBackgroundIndex(c.key), c.background);
    EXPECT_EQ(roulette::betTextIndex(c.key), c.text);
  }
  // -1 means there is no straight number, whether the key's tail is not a number or the key is not
  // a straight one. A number past 36 falls back to zero's colour class.
  EXPECT_EQ(roulette::straightNumberOf("SingleNumber_x"), -1);
  EXPECT_EQ(roulette::straightNumberOf("Red_5"), -1);
  EXPECT_EQ(roulette::numberColourIndex(37), 0);
}

// The ladder has indices 0 to 16. Type 1 steps up, and the other types tried here, 0 and 7, step
// down.
TEST(RouletteTableRules, SplitSharesAndTheLadder) {
  EXPECT_EQ(roulette::splitDivisor(Split::No), 1);
  EXPECT_EQ(roulette::splitDivisor(Split::Two), 2);
  EXPECT_EQ(roulette::splitDivisor(Split::Three), 3);
  EXPECT_EQ(roulette::splitDivisor(Split::Four), 4);
  struct Case {
    std::int64_t stored;
    int type;
    std::int64_t index;
  };
  // 10,000,000 is the top, so up wraps to 0, and 10 is the bottom, so down wraps to 16. A value
  // that is not on the ladder, such as 40, counts as index -1: up gives 0, and down falls below 0
  // and wraps to 16.
  for (const Case& c : {Case{10000000, 1, 0}, Case{10, 0, 16}, Case{10, 1, 1}, Case{250, 0, 3}, Case{40, 1, 0},
                        Case{40, 0, 16}, Case{40, 7, 16}}) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(roulette::nextLadderIndex(c.stored, c.type), c.index);
  }
}

// Starts each test with an open table in the betting phase. Tests that must change the stored bet
// before the screen reads it use RouletteScreen and call open() themselves.
class RouletteTable : public RouletteScreen {
 protected:
  void SetUp() override {
    open();
    push(round(1, 30));
  }
  const RouletteData::ChipMap& chips() { return RouletteData::currentRouletteData; }
};

// A share is the chip divided by the split, rounded down: 10 / 4 is 2. Only the shares count as
// placed, so CurrentBet is 4 * 2 = 8 and not 10.
TEST_F(RouletteTable, SplitsShareTheChipAndTheBalanceIsCheckedPerChip) {
  UserPrefs::Bet.set(10);
  tap("Split_1-2-4-5");
  for (const char* n : {"1", "2", "4", "5"})
    EXPECT_TRUE(spot(std::string("Spot_SingleNumber_") + n).highlighted()) << n;
  client.click("PlaceBetButton");
  EXPECT_EQ(chips(), (RouletteData::ChipMap{
                         {"SingleNumber_1", 2}, {"SingleNumber_2", 2}, {"SingleNumber_4", 2}, {"SingleNumber_5", 2}}));
  EXPECT_EQ(main().CurrentBet, 8);

  // 8 placed: a balance of 14 covers three more shares of 2, the fourth is skipped and the tap
  // still places the others and enables sending.
  UserPrefs::Money.set("14");
  // This split overlaps the first one on 1 and 2, so those keys go from 2 to 4 while 0 starts at
  // 2. The shares are checked one after another, which is why 3, the last, is the one left out.
  tap("Split_0-1-2-3");
  client.click("PlaceBetButton");
  EXPECT_EQ(chips().at("SingleNumber_0"), 2);
  EXPECT_EQ(chips().at("SingleNumber_1"), 4);
  EXPECT_EQ(chips().at("SingleNumber_2"), 4);
  EXPECT_EQ(chips().count("SingleNumber_3"), 0u);
  EXPECT_EQ(main().CurrentBet, 14);
  EXPECT_TRUE(interactable("SendBetButton"));

  // Exactly per + CurrentBet is enough, one coin less is not.
  UserPrefs::Bet.set(100);
  // 14 is already placed, so a chip of 100 needs 114. The refused chip changes neither CurrentBet
  // nor the selection, so the second press needs no new tap.
  UserPrefs::Money.set("113");
  tap("Spot_Odd_-1");
  client.click("PlaceBetButton");
  EXPECT_EQ(chips().count("Odd_-1"), 0u);
  UserPrefs::Money.set("114");
  client.click("PlaceBetButton");
  EXPECT_EQ(chips().at("Odd_-1"), 100);
}

// 250 / 3 gives 83 for each number of the street and the remainder of 1 is not placed. 250 / 2
// gives 125 with nothing left over.
TEST_F(RouletteTable, StreetsAndTwoWaySplits) {
  UserPrefs::Bet.set(250);
  tap("Split_7-8-9");
  client.click("PlaceBetButton");
  tap("Split_0-3");
  client.click("PlaceBetButton");
  EXPECT_EQ(chips(), (RouletteData::ChipMap{{"SingleNumber_0", 125},
                                            {"SingleNumber_3", 125},
                                            {"SingleNumber_7", 83},
                                            {"SingleNumber_8", 83},
                                            {"SingleNumber_9", 83}}));
  EXPECT_EQ(text("Spot_SingleNumber_8/CoinValue"), "83");
}

// ClearBetButton empties the chip map and hides the chips but leaves CurrentBet at 100, so cleared
// chips still use up balance until CurrentBet is set back.
TEST_F(RouletteTable, ClearingKeepsWhatWasPlacedForTheBalanceCheck) {
  UserPrefs::Money.set("150");
  tap("Spot_High_19to36_-1");
  client.click("PlaceBetButton");
  ASSERT_EQ(chips().at("High_19to36_-1"), 100);
  client.click("ClearBetButton");
  EXPECT_TRUE(chips().empty());
  EXPECT_FALSE(object("Spot_High_19to36_-1/ChipActive").activeSelf());
  EXPECT_FALSE(interactable("SendBetButton"));
  EXPECT_EQ(main().CurrentBet, 100);
  client.click("PlaceBetButton");  // 100 + 100 > 150
  EXPECT_TRUE(chips().empty());
}

TEST_F(RouletteTable, TheChipLadderWraps) {
  // Set after the screen has opened with 100. The wrap to 10 shows that a step starts from the
  // value stored now, not from the one read at opening.
  UserPrefs::Bet.set(10000000);
  client.click("PlusButton");
  EXPECT_EQ(text("CurrentBetText"), "10");
  EXPECT_EQ(UserPrefs::Bet.get(), 10);
  client.click("MinusButton");
  EXPECT_EQ(text("CurrentBetText"), "10,000,000");
  EXPECT_EQ(UserPrefs::Bet.get(), 10000000);
  client.click("MinusButton");
  EXPECT_EQ(text("CurrentBetText"), "5,000,000");
}

// The stored 40 matches no chip, so the index is -1 and the label shows the first chip, 10.
// Placing reads the stored value, hence 40 on the number. The next plus goes from -1 to 0 and
// stores 10, after which label and value agree.
TEST_F(RouletteScreen, ABetOffTheLadderShowsTheFirstChipButPlacesItsOwnValue) {
  UserPrefs::Bet.set(40);
  open();
  push(round(1, 30));
  EXPECT_EQ(text("CurrentBetText"), "10");
  EXPECT_EQ(main().currentBetIndex, -1);
  tap("Spot_SingleNumber_9");
  client.click("PlaceBetButton");
  EXPECT_EQ(RouletteData::currentRouletteData.at("SingleNumber_9"), 40);
  client.click("PlusButton");
  EXPECT_EQ(text("CurrentBetText"), "10");
  EXPECT_EQ(UserPrefs::Bet.get(), 10);
}

TEST_F(RouletteScreen, WithoutAStoredBetTheChipIsTen) {
  // Removes the 100 that the fixture's constructor stored. Opening the screen then writes 10 back
  // to the preference, not just to the label.
  client.store.deleteKey("bet");
  open();
  EXPECT_EQ(UserPrefs::Bet.get(), 10);
  EXPECT_EQ(text("CurrentBetText"), "10");
  EXPECT_EQ(main().CurrentBet, 0);
}

// A split highlights its numbers' spots, and selecting another spot takes those highlights away. A
// second tap on the selected spot leaves nothing selected, so PlaceBetButton has no target and
// adds no chip. A third tap selects it again.
TEST_F(RouletteTable, TappingASelectedSpotClearsTheSelection) {
  tap("Split_17-20");
  EXPECT_TRUE(spot("Spot_SingleNumber_17").highlighted());
  EXPECT_TRUE(spot("Spot_SingleNumber_20").highlighted());
  tap("Spot_SingleNumber_36");
  EXPECT_FALSE(spot("Spot_SingleNumber_17").highlighted());
  EXPECT_TRUE(spot("Spot_SingleNumber_36").clicked);
  tap("Spot_SingleNumber_36");
  EXPECT_FALSE(spot("Spot_SingleNumber_36").clicked);
  EXPECT_FALSE(spot("Spot_SingleNumber_36").highlighted());
  EXPECT_EQ(RouletteData::SelectedPalceHolder, rt::ObjectId{});
  client.click("PlaceBetButton");
  EXPECT_TRUE(chips().empty());
  tap("Spot_SingleNumber_36");
  EXPECT_TRUE(spot("Spot_SingleNumber_36").clicked);
  client.click("PlaceBetButton");
  EXPECT_EQ(chips().at("SingleNumber_36"), 100);
}

TEST_F(RouletteTable, EverySpotOfTheTableTakesItsChips) {
  // 37 numbers, 12 outside spots, and 97 spots between numbers.
  int straight = 0, outside = 0, between = 0;
  for (rt::GameObject* o : object("RouletteTable").children()) {
    auto* s = o->getComponent<RouletteTableChipComponent>();
    if (s == nullptr) continue;
    // Split is tested before Type, so a spot between numbers is counted as one whatever its Type
    // says.
    if (s->Split != Split::No)
      ++between;
    else if (s->Type == RouletteBet::Type::SingleNumber)
      ++straight;
    else
      ++outside;
  }
  EXPECT_EQ(straight, 37);
  EXPECT_EQ(outside, 12);
  // The terms add up to 97, which with 37 and 12 makes 146 spots.
  EXPECT_EQ(between, 33 + 24 + 3 + 12 + 2 + 22 + 1);
  // A tap in the middle of each number selects that number, not a split around it.
  for (int n = 0; n <= 36; ++n) {
    const std::string name = "Spot_SingleNumber_" + std::to_string(n);
    tap(name);
    EXPECT_EQ(client.world().get(RouletteData::SelectedPalceHolder), &object(name)) << n;
  }
}

}  // namespace
