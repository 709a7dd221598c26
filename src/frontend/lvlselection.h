#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

class Mainmenu;

// The level-selection panel of the menu: unlocks the buttons of the levels playable in mode 0 (making
// them interactable and hiding their lock marker, child 1), scrolls the list so that the latest ones are
// in view, stores the level tapped and moves on to the showroom or back to the main panel. Sits on the
// menu's object and reaches the panels and the orbit camera through its Mainmenu.
class lvlselection : public ks::Component {
public:
    ks::Ref<Mainmenu> MainMenuSc;                 // found by the start step
    std::vector<ks::Ref<ks::SceneObject>> levels; // level i's button; its child 1 is the lock marker
    ks::Ref<ks::SceneObject> selectbutton;
    ks::Ref<ks::ScrollRect> scrollRect;
    // How many levels the game has. When the scene lists fewer buttons, the start step adds copies of
    // the last one, spaced as the last two are, numbered and bound to their levels, and widens the
    // list to hold them. 0: the buttons as listed.
    int levelCount = 0;

    void onStart() override;

    void OnLvlClick(int Lvlno);
    void LevelBackBtn();
    void onexit();
    void onselect();
    void UnlocklvlBtn();

    // The unlock loop. From level 5 on, each unlocked level snaps the list to the button three places
    // before it, so the list ends three buttons before the highest one unlocked. A stored unlock at or
    // past the number of buttons stops at the last button.
    void levelreset();
    // Moves the list so that `target`'s pivot sits at the scroll view's origin along x (and the content
    // at 0 along y).
    void SnapTo(ks::RectTransform& target);

private:
    static void click();
    void addMissingButtons();
};
