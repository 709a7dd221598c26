#include "backends/gles/instance_attributes.h"

namespace ks {

void enableInstanceAttributes() {
    for (GLuint i = 0; i < kInstanceLocationCount; ++i) {
        glEnableVertexAttribArray(kFirstInstanceLocation + i);
        glVertexAttribDivisor(kFirstInstanceLocation + i, 1);
    }
}

void setDefaultSurfaceAttributes() {
    glVertexAttrib4f(kBaseColorLocation, 1, 1, 1, 1);
    glVertexAttrib4f(kSurfaceLocation, 0, 0.6f, 1, 0);
    glVertexAttrib4f(kEmissiveLocation, 0, 0, 0, 0);
}

void pointInstanceAttributes(std::size_t first) {
    // Without a base-instance draw in GLES 3.0, each run starts where the attributes point.
    const std::size_t base = first * sizeof(InstanceRecord);
    auto at = [&](GLuint location, GLint size, std::size_t offset) {
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(InstanceRecord),
                              reinterpret_cast<const void*>(base + offset));
    };
    for (GLuint c = 0; c < 4; ++c)
        at(kFirstInstanceLocation + c, 4, offsetof(InstanceRecord, model) + c * 4 * sizeof(float));
    for (GLuint c = 0; c < 3; ++c)
        at(kFirstInstanceLocation + 4 + c, 3, offsetof(InstanceRecord, normalMatrix) + c * 3 * sizeof(float));
    at(kFirstInstanceLocation + 7, 4, offsetof(InstanceRecord, color));
    at(kFirstInstanceLocation + 8, 2, offsetof(InstanceRecord, uvScale));
}

} // namespace ks
