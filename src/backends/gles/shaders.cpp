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
// Per vertex from a model's materials; primitives leave them at the constants the renderer sets
// (white, roughness 0.6, fully tinted, no emission).
layout(location = 12) in vec4 aBaseColor; // linear
layout(location = 13) in vec3 aSurface;   // metallic, roughness, how much the item's colour paints it
layout(location = 14) in vec3 aEmissive;  // linear
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
flat out vec4 vColor;
flat out vec2 vSurface;
flat out vec3 vEmissive;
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
    vColor = aBaseColor * vec4(mix(vec3(1.0), aColor.rgb, aSurface.z), aColor.a);
    vSurface = aSurface.xy;
    vEmissive = aEmissive;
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
flat in vec2 vSurface; // metallic, roughness
flat in vec3 vEmissive;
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
uniform vec3 uSkyTop;     // linear: what smooth surfaces reflect
uniform vec3 uSkyHorizon;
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
    // Four filtered taps a texel and a half apart, each blending four depth tests: a soft edge about
    // four texels wide for the price of four lookups.
    vec2 o = uShadowTexel * 1.5;
    float s = texture(uShadowMap, vec3(vShadow.xy + vec2(-o.x, -o.y * 0.33), vShadow.z));
    s += texture(uShadowMap, vec3(vShadow.xy + vec2(o.x * 0.33, -o.y), vShadow.z));
    s += texture(uShadowMap, vec3(vShadow.xy + vec2(-o.x * 0.33, o.y), vShadow.z));
    s += texture(uShadowMap, vec3(vShadow.xy + vec2(o.x, o.y * 0.33), vShadow.z));
    return mix(s * 0.25, 1.0, clamp((dist - uShadowFade.x) * uShadowFade.y, 0.0, 1.0));
}
#endif

#ifdef LIT
// The sky's gradient seen along a direction, and a darker ground below the horizon: the environment
// that paint and glass reflect.
vec3 environment(vec3 d) {
    return d.y > 0.0 ? mix(uSkyHorizon, uSkyTop, sqrt(d.y)) : mix(uSkyHorizon, uAmbient * 0.6, min(-d.y * 3.0, 1.0));
}

// Linear light to display range: exact up to 0.6, then a soft shoulder towards 1, so a sunlit white
// or a highlight rolls off instead of clipping while picked colours keep their values.
vec3 toneMap(vec3 c) {
    vec3 over = max(c - 0.6, 0.0);
    return min(c, vec3(0.6)) + 0.4 * (1.0 - exp2(-over * 3.607));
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
    float metallic = vSurface.x;
    float smoothness = 1.0 - vSurface.y;
    float ndl = dot(n, uLightDir);
    float sun = max(ndl, 0.0);
#ifdef SHADOWS
    if (ndl > 0.0) sun *= shadowLight(dist);
#endif
    // Sky above, ground bounce below: shapes stay readable in the shade.
    vec3 light = uAmbient * (0.75 + 0.25 * n.y);
    for (int i = 0; i < uPointCount; ++i) {
        vec3 l = uPointPosition[i].xyz - vWorld;
        float d2 = dot(l, l);
        float fall = clamp(1.0 - d2 * uPointPosition[i].w, 0.0, 1.0);
        light += uPointColor[i] * (fall * fall * max(dot(n, l * inversesqrt(max(d2, 1e-6))), 0.0));
    }
    // Fresnel (Schlick): every surface mirrors more at a grazing angle; metals tint what they mirror.
    vec3 f0 = mix(vec3(0.04), base.rgb, metallic);
    float grazing = 1.0 - clamp(dot(n, v), 0.0, 1.0);
    float g2 = grazing * grazing;
    vec3 fresnel = f0 + (1.0 - f0) * (g2 * g2 * grazing);
    // A Blinn-Phong highlight whose sharpness follows the smoothness (32 at the primitives' 0.4),
    // normalised so a sharp highlight is brighter rather than only smaller.
    float power = exp2(10.0 * smoothness + 1.0);
    float highlight = exp2(power * 1.4427 * (max(dot(n, normalize(uLightDir + v)), 0.0) - 1.0));
    vec3 specular = uLightColor * (sun * highlight * (power + 8.0) * 0.125) * fresnel;
    // The sky mirrored by smooth surfaces only (paint, glass, chrome): rough ones, the primitives among
    // them, scatter it into their ambient light.
    float mirror = clamp(smoothness * 2.0 - 1.0, 0.0, 1.0);
    vec3 reflection = environment(reflect(-v, n)) * fresnel * (mirror * mirror);
    vec3 color = base.rgb * (1.0 - metallic) * (light + uLightColor * sun) + specular + reflection;
    color = toneMap(color + vEmissive);
#else
    vec3 color = base.rgb + vEmissive;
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

const char* const kPostVertex = R"(
void main() {
    // One triangle covering the screen.
    gl_Position = vec4(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0, 0.0, 1.0);
}
)";

// Fast approximate anti-aliasing over the finished scene: where the luma of a pixel's neighbourhood
// changes sharply, blend along the edge's direction; everywhere else the pixel is passed on exactly.
const char* const kFxaaFragment = R"(
precision highp float;
uniform sampler2D uScene; // filtered linearly
uniform vec2 uTexel;      // 1 / size
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    vec2 uv = gl_FragCoord.xy * uTexel;
    vec3 centre = texelFetch(uScene, ivec2(gl_FragCoord.xy), 0).rgb;
    // Each corner tap falls between four texels and so averages them.
    float nw = luma(texture(uScene, uv + vec2(-0.5, 0.5) * uTexel).rgb);
    float ne = luma(texture(uScene, uv + vec2(0.5, 0.5) * uTexel).rgb);
    float sw = luma(texture(uScene, uv + vec2(-0.5, -0.5) * uTexel).rgb);
    float se = luma(texture(uScene, uv + vec2(0.5, -0.5) * uTexel).rgb);
    float m = luma(centre);
    float lo = min(m, min(min(nw, ne), min(sw, se)));
    float hi = max(m, max(max(nw, ne), max(sw, se)));
    if (hi - lo < max(0.04, hi * 0.125)) {
        fragColor = vec4(centre, 1.0);
        return;
    }
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 a = 0.5 * (texture(uScene, uv + dir * (1.0 / 3.0 - 0.5)).rgb + texture(uScene, uv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uScene, uv - dir * 0.5).rgb + texture(uScene, uv + dir * 0.5).rgb);
    float lb = luma(b);
    fragColor = vec4(lb < lo || lb > hi ? a : b, 1.0);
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
