#include "towerdefence/node_ui.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "towerdefence/build_manager.h"
#include "towerdefence/node.h"

void NodeUI::SetTarget(Node* _target) {
    target = _target;
    transform().setPosition(target->GetBuildPosition());
    // The tile must carry a built turret, as both prices come from its blueprint.
    const TurretBlueprint& blueprint = recordOf(target->turretBlueprint);
    // The texts are written when the menu opens only.
    if (!target->isUpgraded) {
        upgradeCost->text = "$" + std::to_string(blueprint.upgradeCost);
        upgradeButton->interactable = true;
    } else {
        upgradeCost->text = "DONE";
        upgradeButton->interactable = false;
    }
    sellAmount->text = "$" + std::to_string(blueprint.GetSellAmount());
    // Shown last, when the position and texts already belong to the new tile.
    ui->setActive(true);
}

void NodeUI::Hide() {
    ui->setActive(false);
}

void NodeUI::Upgrade() {
    target->UpgradeTurret();
    // Runs even when the tile refused the upgrade for lack of money.
    BuildManager::instance->DeselectNode();
}

void NodeUI::Sell() {
    target->SellTurret();
    BuildManager::instance->DeselectNode();
}

void describe(ks::TypeBuilder<NodeUI>& t) {
    t.field("ui", &NodeUI::ui).required();
    t.field("upgradeCost", &NodeUI::upgradeCost).required();
    t.field("upgradeButton", &NodeUI::upgradeButton).required();
    t.field("sellAmount", &NodeUI::sellAmount).required();
    t.field("target", &NodeUI::target);
    t.handler("Upgrade", &NodeUI::Upgrade);
    t.handler("Hide", &NodeUI::Hide);
    t.handler("Sell", &NodeUI::Sell);
}

KS_COMPONENT(NodeUI) {
    describe(t);
}
