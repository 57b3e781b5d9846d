// The paytable screens: the pays read from a game's sheets at the stored bet, the grid's height
// rule, the list's extra text, a table that cannot be read, the gating, and every shipped title
// opening its paytable from its INFO button on the real slot screen.
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "PlayFixture.hpp"
#include "SlotFunc/CasinoFunc.hpp"
#include "SlotFunc/Sheet.hpp"
#include "play/PayTableComponent.hpp"
#include "play/PaytableData.hpp"
#include "play/TitleFigures.hpp"
#include "rt/Log.hpp"
#include "rt/ui/CanvasGroup.hpp"
#include "rt/ui/Image.hpp"
#include "rt/ui/RectTransform.hpp"
#include "slot/ReelsGenerationHelper.hpp"
#include "slot/SlotCatalog.hpp"
#include "slot/SlotMain.hpp"
#include "slot/scenes/SlotScenes.hpp"

namespace playtest {
namespace {

namespace fs = std::filesystem;

// A game definition folder of its own: `symbols` rows "name,class,index", `pays` Paytable rows.
class SheetFolder {
 public:
  // Writes the three sheets into a new temporary folder and points the engine at it. The process
  // id keeps parallel test runs apart and the static counter keeps several folders within one run
  // apart.
  SheetFolder(const std::vector<std::string>& symbols, const std::vector<std::string>& pays, std::int32_t count,
              const std::string& extra) {
    static int n = 0;
    dir_ = fs::temp_directory_path() / ("orv-paytable-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
    fs::create_directories(dir_);
    write("Symbols", symbols);
    write("Paytable", pays);
    // Ten rows, the fourth being the symbol count; the extra text is an optional eleventh. With an
    // empty `extra` the sheet stays at ten rows, which is how the tests get a game without extra
    // text.
    std::vector<std::string> summary = {"5", "3", "10", std::to_string(count), "10", "10", "10", "1", "1", "10"};
    if (!extra.empty()) summary.push_back(extra);
    write("Summary", summary);
    engine.setResourceFolderOverride(dir_.string() + "/");
  }
  ~SheetFolder() {
    // The error_code overload reports a failed removal here instead of throwing a filesystem_error
    // out of a destructor.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  // Opening the stream truncates the file, so a second call replaces the whole sheet; the gating
  // test uses this to change a table under an open screen. Binary mode keeps the "\r\n" endings as
  // written on every platform.
  void write(const std::string& sheet, const std::vector<std::string>& rows) {
    std::ofstream out(dir_ / (sheet + ".csv"), std::ios::binary);
    for (const std::string& r : rows) out << r << "\r\n";
  }
  SlotFunc::CasinoFunc engine;

 private:
  fs::path dir_;
};

// n symbols, the last `special` of them of class "Wild", each paying 100, 20, 5 for 5, 4, 3.
SheetFolder game(int n, int special, const std::string& extra = "Wild substitutes.") {
  std::vector<std::string> symbols, pays;
  for (int i = 0; i < n; ++i) {
    // With n = 9 and special = 1 the test is i >= 8, so S0 to S7 are "Regular" and S8 alone is
    // "Wild". The specials thus sit at the end of the sheet, and the screens, which go from last
    // row to first, show them first.
    symbols.push_back("S" + std::to_string(i) + "," + (i >= n - special ? "Wild" : "Regular") + "," + std::to_string(i));
    pays.push_back("100,20,5,0,0,0");
  }
  // Returned as a temporary so that it is built directly in the caller's variable. A copy would
  // share the folder path, and the first of the two to be destroyed would delete the sheets under
  // the other.
  return SheetFolder(symbols, pays, n, extra);
}

TEST(PaytableData, PaysAtTheBetAndTheSixCellRow) {
  // The rows differ in length on purpose. The first cell stands for as many symbols as the row has
  // cells, less one: Dragon's six cells start at 5 of a kind, the five cells of Codex, Fan and Koi
  // at 4.
  SheetFolder sheets({"Dragon,Regular,0", "Codex,WildScatter,1", "Fan,Scatter,2", "Koi,Other,3", ",Regular,4"},
                     {"1000,200,50,0,0,7", "100,10,0,0,0", "100,0,0,0,0", "100,0,0,0,0", "1,1,1,1,1"}, 5,
                     "Codex is wild.");
  const PaytableData at10 = PaytableData::read(sheets.engine, 10);
  // From the last row to the first; the row without a name is skipped.
  ASSERT_EQ(at10.symbols.size(), 4u);
  // Koi, the last named row, comes first and Dragon last. Each entry keeps its own sheet index, so
  // the skipped fifth row does not shift the numbering.
  EXPECT_EQ(at10.symbols[0].index, 3);
  EXPECT_EQ(at10.symbols[3].index, 0);
  EXPECT_EQ(at10.extraText, "Codex is wild.");
  // The count comes from the Summary sheet, so it stays 5 although four symbols were kept.
  EXPECT_EQ(at10.numberOfSymbols, 5);
  // The six cells 1000, 200, 50, 0, 0, 7: lines 5, 4 and 3 only; the sixth cell is never shown.
  EXPECT_EQ(at10.symbols[3].pays, (std::vector<std::pair<std::int32_t, std::int64_t>>{{5, 1000}, {4, 200}, {3, 50}}));
  // The pays in these sheets hold for a bet of 10, so a bet of 250 multiplies them by 25: Fan's
  // 100 becomes 2,500 and Dragon's 1000 becomes 25000. A pay line groups thousands with a comma.
  const PaytableData at250 = PaytableData::read(sheets.engine, 250);
  EXPECT_EQ(PaytableData::payLine(at250.symbols[1].pays[0].first, at250.symbols[1].pays[0].second), "4 - 2,500");
  EXPECT_EQ(PaytableData::payLine(at10.symbols[1].pays[0].first, at10.symbols[1].pays[0].second), "4 - 100");
  EXPECT_EQ(at250.symbols[3].pays[0].second, 25000);
  // Class names.
  EXPECT_EQ(at10.symbols[0].className, "");
  EXPECT_EQ(at10.symbols[1].className, "Scatter");
  EXPECT_EQ(at10.symbols[2].className, "Wild & Scatter");
  // No row above has the plain "Wild" class, so the mapping is called directly.
  EXPECT_EQ(PaytableData::classNameOf("Wild"), "Wild");

  // A Summary of ten rows has no extra text.
  SheetFolder shortSummary({"A,Regular,0"}, {"5,0,0"}, 1, "");
  EXPECT_EQ(PaytableData::read(shortSummary.engine, 10).extraText, "");
}

TEST(PaytableData, TheGridHeightRule) {
  struct Case {
    int symbols, special;
    float height;
  };
  // The expected heights are rows of 170 for pairs of regular symbols plus 230 for each special
  // one. They fit half the regular count with a half rounded to the even number: 8 regular give 4
  // rows, 7 give 3.5 and so 4, but 5 give 2.5 and so 2. An implementation that rounds up
  // throughout would fail the {6, 1} case.
  const Case cases[] = {{9, 1, 4 * 170 + 230}, {8, 1, 4 * 170 + 230}, {6, 1, 2 * 170 + 230}, {8, 0, 4 * 170},
                        {7, 3, 2 * 170 + 3 * 230}, {0, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(PaytableData::gridHeight(c.symbols, c.special), c.height) << c.symbols;
}

// A bad pay makes read() throw, so a caller gets no partly filled table even though row B is well
// formed.
TEST(PaytableData, ACellThatIsNotANumberFailsTheWholeRead) {
  SheetFolder sheets({"A,Regular,0", "B,Regular,1"}, {"100,x5,0,0", "100,20,0,0"}, 2, "");
  try {
    PaytableData::read(sheets.engine, 10);
    // Reached when read() returns normally; FAIL records the failure and leaves the test.
    FAIL() << "read a table with \"x5\"";
  } catch (const PaytableError& e) {
    // Row and cell both count from zero in the message: "x5" is the second cell of the first row.
    EXPECT_NE(std::string(e.what()).find("Paytable row 0 cell 1"), std::string::npos) << e.what();
  }
}

// The screens on "SlotUI", with a reel controller on "MainCamera" reading the given sheets.
class PaytableScreen : public PlayFixture {
 protected:
  // Finds or creates the camera and its controller, so a test can call it again to switch game or
  // title. The controller holds a plain pointer to the engine inside `sheets`: the folder has to
  // outlive each paytable opened on it, and use() must run again before the next opening once it
  // is gone.
  void use(SheetFolder& sheets, SlotType::Name title) {
    rt::GameObject* camera = engine.world().find("MainCamera");
    if (camera == nullptr) camera = &engine.world().createObject("MainCamera");
    auto* reels = camera->getComponent<ReelsGenerationHelper>();
    if (reels == nullptr) reels = &camera->addComponent<ReelsGenerationHelper>();
    reels->casinoFunc = &sheets.engine;
    reels->currentSlotType = title;
    reels->symbolImages.clear();
    // Twelve pictures cover the largest game here, nine symbols. The name carries the position,
    // which lets a test check that symbol 0 shows "Pic0".
    for (int i = 0; i < 12; ++i) reels->symbolImages.push_back(rt::Sprite::tile("Pic" + std::to_string(i), rt::Color::white()));
  }
  PaytableGridViewComponent& grid() { return *object("PaytableGridView").getComponent<PaytableGridViewComponent>(); }
  PayTableComponent& list() { return *object("PayTableList").getComponent<PayTableComponent>(); }
  // Destroyed children can still be listed under their parent, so they are left out. Without that,
  // a rebuild within one frame would be counted with both its old and its new tiles.
  std::vector<rt::GameObject*> live(const char* container) {
    std::vector<rt::GameObject*> out;
    for (rt::GameObject* c : object(container).children())
      if (!c->isDestroyed()) out.push_back(c);
    return out;
  }
  float height(const char* name) { return object(name).getComponent<rt::RectTransform>()->size().y; }
};

TEST_F(PaytableScreen, TheGridIsSizedByItsRuleAndRebuiltAtTheStoredBetOnEveryToggle) {
  loadScreens();
  struct Case {
    int symbols, special;
    float height;
  };
  // The heights follow the grid rule: 4 * 170 + 230 = 910 for the first two, 2 * 170 + 230 = 570
  // for the third.
  for (const Case& c : {Case{9, 1, 910}, Case{8, 1, 910}, Case{6, 1, 570}}) {
    SheetFolder sheets = game(c.symbols, c.special);
    use(sheets, SlotType::Name::JadeCodex);
    // The bet has to be stored before the click, since the click builds the tiles from the stored
    // value.
    UserPrefs::Bet.set(10);
    click("PaytableButton");
    ASSERT_TRUE(grid().isShown()) << c.symbols;
    EXPECT_EQ(live("PayTableBody").size(), static_cast<std::size_t>(c.symbols));
    EXPECT_EQ(height("PayTableBody"), c.height) << c.symbols;
    EXPECT_EQ(height("PaytableGridContent"), c.height) << c.symbols;
    frames(1);  // the tiles start and fill themselves
    // The front tile is the last sheet row, the wild one; the back tile is S0, a regular one.
    const rt::GameObject* special = live("PayTableBody").front();
    EXPECT_EQ(special->findChild("SymbolName")->getComponent<rt::Text>()->text(), "Wild");
    EXPECT_TRUE(special->findChild("SymbolExtraDescription")->activeSelf());
    EXPECT_EQ(special->findChild("SymbolExtraDescription")->getComponent<rt::Text>()->text(), "Wild substitutes.");
    const rt::GameObject* regular = live("PayTableBody").back();
    // The three zero cells of the row give no line, and each line that is shown ends in a line
    // break.
    EXPECT_EQ(regular->findChild("SymbolPayout")->getComponent<rt::Text>()->text(), "5 - 100\n4 - 20\n3 - 5\n");
    EXPECT_EQ(regular->findChild("SymbolImage")->getComponent<rt::Image>()->sprite().name, "Pic0");
    // A regular tile may either lack the name object or keep it inactive; both pass.
    EXPECT_FALSE(regular->findChild("SymbolName") != nullptr && regular->findChild("SymbolName")->activeSelf());
    // Closed and opened again at another bet: the pays follow.
    object("PaytableGridExitButton").getComponent<rt::Button>()->click();
    EXPECT_FALSE(grid().isShown());
    UserPrefs::Bet.set(250);
    click("PaytableButton");
    frames(1);
    // Every pay is 25 times the sheet's: 100, 20 and 5 become 2,500, 500 and 125. Tiles kept from
    // the first opening would still show the pays at 10.
    EXPECT_EQ(live("PayTableBody").back()->findChild("SymbolPayout")->getComponent<rt::Text>()->text(),
              "5 - 2,500\n4 - 500\n3 - 125\n");
    // Closed here so that the next case's first click starts from a hidden grid.
    object("PaytableGridExitButton").getComponent<rt::Button>()->click();
    frames(1);
  }
}

TEST_F(PaytableScreen, GatingOfBothScreensAndAnUnreadableTableLeavesTheScreenAsItWas) {
  loadScreens();
  SheetFolder sheets = game(9, 1);
  use(sheets, SlotType::Name::JadeCodex);
  UserPrefs::Bet.set(10);
  click("PaytableButton");
  // The grid opened (Dialog_Paytable, Active): the slot bar is off, the paytable layer on.
  EXPECT_FALSE(main->slotUIMainCanvas.get()->interactable());
  EXPECT_TRUE(main->paytableCanvas.get()->interactable());
  EXPECT_FALSE(level->MasterDialog.get()->interactable());
  // Keeps the tile pointers themselves, so the later comparison also catches tiles that were
  // replaced by equal ones.
  const auto before = live("PayTableBody");

  // The sheet changes under the open screen to one with a pay that is not a number.
  std::vector<std::string> rows(9, "100,20,5,0,0,0");
  // The second character is the letter O. The other eight rows stay valid, so this one cell
  // decides the outcome.
  rows[1] = "1O0,20,5,0,0,0";
  sheets.write("Paytable", rows);
  std::vector<std::string> errors;
  // Captures error messages in a local vector. The former sink is put back before the first
  // ASSERT, because a failing ASSERT leaves the test and would otherwise leave a global sink that
  // refers to a dead vector.
  rt::LogSink old = rt::setLogSink([&](rt::LogLevel l, std::string_view m) {
    if (l == rt::LogLevel::Error) errors.emplace_back(m);
  });
  // rebuild() does not let the read error escape: it returns false and logs exactly one error.
  EXPECT_FALSE(grid().rebuild());
  rt::setLogSink(old);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Paytable row 1 cell 0: \"1O0\" is not a whole number"), std::string::npos) << errors[0];
  EXPECT_EQ(live("PayTableBody"), before);  // nothing removed, nothing added
  // Still the height for nine symbols with one special.
  EXPECT_EQ(height("PayTableBody"), 910.0f);

  // Closing has to hand input back to the slot bar even after the failed rebuild.
  grid().onExitClick();
  EXPECT_TRUE(main->slotUIMainCanvas.get()->interactable());
  EXPECT_FALSE(main->paytableCanvas.get()->interactable());

  // A 3 x 3 title opens the list: one entry per symbol, the extra text once, after the first wild.
  SheetFolder classic({"Seven,Regular,0", "Bar,Wild,1", "Cherry,Regular,2", "Star,WildScatter,3", "Bell,Wild,4"},
                      {"500,0,0,0", "200,0,0,0", "100,0,0,0", "50,0,0,0", "20,0,0,0"}, 5, "Wilds substitute.");
  use(classic, SlotType::Name::ZenithFlame);
  // Recorded from here on, so the events of the grid above are not in the list.
  std::vector<std::pair<CanvasType::Type, CanvasType::State>> heard;
  auto c = GlobalCallbacks::Global_InteractableCanvas.connect(
      [&](CanvasType::Type t, CanvasType::State s) { heard.emplace_back(t, s); });
  click("PaytableButton");
  ASSERT_TRUE(list().isShown());
  EXPECT_FALSE(grid().isShown());
  // The list announces itself as a lobby dialog: it disables that canvas on opening and enables it
  // again on closing, with one event each.
  EXPECT_EQ(heard, (std::vector<std::pair<CanvasType::Type, CanvasType::State>>{
                       {CanvasType::Type::Dialog_Lobby, CanvasType::State::Disabled}}));
  // Flattens the entries to "type|picture" strings and marks the extra text with "extra:", so one
  // comparison checks order, captions and pictures together.
  std::vector<std::string> names;
  for (rt::GameObject* e : live("PayTableListContent")) {
    if (e->name() == "PayTableExtraText") {
      names.push_back("extra:" + e->getComponent<rt::Text>()->text());
    } else {
      names.push_back(e->findChild("PayTableSymbolVertical/PayTableSymbolType")->getComponent<rt::Text>()->text() + "|" +
                      e->findChild("PayTableSymbolVertical/PayTableSymbolImage")->getComponent<rt::Image>()->sprite().name);
    }
  }
  // The order is the sheet's from last to first, so the first wild met is Bell, the last row. The
  // extra text follows it, and the later wilds Star and Bar do not repeat it. A regular symbol has
  // an empty type.
  EXPECT_EQ(names, (std::vector<std::string>{"Wild|Pic4", "extra:Wilds substitute.", "Wild & Scatter|Pic3", "|Pic2",
                                             "Wild|Pic1", "|Pic0"}));
  const rt::GameObject* seven = live("PayTableListContent").back();
  // Four cells start at 3 of a kind, and the three zeros add no line, which leaves the single "3 -
  // 500".
  ASSERT_EQ(seven->findChild("PayTableSymbolValues")->childCount(), 1u);
  EXPECT_EQ(seven->findChild("PayTableSymbolValues")->child(0)->getComponent<rt::Text>()->text(), "3 - 500");
  heard.clear();
  object("PayTableListExitButton").getComponent<rt::Button>()->click();
  EXPECT_FALSE(list().isShown());
  EXPECT_EQ(heard, (std::vector<std::pair<CanvasType::Type, CanvasType::State>>{
                       {CanvasType::Type::Dialog_Lobby, CanvasType::State::Active}}));
}

// Every shipped title: its INFO button on the real slot screen opens its paytable with one entry
// per symbol of its Symbols sheet.
TEST(PaytableTitles, EveryTitleOpensItsPaytableWithOneEntryPerSymbol) {
  for (const SlotCatalogEntry& e : slotCatalog()) {
    SCOPED_TRACE(std::string(e.objectName));
    // The hub and the preferences are shared by the whole process, so each title starts from
    // cleared ones and its own engine.
    SlotUICallbacks::reset();
    UserPrefs::useInMemory();
    UserPrefs::Money.set("100000");
    UserPrefs::Bet.set(100);
    rt::Engine engine;
    registerSlotScenes(engine.scenes());
    registerPlayScenes(engine.scenes());
    // Stored before the scene loads, because the slot scene chooses its title by this id.
    UserPrefs::SlotId.set(e.slotId);
    engine.scenes().loadScene(kSlotSceneName);
    // Looks the controller up afresh on each call, since the camera may not exist yet while the
    // scene is loading.
    auto reels = [&]() -> ReelsGenerationHelper* {
      rt::GameObject* c = engine.world().find("MainCamera");
      return c ? c->getComponent<ReelsGenerationHelper>() : nullptr;
    };
    // Waits until the title's object exists, its companion scenes are loaded and the controller
    // has its engine. The click needs the button from a companion scene, and the expected count
    // needs the engine's sheets.
    ASSERT_TRUE(engine.runUntil(
        [&] {
          rt::GameObject* o = engine.world().find(e.objectName);
          auto* c = o ? o->getComponent<SlotMainBase>() : nullptr;
          return c && c->areGameScenesLoaded && reels() && reels()->casinoFunc;
        },
        240));
    const std::size_t symbols = reels()->casinoFunc->getSymbolNames().size();
    engine.world().find("PaytableButton")->getComponent<rt::Button>()->click();
    const bool isList = PaytableScreens::forTitle(e.type) == PaytableScreens::Kind::List;
    const char* container = isList ? "PayTableListContent" : "PayTableBody";
    std::size_t entries = 0;
    // The extra text sits among the list's entries but is no symbol, so it is left out of the
    // count.
    for (rt::GameObject* c : engine.world().findIncludingInactive(container)->children())
      entries += (!c->isDestroyed() && c->name() != "PayTableExtraText") ? 1 : 0;
    EXPECT_EQ(entries, symbols);
    auto* grid = engine.world().findObjectOfType<PaytableGridViewComponent>();
    auto* list = engine.world().findObjectOfType<PayTableComponent>();
    ASSERT_TRUE(grid && list);
    // Exactly one of the two screens may be open, the one chosen for the title.
    EXPECT_EQ(grid->isShown(), !isList);
    EXPECT_EQ(list->isShown(), isList);
    // The title's published figures stand above its pays.
    const TitleFigures* figures = TitleFigures::find(SlotType::toString(e.type));
    ASSERT_NE(figures, nullptr) << "docs/GAMES.md has no figures for the title";
    // The figures are fractions, so a return written as a percentage, such as 96, would fail the
    // upper bound.
    EXPECT_GT(figures->playerReturn, 0.9);
    EXPECT_LT(figures->playerReturn, 1.0);
    EXPECT_GT(figures->volatility, 0.0);
    EXPECT_GT(figures->hitFrequency, 0.0);
    EXPECT_LT(figures->hitFrequency, 1.0);
    rt::Text* shown = (isList ? list->figuresText : grid->figuresText).get();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), figures->line());
  }
  // Leaves no callback of the last engine behind for tests that run later in the same process.
  SlotUICallbacks::reset();
  UserPrefs::useInMemory();
}

}  // namespace
}  // namespace playtest
