/*
 * Builds the reels' symbols, takes each spin's outcome from the engine in casinoFunc and steers
 * the spin from request to end. setup() connects it to the slot callbacks; a request then starts a
 * routine that draws the outcome, repaints the symbols and hands the result to the requester, and
 * the reply is kept in currentResponse. When the reels stop, spinAnimationHasEnded() raises the
 * spin end, and raises it again after a special animation; win and level dialogs wait for that
 * last one. The free-spin counters live in series_ and are mirrored into members by syncSeries().
 */
#include "slot/ReelsGenerationHelper.hpp"

#include <charconv>
#include <nlohmann/json.hpp>

#include "freespins/FreeSpinsGameAnimations.hpp"
#include "freespins/FreeSpinsAnimationWrapperComponent.hpp"
#include "net/Api.hpp"
#include "net/records/Responses.hpp"
#include "rt/GameObject.hpp"
#include "rt/Log.hpp"
#include "rt/World.hpp"
#include "rt/ui/RectTransform.hpp"
#include "rt/ui/SpriteRenderer.hpp"
#include "slot/ReelComponent.hpp"
#include "slot/ReelsWrapperComponent.hpp"
#include "slot/SlotCatalog.hpp"
#include "slot/SlotMain.hpp"
#include "slot/SymbolComponent.hpp"
#include "slot/SymbolEffects.hpp"
#include "slot/SymbolLayout.hpp"
#include "slothub/HandleSlotData.hpp"
#include "slothub/SlotEventData.hpp"
#include "state/UserPrefs.hpp"

namespace {

using N = SlotType::Name;

// The whole text must be one number that fits: "250" gives 250, while an empty text, "250x" or a
// value beyond 64 bits gives 0.
std::int64_t parseInt64(const std::string& text) {
    std::int64_t v = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    auto [p, ec] = std::from_chars(b, e, v);
    return ec == std::errc() && p == e ? v : 0;
}

// The bet the engine plays: the ticket's bet while a ticket is selected, else the chosen bet.
std::int64_t currentBet(std::int32_t ticketAbove) {
    // The callers here pass 0, so a selected ticket counts from number 1 up. A ticket bet that is
    // not a number becomes 0.
    if (UserPrefs::SelectedTicket.get() > ticketAbove) return parseInt64(UserPrefs::SelectedTicketBet.get());
    return UserPrefs::Bet.get();
}

}  // namespace

ReelsGenerationHelper::ReelsGenerationHelper() = default;
ReelsGenerationHelper::~ReelsGenerationHelper() = default;

ReelsGenerationHelper& ReelsGenerationHelper::Attach(rt::GameObject& go) {
    return go.addComponent<ReelsGenerationHelper>();
}

// Looked up on each call and not kept as a pointer, so a removed camera object shows up as null.
// Until setup() has stored the id, the object is found by name.
HandleSlotData* ReelsGenerationHelper::slotData() const {
    rt::GameObject* o = handleSlotData.valid() ? world().get(handleSlotData) : world().find("MainCamera");
    return o ? o->getComponent<HandleSlotData>() : nullptr;
}

rt::GameObject* ReelsGenerationHelper::reelObject(std::size_t i) const {
    return i < listOfReels.size() ? world().get(listOfReels[i]) : nullptr;
}

void ReelsGenerationHelper::onDestroy() {
    // The connected handlers capture this, so they must be gone before the object is. The series
    // refers to the engine and is dropped along with the pointer to it.
    connections_.clear();
    casinoFunc = nullptr;
    series_.reset();
}

// ---- set-up ----

void ReelsGenerationHelper::setup() {
    SlotEventData::spinMainFuncComplete = true;
    SlotEventData::isAnimationComplete = true;
    setAnimatedMaterials();
    if (rt::GameObject* b = world().find("SpinButton")) spinButton = b->id();
    // A new set-up starts a new series over the engine it was handed.
    series_.reset();
    // Creates the series now that the old one is gone. Without the reset, freeSpinsSeries() would
    // carry the old counters over. It comes before preloadData(), which may overwrite the fresh
    // counters with stored ones.
    freeSpinsSeries();
    preloadData();
    if (rt::GameObject* f = world().find("freeSpinsAnimation")) JDCFreeSpinsAnimationWrapper = f->id();
    if (rt::GameObject* w = world().find("ReelsWrapper")) reelsWrapperComponent = w->getComponent<ReelsWrapperComponent>();
    if (rt::GameObject* l = world().find("linesWrapperEffects")) linesWrapperEffects = l->id();
    if (HandleSlotData* h = slotData()) {
        handleSlotData = h->gameObject().id();
        downCurve = h->downCurve;
    } else {
        rt::logError("ReelsGenerationHelper: no HandleSlotData on \"MainCamera\"");
    }
    if (casinoFunc) baseGameReels = casinoFunc->getBaseGameReels();
    // The base pictures are the starting set; onSpinClickEvents() returns to them before each spin
    // because the free-spin handler is given this set to work on.
    spinSymbolImages = symbolImages;

    // Dropping the old connections first keeps a repeated set-up from handling every event twice.
    connections_.clear();
    using C = SlotUICallbacks;
    connections_ += C::Slot_OnSpinClick.connect(
        [this](SlotState::State p, SlotState::State c, const SpinResponse* r) { onSpinButtonClick(p, c, r); });
    connections_ += C::Slot_OnCurrentBetPlusClick.set([this](const C::Action& cb) { onCurrentBetChange(cb); });
    connections_ += C::Slot_OnCurrentBetMinusClick.set([this](const C::Action& cb) { onCurrentBetChange(cb); });
    connections_ += C::Slot_OnCurrentBetChange.connect([this](const C::Action& cb) { onCurrentBetChange(cb); });
    connections_ += C::Slot_OnBuyFreeSpinsClick.connect([this] { OnBuyFreeSpinsClick(); });
    connections_ += C::Slot_OnSpinAnimationEnd.connect([this] { OnSpinAnimationEnd(); });
    connections_ += C::Slot_OnSpinBeforeApiRequest.connect(
        [this](const C::OnSpinBeforeApiRequestCallback& cb, bool buy) { beforeSpinApiRequestClick(cb, buy); });
    connections_ += Api::SpinFailedHook.connect([this] { onSpinReportFailed(); });
    connections_ += C::Slot_OnShowWinAnimationClicked.set([this](std::int64_t win) { onShowWinAnimationClicked(win); });
    connections_ += C::Slot_OnSpinEnd.connect(
        [this](std::int64_t, std::int32_t, const std::shared_ptr<HandleSlotDataModel>& model, const C::WinnerLines&,
               const C::WinnersAllLines*, bool, std::int64_t, bool showLines, bool, bool, const C::Action&,
               const SpinResponse* reply) { OnSpinEnd(model, showLines, reply); });
}

