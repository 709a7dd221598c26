#include "examples/spinner.h"

#include "engine/core/engine.h"
#include "engine/scene/component_type.h"

namespace examples {

void Spinner::onUpdate() {
    transform().rotate(axis, degreesPerSecond * engine().time().deltaTime(), ks::Space::Self);
}

} // namespace examples

using examples::Spinner;
KS_COMPONENT(Spinner) {
    t.field("axis", &Spinner::axis);
    t.field("degreesPerSecond", &Spinner::degreesPerSecond);
    t.handler("Reverse", &Spinner::Reverse);
}
