#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

// On the level list: a row of three stars along the top of each level button, lit for the best parking
// score of that level in the current mode (none lit until the level is completed); a locked level shows
// no row. The buttons are the level selection's own unless `levels` is set. Refreshed after the list is
// shown, once the level selection has unlocked its buttons.
class LevelStarBadges : public ks::Component {
public:
    std::vector<ks::Ref<ks::SceneObject>> levels; // empty: the lvlselection's buttons
    float starSize = 36;                          // canvas units
    float spacing = 4;
    float topMargin = 10;
    std::string earnedSprite = "star";
    std::string emptySprite = "star_empty";

    void onEnable() override;
    void onLateUpdate() override;

private:
    void refresh();
    bool dirty_ = true;
};
