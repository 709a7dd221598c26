#include "engine/ui/immediate_gui.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"

namespace ks {

namespace {
// The game's style: cards of navy, the raised tone under the pointer, the accent while pressed.
constexpr Color rgb(int hex, float a = 1) {
    return {((hex >> 16) & 255) / 255.0f, ((hex >> 8) & 255) / 255.0f, (hex & 255) / 255.0f, a};
}
constexpr Color kFace = rgb(0x1c2541, 0.94f);
constexpr Color kHover = rgb(0x3a506b, 0.96f);
constexpr Color kActive = rgb(0x3a86ff);
constexpr Color kBox = rgb(0x0b132b, 0.8f);
constexpr Color kTrack = rgb(0x1c2541, 0.94f);
constexpr Color kThumb = rgb(0x3a86ff);
constexpr Color kText = rgb(0xffffff);
constexpr Color kSecondary = rgb(0xcfd8ea);
constexpr float kReferenceHeight = 720;
constexpr float kThumbSize = 24;   // style units
constexpr float kButtonText = 24;  // body size
constexpr float kCaptionText = 18; // caption size
} // namespace

void ImmediateGui::beginPass(const Input& in) {
    commands_.clear();
    lastId_ = 0;
    pressTaken_ = false;
    screenH_ = static_cast<float>(in.screenHeight());
    unit_ = screenH_ > 0 ? screenH_ / kReferenceHeight : 1;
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

void ImmediateGui::claimPress(int id, const Rect& r) {
    if (down_ && !pressTaken_ && inside(r)) {
        active_ = id;
        pressTaken_ = true;
    }
}

UiQuad ImmediateGui::screenQuad(const Rect& r, Color c) const {
    UiQuad q; // the GUI's rectangles run down from the top; the draw list's up from the bottom
    q.x = r.x;
    q.y = screenH_ - (r.y + r.h);
    q.w = r.w;
    q.h = r.h;
    q.color = c;
    return q;
}

void ImmediateGui::quad(const Rect& r, Color c) {
    commands_.push_back(screenQuad(r, c));
}

void ImmediateGui::card(const Rect& r, Color c) {
    if (!card_.texture || card_.width <= 0) return quad(r, c);
    UiQuad q = screenQuad(r, c);
    q.texture = card_.texture;
    for (const UiQuad& piece :
         sliceQuad(q, card_.width, card_.height, card_.border, unit_ / std::max(card_.pixelsPerUnit, 0.01f)))
        commands_.push_back(piece);
}

void ImmediateGui::text(const Rect& r, const std::string& s, int alignH, int alignV, Color c, float size,
                        bool bold) {
    if (s.empty()) return;
    UiText t;
    t.text = s;
    t.x = r.x;
    t.y = screenH_ - (r.y + r.h);
    t.w = r.w;
    t.h = r.h;
    t.size = size;
    t.color = c;
    t.alignH = alignH;
    t.alignV = alignV;
    t.wrap = true;
    t.bold = bold;
    commands_.push_back(t);
}

bool ImmediateGui::button(Rect r, const std::string& caption) {
    const int id = nextId();
    claimPress(id, r);
    const bool clicked = up_ && inside(r) && (releasedActive_ == id || (down_ && active_ == id));
    const bool pressing = held_ && active_ == id;
    Rect drawn = r;
    if (pressing) {
        // Held down, the card sinks a little about its centre.
        const float k = 0.95f;
        drawn = {r.x + r.w * (1 - k) / 2, r.y + r.h * (1 - k) / 2, r.w * k, r.h * k};
    }
    card(drawn, pressing ? kActive : inside(r) && !held_ ? kHover : kFace);
    // The caption fits the card: body size where there is room, smaller in a short card.
    const float size = std::min(kButtonText * unit_, drawn.h * 0.5f);
    text(drawn, caption, 1, 1, kText, size, true);
    return clicked;
}

float ImmediateGui::verticalSlider(Rect r, float value, float top, float bottom) {
    const int id = nextId();
    claimPress(id, r);
    const float thumb = std::min({kThumbSize * unit_, r.h, std::max(r.w, 1.0f)});
    const float travel = std::max(0.0f, r.h - thumb);
    if ((held_ || down_) && active_ == id && travel > 0) {
        float t = std::clamp((pointer_.y - r.y - thumb * 0.5f) / travel, 0.0f, 1.0f);
        value = top + (bottom - top) * t;
    }
    float t = bottom != top ? std::clamp((value - top) / (bottom - top), 0.0f, 1.0f) : 0.0f;
    // A narrow rounded track, the full-width thumb on it.
    const float trackW = std::max(4.0f * unit_, r.w * 0.4f);
    card({r.x + (r.w - trackW) / 2, r.y, trackW, r.h}, kTrack);
    card({r.x, r.y + t * travel, r.w, thumb}, active_ == id && held_ ? kHover : kThumb);
    return value;
}

void ImmediateGui::label(Rect r, const std::string& s) {
    text(r, s, 0, 0, kSecondary, std::min(kCaptionText * unit_, std::max(r.h, 1.0f)), false);
}

void ImmediateGui::box(Rect r, const std::string& s) {
    card(r, kBox);
    text(r, s, 1, 0, kText, std::min(kCaptionText * unit_, std::max(r.h, 1.0f)), true);
}

namespace gui {
namespace {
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
