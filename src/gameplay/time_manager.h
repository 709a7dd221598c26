#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

// A level countdown of minutes, seconds and tenths on three labels. When it runs out it shows the
// failed panel, hides the pause button, stops the game (time scale 0) and mutes every audio source.
// It stands still while the run is stopped (Playerprefz::GamePause) and once the finish is entered.
//
// The tenths restart at 9, not 10, so a counted second lasts 0.9 s of game time; a minute taken
// restarts the seconds at 60.
class TimeManager : public ks::Component {
public:
    int minuteCount = 0;
    int secondCount = 0;
    float milliCount = 0;
    static std::string milliDisplay;    // the last text made from milliCount
    ks::Ref<ks::SceneObject> minuteBox; // each box carries a Text
    ks::Ref<ks::SceneObject> secondBox;
    ks::Ref<ks::SceneObject> milliBox;
    ks::Ref<ks::SceneObject> LevelFailedPanel;
    ks::Ref<ks::SceneObject> PauseBtn;

    void onUpdate() override;
    void LevelFailed();

    // The time left as the labels show it, in their seconds (a counted second lasts 0.9 s).
    float secondsLeft() const { return static_cast<float>(minuteCount * 60 + secondCount); }
};

// "07" for 7, "12" for 12: the text of n with a leading 0 unless n > 9.
std::string twoDigitText(int n);
// The nearest whole number as text, halves away from zero, with no "-0".
std::string wholeNumberText(float v);
