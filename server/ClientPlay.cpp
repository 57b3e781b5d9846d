#include "server/ClientPlay.hpp"

#include "SlotFunc/CasinoFunc.hpp"
#include "server/Titles.hpp"
#include "sim/Titles.hpp"

#include <nlohmann/json.hpp>

namespace orvanta::server {

ClientPlay::ClientPlay(const Title& title, const std::string& assetsRoot, std::uint32_t seed)
    : title_(title), engine_(std::make_unique<SlotFunc::CasinoFunc>(static_cast<std::int32_t>(seed))) {
    SlotFunc::CasinoSettings settings;
    orv::sim::applyTitle(settings, *title.engine());
    auto& e = *engine_;
    e.setLogSink([](const std::string&) {});
    e.setAssetsRoot(assetsRoot);
    e.setShouldBeAWInRandom(std::make_unique<SlotFunc::helper::TimeSeededRandom>(seed * 7919ULL + 1));
    auto counter = std::make_shared<std::uint64_t>(seed);
    e.setPlatformRandomFactory([counter] {
        return std::make_unique<SlotFunc::helper::TimeSeededRandom>(++*counter * 104729ULL);
    });
    e.SetupGame(settings, false);
}

ClientPlay::~ClientPlay() = default;

std::int32_t ClientPlay::freeGamesLeft() const { return engine_->getNumberOfFreeGames(); }

std::string ClientPlay::specialData() const {
    const auto& e = *engine_;
    if (e.jadeCodex || e.mageLedger) return std::to_string(e.getJadeCodexGameSymbol());
    if (e.flintSpray || e.duneDawn || e.TwinEdgeScatterGame || e.TwinEdgeScatterGameAntler)
        return e.getFlintSpraySpecialData();
    if (e.omnipathFruits || e.omnipathFruitsTwo || e.sunGaze || e.sunGazeTwo)
        return e.getAllLinesSpecialData();
    return "";
}

SpinRequest ClientPlay::next(std::int64_t bet, bool buy) {
    auto& e = *engine_;
    const std::int32_t owed = e.getNumberOfFreeGames();
    if (owed == 0) seriesBet_ = bet;
    e.setBetInCoins(seriesBet_);
    if (buy && owed == 0) e.forceScatterAll();
    e.spinButtonClick(buy && owed == 0);
    const std::int32_t left = e.getNumberOfFreeGames();
    if (owed == 0 && left > 0) {
        // A series starts: the reel controller chooses or stores the series' special data.
        if (e.jadeCodex || e.mageLedger) e.getNumberOfRandomSymbolsForJadeCodexFreeGame(5);
        else if (e.flintSpray || e.duneDawn) e.setFlintSpraySpecialData("x3");
        else if (e.TwinEdgeScatterGame || e.TwinEdgeScatterGameAntler) e.setFlintSpraySpecialData("both sides pay");
        else if (e.omnipathFruits || e.omnipathFruitsTwo || e.sunGaze || e.sunGazeTwo) e.setAllLinesSpecialData("alllines");
    }
    SpinRequest s;
    s.slot_id = title_.id;
    s.bet = seriesBet_;
    s.win = e.getSpinWin();
    s.extras_data = nlohmann::json(e.getSpinViewReal()).dump();
    s.number_of_free_spins_left = left;
    s.is_free_spin = left > 0;
    s.free_spins_data = specialData();
    s.total_free_spins_money_won = e.getTotalFreeSpinsWonMoeny();
    if (owed > 0 && left == 0) {
        // The last free game: the controller clears the series' data after reporting it.
        e.resetJadeCodexGameSymbol();
        e.resetFlintSpraySpecialData();
        e.resetAllLinesSpecialData();
    }
    return s;
}

}  // namespace orvanta::server
