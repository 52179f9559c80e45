/*
 * Draws a FrameList and the interface with OpenGL. init() must succeed before draw(): it builds
 * the shader programs, vertex arrays and buffers held in Impl. draw() renders the camera passes
 * into an offscreen target, resolves it if multisampled, composes it onto the window with colour
 * correction, and lays the interface on top. Meshes, the glyph atlas and the targets are uploaded
 * or rebuilt only when their version or size changes, while instance, particle and interface data
 * is streamed anew. OpenGL state carries over between steps, so each step sets what it needs and
 * puts back what later steps rely on.
 */
#include "engine/render/GlBackend.h"

#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Window.h"
#include "engine/ui/UiAtlas.h"
#include "engine/ui/UiPainter.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace eng {
namespace {

// Every shader starts with this line on the desktop; on a phone it is "#version 300 es".
// Nothing below it uses more than OpenGL ES 3.0 offers.
constexpr const char* shader_header = "#version 330 core\nprecision highp float;\n";

// Must equal the [8] array sizes in mesh_fs. A quality preset can lower the number of lights used
// but not raise it past this.
constexpr int max_lights = 8;

// Locations 0 and 1 come from the mesh, 2 to 7 from the instance buffer, so these numbers must
// agree with upload_mesh and point_instances. The normal trick by example: with an x scale of 2,
// the first column's squared length is 4, so x is divided by 4 and then multiplied by 2 in the
// matrix, giving the required half. The 1e-8 floor keeps an axis scaled to zero from dividing by
// zero.
const char* mesh_vs = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_m0;
layout(location = 3) in vec4 a_m1;
layout(location = 4) in vec4 a_m2;
layout(location = 5) in vec4 a_m3;
layout(location = 6) in vec4 a_color;
layout(location = 7) in vec4 a_emission;
uniform mat4 u_view_proj;
out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;
out vec3 v_emission;
void main() {
    mat4 m = mat4(a_m0, a_m1, a_m2, a_m3);
    vec4 w = m * vec4(a_position, 1.0);
    v_world = w.xyz;
    // The inverse transpose of a rotation-and-scale matrix, without inverting: divide by
    // the squared scale of each axis.
    vec3 s2 = vec3(dot(a_m0.xyz, a_m0.xyz), dot(a_m1.xyz, a_m1.xyz), dot(a_m2.xyz, a_m2.xyz));
    v_normal = mat3(m) * (a_normal / max(s2, vec3(1e-8)));
    v_color = a_color;
    v_emission = a_emission.rgb;
    gl_Position = u_view_proj * w;
}
)";

// Shades one pixel: surface pattern, ambient, sun, local lights, sky reflection, then fog. The
// u_surface numbers must follow the order of the Surface enum, which draw_run passes as an int.
// Normals on back faces are flipped because transparent items are drawn without culling. A local
// light fades as (1 - d²/r²)², so at half its range 0.5625 is left and at the range nothing,
// without a visible edge. The wrap term lets light reach past the terminator: at 0.4, a surface
// stays lit until its cosine falls to -0.4.
const char* mesh_fs = R"(
in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
in vec3 v_emission;
out vec4 o_color;
uniform vec3 u_eye;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform vec3 u_ambient;
uniform vec3 u_sky_top;
uniform vec3 u_sky_ground;
uniform int u_light_count;
uniform vec4 u_light_pos[8];   // position, range
uniform vec4 u_light_color[8]; // colour, type (1 point, 2 spot)
uniform vec4 u_light_dir[8];   // direction, cos of the outer half angle
uniform float u_light_inner[8];
uniform int u_surface;         // 0 plain, 1 dirt, 2 metal, 3 wood, 4 stone, 5 glass, 6 water, 7 flesh
uniform int u_detail;
uniform int u_specular;
uniform vec4 u_fog;            // start, end, on
uniform vec3 u_fog_color;
uniform float u_time;

float hash(vec3 p) {
    p = fract(p * 0.3183099 + vec3(0.1, 0.2, 0.3));
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
float noise(vec3 p) {
    vec3 i = floor(p);
    vec3 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(mix(hash(i), hash(i + vec3(1, 0, 0)), f.x), mix(hash(i + vec3(0, 1, 0)), hash(i + vec3(1, 1, 0)), f.x), f.y),
               mix(mix(hash(i + vec3(0, 0, 1)), hash(i + vec3(1, 0, 1)), f.x), mix(hash(i + vec3(0, 1, 1)), hash(i + vec3(1, 1, 1)), f.x), f.y), f.z);
}
float fbm(vec3 p) { return 0.6 * noise(p) + 0.3 * noise(p * 2.03) + 0.1 * noise(p * 4.01); }

// Two coordinates on the face the normal points at most, for patterns that lie on walls
// and floors alike.
vec2 face_uv(vec3 p, vec3 n) {
    vec3 a = abs(n);
    if (a.y >= a.x && a.y >= a.z) return p.xz;
    if (a.x >= a.z) return p.zy;
    return p.xy;
}

