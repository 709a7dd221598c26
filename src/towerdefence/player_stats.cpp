#include "towerdefence/player_stats.h"

#include "engine/scene/component_type.h"

int PlayerStats::Money = 0;
int PlayerStats::Lives = 0;
int PlayerStats::Rounds = 0;

void PlayerStats::onStart() {
    Money = startMoney;
    Lives = startLives;
    Rounds = 0;
}

KS_COMPONENT(PlayerStats) {
    t.staticField("Money", &PlayerStats::Money);
    t.field("startMoney", &PlayerStats::startMoney);
    t.staticField("Lives", &PlayerStats::Lives);
    t.field("startLives", &PlayerStats::startLives);
    t.staticField("Rounds", &PlayerStats::Rounds);
}
