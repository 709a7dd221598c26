#include "towerdefence/lives_ui.h"

#include <algorithm>
#include <string>

#include "engine/scene/component_type.h"
#include "towerdefence/player_stats.h"

void LivesUI::onUpdate() {
    // The count may go below zero as enemies still arrive; the player never reads negative lives.
    livesText->text = std::to_string(std::max(PlayerStats::Lives, 0)) + " LIVES";
}

KS_COMPONENT(LivesUI) {
    t.field("livesText", &LivesUI::livesText).required();
}
