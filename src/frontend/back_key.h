#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace ks {
class Button;
}

// The back key (Escape on a keyboard; a phone's back key arrives as Escape) clicks the screen's back
// button, so both leave the same way.
class BackKey : public ks::Component {
public:
    ks::Ref<ks::Button> button;

    void onUpdate() override;

private:
    bool used_ = false;
};
