/*
 * Holds the GLSL sources for the world, its shadow map, the sky and sprites. ShaderProgram::Build
 * adds the version line to each, and the library with Hash and Noise to the fragment stages, so a
 * source must not bring its own. Noise blends fixed random values at the four corners of a unit
 * cell, eased so that cells join without creases, and stays between 0 and 1. The stages of a pair
 * are tied by the names and types of their v_ variables, so change both sides together. The depths
 * of the shadow pass come back to the world fragment shader as u_shadowMap.
 */
#include "engine/render/gl/Shaders.h"

namespace eng::gl::shaders {

// Per vertex: position, normal, uv, a colour that shades parts of one mesh.
// Per instance: model matrix (4 columns), colour, texture offset and scale.
const char* const kFragmentLibrary = R"(
float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float Noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), u.x),
               mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), u.x), u.y);
}
)";

// Places each vertex by its instance's matrix and hands on what the lighting needs. The inverse
// transpose keeps normals square to a stretched surface but changes their length, which the
// fragment shader puts right. v_uv is scaled and shifted for texturing, so uv (1, 0.5) with uvst
// (0.1, 0, 2, 4) becomes (2.1, 2), while v_faceUv stays 0 to 1 for finding borders. The face size
// comes from the lengths of the matrix columns: a block scaled 4, 1, 10 has a top of 4 x 10, x
// sides of 10 x 1 and z ends of 4 x 1.
const char* const kWorldVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec3 a_color;
layout(location = 4) in vec4 i_m0;
layout(location = 5) in vec4 i_m1;
layout(location = 6) in vec4 i_m2;
layout(location = 7) in vec4 i_m3;
layout(location = 8) in vec4 i_color;
layout(location = 9) in vec4 i_uvst;
uniform mat4 u_viewProj;
uniform mat4 u_shadowMatrix;  // world to the shadow map's [0, 1] space
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec2 v_faceUv;
out vec2 v_faceSize;
out vec4 v_color;
out vec4 v_shadowPos;
void main() {
    mat4 model = mat4(i_m0, i_m1, i_m2, i_m3);
    vec4 world = model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = transpose(inverse(mat3(model))) * a_normal;
    v_faceUv = a_uv;
    // A box face's size in metres along its u and v (the box's faces run u
    // along x on the top and the ends, along z on the sides, v along the
    // other axis), so borders keep one width on every block.
    vec3 scale = vec3(length(i_m0.xyz), length(i_m1.xyz), length(i_m2.xyz));
    vec3 an = abs(a_normal);
    v_faceSize = an.y > 0.5 ? scale.xz : (an.x > 0.5 ? scale.zy : scale.xy);
    v_uv = a_uv * i_uvst.zw + i_uvst.xy;
    v_color = vec4(a_color, 1.0) * i_color;
    v_shadowPos = u_shadowMatrix * world;
    gl_Position = u_viewProj * world;
}
)";

const char* const kWorldFragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec2 v_faceUv;
in vec2 v_faceSize;
in vec4 v_color;
in vec4 v_shadowPos;
uniform int u_mode;     // 0 lit, 1 unlit, 2 additive glow, 3 noise
uniform int u_pattern;  // 0 none, 1 stripes, 2 checker, 3 rainbow, 4 shimmer
uniform float u_shine;     // lit: highlight and sky reflection
uniform float u_emission;  // lit: own colour shown whatever the light
uniform int u_edges;    // darken face borders (boxes)
uniform vec3 u_noiseCalm;    // noise: the colour at rest,
uniform vec3 u_noiseBright;  // where the two layers meet,
uniform vec3 u_noiseGlint;   // and the glint on the brightest spots
uniform vec3 u_lightDir;  // towards the light
uniform vec3 u_lightColor;
uniform vec3 u_skyTop;
uniform vec3 u_skyHorizon;
uniform vec3 u_skyBottom;
uniform float u_ambient;
uniform vec3 u_camPos;
uniform vec3 u_fog;  // start, end, on
uniform vec3 u_fogColor;
uniform float u_time;
uniform highp sampler2DShadow u_shadowMap;
uniform int u_shadows;  // the map holds this frame's casters
uniform vec4 u_shadowWindow;  // the part of it read: min xy, max xy
layout(location = 0) out vec4 o_color;

