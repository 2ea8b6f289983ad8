#include "engine/render/renderer_shaders.h"

namespace engine::shaders {

// Lit, fogged geometry: vertex colour times tint, the sun with an optional shadow map,
// ambient light brighter on faces that look up, a faint highlight, then fog.
const char* const lit_vertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
uniform mat4 u_model;
uniform mat3 u_normal_matrix;
uniform mat4 u_view_proj;
uniform mat4 u_light_view_proj;
uniform vec4 u_tint;
uniform float u_shadow_offset;
out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;
out vec4 v_light;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  vec3 n = normalize(u_normal_matrix * a_normal);
  v_world = world.xyz;
  v_normal = n;
  v_color = a_color * u_tint;
  // Looking the shadow up a little off the surface keeps it from shadowing itself.
  v_light = u_light_view_proj * vec4(world.xyz + n * u_shadow_offset, 1.0);
  gl_Position = u_view_proj * world;
}
)";

const char* const lit_fragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
in vec4 v_light;
uniform vec3 u_camera_pos;
uniform vec3 u_to_sun;
uniform vec3 u_sun_color;
uniform vec3 u_ambient;
uniform vec3 u_fog_color;
uniform float u_fog_density;
uniform vec2 u_fade;
uniform int u_unlit;
uniform int u_shadows;
uniform float u_shadow_texel;
uniform sampler2DShadow u_shadow_map;
layout(location = 0) out vec4 frag_color;

float sun_visibility() {
  vec3 p = v_light.xyz / v_light.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float t = u_shadow_texel;
  float s = texture(u_shadow_map, vec3(p.xy + vec2(-0.5, -0.5) * t, p.z));
  s += texture(u_shadow_map, vec3(p.xy + vec2(0.5, -0.5) * t, p.z));
  s += texture(u_shadow_map, vec3(p.xy + vec2(-0.5, 0.5) * t, p.z));
  s += texture(u_shadow_map, vec3(p.xy + vec2(0.5, 0.5) * t, p.z));
  s *= 0.25;
  vec2 e = abs(p.xy - 0.5) * 2.0;
  return mix(s, 1.0, smoothstep(0.8, 1.0, max(e.x, e.y)));
}

void main() {
  vec3 base = v_color.rgb;
  vec3 color = base;
  if (u_unlit == 0) {
    vec3 n = normalize(v_normal);
    float direct = max(dot(n, u_to_sun), 0.0);
    float visible = (u_shadows == 1 && direct > 0.0) ? sun_visibility() : 1.0;
    vec3 ambient = u_ambient * mix(0.72, 1.12, n.y * 0.5 + 0.5);
    vec3 view = normalize(u_camera_pos - v_world);
    vec3 half_way = normalize(view + u_to_sun);
    float shine = pow(max(dot(n, half_way), 0.0), 40.0) * 0.18 * step(0.0001, direct);
    color = base * (ambient + u_sun_color * direct * visible) + u_sun_color * shine * visible;
  }
  float d = length(v_world - u_camera_pos);
  float fd = u_fog_density * d;
  float clear_air = exp(-fd * fd) * (1.0 - smoothstep(u_fade.x, u_fade.y, d));
  frag_color = vec4(mix(u_fog_color, color, clear_air), v_color.a);
}
)";

// The sky: one triangle over the whole screen at the far plane; each pixel finds its
// view direction and takes the gradient, the sun disc and its glow, and haze at the
// horizon in the fog's colour so distant ground melts into it.
const char* const sky_vertex = R"(
out vec2 v_ndc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  v_ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const sky_fragment = R"(
in vec2 v_ndc;
uniform mat4 u_inv_view_proj;
uniform vec3 u_camera_pos;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform vec3 u_to_sun;
uniform vec3 u_sun_color;
uniform float u_sun_size;
uniform float u_sun_glow;
uniform vec3 u_fog_color;
uniform float u_haze;
layout(location = 0) out vec4 frag_color;
void main() {
  vec4 far_point = u_inv_view_proj * vec4(v_ndc, 1.0, 1.0);
  vec3 dir = normalize(far_point.xyz / far_point.w - u_camera_pos);
  float h = dir.y;
  vec3 color = h >= 0.0 ? mix(u_horizon, u_top, pow(h, 0.6))
                        : mix(u_horizon, u_ground, smoothstep(0.0, 0.12, -h));
  float s = dot(dir, u_to_sun);
  float angle = acos(clamp(s, -1.0, 1.0));
  float disc = u_sun_size > 0.0 ? 1.0 - smoothstep(u_sun_size * 0.8, u_sun_size, angle) : 0.0;
  float glow = u_sun_glow * (0.55 * pow(max(s, 0.0), 180.0) + 0.45 * pow(max(s, 0.0), 10.0));
  color += u_sun_color * (disc * 1.3 + glow) * smoothstep(-0.03, 0.02, h);
  float haze = u_haze * (1.0 - smoothstep(0.0, 0.2, max(h, 0.0)));
  frag_color = vec4(mix(color, u_fog_color, haze), 1.0);
}
)";

const char* const depth_vertex = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_light_model;
void main() { gl_Position = u_light_model * vec4(a_position, 1.0); }
)";

const char* const depth_fragment = R"(
void main() {}
)";

}  // namespace engine::shaders
