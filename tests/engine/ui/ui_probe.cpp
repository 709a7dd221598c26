#include "ui_probe.h"

#include "engine/core/scene_object.h"
#include "engine/scene/component_type.h"

namespace kstest {

std::vector<std::string>& UiProbe::log() {
    static std::vector<std::string> lines;
    return lines;
}

void UiProbe::note(const char* what) {
    log().push_back(sceneObject().name() + " " + what);
}

} // namespace kstest

using kstest::UiProbe;
KS_COMPONENT(UiProbe) {
    t.handler("hit", &UiProbe::hit);
    t.handler("ping", &UiProbe::ping);
    t.handler("amount", &UiProbe::amount);
    t.handler("flag", &UiProbe::flag);
}
