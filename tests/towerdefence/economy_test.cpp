// Money and lives at the level start, the build manager's choice between a shop turret and an open
// node menu, and what a turret sells for.
#include <vector>

#include "towerdefence/build_scene.h"

namespace {

using kstest::BuildFixture;

// SetUp has already run the first frame. The scene gives PlayerStats no fields, so 400 and 20 are
// the component's defaults.
TEST_F(BuildFixture, TheLevelStartSetsMoneyLivesAndRounds) {
    EXPECT_EQ(PlayerStats::Money, 400);
    EXPECT_EQ(PlayerStats::Lives, 20);
    EXPECT_EQ(PlayerStats::Rounds, 0);
    EXPECT_EQ(BuildManager::instance.get(), &manager());
}

// Each step acts, then the manager's choice and the menu are checked.
TEST_F(BuildFixture, SelectionFollowsTheShopAndTheNodesPressed) {
    enum class Act { Standard, Missile, PressA, PressB, PressC, Deselect };
    struct Step {
        Act act;
        TurretBlueprint* chosen;
        const char* selected; // node name, or "" for none
        bool menu;
    };
    // The manager is expected to return the address of the shop's own blueprint, so pointers are
    // compared, not contents. They hold for the whole test since the scene is not reloaded.
    TurretBlueprint* standard = &shop().standardTurret;
    TurretBlueprint* missile = &shop().missileLauncher;
    // The rows run in order on one level and build on each other: A and B can open the menu later
    // only because the third and fourth rows put turrets on them. A row inserted or moved changes
    // what the later ones should expect.
    const std::vector<Step> steps = {
        {Act::Standard, standard, "", false},
        {Act::Standard, standard, "", false}, // no toggle
        {Act::PressA, standard, "", false},   // builds, the choice stays
        {Act::PressB, standard, "", false},   // builds another
        {Act::PressA, nullptr, "A", true},    // a built node opens the menu and drops the choice
        {Act::PressB, nullptr, "B", true},    // the menu moves
        {Act::PressB, nullptr, "", false},    // the same node again closes it
        {Act::Missile, missile, "", false},
        {Act::PressA, nullptr, "A", true},
        {Act::Deselect, nullptr, "", false},
        {Act::PressC, nullptr, "", false}, // no choice any more: nothing is built
        {Act::PressA, nullptr, "A", true},
        {Act::Standard, standard, "", false}, // a shop button closes the menu
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        switch (s.act) {
        case Act::Standard:
            shop().SelectStandardTurret();
            break;
        case Act::Missile:
            shop().SelectMissileLauncher();
            break;
        case Act::PressA:
            press(node("A"));
            break;
        case Act::PressB:
            press(node("B"));
            break;
        case Act::PressC:
            press(node("C"));
            break;
        case Act::Deselect:
            manager().DeselectNode();
            break;
        }
        EXPECT_EQ(manager().GetTurretToBuild(), s.chosen) << "step " << i;
        EXPECT_EQ(manager().CanBuild(), s.chosen != nullptr) << "step " << i;
        // The field reads as null when no node is selected and otherwise as the node's path, such
        // as "Nodes/A", hence the prefix added to the expected name.
        const nlohmann::json selected = field(manager(), "selectedNode");
        EXPECT_EQ(selected.is_null() ? "" : selected.get<std::string>(),
                  *s.selected ? std::string("Nodes/") + s.selected : "")
            << "step " << i;
        EXPECT_EQ(menuShown(), s.menu) << "step " << i;
        if (s.menu) {
            EXPECT_EQ(obj("NodeUI").transform().position(), node(s.selected).GetBuildPosition())
                << "step " << i;
        }
    }
    EXPECT_EQ(turretOn(node("A")), "T1");
    EXPECT_EQ(turretOn(node("B")), "T1");
    EXPECT_EQ(turretOn(node("C")), "");
    // Only the first presses on A and B cost anything, 75 each, which leaves 250. The missile
    // launcher is chosen but never built, because the press that follows lands on A, which already
    // has a turret.
    EXPECT_EQ(PlayerStats::Money, 400 - 2 * 75);
    // Three rows choose the standard turret, and choosing it again while it is already chosen logs
    // once more.
    EXPECT_EQ(logged("Standard Turret Selected"), 3);
    EXPECT_EQ(logged("Missile Launcher Selected"), 1);
    EXPECT_EQ(problems(), 0) << problemText();
}

TEST_F(BuildFixture, HasMoneyHoldsFromExactlyTheCost) {
    shop().SelectMissileLauncher();
    // The launcher costs 250, so 250 is enough and 249 is not. The money is written straight to
    // the static, with no purchase in between.
    PlayerStats::Money = 250;
    EXPECT_TRUE(manager().HasMoney());
    PlayerStats::Money = 249;
    EXPECT_FALSE(manager().HasMoney());
    shop().SelectLaserBeamer();
    EXPECT_EQ(logged("Laser Beamer Selected"), 1);
    EXPECT_FALSE(manager().HasMoney());
}

// Integer halving drops the fraction: 75 gives 37, not 37.5, and 1 gives 0. The blueprint is a
// plain value here, so no engine or scene is needed.
TEST(TurretBlueprintTest, SellsForHalfTheBuildCostTruncated) {
    const std::vector<std::pair<int, int>> cases = {{100, 50}, {75, 37}, {1, 0}, {0, 0}};
    for (auto [cost, paid] : cases) {
        TurretBlueprint b;
        b.cost = cost;
        b.upgradeCost = 999; // never paid back
        EXPECT_EQ(b.GetSellAmount(), paid) << cost;
    }
}

TEST_F(BuildFixture, ASecondManagerIsRefusedAndTheFirstKeepsWorking) {
    ks::SceneObject& extra = engine->createObject("Extra");
    // No frame runs before the checks, so the refusal has to happen while the component is being
    // added. The shop's choice must then still reach the first manager.
    extra.addComponent<BuildManager>();
    EXPECT_EQ(logged("More than one BuildManager in scene!"), 1);
    EXPECT_EQ(BuildManager::instance.get(), &manager());
    shop().SelectStandardTurret();
    EXPECT_TRUE(manager().CanBuild());
}

TEST_F(BuildFixture, ReloadingTheLevelResetsTheCountersAndRegistersTheNewManager) {
    // None of these is a starting value, so finding 400, 20 and 0 again proves a reset. The engine
    // stays the same and the statics survive the load by themselves; the values are checked after
    // the frame that runs the new scene's start step.
    PlayerStats::Money = 5;
    PlayerStats::Lives = -3;
    PlayerStats::Rounds = 7;
    std::vector<std::string> errors;
    ASSERT_TRUE(engine->scenes().loadNow("Level", errors));
    step();
    EXPECT_EQ(PlayerStats::Money, 400);
    EXPECT_EQ(PlayerStats::Lives, 20);
    EXPECT_EQ(PlayerStats::Rounds, 0);
    ASSERT_NE(BuildManager::instance.get(), nullptr);
    EXPECT_EQ(BuildManager::instance.get(), &manager());
    // The old manager must have given up its registration before the new one arrives, or the new
    // one would be refused like the second manager in the test above and this message would be
    // logged.
    EXPECT_EQ(logged("More than one BuildManager in scene!"), 0);
}

TEST(PlayerStatsTest, StartsFromTheScenesValues) {
    // Declared before the engine, so it is destroyed after it and the folder exists for as long as
    // the engine does.
    kstest::TempAssets assets;
    assets.scene("Level", R"([{"name": "Stats", "components": [{"type": "PlayerStats",
                               "fields": {"startMoney": 150, "startLives": 3}}]}])");
    auto engine = kstest::makeEngine(assets);
    ASSERT_EQ(kstest::load(*engine, "Level"), "");
    // Set after the load and before the first frame, so the 0 below can only come from the start
    // step in that frame.
    PlayerStats::Rounds = 4;
    kstest::frames(*engine, 1);
    EXPECT_EQ(PlayerStats::Money, 150);
    EXPECT_EQ(PlayerStats::Lives, 3);
    EXPECT_EQ(PlayerStats::Rounds, 0);
}

} // namespace
