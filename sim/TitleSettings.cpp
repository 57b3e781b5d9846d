// Title rows applied to the engine's settings record.
#include "SlotFunc/CasinoSettings.hpp"
#include "sim/Titles.hpp"

namespace orv::sim {
namespace {

// Resolves a flag's field name to the address of that bool inside the given record, by a linear
// scan over pointers to members. The result points into `s`, so it is usable only while that
// record lives; an unknown name gives nullptr.
bool* flagField(SlotFunc::models::CasinoSettings& s, std::string_view name) {
    struct Entry {
        std::string_view name;
        bool SlotFunc::models::CasinoSettings::*field;
    };
    using S = SlotFunc::models::CasinoSettings;
    // Holds the eighteen names of kGameFlags and the six of kExtraFlags, spelled exactly as there.
    // A flag listed there but not here would make setFlag return false.
    static constexpr Entry kFields[] = {
        {"jadeCodex", &S::jadeCodex},
        {"flintSpray", &S::flintSpray},
        {"zenithFlame", &S::zenithFlame},
        {"mageLedger", &S::mageLedger},
        {"duneDawn", &S::duneDawn},
        {"rangerPlay", &S::rangerPlay},
        {"omnipathFruits", &S::omnipathFruits},
        {"omnipathFruitsTwo", &S::omnipathFruitsTwo},
        {"sunGaze", &S::sunGaze},
        {"sunGazeTwo", &S::sunGazeTwo},
        {"cinderline", &S::cinderline},
        {"cinderlineTallreach", &S::cinderlineTallreach},
        {"rangerPlay27", &S::rangerPlay27},
        {"TwinEdgeScatterGame", &S::TwinEdgeScatterGame},
        {"TwinEdgeScatterGameAntler", &S::TwinEdgeScatterGameAntler},
        {"cinderlineTallreachTrident", &S::cinderlineTallreachTrident},
        {"cinderlineRunestones", &S::cinderlineRunestones},
        {"zenithFlame27", &S::zenithFlame27},
        {"cinderlineWilds", &S::cinderlineWilds},
        {"fateAndFeralWilds", &S::fateAndFeralWilds},
        {"gildedMaiden", &S::gildedMaiden},
        {"helmSiege", &S::helmSiege},
        {"volleyFlash", &S::volleyFlash},
        {"sparkComets", &S::sparkComets},
    };
    for (const auto& e : kFields)
        if (e.name == name) return &(s.*(e.field));
    return nullptr;
}

}  // namespace

// Only switches on: flags set earlier in the same record stay set, so a record used for a second
// title carries both flags.
bool setFlag(SlotFunc::models::CasinoSettings& settings, std::string_view name) {
    bool* field = flagField(settings, name);
    if (!field) return false;
    *field = true;
    return true;
}

void applyTitle(SlotFunc::models::CasinoSettings& s, const TitleInfo& title) {
    s.pBinincrement(0);
    s.pFreeReelsSheetName(std::string(kFreeReelsSheet));
    s.pBaseReelsSheetName(std::string(kBaseReelsSheet));
    s.pBinSize(1);
    s.pGenerations(std::string(kControllerGenerations));
    s.pProgress(std::string(kControllerProgress));
    s.pBetInCoins(kControllerBetInCoins);
    s.pBruteForce(false);
    s.pGameName(std::string(title.gameName));
    s.pFileName(std::string(title.fileName));
    setFlag(s, title.flag);
    s.pFreeOff(title.freeOff);
    // An empty optional leaves the record's value alone, while a stored false is written: DuneDawn
    // writes false, JadeCodex writes nothing. The two settings below are written only when true,
    // so a false row keeps whatever the record held.
    if (title.wildsOff) s.pWildsOff(*title.wildsOff);
    if (title.allLines) s.pAllLines(true);
    if (title.reelsAreNotPerfect) s.pReelsAreNotPerfect(true);
}

}  // namespace orv::sim
