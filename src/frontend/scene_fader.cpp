#include "frontend/scene_fader.h"

#include "engine/core/engine.h"
#include "engine/render/animation_curve_codec.h"
#include "engine/scene/component_type.h"
#include "engine/scene/scene_manager.h"

void SceneFader::onStart() {
    startRoutine(FadeIn());
}

void SceneFader::FadeTo(std::string scene) {
    startRoutine(FadeOut(std::move(scene)));
}

void SceneFader::setAlpha(float t) {
    img->color = ks::Color{0, 0, 0, curve.evaluate(t)};
}

ks::Routine SceneFader::FadeIn() {
    float t = 1;
    do {
        t -= engine().time().deltaTime();
        setAlpha(t);
        co_await ks::nextFrame();
    } while (t > 0);
}

// Takes the name by value because the routine outlives the call that started it. The load follows
// one frame after the last alpha is set.
ks::Routine SceneFader::FadeOut(std::string scene) {
    float t = 0;
    do {
        t += engine().time().deltaTime();
        setAlpha(t);
        co_await ks::nextFrame();
    } while (t < 1);
    engine().scenes().load(scene);
}

KS_COMPONENT(SceneFader) {
    t.field("img", &SceneFader::img).required();
    t.field("curve", &SceneFader::curve);
    t.handler("FadeTo", &SceneFader::FadeTo);
}
