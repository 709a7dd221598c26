#include "frontend/save_notice.h"

#include "engine/app/application.h"
#include "engine/core/engine.h"
#include "engine/scene/component_type.h"

void SaveNotice::onStart() {
    onUpdate();
}

// Every frame: a browser learns that its storage is refused only when a save is first copied out.
void SaveNotice::onUpdate() {
    ks::Text* t = label.get();
    const std::string& line = engine().app().savesKept() ? keptText : notKeptText;
    if (t->text != line) t->text = line;
}

KS_COMPONENT(SaveNotice) {
    t.field("label", &SaveNotice::label).required();
    t.field("keptText", &SaveNotice::keptText);
    t.field("notKeptText", &SaveNotice::notKeptText);
}
