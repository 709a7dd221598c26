#include "towerdefence/rounds_survived.h"

#include <string>

#include "engine/scene/component_type.h"
#include "towerdefence/player_stats.h"

void RoundsSurvived::onEnable() {
    startRoutine(AnimateText());
}

ks::Routine RoundsSurvived::AnimateText() {
    roundsText->text = "0";
    int round = 0;
    co_await ks::wait(0.7f);
    // With 3 rounds the label shows 1 after 0.7 seconds, 2 after 0.75 and 3 after 0.8; with none
    // it stays at 0.
    while (round < PlayerStats::Rounds) {
        ++round;
        roundsText->text = std::to_string(round);
        co_await ks::wait(0.05f);
    }
}

KS_COMPONENT(RoundsSurvived) {
    t.field("roundsText", &RoundsSurvived::roundsText).required();
}
