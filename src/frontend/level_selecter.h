#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

class SceneFader;

// A level-button screen: enables the buttons up to the stored unlock "lvlunlk" (0 when absent, so the
// first button is always enabled unless the stored value is negative) and leaves through the fader.
// Every level button fades to the gameplay scene; the number it passes is not used.
class LevelSelecter : public ks::Component {
public:
    ks::Ref<SceneFader> fader;
    ks::Ref<ks::Transform> levelBTNContainer; // its direct children are the level buttons, in order

    void onStart() override;

    // Fades to the scene `levelName`, with a click.
    void Select(std::string levelName);
    void BTNLevel(int no);
};
