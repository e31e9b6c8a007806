#pragma once
// GLSL ES 3.00 sources of the renderer's programs.

namespace backends::gles::shaders {

// The lit program's variants are chosen by definitions put before these sources (see LitKey):
// SHADOW_TAPS 0, 1, 4 or 9; FOG 0 none, 1 linear, 2 exponential, 3 squared; TEXTURED; SPRITE
// (unlit, its see-through parts cut out, a region of its texture); PIXEL_NORMALS (light per
// pixel rather than per vertex). Fixed choices keep the software rasteriser's shaders short, and
// opaque variants never discard, so hidden pixels fail the depth test before they are shaded.
// Each instance brings its model matrix's top three rows and its colour.
inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aRow0;
layout(location = 4) in vec4 aRow1;
layout(location = 5) in vec4 aRow2;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uSunDir;
uniform vec4 uUvRect;
flat out vec4 vColor;
#if FOG
// Fog by the distance along the view: it changes linearly across a triangle, so it is exact from
// the corners (the distance to the eye is not, and costs a root per pixel).
uniform vec3 uCamPos;
uniform vec3 uCamForward;
out float vFogDepth;
#endif
#if TEXTURED
out vec2 vUv;
#endif
#if SHADOW_TAPS
out vec3 vShadow;
#endif
#if PIXEL_NORMALS
out vec3 vNormal;
#elif !SPRITE
out float vFacing;
#endif
void main() {
  vec4 p = vec4(aPos, 1.0);
  vec3 world = vec3(dot(aRow0, p), dot(aRow1, p), dot(aRow2, p));
  // The normal by the inverse transpose: the cofactors, with the determinant's sign.
  vec3 c0 = vec3(aRow0.x, aRow1.x, aRow2.x), c1 = vec3(aRow0.y, aRow1.y, aRow2.y), c2 = vec3(aRow0.z, aRow1.z, aRow2.z);
  vec3 x12 = cross(c1, c2);
  vec3 n = (aNormal.x * x12 + aNormal.y * cross(c2, c0) + aNormal.z * cross(c0, c1)) * sign(dot(c0, x12));
  vColor = aColor;
#if FOG
  vFogDepth = dot(world - uCamPos, uCamForward);
#endif
#if SPRITE
  vUv = uUvRect.xy + aUv * uUvRect.zw;
#elif TEXTURED
  vUv = aUv;
#endif
#if SHADOW_TAPS
  vShadow = (uLightViewProj * vec4(world, 1.0)).xyz * 0.5 + 0.5;  // an orthographic light: w is 1
#endif
#if PIXEL_NORMALS
  vNormal = n;
#elif !SPRITE
  vFacing = dot(normalize(n), uSunDir);  // exact on flat faces, the primitives' usual case
#endif
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

inline constexpr const char* kLitFragment = R"(
precision highp float;
precision highp sampler2DShadow;
flat in vec4 vColor;
#if FOG
in float vFogDepth;
uniform vec3 uFogColor;
uniform vec3 uFog;  // linear: the depth's scale and offset; exponential: the density by log2(e)
#endif
#if TEXTURED
in vec2 vUv;
uniform sampler2D uTex;
#endif
#if SHADOW_TAPS
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
#endif
#if PIXEL_NORMALS
in vec3 vNormal;
#elif !SPRITE
in float vFacing;
#endif
uniform vec3 uAmbient;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 oColor;

#if SHADOW_TAPS
float SunShadow(float facing) {
  vec3 p = vShadow;
  if (facing <= 0.0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float z = p.z - (0.0008 + 0.002 * (1.0 - facing));
#if SHADOW_TAPS == 1
  return texture(uShadowMap, vec3(p.xy, z));
#elif SHADOW_TAPS == 4
  // Four filtered taps: a soft edge at a quarter of the cost of the wide filter.
  vec2 o = vec2(0.5, -0.5) * uShadowTexel;
  return 0.25 * (texture(uShadowMap, vec3(p.xy + o.xx, z)) + texture(uShadowMap, vec3(p.xy + o.xy, z)) +
                 texture(uShadowMap, vec3(p.xy + o.yx, z)) + texture(uShadowMap, vec3(p.xy + o.yy, z)));
#else
  float sum = 0.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x) sum += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadowTexel, z));
  return sum / 9.0;
#endif
}
#endif

