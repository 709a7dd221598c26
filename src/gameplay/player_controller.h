#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/time/routine.h"

// On each playable vehicle (the object with its rigid body): driving into a trigger tagged "finish"
// freezes the vehicle, shows the cut-scene camera, plays the pass sound and completes the level after
// TimeFrCamCut seconds of game time; hitting an object tagged "probe" fails the level at once. It keeps
// no state: every entry and every hit acts again.
class playerController : public ks::Component {
public:
    ks::Ref<ks::SceneObject> CamCutsce;
    float TimeFrCamCut = 0;

    void onTriggerEnter(ks::Collider& other) override;
    void onCollisionEnter(const ks::Collision& collision) override;

private:
    ks::Routine WaitforCutscene();
};
