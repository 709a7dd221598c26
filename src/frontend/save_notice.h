#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

#include <string>

// The title screen's line about saving: `keptText` where what the game saves outlives the run, and
// `notKeptText` where it cannot (a browser that denies the page its storage, as one embedded in
// another site's page may, or a store whose file would not open), so the title never promises saves
// that will be lost.
class SaveNotice : public ks::Component {
public:
    ks::Ref<ks::Text> label;
    std::string keptText = "Progress and cash are saved on this device";
    std::string notKeptText = "Saving is off here: progress lasts until you close the game";

    void onStart() override;
    void onUpdate() override;
};