void main() {
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec3 to_eye = u_eye - v_world;
    float dist = length(to_eye);
    vec3 v = to_eye / max(dist, 1e-4);
    vec3 base = v_color.rgb;
    float alpha = v_color.a;
    float shininess = 16.0;
    float spec_strength = 0.08;
    float wrap = 0.0;

    if (u_surface == 1) { // dirt: clumps and grit
        if (u_detail == 1) base *= 0.75 + 0.45 * fbm(v_world * 1.7);
        spec_strength = 0.02;
    } else if (u_surface == 2) { // metal: brushed streaks, bright highlights
        if (u_detail == 1) {
            vec2 uv = face_uv(v_world, n);
            base *= 0.85 + 0.2 * noise(vec3(uv.x * 40.0, uv.y * 1.5, 0.0));
        }
        shininess = 48.0;
        spec_strength = 0.7;
    } else if (u_surface == 3) { // wood: grain along the longest run
        if (u_detail == 1) {
            vec2 uv = face_uv(v_world, n);
            float grain = sin((uv.y + 0.6 * fbm(vec3(uv * vec2(1.0, 0.3), 0.0) * 3.0)) * 28.0);
            base *= 0.8 + 0.15 * grain + 0.1 * noise(vec3(uv * 6.0, 1.0));
        }
        spec_strength = 0.06;
    } else if (u_surface == 4) { // stone: blocks with mortar
        if (u_detail == 1) {
            vec2 uv = face_uv(v_world, n) * vec2(1.25, 2.5);
            uv.x += 0.5 * floor(uv.y);
            vec2 f = fract(uv);
            float mortar = smoothstep(0.0, 0.05, min(min(f.x, 1.0 - f.x), min(f.y, 1.0 - f.y)));
            base *= (0.55 + 0.45 * mortar) * (0.8 + 0.3 * noise(vec3(floor(uv), 2.0)) + 0.1 * fbm(v_world * 4.0));
        }
        spec_strength = 0.04;
    } else if (u_surface == 5) { // glass: thin, clear, reflective at grazing angles
        shininess = 96.0;
        spec_strength = 1.0;
        alpha = min(alpha, 0.35);
    } else if (u_surface == 6) { // water: moving ripples
        float t = u_time;
        vec3 ripple = vec3(sin(v_world.x * 1.7 + t * 1.3) + sin(v_world.z * 2.3 + t * 0.9),
                           0.0, cos(v_world.z * 1.9 - t * 1.1) + cos(v_world.x * 2.9 - t * 1.7));
        if (u_detail == 1) ripple += 0.5 * vec3(sin(v_world.z * 7.0 + t * 3.0), 0.0, cos(v_world.x * 6.0 - t * 2.5));
        n = normalize(n + 0.06 * ripple);
        shininess = 80.0;
        spec_strength = 0.9;
        alpha = min(alpha, 0.75);
    } else if (u_surface == 7) { // flesh: soft light that wraps round
        wrap = 0.4;
        if (u_detail == 1) base *= 0.92 + 0.12 * noise(v_world * 9.0);
        spec_strength = 0.1;
    }

    // Sky above, ground below: the ambient light follows the normal.
    vec3 hemi = mix(u_sky_ground, u_sky_top, n.y * 0.5 + 0.5);
    vec3 diffuse = u_ambient * (0.6 + 0.4 * hemi / max(max(u_sky_top.r, u_sky_top.g), max(u_sky_top.b, 0.01)));
    vec3 specular = vec3(0.0);
    vec3 l = -u_sun_dir;
    float ndl = max((dot(n, l) + wrap) / (1.0 + wrap), 0.0);
    diffuse += u_sun_color * ndl;
    if (u_specular == 1 && ndl > 0.0)
        specular += u_sun_color * pow(max(dot(n, normalize(l + v)), 0.0), shininess) * spec_strength;
    for (int i = 0; i < u_light_count; ++i) {
        vec3 d = u_light_pos[i].xyz - v_world;
        float r = u_light_pos[i].w;
        float len = length(d);
        if (len >= r) continue;
        vec3 ld = d / max(len, 1e-4);
        float k = 1.0 - (len * len) / (r * r);
        float att = k * k;
        if (u_light_color[i].w > 1.5) {
            float c = dot(-ld, u_light_dir[i].xyz);
            att *= smoothstep(u_light_dir[i].w, u_light_inner[i], c);
        }
        float nl = max((dot(n, ld) + wrap) / (1.0 + wrap), 0.0);
        diffuse += u_light_color[i].rgb * nl * att;
        if (u_specular == 1 && nl > 0.0)
            specular += u_light_color[i].rgb * pow(max(dot(n, normalize(ld + v)), 0.0), shininess) * spec_strength * att;
    }
    vec3 colour = base * diffuse + specular + v_emission;
    if (u_surface == 5 || u_surface == 6 || u_surface == 2) {
        // A hint of the sky in the reflection, strongest at grazing angles.
        float fresnel = pow(1.0 - max(dot(n, v), 0.0), 4.0);
        vec3 r = reflect(-v, n);
        vec3 sky = mix(u_sky_ground, u_sky_top, r.y * 0.5 + 0.5);
        float amount = u_surface == 2 ? 0.15 + 0.25 * fresnel : 0.1 + 0.6 * fresnel;
        colour = mix(colour, sky, amount);
        if (u_surface != 2) alpha = min(1.0, alpha + 0.5 * fresnel);
    }
    if (u_fog.z > 0.5) {
        float f = clamp((dist - u_fog.x) / max(u_fog.y - u_fog.x, 1e-3), 0.0, 1.0);
        colour = mix(colour, u_fog_color, f);
    }
    o_color = vec4(colour, alpha);
}
)";

// A triangle that covers the screen, from the vertex number alone.
const char* fullscreen_vs = R"(
out vec2 v_ndc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_ndc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Finds each pixel's view direction by taking its far-plane point back through the inverse
// view-projection and subtracting the eye. The two powers of dir.y are taken on separate branches,
// so the base is never negative. The sun's disc fades in between cosines 0.9992 and 0.9996,
// roughly 2.3 to 1.6 degrees from its centre, with a wide faint glow around it. Haze is strongest
// on the horizon, where it makes up 0.85 of the colour, and falls away quickly above and below.
const char* sky_fs = R"(
in vec2 v_ndc;
out vec4 o_color;
uniform mat4 u_inv_view_proj;
uniform vec3 u_eye;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform int u_has_sun;
uniform vec4 u_fog;
uniform vec3 u_fog_color;
void main() {
    vec4 p = u_inv_view_proj * vec4(v_ndc, 1.0, 1.0);
    vec3 dir = normalize(p.xyz / p.w - u_eye);
    vec3 c = dir.y >= 0.0 ? mix(u_horizon, u_top, pow(dir.y, 0.55)) : mix(u_horizon, u_ground, pow(-dir.y, 0.35));
    if (u_has_sun == 1) {
        float s = max(dot(dir, -u_sun_dir), 0.0);
        c += u_sun_color * (smoothstep(0.9992, 0.9996, s) * 2.0 + pow(s, 64.0) * 0.25);
    }
    if (u_fog.z > 0.5) c = mix(c, u_fog_color, pow(1.0 - abs(dir.y), 10.0) * 0.85);
    o_color = vec4(c, 1.0);
}
)";

// Blends between the pixel's grey value and its colour, then tints. Pure red has a grey of 0.299,
// so at saturation 0.2 it becomes about (0.44, 0.24, 0.24). Saturation above 1 pushes colours away
// from grey. Alpha is written as 1, so whatever blending left in the scene's alpha has no effect
// on the window.
const char* compose_fs = R"(
in vec2 v_ndc;
out vec4 o_color;
uniform sampler2D u_scene;
uniform int u_correct;
uniform float u_saturation;
uniform vec3 u_tint;
void main() {
    vec3 c = texture(u_scene, v_ndc * 0.5 + 0.5).rgb;
    if (u_correct == 1) {
        float grey = dot(c, vec3(0.299, 0.587, 0.114));
        c = mix(vec3(grey), c, u_saturation) * u_tint;
    }
    o_color = vec4(c, 1.0);
}
)";

// Maps pixels with the origin at the top left to clip space, where y points up. On a 1920 by 1080
// screen, (0, 0) goes to (-1, 1) and (960, 540) to (0, 0).
const char* ui_vs = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position.x / u_screen.x * 2.0 - 1.0, 1.0 - a_position.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

