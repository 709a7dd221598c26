#include "gameplay/money_collect.h"

#include "audio/audio_manager.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/scene/component_type.h"
#include "progress/playerprefz.h"

void MoneyCollect::onTriggerEnter(ks::Collider& other) {
    // Already taken this frame (a second collider of the vehicle entering in the same step) pays nothing.
    if (sceneObject().destroyRequested()) return;
    if (!other.sceneObject().compareTag("Player")) return;
    Playerprefz::AddinTotalCash(100);
    engine().destroy(sceneObject());
    if (_AudioManagerF& am = _AudioManagerF::_Ins(); am.present()) am._Play_extraMusics(am.coincollect);
}

KS_COMPONENT(MoneyCollect) {}
