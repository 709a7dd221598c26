#include "towerdefence/node.h"

#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "engine/ui/ui_system.h"
#include "towerdefence/build_manager.h"
#include "towerdefence/player_stats.h"

namespace {

bool pointerOverUi(ks::Engine& engine) {
    // Without a UI system nothing can cover the tile, so the answer is false.
    const ks::UiSystem* ui = engine.subsystem<ks::UiSystem>();
    return ui && ui->isPointerOverUI();
}

// Effects stay for five seconds and then go.
void showEffect(ks::Engine& engine, const ks::Ref<ks::SceneObject>& effect, ks::Vector3 at) {
    ks::SceneObject& copy = engine.spawn(*effect, at, ks::Quaternion::identity());
    engine.destroy(copy, 5);
}

} // namespace

void Node::onStart() {
    rend = getComponent<ks::MeshRenderer>();
    // Read before any hover tint is applied, since this is the colour that leaving the tile
    // restores.
    startColor = rend->color;
    buildManager = BuildManager::instance;
}

void Node::setColor(ks::Color c) {
    rend->color = c;
}

void Node::onPointerDown(const ks::PointerEvent&) {
    if (pointerOverUi(engine())) return;
    // An occupied tile is handled before CanBuild, so its turret can be selected even when nothing
    // is chosen in the shop.
    if (turret) {
        buildManager->SelectNode(this);
        return;
    }
    if (!buildManager->CanBuild()) return;
    BuildTurret(buildManager->GetTurretToBuild());
}

void Node::onPointerEnter(const ks::PointerEvent&) {
    if (pointerOverUi(engine())) return;
    if (!buildManager->CanBuild()) return;
    // The tint is chosen on entry and stays until the pointer leaves, even if the money changes
    // meanwhile.
    setColor(buildManager->HasMoney() ? hoverColor : notEnoughMoneyColor);
}

void Node::onPointerExit(const ks::PointerEvent&) {
    // No UI check here: a tile tinted earlier must lose its tint even when the pointer has moved
    // onto a panel.
    setColor(startColor);
}

ks::Vector3 Node::GetBuildPosition() const {
    return transform().position() + positionOffset;
}

void Node::BuildTurret(TurretBlueprint* blueprint) {
    const TurretBlueprint& record = recordOf(blueprint);
    // Exactly the price is enough: with 100 money a turret costing 100 is built and leaves 0. A
    // refusal returns before anything has changed.
    if (PlayerStats::Money < record.cost) {
        engine().log().info("Not enough money to build that!");
        return;
    }
    PlayerStats::Money -= record.cost;
    turret = &engine().spawn(*record.prefab, GetBuildPosition(), ks::Quaternion::identity());
    turretBlueprint = blueprint;
    showEffect(engine(), buildManager->buildEffect, GetBuildPosition());
    engine().log().info("Turret build!");
}

void Node::UpgradeTurret() {
    const TurretBlueprint& record = recordOf(turretBlueprint);
    if (PlayerStats::Money < record.upgradeCost) {
        engine().log().info("Not enough money to upgrade that!");
        return;
    }
    PlayerStats::Money -= record.upgradeCost;
    // The old turret goes before the reference is overwritten, as the tile holds no other handle
    // to it. The blueprint stays, so a later sale still finds its record.
    engine().destroy(*turret);
    turret = &engine().spawn(*record.upgradedPrefab, GetBuildPosition(), ks::Quaternion::identity());
    showEffect(engine(), buildManager->buildEffect, GetBuildPosition());
    isUpgraded = true;
    engine().log().info("Turret upgraded!");
}

void Node::SellTurret() {
    // The refund is read first, because the blueprint pointer is cleared below.
    PlayerStats::Money += recordOf(turretBlueprint).GetSellAmount();
    showEffect(engine(), buildManager->sellEffect, GetBuildPosition());
    engine().destroy(*turret);
    turretBlueprint = nullptr;
    isUpgraded = false;
}

// A friend of the class, so that it can also register the private fields.
void describe(ks::TypeBuilder<Node>& t) {
    t.field("hoverColor", &Node::hoverColor);
    t.field("notEnoughMoneyColor", &Node::notEnoughMoneyColor);
    t.field("positionOffset", &Node::positionOffset);
    t.field("turret", &Node::turret);
    t.field("turretBlueprint", &Node::turretBlueprint);
    t.field("isUpgraded", &Node::isUpgraded);
    t.field("rend", &Node::rend);
    t.field("startColor", &Node::startColor);
    t.field("buildManager", &Node::buildManager);
    t.handler("UpgradeTurret", &Node::UpgradeTurret);
    t.handler("SellTurret", &Node::SellTurret);
}

KS_COMPONENT(Node) {
    describe(t);
}
