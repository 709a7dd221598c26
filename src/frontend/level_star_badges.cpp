#include "frontend/level_star_badges.h"

#include "frontend/lvlselection.h"
#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "progress/parking_record.h"
#include "progress/playerprefz.h"

namespace {
constexpr const char* kRowName = "BestStars";

ks::SceneObject& rowOf(ks::Engine& engine, ks::SceneObject& button, const LevelStarBadges& look) {
    // An existing row is returned as it is, so later changes to the size, spacing or margin do not
    // reach it.
    for (ks::Transform* c : button.transform().children())
        if (c->sceneObject().name() == kRowName) return c->sceneObject();
    ks::SceneObject& row = engine.createObject(kRowName, &button.transform());
    auto& r = row.addComponent<ks::RectTransform>();
    r.anchorMin = r.anchorMax = r.pivot = {0.5f, 1};
    // The row hangs from the button's top middle, so a positive margin has to move it down.
    r.anchoredPosition = {0, -look.topMargin};
    // At the defaults this is 36 * 3 + 4 * 2 = 116 wide and 36 high.
    r.sizeDelta = {look.starSize * 3 + look.spacing * 2, look.starSize};
    for (int i = 0; i < 3; ++i) {
        ks::SceneObject& star = engine.createObject("Star" + std::to_string(i), &row.transform());
        auto& sr = star.addComponent<ks::RectTransform>();
        sr.anchorMin = sr.anchorMax = sr.pivot = {0.5f, 0.5f};
        // Measured from the row's centre: -40, 0 and 40 at the defaults.
        sr.anchoredPosition = {(i - 1) * (look.starSize + look.spacing), 0};
        sr.sizeDelta = {look.starSize, look.starSize};
        // The stars lie over the button and must not take its clicks.
        star.addComponent<ks::UiImage>().raycastTarget = false;
    }
    return row;
}
} // namespace

void LevelStarBadges::onEnable() {
    dirty_ = true;
}

void LevelStarBadges::onLateUpdate() {
    // After every start step, so the level selection has already hidden the unlocked levels' locks.
    if (!dirty_) return;
    dirty_ = false;
    refresh();
}

void LevelStarBadges::refresh() {
    // A copy, so falling back to the level selection's list leaves `levels` empty and the next
    // refresh looks that list up again.
    std::vector<ks::Ref<ks::SceneObject>> buttons = levels;
    if (buttons.empty())
        if (const lvlselection* ls = engine().findComponent<lvlselection>(true)) buttons = ls->levels;
    const int mode = Playerprefz::getCurrentMode();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        ks::SceneObject* button = buttons[i].get();
        // Unset entries are skipped without shifting the level numbers of those after them.
        if (!button) continue;
        const int best = ParkingRecord::best(mode, static_cast<int>(i));
        ks::SceneObject& row = rowOf(engine(), *button, *this);
        // The lock's own flag is read, so the result does not depend on whether its parents are
        // shown.
        const bool locked =
            button->transform().childCount() > 1 && button->transform().child(1).sceneObject().activeSelf();
        row.setActive(!locked);
        // A best of 2 lights stars 0 and 1 and leaves star 2 empty.
        for (int s = 0; s < 3; ++s)
            if (auto* img = row.transform().child(s).sceneObject().getComponent<ks::UiImage>())
                img->sprite = s < best ? earnedSprite : emptySprite;
    }
}

KS_COMPONENT(LevelStarBadges) {
    t.field("levels", &LevelStarBadges::levels);
    t.field("starSize", &LevelStarBadges::starSize);
    t.field("spacing", &LevelStarBadges::spacing);
    t.field("topMargin", &LevelStarBadges::topMargin);
    t.field("earnedSprite", &LevelStarBadges::earnedSprite);
    t.field("emptySprite", &LevelStarBadges::emptySprite);
}
