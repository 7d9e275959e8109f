#pragma once
// GLSL shared by the renderer's passes, written once for GL 3.3 core and WebGL 2 (GLSL ES 3.00):
// each stage is compiled as kVersion, defines, then its source. Each pass keeps its own shaders.

namespace vt::render::shaders {

#ifdef __EMSCRIPTEN__
inline constexpr const char* kVersion = "#version 300 es\n"
                                        "precision highp float;\n"
                                        "precision highp int;\n"
                                        "precision highp sampler2DShadow;\n";
#else
inline constexpr const char* kVersion = "#version 330 core\n";
#endif

// Shared by the mesh and ground shaders: shadow lookup, studio environment, tone mapping.
inline constexpr const char* kCommon = R"(
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
uniform float uShadowOn;
uniform vec2 uShadowTexel;
uniform vec3 uKeyDir, uKeyColor, uFillDir, uFillColor, uRimDir, uRimColor;
uniform vec3 uSky, uHorizon, uGround;
uniform float uEnv;
uniform float uExposure;

float ShadowAt(vec3 worldPos, vec3 n) {
    if (uShadowOn < 0.5) return 1.0;
    vec4 s = uShadowMatrix * vec4(worldPos + n * 0.004, 1.0);
    vec3 p = s.xyz / s.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Four bilinear comparison taps: a soft 3x3-texel penumbra at a quarter of the cost.
    vec2 o = uShadowTexel * 0.75;
    float z = p.z - 0.0015;
    float sum = texture(uShadowMap, vec3(p.xy + vec2(-o.x, -o.y), z)) + texture(uShadowMap, vec3(p.xy + vec2(o.x, -o.y), z)) +
                texture(uShadowMap, vec3(p.xy + vec2(-o.x, o.y), z)) + texture(uShadowMap, vec3(p.xy + vec2(o.x, o.y), z));
    return sum * 0.25;
}

// Image-free studio: bright overhead panel, two side strips, grey walls, dark floor. Rougher
// lookups see softer, more averaged light.
vec3 Studio(vec3 d, float rough) {
    float y = d.y;
    vec3 base = y >= 0.0 ? mix(uHorizon, uSky, pow(clamp(y, 0.0, 1.0), 0.7))
                         : mix(uHorizon, uGround, pow(clamp(-y, 0.0, 1.0), 0.35));
    float soft = 0.04 + rough * 0.6;
    float panel = smoothstep(0.80 - soft, 0.86 + soft, y);
    // Strips as bands around two horizontal directions (left-front and right-back).
    float l = dot(normalize(d.xz + vec2(1e-5)), vec2(-0.95, -0.31));
    float r = dot(normalize(d.xz + vec2(1e-5)), vec2(0.997, 0.07));
    float stripL = smoothstep(0.975 - soft * 0.2, 0.993, l) * smoothstep(-0.1 - soft, 0.1, y) *
                   smoothstep(0.7 + soft, 0.5, y);
    float stripR = smoothstep(0.983 - soft * 0.2, 0.996, r) * smoothstep(-0.05 - soft, 0.15, y) *
                   smoothstep(0.65 + soft, 0.45, y);
    float boxes = (panel * 2.2 + stripL * 2.6 + stripR * 1.6) * mix(1.0, 0.35, rough);
    return base + vec3(boxes);
}

// An environment image, when there is one: prefiltered levels by roughness for reflections and
// nine spherical harmonics for the diffuse term.
uniform int uEnvMap;
uniform sampler2D uEnvTex;
uniform float uEnvLods;
uniform vec3 uEnvSh[9];

vec2 EquirectUv(vec3 d) {
    return vec2(0.5 + atan(-d.z, d.x) * 0.15915494, acos(clamp(d.y, -1.0, 1.0)) * 0.31830989);
}

vec3 StudioIrradiance(vec3 n);

// Programs built for frames without an image (NO_ENV_MAP) leave its branches out: a software
// rasteriser runs both sides of a branch.
vec3 Radiance(vec3 d, float rough) {
#ifdef NO_ENV_MAP
    return Studio(d, rough);
#else
    if (uEnvMap == 0) return Studio(d, rough);
    return textureLod(uEnvTex, EquirectUv(d), rough * uEnvLods).rgb;
#endif
}

vec3 Irradiance(vec3 n) {
#ifdef NO_ENV_MAP
    return StudioIrradiance(n);
#endif
    if (uEnvMap == 0) return StudioIrradiance(n);
    vec3 e = uEnvSh[0] * 0.282095 + uEnvSh[1] * (0.488603 * n.y) + uEnvSh[2] * (0.488603 * n.z) +
             uEnvSh[3] * (0.488603 * n.x) + uEnvSh[4] * (1.092548 * n.x * n.y) + uEnvSh[5] * (1.092548 * n.y * n.z) +
             uEnvSh[6] * (0.315392 * (3.0 * n.z * n.z - 1.0)) + uEnvSh[7] * (1.092548 * n.x * n.z) +
             uEnvSh[8] * (0.546274 * (n.x * n.x - n.y * n.y));
    return max(e, vec3(0.0));
}

vec3 StudioIrradiance(vec3 n) {
    float h = n.y * 0.5 + 0.5;
    return mix(uGround * 1.6 + uHorizon * 0.3, uSky * 0.9 + uHorizon * 0.3, h);
}

// Khronos neutral tone mapping: keeps base colours faithful, compresses highlights.
vec3 ToneMap(vec3 color) {
    color *= uExposure;
    const float start = 0.76;
    const float desat = 0.15;
    float x = min(color.r, min(color.g, color.b));
    float offset = x < 0.08 ? x - 6.25 * x * x : 0.04;
    color -= offset;
    float peak = max(color.r, max(color.g, color.b));
    if (peak < start) return color;
    float d = 1.0 - start;
    float newPeak = 1.0 - d * d / (peak + d - start);
    color *= newPeak / peak;
    float g = 1.0 - 1.0 / (desat * (peak - newPeak) + 1.0);
    return mix(color, vec3(newPeak), g);
}
)";

// A full-screen triangle, for the background and the passes that copy or filter a frame.
inline constexpr const char* kBackgroundVertex = R"(out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

} // namespace vt::render::shaders
