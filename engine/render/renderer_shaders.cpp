#include "engine/render/renderer_shaders.h"

namespace engine::shaders {

// Lit, fogged geometry. The lighting is worked out per vertex: the sun's light, the
// ambient light (brighter on faces that look up), a faint highlight, the lamps' light and
// the glow of emissive materials; on the game's flat-shaded faces that is what each pixel
// would have found. The fog is worked out per vertex too, and the fragment shader only
// passes the colour on: on triangles small against the fog's reach the fog changes
// evenly enough across a triangle that each pixel gets what it would have found (the
// renderer checks each mesh's longest edge against the fog and the far fade, see
// Renderer::needs_pixel_fog). With PIXEL_FOG defined each pixel fogs itself by its own
// distance instead, exact however large a triangle is (a ground plane of two triangles).
// With SHADOWS defined the fragment shader also looks up the sun's shadow map, the one
// other thing that changes inside a triangle: the sun's part is kept apart for it.
//
// The lamps' loop is built only with LAMPS defined: the renderer draws with that variant
// just the meshes some lamp reaches, since a software rasteriser pays for the loop on every
// vertex even when it runs no turn.
//
// To add a kind of light: add its uniforms here and its term to `lamps_at` (per vertex,
// so the picture costs the same per pixel whatever the scene holds).
const char* const lit_vertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
#ifdef INSTANCED
// One copy of the shape: where it stands and its turn about +y, its size along its own
// axes and a shade for its colours (u_model and u_normal_matrix are not read).
layout(location = 3) in vec4 a_place;
layout(location = 4) in vec4 a_size;
#endif
uniform mat4 u_model;
uniform mat3 u_normal_matrix;
uniform mat4 u_view_proj;
uniform vec4 u_tint;
uniform vec3 u_emissive;      // light of its own, added after the lighting (lamps, screens)
uniform int u_unlit;          // 1: the colour as it is, only fogged
uniform float u_wrap;         // how far the sun's light wraps round past the terminator
uniform vec3 u_camera_pos;
uniform vec3 u_to_sun;
uniform vec3 u_sun_color;
uniform vec3 u_ambient;       // what a face turned to the sky gets
uniform vec3 u_ambient_down;  // what a face turned to the ground gets (its bounce)
#if defined(PIXEL_FOG) || defined(SHADOWS)
out vec3 v_base;     // what every light but the sun gives (shadows leave it)
out vec3 v_sun;      // what the sun adds where it is not shadowed
out float v_alpha;
#else
out vec4 v_color;    // lit and fogged
#endif
#ifdef PIXEL_FOG
out vec3 v_eye;      // from the camera to the vertex: the fog's distance
#else
uniform vec3 u_fog_color;
uniform float u_fog_density;  // exponential squared
uniform vec2 u_fade;          // distances where the far edge fades into the fog
#endif
#ifdef SHADOWS
uniform mat4 u_light_view_proj[2];  // the shadow map's near and far layers
uniform vec2 u_shadow_offset;       // how far off the surface each layer is looked up
out vec4 v_light_near;
out vec4 v_light_far;
#endif
#ifdef DETAIL
// The fine detail (see detail_texture.h): which patterns, how strong, and where in the
// picture, all worked out here; the fragment shader makes one look-up.
uniform int u_detail_kind;  // 1 a road, 2 the ground
out vec2 v_detail_uv;
out vec4 v_detail_mix;
void detail_at(vec3 world, vec3 n, vec3 c, float distance, float wear) {
  // Past a hundred metres the mip levels have gone grey anyway: fade it out before.
  float near = 1.0 - smoothstep(50.0, 150.0, distance);
  vec4 mixw;
  if (u_detail_kind == 1) {
    // Asphalt: grain and a few stones; the paint (light lines, kerbs) stays clean.
    v_detail_uv = world.xz * 0.3;
    float paint = smoothstep(0.5, 0.6, max(c.r, max(c.g, c.b)));
    mixw = vec4(0.17, 0.0, 0.05, 0.0) * (1.0 - paint) + vec4(0.03, 0.0, 0.0, 0.0) * paint;
    // Worn wheel tracks are polished: less grain, fewer stones.
    mixw *= 1.0 - 0.7 * wear;
  } else {
    // The ground reads its kind from its colour: green is grass, near white snow, the
    // rest (sand, gravel, mud) grain and pebbles; a steep face is rock, in strata.
    float steep = 1.0 - abs(n.y);
    float face = smoothstep(0.4, 0.55, steep);
    v_detail_uv = face > 0.5 ? vec2(world.x + world.z, world.y * 1.7) * 0.15 : world.xz * 0.2;
    float green = clamp((c.g - max(c.r, c.b)) * 6.0, 0.0, 1.0);
    float white = clamp((min(c.r, min(c.g, c.b)) - 0.72) * 5.0, 0.0, 1.0);
    float rest = (1.0 - green) * (1.0 - white);
    vec4 ground = vec4(0.1 * white + 0.2 * rest, 0.36 * green, 0.24 * rest, 0.0);
    mixw = mix(ground, vec4(0.06, 0.0, 0.04, 0.36), face);
  }
  v_detail_mix = mixw * near;
}
#endif
#ifdef LAMPS
// Point lights (street lamps, headlights): position and reach, colour; the nearest first.
#define MAX_LAMPS 8
uniform int u_lamp_count;
uniform vec4 u_lamp[MAX_LAMPS];        // xyz position, w reach in metres
uniform vec3 u_lamp_color[MAX_LAMPS];
uniform vec4 u_lamp_aim[MAX_LAMPS];    // a beam's direction and its cone's cosine (w < -1: all round)
vec3 lamps_at(vec3 world, vec3 n) {
  vec3 sum = vec3(0.0);
  for (int i = 0; i < MAX_LAMPS; ++i) {
    if (i >= u_lamp_count) break;
    vec3 to_lamp = u_lamp[i].xyz - world;
    float d = length(to_lamp);
    float reach = u_lamp[i].w;
    float fall = clamp(1.0 - d / reach, 0.0, 1.0);
    vec3 from_lamp = d > 1e-4 ? -to_lamp / d : vec3(0.0);
    float facing = d > 1e-4 ? max(dot(n, -from_lamp), 0.0) * 0.7 + 0.3 : 1.0;
    // A beam lights its cone, brightest down its middle, softly to its edge; there its
    // light also falls off more slowly, so it carries down the road.
    float cone = u_lamp_aim[i].w;
    float beam = cone < -1.5 ? 1.0 : smoothstep(cone, mix(cone, 1.0, 0.45), dot(from_lamp, u_lamp_aim[i].xyz));
    float spread = cone < -1.5 ? fall * fall : fall;
    sum += u_lamp_color[i] * (spread * facing * beam);
  }
  return sum;
}
#else
vec3 lamps_at(vec3 world, vec3 n) { return vec3(0.0); }
#endif

// x to the 40th by squaring: exact where pow() is an exp2/log2 approximation, and cheaper.
float pow40(float x) {
  float x8 = x * x;
  x8 *= x8;
  x8 *= x8;
  float x32 = x8 * x8;
  x32 *= x32;
  return x32 * x8;
}

void main() {
#ifdef INSTANCED
  float turn_c = cos(a_place.w), turn_s = sin(a_place.w);
  vec3 p = a_position * a_size.xyz;
  vec4 world = vec4(a_place.xyz + vec3(turn_c * p.x + turn_s * p.z, p.y, turn_c * p.z - turn_s * p.x), 1.0);
  vec3 m = a_normal / a_size.xyz;  // the inverse transpose of a turn times a size
  vec3 n = normalize(vec3(turn_c * m.x + turn_s * m.z, m.y, turn_c * m.z - turn_s * m.x));
  vec4 color = vec4(a_color.rgb * a_size.w, a_color.a) * u_tint;
#else
  vec4 world = u_model * vec4(a_position, 1.0);
  vec3 n = normalize(u_normal_matrix * a_normal);
  vec4 color = a_color * u_tint;
#endif
  // A road's worn wheel tracks come in its colour's alpha, past 1 (2 + wear, see
  // RibbonStyle::wheel_tracks): darker there, and (with the detail) smoother.
  float wear = a_color.a > 1.5 ? clamp(a_color.a - 2.0, 0.0, 1.0) : 0.0;
  if (a_color.a > 1.5) color = vec4(color.rgb * (1.0 - 0.2 * wear), u_tint.a);
  vec3 base, sun;
  if (u_unlit == 1) {
    base = color.rgb + u_emissive;
    sun = vec3(0.0);
  } else {
    float facing = dot(n, u_to_sun);
    float direct = max(facing, 0.0);
    // The wrapped light past the terminator is the sky's and the ground's bounce, not
    // the sun's own: it goes with the ambient light, which no shadow takes away.
    float wrapped = max((facing + u_wrap) / (1.0 + u_wrap), 0.0) - direct;
    vec3 ambient = mix(u_ambient_down, u_ambient, n.y * 0.5 + 0.5);
    vec3 view = normalize(u_camera_pos - world.xyz);
    vec3 half_way = normalize(view + u_to_sun);
    float shine = pow40(max(dot(n, half_way), 0.0)) * 0.18 * step(0.0001, direct);
    base = color.rgb * (ambient + lamps_at(world.xyz, n) + u_sun_color * max(wrapped, 0.0)) + u_emissive;
    sun = color.rgb * u_sun_color * direct + u_sun_color * shine;
  }
#ifdef PIXEL_FOG
  v_base = base;
  v_sun = sun;
  v_alpha = color.a;
  v_eye = world.xyz - u_camera_pos;
#else
  float d = length(world.xyz - u_camera_pos);
  float fd = u_fog_density * d;
  float clear_air = exp(-fd * fd) * (1.0 - smoothstep(u_fade.x, u_fade.y, d));
#ifdef SHADOWS
  // mix(fog, base + sun * seen, clear_air), with the sun's part kept for the shadow.
  v_base = mix(u_fog_color, base, clear_air);
  v_sun = sun * clear_air;
  v_alpha = color.a;
#else
  v_color = vec4(mix(u_fog_color, base + sun, clear_air), color.a);
#endif
#endif
#ifdef DETAIL
  detail_at(world.xyz, n, a_color.rgb, length(world.xyz - u_camera_pos), wear);
#endif
#ifdef SHADOWS
  // Looking the shadow up a little off the surface keeps it from shadowing itself.
  v_light_near = u_light_view_proj[0] * vec4(world.xyz + n * u_shadow_offset.x, 1.0);
  v_light_far = u_light_view_proj[1] * vec4(world.xyz + n * u_shadow_offset.y, 1.0);
#endif
  gl_Position = u_view_proj * world;
}
)";

