#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"

namespace vehicle {

// The driving HUD: the player vehicle's speed in km/h (whole numbers, either direction) and the gear
// the dashboard shows (D, R or N) on a box in that gear's colour.
class DriveHud : public ks::Component {
public:
    ks::Ref<ks::Text> speedLabel;
    ks::Ref<ks::Text> gearLabel;
    ks::Ref<ks::UiImage> gearBox;
    ks::Color driveColor{0.165f, 0.616f, 0.561f, 1};   // #2a9d8f
    ks::Color reverseColor{1.0f, 0.718f, 0.012f, 1};   // #ffb703
    ks::Color neutralColor{0.227f, 0.314f, 0.420f, 1}; // #3a506b
    ks::Color letterColor{1, 1, 1, 1};
    ks::Color reverseLetterColor{0.043f, 0.075f, 0.169f, 1}; // #0b132b: dark on the gold box

    void onUpdate() override;
};

} // namespace vehicle