vec3 Hue(float h) {
    return clamp(abs(fract(h + vec3(0.0, 2.0, 1.0) / 3.0) * 6.0 - 3.0) - 1.0, 0.0, 1.0);
}

// How much sun reaches this point: 1 lit, 0 in shadow. Nine filtered taps
// (each already four comparisons) soften the edge over about two texels;
// outside the window round the camera's stretch of course it is all sun
// (the map reaches further, but by steps, and its edge would jump).
float Sunlight(float facing) {
    if (u_shadows == 0) return 1.0;
    vec3 p = v_shadowPos.xyz / v_shadowPos.w;
    if (p.x <= u_shadowWindow.x || p.x >= u_shadowWindow.z || p.y <= u_shadowWindow.y ||
        p.y >= u_shadowWindow.w || p.z >= 1.0) {
        return 1.0;
    }
    // Faces turned from the sun need more slack against their own depth.
    p.z -= 0.0008 + 0.0025 * (1.0 - facing);
    vec2 texel = 1.0 / vec2(textureSize(u_shadowMap, 0));
    float sum = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            sum += texture(u_shadowMap, vec3(p.xy + vec2(float(x), float(y)) * texel * 1.2, p.z));
        }
    }
    return sum / 9.0;
}

// A fixed light per face direction on top of the sun, so a block's top,
// sides and the end facing the camera read apart even where the sun hits
// two of them alike: top brightest, then the sides, the front darkest.
float FaceLight(vec3 n) {
    vec3 w = n * n;
    float top = n.y > 0.0 ? 1.0 : 0.55;
    float front = n.z < 0.0 ? 0.7 : 0.78;
    return w.y * top + w.x * 0.86 + w.z * front;
}

void main() {
    vec4 base = v_color;
    if (u_pattern == 1) {
        base.rgb *= mix(0.78, 1.0, step(0.5, fract((v_uv.x + v_uv.y) * 3.0)));
    } else if (u_pattern == 2) {
        float c = mod(floor(v_uv.x * 4.0) + floor(v_uv.y * 4.0), 2.0);
        base.rgb *= mix(0.85, 1.0, c);
    } else if (u_pattern == 3) {
        base.rgb = mix(base.rgb, Hue(fract(v_uv.y * 2.0)), 0.85);
    } else if (u_pattern == 4) {
        // Hot air: strongest at the base of the box's sides, gone at its
        // top, in wisps that rise and waver; the top face shows nothing, so
        // what lies beyond is not hazed over.
        float rise = abs(v_normal.y) > 0.5 ? 1.0 : v_faceUv.y;
        vec2 q = vec2(v_world.x + v_world.z, v_world.y * 1.5 - u_time * 1.6);
        float wisp = Noise(q * 1.7) * 0.65 + Noise(q * 4.3 + 3.1) * 0.35;
        base.a *= pow(1.0 - rise, 1.6) * smoothstep(0.25, 0.85, wisp);
    }
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec3 color;
    if (u_mode == 3) {
        // Two layers of drifting noise, bright where they meet.
        vec2 p = v_world.xz * 0.35;
        float a = Noise(p * 2.0 + vec2(u_time * 0.35, u_time * 0.2));
        float b = Noise(p * 4.0 - vec2(u_time * 0.25, -u_time * 0.4));
        float heat = smoothstep(0.25, 0.95, a * 0.6 + b * 0.5);
        color = mix(u_noiseCalm, u_noiseBright, heat) * base.rgb;
        color += u_noiseGlint * pow(heat, 6.0) * 0.6;
    } else if (u_mode == 1 || u_mode == 2) {
        color = base.rgb;
    } else {
        float facing = dot(n, u_lightDir);
        float diffuse = max(facing, 0.0) * Sunlight(max(facing, 0.0));
        vec3 sky = mix(u_skyBottom * 0.5 + u_skyHorizon * 0.5, u_skyTop, n.y * 0.5 + 0.5);
        vec3 ambient = mix(vec3(1.0), sky, 0.45) * (0.22 + u_ambient * 0.62);
        color = base.rgb * (ambient * FaceLight(n) + u_lightColor * diffuse * 0.7 + u_emission);
        if (u_shine > 0.0) {
            vec3 toEye = normalize(u_camPos - v_world);
            vec3 h = normalize(u_lightDir + toEye);
            float glint = pow(max(dot(n, h), 0.0), 48.0) * Sunlight(max(facing, 0.0));
            float sheen = pow(1.0 - max(dot(n, toEye), 0.0), 2.0);
            color += u_shine * (u_lightColor * glint * 1.4 + u_skyTop * sheen * 0.35);
        }
        // A soft rim keeps dark objects readable against the fog.
        vec3 toEye = normalize(u_camPos - v_world);
        color += base.rgb * pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * 0.15;
    }
    if (u_edges == 1) {
        // A narrow bevel round every face, in metres: a lit chamfer along
        // a block's top edges (on the top and on the upper rim of its
        // sides) with a dark seam at the very corner, so blocks read as
        // solid and apart where they meet.
        vec2 f = v_faceUv;
        vec2 size = max(v_faceSize, vec2(0.001));
        vec2 d = min(f, 1.0 - f) * size;
        float e = min(d.x, d.y);
        float seam = 1.0 - smoothstep(0.0, 0.035, e);
        float rim = n.y > 0.5 ? 1.0 - smoothstep(0.04, 0.14, e)
                              : (1.0 - smoothstep(0.04, 0.12, (1.0 - f.y) * size.y)) * 0.6;
        color *= 1.0 + rim * 0.16;
        color *= 1.0 - seam * 0.3;
    }
    float dist = length(v_world - u_camPos);
    float fog = u_fog.z * clamp((dist - u_fog.x) / max(u_fog.y - u_fog.x, 0.001), 0.0, 1.0);
    if (u_mode == 2) {
        o_color = vec4(color * (1.0 - fog), base.a);
    } else {
        o_color = vec4(mix(color, u_fogColor, fog), base.a);
    }
}
)";

