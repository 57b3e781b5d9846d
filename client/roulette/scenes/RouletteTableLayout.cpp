// The betting spots of the table. Numbers sit in 12 columns of three (3 at the top of the first
// column, 1 at the bottom), zero to their left, the three column bets to their right, the dozens
// and the even-money spots below.
#include <string>
#include <vector>

#include "play/EventSystem2DRaycast.hpp"
#include "play/scenes/SceneKit.hpp"
#include "roulette/RouletteTableChipComponent.hpp"
#include "roulette/RouletteTableRules.hpp"
#include "roulette/scenes/RouletteScenes.hpp"
#include "rt/ui/Collider2D.hpp"
#include "rt/ui/ParticleSystem.hpp"

using namespace playscene;
using RouletteBet::Split;
using RouletteBet::Type;

namespace {

constexpr float kCellW = 62, kCellH = 70;
const rt::Color kFelt = rt::Color::rgba8(20, 110, 60);
const rt::Color kOutside = rt::Color::rgba8(14, 84, 46);
const rt::Color kRed = rt::Color::rgba8(190, 30, 40);
const rt::Color kBlack = rt::Color::rgba8(25, 25, 30);
const rt::Color kGreen = rt::Color::rgba8(20, 150, 70);
const rt::Color kHighlight = rt::Color::rgba8(255, 230, 120, 110);
const rt::Color kChip = rt::Color::rgba8(240, 200, 60);

rt::Vec2 numberCentre(int n) {
  const int col = (n - 1) / 3, row = 2 - (n - 1) % 3;  // row 0 at the top
  return {-6 * kCellW + kCellW * (float(col) + 0.5f), kCellH - kCellH * float(row)};
}

rt::ParticleSystem& effect(rt::World& w, const std::string& name, rt::GameObject& parent, rt::Color color) {
  rt::ParticleSettings s;
  s.duration = 0.4f;
  s.rate = 0;
  s.burst = 12;
  s.lifetime = 0.4f;
  s.speed = 60;
  s.size = 4;
  s.seed = 7;
  s.color = color;
  rt::GameObject& o = w.createObject(name, &parent);
  auto& ps = o.addComponent<rt::ParticleSystem>(s);
  o.setActive(false);
  return ps;
}

// The parts every spot has: highlight, its effect, the tap effect, the gate and the tap.
RouletteTableChipComponent& spotParts(rt::World& w, rt::GameObject& spot, rt::Vec2 size) {
  auto& chip = spot.addComponent<RouletteTableChipComponent>();
  rt::GameObject& highlight = image(w, "ChipPlaceHolder", &spot, {0, 0}, size, rt::Sprite::rect("Highlight", kHighlight));
  highlight.setActive(false);
  chip.chipPlaceHolder = highlight;
  chip.chipPlaceHolderParticleSystem = effect(w, "ChipPlaceHolderEffect", spot, kHighlight).gameObject();
  chip.placeHolderClicked = effect(w, "PlaceHolderClicked", spot, rt::Color::white()).gameObject();
  spot.addComponent<rt::Collider2D>(rt::Collider2D::box(size));
  auto& tap = spot.addComponent<EventSystem2DRaycast>();
  tap.localComponentType = ComponentType::Type::Roulette_Table;
  RouletteTableChipComponent* chipPtr = &chip;
  tap.callback = [chipPtr] { chipPtr->onClick(); };
  return chip;
}

// A spot that takes chips of its own: its picture, a chip with the coins on it.
RouletteTableChipComponent& betSpot(rt::World& w, rt::GameObject& parent, Type type, int number, rt::Vec2 pos,
                                    rt::Vec2 size, rt::Color face, const std::string& caption, float fontSize) {
  rt::GameObject& spot = image(w, "Spot_" + RouletteBet::betKey(type, number), &parent, pos, size,
                               rt::Sprite::rect("Spot", face));
  text(w, "Caption", &spot, {0, 0}, size, caption, fontSize, kText, true);
  auto& chip = spotParts(w, spot, {size.x - 4, size.y - 4});
  chip.Type = type;
  chip.currentNumber = number;
  rt::GameObject& chipPicture = image(w, "ChipActive", &spot, {0, 0}, {40, 40}, rt::Sprite::circle("Chip", kChip));
  chipPicture.setActive(false);
  rt::GameObject& coins = text(w, "CoinValue", &spot, {0, 0}, {60, 20}, "", 13, rt::Color::rgba8(30, 20, 0), true);
  coins.setActive(false);
  chip.chipActive = chipPicture;
  chip.coinValue = coins;
  return chip;
}

// A spot between numbers: no picture of its own, it bets on the straight spots it covers.
void splitSpot(rt::World& w, rt::GameObject& parent, const std::vector<rt::GameObject*>& numbers,
               const std::vector<int>& covered, rt::Vec2 pos, rt::Vec2 size) {
  std::string name = "Split_";
  for (std::size_t i = 0; i < covered.size(); ++i) name += (i ? "-" : "") + std::to_string(covered[i]);
  rt::GameObject& spot = w.createObject(name, &parent);
  spot.setLocalPosition({pos.x, pos.y, 0});
  spot.addComponent<rt::RectTransform>(size);
  auto& chip = spotParts(w, spot, size);
  chip.Type = Type::SingleNumber;
  chip.Split = covered.size() == 2 ? Split::Two : covered.size() == 3 ? Split::Three : Split::Four;
  for (int n : covered) chip.activePlaceHolders.push_back(numbers[std::size_t(n)]->id());
}

}  // namespace

