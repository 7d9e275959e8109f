#pragma once
// The opaque pass's mesh shaders. The fragment shader is compiled as version, defines, kCommon, body.

namespace vt::render::shaders {

inline constexpr const char* kMeshVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aTangent;
layout(location = 3) in vec2 aUv0;
layout(location = 4) in vec2 aUv1;
layout(location = 5) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
out vec3 vPos;
out vec3 vNormal;
out vec4 vTangent;
out vec2 vUv0;
out vec2 vUv1;
out vec4 vColor;
void main() {
    vec4 wp = uModel * vec4(aPos, 1.0);
    vPos = wp.xyz;
    vNormal = uNormalMatrix * aNormal;
    vTangent = vec4(mat3(uModel) * aTangent.xyz, aTangent.w);
    vUv0 = aUv0;
    vUv1 = aUv1;
    vColor = aColor;
    gl_Position = uViewProj * wp;
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec3 vPos;
in vec3 vNormal;
in vec4 vTangent;
in vec2 vUv0;
in vec2 vUv1;
in vec4 vColor;
out vec4 oColor;

uniform vec4 uBaseColor;
uniform vec3 uEmissive;
uniform float uMetallic, uRoughness, uNormalScale, uOcclusionStrength, uAlphaCutoff, uOpacity;
uniform int uAlphaMode;       // 0 opaque, 1 mask, 2 blend
uniform int uTexMask;         // bit per slot: base, metal-rough, normal, occlusion, emissive
uniform int uHasTangents;
uniform int uUnlit;
uniform float uDetSign;
uniform vec3 uCameraPos;
uniform mat3 uUvXf[5];
uniform int uUvSet[5];
uniform sampler2D uBaseTex, uMrTex, uNormalTex, uOccTex, uEmTex;
// Material layers: clearcoat and its roughness, sheen colour and roughness, transmission, index
// of refraction, dielectric specular strength and tint, volume thickness and absorption.
uniform float uClearcoat, uClearcoatRoughness, uSheenRoughness, uTransmission, uIor, uSpecular;
uniform vec3 uSheenColor, uSpecularColor, uAttenuationColor;
uniform float uThickness, uAttenuationDistance;
uniform sampler2D uOpaque; // the opaque image behind transmissive surfaces, with mipmaps
uniform mat4 uModel, uViewProj; // where a ray through a volume leaves it, on screen
uniform vec2 uViewport;

const float PI = 3.14159265;

vec2 Uv(int slot) {
    vec2 uv = uUvSet[slot] == 1 ? vUv1 : vUv0;
    return (uUvXf[slot] * vec3(uv, 1.0)).xy;
}

float D_GGX(float NoH, float a) {
    float a2 = a * a;
    float f = NoH * NoH * (a2 - 1.0) + 1.0;
    return a2 / (PI * f * f);
}

float V_Smith(float NoV, float NoL, float a) {
    float a2 = a * a;
    float gv = NoL * sqrt(NoV * NoV * (1.0 - a2) + a2);
    float gl = NoV * sqrt(NoL * NoL * (1.0 - a2) + a2);
    return 0.5 / max(gv + gl, 1e-5);
}

vec2 EnvBrdf(float NoV, float rough) {
    const vec4 c0 = vec4(-1.0, -0.0275, -0.572, 0.022);
    const vec4 c1 = vec4(1.0, 0.0425, 1.04, -0.04);
    vec4 r = rough * c0 + c1;
    float a004 = min(r.x * r.x, exp2(-9.28 * NoV)) * r.x + r.y;
    return vec2(-1.04, 1.04) * a004 + r.zw;
}

vec3 Light(vec3 L, vec3 color, vec3 N, vec3 V, vec3 diffuse, vec3 F0, float a) {
    float NoL = dot(N, L);
    if (NoL <= 0.0) return vec3(0.0);
    vec3 H = normalize(L + V);
    float NoV = max(dot(N, V), 1e-4), NoH = max(dot(N, H), 0.0), VoH = max(dot(V, H), 0.0);
    vec3 F = F0 + (1.0 - F0) * pow(1.0 - VoH, 5.0);
    vec3 specular = F * D_GGX(NoH, a) * V_Smith(NoV, NoL, a);
    return ((1.0 - F) * diffuse / PI + specular) * color * NoL;
}

// Sheen: the inverted-Gaussian-like lobe of cloth, brightest where light grazes the surface.
vec3 SheenLight(vec3 L, vec3 color, vec3 N, vec3 V) {
    float NoL = dot(N, L);
    if (NoL <= 0.0) return vec3(0.0);
    vec3 H = normalize(L + V);
    float NoV = max(dot(N, V), 1e-4), NoH = max(dot(N, H), 0.0);
    float r = max(uSheenRoughness * uSheenRoughness, 1e-3), inv = 1.0 / r;
    float sin2 = max(1.0 - NoH * NoH, 0.0);
    float d = (2.0 + inv) * pow(sin2, inv * 0.5) / (2.0 * PI);
    float vis = 1.0 / (4.0 * (NoL + NoV - NoL * NoV));
    return uSheenColor * d * vis * color * NoL;
}

void main() {
    // Parts without textures or vertex colours (PLAIN_SURFACE) read no coordinates or colours.
#ifdef PLAIN_SURFACE
    vec4 base = uBaseColor;
#else
    vec4 base = uBaseColor * vColor;
    if ((uTexMask & 1) != 0) base *= texture(uBaseTex, Uv(0));
#endif
    base.a *= uOpacity;
#ifdef ALPHA_MASK
    // Only the masked variant may discard: a discard anywhere turns off early depth rejection.
    if (base.a < uAlphaCutoff) discard;
#endif
    if (uAlphaMode != 2) base.a = 1.0;

    vec3 emissive = uEmissive;
#ifndef PLAIN_SURFACE
    if ((uTexMask & 16) != 0) emissive *= texture(uEmTex, Uv(4)).rgb;
#endif
    if (uUnlit != 0) {
        oColor = vec4(ToneMap(base.rgb + emissive), base.a);
        return;
    }

    float metallic = uMetallic, rough = uRoughness;
#ifndef PLAIN_SURFACE
    if ((uTexMask & 2) != 0) {
        vec4 mr = texture(uMrTex, Uv(1));
        rough *= mr.g;
        metallic *= mr.b;
    }
#endif
    float blur = rough; // what shows through a rough surface is as blurred as it is rough
    rough = clamp(rough, 0.045, 1.0);
    float a = rough * rough;

    // Shade with the front face's frame; a back face sees the same normal reversed.
    vec3 N = normalize(vNormal);
    vec3 V = normalize(uCameraPos - vPos);
#ifdef NORMAL_MAP
    {
        vec2 uv = Uv(2);
        vec3 T, B;
        if (uHasTangents != 0) {
            T = normalize(vTangent.xyz - N * dot(N, vTangent.xyz));
            B = cross(N, T) * vTangent.w * uDetSign;
        } else {
            // Solve dP = T du + Bv dv from screen derivatives; this holds in either handedness.
            // The texture's "up" is -v.
            vec3 dp1 = dFdx(vPos), dp2 = dFdy(vPos);
            vec2 duv1 = dFdx(uv), duv2 = dFdy(uv);
            float det = duv1.x * duv2.y - duv2.x * duv1.y;
            float inv = abs(det) > 1e-12 ? 1.0 / det : 0.0;
            vec3 t = (dp1 * duv2.y - dp2 * duv1.y) * inv;
            vec3 bv = (dp2 * duv1.x - dp1 * duv2.x) * inv;
            T = normalize(t - N * dot(N, t) + vec3(1e-9));
            B = normalize(-bv + N * dot(N, bv) + vec3(1e-9));
        }
        vec3 tn = texture(uNormalTex, uv).xyz * 2.0 - 1.0;
        tn.xy *= uNormalScale;
        vec3 mapped = normalize(mat3(T, B, N) * tn);
        if (all(equal(mapped, mapped))) N = mapped;
    }
#endif
    if (!gl_FrontFacing) N = -N;

    // The dielectric reflectance follows the index of refraction, tinted and scaled by the
    // specular layer; light that passes through leaves the diffuse term.
    float f0 = (uIor - 1.0) / (uIor + 1.0);
    vec3 dielectric = min(vec3(f0 * f0) * uSpecularColor, vec3(1.0)) * uSpecular;
    vec3 diffuse = base.rgb * (1.0 - metallic) * (1.0 - uTransmission);
    vec3 F0 = mix(dielectric, base.rgb, metallic);
    float shadow = ShadowAt(vPos, N);
    float sheenMax = max(uSheenColor.r, max(uSheenColor.g, uSheenColor.b));
    // Cloth under its sheen keeps the energy the sheen does not take.
    diffuse *= 1.0 - 0.157 * sheenMax;

    vec3 color = Light(uKeyDir, uKeyColor, N, V, diffuse, F0, a) * shadow;
    color += Light(uFillDir, uFillColor, N, V, diffuse, F0, a);
    color += Light(uRimDir, uRimColor, N, V, diffuse, F0, a);
#ifndef NO_LAYERS // materials without layers get a program without them
    if (sheenMax > 0.0) {
        color += SheenLight(uKeyDir, uKeyColor, N, V) * shadow + SheenLight(uFillDir, uFillColor, N, V) +
                 SheenLight(uRimDir, uRimColor, N, V);
    }
#endif

    float NoV = clamp(dot(N, V), 1e-4, 1.0);
    vec2 ab = EnvBrdf(NoV, rough);
    vec3 R = reflect(-V, N);
    float ao = 1.0;
#ifndef PLAIN_SURFACE
    if ((uTexMask & 8) != 0) ao = 1.0 + uOcclusionStrength * (texture(uOccTex, Uv(3)).r - 1.0);
#endif
    // Horizon fade keeps reflections from the floor out of upward faces.
    float horizon = clamp(1.0 + dot(R, N), 0.0, 1.0);
    // Light that bounces between microfacets more than once is lost to a single-bounce model:
    // without it a rough white metal shows grey. Added back from the surrounding irradiance, and
    // what the specular lobes take leaves the diffuse.
    vec3 FssEss = F0 * ab.x + ab.y;
    float Ems = 1.0 - ab.x - ab.y;
    vec3 Favg = F0 + (1.0 - F0) / 21.0;
    vec3 FmsEms = Ems * FssEss * Favg / (1.0 - Ems * Favg);
    vec3 irradiance = Irradiance(N);
    vec3 scattered = FssEss + FmsEms;
    vec3 specEnv = Radiance(R, rough) * FssEss * horizon * horizon + FmsEms * irradiance;
    vec3 diffEnv = irradiance * diffuse * (1.0 - max(scattered.r, max(scattered.g, scattered.b)));
    // The sheen lobe integrated over the studio: strongest toward the silhouette.
#ifdef NO_LAYERS
    vec3 sheenEnv = vec3(0.0);
#else
    vec3 sheenEnv = uSheenColor * Irradiance(N) * (0.05 + 0.9 * pow(1.0 - NoV, 3.0));
#endif
    color += (specEnv + diffEnv + sheenEnv) * uEnv * ao * mix(0.6, 1.0, shadow);
#ifndef NO_LAYERS
    if (uClearcoat > 0.0) {
        // A clear dielectric coat over everything below, on the geometric normal's frame.
        float cr = clamp(uClearcoatRoughness, 0.045, 1.0), ca = cr * cr;
        vec3 cF0 = vec3(0.04);
        vec3 coat = Light(uKeyDir, uKeyColor, N, V, vec3(0.0), cF0, ca) * shadow;
        coat += Light(uFillDir, uFillColor, N, V, vec3(0.0), cF0, ca);
        coat += Light(uRimDir, uRimColor, N, V, vec3(0.0), cF0, ca);
        vec2 cab = EnvBrdf(NoV, cr);
        coat += Radiance(R, cr) * (0.04 * cab.x + cab.y) * horizon * horizon * uEnv * ao;
        float Fc = 0.04 + 0.96 * pow(1.0 - NoV, 5.0);
        color = color * (1.0 - uClearcoat * Fc) + coat * uClearcoat;
    }
#endif
    color += emissive;

    vec3 shown = ToneMap(color);
#ifndef NO_LAYERS
    if (uTransmission > 0.0) {
        // What lies behind, from the opaque image (already tone mapped), tinted by the base
        // colour and by absorption over the volume's thickness. Without a volume the surface is
        // thin-walled and what is behind shows where it is; a thickness bends it: the ray
        // refracted here leaves the volume that far on (scaled as the mesh is), and the image is
        // read where that exit point lands. Roughness blurs it through the copy's mipmaps, less
        // as the index of refraction nears 1.
        vec2 uv = gl_FragCoord.xy / uViewport;
        if (uThickness > 0.0) {
            vec3 scale = vec3(length(uModel[0].xyz), length(uModel[1].xyz), length(uModel[2].xyz));
            vec3 ray = normalize(refract(-V, N, 1.0 / uIor)) * uThickness * scale;
            vec4 exit = uViewProj * vec4(vPos + ray, 1.0);
            uv = exit.xy / exit.w * 0.5 + 0.5;
        }
        float lod = log2(max(uViewport.x, uViewport.y)) * blur * clamp(uIor * 2.0 - 2.0, 0.0, 1.0);
        vec3 behind = textureLod(uOpaque, clamp(uv, vec2(0.0), vec2(1.0)), lod).rgb;
        vec3 tint = base.rgb * (1.0 - metallic);
        if (uAttenuationDistance > 0.0) tint *= pow(max(uAttenuationColor, vec3(1e-4)), vec3(uThickness / uAttenuationDistance));
        vec3 F = F0 + (1.0 - F0) * pow(1.0 - NoV, 5.0);
        shown += behind * tint * uTransmission * (1.0 - F);
        base.a = max(base.a, 1.0);
    }
#endif
    oColor = vec4(shown, base.a);
}
)";

} // namespace vt::render::shaders
