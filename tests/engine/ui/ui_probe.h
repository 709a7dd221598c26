#pragma once

// A component for UI tests: its handlers and pointer hooks append to one shared log.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/pointer_event.h"

namespace kstest {

class UiProbe : public ks::Component {
public:
    static std::vector<std::string>& log();

    void hit(int n) { log().push_back("hit " + std::to_string(n)); }
    void ping() { log().push_back("ping"); }
    void amount(float v) { log().push_back("amount " + std::to_string(v)); }
    void flag(bool b) { log().push_back(std::string("flag ") + (b ? "on" : "off")); }

    void onPointerDown(const ks::PointerEvent&) override { note("down"); }
    void onPointerUp(const ks::PointerEvent&) override { note("up"); }
    void onPointerClick(const ks::PointerEvent&) override { note("click"); }
    void onPointerEnter(const ks::PointerEvent&) override { note("enter"); }
    void onPointerExit(const ks::PointerEvent&) override { note("exit"); }

private:
    void note(const char* what);
};

} // namespace kstest
