// What every generated clip sounds like as the mixer plays it, judged from its samples: in the
// device's format, no sample at full scale, no click where it starts or ends, no offset, not
// silent, as long as a player expects that sound to last, and the small sounds (clicks, ticks,
// the count-up) quieter than the wins. Runs on SDL's dummy audio driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sdl/SdlAudioBackend.hpp"
#include "sound/Sounds.hpp"

namespace {

// Only Quiet and Loud take part in the loudness comparison at the end of the second test; a Normal
// clip is held to its length and the general limits alone.
enum class Level { Quiet, Normal, Loud };

struct Expected {
    std::string_view clip;
    double minSeconds, maxSeconds;
    Level level;
};

// What a player expects of each sound's length and weight.
constexpr Expected kExpected[] = {
    {sounds::kButtonClick, 0.03, 0.08, Level::Quiet},
    {sounds::kWheelTick, 0.02, 0.06, Level::Quiet},
    {sounds::kCountUp, 0.2, 1.0, Level::Quiet},
    {sounds::kReelsSpin, 0.2, 2.0, Level::Quiet},
    {sounds::kReelStop, 0.10, 0.20, Level::Normal},
    {sounds::kSpinStart, 0.2, 0.8, Level::Normal},
    {sounds::kSpinEnd, 0.1, 0.6, Level::Normal},
    {sounds::kAnticipation, 0.8, 3.0, Level::Normal},
    {sounds::kLineShow, 0.3, 1.2, Level::Normal},
    {sounds::kFreeSpinsSymbolPop, 0.1, 0.4, Level::Normal},
    {sounds::kFreeSpinsMoveSymbol, 0.2, 0.8, Level::Normal},
    {sounds::kCoinsCollect, 0.4, 1.5, Level::Normal},
    {sounds::kWheelWin, 0.8, 2.0, Level::Normal},
    {sounds::kBallRoll, 0.5, 2.0, Level::Normal},
    {sounds::kBallDrop, 1.0, 4.0, Level::Normal},
    {sounds::kFreeSpinsTrigger, 1.0, 3.0, Level::Loud},
    {sounds::kLevelUp, 1.0, 2.5, Level::Loud},
    {sounds::kWinBig, 1.5, 4.0, Level::Loud},
    {sounds::kWinMega, 1.5, 4.0, Level::Loud},
    {sounds::kWinSuper, 1.5, 4.0, Level::Loud},
};

// The channel count and rate of a WAV file's "fmt " chunk.
bool wavFormat(const std::filesystem::path& file, int& channels, int& rate, int& bits) {
    // A file that cannot be opened leaves the vector empty, so the loop below never starts and the
    // result is false.
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), {});
    const auto u16 = [&](std::size_t at) { return int(b[at] | (b[at + 1] << 8)); };
    const auto u32 = [&](std::size_t at) { return std::uint32_t(u16(at)) | std::uint32_t(u16(at + 2)) << 16; };
    // Chunks begin after the 12-byte RIFF header, and each step skips an 8-byte chunk header plus
    // the size it states. A 16-byte "fmt " chunk at 12 would put the next chunk at 36.
    for (std::size_t at = 12; at + 8 <= b.size(); at += 8 + u32(at + 4)) {
        if (std::string(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + 4)) != "fmt ") continue;
        // The bits field at 22 is the last one read and ends at 24, so this check covers the three
        // reads below.
        if (at + 24 > b.size()) return false;
        channels = u16(at + 10);
        rate = int(u32(at + 12));
        bits = u16(at + 22);
        return true;
    }
    return false;
}

class ClipQualityTest : public ::testing::Test {
protected:
    // SDL takes its driver from the environment when audio starts up, so the variable has to be
    // set before open.
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        audio_ = rt::sdl::SdlAudioBackend::open(sounds::folder());
        ASSERT_NE(audio_, nullptr) << "the dummy audio driver did not open";
    }
    std::unique_ptr<rt::sdl::SdlAudioBackend> audio_;
};

// The quality test walks kExpected, not kAllClips, so without this check a new clip could go
// unjudged.
TEST_F(ClipQualityTest, EveryClipIsExpected) {
    for (std::string_view clip : sounds::kAllClips)
        EXPECT_TRUE(std::any_of(std::begin(kExpected), std::end(kExpected), [&](const Expected& e) { return e.clip == clip; }))
            << clip << " has no expected length and level here";
}

TEST_F(ClipQualityTest, EveryClipIsInTheDeviceFormatUnclippedClickFreeAndAsLongAsItsSound) {
    const int ch = audio_->channels();
    // These are the neutral starts for a running maximum and minimum, as a peak lies between 0 and
    // 1.
    double loudestQuiet = 0.0, softestLoud = 1.0;
    for (const Expected& e : kExpected) {
        const std::string name(e.clip);
        SCOPED_TRACE(name);
        int fileChannels = 0, fileRate = 0, bits = 0;
        ASSERT_TRUE(wavFormat(std::filesystem::path(sounds::folder()) / (name + ".wav"), fileChannels, fileRate, bits));
        EXPECT_EQ(fileChannels, ch) << "the mixer converts every play";
        EXPECT_EQ(fileRate, audio_->rate()) << "the mixer resamples every play";
        EXPECT_EQ(bits, 16);

        const std::vector<std::int16_t> s = audio_->fileSamples(name);
        // More than one frame's worth of samples is needed before the division and the first and
        // last frame lookups below make sense.
        ASSERT_GT(s.size(), std::size_t(ch)) << "does not decode";
        const std::size_t frames = s.size() / std::size_t(ch);
        // Samples are interleaved, so time is counted in frames: 9600 samples on 2 channels at
        // 48000 Hz are 4800 frames, or 0.1 s.
        const double seconds = double(frames) / audio_->rate();
        EXPECT_GE(seconds, e.minSeconds);
        EXPECT_LE(seconds, e.maxSeconds);

        double peak = 0.0, sum = 0.0;
        for (std::int16_t v : s) {
            // The conversion to double comes before abs, so -32768 becomes exactly 1.0 without
            // integer trouble.
            peak = std::max(peak, std::abs(double(v)) / 32768.0);
            sum += v;
        }
        EXPECT_LT(peak, 0.9) << "at or near full scale: clips when mixed";  // about -1 dBFS
        EXPECT_GT(peak, 0.05) << "next to silent";                            // about -26 dBFS
        // The limit is a mean of about 164 steps out of 32768, taken over the samples of all
        // channels together.
        EXPECT_LT(std::abs(sum / double(s.size())) / 32768.0, 0.005) << "offset from zero";
        for (int c = 0; c < ch; ++c) {
            // 330 steps are about 1% of full scale. The first frame is the first ch samples and
            // the last frame the final ch samples, so every channel is checked at both ends.
            EXPECT_LT(std::abs(s[std::size_t(c)]), 330) << "starts with a click, channel " << c;
            EXPECT_LT(std::abs(s[s.size() - std::size_t(ch) + std::size_t(c)]), 330) << "ends with a click, channel " << c;
        }
        if (e.level == Level::Quiet) loudestQuiet = std::max(loudestQuiet, peak);
        if (e.level == Level::Loud) softestLoud = std::min(softestLoud, peak);
    }
    // This compares extremes across the whole table, so it must follow the loop: if the softest
    // win peaks at 0.5, the loudest quiet clip has to stay below 0.35.
    EXPECT_LT(loudestQuiet, softestLoud * 0.7) << "a click or a tick as loud as a win";
}

}  // namespace
