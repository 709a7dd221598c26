#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

// Button handlers of the in-game menus: pause and resume (the pause time scale is one millionth, not
// 0, so real-time waits still run), the result panels, restart, home and next level.
class pausescript : public ks::Component {
public:
    static constexpr float kPausedTimeScale = 0.000001f;

    ks::Ref<ks::SceneObject> pausepanel;
    ks::Ref<ks::SceneObject> failedpanel;
    ks::Ref<ks::SceneObject> completedpanel;

    void onpaused();
    void onresume();
    void onlevelfailed();
    void oncomplete();
    void onhomebutton();
    void onrestartbtn();
    void onnextbtn();
};
