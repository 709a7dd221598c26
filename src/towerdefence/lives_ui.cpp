#include "towerdefence/lives_ui.h"

#include <string>

#include "platform/scene/component_type.h"
#include "towerdefence/player_stats.h"

void LivesUI::onUpdate() {
    livesText->text = std::to_string(PlayerStats::Lives) + " LIVES";
}

KS_COMPONENT(LivesUI) {
    t.field("livesText", &LivesUI::livesText).required();
}