const char* const lit_fragment = R"(
#if defined(PIXEL_FOG) || defined(SHADOWS)
in vec3 v_base;
in vec3 v_sun;
in float v_alpha;
#else
in vec4 v_color;
#endif
#ifdef PIXEL_FOG
in vec3 v_eye;
uniform vec3 u_fog_color;
uniform float u_fog_density;  // exponential squared
uniform vec2 u_fade;          // distances where the far edge fades into the fog
#endif
layout(location = 0) out vec4 frag_color;
#ifdef DETAIL
uniform sampler2D u_detail_map;
in vec2 v_detail_uv;
in vec4 v_detail_mix;
// Brighter or darker by the patterns round mid grey, mixed as the vertex shader said.
float detail_gain() { return 1.0 + 2.0 * dot(texture(u_detail_map, v_detail_uv) - 0.5, v_detail_mix); }
#else
float detail_gain() { return 1.0; }
#endif
#ifdef SHADOWS
in vec4 v_light_near;
in vec4 v_light_far;
uniform float u_shadow_texel;  // one texel of a layer, in its coordinates
uniform int u_shadow_taps;     // 2: 2x2 look-ups, 3: 3x3
uniform highp sampler2DArrayShadow u_shadow_map;

// The share of the sun's light reaching p in one layer: each look-up compares four texels
// and blends their answers (the GL's linear filter), and a grid of look-ups a texel apart
// blends those, so an edge fades over three texels (2x2) or four (3x3), without steps.
float filtered(vec3 p, float layer) {
  float t = u_shadow_texel;
  float s = 0.0;
  if (u_shadow_taps >= 3) {
    for (int y = -1; y <= 1; ++y)
      for (int x = -1; x <= 1; ++x) s += texture(u_shadow_map, vec4(p.xy + vec2(x, y) * t, layer, p.z));
    return s / 9.0;
  }
  s = texture(u_shadow_map, vec4(p.xy + vec2(-0.5, -0.5) * t, layer, p.z));
  s += texture(u_shadow_map, vec4(p.xy + vec2(0.5, -0.5) * t, layer, p.z));
  s += texture(u_shadow_map, vec4(p.xy + vec2(-0.5, 0.5) * t, layer, p.z));
  s += texture(u_shadow_map, vec4(p.xy + vec2(0.5, 0.5) * t, layer, p.z));
  return s * 0.25;
}