// Used for the interface and for text in the world. fwidth measures how fast the distance changes
// per pixel, which keeps the rim about a pixel wide at whatever size a glyph is drawn. In a flat
// area fwidth is 0, and the floor of 1/255 keeps the two smoothstep edges apart, since equal edges
// are undefined.
const char* ui_fs = R"(
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
uniform sampler2D u_atlas;
void main() {
    // The atlas holds distances (0.5 on the edge); a pixel's worth of distance either side
    // of the edge is the anti-aliased rim.
    float d = texture(u_atlas, v_uv).r;
    float w = max(fwidth(d) * 0.75, 1.0 / 255.0);
    float a = smoothstep(0.5 - w, 0.5 + w, d);
    o_color = vec4(v_color.rgb, v_color.a * a);
}
)";

// Particles: a quad per particle, turned to face the camera, with a soft round edge.
const char* particle_vs = R"(
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 a_center; // position, size
layout(location = 2) in vec4 a_color;
uniform mat4 u_view_proj;
uniform vec3 u_right;
uniform vec3 u_up;
uniform vec3 u_eye;
out vec2 v_uv;
out vec4 v_color;
out float v_dist;
void main() {
    vec3 w = a_center.xyz + (u_right * a_corner.x + u_up * a_corner.y) * (a_center.w * 0.5);
    v_uv = a_corner;
    v_color = a_color;
    v_dist = length(w - u_eye);
    gl_Position = u_view_proj * vec4(w, 1.0);
}
)";

// The corner coordinates run from -1 to 1, so r is the distance from the centre in radii, and the
// quad's corners beyond 1 are discarded. Opacity is full out to 0.35 of the radius and then fades
// to nothing at the rim. The alpha written here suits the blend function that draw_particles picks
// for the same glow flag.
const char* particle_fs = R"(
in vec2 v_uv;
in vec4 v_color;
in float v_dist;
out vec4 o_color;
uniform int u_glow;
uniform vec4 u_fog;
uniform vec3 u_fog_color;
void main() {
    float r = length(v_uv);
    if (r > 1.0) discard;
    float a = v_color.a * (1.0 - smoothstep(0.35, 1.0, r));
    float f = u_fog.z > 0.5 ? clamp((v_dist - u_fog.x) / max(u_fog.y - u_fog.x, 1e-3), 0.0, 1.0) : 0.0;
    // Glow adds light, so haze takes it away; cover fades into the haze's colour.
    o_color = u_glow == 1 ? vec4(v_color.rgb, a * (1.0 - f)) : vec4(mix(v_color.rgb, u_fog_color, f), a);
}
)";

// Text in the world: the interface's glyphs on an object's plane.
const char* world_text_vs = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_mvp;
uniform float u_scale;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_mvp * vec4(a_position.x * u_scale, -a_position.y * u_scale, 0.0, 1.0);
}
)";

// Returns 0 and fills error on failure. OpenGL never gives out 0 as a shader name, so callers can
// test the result directly.
GLuint compile(GLenum kind, const char* body, std::string& error) {
    GLuint s = glCreateShader(kind);
    // The shared header is passed as a separate first string, because the version line has to come
    // before the rest of the source.
    const char* parts[] = {shader_header, body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        // A failed shader is deleted here, so the caller has nothing to clean up.
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Returns a program owned by the caller, or 0 with error filled. Each failure path deletes what
// was made before it.
GLuint link(const char* vs, const char* fs, std::string& error) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        // The vertex shader is already compiled at this point and would leak if only 0 were
        // returned.
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader only marks it: OpenGL keeps it until the program itself is
    // deleted. Doing it here, before the link check, covers success and failure alike.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// A mesh's buffers on the GPU. version is the RenderMesh version last uploaded, and last_frame is
// the frame in which a generated mesh was last drawn, which decides when draw() frees it. A vao of
// 0 means nothing has been created yet.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei index_count = 0;
    uint32_t version = 0;
    uint64_t last_frame = 0;
};

// Per-instance data: the model matrix's columns, the colour and the emission.
struct Instance {
    // Sent to the GPU byte for byte, so the order and sizes here must match the offsets in
    // point_instances. The matrix is stored column after column, as glm keeps it.
    float m[16];
    float color[4];
    float emission[4];
};
// 24 floats, so 96 bytes from one instance to the next.
constexpr GLsizei instance_stride = sizeof(Instance);

} // namespace

// Holds the OpenGL names and the scratch buffers. Constructing it makes no OpenGL calls; names
// stay 0 until init() or a first use creates them.
struct GlBackend::Impl {
    GLuint mesh_prog = 0, sky_prog = 0, compose_prog = 0, ui_prog = 0, particle_prog = 0, text_prog = 0;
    GLuint particle_vao = 0, particle_quad = 0, particle_vbo = 0;
    // Allocated size in bytes, not particles. It grows and never shrinks, like the other
    // capacities here.
    size_t particle_capacity = 0;
    std::vector<float> particle_data;
    GLuint text_vao = 0, text_vbo = 0, text_ibo = 0;
    // The layout helper and its output list are kept between texts and frames, so draw_texts can
    // reuse the list's storage.
    UiPainter layout;
    UiDrawList text_list;
    // The core profile refuses to draw without a vertex array bound, even when a shader reads no
    // attributes, as the full-screen triangle's does.
    GLuint empty_vao = 0;
    // One buffer shared by the mesh vertex arrays. It holds the list uploaded last, so the draws
    // for a list must be issued before the next upload.
    GLuint instance_vbo = 0;
    size_t instance_capacity = 0;
    std::array<GpuMesh, static_cast<size_t>(PrimitiveKind::Count)> primitives;
    // Uploads of generated meshes under the key chosen in mesh_for. draw() drops those that have
    // gone unused; the primitives stay until the destructor.
    std::unordered_map<uint64_t, GpuMesh> generated;
    std::vector<Instance> instances;
    uint64_t frame = 0;

    // The 3D picture: a texture to compose from, and a multisampled target resolved into it.
    GLuint scene_fbo = 0, scene_tex = 0, scene_depth = 0;
    // These stay 0 when a single sample is used; the scene is then drawn straight into scene_fbo.
    GLuint msaa_fbo = 0, msaa_color = 0, msaa_depth = 0;
    int scene_w = 0, scene_h = 0, scene_samples = 1;

    GLuint ui_vao = 0, ui_vbo = 0, ui_ibo = 0;
    size_t ui_vbo_capacity = 0, ui_ibo_capacity = 0;
    GLuint atlas_tex = 0;
    // Starts at the largest value, so an atlas with any other version is uploaded on first use.
    uint32_t atlas_version = UINT32_MAX;

    // Uniform locations of the mesh program.
    struct {
        // init() fills these by position, so the order here and the order of the lookups there
        // must change together. A uniform that the driver dropped gets -1, and OpenGL ignores
        // writes to that location.
        GLint view_proj, eye, sun_dir, sun_color, ambient, sky_top, sky_ground, light_count, light_pos,
            light_color, light_dir, light_inner, surface, detail, specular, fog, fog_color, time;
    } mu{};

