#include "examples/blinker.h"

#include "engine/core/engine.h"
#include "engine/scene/component_type.h"

namespace examples {

void Blinker::onStart() {
    startRoutine(blink());
}

ks::Routine Blinker::blink() {
    for (;;) {
        // Read afresh on each pass, so a changed interval applies from the next wait.
        co_await ks::wait(interval);
        target->setActive(!target->activeSelf());
        ++blinks;
    }
}

} // namespace examples

using examples::Blinker;
KS_COMPONENT(Blinker) {
    t.field("target", &Blinker::target).required();
    t.field("interval", &Blinker::interval);
    t.field("blinks", &Blinker::blinks);
}
