#pragma once

// A component that writes every hook it receives into a shared journal, for call-order tests.
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace kstest {

std::vector<std::string>& journal();

class Probe : public ks::Component {
public:
    std::string label;
    bool spawnOnFirstUpdate = false;
    bool deactivateSelfOnCreate = false;
    void onCreate() override;
    void onEnable() override { note("enable"); }
    void onStart() override { note("start"); }
    void onUpdate() override;
    void onPhysicsStep() override { note("physics"); }
    void onLateUpdate() override { note("late"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    void note(const std::string& what) {
        journal().push_back((label.empty() ? sceneObject().name() : label) + ":" + what);
    }

private:
    bool spawned_ = false;
};

// Index of the first journal entry equal to `entry`, or -1.
int indexOf(const std::string& entry);

} // namespace kstest