// How far into a layer's square p lies: 0 at its middle, 1 at its edge (or beyond it, and
// beyond its depth, more).
float reach(vec3 p) {
  vec2 e = abs(p.xy - 0.5) * 2.0;
  return p.z >= 1.0 ? 2.0 : max(e.x, e.y);
}

float sun_visibility() {
  vec3 near_p = v_light_near.xyz / v_light_near.w * 0.5 + 0.5;
  vec3 far_p = v_light_far.xyz / v_light_far.w * 0.5 + 0.5;
  // The near layer where it reaches, handing over to the far one before its edge; the
  // far one fades out towards its own edge, where the shadowed distance ends.
  float near_share = 1.0 - smoothstep(0.8, 0.95, reach(near_p));
  float far_reach = reach(far_p);
  float far_seen = 1.0;
  if (near_share < 1.0 && far_reach < 1.0) far_seen = mix(filtered(far_p, 1.0), 1.0, smoothstep(0.8, 1.0, far_reach));
  if (near_share <= 0.0) return far_seen;
  return mix(far_seen, filtered(near_p, 0.0), near_share);
}
#endif

void main() {
#if defined(PIXEL_FOG) || defined(SHADOWS)
  vec3 sun = v_sun;
#ifdef SHADOWS
  // A shadow keeps a little of the sun's light: the sky and the ground round it still
  // light what it covers (an arch's shadow on the road is a shade, not a black band).
  if (dot(sun, vec3(1.0)) > 0.0) sun *= mix(0.3, 1.0, sun_visibility());
#endif
#ifdef PIXEL_FOG
  float d = length(v_eye);
  float fd = u_fog_density * d;
  float clear_air = exp(-fd * fd) * (1.0 - smoothstep(u_fade.x, u_fade.y, d));
  frag_color = vec4(mix(u_fog_color, v_base + sun, clear_air), v_alpha);
#else
  frag_color = vec4(v_base + sun, v_alpha);
#endif
#else
  frag_color = v_color;
#endif
#ifdef DETAIL
  frag_color.rgb *= detail_gain();
#endif
}
)";

