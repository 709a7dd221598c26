#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"

// Keeps the two halves of a link (a ram between a body and an arm, say) pointing at each other. It runs
// late in the frame, after the parts it joins have been moved.
class kinematicHinge : public ks::Component {
public:
    ks::Ref<ks::Transform> Hinge1;
    ks::Ref<ks::Transform> Hinge2;

    void onLateUpdate() override;
};
