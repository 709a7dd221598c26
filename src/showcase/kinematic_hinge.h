#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

// Keeps the two halves of a link (a ram between a body and an arm, say) pointing at each other. It runs
// late in the frame, after the parts it joins have been moved.
class kinematicHinge : public ks::Component {
public:
    ks::Ref<ks::Transform> Hinge1;
    ks::Ref<ks::Transform> Hinge2;

    void onLateUpdate() override;
};
