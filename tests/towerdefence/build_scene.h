#pragma once

// A level with a shop, a build manager, its node menu and three build nodes in a row, for the tests of
// choosing, building, upgrading and selling. The turret templates carry no behaviour.
#include <string>

#include "engine/ui/text.h"
#include "towerdefence/node.h"
#include "towerdefence/node_ui.h"
#include "towerdefence/shop.h"
#include "towerdefence/td_fixture.h"

namespace kstest {

class BuildFixture : public TdFixture {
protected:
    void SetUp() override {
        // Each template is an object with its own file name as its name, which is what lets
        // turretOn tell a T1 from a T1Up on a node.
        for (const char* t : {"T1", "T1Up", "T2", "T2Up", "T3", "T3Up", "FxBuild", "FxSell"})
            templ(t, std::string(R"({"name": ")") + t + R"(", "tag": "Built"})");
        // The menu's Canvas starts inactive, so menuShown() is false until a built node is
        // selected. The costs matter to the tests: with 400 at the start, two standard turrets at
        // 75 leave 250.
        start(R"([
          {"name": "Stats", "components": [{"type": "PlayerStats"}]},
          {"name": "GameMaster", "components": [{"type": "BuildManager", "fields": {
            "buildEffect": {"template": "FxBuild"}, "sellEffect": {"template": "FxSell"}, "nodeUI": "NodeUI"}}]},
          {"name": "Shop", "components": [{"type": "Shop", "fields": {
            "standardTurret": {"prefab": {"template": "T1"}, "cost": 75,
                               "upgradedPrefab": {"template": "T1Up"}, "upgradeCost": 100},
            "missileLauncher": {"prefab": {"template": "T2"}, "cost": 250,
                                "upgradedPrefab": {"template": "T2Up"}, "upgradeCost": 150},
            "laserBeamer": {"prefab": {"template": "T3"}, "cost": 500,
                            "upgradedPrefab": {"template": "T3Up"}, "upgradeCost": 200}}}]},
          {"name": "NodeUI", "components": [{"type": "NodeUI", "fields": {"ui": "NodeUI/Canvas",
             "upgradeCost": "NodeUI/Canvas/Upgrade/Label", "upgradeButton": "NodeUI/Canvas/Upgrade",
             "sellAmount": "NodeUI/Canvas/Sell/Label"}}],
           "children": [{"name": "Canvas", "active": false,
             "components": [{"type": "Canvas", "fields": {"renderMode": 1}}],
             "children": [
               {"name": "Upgrade", "components": [{"type": "Image"}, {"type": "Button", "fields": {
                  "onClick": [{"target": "NodeUI", "handler": "NodeUI.Upgrade"}]}}],
                "children": [{"name": "Label", "components": [{"type": "Text"}]}]},
               {"name": "Sell", "components": [{"type": "Image"}, {"type": "Button", "fields": {
                  "onClick": [{"target": "NodeUI", "handler": "NodeUI.Sell"}]}}],
                "children": [{"name": "Label", "components": [{"type": "Text"}]}]}]}]},
          {"name": "Nodes", "children": [
            {"name": "A", "position": [0, 0, 0], "components": [
              {"type": "MeshRenderer", "fields": {"color": [0.5, 0.5, 0.5, 1]}},
              {"type": "Node", "fields": {"hoverColor": [0, 1, 0, 1], "notEnoughMoneyColor": [1, 0, 0, 1],
                                          "positionOffset": [0, 0.5, 0]}}]},
            {"name": "B", "position": [5, 0, 0], "components": [
              {"type": "MeshRenderer", "fields": {"color": [0.5, 0.5, 0.5, 1]}},
              {"type": "Node", "fields": {"positionOffset": [0, 0.5, 0]}}]},
            {"name": "C", "position": [10, 0, 0], "components": [
              {"type": "MeshRenderer", "fields": {"color": [0.5, 0.5, 0.5, 1]}},
              {"type": "Node", "fields": {"positionOffset": [0, 0.5, 0]}}]}]}
        ])");
        step(); // the start steps: money, lives and the look-ups of the build manager
    }

    // These accessors look their component up by path at each call, so after a scene reload they
    // give the new scene's component. A reference kept from before the reload must not be used.
    BuildManager& manager() const { return component<BuildManager>("GameMaster"); }
    Shop& shop() const { return component<Shop>("Shop"); }
    Node& node(const std::string& name) const { return component<Node>("Nodes/" + name); }
    NodeUI& menu() const { return component<NodeUI>("NodeUI"); }
    bool menuShown() const { return obj("NodeUI/Canvas").activeSelf(); }
    // Calls the node's handler directly with a default event, so neither the pointer's position
    // nor a camera plays a part in which node is pressed.
    void press(Node& n) const { n.onPointerDown(ks::PointerEvent{}); }
    std::string label(const std::string& path) const { return component<ks::Text>(path).text; }
    // The name of the template the node's turret was copied from ("" when it has none).
    static std::string turretOn(const Node& n) { return n.turret ? n.turret->name() : ""; }
};

} // namespace kstest
