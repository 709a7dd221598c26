#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "towerdefence/turret_blueprint.h"

namespace ks {
template <class T> class TypeBuilder;
}

class BuildManager;

// The shop panel: three turret choices, each bound to a button. Choosing does not check the price;
// the node refuses a turret the player cannot afford.
class Shop : public ks::Component {
public:
    TurretBlueprint standardTurret;
    TurretBlueprint missileLauncher;
    TurretBlueprint laserBeamer;

    void onStart() override;

    void SelectStandardTurret();
    void SelectMissileLauncher();
    void SelectLaserBeamer();

private:
    friend void describe(ks::TypeBuilder<Shop>& t);
    ks::Ref<BuildManager> buildManager;
};
