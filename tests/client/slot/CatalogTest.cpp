/*
 * Checks the client's slot catalog, the title table it must agree with, and the arithmetic that
 * places symbols on a reel. Both tables are walked by the same index, so their order matters:
 * entry i must have the slot type value i. Slot ids are a separate numbering with gaps, and they
 * are looked up through catalogEntryForSlotId.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "sim/Titles.hpp"
#include "slot/SlotCatalog.hpp"
#include "slot/SymbolLayout.hpp"

namespace {

// The client's catalog and the title table shared with the simulator describe the same games.
TEST(SlotCatalogTest, AgreesWithTheTitleTableAndCoversEveryGameOnce) {
    std::set<std::int32_t> slotIds;
    ASSERT_EQ(slotCatalog().size(), orv::sim::titles().size());
    for (std::size_t i = 0; i < slotCatalog().size(); ++i) {
        const SlotCatalogEntry& e = slotCatalog()[i];
        const orv::sim::TitleInfo& t = orv::sim::titles()[i];
        EXPECT_EQ(SlotType::value(e.type), static_cast<std::int32_t>(i));
        EXPECT_EQ(t.value, SlotType::value(e.type));
        EXPECT_EQ(t.name, SlotType::toString(e.type));
        EXPECT_EQ(t.controller, e.controller);
        // A title may leave its scene object empty, and then there is no name to compare.
        if (!t.sceneObject.empty()) {
            EXPECT_EQ(t.sceneObject, e.objectName) << t.name;
        }
        EXPECT_EQ(t.freeSpinGame, !e.freeSpinsText.empty()) << t.name;
        // insert reports false for an id already seen, which catches two games sharing one slot
        // id.
        EXPECT_TRUE(slotIds.insert(e.slotId).second) << e.slotId;
        // Compares addresses: the lookup must return the catalog's own entry, not an equal copy.
        EXPECT_EQ(catalogEntryForSlotId(e.slotId), &e);
    }
    for (std::int32_t none : {0, 2, 13, 21, 22, 23}) EXPECT_EQ(catalogEntryForSlotId(none), nullptr) << none;
}

// Pictures are numbered without the gaps in the slot ids: 4 maps to 2 because id 2 is unused, and
// 14 maps to 11 because 13 is unused as well.
TEST(SlotCatalogTest, SlotIdsPicturesAndHolders) {
    struct Case {
        std::int32_t id;
        std::int32_t picture;
        std::string_view object;
        ReelHolder holder;
    };
    const Case cases[] = {
        {1, 0, "Transmuter", ReelHolder::Reels3x5},         {4, 2, "ZenithFlame", ReelHolder::Reels3x3},
        {9, 7, "SunGaze", ReelHolder::Reels5x5Pyramid},     {10, 8, "OmnipathFruitsGlass", ReelHolder::Reels3x5},
        {11, 9, "SunGazeTwo", ReelHolder::Reels5x5Pyramid}, {14, 11, "CinderlineTallreach20", ReelHolder::Reels3x5},
        {16, 13, "CinderlineTallreachTrident20", ReelHolder::Reels3x5},
        {20, 17, "ZenithFlame27_2", ReelHolder::Reels3x3},
    };
    for (const Case& c : cases) {
        const SlotCatalogEntry* e = catalogEntryForSlotId(c.id);
        ASSERT_NE(e, nullptr) << c.id;
        EXPECT_EQ(e->picture, c.picture) << c.id;
        EXPECT_EQ(e->loadSlotField, c.object) << c.id;
        EXPECT_EQ(e->holder, c.holder) << c.id;
    }
}

TEST(SymbolLayoutTest, CellsOfOddEvenAndPyramidReels) {
    // 3 rows: -h, 0, +h and the first fake at +2h; 4 rows: each product truncated first.
    const float h = 4.9f;
    EXPECT_EQ(slotlayout::cellY(0, 3, h), -4.0f);
    EXPECT_EQ(slotlayout::cellY(1, 3, h), 0.0f);
    EXPECT_EQ(slotlayout::cellY(2, 3, h), 4.0f);
    // 2 * 4.9 = 9.8 is cut to 9, not rounded to 10.
    EXPECT_EQ(slotlayout::cellY(3, 3, h), 9.0f);
    EXPECT_EQ(slotlayout::cellY(0, 3, 140), -140.0f);
    EXPECT_EQ(slotlayout::cellY(3, 3, 140), 280.0f);
    // 4 rows of 104: -1.5h, -0.5h, 0.5h, 1.5h.
    EXPECT_EQ(slotlayout::cellY(0, 4, 104), -156.0f);
    EXPECT_EQ(slotlayout::cellY(1, 4, 104), -52.0f);
    EXPECT_EQ(slotlayout::cellY(3, 4, 104), 156.0f);
    // 4 rows of 4.9: trunc(-4.9) - 4/2 = -6, trunc(0) - 2 = -2, trunc(4.9) - 2 = 2.
    EXPECT_EQ(slotlayout::cellY(0, 4, h), -6.0f);
    EXPECT_EQ(slotlayout::cellY(1, 4, h), -2.0f);
    EXPECT_EQ(slotlayout::cellY(2, 4, h), 2.0f);

    // The sixth value lies beyond the five reels and shows the fallback to the row count passed
    // in, 5.
    const std::int32_t pyramid[] = {3, 4, 5, 4, 3, 5};
    for (std::int32_t reel = 0; reel < 6; ++reel) {
        EXPECT_EQ(slotlayout::rowsOfReel(SlotType::Name::SunGaze, 5, reel), pyramid[reel]);
        EXPECT_EQ(slotlayout::rowsOfReel(SlotType::Name::SunGazeTwo, 5, reel), pyramid[reel]);
        EXPECT_EQ(slotlayout::rowsOfReel(SlotType::Name::JadeCodex, 3, reel), 3);
    }
    // The wrap line is one whole cell below the lowest cell.
    EXPECT_EQ(slotlayout::endPointOfSymbol(3, 140), -280.0f);
    // The lowest of four cells is at -156, and one cell of 104 below it is -260.
    EXPECT_EQ(slotlayout::endPointOfSymbol(4, 104), -260.0f);
}

}  // namespace
