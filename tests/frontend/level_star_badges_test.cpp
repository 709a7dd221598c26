// The level buttons' best stars: lit for the best of the current mode, none on a locked level.
#include "frontend/level_star_badges.h"

#include <gtest/gtest.h>

#include "engine/ui/ui_image.h"
#include "progress/parking_record.h"
#include "support/test_engine.h"

namespace {

// Builds one level button whose children are "Number" at index 0 and "Lock" at index 1. An active
// "Lock" is what marks the level as locked. There is no "BestStars" child here, so the row the
// tests look up has to be made by the component.
std::string button(int i, bool locked) {
    return R"({"name": "L)" + std::to_string(i) + R"(", "components": [{"type": "Image"}], "children": [
        {"name": "Number"}, {"name": "Lock", "active": )" +
           (locked ? "true" : "false") + "}]}";
}

class LevelStarBadgesTest : public ::testing::Test {
protected:
    // Stored values meant for the first showing must be in the prefs before this runs, because the
    // frames at its end already fill the star rows.
    void start() {
        assets.scene("Menu", R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "List", "components": [{"type": "LevelStarBadges", "fields": {
                "levels": ["Canvas/List/L0", "Canvas/List/L1", "Canvas/List/L2"]}}],
             "children": [)" + button(0, false) +
                                 ", " + button(1, false) + ", " + button(2, true) + "]}]}]");
        ASSERT_EQ(kstest::load(*engine, "Menu"), "");
        kstest::frames(*engine, 2);
    }
    std::string sprite(int level, int star) {
        return engine
            ->findByPath("Canvas/List/L" + std::to_string(level) + "/BestStars/Star" + std::to_string(star))
            ->getComponent<ks::UiImage>()
            ->sprite;
    }
    // The row is looked up before its state is read, so a locked level must still have a
    // "BestStars" object, only switched off.
    bool rowShown(int level) {
        return engine->findByPath("Canvas/List/L" + std::to_string(level) + "/BestStars")->activeSelf();
    }
    // Declared before the engine because members are initialised in order and the engine is built
    // from these assets; destruction then runs the other way round.
    kstest::TempAssets assets;
    std::unique_ptr<ks::Engine> engine = kstest::makeEngine(assets);
};

TEST_F(LevelStarBadgesTest, EachUnlockedLevelShowsItsBestInTheCurrentMode) {
    engine->prefs().setInt(ParkingRecord::key(0, 0), 2);
    engine->prefs().setInt(ParkingRecord::key(1, 1), 3); // another mode's best is not this mode's
    // The key takes the mode first and the level second, so this belongs to level 2, which is
    // locked: its row must stay hidden although a best is stored.
    engine->prefs().setInt(ParkingRecord::key(0, 2), 9); // out of range: read as 3
    start();
    EXPECT_EQ(sprite(0, 0), "star");
    EXPECT_EQ(sprite(0, 1), "star");
    EXPECT_EQ(sprite(0, 2), "star_empty");
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(sprite(1, s), "star_empty");
    EXPECT_TRUE(rowShown(0));
    EXPECT_FALSE(rowShown(2)) << "a locked level shows no stars";
    // The lock marker keeps its place as the button's child 1.
    EXPECT_EQ(engine->findByPath("Canvas/List/L0")->transform().child(1).sceneObject().name(), "Lock");
}

TEST_F(LevelStarBadgesTest, ShowingTheListAgainReadsTheModeAndTheBestAgain) {
    start();
    EXPECT_EQ(sprite(1, 2), "star_empty");
    engine->prefs().setInt("MODE_Current", 1);
    engine->prefs().setInt(ParkingRecord::key(1, 1), 3);
    ks::SceneObject& list = *engine->findByPath("Canvas/List");
    list.setActive(false);
    list.setActive(true);
    kstest::frames(*engine, 1);
    EXPECT_EQ(sprite(1, 2), "star");
    // The three children are "Number", "Lock" and the one "BestStars" row; a second row made on
    // the second showing would give four.
    EXPECT_EQ(engine->findByPath("Canvas/List/L1")->transform().childCount(), 3) << "the row is made once";
}

} // namespace
