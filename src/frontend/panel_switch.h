#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

// A button's way between two panels the menu controller has no handler for (the mode selection): shows
// `show`, then hides `hide`, then clicks. Either may be left empty.
class PanelSwitch : public ks::Component {
public:
    ks::Ref<ks::SceneObject> show;
    ks::Ref<ks::SceneObject> hide;

    void Switch();
};
