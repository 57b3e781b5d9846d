// The sound generator run by the build: writes one 16-bit stereo WAV file at the mixer's rate
// per clip of sounds::kAllClips into the folder given as its argument, each made by its recipe
// (SoundRecipes.cpp) with our own synthesiser (Synth.cpp), so the client ships no recorded audio.
//   orv_soundgen <folder>        exits 1 when a clip has no recipe or a file cannot be written
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sound/SoundClips.hpp"
#include "sound/SoundRecipes.hpp"

namespace {

bool writeWav(const std::filesystem::path& path, const std::vector<std::int16_t>& pcm) {
    std::ofstream out(path, std::ios::binary);
    const auto u32 = [&](std::uint32_t v) {
        const unsigned char b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
        out.write(reinterpret_cast<const char*>(b), 4);
    };
    const auto u16 = [&](std::uint16_t v) {
        const unsigned char b[2] = {std::uint8_t(v), std::uint8_t(v >> 8)};
        out.write(reinterpret_cast<const char*>(b), 2);
    };
    constexpr std::uint16_t channels = sounds::Synth::kChannels;
    constexpr std::uint32_t rate = sounds::Synth::kRate;
    const std::uint32_t dataBytes = std::uint32_t(pcm.size() * 2);
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(channels);
    u32(rate);
    u32(rate * channels * 2);
    u16(std::uint16_t(channels * 2));
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (std::int16_t s : pcm) u16(std::uint16_t(s));
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: orv_soundgen <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const auto& all = sounds::soundRecipes();
    int failures = 0;
    for (std::string_view name : sounds::kAllClips) {
        const auto it = all.find(name);
        if (it == all.end()) {
            std::fprintf(stderr, "orv_soundgen: no recipe for \"%.*s\"\n", int(name.size()), name.data());
            ++failures;
            continue;
        }
        const auto path = folder / (std::string(name) + ".wav");
        if (!writeWav(path, sounds::render(it->second).pcm())) {
            std::fprintf(stderr, "orv_soundgen: cannot write %s\n", path.string().c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