// The shadow pass places the casters as the world pass does (the same
// products, so the depths match what the picture computes) and writes depth
// only: a software rasteriser runs vertex shaders on the drawing thread, and
// a phone's GPU is spared the normals and varyings nobody reads.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 4) in vec4 i_m0;
layout(location = 5) in vec4 i_m1;
layout(location = 6) in vec4 i_m2;
layout(location = 7) in vec4 i_m3;
uniform mat4 u_viewProj;
void main() {
    mat4 model = mat4(i_m0, i_m1, i_m2, i_m3);
    vec4 world = model * vec4(a_position, 1.0);
    gl_Position = u_viewProj * world;
}
)";

// Depth comes from the rasterised position, so there is no output to declare. The empty stage is
// here because Build compiles and links a fragment source for every program.
const char* const kShadowFragment = R"(
void main() {}
)";

// Needs no vertex attributes: vertex ids 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1,
// 3), a triangle whose overhang is clipped away. Draw three vertices starting at id 0. The depth
// 0.9999 with w = 1 lies just inside the far plane, so the sky is not clipped and, with depth
// testing on, nearer things hide it.
const char* const kSkyVertex = R"(
out vec2 v_ndc;
void main() {
    // One triangle that covers the screen.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_ndc = p;
    gl_Position = vec4(p, 0.9999, 1.0);
}
)";

