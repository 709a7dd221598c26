#include "platform/ui/immediate_gui.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"

namespace ks {

namespace {
constexpr Color kFace{0.25f, 0.25f, 0.28f, 0.9f};
constexpr Color kHover{0.35f, 0.35f, 0.40f, 0.9f};
constexpr Color kActive{0.15f, 0.15f, 0.18f, 0.95f};
constexpr Color kBox{0.1f, 0.1f, 0.1f, 0.6f};
constexpr Color kThumb{0.8f, 0.8f, 0.82f, 1};
constexpr float kThumbSize = 12;
} // namespace

void ImmediateGui::beginPass(const Input& in) {
    commands_.clear();
    lastId_ = 0;
    screenH_ = static_cast<float>(in.screenHeight());
    Vector2 p = in.pointerPosition();
    pointer_ = {p.x, screenH_ - p.y};
    down_ = in.getMouseButtonDown(0);
    up_ = in.getMouseButtonUp(0);
    held_ = in.getMouseButton(0);
    // A press released last pass is over; the release itself is seen by the control during this pass.
    releasedActive_ = up_ ? active_ : 0;
    if (!held_ && !up_) active_ = 0;
    if (down_) active_ = 0;
}

void ImmediateGui::quad(const Rect& r, Color c) {
    UiQuad q;
    q.x = r.x;
    q.y = screenH_ - (r.y + r.h);
    q.w = r.w;
    q.h = r.h;
    q.color = c;
    commands_.push_back(q);
}

void ImmediateGui::text(const Rect& r, const std::string& s, int alignH, int alignV, Color c) {
    if (s.empty()) return;
    UiText t;
    t.text = s;
    t.x = r.x;
    t.y = screenH_ - (r.y + r.h);
    t.w = r.w;
    t.h = r.h;
    t.size = 16;
    t.color = c;
    t.alignH = alignH;
    t.alignV = alignV;
    t.wrap = true;
    commands_.push_back(t);
}

bool ImmediateGui::button(Rect r, const std::string& caption) {
    const int id = nextId();
    if (down_ && inside(r)) active_ = id;
    const bool clicked = up_ && inside(r) && (releasedActive_ == id || (down_ && active_ == id));
    const bool pressing = held_ && active_ == id;
    quad(r, pressing ? kActive : inside(r) ? kHover : kFace);
    text(r, caption, 1, 1, Color::white());
    return clicked;
}

float ImmediateGui::verticalSlider(Rect r, float value, float top, float bottom) {
    const int id = nextId();
    if (down_ && inside(r)) active_ = id;
    const float travel = std::max(0.0f, r.h - kThumbSize);
    if ((held_ || down_) && active_ == id && travel > 0) {
        float t = std::clamp((pointer_.y - r.y - kThumbSize * 0.5f) / travel, 0.0f, 1.0f);
        value = top + (bottom - top) * t;
    }
    float t = bottom != top ? std::clamp((value - top) / (bottom - top), 0.0f, 1.0f) : 0.0f;
    quad(r, kBox);
    quad({r.x, r.y + t * travel, r.w, std::min(kThumbSize, r.h)}, active_ == id && held_ ? kHover : kThumb);
    return value;
}

void ImmediateGui::label(Rect r, const std::string& s) {
    text(r, s, 0, 0, Color::white());
}

void ImmediateGui::box(Rect r, const std::string& s) {
    quad(r, kBox);
    text(r, s, 1, 0, Color::white());
}

namespace gui {
namespace {
// Looked up on each call, so the free functions hold no pointer that could outlive the engine.
ImmediateGui* current() {
    Engine* e = Engine::currentOrNull();
    UiSystem* ui = e ? e->subsystem<UiSystem>() : nullptr;
    return ui ? &ui->immediateGui() : nullptr;
}
} // namespace

bool button(Rect px, const std::string& caption) {
    ImmediateGui* g = current();
    return g && g->button(px, caption);
}
float verticalSlider(Rect px, float value, float top, float bottom) {
    ImmediateGui* g = current();
    return g ? g->verticalSlider(px, value, top, bottom) : value;
}
void label(Rect px, const std::string& text) {
    if (ImmediateGui* g = current()) g->label(px, text);
}
void box(Rect px, const std::string& text) {
    if (ImmediateGui* g = current()) g->box(px, text);
}
} // namespace gui

} // namespace ks
