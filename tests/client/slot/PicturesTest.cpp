// Every symbol of every game and every lobby picture is a picture file the build drew; a missing
// file falls back to the named tile with a warning instead of failing the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "SlotTestSupport.hpp"
#include "art/ArtFiles.hpp"
#include "art/Style.hpp"
#include "rt/Engine.hpp"
#include "rt/render/DrawList.hpp"
#include "rt/render/SceneWalk.hpp"
#include "rt/ui/Button.hpp"
#include "rt/ui/Image.hpp"
#include "rt/ui/PictureFile.hpp"
#include "lobby/SlotPictures.hpp"
#include "rt/Log.hpp"
#include "rt/ui/SpriteRenderer.hpp"
#include "slot/SlotCatalog.hpp"

namespace {

namespace fs = std::filesystem;

// Opens each catalogue game on a screen of its own and uses the position in the engine's name list
// as the index into both picture lists: name i must match the label of symbolImages[i] and of
// symbolFreeImages[i]. A symbol that fell back to its tile fails on the shape.
TEST(SlotPicturesTest, EverySymbolOfEveryGameShowsItsOwnPicture) {
    for (const SlotCatalogEntry& entry : slotCatalog()) {
        slottest::SlotScreen screen;
        ASSERT_TRUE(screen.open(entry.slotId)) << entry.objectName;
        SlotMainBase* game = screen.controller();
        ASSERT_NE(game, nullptr) << entry.objectName;
        const auto& names = game->casinoFunc->getSymbolNames();
        // The list may be longer than the names, but a shorter one has to stop the test here,
        // before the loop indexes past its end.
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
        // Sorting puts equal paths side by side, so one pass finds a repeat: a, b, a becomes a, a,
        // b. Only the plain pictures are in the list; the free ones are compared just with their
        // own symbol's plain picture.
        EXPECT_EQ(std::adjacent_find(files.begin(), files.end()), files.end())
            << entry.objectName << ": two symbols share a picture";
    }
}

// The blur is measured in two places on the same frames, on the symbols' renderers and in the draw
// list made from them, so a failure tells whether the blur was never set or was lost on the way to
// drawing.
TEST(SlotPicturesTest, RunningSymbolsAreDrawnBlurredAndFadeBackToSharpWhenTheReelsStop) {
    slottest::SlotScreen screen;
    ASSERT_TRUE(screen.open(1));
    // Returns the largest blur over all reels, read from the renderer on each symbol's first
    // child; symbols without one are skipped. With the flag set it also checks, for each symbol
    // blurred at that moment, that the blurred file exists.
    const auto longestBlur = [&](bool wantBlurredFile) {
        float longest = 0.0f;
        for (std::size_t r = 0; r < screen.reelCount(); ++r)
            for (rt::GameObject* symbol : screen.reel(r)->children())
                if (auto* g = symbol->child(0)->getComponent<rt::SpriteRenderer>()) {
                    longest = std::max(longest, g->blur());
                    if (wantBlurredFile && g->blur() > 0.0f) {
                        EXPECT_TRUE(fs::is_regular_file(g->sprite().blurredFile)) << g->sprite().blurredFile;
                    }
                }
        return longest;
    };
    float duringRun = 0.0f;
    float drawnBlur = 0.0f;
    screen.spin(slottest::SlotScreen::replyWithWin(0), 30, false, [&](std::int64_t) {
        // The peak over the whole spin is kept, because the blur is back at zero by the end and a
        // single sample could miss full speed.
        duringRun = std::max(duringRun, longestBlur(true));
        rt::DrawList list;
        rt::collectDrawList(screen.engine.world(), list);
        for (const rt::DrawItem& it : list.items) drawnBlur = std::max(drawnBlur, it.blur);
    });
    EXPECT_FLOAT_EQ(duringRun, 1.0f) << "reels at full speed are not drawn blurred";
    EXPECT_FLOAT_EQ(drawnBlur, 1.0f) << "the draw list does not carry the blur";
    // Right after the last stop the blur fades; 0.3 s later every symbol is sharp.
    screen.engine.runFor(0.3);
    // The search starts at zero and only goes up, so an exact zero means that no symbol has any
    // blur left.
    EXPECT_EQ(longestBlur(false), 0.0f) << "a stopped symbol stays blurred";
}

TEST(SlotPicturesTest, EveryStylePictureExistsAndAMissingOneFallsBackWithAWarning) {
    // The list of style pictures depends on the game folders, so every game is opened once just to
    // read its folder name.
    std::vector<std::string> folders;
    for (const SlotCatalogEntry& entry : slotCatalog()) {
        slottest::SlotScreen screen;
        ASSERT_TRUE(screen.open(entry.slotId)) << entry.objectName;
        folders.push_back(art::gameFolderName(screen.controller()->casinoFunc->getResourceFolder()));
    }
    // The dialogs' pictures are among them: the wheel, the tickets of every type, coin, badges, tabs.
    std::vector<std::string> names;
    for (const art::StylePicture& p : art::stylePictures(folders)) names.push_back(p.name);
    std::vector<std::string> dialogPictures = {"wheel-disc", "wheel-label", "wheel-pointer", "coin", "badge",
                                               "badge-ticket", "tab-idle", "tab-hover", "tab-active"};
    for (int k = 0; k < art::kTicketTypes; ++k) {
        dialogPictures.push_back(art::ticketName(k, true));
        dialogPictures.push_back(art::ticketName(k, false));
    }
    for (const std::string& n : dialogPictures)
        EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n << " is not a style picture";
    for (const art::StylePicture& p : art::stylePictures(folders)) {
        const std::string file = art::styleFile(p.name);
        ASSERT_TRUE(fs::is_regular_file(file)) << file;
        const auto size = rt::pngSize(file);
        ASSERT_TRUE(size.has_value()) << file;
        // The two borders must leave a strip between them: on a picture 100 wide, 50 and 50 fail
        // while 49 and 50 pass.
        EXPECT_LT(p.border.left + p.border.right, size->x) << file << ": borders wider than the picture";
        EXPECT_LT(p.border.top + p.border.bottom, size->y) << file;
        // The sprite passed in is the fallback. The result must take shape and border from the
        // picture but keep the fallback's name, so code that looks sprites up by name still finds
        // them.
        const rt::Sprite s = art::stylePicture(p.name, rt::Sprite::rect("Generated", rt::Color::white()));
        EXPECT_EQ(s.shape, rt::SpriteShape::Picture) << p.name;
        EXPECT_EQ(s.border, p.border) << p.name;
        EXPECT_EQ(s.name, "Generated");
    }

    // A button gets its family's picture and the pressed and disabled ones.
    rt::Engine engine;
    rt::GameObject& o = engine.world().createObject("OkButton");
    o.addComponent<rt::Image>();
    auto& button = o.addComponent<rt::Button>();
    // The family follows from the panel's colour, not its name: 200, 60, 60 gives the red
    // pictures, as 240, 176, 40 gives gold below.
    art::styleButton(o, rt::Sprite::panel("OkButton", rt::Color::rgba8(200, 60, 60)), false);
    EXPECT_EQ(o.getComponent<rt::Image>()->sprite().file, art::styleFile("button-red-normal"));
    EXPECT_TRUE(button.hasStatePictures());
    button.setInteractable(false);
    ASSERT_NE(button.statePicture(), nullptr);
    EXPECT_EQ(button.statePicture()->file, art::styleFile("button-red-disabled"));
    EXPECT_EQ(art::buttonFamily(rt::Color::rgba8(240, 176, 40)), "gold");

    std::vector<std::string> warnings;
    // Collects warnings only, copying each line because the view need not outlive the call.
    auto previous = rt::setLogSink([&](rt::LogLevel level, std::string_view line) {
        if (level == rt::LogLevel::Warning) warnings.emplace_back(line);
    });
    const rt::Sprite generated = rt::Sprite::panel("Dialog", rt::Color::rgba8(28, 22, 48), "TITLE");
    const rt::Sprite s = art::stylePicture("no-such-style", generated);
    const rt::Sprite frame = art::reelFrame("NoSuchGameCSV", generated);
    // A ticket type without a picture keeps the shop's generated ticket.
    const rt::Sprite generatedTicket = rt::Sprite::panel("Ticket9", rt::Color::rgba8(70, 160, 90), "FREE SPINS");
    const rt::Sprite ticket = art::stylePicture(art::ticketName(9, true), generatedTicket);
    // Restored before any check: the sink refers to the local list, and a failing ASSERT leaves
    // the test at once.
    rt::setLogSink(previous);
    EXPECT_EQ(s, generated);
    EXPECT_EQ(frame, generated);
    EXPECT_EQ(ticket, generatedTicket);
    // One warning for each of the three missing pictures, in call order: style, reel frame,
    // ticket. That is why the ticket is looked for at index 2.
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_NE(warnings[0].find("no-such-style"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[2].find("ticket-9"), std::string::npos) << warnings[2];
}

TEST(SlotPicturesTest, EveryLobbyGameHasItsPictureAndAMissingPictureFallsBackWithAWarning) {
    for (const lobby::SlotPicture& p : lobby::kSlotPictures) {
        // Name and label come from the tile given as fallback and must survive the switch to the
        // picture, so only the shape shows that the file was found.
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
    // The whole sprite is compared, so the fallback has to come back unchanged, with its colour
    // and both texts.
    EXPECT_EQ(s, tile);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Golden Goose"), std::string::npos) << warnings[0];
    // The space and the apostrophe each become an underscore.
    EXPECT_EQ(art::fileName("Captain Flint's"), "Captain_Flint_s");
    // Only the last folder of the path is kept, without its closing slash.
    EXPECT_EQ(art::gameFolderName("GameSettings/JadeCSV/"), "JadeCSV");
}

}  // namespace
