// A build node's three states through the node menu, the money each step takes or pays, the effects,
// the hover tint, and the presses that the UI keeps from the node.
#include "engine/input/input_event.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "towerdefence/build_scene.h"

namespace {

using kstest::BuildFixture;

int countNamed(ks::Engine& e, const std::string& name) {
    int n = 0;
    for (ks::SceneObject* o : e.sceneObjects())
        n += o->name() == name;
    return n;
}

TEST_F(BuildFixture, ANodeIsBuiltUpgradedSoldAndBuiltAgain) {
    Node& a = node("A");
    shop().SelectStandardTurret();
    press(a);
    ASSERT_EQ(turretOn(a), "T1");
    EXPECT_EQ(a.turret->transform().position(), ks::Vector3(0, 0.5f, 0)); // the node plus its offset
    EXPECT_EQ(a.turretBlueprint, &shop().standardTurret);
    EXPECT_FALSE(a.isUpgraded);
    EXPECT_EQ(PlayerStats::Money, 325);
    EXPECT_EQ(logged("Turret build!"), 1);
    EXPECT_EQ(countNamed(*engine, "FxBuild"), 1);

    press(a); // the menu: upgrade price, interactable, half the build cost
    ASSERT_TRUE(menuShown());
    EXPECT_EQ(label("NodeUI/Canvas/Upgrade/Label"), "$100");
    EXPECT_TRUE(component<ks::Button>("NodeUI/Canvas/Upgrade").interactable);
    EXPECT_EQ(label("NodeUI/Canvas/Sell/Label"), "$37");

    menu().Upgrade();
    step(); // the old turret leaves at the end of the frame
    EXPECT_EQ(turretOn(a), "T1Up");
    EXPECT_EQ(countNamed(*engine, "T1"), 0);
    EXPECT_TRUE(a.isUpgraded);
    EXPECT_EQ(a.turretBlueprint, &shop().standardTurret);
    EXPECT_EQ(PlayerStats::Money, 225);
    EXPECT_EQ(logged("Turret upgraded!"), 1);
    EXPECT_EQ(countNamed(*engine, "FxBuild"), 2);
    EXPECT_FALSE(menuShown());

    press(a); // an upgraded turret: no more upgrades, the same sell value
    EXPECT_EQ(label("NodeUI/Canvas/Upgrade/Label"), "DONE");
    EXPECT_FALSE(component<ks::Button>("NodeUI/Canvas/Upgrade").interactable);
    EXPECT_EQ(label("NodeUI/Canvas/Sell/Label"), "$37");

    menu().Sell();
    step();
    EXPECT_EQ(turretOn(a), "");
    EXPECT_EQ(a.turretBlueprint, nullptr);
    EXPECT_FALSE(a.isUpgraded);
    EXPECT_EQ(PlayerStats::Money, 262);
    EXPECT_EQ(countNamed(*engine, "FxSell"), 1);
    EXPECT_FALSE(menuShown());

    // The effects last five seconds.
    step(5 * 60 - 3);
    EXPECT_EQ(countNamed(*engine, "FxSell"), 1);
    step(4);
    EXPECT_EQ(countNamed(*engine, "FxSell"), 0);
    EXPECT_EQ(countNamed(*engine, "FxBuild"), 0);

    // Built again, it starts not upgraded and the menu offers the upgrade.
    shop().SelectStandardTurret();
    press(a);
    press(a);
    EXPECT_FALSE(a.isUpgraded);
    EXPECT_EQ(label("NodeUI/Canvas/Upgrade/Label"), "$100");
    EXPECT_TRUE(component<ks::Button>("NodeUI/Canvas/Upgrade").interactable);
    EXPECT_EQ(problems(), 0) << problemText();
}

TEST_F(BuildFixture, TooLittleMoneyRefusesTheBuildAndKeepsTheChoice) {
    shop().SelectLaserBeamer(); // 500 against 400
    press(node("A"));
    EXPECT_EQ(logged("Not enough money to build that!"), 1);
    EXPECT_EQ(turretOn(node("A")), "");
    EXPECT_EQ(PlayerStats::Money, 400);
    EXPECT_EQ(manager().GetTurretToBuild(), &shop().laserBeamer);
    EXPECT_EQ(countNamed(*engine, "FxBuild"), 0);
}

TEST_F(BuildFixture, TooLittleMoneyRefusesTheUpgradeButClosesTheMenu) {
    shop().SelectStandardTurret();
    press(node("A"));
    PlayerStats::Money = 99;
    press(node("A"));
    ASSERT_TRUE(menuShown());
    menu().Upgrade();
    EXPECT_EQ(logged("Not enough money to upgrade that!"), 1);
    EXPECT_EQ(PlayerStats::Money, 99);
    EXPECT_EQ(turretOn(node("A")), "T1");
    EXPECT_FALSE(node("A").isUpgraded);
    EXPECT_FALSE(menuShown());
}

TEST_F(BuildFixture, HoverTintsByTheChosenTurretsPriceAndLeavingRestoresTheColour) {
    Node& a = node("A");
    const ks::Color start{0.5f, 0.5f, 0.5f, 1};
    auto colour = [&] { return component<ks::MeshRenderer>("Nodes/A").color; };
    const ks::PointerEvent e{};

    a.onPointerEnter(e); // nothing chosen: no tint
    EXPECT_EQ(colour(), start);
    shop().SelectStandardTurret();
    a.onPointerEnter(e);
    EXPECT_EQ(colour(), (ks::Color{0, 1, 0, 1}));
    PlayerStats::Money = 0; // decided on entering only
    EXPECT_EQ(colour(), (ks::Color{0, 1, 0, 1}));
    a.onPointerExit(e);
    EXPECT_EQ(colour(), start);
    a.onPointerEnter(e);
    EXPECT_EQ(colour(), (ks::Color{1, 0, 0, 1}));
    manager().SelectTurretToBuild(nullptr);
    a.onPointerExit(e); // always back to the start colour
    EXPECT_EQ(colour(), start);
    // Each node has its own material.
    EXPECT_EQ(component<ks::MeshRenderer>("Nodes/B").color, start);
}

TEST_F(BuildFixture, PressesAndHoverOverTheUiDoNotReachTheNode) {
    // A full-screen panel under the pointer.
    ks::SceneObject& canvas = engine->createObject("Screen");
    canvas.addComponent<ks::Canvas>();
    ks::SceneObject& panel = engine->createObject("Panel", &canvas.transform());
    panel.addComponent<ks::UiImage>();
    auto& rect = *panel.getComponent<ks::RectTransform>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {0, 0};
    ks::InputEvent move;
    move.type = ks::InputEventType::PointerMove;
    move.x = 640;
    move.y = 360;
    engine->input().queue(move);
    step();

    shop().SelectStandardTurret();
    press(node("A"));
    node("A").onPointerEnter(ks::PointerEvent{});
    EXPECT_EQ(turretOn(node("A")), "");
    EXPECT_EQ(PlayerStats::Money, 400);
    EXPECT_EQ(component<ks::MeshRenderer>("Nodes/A").color, (ks::Color{0.5f, 0.5f, 0.5f, 1}));
}

TEST_F(BuildFixture, ATurretWithoutAShopRecordIsAMissingReferenceNotACrash) {
    // A scene can set a node's turret, but not the shop record it was bought from.
    node("C").turret = &obj("Stats");
    EXPECT_THROW(press(node("C")), ks::MissingReferenceError);
    EXPECT_THROW(node("C").SellTurret(), ks::MissingReferenceError);
    EXPECT_EQ(PlayerStats::Money, 400);
}

} // namespace
