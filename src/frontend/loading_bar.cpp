#include "frontend/loading_bar.h"

#include "engine/core/engine.h"
#include "engine/scene/component_type.h"

void LoadingBar::onEnable() {
    elapsed = 0;
    if (ks::UiImage* image = bar.get()) image->fillAmount = 0;
}

void LoadingBar::onUpdate() {
    const ks::Time& time = engine().time();
    elapsed += realtime ? time.unscaledDeltaTime() : time.deltaTime();
    // After 0.5 s of 2 the fill is 0.25. A zero or negative duration gives a full bar instead of a
    // division by it.
    bar->fillAmount = duration > 0 ? elapsed / duration : 1.0f;
}

KS_COMPONENT(LoadingBar) {
    t.field("bar", &LoadingBar::bar).required();
    t.field("duration", &LoadingBar::duration);
    t.field("realtime", &LoadingBar::realtime);
    t.field("elapsed", &LoadingBar::elapsed);
}