// Built once. The flag is set on copies because setting it on the shared materials would animate
// the resting symbols too. A null entry still gets a material, so both lists keep the same
// indices.
void ReelsGenerationHelper::setAnimatedMaterials() {
    if (!symbolMaterialsAnimated.empty()) return;
    for (const auto& m : symbolMaterials) {
        auto copy = std::make_shared<rt::Material>(m ? *m : rt::Material("symbol"));
        copy->setInt(symbolshader::kShowAnimation, 1);
        symbolMaterialsAnimated.push_back(std::move(copy));
    }
}

void ReelsGenerationHelper::preloadData() {
    if (casinoFunc == nullptr) return;
    // Restores only a series that still has games to play: data must be loaded, a free spin must
    // be running and it must not be the last one.
    if (UserPrefs::LoadedIsDataLoaded.get() != 1 || UserPrefs::LoadedIsFreeSpin.get() != 1 ||
        UserPrefs::LoadedIsLastFreeSpin.get() == 1)
        return;
    casinoFunc->setTotalFreeSpinsMoneyWon(parseInt64(UserPrefs::LoadedTotalFreeSpinsMoenyWon.get()));
    casinoFunc->setNumberOfFreeGamesLeft(UserPrefs::LoadedNumberOfFreeSpins.get());
    try {
        // Unreadable special data is logged and skipped. The winnings and the number of games set
        // above stay, and the series is still restored below.
        casinoFunc->setSpecialData(UserPrefs::LoadedFreeSpinsData.get());
    } catch (const std::exception& e) {
        rt::logError(std::string("ReelsGenerationHelper: stored free-spin data not restored: ") + e.what());
    }
    if (FreeSpinsSeries* series = freeSpinsSeries()) series->preloadData(UserPrefs::LoadedNumberOfFreeSpins.get());
    syncSeries();
}

// Wipes the engine's and the series' free-spin state before restoring, because preloadData()
// returns early when the loaded state has no running series and would otherwise leave the old one
// in force.
void ReelsGenerationHelper::applyLoadedSlotState() {
    if (casinoFunc == nullptr) return;
    casinoFunc->resetJadeCodexGameSymbol();
    casinoFunc->resetFlintSpraySpecialData();
    casinoFunc->resetAllLinesSpecialData();
    casinoFunc->setNumberOfFreeGamesLeft(0);
    casinoFunc->setTotalFreeSpinsMoneyWon(0);
    if (FreeSpinsSeries* series = freeSpinsSeries()) {
        series->lastFreeSpinsNumber = -1;
        series->isStartingFreeGame = false;
        series->isLastFreeGame = false;
    }
    // Synced here as well as in preloadData(), so the mirrored counters are cleared even when
    // nothing is restored.
    syncSeries();
    preloadData();  // the server's series, when one runs
}

// Index 0 is the bottom cell. The row count is asked per reel because it depends on the game and
// the reel as well as on rows.
float ReelsGenerationHelper::getSymbolPlacePosition(std::int64_t index, std::int32_t iReel) const {
    return slotlayout::cellY(index, slotlayout::rowsOfReel(currentSlotType, rows, iReel), singleSymbolHeight);
}

void ReelsGenerationHelper::clearStartingReels() {
    for (std::size_t i = 0; i < listOfReels.size(); ++i) {
        rt::GameObject* reel = reelObject(i);
        if (reel == nullptr) continue;
        // The reel's list holds plain pointers to these children, so it is emptied before they are
        // destroyed.
        if (auto* rc = reel->getComponent<ReelComponent>()) rc->clearChildrenArray();
        // Moved out at once so that the new symbols are counted from zero.
        const std::vector<rt::GameObject*> old = reel->children();
        // Walks a copy, since taking a child off its parent changes the parent's own list.
        for (rt::GameObject* c : old) {
            c->setParent(nullptr, false);
            c->destroy();
        }
    }
    // The line holders belong to the cells being replaced.
    if (rt::GameObject* lines = linesWrapperEffects.valid() ? world().get(linesWrapperEffects) : nullptr) {
        for (rt::GameObject* column : lines->children()) {
            const std::vector<rt::GameObject*> old = column->children();
            for (rt::GameObject* c : old) {
                c->setParent(nullptr, false);
                c->destroy();
            }
        }
    }
}

// withCurveAndReel is true for newly built or cloned symbols. It is false when an existing symbol
// is repainted, which then keeps the curve and the reel it was given when built.
void ReelsGenerationHelper::handSharedValues(SymbolComponent& s, ReelComponent& reel, bool withCurveAndReel) const {
    s.numberOfSpins = 1;
    s.spritesDefaultTexture = spritesDefaultTexture;
    s.reelsWrapperComponent = reelsWrapperComponent;
    s.scatterTriggerCurve = scatterTriggerCurve;
    // The fraction is cut off: a cell height of 186.5 is handed on as 186.
    s.symbolHeight = static_cast<std::int32_t>(singleSymbolHeight);
    s.spinButton = spinButton;
    if (withCurveAndReel) {
        s.moveDownCurve = downCurve;
        s.reelComponent = &reel;
    }
    s.normalMaterials = symbolMaterials;
    s.animatedMaterials = symbolMaterialsAnimated;
}

void ReelsGenerationHelper::placeSymbol(rt::GameObject& symbol, std::int32_t iReel) const {
    // The child index is the cell index, so a symbol must already stand at its final place among
    // its siblings. A fourth child (index 3) on a reel of 3 rows lands one cell above the window.
    const float y = getSymbolPlacePosition(symbol.siblingIndex(), iReel);
    symbol.setLocalPosition({0.0f, y, 1.0f});
    // The local position centres the symbol on its reel; then y is set again in world space, the
    // space in which the reels sort and measure symbols.
    symbol.setPosition({symbol.position().x, y, 1.0f});
    symbol.setLocalScale({singleSymbolScale, singleSymbolScale, singleSymbolScale});
}

