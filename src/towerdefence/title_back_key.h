#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

class SceneFader;

// The tower-defence title's way back: Escape (a phone's back key) fades to `scene`, as the BACK
// button does.
class TitleBackKey : public ks::Component {
public:
    std::string scene = "MainMenu";
    ks::Ref<SceneFader> sceneFader;

    void onUpdate() override;

private:
    bool leaving_ = false;
};
