#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/animation_curve.h"
#include "engine/ui/ui_image.h"

// Darkens and clears a full-screen black image along a curve of the fade clock (0..1 seconds): the
// screen fades in when the scene starts, and FadeTo fades it out and then loads another scene. The
// clock advances by the scaled frame time, so a fade stands still while the time scale is 0.
class SceneFader : public ks::Component {
public:
    ks::Ref<ks::UiImage> img;
    ks::AnimationCurve curve;

    void onStart() override;
    // Starts a fade-out that ends by loading `scene`; returns at once. A second call starts a second
    // fade-out, and the first one to finish loads its scene.
    void FadeTo(std::string scene);

private:
    ks::Routine FadeIn();
    ks::Routine FadeOut(std::string scene);
    void setAlpha(float t);
};
