#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "towerdefence/turret_blueprint.h"

namespace ks {
template <class T> class TypeBuilder;
}

class Node;
class NodeUI;

// The scene's single build manager: remembers the turret chosen in the shop and the node whose menu
// is open (never both), and shows and hides that menu.
class BuildManager : public ks::Component {
public:
    static ks::Ref<BuildManager> instance;
    ks::Ref<ks::SceneObject> buildEffect;
    ks::Ref<ks::SceneObject> sellEffect;
    ks::Ref<NodeUI> nodeUI;

    void onCreate() override;

    bool CanBuild() const { return turretToBuild != nullptr; }
    // Precondition: a turret is chosen (CanBuild).
    bool HasMoney() const;
    TurretBlueprint* GetTurretToBuild() const { return turretToBuild; }
    void SelectTurretToBuild(TurretBlueprint* turret);
    void SelectNode(Node* node);
    void DeselectNode();

private:
    friend void describe(ks::TypeBuilder<BuildManager>& t);
    TurretBlueprint* turretToBuild = nullptr; // one of the shop's records
    ks::Ref<Node> selectedNode;
};
