#include "towerdefence/build_manager.h"

#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "towerdefence/node.h"
#include "towerdefence/node_ui.h"
#include "towerdefence/player_stats.h"

ks::Ref<BuildManager> BuildManager::instance;

void BuildManager::onCreate() {
    // A manager of an earlier scene that has been destroyed reads as empty here.
    if (instance) {
        engine().log().error("More than one BuildManager in scene!");
        // The manager that came first stays the published one.
        return;
    }
    instance = this;
}

bool BuildManager::HasMoney() const {
    return PlayerStats::Money >= turretToBuild->cost;
}

void BuildManager::SelectTurretToBuild(TurretBlueprint* turret) {
    // Only the pointer is kept, so the record must outlive the choice.
    turretToBuild = turret;
    DeselectNode();
}

void BuildManager::SelectNode(Node* node) {
    // Picking the selected node again closes its menu, so a click toggles it.
    if (selectedNode == node) {
        DeselectNode();
        return;
    }
    selectedNode = node;
    turretToBuild = nullptr;
    nodeUI->SetTarget(node);
}

void BuildManager::DeselectNode() {
    selectedNode = nullptr;
    nodeUI->Hide();
}

void describe(ks::TypeBuilder<BuildManager>& t) {
    t.staticField("instance", &BuildManager::instance);
    t.field("buildEffect", &BuildManager::buildEffect).required();
    t.field("sellEffect", &BuildManager::sellEffect).required();
    t.field("turretToBuild", &BuildManager::turretToBuild);
    t.field("selectedNode", &BuildManager::selectedNode);
    t.field("nodeUI", &BuildManager::nodeUI).required();
    t.handler("DeselectNode", &BuildManager::DeselectNode);
}

KS_COMPONENT(BuildManager) {
    describe(t);
}
