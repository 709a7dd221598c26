#include "gameplay/coin.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/sound/audio_system.h"

void Coin::onTriggerStay(ks::Collider& other) {
    // Removal waits for the end of the frame; later physics steps of this frame must not sound it again.
    if (sceneObject().destroyRequested()) return;
    if (!other.sceneObject().compareTag("Player")) return;
    ks::playClipAtPoint(engine(), _audioCon, transform().position(), 1.0f);
    engine().destroy(sceneObject());
}

void Coin::describe(ks::TypeBuilder<Coin>& t) {
    t.field("_audioCon", &Coin::_audioCon).required();
}

KS_COMPONENT(Coin) {
    Coin::describe(t);
}
