#pragma once

#include <GLES3/gl3.h>

#include <utility>

namespace ks {

// From GL_EXT_texture_filter_anisotropic, which GLES 3.0 headers leave out.
constexpr GLenum kGlTextureMaxAnisotropy = 0x84FE;
constexpr GLenum kGlMaxTextureMaxAnisotropy = 0x84FF;

// Owns one GL object name and deletes it with the matching call. Needs the context that made it to
// be current when it goes.
class GlObject {
public:
    enum class Kind { Buffer, Texture, Framebuffer, Renderbuffer, VertexArray, Program, Shader };

    GlObject() = default;
    GlObject(Kind kind, GLuint name) : kind_(kind), name_(name) {}
    ~GlObject() { reset(); }
    GlObject(GlObject&& o) noexcept : kind_(o.kind_), name_(std::exchange(o.name_, 0)) {}
    GlObject& operator=(GlObject&& o) noexcept {
        if (this != &o) {
            reset();
            kind_ = o.kind_;
            name_ = std::exchange(o.name_, 0);
        }
        return *this;
    }
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;

    static GlObject make(Kind kind) {
        GLuint n = 0;
        switch (kind) {
        case Kind::Buffer:
            glGenBuffers(1, &n);
            break;
        case Kind::Texture:
            glGenTextures(1, &n);
            break;
        case Kind::Framebuffer:
            glGenFramebuffers(1, &n);
            break;
        case Kind::Renderbuffer:
            glGenRenderbuffers(1, &n);
            break;
        case Kind::VertexArray:
            glGenVertexArrays(1, &n);
            break;
        case Kind::Program:
            n = glCreateProgram();
            break;
        case Kind::Shader:
            break; // made by glCreateShader with its stage; wrap the name instead
        }
        return GlObject(kind, n);
    }

    GLuint get() const { return name_; }
    explicit operator bool() const { return name_ != 0; }

    void reset() {
        if (!name_) return;
        switch (kind_) {
        case Kind::Buffer:
            glDeleteBuffers(1, &name_);
            break;
        case Kind::Texture:
            glDeleteTextures(1, &name_);
            break;
        case Kind::Framebuffer:
            glDeleteFramebuffers(1, &name_);
            break;
        case Kind::Renderbuffer:
            glDeleteRenderbuffers(1, &name_);
            break;
        case Kind::VertexArray:
            glDeleteVertexArrays(1, &name_);
            break;
        case Kind::Program:
            glDeleteProgram(name_);
            break;
        case Kind::Shader:
            glDeleteShader(name_);
            break;
        }
        name_ = 0;
    }

private:
    Kind kind_ = Kind::Buffer;
    GLuint name_ = 0;
};

} // namespace ks
