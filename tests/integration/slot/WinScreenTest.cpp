// The slot screen after a winning spin booked by the reference server: what is drawn marks exactly
// the cells of the winning line being shown.
#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "SlotSession.hpp"
#include "rt/GameObject.hpp"
#include "slot/SymbolComponent.hpp"
#include "play/SettingsDialogMainComponent.hpp"
#include "rt/ui/AudioBackend.hpp"
#ifdef ORVANTA_SLOT_SHOT_DIR
#include "sdl/SdlRenderer.hpp"
#endif

namespace {

using slotit::ServerProcess;
using slotit::SlotSession;
using Cell = std::pair<std::int32_t, std::int32_t>;  // reel, row (row 0 at the top)

class WinScreen : public SlotSession {
 protected:
  // The world position of every window cell: the reel's lowest `rows` symbols, the highest of
  // them in row 0.
  std::vector<std::pair<Cell, rt::Vec2>> windowCells() {
    std::vector<std::pair<Cell, rt::Vec2>> out;
    ReelsGenerationHelper& b = *builder();
    for (std::size_t r = 0; r < b.listOfReels.size(); ++r) {
      rt::GameObject* reel = engine.world().get(b.listOfReels[r]);
      std::vector<rt::GameObject*> symbols(reel->children().begin(), reel->children().end());
      std::sort(symbols.begin(), symbols.end(), ReelComponent::YPositionComparison);
      for (std::int32_t k = 0; k < b.rows && k < static_cast<std::int32_t>(symbols.size()); ++k) {
        const auto p = symbols[static_cast<std::size_t>(k)]->position();
        out.push_back({{static_cast<std::int32_t>(r), b.rows - 1 - k}, {p.x, p.y}});
      }
    }
    return out;
  }
};

TEST_F(WinScreen, TheFirstWinningLineIsMarkedOnItsCells) {
  ServerProcess server("win-screen", slotit::freePort());
  ASSERT_TRUE(server.start()) << server.logText();
  ASSERT_TRUE(signIn(server));
  ASSERT_TRUE(openSlot(1, 10));
  seedGame(5);

  // Spins until one wins on a line; the shot is taken while its first line is shown.
  std::vector<Cell> line;
  bool shown = false;
  auto end = SlotUICallbacks::Slot_OnSpinEnd.connect(
      [&](std::int64_t, std::int32_t, const std::shared_ptr<HandleSlotDataModel>&,
          const SlotUICallbacks::WinnerLines& winners, const SlotUICallbacks::WinnersAllLines*, bool, std::int64_t, bool,
          bool, bool showAll, const SlotUICallbacks::Action&, const SpinResponse*) {
        if (!showAll || winners.empty()) return;
        for (const auto& w : winners) {
          if (w.empty()) continue;
          for (std::size_t reel = 0; reel < w.size(); ++reel)
            if (w[reel] != -1) line.emplace_back(static_cast<std::int32_t>(reel), w[reel]);
          break;
        }
        shown = !line.empty();
      });
  for (int spin = 0; spin < 40 && !shown; ++spin) ASSERT_TRUE(pressSpins(1)) << describe();
  ASSERT_TRUE(shown) << "no line win in 40 spins";
  runFrames(6);  // inside the first 0.5 s line step

  const rt::DrawList& drawn = renderer.frame();
  const auto cells = windowCells();
  std::set<Cell> marked;
  for (const rt::DrawItem* item : drawn.findAll("lineHolder")) {
    const rt::Vec2 c{item->rect.x + item->rect.w / 2, item->rect.y + item->rect.h / 2};
    const auto nearest = std::min_element(cells.begin(), cells.end(), [&](const auto& a, const auto& b) {
      return std::hypot(a.second.x - c.x, a.second.y - c.y) < std::hypot(b.second.x - c.x, b.second.y - c.y);
    });
    ASSERT_NE(nearest, cells.end());
    // The marker sits on its cell, within a quarter of a cell's size.
    EXPECT_LT(std::abs(nearest->second.x - c.x), item->rect.w / 4) << item->name;
    EXPECT_LT(std::abs(nearest->second.y - c.y), item->rect.h / 4) << item->name;
    marked.insert(nearest->first);
  }
  EXPECT_EQ(marked, std::set<Cell>(line.begin(), line.end()));
  // The win is on screen as the server booked it.
  const auto& user = http.spins.back().reply.data.spin.userData;
  ASSERT_GT(user.current_win, 0);
  EXPECT_NE(textOf("CurrentWin").find(NumberFormat::n0(user.current_win)), std::string::npos) << textOf("CurrentWin");

#ifdef ORVANTA_SLOT_SHOT_DIR
  auto painter = rt::sdl::SdlRenderer::offscreen();
  ASSERT_NE(painter, nullptr);
  painter->render(engine.world());
  const std::string png = std::string(ORVANTA_SLOT_SHOT_DIR) + "/slot-win.png";
  std::string error;
  EXPECT_TRUE(painter->savePng(png, &error)) << error;
  EXPECT_GT(slotit::fs::file_size(png), 1000u);

  // The highlight is painted on the winning cells and only there: the same frame painted again
  // with every symbol's highlight stopped differs inside the highlighted symbols alone, and in
  // each of them.
  std::vector<rt::Rect> lit;
  std::set<Cell> litCells;
  for (const rt::DrawItem& item : painter->lastDrawList().items) {
    if (item.highlight <= 0.0f) continue;
    lit.push_back(item.visible);
    const rt::Vec2 c = item.rect.center();
    const auto nearest = std::min_element(cells.begin(), cells.end(), [&](const auto& a, const auto& b) {
      return std::hypot(a.second.x - c.x, a.second.y - c.y) < std::hypot(b.second.x - c.x, b.second.y - c.y);
    });
    litCells.insert(nearest->first);
  }
  EXPECT_EQ(litCells, std::set<Cell>(line.begin(), line.end()));
  std::vector<rt::Color> withHighlight;
  for (int y = 0; y < rt::kDesignHeight; ++y)
    for (int x = 0; x < rt::kDesignWidth; ++x) withHighlight.push_back(painter->pixel(x, y));
  ReelsGenerationHelper& b = *builder();
  for (rt::ObjectId reelId : b.listOfReels)
    for (rt::GameObject* symbol : engine.world().get(reelId)->children())
      if (auto* s = symbol->getComponent<SymbolComponent>()) s->removeShaderAnimation();
  painter->render(engine.world());
  EXPECT_TRUE(painter->savePng(std::string(ORVANTA_SLOT_SHOT_DIR) + "/slot-win-unlit.png", &error)) << error;
  std::vector<int> changedIn(lit.size(), 0);
  int changedOutside = 0;
  for (int y = 0; y < rt::kDesignHeight; ++y) {
    for (int x = 0; x < rt::kDesignWidth; ++x) {
      const rt::Color a = withHighlight[static_cast<std::size_t>(y * rt::kDesignWidth + x)];
      const rt::Color c = painter->pixel(x, y);
      if (std::fabs(a.r - c.r) + std::fabs(a.g - c.g) + std::fabs(a.b - c.b) < 3.0f / 255.0f) continue;
      const rt::Vec2 world{static_cast<float>(x) - 640.0f + 0.5f, 360.0f - static_cast<float>(y) - 0.5f};
      bool inside = false;
      for (std::size_t i = 0; i < lit.size(); ++i) {
        const rt::Rect grown{lit[i].x - 1, lit[i].y - 1, lit[i].w + 2, lit[i].h + 2};  // edge pixels
        if (grown.contains(world)) {
          ++changedIn[i];
          inside = true;
        }
      }
      if (!inside) ++changedOutside;
    }
  }
  EXPECT_EQ(changedOutside, 0);
  for (std::size_t i = 0; i < lit.size(); ++i) EXPECT_GT(changedIn[i], 200) << "highlighted symbol " << i;
#endif
}

}  // namespace