// ---- building the reels ----

std::vector<std::vector<std::int32_t>> ReelsGenerationHelper::restoredVisiblePositions(
    const std::vector<std::vector<std::int32_t>>& drawn) const {
    // An empty result tells the caller to keep its random screen. That happens when no data is
    // loaded, when the stored text is missing or empty, and when it cannot be read.
    if (UserPrefs::LoadedIsDataLoaded.get() != 1 || !UserPrefs::LoadedExtrasData.exists()) return {};
    const std::string text = UserPrefs::LoadedExtrasData.get();
    if (text.empty()) return {};
    const SlotFunc::Table& strips = lastScreenStrips();
    std::vector<std::vector<std::int32_t>> positions;
    try {
        const nlohmann::json j = nlohmann::json::parse(text);
        // Both malformed text and well-formed JSON of another shape throw here, so either one
        // gives up the whole stored screen.
        positions = j.get<std::vector<std::vector<std::int32_t>>>();
    } catch (const std::exception& e) {
        rt::logError("ReelsGenerationHelper: stored last screen is not an array of arrays of integers (" +
                     std::string(e.what()) + "); the reels show a random screen");
        return {};
    }
    for (std::size_t r = 0; r < positions.size(); ++r) {
        auto& column = positions[r];
        std::reverse(column.begin(), column.end());  // index 0 is the bottom row
        // A reel without a strip gets length 0. No position is then usable and no anchor is found,
        // so the modulo by length below is not reached.
        const auto length = r < strips.size() ? static_cast<std::int64_t>(strips[r].size()) : 0;
        const auto usable = [length](std::int32_t p) { return p >= 0 && p < length; };
        // The anchor is the lowest cell whose stored position lies on the strip; the unusable
        // cells of the column are worked out from it.
        std::int64_t anchor = -1;
        for (std::size_t i = 0; i < column.size() && anchor < 0; ++i)
            if (usable(column[i])) anchor = static_cast<std::int64_t>(i);
        for (std::size_t i = 0; i < column.size(); ++i) {
            if (usable(column[i])) continue;
            if (anchor < 0) {
                // Nothing of this column is on the strip: keep the drawn cell.
                column[i] = r < drawn.size() && i < drawn[r].size() ? drawn[r][i] : 0;
                continue;
            }
            // Bottom-first cells run down the strip: cell i sits (anchor - i) positions after the anchor.
            const std::int64_t p = column[static_cast<std::size_t>(anchor)] + (anchor - static_cast<std::int64_t>(i));
            // The double modulo wraps negative positions as well. On a strip of 10 with the anchor
            // at cell 0 and position 5, cell 1 gets 4. With the anchor at position 0, cell 1 gets
            // -1, which becomes 9.
            column[i] = static_cast<std::int32_t>(((p % length) + length) % length);
        }
    }
    return positions;
}

const SlotFunc::Table& ReelsGenerationHelper::lastScreenStrips() const {
    // A series restored by preloadData() left its screen on the free-game strips it was played on,
    // and so did the last free game of a series (saved with nothing left to restore).
    const bool lastFreeGame = UserPrefs::LoadedIsDataLoaded.get() == 1 && UserPrefs::LoadedIsLastFreeSpin.get() == 1;
    // Stored positions are indices into one particular set of strips, and reading them on another
    // set would show different symbols. An engine without free-game strips falls back to the base
    // strips.
    if (casinoFunc != nullptr && (casinoFunc->getNumberOfFreeGames() > 0 || lastFreeGame) &&
        !casinoFunc->getFreeGameReels().empty())
        return casinoFunc->getFreeGameReels();
    return baseGameReels;
}