void main() {
#if TEXTURED
  vec4 albedo = texture(uTex, vUv) * vColor;
#else
  vec4 albedo = vColor;
#endif
#if SPRITE
  if (albedo.a < 0.5) discard;
  vec3 c = albedo.rgb;
#else
#if PIXEL_NORMALS
  vec3 n = normalize(vNormal);
  float facing = gl_FrontFacing ? dot(n, uSunDir) : -dot(n, uSunDir);
#else
  float facing = gl_FrontFacing ? vFacing : -vFacing;
#endif
  float sun = max(facing, 0.0);
#if SHADOW_TAPS
  sun *= SunShadow(facing);
#endif
  vec3 c = albedo.rgb * (uAmbient + uSunColor * sun);
#endif
#if FOG
  float d = max(vFogDepth, 0.0);
#if FOG == 1
  float f = clamp(d * uFog.x + uFog.y, 0.0, 1.0);
#elif FOG == 2
  float f = exp2(-uFog.z * d);
#else
  float k = uFog.z * d;
  float f = exp2(-k * k / 1.442695);
#endif
  c = mix(uFogColor, c, f);
#endif
  oColor = vec4(c, albedo.a);
}
)";

// The sun's depth from instances of the same layout.
inline constexpr const char* kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 aRow0;
layout(location = 4) in vec4 aRow1;
layout(location = 5) in vec4 aRow2;
uniform mat4 uLightViewProj;
void main() {
  vec4 p = vec4(aPos, 1.0);
  gl_Position = uLightViewProj * vec4(dot(aRow0, p), dot(aRow1, p), dot(aRow2, p), 1.0);
}
)";

inline constexpr const char* kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// A grid over the screen at the far plane; each corner looks along its own ray. The gradient is
// smooth, so colours worked out at the corners and blended between them look the same as colours
// worked out per pixel, at a small part of the software rasteriser's cost.
inline constexpr const char* kSkyVertex = R"(#version 300 es
layout(location = 0) in vec2 aNdc;
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec2 uTan;
uniform vec3 uTint;
uniform float uExposure;
uniform float uThickness;
out vec3 vColor;
void main() {
  vec3 dir = normalize(uForward + aNdc.x * uTan.x * uRight + aNdc.y * uTan.y * uUp);
  float h = dir.y;
  vec3 zenith = vec3(0.20, 0.42, 0.82) * uTint * 2.0;
  float haze = clamp((uThickness - 1.0) / 2.0, 0.0, 1.0);
  vec3 horizon = mix(vec3(0.80, 0.87, 0.96), vec3(1.0, 0.62, 0.38), haze) * mix(vec3(1.0), uTint * 2.0, 0.3);
  zenith = mix(zenith, horizon, clamp(uThickness * 0.15, 0.0, 0.5));
  vec3 ground = vec3(0.37, 0.36, 0.34);
  vec3 c = h >= 0.0 ? mix(horizon, zenith, sqrt(h)) : mix(horizon, ground, sqrt(min(-h * 6.0, 1.0)));
  float brightness = (1.0 - exp(-1.2 * max(uExposure, 0.0))) / 0.79;
  vColor = clamp(c * brightness, 0.0, 1.0);
  gl_Position = vec4(aNdc, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 300 es
precision mediump float;
in vec3 vColor;
out vec4 oColor;
void main() { oColor = vec4(vColor, 1.0); }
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

// The 3D scene drawn at a fraction of the window, each of its pixels repeated over the window's
// (as a nearest-filtered blit, which the software rasteriser would first build a program for,
// a quarter of the start-up). One triangle covers the screen.
inline constexpr const char* kPresentVertex = R"(#version 300 es
void main() {
  vec2 corner = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1)) - 1.0;
  gl_Position = vec4(corner, 0.0, 1.0);
}
)";

inline constexpr const char* kPresentFragment = R"(#version 300 es
precision highp float;
uniform sampler2D uTex;
uniform vec2 uRatio;  // scene pixels per window pixel
out vec4 oColor;
void main() { oColor = texelFetch(uTex, ivec2(gl_FragCoord.xy * uRatio), 0); }
)";

// The interface: pixels with the origin at the bottom left; pictures tinted by the colour, or a
// coverage texture (glyphs) giving the colour's alpha by its red channel.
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
out vec4 oColor;
void main() { oColor = texture(uTex, vUv) * vColor; }
)";

inline constexpr const char* kUiCoverageFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUv).r); }
)";

}  // namespace backends::gles::shaders
