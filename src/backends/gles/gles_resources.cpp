
#include <algorithm>
#include <cmath>

#include "backends/gles/gles_renderer_impl.h"
#include "backends/gles/instance_attributes.h"

namespace ks {
namespace {

// Smooth normals for a mesh that came without them. Front faces wind counter-clockwise in a
// left-handed frame, so the outward normal is (c - a) x (b - a).
std::vector<Vector3> computeNormals(const MeshData& m) {
    std::vector<Vector3> n(m.positions.size());
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vector3 &a = m.positions[m.indices[i]], &b = m.positions[m.indices[i + 1]],
                      &c = m.positions[m.indices[i + 2]];
        Vector3 face = Vector3::cross(c - a, b - a); // area-weighted
        for (int k = 0; k < 3; ++k)
            n[m.indices[i + k]] += face;
    }
    for (Vector3& v : n) {
        v = v.normalized();
        if (v == Vector3::zero()) v = Vector3::up();
    }
    return n;
}

} // namespace

const GlesRenderer::GpuMesh* GlesRenderer::mesh(MeshId id) const {
    if (id == 0 || id > meshes_.size() || !meshes_[id - 1]) return nullptr;
    return &*meshes_[id - 1];
}

const GlesRenderer::GpuTexture* GlesRenderer::texture(TextureId id) const {
    if (id == 0 || id > textures_.size() || !textures_[id - 1]) return nullptr;
    return &*textures_[id - 1];
}

GLuint GlesRenderer::textureOrWhite(TextureId id) const {
    const GpuTexture* t = texture(id);
    return t ? t->texture.get() : whiteTexture_.get();
}

MeshId GlesRenderer::uploadMesh(const MeshData& m) {
    const std::size_t count = m.positions.size();
    if (count == 0) {
        fail("uploadMesh: the mesh has no vertices");
        return 0;
    }
    if (count > 0xFFFFFFFFu) {
        fail("uploadMesh: " + std::to_string(count) + " vertices are too many");
        return 0;
    }
    if (!m.normals.empty() && m.normals.size() != count) {
        fail("uploadMesh: " + std::to_string(m.normals.size()) + " normals for " + std::to_string(count) +
             " vertices");
        return 0;
    }
    if (!m.uvs.empty() && m.uvs.size() != count) {
        fail("uploadMesh: " + std::to_string(m.uvs.size()) + " uvs for " + std::to_string(count) +
             " vertices");
        return 0;
    }
    std::vector<std::uint32_t> indices = m.indices;
    if (indices.empty()) {
        // Unindexed: every three vertices are a triangle.
        indices.resize(count - count % 3);
        for (std::size_t i = 0; i < indices.size(); ++i)
            indices[i] = static_cast<std::uint32_t>(i);
    }
    if (indices.size() % 3 != 0 || indices.empty()) {
        fail("uploadMesh: " + std::to_string(indices.size()) + " indices do not make whole triangles");
        return 0;
    }
    for (std::size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= count) {
            fail("uploadMesh: index " + std::to_string(i) + " refers to vertex " +
                 std::to_string(indices[i]) + " of " + std::to_string(count));
            return 0;
        }
    for (std::size_t i = 0; i < count; ++i) {
        const Vector3& p = m.positions[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            fail("uploadMesh: vertex " + std::to_string(i) + " is not a finite position");
            return 0;
        }
    }

    MeshData withIndices;
    withIndices.positions = m.positions;
    withIndices.indices = indices;
    const std::vector<Vector3> normals = m.normals.empty() ? computeNormals(withIndices) : m.normals;

    if ((!m.colors.empty() && m.colors.size() != count) ||
        (!m.surfaces.empty() && m.surfaces.size() != count)) {
        fail("uploadMesh: the vertex colours or surfaces do not match the " + std::to_string(count) +
             " vertices");
        return 0;
    }
    // A model's mesh carries its materials in each vertex; a primitive's vertices leave them to the
    // constants set at start.
    const bool surfaced = !m.colors.empty() || !m.surfaces.empty();
    const std::size_t floats = surfaced ? 18 : 8;
    std::vector<float> interleaved;
    interleaved.reserve(count * floats);
    Vector3 lo = m.positions[0], hi = m.positions[0];
    for (std::size_t i = 0; i < count; ++i) {
        const Vector3& p = m.positions[i];
        Vector2 uv = m.uvs.empty() ? Vector2{} : m.uvs[i];
        interleaved.insert(interleaved.end(),
                           {p.x, p.y, p.z, normals[i].x, normals[i].y, normals[i].z, uv.x, uv.y});
        if (surfaced) {
            const Color c = m.colors.empty() ? Color::white() : m.colors[i];
            const VertexSurface s = m.surfaces.empty() ? VertexSurface{} : m.surfaces[i];
            interleaved.insert(interleaved.end(), {c.r, c.g, c.b, c.a, s.metallic, s.roughness, s.tint,
                                                   s.emissive.x, s.emissive.y, s.emissive.z});
        }
        lo = Vector3::min(lo, p);
        hi = Vector3::max(hi, p);
    }
    GpuMesh g;
    g.bounds.centre = (lo + hi) * 0.5f;
    for (const Vector3& p : m.positions)
        g.bounds.radius = std::max(g.bounds.radius, Vector3::distance(p, g.bounds.centre));
    g.indexCount = static_cast<GLsizei>(indices.size());
    g.vao = GlObject::make(GlObject::Kind::VertexArray);
    g.vertices = GlObject::make(GlObject::Kind::Buffer);
    g.indices = GlObject::make(GlObject::Kind::Buffer);
    glBindVertexArray(g.vao.get());
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                 interleaved.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = static_cast<GLsizei>(floats * sizeof(float));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
    if (surfaced) {
        auto at = [&](GLuint location, GLint size, std::size_t first) {
            glEnableVertexAttribArray(location);
            glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(first * sizeof(float)));
        };
        at(kBaseColorLocation, 4, 8);
        at(kSurfaceLocation, 3, 12);
        at(kEmissiveLocation, 3, 15);
    }
    // Each draw points these at its own run of records; until the first, at the start of the scene's.
    glBindBuffer(GL_ARRAY_BUFFER, sceneInstances_.get());
    enableInstanceAttributes();
    pointInstanceAttributes(0);
    glBindVertexArray(0);
    checkGl("uploadMesh");
    meshes_.push_back(std::move(g));
    return static_cast<MeshId>(meshes_.size());
}