// Rebuilds every reel from nothing: first the visible symbols bottom-up, then the fake ones
// stacked above them as clones. The order matters because a symbol's child index decides its
// height.
void ReelsGenerationHelper::preLoadFirstVisibleSymbols() {
    setAnimatedMaterials();
    clearStartingReels();
    if (casinoFunc == nullptr) {
        rt::logError("ReelsGenerationHelper: no engine to build the reels from");
        return;
    }
    const auto fake = casinoFunc->getNumberOfRandomSymbols(numberOfFakeSymbolsToLoad);
    auto visible = casinoFunc->getNumberOfRandomSymbols(rows);
    const SlotFunc::Table* visibleStrips = &baseGameReels;
    if (auto restored = restoredVisiblePositions(visible); !restored.empty()) {
        // Positions and strips change together: the random positions belong to the base strips,
        // the restored ones to the strips of the last screen.
        visible = std::move(restored);
        visibleStrips = &lastScreenStrips();
    }

    rt::GameObject* lines = linesWrapperEffects.valid() ? world().get(linesWrapperEffects) : nullptr;
    rt::GameObject* holderTemplate = lineHolderPref.valid() ? world().getEvenIfDestroyed(lineHolderPref) : nullptr;
    // Gives -1 for a position off the strip or a reel without one. imageOf() logs that and returns
    // null, and the symbol is then built with an empty picture, so the cells above it still get
    // the right child index.
    const auto symbolOn = [](const SlotFunc::Table& strips, std::size_t reel, std::int32_t p) -> std::int64_t {
        if (reel >= strips.size() || p < 0 || static_cast<std::size_t>(p) >= strips[reel].size()) return -1;
        return strips[reel][static_cast<std::size_t>(p)];
    };
    const auto imageOf = [this](std::int64_t id) -> const rt::Sprite* {
        if (id < 0 || static_cast<std::size_t>(id) >= spinSymbolImages.size()) {
            rt::logError("ReelsGenerationHelper: symbol " + std::to_string(id) + " has no image");
            return nullptr;
        }
        return &spinSymbolImages[static_cast<std::size_t>(id)];
    };
    static const rt::Sprite kNoImage;

    // Filled before any object is made, so the window is complete even if the loop below stops at
    // a missing reel object.
    builtWindow_.assign(visible.size(), {});
    for (std::size_t iReel = 0; iReel < visible.size(); ++iReel) {
        // Bottom-first positions; the window counts rows from the top.
        for (auto p = visible[iReel].rbegin(); p != visible[iReel].rend(); ++p)
            builtWindow_[iReel].push_back(symbolOn(*visibleStrips, iReel, *p));
    }
    for (std::size_t iReel = 0; iReel < visible.size(); ++iReel) {
        rt::GameObject* reel = reelObject(iReel);
        if (reel == nullptr) {
            rt::logError("ReelsGenerationHelper: no reel object " + std::to_string(iReel));
            return;
        }
        auto* reelComponent = reel->getComponent<ReelComponent>();
        for (std::int32_t p : visible[iReel]) {
            const std::int64_t id = symbolOn(*visibleStrips, iReel, p);
            // The number in the name is the child count before this symbol is added: the first is
            // "reelSymbol01", the fourth "reelSymbol31". The clones below subtract 1 because they
            // are already counted by then.
            rt::GameObject& s = world().createObject(
                "reelSymbol" + std::to_string(reel->childCount()) + "1", reel);
            s.addComponent<rt::RectTransform>(rt::Vec2{singleSymbolWidth, singleSymbolHeight});
            auto& sc = s.addComponent<SymbolComponent>();
            handSharedValues(sc, *reelComponent, true);
            const rt::Sprite* image = imageOf(id);
            rt::GameObject& img = ShaderAnimationControl::setInstantiateTemplate(s, image ? *image : kNoImage);
            auto* r = img.getComponent<rt::SpriteRenderer>();
            r->setSize({singleSymbolWidth, singleSymbolHeight});
            r->setMaskInteraction(rt::MaskInteraction::VisibleInsideMask);
            r->setSortingLayerName("Slot");
            sc.spriteIndex = -1;
            placeSymbol(s, static_cast<std::int32_t>(iReel));
            // Line holders are optional: they need the wrapper, the template and a column for this
            // reel. The reel's symbols are built either way.
            if (lines && holderTemplate && iReel < lines->childCount()) {
                rt::GameObject& holder = world().instantiate(*holderTemplate, lines->child(iReel));
                holder.setActive(true);
                holder.setLocalPosition({0.0f, s.position().y, 1.0f});
                const rt::Vec2 size{singleSymbolWidth + 5.0f, singleSymbolHeight + 5.0f};
                if (auto* rt_ = holder.getComponent<rt::RectTransform>()) rt_->setSize(size);
                if (auto* marker = holder.getComponent<rt::SpriteRenderer>()) {
                    if (!lineCubeAsset.empty()) marker->setSprite(lineCubeAsset);
                    marker->setSize(size);
                }
                // Scale 0 hides the holder while it stays active, so a winning line can show it by
                // scaling it up.
                holder.setLocalScale({0.0f, 0.0f, 0.0f});
            }
            // Comes last, here and for the clones, when the shared values, the picture and the
            // place are all set.
            sc.globalValuesSetup();
        }
    }
    for (std::size_t iReel = 0; iReel < fake.size() && iReel < visible.size(); ++iReel) {
        rt::GameObject* reel = reelObject(iReel);
        // The fake symbols are cloned from the reel's first child, so a reel without visible
        // symbols gets none.
        if (reel == nullptr || reel->childCount() == 0) continue;
        auto* reelComponent = reel->getComponent<ReelComponent>();
        for (std::int32_t p : fake[iReel]) {
            rt::GameObject* first = reel->child(0);
            rt::GameObject& s = world().instantiate(*first, reel);
            // Gives the clone the first symbol's world x, which placeSymbol() keeps while it moves
            // the clone up to its own cell.
            s.setPosition(first->position());
            s.setName("reelSymbol" + std::to_string(reel->childCount() - 1) + "1");
            if (auto* rect = s.getComponent<rt::RectTransform>()) rect->setSize({singleSymbolWidth, singleSymbolHeight});
            auto* sc = s.getComponent<SymbolComponent>();
            handSharedValues(*sc, *reelComponent, true);
            reelComponent->reelsToTrigger = reelToTrigger;
            // Fake positions are read on the base strips even when the visible screen came from
            // the free-game strips.
            const rt::Sprite* image = imageOf(symbolOn(baseGameReels, iReel, p));
            ShaderAnimationControl::setInstantiateTemplate(s, image ? *image : kNoImage);
            // Must come before placeSymbol(), which turns the child index into a height.
            s.setAsLastSibling();
            placeSymbol(s, static_cast<std::int32_t>(iReel));
            sc->globalValuesSetup();
        }
        // Built after the last symbol is added: a filled list is not rebuilt, so symbols added
        // later would be missing from it.
        reelComponent->getChildrenArray();
        reelComponent->reelAnimationEnd = true;
    }
}

// Gives existing symbols new pictures for the coming spin instead of building new ones. It needs a
// first reel that holds more symbols than the window, so it does nothing before
// preLoadFirstVisibleSymbols() has run.
void ReelsGenerationHelper::generateReelsWithSymbols() {
    if (casinoFunc == nullptr) return;
    const auto fake = casinoFunc->getNumberOfRandomSymbols(numberOfFakeSymbolsToLoad);
    rt::GameObject* reel0 = reelObject(0);
    if (reel0 == nullptr || reel0->childCount() <= static_cast<std::size_t>(rows) || fake.empty()) return;
    for (std::size_t iReel = 0; iReel < listOfReels.size() && iReel < fake.size(); ++iReel) {
        rt::GameObject* reel = reelObject(iReel);
        if (reel == nullptr || reel->childCount() == 0) continue;
        auto* reelComponent = reel->getComponent<ReelComponent>();
        const auto* first = reel->child(0)->getComponent<SymbolComponent>();
        if (first == nullptr || !first->childrenArray) continue;
        // Taken from a symbol and not from the reel, because the reel swaps in an empty list when
        // it is cleared while its symbols keep the last sorted one.
        const std::shared_ptr<SymbolArray> sorted = first->childrenArray;
        // Leaves the lowest rows entries alone, as they are on screen, and stops at the fake
        // count. With 3 visible and 20 fake symbols it repaints indices 3 to 19, and the top
        // three, 20 to 22, are not touched here.
        for (std::int32_t i = rows; i < numberOfFakeSymbolsToLoad && static_cast<std::size_t>(i) < sorted->size(); ++i) {
            rt::GameObject* o = (*sorted)[static_cast<std::size_t>(i)];
            auto* sc = o ? o->getComponent<SymbolComponent>() : nullptr;
            if (sc == nullptr || static_cast<std::size_t>(i) >= fake[iReel].size()) continue;
            handSharedValues(*sc, *reelComponent, false);
            reelComponent->reelsToTrigger = reelToTrigger;
            const std::int32_t p = fake[iReel][static_cast<std::size_t>(i)];
            if (iReel < baseGameReels.size() && p >= 0 && static_cast<std::size_t>(p) < baseGameReels[iReel].size()) {
                const auto id = static_cast<std::size_t>(baseGameReels[iReel][static_cast<std::size_t>(p)]);
                // A negative symbol id turns into a huge unsigned number and fails this check too,
                // so the symbol keeps its old picture.
                if (id < spinSymbolImages.size()) ShaderAnimationControl::setInstantiateTemplate(*o, spinSymbolImages[id]);
            }
        }
    }
}