// The sky: a dome of rings around the camera, drawn at the far plane behind everything,
// then a band of far hills along its horizon (the same program, u_ridge 1), with clouds.
// Each vertex takes the gradient from the ground colour below the horizon to the top,
// the sun's wide glow and the haze at the horizon in the fog's colour, so distant ground
// melts into it; the rings crowd near the horizon where the gradient is steep.
const char* const sky_vertex = R"(
layout(location = 0) in vec3 a_direction;
uniform mat4 u_view_proj;  // without the camera's position: the dome moves with it
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform vec3 u_to_sun;
uniform vec3 u_sun_color;
uniform float u_sun_glow;
uniform vec3 u_fog_color;
uniform float u_haze;
uniform int u_ridge;           // 1: drawing the far hills' band, not the dome
uniform float u_ridge_height;  // its heights' scale
uniform vec3 u_ridge_color;
uniform sampler2D u_cloud_map;
uniform float u_clouds;        // how much of the sky they cover, 0 to 1
uniform vec3 u_cloud_light;    // their sunlit tops
uniform vec3 u_cloud_shade;    // their undersides
out vec3 v_color;
void main() {
  vec3 dir = a_direction;
  if (u_ridge == 1) {
    // The far hills: their own colour, hazy as the horizon behind them is.
    dir.y *= u_ridge_height;
    v_color = mix(u_ridge_color, u_fog_color, u_haze * 0.6);
  } else {
    dir = normalize(dir);
    float h = dir.y;
    vec3 color = h >= 0.0 ? mix(u_horizon, u_top, pow(h, 0.6))
                          : mix(u_horizon, u_ground, smoothstep(0.0, 0.12, -h));
    float s = max(dot(dir, u_to_sun), 0.0);
    color += u_sun_color * (u_sun_glow * 0.45 * pow(s, 10.0)) * smoothstep(-0.03, 0.02, h);
    float haze = u_haze * (1.0 - smoothstep(0.0, 0.2, max(h, 0.0)));
    v_color = mix(color, u_fog_color, haze);
    // Clouds, looked up at each of the dome's (many) vertices: soft banks laid on a flat
    // ceiling (so they crowd toward the horizon), lit on their tops by the sun's colour,
    // shaded under. Per vertex, so a sky pixel costs what it did without them.
    if (u_clouds > 0.0 && h > 0.0) {
      vec2 uv = dir.xz / (h + 0.12) * 0.08;
      float n = textureLod(u_cloud_map, uv, 1.0).r;
      float edge = 0.64 - 0.3 * u_clouds;
      float cover = smoothstep(edge - 0.04, edge + 0.16, n) * smoothstep(0.0, 0.1, h);
      vec3 cloud = mix(u_cloud_shade, u_cloud_light, smoothstep(edge, edge + 0.3, n));
      v_color = mix(v_color, cloud, cover * 0.88);
    }
  }
  gl_Position = (u_view_proj * vec4(dir, 1.0)).xyww;
}
)";