    // Creates the mesh's objects on first use and refills the same buffers afterwards.
    // instance_vbo must already exist, because the vertex array records it as the source of
    // attributes 2 to 7.
    void upload_mesh(GpuMesh& g, const RenderMesh& m) {
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(RenderVertex)),
                     m.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(RenderVertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(RenderVertex),
                              reinterpret_cast<void*>(offsetof(RenderVertex, normal)));
        // The index buffer binding is part of the vertex array's state, so it has to be made while
        // g.vao is bound. Draws then need only the vertex array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                     m.indices.data(), GL_STATIC_DRAW);
        // A divisor of 1 makes these six attributes advance once per instance instead of once per
        // vertex.
        glBindBuffer(GL_ARRAY_BUFFER, instance_vbo);
        for (GLuint a = 2; a <= 7; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        point_instances(0);
        // Unbound so that a later index buffer binding cannot change this mesh's vertex array by
        // accident.
        glBindVertexArray(0);
        g.index_count = static_cast<GLsizei>(m.indices.size());
        g.version = m.version;
    }

    // Points the bound VAO's instance attributes at instance `first` of the buffer; there is
    // no base-instance draw in OpenGL ES 3.0.
    void point_instances(size_t first) {
        // Turns an instance number into a byte offset in the buffer currently bound to
        // GL_ARRAY_BUFFER, which callers must have set to instance_vbo. For first = 3, the colour
        // starts at 3 × 96 + 64 = 352.
        auto at = [&](size_t bytes) { return reinterpret_cast<void*>(first * sizeof(Instance) + bytes); };
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, instance_stride, at(c * 16));
        glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, instance_stride, at(offsetof(Instance, color)));
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, instance_stride, at(offsetof(Instance, emission)));
    }

    // Finds the GPU copy of an item's mesh, uploading it when it is new or its version has
    // changed. Primitives were uploaded by init() and need no check. The pointer goes to an array
    // or map element and is used at once; a later eviction in draw() may free it.
    GpuMesh* mesh_for(const DrawItem& item) {
        if (!item.mesh) return &primitives[static_cast<size_t>(item.primitive)];
        // The renderer's serial identifies its mesh when there is a renderer; otherwise the mesh's
        // own address serves as the key.
        uint64_t key = item.source ? item.source->generated_serial() : reinterpret_cast<uintptr_t>(item.mesh);
        GpuMesh& g = generated[key];
        if (!g.vao || g.version != item.mesh->version) upload_mesh(g, *item.mesh);
        // Marks the mesh as in use, which keeps the sweep at the end of draw() from freeing it.
        g.last_frame = frame;
        return &g;
    }

    // Resetting the struct makes it look never uploaded, so a later upload_mesh would create fresh
    // objects instead of using deleted names.
    void free_mesh(GpuMesh& g) {
        if (g.vao) glDeleteVertexArrays(1, &g.vao);
        if (g.vbo) glDeleteBuffers(1, &g.vbo);
        if (g.ibo) glDeleteBuffers(1, &g.ibo);
        g = GpuMesh{};
    }

    // Names are zeroed after deletion. ensure_targets takes a zero scene_fbo as a reason to
    // rebuild, and the multisampled names must not survive a change to one sample.
    void free_targets() {
        if (scene_fbo) glDeleteFramebuffers(1, &scene_fbo);
        if (scene_tex) glDeleteTextures(1, &scene_tex);
        if (scene_depth) glDeleteRenderbuffers(1, &scene_depth);
        if (msaa_fbo) glDeleteFramebuffers(1, &msaa_fbo);
        if (msaa_color) glDeleteRenderbuffers(1, &msaa_color);
        if (msaa_depth) glDeleteRenderbuffers(1, &msaa_depth);
        scene_fbo = scene_tex = scene_depth = msaa_fbo = msaa_color = msaa_depth = 0;
    }

    // Called every frame and returns at once while size and sample count are unchanged. Testing
    // scene_fbo as well makes the first call build the targets even if the numbers happen to
    // match.
    void ensure_targets(int w, int h, int samples) {
        if (w == scene_w && h == scene_h && samples == scene_samples && scene_fbo) return;
        free_targets();
        scene_w = w;
        scene_h = h;
        scene_samples = samples;
        glGenTextures(1, &scene_tex);
        glBindTexture(GL_TEXTURE_2D, scene_tex);
        // Allocates storage without data; the frame's clear fills it.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The texture has no mipmaps, and OpenGL's default minifying filter expects them, so the
        // filter has to be set. Linear also smooths the picture when the render scale differs from
        // 1.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &scene_depth);
        glBindRenderbuffer(GL_RENDERBUFFER, scene_depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glGenFramebuffers(1, &scene_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, scene_fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene_tex, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scene_depth);
        // Multisampled renderbuffers cannot be read by the compose shader, so the scene texture
        // above is still needed to resolve into. Colour and depth must share one sample count, or
        // the framebuffer is incomplete.
        if (samples > 1) {
            glGenRenderbuffers(1, &msaa_color);
            glBindRenderbuffer(GL_RENDERBUFFER, msaa_color);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
            glGenRenderbuffers(1, &msaa_depth);
            glBindRenderbuffer(GL_RENDERBUFFER, msaa_depth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
            glGenFramebuffers(1, &msaa_fbo);
            glBindFramebuffer(GL_FRAMEBUFFER, msaa_fbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaa_color);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaa_depth);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Replaces the whole instance buffer with this list. Item i becomes instance i, which is what
    // lets draw_run address a run by its position in the list.
    void upload_instances(const std::vector<DrawItem>& items) {
        instances.resize(items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            const DrawItem& it = items[i];
            Instance& in = instances[i];
            // glm keeps a matrix as 16 floats in column order, the order in which the shader
            // rebuilds it from a_m0 to a_m3.
            std::memcpy(in.m, glm::value_ptr(it.model), sizeof in.m);
            in.color[0] = it.color.r;
            in.color[1] = it.color.g;
            in.color[2] = it.color.b;
            in.color[3] = it.color.a;
            in.emission[0] = it.emission.r;
            in.emission[1] = it.emission.g;
            in.emission[2] = it.emission.b;
            in.emission[3] = 1.f;
        }
        glBindBuffer(GL_ARRAY_BUFFER, instance_vbo);
        size_t bytes = instances.size() * sizeof(Instance);
        // Growth at least doubles, so a slowly growing scene does not reallocate each frame. The
        // initial 256 instances take 24,576 bytes; a 257th needs 24,672, and the capacity becomes
        // 49,152.
        if (bytes > instance_capacity) {
            instance_capacity = std::max(bytes, instance_capacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_capacity), nullptr,
                         GL_STREAM_DRAW);
        } else {
            // Orphan the old storage so the driver need not wait for last frame's draws.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_capacity), nullptr,
                         GL_STREAM_DRAW);
        }
        // An empty list has nothing to copy; the storage is kept for the next one.
        if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
    }

    // Uploads only when the atlas has changed. When it has not, the texture binding is left alone,
    // so callers bind atlas_tex themselves.
    void upload_atlas(UiAtlas& atlas) {
        if (atlas.version() == atlas_version) return;
        glBindTexture(GL_TEXTURE_2D, atlas_tex);
        // One byte per texel means a row need not be a multiple of 4 long, and the default
        // alignment of 4 would then skew the picture.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.size(), atlas.size(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     atlas.pixels());
        atlas_version = atlas.version();
    }

    // Draws a whole list in one instanced call and keeps its order, which matters for covering
    // particles. The caller has turned blending on and depth writes off; only the blend function
    // is chosen here.
    void draw_particles(const std::vector<ParticleItem>& items, bool glow, const glm::mat4& vp,
                        const CameraPass& pass, const SceneLook& look, RenderStats& stats) {
        if (items.empty()) return;
        // Eight floats for each particle: position and size, then colour, matching the strides and
        // offsets set up in init().
        particle_data.resize(items.size() * 8);
        for (size_t i = 0; i < items.size(); ++i) {
            const ParticleItem& p = items[i];
            float* d = particle_data.data() + i * 8;
            d[0] = p.position.x, d[1] = p.position.y, d[2] = p.position.z, d[3] = p.size;
            d[4] = p.color.r, d[5] = p.color.g, d[6] = p.color.b, d[7] = p.color.a;
        }
        glBindBuffer(GL_ARRAY_BUFFER, particle_vbo);
        size_t bytes = particle_data.size() * sizeof(float);
        if (bytes > particle_capacity) particle_capacity = std::max(bytes, particle_capacity * 2);
        // Giving the buffer new storage each time lets the driver keep the old one for draws still
        // under way. The covering and the glowing lists both go through this buffer in the same
        // pass.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particle_capacity), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), particle_data.data());
        glUseProgram(particle_prog);
        GLuint p = particle_prog;
        glUniformMatrix4fv(glGetUniformLocation(p, "u_view_proj"), 1, GL_FALSE, glm::value_ptr(vp));
        const glm::mat4& v = pass.view;
        // The first two rows of the view matrix are the camera's right and up axes in world space.
        // glm indexes by column first, so a row is read across v[0], v[1] and v[2]. The shader
        // spreads the quad along them, which turns it to face the camera.
        glUniform3f(glGetUniformLocation(p, "u_right"), v[0][0], v[1][0], v[2][0]);
        glUniform3f(glGetUniformLocation(p, "u_up"), v[0][1], v[1][1], v[2][1]);
        glUniform3fv(glGetUniformLocation(p, "u_eye"), 1, glm::value_ptr(pass.eye));
        glUniform1i(glGetUniformLocation(p, "u_glow"), glow ? 1 : 0);
        glUniform4f(glGetUniformLocation(p, "u_fog"), look.fog_start, look.fog_end, look.fog ? 1.f : 0.f,
                    0.f);
        glUniform3f(glGetUniformLocation(p, "u_fog_color"), look.fog_color.r, look.fog_color.g,
                    look.fog_color.b);
        // Glow is added to what is already there, so its order does not matter. Cover replaces the
        // background in proportion to its alpha and does depend on order.
        glBlendFunc(GL_SRC_ALPHA, glow ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glBindVertexArray(particle_vao);
        // Six corners make two triangles per particle, hence the factor of 2 in the count below.
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(items.size()));
        ++stats.draw_calls;
        stats.triangles += static_cast<int>(items.size()) * 2;
    }

    // Lays out and draws each text on its own, with one call per text. Without a font there are no
    // glyphs to draw, so it returns early.
    void draw_texts(const CameraPass& pass, const glm::mat4& vp, UiAtlas& atlas, RenderStats& stats) {
        if (pass.texts.empty() || !atlas.has_font()) return;
        glUseProgram(text_prog);
        glUniform1i(glGetUniformLocation(text_prog, "u_atlas"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, atlas_tex);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBindVertexArray(text_vao);
        // Text is laid out at the size at which the glyphs were baked and scaled to its world size
        // in the shader.
        constexpr float px = static_cast<float>(UiAtlas::bake_size);
        for (const TextItem& t : pass.texts) {
            const TextMesh& tm = *t.source;
            text_list.clear();
            // Laid out round a point: the alignment's column and row say which side of it.
            const Color& c = tm.color;
            layout.text(text_list, atlas, tm.text, {0.f, 0.f}, {0.f, 0.f}, px, tm.alignment,
                        pack_rgba(c.r, c.g, c.b, c.a));
            // A text that produced no glyph quads costs no upload and no draw.
            if (text_list.empty()) continue;
            upload_atlas(atlas); // new glyphs may have been baked
            glBindTexture(GL_TEXTURE_2D, atlas_tex);
            // text_vao is bound, so the index buffer bound next is the one it already records. The
            // buffers are refilled for every text, and each draw is issued before the next refill.
            glBindBuffer(GL_ARRAY_BUFFER, text_vbo);
            glBufferData(GL_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(text_list.vertices.size() * sizeof(UiVertex)),
                         text_list.vertices.data(), GL_STREAM_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, text_ibo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(text_list.indices.size() * sizeof(uint32_t)),
                         text_list.indices.data(), GL_STREAM_DRAW);
            glm::mat4 mvp = vp * t.model;
            glUniformMatrix4fv(glGetUniformLocation(text_prog, "u_mvp"), 1, GL_FALSE, glm::value_ptr(mvp));
            // Turns layout pixels into world units so that one line is tm.size high. With a line
            // height of 60 and a size of 0.3, the scale is 0.005. The floor of 1 avoids dividing
            // by zero.
            glUniform1f(glGetUniformLocation(text_prog, "u_scale"),
                        tm.size / std::max(atlas.line_height(), 1.f));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(text_list.indices.size()), GL_UNSIGNED_INT,
                           nullptr);
            ++stats.draw_calls;
        }
    }

    // Draws items [first, first + count) of the uploaded list, which share a mesh.
    void draw_run(const DrawItem& item, size_t first, size_t count, RenderStats& stats) {
        // Looked up before the vertex array is bound, because an upload inside mesh_for leaves no
        // vertex array bound. The first item stands for the run, so the others must share its mesh
        // and surface.
        GpuMesh* g = mesh_for(item);
        glBindVertexArray(g->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instance_vbo);
        // The mesh's vertex array still points at the run it drew last, so its instance attributes
        // are moved to this one before every draw.
        point_instances(first);
        glUniform1i(mu.surface, static_cast<int>(item.surface));
        glDrawElementsInstanced(GL_TRIANGLES, g->index_count, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(count));
        ++stats.draw_calls;
        // Three indices make a triangle. A cube of 36 indices drawn 10 times adds 120.
        stats.triangles += static_cast<int>(count) * g->index_count / 3;
    }
};