void ReelsGenerationHelper::onCurrentBetChange(const Callback& callback) {
    if (casinoFunc == nullptr) return;
    // The engine gets the bet before the callback runs, so whoever waits for the change already
    // finds it in place.
    casinoFunc->setBetInCoins(currentBet(0));
    if (callback) callback();
}

// ---- the spin ----

void ReelsGenerationHelper::beforeSpinApiRequestClick(const SlotUICallbacks::OnSpinBeforeApiRequestCallback& callback,
                                                      bool buyFreeSpins) {
    if (HandleSlotData* h = slotData()) h->resetSlotData();
    if (reelsWrapperComponent) {
        reelsWrapperComponent->beforeRequestFakeSpin = true;
        // Marks the reply as outstanding. onSpinReportFailed() acts only while this is set.
        reelsWrapperComponent->awaitingSpinReply = true;
    }
    // The previous spin's reply must never end this one.
    currentResponse.reset();
    // Kept in a member because the routine reads it after its waits, when the caller's reference
    // may be gone.
    pendingCallback_ = callback;
    // A second request made while the first still waits replaces it, so one outcome is drawn and
    // not two.
    if (spinRoutine_.valid()) stopRoutine(spinRoutine_);
    spinRoutine_ = startRoutine(onSpinClickEvents(buyFreeSpins));
}

// Runs the spin's preparation two frame ends after the request. The steps build on each other: the
// engine draws the outcome, the free-spin handler may then choose other pictures, and the symbols
// are repainted with the pictures chosen.
rt::Routine ReelsGenerationHelper::onSpinClickEvents(bool buyFreeSpins) {
    if (FreeSpinsAnimationWrapperComponent* w = displayAllWrapper()) w->displayAll = false;
    co_await rt::endOfFrame();
    co_await rt::endOfFrame();
    // Forgotten before the real work starts: the callback below may request a new spin, which
    // would otherwise stop this routine while it is running.
    spinRoutine_ = {};
    if (casinoFunc == nullptr) {
        rt::logError("ReelsGenerationHelper: spin requested without an engine");
        co_return;
    }
    spinSymbolImages = symbolImages;
    loadTheSymbolsFromCode(buyFreeSpins);
    generateReelsFreeSpinsHandler(buyFreeSpins);
    generateReelsWithSymbols();
    const std::string extras = extrasData();
    const std::string special = freeSpinsData();
    // The callback may be replaced by a new request while it runs: call a copy.
    const SlotUICallbacks::OnSpinBeforeApiRequestCallback callback = pendingCallback_;
    // Without a series the last free-spin number is passed as -1, the same value that
    // applyLoadedSlotState() uses for none.
    if (callback)
        callback(spinWin, series_ ? series_->lastFreeSpinsNumber : -1, casinoFunc->getTotalFreeSpinsWonMoeny(), casinoFunc->getNumberOfFreeGames(),
                 extras, special);
    SlotUICallbacks::SetOnSpinAfterLoadSymbols(spinView, spinSymbolImages);
}

std::string ReelsGenerationHelper::extrasData() const { return nlohmann::json(spinViewReal).dump(); }

std::string ReelsGenerationHelper::freeSpinsData() const {
    if (casinoFunc == nullptr || !series_) return {};
    return series_->freeSpinsData();
}

void ReelsGenerationHelper::loadTheSymbolsFromCode(bool buyFreeSpins) {
    // Must come before spinButtonClick(), which draws the outcome that the forced scatters are
    // meant to shape.
    if (buyFreeSpins) casinoFunc->forceScatterAll();
    casinoFunc->spinButtonClick(buyFreeSpins);
    spinView = casinoFunc->getSpinView();
    const auto w = casinoFunc->getWinners();
    winners.assign(w.begin(), w.end());
    // The engine may have no all-lines result. The stored one is then emptied, so the previous
    // spin's result is not reported with this spin.
    if (const auto* all = casinoFunc->getGlobalSymbolsAllLines())
        globalSymbolsAllLines = *all;
    else
        globalSymbolsAllLines.reset();
    spinViewReal = casinoFunc->getSpinViewReal();
    spinWin = casinoFunc->getSpinWin();
    scatterInCurrentSpinStatistics = casinoFunc->getScatterStatistics();
    // Last, because it reads the spin view and the scatter statistics stored just above.
    checkForScattersAndTriggers(casinoFunc->getScatterSpinData(), casinoFunc->getSpinData());
}

