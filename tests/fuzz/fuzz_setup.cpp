// SetupGame over six sheets cut from the input at form feeds, written to a scratch directory;
// a game that sets up is also played for a few spins. Only SetupError may come out.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "SlotFunc/CasinoFunc.hpp"

namespace {
const std::string& scratch() {
    static const std::string dir = [] {
        auto path = std::filesystem::temp_directory_path() / ("slotfunc-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path.string() + "/";
    }();
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* sheets[] = {"Summary", "Symbols", "Paytable", "Lines", "BaseReels", "FreeSpinsReels"};
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const bool allLines = size > 0 && (data[0] & 1);
    for (const char* sheet : sheets) {
        const size_t cut = rest.find('\f');
        const std::string_view text = rest.substr(0, cut);
        std::ofstream(scratch() + sheet + ".csv", std::ios::binary | std::ios::trunc)
            .write(text.data(), static_cast<std::streamsize>(text.size()));
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    }
    SlotFunc::CasinoSettings settings;
    settings.pJadeCodex(true);
    settings.pAllLines(allLines);
    settings.pBaseReelsSheetName("BaseReels");
    settings.pFreeReelsSheetName("FreeSpinsReels");
    SlotFunc::CasinoFunc engine(1);
    engine.setLogSink([](const std::string&) {});
    engine.setResourceFolderOverride(scratch());
    try {
        engine.SetupGame(settings, false);
    } catch (const SlotFunc::SetupError&) {
        return 0;
    }
    // Keep huge definitions from turning the run into a time-out.
    if (static_cast<int64_t>(engine.numberOfReels) * engine.numberOfRows > 400 || engine.numberOfLines > 200) return 0;
    for (int i = 0; i < 8; ++i) engine.spinButtonClick(false);
    engine.forceScatterAll();
    engine.spinButtonClick(true);
    return 0;
}