const char* const sky_fragment = R"(
in vec3 v_color;
layout(location = 0) out vec4 frag_color;
void main() { frag_color = vec4(v_color, 1.0); }
)";

// The sun's disc and its tight glow: one square around the sun's direction, added onto
// the dome. Only the pixels near the sun run this.
const char* const sun_vertex = R"(
uniform mat4 u_view_proj;   // without the camera's position
uniform vec3 u_to_sun;
uniform vec3 u_sun_right;   // two directions across the sun's square
uniform vec3 u_sun_up;
uniform float u_sun_extent; // half the square's side, at distance 1
out vec3 v_dir;
void main() {
  // A strip of four corners.
  vec2 corner = vec2(gl_VertexID == 1 || gl_VertexID == 3 ? 1.0 : -1.0, gl_VertexID >= 2 ? 1.0 : -1.0);
  v_dir = u_to_sun + (u_sun_right * corner.x + u_sun_up * corner.y) * u_sun_extent;
  gl_Position = (u_view_proj * vec4(v_dir, 1.0)).xyww;
}
)";

const char* const sun_fragment = R"(
in vec3 v_dir;
uniform vec3 u_to_sun;
uniform vec3 u_sun_color;
uniform float u_sun_size;
uniform float u_sun_glow;
uniform float u_haze;
layout(location = 0) out vec4 frag_color;
void main() {
  vec3 dir = normalize(v_dir);
  float s = dot(dir, u_to_sun);
  float angle = acos(clamp(s, -1.0, 1.0));
  float disc = u_sun_size > 0.0 ? 1.0 - smoothstep(u_sun_size * 0.8, u_sun_size, angle) : 0.0;
  float glow = u_sun_glow * 0.55 * pow(max(s, 0.0), 180.0);
  float haze = u_haze * (1.0 - smoothstep(0.0, 0.2, max(dir.y, 0.0)));
  vec3 add = u_sun_color * (disc * 1.3 + glow) * smoothstep(-0.03, 0.02, dir.y) * (1.0 - haze);
  frag_color = vec4(add, 1.0);
}
)";

const char* const depth_vertex = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_light_model;
#ifdef INSTANCED
layout(location = 3) in vec4 a_place;
layout(location = 4) in vec4 a_size;
void main() {
  vec3 p = a_position * a_size.xyz;
  float c = cos(a_place.w), s = sin(a_place.w);
  gl_Position = u_light_model * vec4(a_place.xyz + vec3(c * p.x + s * p.z, p.y, c * p.z - s * p.x), 1.0);
}
#else
void main() { gl_Position = u_light_model * vec4(a_position, 1.0); }
#endif
)";

const char* const depth_fragment = R"(
void main() {}
)";

// The mask picture (drawn with the depth pass's vertex programs): every pixel in its
// mesh's mask number (red = number / 255), no light, no fog, no sky.
const char* const mask_fragment = R"(
uniform float u_mask;
layout(location = 0) out vec4 frag_color;
void main() { frag_color = vec4(u_mask, 0.0, 0.0, 1.0); }
)";

}  // namespace engine::shaders