// Makes no OpenGL calls; that work waits for init(). The window is held by reference and has to
// outlive the backend.
GlBackend::GlBackend(Window& window) : impl_(std::make_unique<Impl>()), window_(window) {}

// Frees the OpenGL objects, so the context must still be current at this point.
GlBackend::~GlBackend() {
    Impl& d = *impl_;
    // The mesh program is the first thing init() creates. Without it nothing else exists, and
    // there may be no usable OpenGL to call.
    if (!d.mesh_prog) return;
    for (auto& g : d.primitives)
        d.free_mesh(g);
    for (auto& [k, g] : d.generated)
        d.free_mesh(g);
    d.free_targets();
    for (GLuint p : {d.mesh_prog, d.sky_prog, d.compose_prog, d.ui_prog, d.particle_prog, d.text_prog})
        if (p) glDeleteProgram(p);
    // OpenGL ignores the name 0 in these calls, so an init() that stopped halfway is cleaned up by
    // the same code.
    glDeleteVertexArrays(1, &d.particle_vao);
    glDeleteVertexArrays(1, &d.text_vao);
    for (GLuint b : {d.particle_quad, d.particle_vbo, d.text_vbo, d.text_ibo})
        glDeleteBuffers(1, &b);
    glDeleteVertexArrays(1, &d.empty_vao);
    glDeleteVertexArrays(1, &d.ui_vao);
    glDeleteBuffers(1, &d.ui_vbo);
    glDeleteBuffers(1, &d.ui_ibo);
    glDeleteBuffers(1, &d.instance_vbo);
    if (d.atlas_tex) glDeleteTextures(1, &d.atlas_tex);
}

