#include "backends/gles/gl_program.h"

#include <vector>

namespace ks {
namespace {

std::string infoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    if (program)
        glGetProgramInfoLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
    else
        glGetShaderInfoLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
    std::string text(log.data());
    // One line: the first message is the one that matters.
    if (auto nl = text.find('\n'); nl != std::string::npos) text.resize(nl);
    return text;
}

GlObject compile(GLenum stage, const char* source, const std::string& defines, const std::string& name,
                 std::string& error) {
    GlObject shader(GlObject::Kind::Shader, glCreateShader(stage));
    const char* parts[] = {"#version 300 es\n", defines.c_str(), source};
    glShaderSource(shader.get(), 3, parts, nullptr);
    glCompileShader(shader.get());
    GLint ok = 0;
    glGetShaderiv(shader.get(), GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = "shader " + name + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") + ": " +
                infoLog(shader.get(), false);
        return {};
    }
    return shader;
}

} // namespace

std::optional<GlProgram> GlProgram::build(const std::string& name, const char* vertexSource,
                                          const char* fragmentSource, const std::string& defines,
                                          std::string& error) {
    GlObject vs = compile(GL_VERTEX_SHADER, vertexSource, defines, name, error);
    if (!vs) return std::nullopt;
    GlObject fs = compile(GL_FRAGMENT_SHADER, fragmentSource, defines, name, error);
    if (!fs) return std::nullopt;
    GlProgram p;
    p.program_ = GlObject::make(GlObject::Kind::Program);
    glAttachShader(p.get(), vs.get());
    glAttachShader(p.get(), fs.get());
    glLinkProgram(p.get());
    GLint ok = 0;
    glGetProgramiv(p.get(), GL_LINK_STATUS, &ok);
    glDetachShader(p.get(), vs.get());
    glDetachShader(p.get(), fs.get());
    if (!ok) {
        error = "shader " + name + " (link): " + infoLog(p.get(), true);
        return std::nullopt;
    }
    return p;
}

} // namespace ks
