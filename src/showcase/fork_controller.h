#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"

// The forklift's lift: Page Up and Page Down move the fork carriage, and the mast with it while the fork
// stands above the mast's upper limit. Limits are world heights (only the y of each vector counts) and
// are applied before the movement, so a part may stand up to one step's travel past a limit.
class ForkController : public ks::Component {
public:
    ks::Ref<ks::Transform> fork;
    ks::Ref<ks::Transform> mast;
    float speedTranslate = 0;
    ks::Vector3 maxY;
    ks::Vector3 minY;
    ks::Vector3 maxYmast; // its y is also the fork height above which the mast follows
    ks::Vector3 minYmast;
    bool mastMoveTrue = false; // rebuilt from the fork's height at every step

    void onPhysicsStep() override;
};
