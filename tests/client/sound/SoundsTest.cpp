// The client's sounds: every clip the code and the scenes ask for has a generated file that the
// mixer decodes, a missing file falls back to a tone with a warning, and nothing plays with the
// sound switch off. Runs on SDL's dummy audio driver (no device needed).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "rt/Engine.hpp"
#include "rt/GameObject.hpp"
#include "rt/Log.hpp"
#include "rt/SceneManager.hpp"
#include "rt/World.hpp"
#include "rt/ui/AudioBackend.hpp"
#include "rt/ui/AudioSource.hpp"
#include "rt/ui/Button.hpp"
#include "sdl/SdlAudioBackend.hpp"
#include "slot/scenes/SlotScenes.hpp"
#include "slothub/SlotUICallbacks.hpp"
#include "sound/GameSounds.hpp"
#include "sound/ReelSpinSound.hpp"
#include "sound/Sounds.hpp"
#include "state/UserPrefs.hpp"

namespace {

// Collects warnings for as long as it lives; lines of other levels are dropped meanwhile. The sink
// holds a pointer to this object, so it must stay where it was constructed.
struct LogCapture {
    std::vector<std::string> warnings;
    rt::LogSink previous;
    LogCapture() {
        previous = rt::setLogSink([this](rt::LogLevel level, std::string_view line) {
            if (level == rt::LogLevel::Warning) warnings.emplace_back(line);
        });
    }
    // Putting the earlier sink back keeps later log lines from reaching a destroyed object.
    ~LogCapture() { rt::setLogSink(previous); }
};

// The tests only raise the event and need no reply, so a default-constructed callback is enough.
const SlotUICallbacks::OnSpinBeforeApiRequestCallback kNoReply;

class SoundsTest : public ::testing::Test {
protected:
    // The switch is turned on because an unset preference reads 0, which means no sound. The
    // silent backend is shared by the tests, so its log is emptied before each one.
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        UserPrefs::AudioSettings.set(1);
        rt::silentAudio().clearLog();
    }
    // A test may have made a local backend current, and that object is already gone when TearDown
    // runs, so the pointer is dropped before anything else can play.
    void TearDown() override { rt::AudioBackend::setCurrent(nullptr); }
    // Gives the clip names the silent backend was asked for, in playing order and with repeats
    // kept.
    static std::vector<std::string> silentLog() {
        std::vector<std::string> out;
        for (const auto& p : rt::silentAudio().played()) out.push_back(p.clip);
        return out;
    }
};

TEST_F(SoundsTest, EveryClipHasAGeneratedFileThatTheMixerDecodesAndPlays) {
    const std::filesystem::path folder = sounds::folder();
    // The capture starts before open, so a warning given while opening also fails the test.
    LogCapture log;
    auto audio = rt::sdl::SdlAudioBackend::open(folder.string());
    ASSERT_NE(audio, nullptr) << "the dummy audio driver did not open";
    for (std::string_view clip : sounds::kAllClips) {
        const std::string name(clip);
        const auto file = folder / (name + ".wav");
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        // 44 bytes is the header of a plain PCM WAV file; the other 1000 ask for at least some
        // sound data.
        EXPECT_GT(std::filesystem::file_size(file), 44u + 1000u) << name << ": no more than a header";
        EXPECT_TRUE(audio->hasFile(name)) << name << " does not decode";
        EXPECT_GT(audio->play(name, 0.5f, false), 0) << name;
    }
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.warnings.empty()) << log.warnings.front();
}

TEST_F(SoundsTest, AMissingOrBrokenFilePlaysAToneWithOneWarning) {
    const auto dir = std::filesystem::temp_directory_path() / "orv-sounds-test";
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the backend opens the folder.
    std::ofstream(dir / "broken.wav") << "RIFF not a wave file";
    LogCapture log;
    auto audio = rt::sdl::SdlAudioBackend::open(dir.string());
    ASSERT_NE(audio, nullptr);
    // Two clips played twice make four plays but must give two warnings. The order of the list
    // matters, as the first warning is expected to name "absent".
    for (const char* clip : {"absent", "broken"}) {
        EXPECT_FALSE(audio->hasFile(clip)) << clip;
        EXPECT_GT(audio->play(clip, 1.0f, false), 0) << clip << ": the tone stands in";
        EXPECT_GT(audio->play(clip, 1.0f, false), 0) << clip;
    }
    ASSERT_EQ(log.warnings.size(), 2u);  // one per clip, not per play
    EXPECT_NE(log.warnings[0].find("absent"), std::string::npos) << log.warnings[0];
    std::filesystem::remove_all(dir);
}

