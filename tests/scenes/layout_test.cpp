// Every screen-space canvas of every shipped scene, laid out by the real layout code at each screen
// shape we ship for, landscape and upright, with and without a phone's safe-area insets: no two visible
// interactive elements overlap, nothing visible leaves the screen or its safe edge margin, and every touch
// target is big enough for a finger. Each panel the game shows and hides (an object under a canvas that
// starts inactive) is checked as its own screen, with what it holds and nothing of the screens it opens over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/run_options.h"
#include "engine/app/runner.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/scene/field_codec.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"

namespace {

// A screen, and the safe-area insets a phone's notch, corners and bars take from it (pixels).
struct Shape {
    int w, h;
    ks::Input::Insets insets{};
};
constexpr Shape kShapes[] = {
    {1280, 720},
    {1920, 1080},
    {2400, 1080},
    {2340, 1080},
    {800, 600},
    {1024, 768},
    // Phones held upright: 9:16 and 9:20.
    {1080, 1920},
    {1080, 2400},
    // A phone with a notch and rounded corners, both ways up (48 CSS px at density 2.625).
    {2400, 1080, {126, 0, 126, 63}},
    {1080, 2400, {0, 126, 0, 63}}};
constexpr float kReferenceHeight = 720;
constexpr float kSafeMargin = 24; // canvas units: at 720 px of height, or 960 px of width upright
constexpr float kMinTouch = 48;   // canvas units

// Known, accepted breaks of the rules: scene, element path (a prefix: every element under it), the rule
// ("overlap", "margin", "touch" or "*"), and why, on one line each.
struct Exception {
    const char* scene;
    const char* path;
    const char* rule;
    const char* reason;
};
const Exception kExceptions[] = {
    {"Effects", "", "*", "the effect browser's controls are fixed immediate-mode rectangles"},
    {"Showcase", "Canvas/Dashboard/RpmBar", "touch", "the rev gauge: a slider only the engine moves"},
};

bool excepted(const std::string& scene, const std::string& path, const std::string& rule) {
    for (const Exception& e : kExceptions)
        if (scene == e.scene && path.rfind(e.path, 0) == 0 && (std::string(e.rule) == "*" || rule == e.rule))
            return true;
    return false;
}

std::vector<std::string> shippedScenes() {
    std::ifstream in(std::string(KS_SOURCE_ASSETS) + "/scenes/build.json");
    nlohmann::json j = nlohmann::json::parse(in);
    return j["scenes"].get<std::vector<std::string>>();
}

bool visibleColour(const ks::Color& c) {
    return c.a > 0.01f;
}

// Shown on screen: an image of some opacity or a label with text.
bool visible(const ks::SceneObject& o) {
    if (auto* img = o.getComponent<ks::UiImage>();
        img && img->isActiveAndEnabled() && visibleColour(img->color))
        return true;
    if (auto* t = o.getComponent<ks::Text>();
        t && t->isActiveAndEnabled() && !t->text.empty() && visibleColour(t->color))
        return true;
    return false;
}

bool interactive(const ks::SceneObject& o) {
    for (const ks::Selectable* s : o.getComponents<ks::Selectable>())
        if (s->isActiveAndEnabled()) return true;
    return false;
}

// A backdrop stretches with the screen (anchors 0..1 on both axes): it may cover the edges.
bool stretchesOverScreen(const ks::SceneObject& o) {
    const ks::RectTransform* r = o.getComponent<ks::RectTransform>();
    return r && r->anchorMin.x <= 0 && r->anchorMax.x >= 1 && r->anchorMin.y <= 0 && r->anchorMax.y >= 1;
}

// Inside a clipping mask (a scroll view's list): the mask, not the element, must keep to the screen.
const ks::SceneObject* maskAbove(const ks::SceneObject& o, const ks::SceneObject& canvas) {
    for (const ks::SceneObject* p = o.parent(); p && p != &canvas; p = p->parent())
        if (auto* m = p->getComponent<ks::RectMask>(); m && m->isActiveAndEnabled()) return p;
    return nullptr;
}

struct Element {
    const ks::SceneObject* object;
    std::string path;
    ks::Rect px;
    bool interactive;
    const ks::SceneObject* mask;
};

class Layouts : public ::testing::TestWithParam<std::string> {};

// One screen: the elements of `root`'s subtree, leaving out those under objects that start inactive
// (they are screens of their own).
void collect(const ks::SceneObject& o, const ks::SceneObject& canvas,
             const std::set<const ks::SceneObject*>& panels, const ks::SceneObject& root,
             std::vector<Element>& out) {
    if (&o != &root && panels.count(&o)) return;
    if (!o.activeInHierarchy()) return;
    if (o.getComponent<ks::RectTransform>() && &o != &canvas && visible(o)) {
        ks::Rect r = o.getComponent<ks::RectTransform>()->screenRect();
        if (r.w > 0.5f && r.h > 0.5f)
            out.push_back({&o, ks::objectPath(o), r, interactive(o), maskAbove(o, canvas)});
    }
    for (ks::Transform* ch : o.transform().children())
        collect(ch->sceneObject(), canvas, panels, root, out);
}

float overlapArea(const ks::Rect& a, const ks::Rect& b) {
    float w = std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x);
    float h = std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

bool isAncestor(const ks::SceneObject& a, const ks::SceneObject& b) {
    for (const ks::SceneObject* p = b.parent(); p; p = p->parent())
        if (p == &a) return true;
    return false;
}

std::string fmt(const ks::Rect& r) {
    std::ostringstream s;
    s << "(" << int(r.x) << "," << int(r.y) << " " << int(r.w) << "x" << int(r.h) << ")";
    return s.str();
}

// The problems of one screen at one shape, one line each.
void checkScreen(const std::string& scene, const std::vector<Element>& els, Shape shape,
                 const std::string& where, std::vector<std::string>& problems) {
    // Pixels per canvas unit: the screen's height over 720, or its width over 960 where that is less.
    const float unit =
        std::min(shape.h / kReferenceHeight, shape.w / (kReferenceHeight * ks::kNarrowestAspect));
    const float margin = kSafeMargin * unit - 0.5f, touch = kMinTouch * unit - 0.5f;
    const ks::Input::Insets& in = shape.insets;
    const std::string at = std::to_string(shape.w) + "x" + std::to_string(shape.h) +
                           (in.left + in.top + in.right + in.bottom > 0 ? " with insets" : "") + " " + where +
                           ": ";
    for (std::size_t i = 0; i < els.size(); ++i) {
        const Element& e = els[i];
        const ks::Rect& r = e.px;
        // Off the screen or into the safe margin; a masked element is held to its mask's rect instead.
        if (!e.mask && !stretchesOverScreen(*e.object) && !excepted(scene, e.path, "margin")) {
            if (r.x < in.left + margin || r.y < in.bottom + margin ||
                r.xMax() > shape.w - in.right - margin || r.yMax() > shape.h - in.top - margin)
                problems.push_back(at + e.path + " " + fmt(r) + " leaves the screen or its safe margin");
        }
        if (e.interactive && !excepted(scene, e.path, "touch") && (r.w < touch || r.h < touch))
            problems.push_back(at + e.path + " " + fmt(r) + " is below the touch size of " +
                               std::to_string(int(touch + 0.5f)) + " px");
        if (!e.interactive) continue;
        for (std::size_t k = i + 1; k < els.size(); ++k) {
            const Element& f = els[k];
            if (!f.interactive || isAncestor(*e.object, *f.object) || isAncestor(*f.object, *e.object))
                continue;
            // Inside a scroll view, elements scrolled out of the mask are not on screen.
            if (e.mask && overlapArea(e.px, e.mask->getComponent<ks::RectTransform>()->screenRect()) <= 0)
                continue;
            if (f.mask && overlapArea(f.px, f.mask->getComponent<ks::RectTransform>()->screenRect()) <= 0)
                continue;
            if (overlapArea(e.px, f.px) > 1 && !excepted(scene, e.path, "overlap") &&
                !excepted(scene, f.path, "overlap"))
                problems.push_back(at + e.path + " " + fmt(e.px) + " overlaps " + f.path + " " + fmt(f.px));
        }
    }
}

std::unique_ptr<ks::Engine> engineOnShippedAssets() {
    ks::RunOptions o;
    o.assets = std::getenv("KS_LAYOUT_ASSETS") ? std::getenv("KS_LAYOUT_ASSETS") : KS_SOURCE_ASSETS;
    std::string error;
    auto engine = ks::makeEngine(o, true, error);
    if (engine) engine->log().setStderr(false);
    return engine;
}

TEST_P(Layouts, HoldOnEveryScreenShape) {
    const std::string scene = GetParam();
    std::vector<std::string> problems;
    for (Shape shape : kShapes) {
        auto engine = engineOnShippedAssets();
        ASSERT_TRUE(engine);
        engine->input().setScreenSize(shape.w, shape.h);
        engine->input().setSafeInsets(shape.insets);
        std::vector<std::string> errors;
        ASSERT_TRUE(engine->scenes().loadNow(scene, errors)) << errors.front();
        engine->frame(1.0 / 60); // the start steps set the screens up as a player first sees them
        auto* ui = engine->subsystem<ks::UiSystem>();
        std::vector<ks::Canvas*> canvases;
        for (ks::Canvas* c : engine->findComponents<ks::Canvas>())
            if (c->isRoot() && !c->worldSpace() && c->sceneObject().activeInHierarchy())
                canvases.push_back(c);
        for (ks::Canvas* c : canvases) {
            ks::SceneObject& canvas = c->sceneObject();
            // The panels: every object under the canvas that is inactive now.
            std::set<const ks::SceneObject*> panels;
            std::vector<ks::SceneObject*> stack{&canvas};
            while (!stack.empty()) {
                ks::SceneObject* o = stack.back();
                stack.pop_back();
                if (o != &canvas && !o->activeSelf()) panels.insert(o);
                for (ks::Transform* ch : o->transform().children())
                    stack.push_back(&ch->sceneObject());
            }
            std::vector<const ks::SceneObject*> roots{&canvas};
            roots.insert(roots.end(), panels.begin(), panels.end());
            for (const ks::SceneObject* root : roots) {
                // Show the panel and the inactive panels it sits in, lay out, measure, put them back.
                std::vector<ks::SceneObject*> shown;
                for (auto* p = const_cast<ks::SceneObject*>(root); p && p != &canvas; p = p->parent())
                    if (!p->activeSelf()) shown.push_back(p);
                for (auto it = shown.rbegin(); it != shown.rend(); ++it)
                    (*it)->setActive(true);
                ui->forceLayout();
                std::vector<Element> els;
                collect(*root, canvas, panels, *root, els);
                checkScreen(scene, els, shape, ks::objectPath(*root), problems);
                for (ks::SceneObject* p : shown)
                    p->setActive(false);
            }
        }
    }
    std::string all;
    for (const auto& p : problems)
        all += "  " + p + "\n";
    EXPECT_TRUE(problems.empty()) << scene << ": " << problems.size() << " layout problems\n" << all;
}

INSTANTIATE_TEST_SUITE_P(Shipped, Layouts, ::testing::ValuesIn(shippedScenes()),
                         [](const auto& info) { return info.param; });

} // namespace
