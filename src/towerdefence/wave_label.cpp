#include "towerdefence/wave_label.h"

#include <string>

#include "engine/scene/component_type.h"
#include "towerdefence/wave_spawner.h"

void WaveLabel::onUpdate() {
    const WaveSpawner* s = spawner.get();
    ks::Text* t = label.get();
    if (!s || !t) return;
    t->text = "WAVE " + std::to_string(s->currentWave()) + "/" + std::to_string(s->waveCount());
}

KS_COMPONENT(WaveLabel) {
    t.field("spawner", &WaveLabel::spawner).required();
    t.field("label", &WaveLabel::label).required();
}