namespace {

// A fresh install (no "audio_settings" yet) hears the first spin's reels stop: the level screen's
// settings dialog switches sound on when it starts, before the first spin.
TEST_F(WinScreen, AFreshInstallHearsTheFirstSpinsReelsStop) {
  ServerProcess server("fresh-sound", slotit::freePort());
  ASSERT_TRUE(server.start()) << server.logText();
  ASSERT_FALSE(UserPrefs::AudioSettings.exists());
  ASSERT_TRUE(signIn(server));
  ASSERT_TRUE(openSlot(1, 10));
  EXPECT_EQ(UserPrefs::AudioSettings.get(), 1);
  rt::silentAudio().clearLog();
  ASSERT_TRUE(pressSpins(1)) << describe();
  std::size_t stops = 0;
  for (const auto& p : rt::silentAudio().played()) stops += p.clip == "slot_reelStop" ? 1 : 0;
  EXPECT_EQ(stops, builder()->listOfReels.size());  // one per reel

  // Switched off in the settings dialog: the next spin is silent.
  rt::GameObject* dialog = engine.world().findIncludingInactive("SettingsDialogMain");
  ASSERT_NE(dialog, nullptr);
  auto* settings = dialog->getComponent<SettingsDialogMainComponent>();
  settings->settingsClick();
  settings->OnToggleAudioValueChanged();
  settings->hideSettingsDialog();
  rt::silentAudio().clearLog();
  ASSERT_TRUE(pressSpins(1)) << describe();
  EXPECT_TRUE(rt::silentAudio().played().empty());
}

}  // namespace