TextureId GlesRenderer::createTexture(const Image& image, bool repeat) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (!image.valid()) {
        fail("createTexture: a " + std::to_string(image.width) + "x" + std::to_string(image.height) +
             " image with " + std::to_string(image.rgba.size()) + " bytes is not a picture");
        return 0;
    }
    if (image.width > maxSize || image.height > maxSize) {
        fail("createTexture: " + std::to_string(image.width) + "x" + std::to_string(image.height) +
             " is larger than the GPU's " + std::to_string(maxSize));
        return 0;
    }
    // Images are stored top row first; GL's t runs upwards, so v = 1 is the picture's top.
    std::vector<std::uint8_t> flipped(image.rgba.size());
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y)
        std::copy_n(image.rgba.data() + static_cast<std::size_t>(image.height - 1 - y) * stride, stride,
                    flipped.data() + static_cast<std::size_t>(y) * stride);
    GpuTexture t;
    t.width = image.width;
    t.height = image.height;
    t.texture = GlObject::make(GlObject::Kind::Texture);
    glBindTexture(GL_TEXTURE_2D, t.texture.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 flipped.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Ground and road textures seen at a low angle stay sharp.
    if (maxAnisotropy_ > 1) glTexParameterf(GL_TEXTURE_2D, kGlTextureMaxAnisotropy, maxAnisotropy_);
    checkGl("createTexture");
    textures_.push_back(std::move(t));
    return static_cast<TextureId>(textures_.size());
}

TextureId GlesRenderer::createRenderTarget(int width, int height) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
        fail("createRenderTarget: size " + std::to_string(width) + "x" + std::to_string(height) +
             " is outside 1.." + std::to_string(maxSize));
        return 0;
    }
    GpuTexture t;
    t.width = width;
    t.height = height;
    t.renderTarget = true;
    t.texture = GlObject::make(GlObject::Kind::Texture);
    glBindTexture(GL_TEXTURE_2D, t.texture.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t.depth = GlObject::make(GlObject::Kind::Renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth.get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    t.framebuffer = GlObject::make(GlObject::Kind::Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture.get(), 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth.get());
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // A fresh target reads as transparent black rather than whatever the memory held.
    if (status == GL_FRAMEBUFFER_COMPLETE) {
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        fail("createRenderTarget: the framebuffer is incomplete (status " + std::to_string(status) + ")");
        return 0;
    }
    checkGl("createRenderTarget");
    glViewport(0, 0, frameWidth_, frameHeight_);
    textures_.push_back(std::move(t));
    return static_cast<TextureId>(textures_.size());
}

void GlesRenderer::releaseMesh(MeshId id) {
    if (id > 0 && id <= meshes_.size()) meshes_[id - 1].reset();
}

void GlesRenderer::releaseTexture(TextureId id) {
    if (id > 0 && id <= textures_.size()) textures_[id - 1].reset();
}

} // namespace ks
