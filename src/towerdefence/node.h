#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/render/mesh_renderer.h"
#include "towerdefence/turret_blueprint.h"

namespace ks {
template <class T> class TypeBuilder;
}

class BuildManager;

// A build tile that carries at most one turret. Pressing it builds the turret chosen in the shop, or
// opens the node menu when it already carries one; hovering tints it by whether the chosen turret is
// affordable. It creates, upgrades and sells its turret.
class Node : public ks::Component {
public:
    ks::Color hoverColor = ks::Color::white();
    ks::Color notEnoughMoneyColor = ks::Color::red();
    ks::Vector3 positionOffset;
    ks::Ref<ks::SceneObject> turret;
    TurretBlueprint* turretBlueprint = nullptr; // the shop's record of the turret standing here
    bool isUpgraded = false;

    void onStart() override;
    void onPointerDown(const ks::PointerEvent&) override;
    void onPointerEnter(const ks::PointerEvent&) override;
    void onPointerExit(const ks::PointerEvent&) override;

    ks::Vector3 GetBuildPosition() const;
    void BuildTurret(TurretBlueprint* blueprint);
    void UpgradeTurret();
    void SellTurret();

private:
    friend void describe(ks::TypeBuilder<Node>& t);
    void setColor(ks::Color c);
    ks::Ref<ks::MeshRenderer> rend;
    ks::Color startColor;
    ks::Ref<BuildManager> buildManager;
};