// Picks the reel from which the spin builds up suspense and decides which free-spin dialog
// follows. The dialog flags are cleared first, so an early return leaves both of them off.
void ReelsGenerationHelper::checkForScattersAndTriggers(
    const std::map<std::int64_t, std::vector<std::int64_t>>& scatterPositions, const SlotFunc::SpinData& spinData) {
    // -1 means that no reel is singled out. The value reaches the reels through reelsToTrigger
    // when the symbols are repainted.
    reelToTrigger = -1;
    HandleSlotData* h = slotData();
    // Without a data holder the flags go to a temporary model, so the reel to trigger is still
    // worked out.
    std::shared_ptr<HandleSlotDataModel> model = h ? h->slotDataModel : std::make_shared<HandleSlotDataModel>();
    model->showFreeSpinsDialog = false;
    model->showExtraFreeSpinsDialog = false;
    if (SlotType::isTriggerFlagGame(currentSlotType)) {
        // These games go by the engine's trigger flag and not by counted scatters, and the reel is
        // fixed at index 2.
        if (spinData.pTrigger()) reelToTrigger = 2;
        return;
    }
    if (SlotType::isCinderline(currentSlotType)) return;
    if (scatterPositions.empty() || scatterInCurrentSpinStatistics.empty()) return;
    const auto& s = scatterInCurrentSpinStatistics.front();
    const std::int64_t count = s[0];
    const std::int64_t symbol = s[1];
    if (count <= 0) return;
    const auto at = scatterPositions.find(symbol);
    // The second scatter reel is read below, so at least two entries are needed.
    if (at == scatterPositions.end() || at->second.size() < 2) return;
    const std::vector<std::int64_t>& reelsWithScatter = at->second;
    if (count == 2) {
        bool lastReelHolds = false;
        if (!spinView.empty())
            for (std::int64_t cell : spinView.back()) lastReelHolds = lastReelHolds || cell == symbol;
        // With scatters on reels 0 and 1, reel 2 is the first that could bring the third. If the
        // last reel already holds one of the two, no later reel is left to wait for and the value
        // stays -1.
        if (!lastReelHolds) reelToTrigger = reelsWithScatter[1] + 1;
    } else if (count >= 3) {
        reelToTrigger = reelsWithScatter[1] + 1;
        const FreeSpinsSeries* series = freeSpinsSeries();
        // A series starts when none was running and the engine now has free games: last number -1
        // and 10 games show the start dialog. With 4 left from before, the same scatters show the
        // dialog for extra games.
        if ((series ? series->lastFreeSpinsNumber : -1) <= 0 && casinoFunc->getNumberOfFreeGames() > 0)
            model->showFreeSpinsDialog = true;
        else
            model->showExtraFreeSpinsDialog = true;
    }
    if (!model->showFreeSpinsDialog) return;
    // Runs only when a series starts; the dialog for extra games does not pass through here.
    if (FreeSpinsSeries* series = freeSpinsSeries()) series->onFreeSpinsDialog(*model, symbolImages);
}

void ReelsGenerationHelper::onSpinButtonClick(SlotState::State previousState, SlotState::State currentState,
                                              const SpinResponse* reply) {
    // The previous spin's animations go (and the symbols they covered come back).
    if (FreeSpinsGameAnimations* animations = controllerAnimations()) {
        HandleSlotData* h = slotData();
        animations->onSpinReply(h ? h->slotDataModel.get() : nullptr);
    }
    if (previousState == SlotState::State::Idle && currentState == SlotState::State::Spinning) {
        // Copied because the pointer belongs to the caller, while the reply is needed until the
        // spin ends.
        currentResponse = reply ? std::make_shared<SpinResponse>(*reply) : nullptr;
        if (reelsWrapperComponent) {
            reelsWrapperComponent->beforeRequestFakeSpin = false;
            // A change to Spinning without a reply leaves the wait flag set, so a failure reported
            // later can still release the spin.
            if (reply) reelsWrapperComponent->awaitingSpinReply = false;
        }
    }
}

// A failure reported after the reply has arrived, or reported twice, finds the wait flag cleared
// and changes nothing.
void ReelsGenerationHelper::onSpinReportFailed() {
    // This spin's reply will never come: the reels run out on the outcome already built and the
    // spin ends without a reply, so the spin control and the buttons come back.
    if (reelsWrapperComponent == nullptr || !reelsWrapperComponent->awaitingSpinReply) return;
    currentResponse.reset();
    reelsWrapperComponent->beforeRequestFakeSpin = false;
    reelsWrapperComponent->awaitingSpinReply = false;
}

// ---- end of the reel run ----

void ReelsGenerationHelper::OnSpinAnimationEnd() {
    FreeSpinsSeries* series = freeSpinsSeries();
    if (series == nullptr) return;
    // Some games let the series decide how the spin ends, including whether a free-spin animation
    // comes first. The others go straight to the spin end below.
    if (series->endsThroughCatchAnimation()) {
        checkFreeSpinsOnCatchAnimation();
        return;
    }
    // Cinderline with an animating symbol shows its lines first and marks a spin animation as
    // pending, which ends the spin a second time when it is done. Otherwise everything is shown at
    // once.
    if (SlotType::isCinderline(currentSlotType) && casinoFunc->getSpinData().pAnimateSymbolIsAnimating())
        spinAnimationHasEnded(true, false, false, false, true);
    else
        spinAnimationHasEnded(false, false, true, false, false);
}

// Raises the spin end with the given flags. A plain spin comes here once. A spin with a special
// animation comes twice: first with its animate flag set, then with both flags false from the
// animation's end.
void ReelsGenerationHelper::spinAnimationHasEnded(bool showLines, bool enableComponents, bool showAll,
                                                  bool animateCurrentFreeSpin, bool animateCurrentSpin) {
    // While a free-spin animation is pending the series data is still needed, so the reset waits
    // for the second call. It runs before the flags and counters are copied into the model.
    if (!animateCurrentFreeSpin) resetFreeSpinsDataOnEnd();
    HandleSlotData* h = slotData();
    if (h == nullptr || casinoFunc == nullptr) {
        rt::logError("ReelsGenerationHelper: the spin end has no slot data model or engine");
        return;
    }
    std::shared_ptr<HandleSlotDataModel> model = h->slotDataModel;
    model->lastReelAnimationEnded = true;
    const bool lastFreeGame = series_ && series_->isLastFreeGame;
    model->isLastFreeSpin = lastFreeGame;
    model->totalFreeSpinsMoneyWon = casinoFunc->getTotalFreeSpinsWonMoeny();
    model->animateCurrentFreeSpin = animateCurrentFreeSpin;
    model->animateCurrentSpin = animateCurrentSpin;
    model->spinData = casinoFunc->getSpinData();
    SlotEventData::isAnimationComplete = !animateCurrentFreeSpin && !animateCurrentSpin;
    // Holds the object's id and the world instead of this, so a callback that arrives after the
    // object is gone finds nothing and does nothing.
    const SlotUICallbacks::Action callback = [id = gameObject().id(), w = &world()] {
        rt::GameObject* o = w->get(id);
        ReelsGenerationHelper* self = o ? o->getComponent<ReelsGenerationHelper>() : nullptr;
        if (self == nullptr) return;
        self->afterSpinEndDelivered([id, w] {
            if (rt::GameObject* me = w->get(id))
                if (auto* b = me->getComponent<ReelsGenerationHelper>()) b->onSpinAnimationEndCallback();
        });
    };
    // The reply may be replaced while the end is delivered: keep this spin's.
    const std::shared_ptr<SpinResponse> reply = currentResponse;
    // A stack, because a listener may raise another spin end during this one. Each delivery sees
    // the flag it was raised with on top, and OnSpinEnd() reads it there.
    spinEndsBeingRaised_.push_back(animateCurrentFreeSpin || animateCurrentSpin);
    SlotUICallbacks::SetOnSpinEnd(spinWin, casinoFunc->getNumberOfFreeGames(), model, winners,
                                  globalSymbolsAllLines ? &*globalSymbolsAllLines : nullptr, lastFreeGame,
                                  casinoFunc->getTotalFreeSpinsWonMoeny(), showLines, enableComponents, showAll, callback,
                                  reply.get());
    spinEndsBeingRaised_.pop_back();
    // Only the outermost delivery runs the queued steps, when all listeners have seen the end.
    // Otherwise the follow-up, such as starting an animation, could run between two listeners.
    if (!spinEndsBeingRaised_.empty()) return;
    // A step may raise the next spin end (and queue steps of its own, run by that delivery).
    while (!afterSpinEnd_.empty()) {
        std::function<void()> step = std::move(afterSpinEnd_.front());
        // The step is moved out and removed before it runs, because it may add to this queue or
        // empty it itself.
        afterSpinEnd_.erase(afterSpinEnd_.begin());
        step();
    }
}

