// The showroom: it opens on vehicle 0, browses with its fixed wrap values, buys with cash equal to the
// price but not one below it, and leaves for the gameplay scene 2 seconds of real time after select.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/frontend_fixture.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/text.h"
#include "progress/playerprefz.h"

namespace {

// Calls the showroom's handlers directly and reads the outcome from the shown models, the labels
// and the saved values in Playerprefz. A test seeds saved integers, calls start() to bring up the
// menu scene, and then browses, buys or leaves. Saved state is set before start() because opening
// the showroom already reads and changes it. Comparing onShow() with an index also proves that the
// previous model was hidden.
class ShowroomTest : public kstest::MenuFixture {
protected:
    // The one model on show, or -1 when none or several are.
    int onShow() const {
        int found = -1;
        for (int i = 0; i < 5; ++i)
            if (shown("Models/M" + std::to_string(i))) {
                // A second visible model ends the search, so a model left on show by mistake
                // cannot pass for the right one.
                if (found >= 0) return -1;
                found = i;
            }
        return found;
    }
    // Reads the label, not the price list, so it can still hold the price of a vehicle shown
    // earlier.
    std::string price() const { return at("Canvas/Showroom/Price").getComponent<ks::Text>()->text; }
};

TEST_F(ShowroomTest, OpensOnVehicleZeroOwnedAndCurrentWhateverWasChosenBefore) {
    // Vehicle 3 is saved as owned and current, so the expectations on vehicle 0 prove that opening
    // overrides the saved choice.
    seededInts = {{"STR_CRNTGUN", 3}, {"STR_GUN3", 1}};
    start();
    EXPECT_EQ(showroom().CurrentCar, 0);
    EXPECT_EQ(onShow(), 0);
    EXPECT_EQ(Playerprefz::getGunPurchased(0), 1);
    EXPECT_EQ(Playerprefz::getCurrentGun(), 0);
    EXPECT_TRUE(shown("Canvas/Showroom/Drive"));
    EXPECT_FALSE(shown("Canvas/Showroom/Buy"));
}

TEST_F(ShowroomTest, NextWrapsAfterFourAndPreviousBeforeZeroGoesToThree) {
    start();
    std::vector<int> forwards, backwards;
    for (int i = 0; i < 6; ++i) {
        showroom().NextCar();
        forwards.push_back(onShow());
    }
    EXPECT_EQ(forwards, (std::vector<int>{1, 2, 3, 4, 0, 1}));
    // Writing the field moves no model and plays no click; it only sets where the next step starts
    // from. PreviousCar then goes from 0 to 3, and the fifth step does so again.
    showroom().CurrentCar = 0;
    for (int i = 0; i < 5; ++i) {
        showroom().PreviousCar();
        backwards.push_back(onShow());
    }
    EXPECT_EQ(backwards, (std::vector<int>{3, 2, 1, 0, 3})) << "vehicle 4 is reached only going forwards";
    // Six steps forwards and five back, one click each.
    EXPECT_EQ(clicks(), 11);
}

TEST_F(ShowroomTest, CashEqualToThePriceBuysItAndMakesItCurrent) {
    seededInts = {{"CASH_TOTAL", 300}};
    start();
    // Setting the field alone leaves the label as it was. Stepping to 3 and back to 2 makes the
    // showroom write the price of vehicle 2.
    showroom().CurrentCar = 2; // price 300
    showroom().NextCar();
    showroom().PreviousCar();
    ASSERT_EQ(price(), "300");
    // Browsing has already clicked, so the purchase is measured against this count.
    const int before = clicks();
    showroom().oncarpurchased();
    EXPECT_EQ(Playerprefz::getTotalCash(), 0);
    EXPECT_EQ(Playerprefz::getGunPurchased(2), 1);
    EXPECT_EQ(Playerprefz::getCurrentGun(), 2);
    EXPECT_FALSE(shown("Canvas/Showroom/Buy"));
    EXPECT_TRUE(shown("Canvas/Showroom/Drive"));
    EXPECT_FALSE(shown("Canvas/Showroom/NoCash"));
    EXPECT_EQ(clicks(), before) << "buying plays no click";
    // The cash label belongs to the menu, which gets one frame to update it.
    engine->frame(1.0 / 60);
    EXPECT_EQ(at("Canvas/Cash").getComponent<ks::Text>()->text, "0") << "the menu's labels follow";
}

TEST_F(ShowroomTest, CashOneBelowThePriceShowsThePanelThatOnlyNextAndOkClose) {
    seededInts = {{"CASH_TOTAL", 199}};
    start();
    showroom().NextCar(); // vehicle 1, price 200
    showroom().oncarpurchased();
    EXPECT_TRUE(shown("Canvas/Showroom/NoCash"));
    EXPECT_EQ(Playerprefz::getTotalCash(), 199);
    EXPECT_EQ(Playerprefz::getGunPurchased(1), 0);
    EXPECT_EQ(Playerprefz::getCurrentGun(), 0);
    EXPECT_TRUE(shown("Canvas/Showroom/Buy"));
    // Steps back to vehicle 0, so the NextCar below lands on vehicle 1 again and the second
    // purchase fails at 200 against 199 just as the first did.
    showroom().PreviousCar();
    EXPECT_TRUE(shown("Canvas/Showroom/NoCash")) << "previous leaves it open";
    showroom().NextCar();
    EXPECT_FALSE(shown("Canvas/Showroom/NoCash"));
    showroom().oncarpurchased();
    showroom().yesbtnsettings();
    EXPECT_FALSE(shown("Canvas/Showroom/NoCash"));
}

TEST_F(ShowroomTest, BrowsingOntoAnOwnedVehicleMakesItCurrentAndOntoAnotherLeavesIt) {
    seededInts = {{"STR_GUN2", 1}};
    start();
    // The first step passes vehicle 1, which is not owned, and leaves the current one alone; the
    // second reaches the owned vehicle 2.
    showroom().NextCar();
    showroom().NextCar();
    EXPECT_EQ(Playerprefz::getCurrentGun(), 2);
    showroom().NextCar();
    EXPECT_EQ(Playerprefz::getCurrentGun(), 2) << "vehicle 3 is not owned";
    EXPECT_EQ(price(), "400");
    // Through vehicle 4, which writes 500, and round to vehicle 0, which is owned and writes no
    // price.
    showroom().NextCar();
    showroom().NextCar();
    EXPECT_EQ(onShow(), 0);
    EXPECT_EQ(Playerprefz::getCurrentGun(), 0);
    EXPECT_EQ(price(), "500") << "the label keeps the last price written";
}

TEST_F(ShowroomTest, SelectLoadsTheGameplaySceneAfterTwoSecondsOfRealTimeEvenWhenTimeStandsStill) {
    start();
    showroom().selectbutton();
    EXPECT_TRUE(shown("Canvas/Showroom/Loading"));
    EXPECT_EQ(clicks(), 1);
    // With game time stopped, only a wait counted in real time can still end.
    engine->time().setTimeScale(0);
    kstest::frames(*engine, 110); // 1.83 s
    EXPECT_EQ(engine->scenes().activeSceneName(), "Menu");
    // 122 frames in all, or 2.03 s, just past the two seconds.
    kstest::frames(*engine, 12);
    EXPECT_EQ(engine->scenes().activeSceneName(), "Gameplay");
}

TEST_F(ShowroomTest, BackReturnsToTheLevelsWithTheOrbitCameraOffAndKeepsTheVehicle) {
    start();
    // Goes in by the player's route, menu to levels to showroom, so that going back has a level
    // panel to return to.
    menu().playbutton();
    levels().onselect();
    showroom().NextCar();
    showroom().onbackbtn();
    EXPECT_TRUE(shown("Canvas/Level"));
    EXPECT_FALSE(shown("Canvas/Showroom"));
    EXPECT_FALSE(orbit().enabled());
    EXPECT_EQ(showroom().CurrentCar, 1);
}

TEST_F(ShowroomTest, AListTooShortForTheVehicleOnShowIsOneClearErrorLine) {
    // The scene is edited as JSON before it starts. The showroom is the third component of "Menu",
    // so this index has to follow any reordering in the fixture.
    kstest::json scene = kstest::menuScene(false);
    for (auto& o : scene["objects"])
        if (o["name"] == "Menu") o["components"][2]["fields"]["prices"] = {0, 200, 300};
    start(scene);
    // The steps reach vehicles 1, 2 and 3. Three prices cover indices 0 to 2, so only the last
    // call fails, and guarded() turns that failure into a log line.
    for (int i = 0; i < 3; ++i)
        engine->guarded(showroom(), "NextCar", [&] { showroom().NextCar(); });
    std::vector<std::string> errors;
    for (const auto& l : engine->log().lines())
        if (l.level == ks::LogLevel::Error) errors.push_back(l.text);
    // Stops the test on an empty list, before errors[0] is read.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(
        errors[0].find("object \"Menu\", component vehicleselectin, NextCar: vehicleselectin: prices has no "
                       "entry for vehicle 3 (it holds 3)"),
        std::string::npos)
        << errors[0];
}

} // namespace
