#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"

namespace ks {
class Light;
}

// An on-screen effect browser: "pre" and "next" step through the effect templates and show a copy of the
// current one, "+Distorsion" swaps in its alternate (the entry of effectObProj with the same object
// name), a toggle turns the camera rig, and two sliders set the camera distance and a light's intensity.
class ConGUI : public ks::Component {
public:
    ks::Ref<ks::Transform> mainCamera; // moved back and up by the distance slider (local position)
    ks::Ref<ks::Transform> cameraTrs;  // turned by the camera toggle
    int rotSpeed = 20;                 // degrees per second
    std::vector<ks::Ref<ks::SceneObject>> effectObj;    // the effect templates, browsed in order
    std::vector<ks::Ref<ks::SceneObject>> effectObProj; // alternates, matched by object name
    ks::Ref<ks::Light> lightObj;

    // Browser state (registered so the dump shows it).
    int arrayNo = 0;
    ks::Ref<ks::SceneObject> nowEffectObj;
    std::vector<std::string> cameraState{"Camera move", "Camera stop"}; // toggle captions by cameraRotCon
    int cameraRotCon = 0;                                               // 1: the rig turns
    float num = 0;                                                      // camera distance slider, 0..20
    float numBck = 0;                                                   // num as the last frame saw it
    ks::Vector3 initPos;
    float lightPower = 0; // light slider, 0..1.5
    bool haveProFlg = false;
    ks::Ref<ks::SceneObject> nonProFX;
    ks::Vector3 tmpPos;

    void onStart() override;
    void onUpdate() override;
    void onGui() override;

    // Shows a copy of the current template in place of the one shown.
    void effectOn();
    // Whether the current template has an alternate; finding one sets nonProFX.
    bool visibleBt();

private:
    ks::SceneObject* currentTemplate() const;
    void show(const ks::SceneObject& original);
};
