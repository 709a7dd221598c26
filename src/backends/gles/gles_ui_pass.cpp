#include <algorithm>
#include <cmath>

#include "backends/gles/gles_renderer_impl.h"
#include "backends/gles/text_layout.h"

namespace ks {
namespace {

struct UiVertex {
    float x, y, u, v, r, g, b, a, text;
};

struct UiBatch {
    GLint first = 0;
    GLsizei count = 0;
    GLuint texture = 0;
};

// Past this many baked sizes a new size reuses the nearest baked one, scaled.
constexpr std::size_t kMaxFontSizes = 24;
// Larger text is drawn from this size, scaled up; the atlas stays a sensible size.
constexpr int kLargestBakedSize = 96;
constexpr int kSmallestBakedSize = 6;

void pushQuad(std::vector<UiVertex>& out, float x0, float y0, float x1, float y1, float u0, float v0,
              float u1, float v1, Color c, float text) {
    UiVertex a{x0, y0, u0, v0, c.r, c.g, c.b, c.a, text}, b{x1, y0, u1, v0, c.r, c.g, c.b, c.a, text},
        d{x1, y1, u1, v1, c.r, c.g, c.b, c.a, text}, e{x0, y1, u0, v1, c.r, c.g, c.b, c.a, text};
    out.insert(out.end(), {a, b, d, a, d, e});
}

} // namespace

GlesRenderer::FontSlot* GlesRenderer::font(bool bold, float size) {
    const FontFace* face = bold && faces_[1] ? faces_[1].get() : faces_[0].get();
    if (!face || !(size > 0) || !std::isfinite(size)) return nullptr;
    bold = face == faces_[1].get();
    int px = std::clamp(static_cast<int>(std::lround(size)), kSmallestBakedSize, kLargestBakedSize);
    auto key = std::make_pair(bold, px);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return &it->second;
    if (fonts_.size() >= kMaxFontSizes) {
        FontSlot* nearest = nullptr;
        int best = 1 << 30;
        for (auto& [k, slot] : fonts_)
            if (k.first == bold && std::abs(k.second - px) < best) {
                best = std::abs(k.second - px);
                nearest = &slot;
            }
        if (nearest) return nearest;
    }
    std::string error;
    auto atlas = FontAtlas::bake(*face, px, error);
    if (!atlas) {
        fail("text: " + error);
        return nullptr;
    }
    FontSlot slot{std::move(*atlas), GlObject::make(GlObject::Kind::Texture)};
    glBindTexture(GL_TEXTURE_2D, slot.texture.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, slot.atlas.width(), slot.atlas.height(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, slot.atlas.coverage().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return &fonts_.emplace(key, std::move(slot)).first->second;
}

Vector2 GlesRenderer::measureText(const std::string& text, float size, bool bold) {
    FontSlot* f = font(bold, size);
    if (!f) return {};
    Vector2 result;
    measure(f->atlas, text, size, result.x, result.y);
    return result;
}

void GlesRenderer::drawUi(const std::vector<UiCommand>& commands) {
    finishScene(); // the UI goes over the finished scene, crisp
    if (frameWidth_ <= 0 || frameHeight_ <= 0 || !uiProgram_ || commands.empty()) return;
    std::vector<UiVertex> vertices;
    std::vector<UiBatch> batches;
    auto use = [&](GLuint tex) {
        if (!batches.empty() && batches.back().texture == tex) return;
        if (!batches.empty())
            batches.back().count = static_cast<GLsizei>(vertices.size()) - batches.back().first;
        batches.push_back({static_cast<GLint>(vertices.size()), 0, tex});
    };
    for (const UiCommand& command : commands) {
        if (const auto* q = std::get_if<UiQuad>(&command)) {
            if (!(q->w > 0) || !(q->h > 0) || !(q->color.a > 0)) continue;
            use(textureOrWhite(q->texture));
            const std::size_t first = vertices.size();
            pushQuad(vertices, q->x, q->y, q->x + q->w, q->y + q->h, q->u0, q->v0, q->u1, q->v1, q->color, 0);
            if (q->rotation != 0) {
                // Turn the six corners about the centre (a steering wheel, a guide arrow).
                const float r = q->rotation * 3.14159265f / 180.0f, c = std::cos(r), s = std::sin(r);
                const float cx = q->x + q->w * 0.5f, cy = q->y + q->h * 0.5f;
                for (std::size_t i = first; i < vertices.size(); ++i) {
                    const float dx = vertices[i].x - cx, dy = vertices[i].y - cy;
                    vertices[i].x = cx + dx * c - dy * s;
                    vertices[i].y = cy + dx * s + dy * c;
                }
            }
        } else if (const auto* t = std::get_if<UiText>(&command)) {
            if (t->text.empty() || !(t->color.a > 0)) continue;
            FontSlot* f = font(t->bold, t->size);
            if (!f) continue;
            TextBox box{t->x, t->y, t->w, t->h, t->size, t->alignH, t->alignV, t->wrap};
            auto quads = layoutText(f->atlas, t->text, box);
            if (quads.empty()) continue;
            use(f->texture.get());
            for (const GlyphQuad& g : quads)
                pushQuad(vertices, g.x0, g.y0, g.x1, g.y1, g.s0, g.t1, g.s1, g.t0, t->color, 1);
        }
    }
    if (!batches.empty()) batches.back().count = static_cast<GLsizei>(vertices.size()) - batches.back().first;
    if (vertices.empty()) return;

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frameWidth_, frameHeight_);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(uiProgram_->get());
    glUniform2f(uiProgram_->uniform("uScreen"), static_cast<float>(frameWidth_),
                static_cast<float>(frameHeight_));
    glUniform1i(uiProgram_->uniform("uTexture"), 0);
    glBindVertexArray(uiVao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (const UiBatch& b : batches) {
        if (b.count <= 0) continue;
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
    }
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    checkGlAfterPass("drawUi");
}

} // namespace ks
