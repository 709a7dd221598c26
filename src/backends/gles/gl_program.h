#pragma once

#include <optional>
#include <string>

#include "backends/gles/gl_object.h"

namespace ks {

// A linked GLSL ES 3.00 program. `defines` ("#define X\n" lines) go after the version line of both
// stages, so one source can give several variants.
class GlProgram {
public:
    static std::optional<GlProgram> build(const std::string& name, const char* vertexSource,
                                          const char* fragmentSource, const std::string& defines,
                                          std::string& error);
    GLuint get() const { return program_.get(); }
    GLint uniform(const char* name) const { return glGetUniformLocation(program_.get(), name); }

private:
    GlObject program_;
};

} // namespace ks