namespace {
// A vertex array over UiVertex buffers (position, uv, colour), as world text and the HUD use.
void make_ui_vertex_array(GLuint& vao, GLuint& vbo, GLuint& ibo) {
    // Leaves the new vertex array bound; the caller unbinds it when finished.
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // Bound after the vertex array, which records it, so drawing later needs only the vertex
    // array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    // The colour is four packed bytes. GL_TRUE normalises them, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, rgba)));
}
} // namespace

// Needs a current OpenGL context. On false, error holds the reason and draw() must not be called;
// what was created stays in Impl for the destructor to free.
bool GlBackend::init(std::string& error) {
    Impl& d = *impl_;
    // epoxy reports the version as ten times the major number plus the minor, so 3.3 is 33 and 4.6
    // is 46.
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return false;
    }
    // Each program is stored before it is tested, so when a later one fails the earlier ones are
    // still there to be deleted.
    if (!(d.mesh_prog = link(mesh_vs, mesh_fs, error))) return false;
    if (!(d.sky_prog = link(fullscreen_vs, sky_fs, error))) return false;
    if (!(d.compose_prog = link(fullscreen_vs, compose_fs, error))) return false;
    if (!(d.ui_prog = link(ui_vs, ui_fs, error))) return false;
    if (!(d.particle_prog = link(particle_vs, particle_fs, error))) return false;
    // World text shares the interface's fragment shader, since both draw glyphs from the same
    // atlas. Only the placing of the vertices differs.
    if (!(d.text_prog = link(world_text_vs, ui_fs, error))) return false;
    GLuint p = d.mesh_prog;
    auto loc = [p](const char* n) { return glGetUniformLocation(p, n); };
    // Listed in the order in which the struct declares its fields; a swap would send values to the
    // wrong uniforms without an error.
    d.mu = {loc("u_view_proj"), loc("u_eye"),         loc("u_sun_dir"),    loc("u_sun_color"),
            loc("u_ambient"),   loc("u_sky_top"),     loc("u_sky_ground"), loc("u_light_count"),
            loc("u_light_pos"), loc("u_light_color"), loc("u_light_dir"),  loc("u_light_inner"),
            loc("u_surface"),   loc("u_detail"),      loc("u_specular"),   loc("u_fog"),
            loc("u_fog_color"), loc("u_time")};

    glGenVertexArrays(1, &d.empty_vao);
    // Has to come before the primitive uploads below, because each mesh's vertex array refers to
    // this buffer.
    glGenBuffers(1, &d.instance_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, d.instance_vbo);
    d.instance_capacity = 256 * sizeof(Instance);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.instance_capacity), nullptr, GL_STREAM_DRAW);
    // Built-in shapes are uploaded once here, and mesh_for then picks them by index without a
    // version check.
    for (size_t k = 0; k < d.primitives.size(); ++k)
        d.upload_mesh(d.primitives[k], primitive_mesh(static_cast<PrimitiveKind>(k)));

    // Particles: six corners of a quad, then per-particle centre, size and colour.
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &d.particle_vao);
    glGenBuffers(1, &d.particle_quad);
    glGenBuffers(1, &d.particle_vbo);
    glBindVertexArray(d.particle_vao);
    glBindBuffer(GL_ARRAY_BUFFER, d.particle_quad);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // A stride of 0 means tightly packed pairs. There is no divisor, so all six corners are walked
    // again for each particle.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, d.particle_vbo);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    // Centre, size and colour advance once per particle.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                          reinterpret_cast<void*>(4 * sizeof(float)));
    glVertexAttribDivisor(2, 1);

    make_ui_vertex_array(d.text_vao, d.text_vbo, d.text_ibo);
    make_ui_vertex_array(d.ui_vao, d.ui_vbo, d.ui_ibo);
    glBindVertexArray(0);

    // Only the name and the sampling are set up here. The pixels come with the first upload_atlas,
    // when the atlas is at hand.
    glGenTextures(1, &d.atlas_tex);
    glBindTexture(GL_TEXTURE_2D, d.atlas_tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // OpenGL keeps an error flagged until it is read, so one check here covers the calls above.
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        error = "OpenGL error " + std::to_string(err) + " while setting up";
        return false;
    }
    return true;
}

int GlBackend::width() const {
    return window_.drawable_width();
}
int GlBackend::height() const {
    return window_.drawable_height();
}

