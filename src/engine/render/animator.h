#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"

namespace ks {

class Transform;

// A boolean parameter of an animator's state machine.
struct AnimatorParameter {
    std::string name;
    bool value = false;
};

// Where one transform goes in a state: its path below the animator's object ("" or "." for the object
// itself) and the local rotation (Euler degrees) and/or local position it eases to. A channel left
// out is not animated.
struct AnimatorPose {
    std::string child;
    std::optional<Vector3> rotation;
    std::optional<Vector3> position;
};

// A state, entered while `parameter` holds `value`.
struct AnimatorState {
    std::string name;
    std::string parameter;
    bool value = true;
    std::vector<AnimatorPose> poses;
};

// A small state machine of boolean parameters that poses child transforms. In each late step the first
// state (in list order) whose condition holds becomes current; when none holds the current one stays.
// Entering a state eases its transforms from where they stand to its poses over `transitionTime`
// seconds of game time; after that the state keeps holding them there.
class Animator : public Component {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    float transitionTime = 0.5f;

    // A name that is not yet a parameter becomes one; an unknown name reads false.
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;

    // The index of the current state in `states`; -1 before any state has been entered.
    int currentState() const { return current_; }
    // True while the current state is still easing towards its poses.
    bool inTransition() const { return current_ >= 0 && elapsed_ < transitionTime; }

    void onLateUpdate() override;

private:
    struct Track {
        Ref<Transform> target;
        std::optional<Quaternion> fromRotation, toRotation;
        std::optional<Vector3> fromPosition, toPosition;
    };
    int matchingState() const;
    void enter(int index);
    void apply(float t);

    int current_ = -1;
    float elapsed_ = 0;
    std::vector<Track> tracks_;
};

} // namespace ks
