#pragma once
// GLSL ES 3.00 sources of the renderer's programs.

namespace backends::gles::shaders {

inline constexpr const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uUvRect;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vShadow;
void main() {
  vec4 world = uModel * vec4(aPos, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMat * aNormal;
  vUv = uUvRect.xy + aUv * uUvRect.zw;
  vShadow = uLightViewProj * world;
  gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kLitFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vShadow;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform sampler2DShadow uShadowMap;
uniform vec3 uAmbient;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform int uFogMode;
uniform vec3 uFog;
uniform int uShadowMode;
uniform float uShadowTexel;
uniform float uUnlit;
uniform float uAlphaCut;
out vec4 oColor;

float SunShadow(float facing) {
  if (uShadowMode == 0 || facing <= 0.0) return 1.0;
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float bias = 0.0008 + 0.002 * (1.0 - facing);
  if (uShadowMode == 1) return texture(uShadowMap, vec3(p.xy, p.z - bias));
  if (uShadowMode == 2) {
    // Four filtered taps: a soft edge at a quarter of the cost of the wide filter.
    vec2 o = vec2(0.5, -0.5) * uShadowTexel;
    return 0.25 * (texture(uShadowMap, vec3(p.xy + o.xx, p.z - bias)) + texture(uShadowMap, vec3(p.xy + o.xy, p.z - bias)) +
                   texture(uShadowMap, vec3(p.xy + o.yx, p.z - bias)) + texture(uShadowMap, vec3(p.xy + o.yy, p.z - bias)));
  }
  float sum = 0.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x)
      sum += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadowTexel, p.z - bias));
  return sum / 9.0;
}

void main() {
  vec4 albedo = texture(uTex, vUv) * uColor;
  if (albedo.a < uAlphaCut) discard;
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float facing = dot(n, uSunDir);
  vec3 lit = albedo.rgb * (uAmbient + uSunColor * max(facing, 0.0) * SunShadow(facing));
  vec3 c = mix(lit, albedo.rgb, uUnlit);
  if (uFogMode != 0) {
    float d = length(vWorld - uCamPos);
    float f;
    if (uFogMode == 1) f = clamp((uFog.y - d) / max(uFog.y - uFog.x, 0.0001), 0.0, 1.0);
    else if (uFogMode == 2) f = exp(-uFog.z * d);
    else { float k = uFog.z * d; f = exp(-k * k); }
    c = mix(uFogColor, c, f);
  }
  oColor = vec4(c, albedo.a);
}
)";

inline constexpr const char* kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

inline constexpr const char* kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// A full-screen triangle; each pixel looks along its own ray.
inline constexpr const char* kSkyVertex = R"(#version 300 es
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec2 uTan;
uniform vec3 uTint;
uniform float uExposure;
uniform float uThickness;
out vec4 oColor;
void main() {
  vec3 dir = normalize(uForward + vNdc.x * uTan.x * uRight + vNdc.y * uTan.y * uUp);
  float h = dir.y;
  vec3 zenith = vec3(0.20, 0.42, 0.82) * uTint * 2.0;
  float haze = clamp((uThickness - 1.0) / 2.0, 0.0, 1.0);
  vec3 horizon = mix(vec3(0.80, 0.87, 0.96), vec3(1.0, 0.62, 0.38), haze) * mix(vec3(1.0), uTint * 2.0, 0.3);
  zenith = mix(zenith, horizon, clamp(uThickness * 0.15, 0.0, 0.5));
  vec3 ground = vec3(0.37, 0.36, 0.34);
  vec3 c = h >= 0.0 ? mix(horizon, zenith, sqrt(h)) : mix(horizon, ground, sqrt(min(-h * 6.0, 1.0)));
  float brightness = (1.0 - exp(-1.2 * max(uExposure, 0.0))) / 0.79;
  oColor = vec4(clamp(c * brightness, 0.0, 1.0), 1.0);
}
)";

// Streaks that fall through a box around the eye, fixed in the world as the eye moves.
inline constexpr const char* kRainVertex = R"(#version 300 es
layout(location = 0) in vec4 aSeed;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform float uTime;
uniform float uBox;
void main() {
  vec3 side = vec3(uBox * 2.0, uBox * 1.5, uBox * 2.0);
  vec3 p;
  p.xz = (fract(aSeed.xz - uEye.xz / side.xz) - 0.5) * side.xz + uEye.xz;
  p.y = (fract(aSeed.y - uTime * (1.1 + 0.4 * aSeed.x)) - 0.4) * side.y + uEye.y;
  p += aSeed.w * vec3(0.05, -0.7, 0.0);
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";

inline constexpr const char* kRainFragment = R"(#version 300 es
precision mediump float;
uniform vec4 uColor;
out vec4 oColor;
void main() { oColor = uColor; }
)";

// Unlit coloured triangles in world space (the minimap's roads and marker).
inline constexpr const char* kFlatVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() { vColor = aColor; gl_Position = uViewProj * vec4(aPos, 1.0); }
)";

inline constexpr const char* kFlatFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

// The interface: pixels with the origin at the bottom left; a coverage texture (glyphs) tints
// the colour by its red channel.
inline constexpr const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kUiFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uCoverage;
out vec4 oColor;
void main() {
  vec4 t = texture(uTex, vUv);
  oColor = uCoverage == 1 ? vec4(vColor.rgb, vColor.a * t.r) : t * vColor;
}
)";

}  // namespace backends::gles::shaders