void ReelsGenerationHelper::afterSpinEndDelivered(std::function<void()> step) {
    // If the callback is called after the delivery is over, nothing is left to wait for and the
    // step runs at once.
    if (spinEndsBeingRaised_.empty()) return step();
    afterSpinEnd_.push_back(std::move(step));
}

// Ends the spin as a finished animation would. Without this second end, the win and level checks
// held back by the pending animation would not run.
void ReelsGenerationHelper::endOfSpinAnimationFallback(const char* what) {
    rt::logError(std::string("ReelsGenerationHelper: ") + what + "; the spin ends without its animation");
    if (HandleSlotData* h = slotData()) {
        h->slotDataModel->animateCurrentFreeSpin = false;
        h->slotDataModel->animateCurrentSpin = false;
    }
    spinAnimationHasEnded(false, true, false, false, false);
}

// Starts the animation announced by the spin end just delivered. With neither flag set, the spin
// is over after the button callback. A free-spin animation takes precedence over a spin animation.
void ReelsGenerationHelper::onSpinAnimationEndCallback() {
    SlotUICallbacks::SetOnEnableSpinButton();
    HandleSlotData* h = slotData();
    if (h == nullptr || casinoFunc == nullptr) return;
    std::shared_ptr<HandleSlotDataModel> model = h->slotDataModel;
    const rt::ObjectId self = gameObject().id();
    rt::World* w = &world();
    if (model->animateCurrentFreeSpin) {
        std::int64_t value = 0;
        // The extra value depends on the game: the chosen symbol for JadeCodex and MageLedger, the
        // number of free games for the SunGaze pair. A game outside this list has no such
        // animation, so its spin ends at once.
        switch (currentSlotType) {
            case N::JadeCodex:
            case N::MageLedger: value = casinoFunc->getJadeCodexGameSymbol(); break;
            case N::SunGaze:
            case N::SunGazeTwo: value = casinoFunc->getNumberOfFreeGames(); break;
            default:
                model->animateCurrentFreeSpin = false;
                spinAnimationHasEnded(false, true, false, false, false);
                return;
        }
        const std::string_view name = catalogEntry(currentSlotType).objectName;
        rt::GameObject* o = world().find(name);
        SlotMainBase* controller = o ? o->getComponent<SlotMainBase>() : nullptr;
        if (controller == nullptr) return endOfSpinAnimationFallback("no controller object for the free-spin animation");
        // The controller calls back when its animation is done, which leads to the second spin
        // end. The id is looked up then, since the scene may have gone in the meantime.
        controller->freeSpinsAnimationSprite(spinView, [self, w] {
            if (rt::GameObject* me = w->get(self))
                if (auto* b = me->getComponent<ReelsGenerationHelper>()) b->OnJDCFreeSpinsSpecialSymbolAnimationEnd();
        }, value);
        return;
    }
    if (model->animateCurrentSpin) {
        // Cinderline alone has a spin animation here; for any other game the flag is cleared and
        // the spin ends directly.
        if (!SlotType::isCinderline(currentSlotType)) {
            model->animateCurrentSpin = false;
            spinAnimationHasEnded(false, true, false, false, false);
            return;
        }
        const std::string_view name = catalogEntry(currentSlotType).objectName;
        rt::GameObject* o = world().find(name);
        SlotMainBase* controller = o ? o->getComponent<SlotMainBase>() : nullptr;
        if (controller == nullptr) return endOfSpinAnimationFallback("no controller object for the wild animation");
        controller->expandWildOnCatch(spinView, [self, w] {
            if (rt::GameObject* me = w->get(self))
                if (auto* b = me->getComponent<ReelsGenerationHelper>()) b->OnCloverSymbolAnimationEnd();
        }, casinoFunc->getSpinData());
    }
}

// Second end of the spin: the flag is cleared and the end raised with nothing pending, so
// OnSpinEnd() goes on to the win and level checks.
void ReelsGenerationHelper::OnJDCFreeSpinsSpecialSymbolAnimationEnd() {
    if (HandleSlotData* h = slotData()) h->slotDataModel->animateCurrentFreeSpin = false;
    spinAnimationHasEnded(false, true, false, false, false);
}

void ReelsGenerationHelper::OnCloverSymbolAnimationEnd() {
    if (HandleSlotData* h = slotData()) h->slotDataModel->animateCurrentSpin = false;
    spinAnimationHasEnded(false, true, false, false, false);
}

