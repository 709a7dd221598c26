#include "frontend/lvlselection.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "audio/audio_manager.h"
#include "frontend/audio_presence.h"
#include "frontend/drag_mouse_orbit_automated.h"
#include "frontend/main_menu.h"
#include "platform/core/engine.h"
#include "platform/math/saturating.h"
#include "platform/render/camera.h"
#include "platform/scene/component_type.h"
#include "platform/scene/field_codec.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"
#include "progress/playerprefz.h"

namespace {

// A component the scene is required to have; an absent one is reported like an unset reference.
template <class T> T& required(T* c) {
    return ks::Ref<T>(c).deref();
}

ks::SceneObject& lockMarker(ks::SceneObject& level) {
    if (level.transform().childCount() < 2)
        throw std::runtime_error("level button \"" + ks::objectPath(level) +
                                 "\" has no lock marker (child 1)");
    return level.transform().child(1).sceneObject();
}

} // namespace

void lvlselection::click() {
    if (_AudioManagerF* audio = frontend::presentAudioManager()) audio->_PlayBTN_music();
}

void lvlselection::onStart() {
    MainMenuSc = getComponent<Mainmenu>();
    levelreset();
}

void lvlselection::levelreset() {
    const int unlocked = Playerprefz::getUnlockedLevel(0); // mode 0, whatever mode is current
    const int last = std::min(unlocked, static_cast<int>(levels.size()) - 1);
    for (int i = 0; i <= last; ++i) {
        ks::SceneObject& level = *levels[static_cast<std::size_t>(i)];
        required(level.getComponent<ks::Button>()).interactable = true;
        lockMarker(level).setActive(false);
        if (i > 4)
            SnapTo(required(levels[static_cast<std::size_t>(i - 3)]->getComponent<ks::RectTransform>()));
    }
    selectbutton->setActive(false);
}

void lvlselection::SnapTo(ks::RectTransform& target) {
    if (auto* ui = engine().subsystem<ks::UiSystem>()) ui->forceLayout();
    ks::ScrollRect& scroll = *scrollRect;
    ks::RectTransform& content = *scroll.content;
    const ks::Vector3 a = scroll.transform().inverseTransformPoint(content.worldPosition());
    const ks::Vector3 b = scroll.transform().inverseTransformPoint(target.worldPosition());
    content.anchoredPosition = ks::Vector2{a.x - b.x, 0};
}

void lvlselection::OnLvlClick(int Lvlno) {
    Playerprefz::setCurrentLevel(Lvlno);
    selectbutton->setActive(true);
    click();
}

void lvlselection::LevelBackBtn() {
    MainMenuSc->lvl->setActive(false);
    MainMenuSc->MainMenu->setActive(true);
    levelreset();
    click();
}

void lvlselection::onexit() {
    MainMenuSc->MainMenu->setActive(true);
    MainMenuSc->lvl->setActive(false);
    selectbutton->setActive(false);
    click();
}

void lvlselection::onselect() {
    MainMenuSc->carselection->setActive(true);
    ks::Camera* camera = ks::Camera::main(engine());
    required(camera ? camera->getComponent<DragMouseOrbitAutomated>() : nullptr).setEnabled(true);
    MainMenuSc->lvl->setActive(false);
    MainMenuSc->camrotate->setEnabled(true);
    click();
}

void lvlselection::UnlocklvlBtn() {
    Playerprefz::setCurrentLevel(ks::saturatingAdd(Playerprefz::getCurrentLevel(), 1));
    Playerprefz::setUnlockNextLevel();
}

KS_COMPONENT(lvlselection) {
    t.field("MainMenuSc", &lvlselection::MainMenuSc);
    t.field("levels", &lvlselection::levels);
    t.field("selectbutton", &lvlselection::selectbutton).required();
    t.field("scrollRect", &lvlselection::scrollRect).required();
    t.handler("OnLvlClick", &lvlselection::OnLvlClick);
    t.handler("LevelBackBtn", &lvlselection::LevelBackBtn);
    t.handler("onexit", &lvlselection::onexit);
    t.handler("onselect", &lvlselection::onselect);
    t.handler("UnlocklvlBtn", &lvlselection::UnlocklvlBtn);
}
