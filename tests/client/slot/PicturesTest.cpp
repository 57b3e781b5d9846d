// Every symbol of every game and every lobby picture is a picture file the build drew; a missing
// file falls back to the named tile with a warning instead of failing the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "SlotTestSupport.hpp"
#include "art/ArtFiles.hpp"
#include "lobby/SlotPictures.hpp"
#include "rt/Log.hpp"
#include "rt/ui/SpriteRenderer.hpp"
#include "slot/SlotCatalog.hpp"

namespace {

namespace fs = std::filesystem;

TEST(SlotPicturesTest, EverySymbolOfEveryGameShowsItsOwnPicture) {
    for (const SlotCatalogEntry& entry : slotCatalog()) {
        slottest::SlotScreen screen;
        ASSERT_TRUE(screen.open(entry.slotId)) << entry.objectName;
        SlotMainBase* game = screen.controller();
        ASSERT_NE(game, nullptr) << entry.objectName;
        const auto& names = game->casinoFunc->getSymbolNames();
        ASSERT_GE(game->symbolImages.size(), names.size()) << entry.objectName;
        std::vector<std::string> files;
        for (std::size_t i = 0; i < names.size(); ++i) {
            for (const rt::Sprite* s : {&game->symbolImages[i], &game->symbolFreeImages[i]}) {
                EXPECT_EQ(s->shape, rt::SpriteShape::Picture) << entry.objectName << " " << names[i];
                EXPECT_TRUE(fs::is_regular_file(s->file)) << s->file;
                EXPECT_EQ(s->size.x, 256.0f) << s->file << " is not a picture the build drew";
                EXPECT_EQ(s->label, names[i]);
            }
            files.push_back(game->symbolImages[i].file);
            EXPECT_NE(game->symbolImages[i].file, game->symbolFreeImages[i].file);
        }
        std::sort(files.begin(), files.end());
        EXPECT_EQ(std::adjacent_find(files.begin(), files.end()), files.end())
            << entry.objectName << ": two symbols share a picture";
    }
}

TEST(SlotPicturesTest, RunningSymbolsTrailAStreakThatEndsWhenTheReelsStop) {
    slottest::SlotScreen screen;
    ASSERT_TRUE(screen.open(1));
    const auto streaks = [&] {
        float longest = 0.0f;
        for (std::size_t r = 0; r < screen.reelCount(); ++r)
            for (rt::GameObject* symbol : screen.reel(r)->children())
                if (auto* g = symbol->child(0)->getComponent<rt::SpriteRenderer>())
                    longest = std::max(longest, g->streak());
        return longest;
    };
    float duringRun = 0.0f;
    screen.spin(slottest::SlotScreen::replyWithWin(0), 30, false,
                [&](std::int64_t) { duringRun = std::max(duringRun, streaks()); });
    EXPECT_GT(duringRun, 5.0f) << "running reels show no motion";
    screen.engine.runFrames(2);
    EXPECT_EQ(streaks(), 0.0f) << "a stopped symbol keeps its trail";
}

TEST(SlotPicturesTest, EveryLobbyGameHasItsPictureAndAMissingPictureFallsBackWithAWarning) {
    for (const lobby::SlotPicture& p : lobby::kSlotPictures) {
        const rt::Sprite s = art::pictureOr(art::lobbyFile(p.gameObject),
                                            rt::Sprite::tile(std::string(p.gameObject), {}, std::string(p.title)));
        EXPECT_EQ(s.shape, rt::SpriteShape::Picture) << p.gameObject;
        EXPECT_EQ(s.name, p.gameObject);
        EXPECT_EQ(s.label, p.title);
    }

    std::vector<std::string> warnings;
    auto previous = rt::setLogSink([&](rt::LogLevel level, std::string_view line) {
        if (level == rt::LogLevel::Warning) warnings.emplace_back(line);
    });
    const rt::Sprite tile = rt::Sprite::tile("Golden Goose", rt::Color::rgba8(200, 80, 70), "Golden Goose", "WILD");
    const rt::Sprite s = art::pictureOr(art::symbolFile("NoSuchGameCSV", "Golden Goose"), tile);
    rt::setLogSink(previous);
    EXPECT_EQ(s, tile);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Golden Goose"), std::string::npos) << warnings[0];
    EXPECT_EQ(art::fileName("Captain Flint's"), "Captain_Flint_s");
    EXPECT_EQ(art::gameFolderName("GameSettings/JadeCSV/"), "JadeCSV");
}

}  // namespace
