// The effect browser's fixed rectangles overlap: "+Distorsion" (50, 30, 300, 70) covers most of "pre"
// (0, 0, 128, 72 at 1280x720). A press belongs to the control drawn first under it, so a press at the
// centre of "pre" steps back one effect even while the alternate's button is shown.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/run_options.h"
#include "engine/app/runner.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "showcase/con_gui.h"

namespace {

TEST(EffectsScene, APressAtTheCentreOfPreGoesBackOneEffectWhileTheAlternateIsShown) {
    ks::RunOptions o;
    o.assets = KS_SOURCE_ASSETS;
    std::string error;
    auto e = ks::makeEngine(o, true, error);
    ASSERT_TRUE(e) << error;
    e->log().setStderr(false);
    e->input().setScreenSize(1280, 720);
    std::vector<std::string> errors;
    ASSERT_TRUE(e->scenes().loadNow("Effects", errors));
    e->frame(1.0 / 60);
    ConGUI* browser = e->findComponent<ConGUI>();
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(browser->haveProFlg) << "the first effect has an alternate, so its button is shown";
    const int before = browser->arrayNo;
    const int count = static_cast<int>(browser->effectObj.size());
    auto pointer = [&](ks::InputEventType type) {
        ks::InputEvent ev;
        ev.type = type;
        ev.x = 64;
        ev.y = 720 - 36; // the centre of "pre", from the bottom
        e->input().queue(ev);
    };
    pointer(ks::InputEventType::PointerMove);
    pointer(ks::InputEventType::PointerDown);
    e->frame(1.0 / 60);
    pointer(ks::InputEventType::PointerUp);
    e->frame(1.0 / 60);
    EXPECT_EQ(browser->arrayNo, (before - 1 + count) % count);
}

} // namespace