TEST_F(SoundsTest, WithoutAnAudioDeviceTheClientStaysSilentAndCarriesOn) {
    ::setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
    // The driver name set above does not exist, so open has to return null with a single warning
    // instead of throwing.
    LogCapture log;
    EXPECT_EQ(rt::sdl::SdlAudioBackend::open(sounds::folder()), nullptr);
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find("no audio"), std::string::npos) << log.warnings[0];
    // Nothing was made current: the silent backend takes every sound.
    EXPECT_GT(sounds::play(sounds::kReelStop), 0);
    EXPECT_EQ(silentLog(), std::vector<std::string>{"slot_reelStop"});
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_NE(rt::sdl::SdlAudioBackend::open(sounds::folder()), nullptr) << "a failed open leaves the next one free";
}

TEST_F(SoundsTest, EverySoundTheSlotSceneAsksForIsAKnownClip) {
    rt::Engine engine;
    registerSlotScenes(engine.scenes());
    engine.scenes().loadSceneNow(std::string(kSlotSceneName), rt::LoadSceneMode::Additive);
    // A set keeps one entry per clip, however many sources share it.
    std::set<std::string> asked;
    for (rt::GameObject* o : engine.world().allObjects(true))
        if (auto* a = o->getComponent<rt::AudioSource>()) asked.insert(a->clip());
    // These three are required by name; otherwise a scene with no sources would leave the set
    // empty and the loop below would pass without checking anything.
    for (std::string_view c : {sounds::kReelStop, sounds::kLineShow, sounds::kFreeSpinsSymbolPop})
        EXPECT_TRUE(asked.count(std::string(c))) << c << " is not played by the slot scene";
    for (const std::string& clip : asked) EXPECT_TRUE(sounds::isKnownClip(clip)) << clip << " has no sound file";
}

TEST_F(SoundsTest, GameEventsAndButtonsPlayTheirClipsOnlyWithSoundOn) {
    // Nothing below calls this object; it only has to be alive while the events are raised.
    sounds::GameSounds game;
    rt::Engine engine;
    rt::Button& button = engine.world().createObject("Button").addComponent<rt::Button>();
    using S = SlotState::State;
    // Raised with the sound on, the four events and the click give three clips, as both spin-click
    // events stay silent. The win classes 1, 51 and 101 then add win_big, win_mega and win_super.
    const auto raise = [&] {
        SlotUICallbacks::Slot_OnSpinBeforeApiRequest.emit(kNoReply, false);         // the reels set going
        SlotUICallbacks::Slot_OnSpinClick.emit(S::Idle, S::Spinning, nullptr);   // the reply: no second start
        SlotUICallbacks::Slot_OnSpinClick.emit(S::Spinning, S::Stop, nullptr);   // a stop press: no start sound
        SlotUICallbacks::Slot_OnSpinAnimationEnd.emit();
        button.click();
        sounds::play(sounds::winClassClip(1));
        sounds::play(sounds::winClassClip(51));
        sounds::play(sounds::winClassClip(101));
    };
    raise();
    EXPECT_EQ(silentLog(), (std::vector<std::string>{"slot_spinStart", "slot_spinEnd", "ui_click", "win_big", "win_mega",
                                                     "win_super"}));
    rt::silentAudio().clearLog();
    UserPrefs::AudioSettings.set(0);
    raise();
    // 0 is the answer for a sound that was not started; real voices are above 0.
    EXPECT_EQ(sounds::loop(sounds::kCountUp), 0);
    EXPECT_TRUE(silentLog().empty());
}