namespace {

// A 3 x 3 title's INFO button opens the list screen at the bet the player chose; it is drawn
// above the slot and closes again with its X.
TEST_F(WinScreen, AClassicTitlesInfoButtonOpensTheListAtTheBet) {
  ServerProcess server("paytable-list", slotit::freePort());
  ASSERT_TRUE(server.start()) << server.logText();
  ASSERT_TRUE(signIn(server));
  ASSERT_TRUE(openSlot(4, 10));  // ZenithFlame
  rt::World& w = engine.world();
  for (int i = 0; i < 4; ++i) w.find("BetPlusButton")->getComponent<rt::Button>()->click();
  runFrames(2);
  const std::int64_t lineBet = UserPrefs::Bet.get() / 10;
  ASSERT_GT(lineBet, 1);
  w.find("PaytableButton")->getComponent<rt::Button>()->click();
  runFrames(2);
  rt::GameObject* content = w.find("PayTableListContent");
  ASSERT_NE(content, nullptr);
  const std::size_t symbols = builder()->casinoFunc->getSymbolNames().size();
  std::size_t entries = 0;
  for (rt::GameObject* c : content->children()) entries += c->name() == "PayTableSymbol" ? 1 : 0;
  EXPECT_EQ(entries, symbols);
  // Pays at the stored bet: the first symbol's 225 for three, the last one's 2 for two.
  std::set<std::string> shown;  // the lines of every entry, drawn or scrolled out of the view
  for (rt::GameObject* c : content->children())
    if (rt::GameObject* values = c->findChild("PayTableSymbolValues"))
      for (rt::GameObject* line : values->children()) shown.insert(line->getComponent<rt::Text>()->text());
  EXPECT_NE(renderer.frame().findText("3 - " + NumberFormat::n0(20 * lineBet)), nullptr);  // the top entry: the last row
  EXPECT_TRUE(shown.count("3 - " + NumberFormat::n0(225 * lineBet))) << lineBet;
  EXPECT_TRUE(shown.count("2 - " + NumberFormat::n0(2 * lineBet))) << lineBet;
#ifdef ORVANTA_SLOT_SHOT_DIR
  auto painter = rt::sdl::SdlRenderer::offscreen();
  ASSERT_NE(painter, nullptr);
  painter->render(w);
  std::string error;
  EXPECT_TRUE(painter->savePng(std::string(ORVANTA_SLOT_SHOT_DIR) + "/paytable-list.png", &error)) << error;
#endif
  w.find("PayTableListExitButton")->getComponent<rt::Button>()->click();
  runFrames(1);
  EXPECT_EQ(w.find("PayTableListContent"), nullptr);  // closed
}

}  // namespace