void ReelsGenerationHelper::OnSpinEnd(const std::shared_ptr<HandleSlotDataModel>& model, bool showLines,
                                      const SpinResponse* reply) {
    // A spin end raised here is judged by the flags it was raised with.
    const bool animationPending = !spinEndsBeingRaised_.empty()
                                      ? spinEndsBeingRaised_.back()
                                      : model && (model->animateCurrentFreeSpin || model->animateCurrentSpin);
    // The first of two ends stops here, so no dialog covers the animation; the end raised after it
    // gets through.
    if (animationPending) return;
    checkForLargeWin(showLines, reply);
}

void ReelsGenerationHelper::checkForLargeWin(bool, const SpinResponse* reply) {
    // A spin that ended without a reply has no win or level to check, so it goes straight to the
    // data change.
    if (reply == nullptr) return checkForLevel(nullptr);
    const std::int64_t bet = currentBet(0);
    const std::int64_t win = reply->data.spin.userData.current_win;
    // A bet of 0 (never chosen) makes no win large; a spin's dialog opens once.
    const bool shownAlready = !bigWinShownFor_.expired() && bigWinShownFor_.lock().get() == reply;
    // Large means at least ten times the bet: with a bet of 100, a win of 1000 opens the dialog
    // and 999 does not.
    if (bet > 0 && win >= 10 * bet && !shownAlready) {
        if (currentResponse.get() == reply) bigWinShownFor_ = currentResponse;
        // The dialog may stay open longer than the reply lives, so the level check that follows it
        // gets its own copy.
        auto keep = std::make_shared<SpinResponse>(*reply);
        const rt::ObjectId self = gameObject().id();
        rt::World* w = &world();
        SlotUICallbacks::SetOnShowWinAnimation([self, w, keep] {
            if (rt::GameObject* me = w->get(self))
                if (auto* b = me->getComponent<ReelsGenerationHelper>()) b->checkForLevel(keep.get());
        }, win);
        return;
    }
    checkForLevel(reply);
}

// Last step of the chain. A level-up is announced instead of the data change, and wasLevelShown
// keeps it from being announced again while it is set.
void ReelsGenerationHelper::checkForLevel(const SpinResponse* reply) {
    if (reply && reply->data.spin.levelData.levelUp) {
        if (!Api::wasLevelShown) SlotUICallbacks::SetOnLevelUp(*reply);
        Api::wasLevelShown = true;
        return;
    }
    SlotUICallbacks::SetOnSlotDataChange();
}

void ReelsGenerationHelper::OnBuyFreeSpinsClick() {
    if (reelsWrapperComponent) reelsWrapperComponent->beforeRequestFakeSpin = false;
    if (HandleSlotData* h = slotData()) h->resetSlotData();
}

void ReelsGenerationHelper::onShowWinAnimationClicked(std::int64_t) { SlotUICallbacks::SetOnSlotDataChange(); }

// ---- free-spin series ----

FreeSpinsSeries* ReelsGenerationHelper::freeSpinsSeries() {
    // Creates the series on first use and again when the engine or the game has changed. The
    // result points into series_, so it is valid until that is replaced or reset; fetch it anew
    // instead of keeping it.
    if (casinoFunc == nullptr) return nullptr;
    const auto game = currentSlotType;
    if (!series_ || &series_->casinoFunc() != casinoFunc || series_->game() != game) {
        FreeSpinsSeries next(*casinoFunc, game);
        // A change of engine or game keeps the three counters, so a running series goes on.
        // setup() resets series_ beforehand to avoid exactly this.
        if (series_) {
            next.lastFreeSpinsNumber = series_->lastFreeSpinsNumber;
            next.isStartingFreeGame = series_->isStartingFreeGame;
            next.isLastFreeGame = series_->isLastFreeGame;
        }
        series_.emplace(next);
        syncSeries();
    }
    return &*series_;
}

// Copies one way, from the series to the members. Writing to the members does not change the
// series, and the next sync overwrites it.
void ReelsGenerationHelper::syncSeries() {
    if (!series_) return;
    lastFreeSpinsNumber = series_->lastFreeSpinsNumber;
    isStartingFreeGame = series_->isStartingFreeGame;
    isLastFreeGame = series_->isLastFreeGame;
}

FreeSpinsAnimationWrapperComponent* ReelsGenerationHelper::displayAllWrapper() const {
    rt::GameObject* w = freeSpinsAnimationWrapper.valid() ? world().get(freeSpinsAnimationWrapper) : nullptr;
    return w ? w->getComponent<FreeSpinsAnimationWrapperComponent>() : nullptr;
}

// Finds the controller by the object name in the catalog. Null means that the object is absent,
// has no controller or has no free-spin animations, and the caller then skips them.
FreeSpinsGameAnimations* ReelsGenerationHelper::controllerAnimations() const {
    rt::GameObject* o = world().find(catalogEntry(currentSlotType).objectName);
    SlotMainBase* controller = o ? o->getComponent<SlotMainBase>() : nullptr;
    return controller ? controller->freeSpinsAnimations() : nullptr;
}

void ReelsGenerationHelper::generateReelsFreeSpinsHandler(bool buyFreeSpins) {
    FreeSpinsSeries* series = freeSpinsSeries();
    if (series == nullptr) return;
    // Gets the picture set of this spin together with the free-game pictures, and must therefore
    // run before the symbols are repainted.
    series->generateReelsFreeSpinsHandler(buyFreeSpins, spinSymbolImages, symbolFreeImages);
    syncSeries();
}

SymbolImages ReelsGenerationHelper::getFreeSpinsSymbolChooseAnimationImages() {
    FreeSpinsSeries* series = freeSpinsSeries();
    return series ? series->getFreeSpinsSymbolChooseAnimationImages(symbolImages) : SymbolImages{};
}

void ReelsGenerationHelper::checkFreeSpinsOnCatchAnimation() {
    FreeSpinsSeries* series = freeSpinsSeries();
    if (series == nullptr) return;
    // The series works out all five flags, so how such a spin ends is decided there; this method
    // passes them on in the same order.
    const SpinAnimationEnd e = series->checkFreeSpinsOnCatchAnimation(displayAllWrapper());
    spinAnimationHasEnded(e.showLines, e.enableComponents, e.showAll, e.animateCurrentFreeSpin, e.animateCurrentSpin);
}

void ReelsGenerationHelper::resetFreeSpinsDataOnEnd() {
    if (FreeSpinsSeries* series = freeSpinsSeries()) series->resetFreeSpinsDataOnEnd();
}
