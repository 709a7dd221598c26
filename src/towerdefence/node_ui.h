#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace ks {
template <class T> class TypeBuilder;
}

class Node;

// The node menu: one menu object standing in the level that the build manager moves to the selected
// node, filled with the upgrade price and the sell value. Its buttons upgrade or sell and close it.
class NodeUI : public ks::Component {
public:
    ks::Ref<ks::SceneObject> ui; // the panel shown and hidden; a child of this object
    ks::Ref<ks::Text> upgradeCost;
    ks::Ref<ks::Button> upgradeButton;
    ks::Ref<ks::Text> sellAmount;

    void SetTarget(Node* _target);
    void Hide();
    void Upgrade();
    void Sell();

private:
    friend void describe(ks::TypeBuilder<NodeUI>& t);
    ks::Ref<Node> target;
};
