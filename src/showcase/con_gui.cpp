#include "showcase/con_gui.h"

#include "engine/core/engine.h"
#include "engine/render/light.h"
#include "engine/scene/component_type.h"
#include "engine/ui/immediate_gui.h"

// Returns null both for an index outside the list and for an unset entry, so callers need one
// test. The sign is checked before the cast, which would turn -1 into a huge index.
ks::SceneObject* ConGUI::currentTemplate() const {
    if (arrayNo < 0 || arrayNo >= static_cast<int>(effectObj.size())) return nullptr;
    return effectObj[static_cast<std::size_t>(arrayNo)].get();
}

void ConGUI::show(const ks::SceneObject& original) {
    // The previous copy goes first, so effects do not pile up as the user browses.
    if (ks::SceneObject* shown = nowEffectObj.get()) engine().destroy(*shown);
    // The copy stands where the template stands.
    nowEffectObj = ks::Ref<ks::SceneObject>(engine().spawn(original));
}

void ConGUI::onStart() {
    initPos = mainCamera->localPosition();
    tmpPos = initPos;
    // onUpdate writes lightPower to the light every frame, so without this the scene's own
    // intensity would be lost.
    lightPower = lightObj->intensity;
    haveProFlg = visibleBt();
    if (effectObj.empty())
        engine().log().warning("ConGUI on " + ks::objectPath(sceneObject()) +
                               ": no effect templates to browse");
}

void ConGUI::effectOn() {
    // An empty list (or an unset entry) has nothing to show.
    if (const ks::SceneObject* original = currentTemplate()) show(*original);
}

// Besides answering, it stores the first alternate with the same name in nonProFX for the
// "+Distorsion" button. Without a match nonProFX keeps its old value, so it is meaningful only
// while haveProFlg is true.
bool ConGUI::visibleBt() {
    const ks::SceneObject* current = currentTemplate();
    if (!current) return false;
    for (const ks::Ref<ks::SceneObject>& alt : effectObProj) {
        ks::SceneObject* a = alt.get();
        if (a && a->name() == current->name()) {
            nonProFX = alt;
            return true;
        }
    }
    return false;
}

void ConGUI::onGui() {
    const int W = engine().input().screenWidth();
    const int H = engine().input().screenHeight();
    // Positions are worked out in whole pixels and converted only here: a width of 1280 gives W /
    // 3 as 426.
    auto rect = [](int x, int y, int w, int h) {
        return ks::Rect{static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                        static_cast<float>(h)};
    };
    const int count = static_cast<int>(effectObj.size());

    if (ks::gui::button(rect(0, 0, W / 10, H / 10), "pre")) {
        arrayNo--;
        // Wraps to the end: with five entries, 0 goes to 4. An empty list gives -1, which
        // currentTemplate turns into null.
        if (arrayNo <= -1) arrayNo = count - 1;
        effectOn();
        haveProFlg = visibleBt();
    }
    // Read after "pre" is handled, so the caption already names the new entry; a press on "next"
    // shows in the caption on the following pass.
    const ks::SceneObject* current = currentTemplate();
    if (ks::gui::button(rect(W / 10, 0, W / 3, H / 10), current ? current->name() : std::string()))
        effectOn();
    if (ks::gui::button(rect(W / 10 + W / 3, 0, W / 10, H / 10), "next")) {
        arrayNo++;
        if (arrayNo >= count) arrayNo = 0;
        effectOn();
        haveProFlg = visibleBt();
    }
    if (haveProFlg && ks::gui::button(rect(50, 30, 300, 70), "+Distorsion")) {
        if (const ks::SceneObject* alternate = nonProFX.get()) show(*alternate);
    }
    // Any value but 1 counts as not rotating. A missing caption leaves the button blank but
    // working.
    const std::size_t state = static_cast<std::size_t>(cameraRotCon == 1 ? 1 : 0);
    const std::string caption = state < cameraState.size() ? cameraState[state] : std::string();
    if (ks::gui::button(rect(W / 3 + W / 4, 0, W / 6, H / 10), caption))
        cameraRotCon = cameraRotCon == 1 ? 0 : 1;
    num = ks::gui::verticalSlider(rect(W / 30, H / 4, W / 30, H / 2), num, 0.0f, 20.0f);
    lightPower = ks::gui::verticalSlider(rect(W / 25 + W / 30, H / 4, W / 30, H / 2), lightPower, 0.0f, 1.5f);
}

void ConGUI::onUpdate() {
    const float dt = engine().time().deltaTime();
    if (cameraRotCon == 1)
        cameraTrs->rotate(ks::Vector3{0, static_cast<float>(rotSpeed) * dt, 0}, ks::Space::Self);
    lightObj->intensity = lightPower;

    // One fixed step per frame in which the slider moved, however far it moved.
    if (num > numBck) {
        // Raising the slider lifts the camera and draws it back along z. A jump from 2 to 9 in one
        // frame is a single step of 0.05 and 0.3, since numBck catches up at once.
        tmpPos.y += 0.05f;
        tmpPos.z -= 0.3f;
        numBck = num;
    }
    if (num < numBck) {
        tmpPos.y -= 0.05f;
        tmpPos.z += 0.3f;
        numBck = num;
    }
    // Steps up and down rarely match in number, so the slider's zero end restores the exact
    // starting height and depth.
    if (num == numBck && num == 0) {
        tmpPos.y = initPos.y;
        tmpPos.z = initPos.z;
    }
    // The starting position is the limit: the camera never goes below it or forward of it in z.
    if (tmpPos.y < initPos.y) tmpPos.y = initPos.y;
    if (tmpPos.z > initPos.z) tmpPos.z = initPos.z;
    // Written every frame, so a local position set on this camera elsewhere does not last.
    mainCamera->setLocalPosition(tmpPos);
}

KS_COMPONENT(ConGUI) {
    t.field("mainCamera", &ConGUI::mainCamera).required();
    t.field("cameraTrs", &ConGUI::cameraTrs).required();
    t.field("rotSpeed", &ConGUI::rotSpeed);
    t.field("effectObj", &ConGUI::effectObj);
    t.field("effectObProj", &ConGUI::effectObProj);
    t.field("lightObj", &ConGUI::lightObj).required();
    t.field("arrayNo", &ConGUI::arrayNo);
    t.field("nowEffectObj", &ConGUI::nowEffectObj);
    t.field("cameraState", &ConGUI::cameraState);
    t.field("cameraRotCon", &ConGUI::cameraRotCon);
    t.field("num", &ConGUI::num);
    t.field("numBck", &ConGUI::numBck);
    // initPos, lightPower, haveProFlg and tmpPos are overwritten in onStart, so values loaded for
    // them have no effect; num and numBck keep theirs.
    t.field("initPos", &ConGUI::initPos);
    t.field("lightPower", &ConGUI::lightPower);
    t.field("haveProFlg", &ConGUI::haveProFlg);
    t.field("nonProFX", &ConGUI::nonProFX);
    t.field("tmpPos", &ConGUI::tmpPos);
    t.handler("effectOn", &ConGUI::effectOn);
}
