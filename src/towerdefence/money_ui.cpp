#include "towerdefence/money_ui.h"

#include <string>

#include "engine/scene/component_type.h"
#include "towerdefence/player_stats.h"

void MoneyUI::onUpdate() {
    moneyText->text = "$" + std::to_string(PlayerStats::Money);
}

KS_COMPONENT(MoneyUI) {
    t.field("moneyText", &MoneyUI::moneyText).required();
}