// Records what the reels' loop asks of the mixer.
class RecordingAudio final : public rt::AudioBackend {
public:
    // Hands out a new voice number per call and remembers its volume. Only loops count as playing,
    // so a one-shot sound reports false from isPlaying at once.
    int play(const std::string& clip, float volume, bool loop) override {
        clips.push_back(clip);
        volumes[next] = volume;
        if (loop) playing.insert(next);
        return next++;
    }
    // Stopping an unknown or already stopped voice does nothing, and the last volume stays
    // readable afterwards.
    void stop(int voice) override { playing.erase(voice); }
    bool isPlaying(int voice) const override { return playing.count(voice) != 0; }
    void setVolume(int voice, float volume) override { volumes[voice] = volume; }
    std::vector<std::string> clips;
    std::map<int, float> volumes;
    std::set<int> playing;
    // Numbering starts at 1 because 0 stands for no voice.
    int next = 1;
};

TEST_F(SoundsTest, TheReelsLoopFromTheSpinToTheLastStopGettingQuieterAsReelsStop) {
    // Declared before the engine so that it is destroyed after it, and components can still reach
    // the current backend while the engine goes down.
    RecordingAudio audio;
    rt::AudioBackend::setCurrent(&audio);
    rt::Engine engine;
    rt::GameObject& holder = engine.world().createObject("SlotAudio");
    holder.addComponent<sounds::ReelSpinSound>();
    // One frame passes between adding the component and the first event, giving it the chance to
    // start up.
    engine.runFrames(1);
    using H = SlotUICallbacks;
    H::Slot_OnSpinBeforeApiRequest.emit(kNoReply, false);
    ASSERT_EQ(audio.clips, std::vector<std::string>{"slot_reelsSpin"});
    // The first play on a fresh RecordingAudio gets voice 1; the second spin below gets voice 2.
    const int voice = 1;
    EXPECT_TRUE(audio.isPlaying(voice));
    EXPECT_EQ(audio.volumes[voice], 0.0f) << "swells in under the start sound";
    engine.runFrames(60);
    // The level reached after 60 frames is the yardstick: two reel stops must bring it under 90%
    // of this, yet not to silence.
    const float full = audio.volumes[voice];
    EXPECT_GT(full, 0.0f);
    H::Slot_OnReelStop.emit();
    H::Slot_OnReelStop.emit();
    engine.runFrames(60);
    EXPECT_LT(audio.volumes[voice], full * 0.9f);
    EXPECT_GT(audio.volumes[voice], 0.0f);
    H::Slot_OnSpinAnimationEnd.emit();
    // No frame runs between the event and this check, so the loop has to end with the event itself
    // and not through a fade.
    EXPECT_FALSE(audio.isPlaying(voice));

    // Leaving the screen mid-spin ends the loop; with the switch off nothing starts.
    H::Slot_OnSpinBeforeApiRequest.emit(kNoReply, false);
    EXPECT_TRUE(audio.isPlaying(2));
    engine.world().destroy(holder);
    engine.runFrames(1);
    EXPECT_FALSE(audio.isPlaying(2));
    rt::GameObject& again = engine.world().createObject("SlotAudio");
    again.addComponent<sounds::ReelSpinSound>();
    engine.runFrames(1);
    UserPrefs::AudioSettings.set(0);
    H::Slot_OnSpinBeforeApiRequest.emit(kNoReply, false);
    // The two clips are the loops of the two earlier spins; the spin with the switch off must add
    // none.
    EXPECT_EQ(audio.clips.size(), 2u);
}

TEST_F(SoundsTest, TurningTheSwitchOffStopsTheLoopsStillRunning) {
    const int count = sounds::loop(sounds::kCountUp);
    const int roll = sounds::loop(sounds::kBallRoll);
    // The same clip is looped twice on purpose: stopping this voice must leave the other one,
    // roll, running.
    const int stopped = sounds::loop(sounds::kBallRoll);
    sounds::stop(stopped);
    ASSERT_TRUE(rt::silentAudio().isPlaying(count) && rt::silentAudio().isPlaying(roll));
    // One of the three loops has already been stopped by hand, so this call also has to cope with
    // a voice that is no longer running.
    sounds::stopLoops();
    EXPECT_FALSE(rt::silentAudio().isPlaying(count));
    EXPECT_FALSE(rt::silentAudio().isPlaying(roll));
    sounds::stop(count);  // its owner stopping it later is harmless
}

}  // namespace