// Draws a complete frame into the back buffer; present() shows it. The 3D passes go to the
// offscreen target at the render scale, and the interface is drawn afterwards at full window size,
// so a low scale blurs the scene but not the text. stats is reset here and then counts this
// frame's calls, with triangles from meshes and particles only.
void GlBackend::draw(const FrameList& f, const UiDrawList& ui, UiAtlas& atlas, const QualityPreset& q,
                     RenderStats& stats) {
    Impl& d = *impl_;
    ++d.frame;
    stats.draw_calls = 0;
    stats.triangles = 0;
    stats.passes = static_cast<int>(f.pass_count);
    // The floor of 1 keeps a window without area from asking for a zero-sized texture.
    const int w = std::max(f.width, 1), h = std::max(f.height, 1);
    // At a render scale of 0.5, a 1920 by 1080 window is drawn at 960 by 540. A very small scale
    // still leaves one pixel.
    const int sw = std::max(1, static_cast<int>(std::lround(w * q.render_scale)));
    const int sh = std::max(1, static_cast<int>(std::lround(h * q.render_scale)));
    d.ensure_targets(sw, sh, std::max(q.msaa, 1));

    glBindFramebuffer(GL_FRAMEBUFFER, d.scene_samples > 1 ? d.msaa_fbo : d.scene_fbo);
    glViewport(0, 0, sw, sh);
    // The previous frame ended with other settings, such as culling off, so the state is set
    // afresh here.
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW); // the view mirrors Z (Camera::view)
    // Clearing depth obeys the depth mask: with writes off, the clear below would leave the old
    // depth in place.
    glDepthMask(GL_TRUE);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    for (size_t pi = 0; pi < f.pass_count; ++pi) {
        const CameraPass& pass = f.passes[pi];
        glm::mat4 vp = pass.projection * pass.view;
        // A later camera draws over the earlier picture, and old depth would hide its items. This
        // works because each branch below turns depth writes back on before the next pass.
        if (pi > 0) glClear(GL_DEPTH_BUFFER_BIT);
        if (pass.draws_sky) {
            // The sky fills the background before anything else. With no depth test and no depth
            // writes, everything drawn later lands in front of it.
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
            glDepthMask(GL_FALSE);
            glUseProgram(d.sky_prog);
            GLuint s = d.sky_prog;
            glm::mat4 inv = glm::inverse(vp);
            glUniformMatrix4fv(glGetUniformLocation(s, "u_inv_view_proj"), 1, GL_FALSE, glm::value_ptr(inv));
            glUniform3fv(glGetUniformLocation(s, "u_eye"), 1, glm::value_ptr(pass.eye));
            const SceneLook& L = f.look;
            glUniform3f(glGetUniformLocation(s, "u_top"), L.sky_top.r, L.sky_top.g, L.sky_top.b);
            glUniform3f(glGetUniformLocation(s, "u_horizon"), L.sky_horizon.r, L.sky_horizon.g,
                        L.sky_horizon.b);
            glUniform3f(glGetUniformLocation(s, "u_ground"), L.sky_ground.r, L.sky_ground.g, L.sky_ground.b);
            glUniform3fv(glGetUniformLocation(s, "u_sun_dir"), 1, glm::value_ptr(f.sun_direction));
            glUniform3fv(glGetUniformLocation(s, "u_sun_color"), 1, glm::value_ptr(f.sun_color));
            glUniform1i(glGetUniformLocation(s, "u_has_sun"), f.has_sun ? 1 : 0);
            glUniform4f(glGetUniformLocation(s, "u_fog"), L.fog_start, L.fog_end, L.fog ? 1.f : 0.f, 0.f);
            glUniform3f(glGetUniformLocation(s, "u_fog_color"), L.fog_color.r, L.fog_color.g, L.fog_color.b);
            glBindVertexArray(d.empty_vao);
            // Three vertices without buffers; the shader builds the covering triangle from the
            // vertex numbers.
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++stats.draw_calls;
            glDepthMask(GL_TRUE);
            glEnable(GL_CULL_FACE);
        }
        // A pass that holds only sky is finished here and skips the uniforms and the instance
        // upload.
        if (pass.opaque.empty() && pass.transparent.empty() && pass.particles.empty() &&
            pass.glowing.empty() && pass.texts.empty())
            continue;

        // Turned on again after the sky, and for the first time when a pass has no sky.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glUseProgram(d.mesh_prog);
        const SceneLook& L = f.look;
        glUniformMatrix4fv(d.mu.view_proj, 1, GL_FALSE, glm::value_ptr(vp));
        glUniform3fv(d.mu.eye, 1, glm::value_ptr(pass.eye));
        // Without a sun the colour is black, which removes the sun's share in the shader without a
        // separate switch.
        glm::vec3 sun = f.has_sun ? f.sun_color : glm::vec3(0.f);
        glUniform3fv(d.mu.sun_dir, 1, glm::value_ptr(f.sun_direction));
        glUniform3fv(d.mu.sun_color, 1, glm::value_ptr(sun));
        glUniform3f(d.mu.ambient, L.ambient.r, L.ambient.g, L.ambient.b);
        glUniform3f(d.mu.sky_top, L.sky_top.r, L.sky_top.g, L.sky_top.b);
        glUniform3f(d.mu.sky_ground, L.sky_ground.r, L.sky_ground.g, L.sky_ground.b);
        glUniform4f(d.mu.fog, L.fog_start, L.fog_end, L.fog ? 1.f : 0.f, 0.f);
        glUniform3f(d.mu.fog_color, L.fog_color.r, L.fog_color.g, L.fog_color.b);
        glUniform1i(d.mu.detail, q.surface_detail ? 1 : 0);
        glUniform1i(d.mu.specular, q.specular ? 1 : 0);
        glUniform1f(d.mu.time, f.time);
        // The smallest of three limits: the lights present, the preset's and the shader's. With 12
        // lights and a preset of 4, four are used; a preset of 20 would still give 8. The list
        // begins with those nearest the first camera, so the distant ones are dropped.
        int n = std::min<int>(static_cast<int>(f.lights.size()), std::min(q.max_lights, max_lights));
        // The spare fourth component carries a related number: range with the position, type with
        // the colour, and the outer cone's cosine with the direction.
        std::array<glm::vec4, max_lights> pos{}, col{}, dir{};
        std::array<float, max_lights> inner{};
        for (int i = 0; i < n; ++i) {
            const LightItem& l = f.lights[static_cast<size_t>(i)];
            pos[i] = glm::vec4(l.position, l.range);
            col[i] = glm::vec4(l.color, l.type == Light::Type::Spot ? 2.f : 1.f);
            dir[i] = glm::vec4(l.direction, l.cos_outer);
            inner[i] = l.cos_inner;
        }
        glUniform1i(d.mu.light_count, n);
        if (n > 0) {
            glUniform4fv(d.mu.light_pos, n, glm::value_ptr(pos[0]));
            glUniform4fv(d.mu.light_color, n, glm::value_ptr(col[0]));
            glUniform4fv(d.mu.light_dir, n, glm::value_ptr(dir[0]));
            glUniform1fv(d.mu.light_inner, n, inner.data());
        }

        // Opaque: one instanced call per run of items sharing mesh and look.
        d.upload_instances(pass.opaque);
        // Items that can share a call are neighbours in the sorted list. For meshes A, A, B this
        // issues a run of 2 starting at 0 and a run of 1 starting at 2. Colour and matrix may
        // differ within a run because they are instance data; the surface may not, because it is a
        // uniform.
        for (size_t i = 0; i < pass.opaque.size();) {
            size_t j = i + 1;
            const DrawItem& a = pass.opaque[i];
            while (j < pass.opaque.size() && pass.opaque[j].mesh == a.mesh &&
                   pass.opaque[j].primitive == a.primitive && pass.opaque[j].surface == a.surface)
                ++j;
            d.draw_run(a, i, j - i, stats);
            i = j;
        }
        // Transparent: far to near, blended, without writing depth so nothing behind is lost.
        if (!pass.transparent.empty()) {
            // Overwrites the opaque instances in the shared buffer. That is allowed because their
            // draws have already been issued.
            d.upload_instances(pass.transparent);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            // With culling off, the far side of a glass object shows through its near side.
            glDisable(GL_CULL_FACE);
            // One call per item, even for equal meshes, so the far-to-near order of the list is
            // kept.
            for (size_t i = 0; i < pass.transparent.size(); ++i)
                d.draw_run(pass.transparent[i], i, 1, stats);
            glDepthMask(GL_TRUE);
            glEnable(GL_CULL_FACE);
            glDisable(GL_BLEND);
        }
        // Particles and world text over the solid scene, tested against its depth.
        if (!pass.particles.empty() || !pass.glowing.empty() || !pass.texts.empty()) {
            glEnable(GL_BLEND);
            glDepthMask(GL_FALSE);
            glDisable(GL_CULL_FACE);
            // None of these write depth, so the later one covers the earlier: particles blend over
            // text, and glow is added last.
            d.draw_texts(pass, vp, atlas, stats);
            d.draw_particles(pass.particles, false, vp, pass, f.look, stats);
            d.draw_particles(pass.glowing, true, vp, pass, f.look, stats);
            // Restored for the next pass, whose depth clear and opaque items need depth writes,
            // culling and no blending.
            glDepthMask(GL_TRUE);
            glEnable(GL_CULL_FACE);
            glDisable(GL_BLEND);
            glUseProgram(d.mesh_prog);
        }
    }
    glBindVertexArray(0);

    // Drop generated meshes no renderer has drawn for a while.
    if (d.frame % 120 == 0)
        for (auto it = d.generated.begin(); it != d.generated.end();) {
            // Runs every 120 frames. A mesh last drawn in frame 100 is 140 frames old at frame 240
            // and stays; at frame 360 it is 260 old and is freed. The delay spares a mesh that is
            // hidden only briefly from being uploaded again.
            if (d.frame - it->second.last_frame > 240) {
                d.free_mesh(it->second);
                // erase returns the next entry, so the iterator advances only in the other branch.
                it = d.generated.erase(it);
            } else {
                ++it;
            }
        }

    if (d.scene_samples > 1) {
        // Resolves the samples into the scene texture. Source and target sizes must be equal for a
        // multisample blit; scaling to the window is left to the compose step.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, d.msaa_fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.scene_fbo);
        glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }

    // Compose the 3D picture onto the window, with the image effect.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The offscreen picture may be another size, so the viewport goes back to the window's, and
    // the texture's linear filter does the stretching.
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUseProgram(d.compose_prog);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, d.scene_tex);
    glUniform1i(glGetUniformLocation(d.compose_prog, "u_scene"), 0);
    glUniform1i(glGetUniformLocation(d.compose_prog, "u_correct"), f.color_correction ? 1 : 0);
    glUniform1f(glGetUniformLocation(d.compose_prog, "u_saturation"), f.saturation);
    glUniform3f(glGetUniformLocation(d.compose_prog, "u_tint"), f.tint.r, f.tint.g, f.tint.b);
    glBindVertexArray(d.empty_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.draw_calls;

    // The interface.
    if (!ui.empty()) {
        // Layout may have baked new glyphs since the last upload, so the texture is brought up to
        // date before the interface samples it.
        d.upload_atlas(atlas);
        glEnable(GL_BLEND);
        // Alpha gets its own factors so that the window stays opaque: over a background alpha of
        // 1, a source of 0.5 gives 0.5 + 1 × 0.5 = 1. With the colour factors it would fall to
        // 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(d.ui_prog);
        glUniform2f(glGetUniformLocation(d.ui_prog, "u_screen"), static_cast<float>(w),
                    static_cast<float>(h));
        glUniform1i(glGetUniformLocation(d.ui_prog, "u_atlas"), 0);
        glBindTexture(GL_TEXTURE_2D, d.atlas_tex);
        // Bound before the index upload, because GL_ELEMENT_ARRAY_BUFFER below means the index
        // buffer of the bound vertex array.
        glBindVertexArray(d.ui_vao);
        size_t vbytes = ui.vertices.size() * sizeof(UiVertex), ibytes = ui.indices.size() * sizeof(uint32_t);
        glBindBuffer(GL_ARRAY_BUFFER, d.ui_vbo);
        if (vbytes > d.ui_vbo_capacity) d.ui_vbo_capacity = std::max(vbytes, d.ui_vbo_capacity * 2);
        // Fresh storage each frame, then only the used part is filled; the rest of the capacity is
        // never read, since the draw stops at the index count.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.ui_vbo_capacity), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), ui.vertices.data());
        if (ibytes > d.ui_ibo_capacity) d.ui_ibo_capacity = std::max(ibytes, d.ui_ibo_capacity * 2);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.ui_ibo_capacity), nullptr,
                     GL_STREAM_DRAW);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), ui.indices.data());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(ui.indices.size()), GL_UNSIGNED_INT, nullptr);
        ++stats.draw_calls;
        glBindVertexArray(0);
        glDisable(GL_BLEND);
    }
    // Depth writes were turned off for composing and are left on for whatever runs next.
    glDepthMask(GL_TRUE);
}

// Copies the back buffer as tightly packed RGBA rows from the top down. It has to run after draw()
// and before present(), since the back buffer's content is undefined after a swap. It returns
// false when the window has no area.
bool GlBackend::read_pixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    width = window_.drawable_width();
    height = window_.drawable_height();
    if (width <= 0 || height <= 0) return false;
    // Widened before multiplying, so the product is not computed in int. A 1920 by 1080 window
    // needs 8,294,400 bytes.
    rgba.resize(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // OpenGL's rows run bottom to top; images run top to bottom.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from the outside in, so half the height is enough. With 5 rows, 0 and 4 are
    // swapped, then 1 and 3, and the middle one stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
        uint8_t* b = rgba.data() + static_cast<size_t>(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    // Every fourth byte is alpha. The window's own alpha means nothing in an image and could make
    // it look transparent.
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    return true;
}

// Shows the back buffer, so it comes after draw() and any read_pixels().
void GlBackend::present() {
    window_.swap();
}

// Blocks until the GPU has completed all commands issued so far.
void GlBackend::finish() {
    glFinish();
}

} // namespace eng
