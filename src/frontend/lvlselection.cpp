#include "frontend/lvlselection.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "audio/audio_manager.h"
#include "frontend/audio_presence.h"
#include "frontend/drag_mouse_orbit_automated.h"
#include "frontend/main_menu.h"
#include "engine/core/engine.h"
#include "engine/math/saturating.h"
#include "engine/render/camera.h"
#include "engine/scene/component_type.h"
#include "engine/scene/field_codec.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "progress/playerprefz.h"

namespace {

// A component the scene is required to have; an absent one is reported like an unset reference.
template <class T> T& required(T* c) {
    return ks::Ref<T>(c).deref();
}

ks::SceneObject& lockMarker(ks::SceneObject& level) {
    // Fails with the button's path, so the faulty object can be found in the scene.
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
    // Replaces whatever the scene assigned, so this component has to share its object with a
    // Mainmenu.
    MainMenuSc = getComponent<Mainmenu>();
    // Has to come before levelreset: the copies are taken before any unlocking alters the last
    // button, and they then count towards the range that gets unlocked.
    addMissingButtons();
    levelreset();
}

void lvlselection::addMissingButtons() {
    // The spacing is measured between the last two buttons, so fewer than two cannot be extended.
    if (levelCount <= static_cast<int>(levels.size()) || levels.size() < 2) return;
    // Refers to the scene object, not the vector's element, so growing `levels` below does not
    // leave it dangling.
    ks::SceneObject& last = *levels.back();
    auto* lastRect = last.getComponent<ks::RectTransform>();
    auto* prevRect = levels[levels.size() - 2]->getComponent<ks::RectTransform>();
    if (!lastRect || !prevRect) return;
    // Last buttons at x 400 and 520 give a step of 120. With 5 listed and a levelCount of 8, the
    // copies go to 640, 760 and 880 and the content widens by 360.
    const ks::Vector2 stepBy = lastRect->anchoredPosition - prevRect->anchoredPosition;
    ks::Transform* row = last.transform().parent();
    const int listed = static_cast<int>(levels.size());
    for (int i = listed; i < levelCount; ++i) {
        const int k = i - listed + 1;
        ks::SceneObject& copy = engine().spawn(last, row);
        copy.setName("Level" + std::to_string(i + 1));
        if (auto* rect = copy.getComponent<ks::RectTransform>())
            rect->anchoredPosition = lastRect->anchoredPosition + stepBy * static_cast<float>(k);
        // A copy brings along the last button's click argument; without this change, tapping it
        // would choose that button's level. Other handlers keep their arguments.
        if (auto* button = copy.getComponent<ks::Button>())
            for (ks::HandlerBinding& b : button->onClick)
                if (b.handler && b.handler->name == "OnLvlClick") b.arg.i = i;
        // Labels count from 1 and indices from 0, so index 5 reads 6.
        if (copy.transform().childCount() > 0)
            if (auto* number = copy.transform().child(0).sceneObject().getComponent<ks::Text>())
                number->text = std::to_string(i + 1);
        levels.emplace_back(&copy);
    }
    // The list grows by as many steps as buttons were added.
    if (row)
        if (auto* content = row->sceneObject().getComponent<ks::RectTransform>())
            content->sizeDelta.x += std::fabs(stepBy.x) * static_cast<float>(levelCount - listed);
}

// Only opens buttons, never locks them: those past the unlocked range keep the state they already
// had.
void lvlselection::levelreset() {
    const int unlocked = Playerprefz::getUnlockedLevel(0); // mode 0, whatever mode is current
    // An inclusive index: an unlock of 2 opens buttons 0, 1 and 2. An empty list gives at most -1,
    // and the loop does not run.
    const int last = std::min(unlocked, static_cast<int>(levels.size()) - 1);
    for (int i = 0; i <= last; ++i) {
        ks::SceneObject& level = *levels[static_cast<std::size_t>(i)];
        required(level.getComponent<ks::Button>()).interactable = true;
        lockMarker(level).setActive(false);
        // An unlock of 7 snaps to buttons 2, 3 and 4 in turn, and the last snap stands.
        if (i > 4)
            SnapTo(required(levels[static_cast<std::size_t>(i - 3)]->getComponent<ks::RectTransform>()));
    }
    selectbutton->setActive(false);
}

void lvlselection::SnapTo(ks::RectTransform& target) {
    // The positions read below depend on the layout, which may not yet reflect buttons added in
    // this same step.
    if (auto* ui = engine().subsystem<ks::UiSystem>()) ui->forceLayout();
    ks::ScrollRect& scroll = *scrollRect;
    ks::RectTransform& content = *scroll.content;
    const ks::Vector3 a = scroll.transform().inverseTransformPoint(content.worldPosition());
    const ks::Vector3 b = scroll.transform().inverseTransformPoint(target.worldPosition());
    // Both points are in the scroll view's space. Content at x 0 and a target at 300 give -300,
    // which slides the list left until the target reaches the origin.
    content.anchoredPosition = ks::Vector2{a.x - b.x, 0};
}

void lvlselection::OnLvlClick(int Lvlno) {
    // Stored on the tap rather than on confirmation, so leaving the panel afterwards does not undo
    // the choice.
    Playerprefz::setCurrentLevel(Lvlno);
    selectbutton->setActive(true);
    click();
}

void lvlselection::LevelBackBtn() {
    MainMenuSc->lvl->setActive(false);
    MainMenuSc->MainMenu->setActive(true);
    // Run again to open levels unlocked since the last pass and to hide the select button.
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
    // A missing main camera and one without the orbit component end in the same error.
    ks::Camera* camera = ks::Camera::main(engine());
    required(camera ? camera->getComponent<DragMouseOrbitAutomated>() : nullptr).setEnabled(true);
    MainMenuSc->lvl->setActive(false);
    MainMenuSc->camrotate->setEnabled(true);
    click();
}

void lvlselection::UnlocklvlBtn() {
    // Saturates, so a stored level at the largest int stays there instead of overflowing.
    Playerprefz::setCurrentLevel(ks::saturatingAdd(Playerprefz::getCurrentLevel(), 1));
    Playerprefz::setUnlockNextLevel();
}

KS_COMPONENT(lvlselection) {
    t.field("MainMenuSc", &lvlselection::MainMenuSc);
    t.field("levels", &lvlselection::levels);
    t.field("selectbutton", &lvlselection::selectbutton).required();
    t.field("scrollRect", &lvlselection::scrollRect).required();
    t.field("levelCount", &lvlselection::levelCount);
    t.handler("OnLvlClick", &lvlselection::OnLvlClick);
    t.handler("LevelBackBtn", &lvlselection::LevelBackBtn);
    t.handler("onexit", &lvlselection::onexit);
    t.handler("onselect", &lvlselection::onselect);
    t.handler("UnlocklvlBtn", &lvlselection::UnlocklvlBtn);
}
