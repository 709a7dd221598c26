// The UI service's drawing: screen-space canvases as pixel commands, world-space ones in canvas units.
#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/engine.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_system.h"

namespace ks {

namespace {
// An object's rect flattened into its canvas: pixels on the screen, or canvas units from the bottom-left
// of a world-space canvas. A turned object keeps its own size about its centre (not the bounds of its
// turned corners): the quad's rotation turns it when drawn.
Rect flatRect(const SceneObject& o, const Canvas& c, bool world) {
    Rect r = uilayout::rectOf(o);
    Rect root = c.rootRect();
    float u = c.unitScale(), s = world ? 1.0f : c.scaleFactor();
    auto onCanvas = [&](Vector2 corner) {
        Vector3 l = c.transform().inverseTransformPoint(uilayout::toWorld(o, corner));
        return Vector2{(l.x / u - root.x) * s, (l.y / u - root.y) * s};
    };
    const Vector2 p0 = onCanvas(r.min()), px = onCanvas({r.xMax(), r.y}), py = onCanvas({r.x, r.yMax()}),
                  p1 = onCanvas(r.max());
    const float w = std::hypot(px.x - p0.x, px.y - p0.y), h = std::hypot(py.x - p0.x, py.y - p0.y);
    const Vector2 centre{(p0.x + p1.x) * 0.5f, (p0.y + p1.y) * 0.5f};
    return {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
}

Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    if (x1 <= x0 || y1 <= y0) return Rect{x0, y0, 0, 0};
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

// Cuts a quad to a clip rect, moving its texture coordinates with the edges.
// The object's turn in the canvas's plane, counter-clockwise in degrees.
float rotationOnCanvas(const SceneObject& o, const Canvas& c) {
    Quaternion rel = c.transform().rotation().inverse() * o.transform().rotation();
    float z = rel.eulerAngles().z;
    return z > 180 ? z - 360 : z;
}

bool clipQuad(UiQuad& q, const Rect& clip) {
    Rect r{q.x, q.y, q.w, q.h};
    Rect c = intersect(r, clip);
    if (c.w <= 0 || c.h <= 0 || q.w <= 0 || q.h <= 0) return false;
    float du = q.u1 - q.u0, dv = q.v1 - q.v0;
    float u0 = q.u0 + (c.x - r.x) / r.w * du, u1 = q.u0 + (c.xMax() - r.x) / r.w * du;
    float v0 = q.v0 + (c.y - r.y) / r.h * dv, v1 = q.v0 + (c.yMax() - r.y) / r.h * dv;
    q.x = c.x, q.y = c.y, q.w = c.w, q.h = c.h;
    q.u0 = u0, q.u1 = u1, q.v0 = v0, q.v1 = v1;
    return true;
}

// Shows only the filled part of an image: the rect and the texture coordinates shrink together.
void applyFill(UiQuad& q, const UiImage& img) {
    const float f = img.fillAmount;
    if (img.fillMethod == UiImage::FillMethod::Horizontal) {
        if (img.fillOrigin == 1) {
            q.x += q.w * (1 - f);
            q.u0 = 1 - f;
        } else {
            q.u1 = f;
        }
        q.w *= f;
    } else if (img.fillMethod == UiImage::FillMethod::Vertical) {
        if (img.fillOrigin == 1) {
            q.y += q.h * (1 - f);
            q.v0 = 1 - f;
        } else {
            q.v1 = f;
        }
        q.h *= f;
    }
}

} // namespace

// How a pressed button's subtree is drawn smaller: p -> scale * p + offset, in the canvas's pixels.
struct UiSystem::PressScale {
    float scale = 1;
    Vector2 offset{};
    Rect apply(const Rect& r) const {
        return {r.x * scale + offset.x, r.y * scale + offset.y, r.w * scale, r.h * scale};
    }
};

struct UiSystem::DrawState {
    std::map<const UiImage*, const Selectable*> tints; // images that show a selectable's state
    RenderSystem* render = nullptr;
    bool world = false;
};

UiSystem::DrawState UiSystem::drawState() const {
    DrawState d;
    d.render = engine_.subsystem<RenderSystem>();
    for (Selectable* s : engine_.findComponents<Selectable>())
        if (s->isActiveAndEnabled())
            if (UiImage* g = s->graphic()) d.tints[g] = s;
    return d;
}

void UiSystem::drawTree(SceneObject& o, Canvas& c, std::optional<Rect> clip, const DrawState& state,
                        std::vector<UiCommand>& out, PressScale press) const {
    if (!o.activeInHierarchy()) return;
    const bool world = state.world;
    Rect px = press.apply(flatRect(o, c, world));
    // A button held down shrinks a little about its centre, with all it holds: the press is felt.
    for (const Selectable* s : o.getComponents<Selectable>())
        if (s->isInteractable() && s->pressed() && s->highlighted() && s->pressedScale != 1) {
            const float k = s->pressedScale;
            const Vector2 centre = px.center();
            press.scale *= k;
            press.offset = (press.offset - centre) * k + centre;
            px = {centre.x + (px.x - centre.x) * k, centre.y + (px.y - centre.y) * k, px.w * k, px.h * k};
            break;
        }
    if (auto* m = o.getComponent<RectMask>(); m && m->isActiveAndEnabled())
        clip = clip ? intersect(*clip, px) : px;
    if (auto* img = o.getComponent<UiImage>(); img && img->isActiveAndEnabled()) {
        UiQuad q;
        q.x = px.x, q.y = px.y, q.w = px.w, q.h = px.h;
        q.rotation = rotationOnCanvas(o, c);
        q.color = img->color;
        if (auto it = state.tints.find(img); it != state.tints.end())
            q.color = q.color * it->second->currentTint();
        std::optional<RenderSystem::TextureInfo> info;
        if (state.render && !img->sprite.empty()) info = state.render->textureInfo(img->sprite);
        if (info) q.texture = info->id;
        RectOffset border = img->border;
        if (!img->hasBorder() && info)
            border = {info->borderLeft, info->borderRight, info->borderTop, info->borderBottom};
        const bool sliced = info && info->width > 0 && q.rotation == 0 &&
                            (border.left > 0 || border.right > 0 || border.top > 0 || border.bottom > 0);
        if (!sliced) {
            applyFill(q, *img);
            if (q.w > 0 && q.h > 0 && (!clip || clipQuad(q, *clip))) out.push_back(q);
        } else {
            // The fill cuts the sliced picture, so its corners keep their shape as it grows.
            UiQuad filled = q;
            applyFill(filled, *img);
            Rect cut{filled.x, filled.y, filled.w, filled.h};
            if (clip) cut = intersect(cut, *clip);
            const float ppu = img->pixelsPerUnit > 0 ? img->pixelsPerUnit : info->pixelsPerUnit;
            const float unitPx = (world ? 1.0f : c.scaleFactor()) * press.scale;
            for (UiQuad piece : sliceQuad(q, info->width, info->height, border, unitPx / ppu))
                if (cut.w > 0 && cut.h > 0 && clipQuad(piece, cut)) out.push_back(piece);
        }
    }
    if (auto* t = o.getComponent<Text>(); t && t->isActiveAndEnabled() && !t->text.empty()) {
        // Text cannot be cut part-way: a label whose middle is outside the mask is left out.
        if (!clip || clip->contains(px.center())) {
            UiText u;
            u.text = t->text;
            u.x = px.x, u.y = px.y, u.w = px.w, u.h = px.h;
            u.size = static_cast<float>(t->fontSize) * (world ? 1.0f : c.scaleFactor()) * press.scale;
            u.color = t->color;
            const int a = std::clamp(t->alignment, 0, 8);
            u.alignH = a % 3;
            u.alignV = a / 3;
            u.wrap = t->wrap;
            u.bold = t->bold;
            out.push_back(std::move(u));
        }
    }
    std::vector<Transform*> children = o.transform().children();
    for (Transform* ch : children)
        drawTree(ch->sceneObject(), c, clip, state, out, press);
}

std::vector<UiCommand> UiSystem::buildDrawList() {
    forceLayout();
    const DrawState state = drawState();
    std::vector<UiCommand> out;
    for (Canvas* c : rootCanvases(false))
        drawTree(c->sceneObject(), *c, std::nullopt, state, out, PressScale{});
    out.insert(out.end(), gui_.commands().begin(), gui_.commands().end());
    return out;
}

std::vector<Canvas*> UiSystem::worldSpaceCanvases() const {
    return rootCanvases(true);
}

std::vector<UiSystem::WorldCanvasDraw> UiSystem::buildWorldCanvasDraws() {
    forceLayout();
    DrawState state = drawState();
    state.world = true;
    std::vector<WorldCanvasDraw> out;
    for (Canvas* c : rootCanvases(true)) {
        WorldCanvasDraw d;
        d.canvas = c;
        Rect root = c->rootRect();
        float u = c->unitScale();
        d.model = c->transform().localToWorldMatrix() *
                  Matrix4::trs({root.x * u, root.y * u, 0}, Quaternion::identity(), {u, u, u});
        d.size = root.size();
        drawTree(c->sceneObject(), *c, std::nullopt, state, d.commands, PressScale{});
        out.push_back(std::move(d));
    }
    return out;
}

} // namespace ks
