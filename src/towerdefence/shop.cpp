#include "towerdefence/shop.h"

#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "towerdefence/build_manager.h"

void Shop::onStart() {
    buildManager = BuildManager::instance;
}

void Shop::SelectStandardTurret() {
    engine().log().info("Standard Turret Selected");
    // A pointer to the member, not a copy: a tile keeps the pointer it builds from, so the shop
    // must outlive the turrets that still need their prices.
    buildManager->SelectTurretToBuild(&standardTurret);
}

void Shop::SelectMissileLauncher() {
    engine().log().info("Missile Launcher Selected");
    buildManager->SelectTurretToBuild(&missileLauncher);
}

void Shop::SelectLaserBeamer() {
    engine().log().info("Laser Beamer Selected");
    buildManager->SelectTurretToBuild(&laserBeamer);
}

void describe(ks::TypeBuilder<Shop>& t) {
    t.field("standardTurret", &Shop::standardTurret);
    t.field("missileLauncher", &Shop::missileLauncher);
    t.field("laserBeamer", &Shop::laserBeamer);
    t.field("buildManager", &Shop::buildManager);
    t.handler("SelectStandardTurret", &Shop::SelectStandardTurret);
    t.handler("SelectMissileLauncher", &Shop::SelectMissileLauncher);
    t.handler("SelectLaserBeamer", &Shop::SelectLaserBeamer);
}

KS_COMPONENT(Shop) {
    describe(t);
}