// Finds the view ray by taking the pixel back to the far plane and subtracting the camera
// position. Both gradients start from the horizon colour at y = 0, so they meet without a line;
// the powers below 1 make the colour leave it quickly, with y = 0.25 already about 0.47 of the way
// to the top. The sun is a tight disc plus a wide glow. Clouds lie on a flat layer, reached by
// dividing by height; the added 0.12 stops the pattern shrinking without limit near the horizon,
// and the fade from 0.02 hides the cut there.
const char* const kSkyFragment = R"(
in vec2 v_ndc;
uniform mat4 u_invViewProj;
uniform vec3 u_camPos;
uniform vec3 u_skyTop;
uniform vec3 u_skyHorizon;
uniform vec3 u_skyBottom;
uniform vec3 u_lightDir;
uniform float u_clouds;
uniform float u_time;
layout(location = 0) out vec4 o_color;
void main() {
    vec4 far = u_invViewProj * vec4(v_ndc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - u_camPos);
    float y = dir.y;
    vec3 color = y > 0.0 ? mix(u_skyHorizon, u_skyTop, pow(clamp(y, 0.0, 1.0), 0.55))
                         : mix(u_skyHorizon, u_skyBottom, pow(clamp(-y, 0.0, 1.0), 0.45));
    float sun = max(dot(dir, u_lightDir), 0.0);
    color += vec3(1.0, 0.92, 0.75) * (pow(sun, 400.0) * 0.8 + pow(sun, 12.0) * 0.18);
    if (u_clouds > 0.0 && y > 0.02) {
        vec2 p = dir.xz / (y + 0.12) * 1.4 + vec2(u_time * 0.01, 0.0);
        float c = Noise(p) * 0.55 + Noise(p * 2.3) * 0.3 + Noise(p * 5.1) * 0.15;
        c = smoothstep(0.5, 0.8, c) * smoothstep(0.02, 0.25, y) * u_clouds;
        color = mix(color, vec3(1.0), c * 0.85);
    }
    o_color = vec4(color, 1.0);
}
)";

// 2D and billboard sprites: screen widgets, text, particles, trails, the
// blob shadow and mesh labels. extra: xy half size, z corner radius, w shape.
const char* const kSpriteVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_extra;
uniform mat4 u_viewProj;
out vec3 v_world;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_extra;
void main() {
    v_world = a_position;
    v_uv = a_uv;
    v_color = a_color;
    v_extra = a_extra;
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

// Finds the coverage of one of several shapes, chosen by v_extra.w rounded to a whole number; 0
// leaves the quad solid. Coverage turns a signed distance, negative inside, into an edge about one
// pixel wide, and its lower limit avoids dividing by zero. For a rectangle of half size (10, 5)
// and radius 2, the point (10, 0) has distance 0 and coverage 0.5, while the corner (10, 5) is
// 0.83 outside. Shape 6 reads v_extra.x as the filled part of a turn: 0.25 fills from +v to +u.
// Nearly clear pixels are dropped, so they write no depth either.
const char* const kSpriteFragment = R"(
in vec3 v_world;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_extra;
uniform sampler2D u_font;
uniform vec3 u_camPos;
uniform vec3 u_fog;  // start, end, on
uniform vec3 u_fogColor;
layout(location = 0) out vec4 o_color;
float Coverage(float d) {
    float aa = max(fwidth(d), 1e-4);
    return clamp(0.5 - d / aa, 0.0, 1.0);
}
void main() {
    int shape = int(v_extra.w + 0.5);
    float a = 1.0;
    if (shape == 1) {  // rounded rectangle, uv in the rectangle's own units from its centre
        vec2 q = abs(v_uv) - v_extra.xy + v_extra.z;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - v_extra.z;
        a = Coverage(d);
    } else if (shape == 2) {  // text
        float t = texture(u_font, v_uv).r;
        a = smoothstep(0.25, 0.65, t);
    } else if (shape == 3) {  // soft dot
        float r = length(v_uv);
        a = 1.0 - smoothstep(0.35, 1.0, r);
    } else if (shape == 4) {  // shadow blob
        float r = length(v_uv);
        a = pow(clamp(1.0 - r, 0.0, 1.0), 1.2);
    } else if (shape == 5) {  // disc
        a = Coverage(length(v_uv) - 1.0);
    } else if (shape == 6) {  // radial fill from the top, clockwise
        float ang = atan(v_uv.x, v_uv.y) / 6.2831853;
        ang = ang < 0.0 ? ang + 1.0 : ang;
        a = Coverage(length(v_uv) - 1.0) * step(ang, v_extra.x);
    }
    vec4 c = vec4(v_color.rgb, v_color.a * a);
    if (c.a <= 0.002) discard;
    float dist = length(v_world - u_camPos);
    float fog = u_fog.z * clamp((dist - u_fog.x) / max(u_fog.y - u_fog.x, 0.001), 0.0, 1.0);
    c.rgb = mix(c.rgb, u_fogColor, fog);
    o_color = c;
}
)";

}  // namespace eng::gl::shaders
