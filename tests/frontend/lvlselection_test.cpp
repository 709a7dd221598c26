// The level selection: the unlock loop (which buttons it opens, where it leaves the list, and that it
// stops at the last button), the level buttons and the panel changes.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "frontend/frontend_fixture.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "progress/playerprefz.h"

namespace {

class LevelSelectionTest : public kstest::MenuFixture {
protected:
    std::string level(int i) const { return "Canvas/Level/Scroll/Content/L" + std::to_string(i); }
    bool open(int i) const { return at(level(i)).getComponent<ks::Button>()->interactable; }
    bool locked(int i) const { return shown(level(i) + "/Lock"); }
    // Reads the anchored position of the scroll content, which is what the unlock loop moves when
    // it snaps the list.
    ks::Vector2 listPosition() const {
        return at("Canvas/Level/Scroll/Content").getComponent<ks::RectTransform>()->anchoredPosition;
    }
};

// A stored value N opens buttons 0 to N, so the open count is N + 1, held between 0 and the number
// of buttons: 4 opens five, -1 opens none, and 250 opens all ten. Nothing stored behaves like 0
// and opens the first button alone.
struct UnlockCase {
    const char* name;
    std::optional<int> stored; // LVL_Unlocked0, absent when empty
    int open;                  // buttons 0..open-1 open and unlocked, the rest as the scene made them
    std::optional<int> snappedTo;
};

// GoogleTest finds this overload through the namespace of its argument and prints the case name in
// failure messages instead of the raw bytes of the struct.
void PrintTo(const UnlockCase& c, std::ostream* os) {
    *os << c.name;
}

class UnlockLoop : public LevelSelectionTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(UnlockLoop, OpensTheLevelsUpToTheStoredOneAndSnapsThreeButtonsBack) {
    const UnlockCase& c = GetParam();
    // The seed has to be set before start(), since the unlock loop runs during the start step and
    // reads the stored level there.
    if (c.stored) seededInts = {{"LVL_Unlocked0", *c.stored}};
    start();
    for (int i = 0; i < kstest::kLevels; ++i) {
        EXPECT_EQ(open(i), i < c.open) << "button " << i;
        EXPECT_EQ(locked(i), i >= c.open) << "lock of button " << i;
    }
    const ks::Vector2 list = listPosition();
    // The snap target is the last opened index less three, and it happens only from index 5 on: 5
    // gives 2 and 9 gives 6. With 10 or 250 stored the last index reached is 9, so the target is
    // still 6. With 4 stored the list stays where the scene put it.
    if (c.snappedTo) {
        EXPECT_NEAR(list.x, kstest::snapX(*c.snappedTo), 1e-3f);
        // A snap also sets the vertical position to zero, whereas an untouched list keeps both of
        // its starting coordinates.
        EXPECT_EQ(list.y, 0.0f);
    } else {
        EXPECT_EQ(list.x, kstest::kContentStart.x) << "the list is not moved";
        EXPECT_EQ(list.y, kstest::kContentStart.y);
    }
    EXPECT_FALSE(shown("Canvas/Level/Select"));
}

INSTANTIATE_TEST_SUITE_P(Stored, UnlockLoop,
                         ::testing::Values(UnlockCase{"Nothing", std::nullopt, 1, std::nullopt},
                                           UnlockCase{"Four", 4, 5, std::nullopt},
                                           UnlockCase{"Five", 5, 6, 2}, UnlockCase{"Nine", 9, 10, 6},
                                           // At or past the number of buttons the loop stops at the last one.
                                           UnlockCase{"AllTen", 10, 10, 6}, UnlockCase{"FarPast", 250, 10, 6},
                                           UnlockCase{"Negative", -1, 0, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelSelectionTest, OnlyModeZeroCounts) {
    // The current mode is 1 and that mode has 6 stored, yet the loop reads the key of mode 0. That
    // key is absent and counts as 0, so button 0 is the only open one.
    seededInts = {{"LVL_Unlocked1", 6}, {"MODE_Current", 1}};
    start();
    EXPECT_TRUE(open(0));
    EXPECT_FALSE(open(1));
}

TEST_F(LevelSelectionTest, TappingLevelsStoresTheLastOneAndShowsSelect) {
    start();
    levels().OnLvlClick(3);
    levels().OnLvlClick(1);
    // The later tap replaces the earlier one, so 1 remains although 3 is the higher level. Each of
    // the two taps plays its own click.
    EXPECT_EQ(Playerprefz::getCurrentLevel(), 1);
    EXPECT_TRUE(shown("Canvas/Level/Select"));
    EXPECT_EQ(clicks(), 2);
}

TEST_F(LevelSelectionTest, BackReturnsToTheMainPanelAndRunsTheLoopAgain) {
    start();
    menu().playbutton();
    levels().OnLvlClick(0);
    // Written straight to the prefs, so no button changes yet. Button 2 can be open afterwards
    // only because going back runs the unlock loop again.
    prefs().setInt("LVL_Unlocked0", 2); // unlocked while the panel was open
    levels().LevelBackBtn();
    EXPECT_FALSE(shown("Canvas/Level"));
    EXPECT_TRUE(shown("Canvas/Main"));
    EXPECT_FALSE(shown("Canvas/Level/Select"));
    EXPECT_TRUE(open(2));
    EXPECT_FALSE(locked(2));
}

TEST_F(LevelSelectionTest, ExitHidesTheSelectButtonAndReturnsToTheMainPanel) {
    start();
    menu().playbutton();
    levels().OnLvlClick(0);
    // Both playbutton and OnLvlClick have clicked by now, so the count is taken here and only the
    // difference belongs to onexit.
    const int before = clicks();
    levels().onexit();
    EXPECT_TRUE(shown("Canvas/Main"));
    EXPECT_FALSE(shown("Canvas/Level"));
    EXPECT_FALSE(shown("Canvas/Level/Select"));
    EXPECT_EQ(clicks() - before, 1);
}

TEST_F(LevelSelectionTest, SelectOpensTheShowroomWithTheOrbitCameraOn) {
    // Started without an audio manager, so this also shows that the handlers change panels when
    // there is nothing to play a click. The menu's start step switches the orbit camera off, which
    // means that onselect must be what turns it on.
    start(false);
    menu().playbutton();
    levels().onselect();
    EXPECT_TRUE(shown("Canvas/Showroom"));
    EXPECT_FALSE(shown("Canvas/Level"));
    EXPECT_TRUE(orbit().enabled());
}

// The current level goes up by one first and is then compared with the stored unlock. From 1 it
// becomes 2, which is not past 3, so the unlock stays at 3. From 3 it becomes 4, which is past 3,
// and the stored unlock becomes 5, one above the new current level.
TEST_F(LevelSelectionTest, UnlockButtonRaisesTheCurrentLevelAndUnlocksOnlyPastTheStoredOne) {
    struct Case {
        int current, unlocked, wantCurrent, wantUnlocked;
        const char* log;
    };
    for (const Case& c :
         {Case{1, 3, 2, 3, "Already Unlocked:3 Current LVL:2"}, Case{3, 3, 4, 5, "Unlocked Level :5"}}) {
        seededInts = {{"LVL_Current", c.current}, {"LVL_Unlocked0", c.unlocked}};
        start();
        const int before = clicks();
        levels().UnlocklvlBtn();
        EXPECT_EQ(Playerprefz::getCurrentLevel(), c.wantCurrent);
        EXPECT_EQ(Playerprefz::getUnlockedLevel(0), c.wantUnlocked);
        EXPECT_EQ(engine->log().lines().back().text, c.log);
        EXPECT_EQ(clicks(), before) << "no click";
        // With 3 stored at the start, buttons 0 to 3 are open, so button 4 is the first closed
        // one. In the second case the stored value is already 5, and the button still stays closed
        // until the loop runs again.
        EXPECT_FALSE(open(c.unlocked + 1)) << "the buttons are not refreshed";
    }
}

TEST_F(LevelSelectionTest, ALevelButtonWithoutItsLockMarkerIsOneClearErrorLine) {
    kstest::json scene = kstest::menuScene(false);
    auto& canvas = scene["objects"][4];
    // The indices walk down Canvas, Level, Scroll and Content to the fourth button. The name is
    // asserted next, so a change in the scene's layout stops the test here instead of damaging
    // some other object.
    auto& level3 = canvas["children"][1]["children"][0]["children"][0]["children"][3];
    ASSERT_EQ(level3["name"], "L3");
    // Child 1 is the lock marker, found by its position under the button, so removing it leaves
    // the loop without a marker for this level.
    level3["children"].erase(1);
    seededInts = {{"LVL_Unlocked0", 5}};
    start(scene);
    std::vector<std::string> errors;
    for (const auto& l : engine->log().lines())
        if (l.level == ks::LogLevel::Error) errors.push_back(l.text);
    // With 5 stored the loop would go on past button 3, but the missing marker gives a single
    // error line. Buttons before it have been handled by then, which is why button 2 is checked as
    // open and unlocked.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("onStart: level button \"Canvas/Level/Scroll/Content/L3\" has no lock marker"),
              std::string::npos)
        << errors[0];
    EXPECT_TRUE(open(2));
    EXPECT_FALSE(locked(2));
}

} // namespace

namespace {

TEST_F(LevelSelectionTest, ButtonsBeyondTheListedOnesAreAddedUpToTheLevelCount) {
    kstest::json scene = kstest::menuScene(true);
    for (kstest::json& o : scene["objects"])
        if (o["name"] == "Menu")
            for (kstest::json& c : o["components"])
                if (c["type"] == "lvlselection") c["fields"]["levelCount"] = 14;
    seededInts = {{"LVL_Unlocked0", 11}};
    start(scene);
    lvlselection& sel = levels();
    ASSERT_EQ(sel.levels.size(), 14u);
    auto rect = [&](int i) {
        return sel.levels[static_cast<std::size_t>(i)]->getComponent<ks::RectTransform>();
    };
    // The spacing is measured between the last two listed buttons. Added buttons continue from
    // button 9 by whole steps: index 10 lies one step further and index 13 four steps.
    const float step = rect(9)->anchoredPosition.x - rect(8)->anchoredPosition.x;
    for (int i = 10; i < 14; ++i) {
        SCOPED_TRACE(i);
        ks::SceneObject& b = *sel.levels[static_cast<std::size_t>(i)];
        // The name and the label count from one while the click argument counts from zero, so
        // index 10 is "Level11", shows "11" and passes 10 to the handler.
        EXPECT_EQ(b.name(), "Level" + std::to_string(i + 1));
        EXPECT_EQ(b.transform().child(0).sceneObject().getComponent<ks::Text>()->text, std::to_string(i + 1));
        const auto& onClick = b.getComponent<ks::Button>()->onClick;
        ASSERT_EQ(onClick.size(), 1u);
        EXPECT_EQ(onClick[0].arg.i, i);
        EXPECT_FLOAT_EQ(rect(i)->anchoredPosition.x,
                        rect(9)->anchoredPosition.x + step * static_cast<float>(i - 9));
        // Unlocked up to the stored level, as the listed buttons are.
        EXPECT_EQ(b.getComponent<ks::Button>()->interactable, i <= 11);
        EXPECT_EQ(b.transform().child(1).sceneObject().activeSelf(), i > 11);
    }
    const float width = at("Canvas/Level/Scroll/Content").getComponent<ks::RectTransform>()->sizeDelta.x;
    // The listed width is two paddings, ten buttons and the nine gaps between them. Each of the
    // four added buttons widens the content by one step, so that the last one can be scrolled into
    // view. The absolute value keeps this a growth whichever way the steps run.
    EXPECT_FLOAT_EQ(width, (2 * kstest::kPadding + kstest::kLevels * kstest::kButtonWidth +
                            (kstest::kLevels - 1) * kstest::kSpacing) +
                               4 * std::fabs(step));
    sel.OnLvlClick(13);
    EXPECT_EQ(Playerprefz::getCurrentLevel(), 13);
}

} // namespace
