#include "backends/gles/shaders.h"

namespace ks::shaders {

const char* const kSceneVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
// Per instance, as instance_attributes.h lays them out.
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMatrix;
layout(location = 10) in vec4 aColor; // linear
layout(location = 11) in vec2 aUvScale;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
flat out vec4 vColor;
#ifdef SHADOWS
uniform mat4 uShadowMatrix;
uniform vec3 uLightDir;
uniform float uNormalOffset;
out vec3 vShadow;
#endif
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = aNormalMatrix * aNormal;
    vUv = aUv * aUvScale;
    vColor = aColor;
#ifdef SHADOWS
    // Looking the depth up a little off the surface, more so where the light grazes it, keeps a
    // surface from shadowing itself (acne) without the light leaking under objects.
    vec3 n = normalize(vNormal);
    float grazing = 1.0 - clamp(dot(n, uLightDir), 0.0, 1.0);
    vShadow = (uShadowMatrix * vec4(world.xyz + n * (uNormalOffset * (0.5 + grazing)), 1.0)).xyz;
#endif
    gl_Position = uViewProj * world;
}
)";

const char* const kSceneFragment = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vColor; // linear
uniform vec3 uCameraPos;
uniform vec3 uFogColor; // linear
uniform vec3 uFog;      // start, 1 / (end - start), 1 when on
#ifdef TEXTURED
uniform sampler2D uTexture;
#endif
#ifdef LIT
uniform vec3 uLightDir;   // towards the light
uniform vec3 uLightColor; // linear, times intensity
uniform vec3 uAmbient;
uniform int uPointCount;
uniform vec4 uPointPosition[8]; // xyz, w = 1 / range^2
uniform vec3 uPointColor[8];
#endif
#ifdef SHADOWS
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
uniform vec2 uShadowFade; // distance where the fade starts, 1 / fade length
#endif
out vec4 fragColor;

#ifdef SHADOWS
float shadowLight(float dist) {
    if (vShadow.z >= 1.0 || any(lessThan(vShadow.xy, vec2(0.0))) || any(greaterThan(vShadow.xy, vec2(1.0))))
        return 1.0;
    // Four filtered taps half a texel apart: a 3x3 tent of depth comparisons.
    vec2 o = uShadowTexel * 0.5;
    float s = texture(uShadowMap, vec3(vShadow.xy + vec2(-o.x, -o.y), vShadow.z));
    s += texture(uShadowMap, vec3(vShadow.xy + vec2(o.x, -o.y), vShadow.z));
    s += texture(uShadowMap, vec3(vShadow.xy + vec2(-o.x, o.y), vShadow.z));
    s += texture(uShadowMap, vec3(vShadow.xy + vec2(o.x, o.y), vShadow.z));
    return mix(s * 0.25, 1.0, clamp((dist - uShadowFade.x) * uShadowFade.y, 0.0, 1.0));
}
#endif

void main() {
    vec4 base = vColor;
#ifdef TEXTURED
    vec4 texel = texture(uTexture, vUv);
    base *= vec4(texel.rgb * texel.rgb, texel.a);
#endif
    vec3 toCamera = uCameraPos - vWorld;
    float dist = length(toCamera);
#ifdef LIT
    vec3 n = normalize(vNormal);
    vec3 v = toCamera / max(dist, 1e-4);
    float ndl = dot(n, uLightDir);
    float sun = max(ndl, 0.0);
#ifdef SHADOWS
    if (ndl > 0.0) sun *= shadowLight(dist);
#endif
    // Sky above, ground bounce below: shapes stay readable in the shade.
    vec3 light = uAmbient * (0.75 + 0.25 * n.y) + uLightColor * sun;
    vec3 h = normalize(uLightDir + v);
    float highlight = max(dot(n, h), 0.0);
    highlight *= highlight; // ^32 by squaring: a pow() per pixel costs a software rasteriser dearly
    highlight *= highlight;
    highlight *= highlight;
    highlight *= highlight;
    highlight *= highlight;
    vec3 specular = uLightColor * (0.2 * highlight * sun);
    for (int i = 0; i < uPointCount; ++i) {
        vec3 l = uPointPosition[i].xyz - vWorld;
        float d2 = dot(l, l);
        float fall = clamp(1.0 - d2 * uPointPosition[i].w, 0.0, 1.0);
        light += uPointColor[i] * (fall * fall * max(dot(n, l * inversesqrt(max(d2, 1e-6))), 0.0));
    }
    vec3 color = base.rgb * light + specular;
#else
    vec3 color = base.rgb;
#endif
    float fog = clamp((dist - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z;
    color = mix(color, uFogColor, fog);
    fragColor = vec4(sqrt(clamp(color, 0.0, 1.0)), base.a);
}
)";

const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel; // per instance, as for the scene shader
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (aModel * vec4(aPosition, 1.0)); }
)";

const char* const kDepthFragment = R"(
precision mediump float;
void main() {}
)";

const char* const kSkyVertex = R"(
uniform mat4 uInverseViewProj;
out vec3 vDirection;
void main() {
    // One triangle covering the screen; the ray runs from the near to the far plane.
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec4 nearPoint = uInverseViewProj * vec4(p, -1.0, 1.0);
    vec4 farPoint = uInverseViewProj * vec4(p, 1.0, 1.0);
    vDirection = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(
precision highp float;
in vec3 vDirection;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uSunDir;  // towards the sun
uniform vec3 uSunGlow; // zero without a sun
out vec4 fragColor;
void main() {
    vec3 d = normalize(vDirection);
    float up = d.y;
    vec3 color = up > 0.0 ? mix(uHorizon, uTop, sqrt(up)) : uHorizon * (1.0 - 0.15 * min(-up * 4.0, 1.0));
    // A wide haze and a small bright disc around the sun, by repeated squaring rather than pow().
    float s = max(dot(d, uSunDir), 0.0);
    float s8 = s * s;
    s8 *= s8;
    s8 *= s8;
    float disc = s8 * s8;
    disc *= disc;
    disc *= disc;
    disc *= disc;
    disc *= disc;
    disc *= disc;
    color += uSunGlow * (0.25 * s8 + 0.6 * disc);
    fragColor = vec4(min(color, vec3(1.0)), 1.0);
}
)";

const char* const kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* const kParticleFragment = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uMode; // 0 flat colour, 1 textured, 2 soft round spot
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (uMode == 1) {
        c *= texture(uTexture, vUv);
    } else if (uMode == 2) {
        float r = clamp(1.0 - length(vUv * 2.0 - 1.0), 0.0, 1.0);
        c.a *= r * r * (3.0 - 2.0 * r);
    }
    fragColor = c;
}
)";

const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aText;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out float vText;
void main() {
    vUv = aUv;
    vColor = aColor;
    vText = aText;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kUiFragment = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in float vText;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    // Text atlases hold coverage in the red channel; images are colour.
    fragColor = vText > 0.5 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

} // namespace ks::shaders