void roulettescene::buildTable(rt::World& w, rt::GameObject& table) {
  image(w, "Felt", &table, {0, -52}, {14 * kCellW + 24, 335}, rt::Sprite::rect("Felt", kFelt));
  std::vector<rt::GameObject*> numbers(37, nullptr);
  numbers[0] = &betSpot(w, table, Type::SingleNumber, 0, {-6.5f * kCellW, 0}, {kCellW - 2, 3 * kCellH - 2}, kGreen,
                        "0", 26)
                    .gameObject();
  for (int n = 1; n <= 36; ++n)
    numbers[std::size_t(n)] = &betSpot(w, table, Type::SingleNumber, n, numberCentre(n), {kCellW - 2, kCellH - 2},
                                       RouletteBet::isBlackNumber(n) ? kBlack : kRed, std::to_string(n), 24)
                                   .gameObject();
  // Column bets, top row first.
  const Type columns[] = {Type::Row1_3to36, Type::Row2_2to35, Type::Row3_1to34};
  for (int r = 0; r < 3; ++r)
    betSpot(w, table, columns[r], -1, {6.5f * kCellW, kCellH - kCellH * float(r)}, {kCellW - 2, kCellH - 2}, kOutside,
            "2 to 1", 15);
  const Type dozens[] = {Type::Dozen1_1to12, Type::Dozen2_13to24, Type::Dozen3_25to36};
  const char* dozenCaptions[] = {"1st 12", "2nd 12", "3rd 12"};
  for (int d = 0; d < 3; ++d)
    betSpot(w, table, dozens[d], -1, {-6 * kCellW + 4 * kCellW * (float(d) + 0.5f), -1.5f * kCellH - 27},
            {4 * kCellW - 2, 50}, kOutside, dozenCaptions[d], 20);
  struct Outside {
    Type type;
    const char* caption;
    rt::Color face;
  };
  const Outside outside[] = {{Type::Low_1to18, "1-18", kOutside}, {Type::Even, "EVEN", kOutside}, {Type::Red, "RED", kRed},
                             {Type::Black, "BLACK", kBlack},   {Type::Odd, "ODD", kOutside},   {Type::High_19to36, "19-36", kOutside}};
  for (int i = 0; i < 6; ++i)
    betSpot(w, table, outside[i].type, -1, {-6 * kCellW + 2 * kCellW * (float(i) + 0.5f), -1.5f * kCellH - 79},
            {2 * kCellW - 2, 50}, outside[i].face, outside[i].caption, 20);

  // Spots between numbers come after the numbers, so a tap on a border finds them first.
  const rt::Vec2 edgeV{16, kCellH - 24}, edgeH{kCellW - 24, 16}, corner{16, 16};
  for (int n = 1; n <= 33; ++n) {  // beside each other: n and n + 3
    const rt::Vec2 c = numberCentre(n);
    splitSpot(w, table, numbers, {n, n + 3}, {c.x + kCellW / 2, c.y}, edgeV);
  }
  for (int n = 1; n <= 36; ++n) {  // above each other: n and n + 1
    if (n % 3 == 0) continue;
    const rt::Vec2 c = numberCentre(n);
    splitSpot(w, table, numbers, {n, n + 1}, {c.x, c.y + kCellH / 2}, edgeH);
  }
  for (int n = 1; n <= 3; ++n) {  // with zero
    const rt::Vec2 c = numberCentre(n);
    splitSpot(w, table, numbers, {0, n}, {c.x - kCellW / 2, c.y}, edgeV);
  }
  for (int n = 1; n <= 34; n += 3) {  // streets, on the bottom edge of each column
    const rt::Vec2 c = numberCentre(n);
    splitSpot(w, table, numbers, {n, n + 1, n + 2}, {c.x, c.y - kCellH / 2}, edgeH);
  }
  for (int n = 1; n <= 2; ++n) {  // trios with zero
    const rt::Vec2 c = numberCentre(n);
    splitSpot(w, table, numbers, {0, n, n + 1}, {c.x - kCellW / 2, c.y + kCellH / 2}, corner);
  }
  for (int n = 1; n <= 32; ++n) {  // corners
    if (n % 3 == 0) continue;
    const rt::Vec2 c = numberCentre(n);
    splitSpot(w, table, numbers, {n, n + 1, n + 3, n + 4}, {c.x + kCellW / 2, c.y + kCellH / 2}, corner);
  }
  {
    const rt::Vec2 c = numberCentre(1);  // the first four, on the bottom corner of zero and 1
    splitSpot(w, table, numbers, {0, 1, 2, 3}, {c.x - kCellW / 2, c.y - kCellH / 2}, corner);
  }
}
