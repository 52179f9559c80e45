/*
 * Turns registered scene components into culled, sorted draw lists and passes them, with the
 * interface's geometry, to a backend. Components enter and leave through add and remove, which
 * store raw pointers here and a slot index in the component, so a component has to be removed
 * before it is destroyed. render() gathers the scene, then the interface, then draws, takes any
 * requested screenshot and presents. The frame's lists are reused from one render to the next to
 * keep their capacity.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ColorCorrection.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Window.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/UiAtlas.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiPointer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <glm/geometric.hpp>
#include <stb_image_write.h>

namespace eng {
namespace {

// Reports the virtual screen size and draws nothing. is_null() is what makes render() return
// before it gathers a frame.
class NullBackend final : public RenderBackend {
public:
    NullBackend(int w, int h) : w_(w), h_(h) {}
    bool is_null() const override { return true; }
    int width() const override { return w_; }
    int height() const override { return h_; }
    void draw(const FrameList&, const UiDrawList&, UiAtlas&, const QualityPreset&, RenderStats&) override {}
    bool read_pixels(std::vector<uint8_t>&, int&, int&) override { return false; }

private:
    int w_, h_;
};

// The six planes of a view-projection's frustum, each (normal, distance) with the inside
// positive.
std::array<glm::vec4, 6> frustum_planes(const glm::mat4& m) {
    std::array<glm::vec4, 6> p;
    // glm stores columns, so m[c][r] is column c, row r; these four vectors are the matrix's rows.
    glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    // A point is inside when -w <= x <= w in clip space. Row 3 dotted with the point gives w and
    // row 0 gives x, so r3 + r0 is positive right of the left plane and r3 - r0 left of the right
    // one. The same holds for y and z, with depth running from -w to w as in OpenGL.
    p[0] = r3 + r0;
    p[1] = r3 - r0;
    p[2] = r3 + r1;
    p[3] = r3 - r1;
    p[4] = r3 + r2;
    p[5] = r3 - r2;
    // With unit normals a plane's value is a true distance, which sphere_visible compares with a
    // radius.
    for (auto& q : p)
        q /= glm::length(glm::vec3(q));
    return p;
}

// Rejects a sphere only when it lies wholly behind one plane: with radius 0.5, a signed distance
// of -0.4 passes and -0.6 does not. A sphere near a frustum corner can pass while out of sight,
// which costs a draw but loses nothing visible.
bool sphere_visible(const std::array<glm::vec4, 6>& planes, glm::vec3 centre, float radius) {
    for (const auto& q : planes)
        if (glm::dot(glm::vec3(q), centre) + q.w < -radius) return false;
    return true;
}

// The longest of the three axis columns, compared as squares so that one root is enough. A scale
// of (1, 2, 3) gives sqrt(9) = 3, so a bounding sphere still covers the object along its most
// stretched axis.
float max_scale(const glm::mat4& m) {
    return std::sqrt(
        std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])), glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                  glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
}

// UINT32_MAX marks an item that is in no list, so adding one twice leaves a single entry.
template <class T>
void add_slot(std::vector<T*>& list, T& item) {
    if (item.render_slot != UINT32_MAX) return;
    item.render_slot = static_cast<uint32_t>(list.size());
    list.push_back(&item);
}

// Removes in constant time by moving the last entry into the gap: taking B out of [A, B, C, D]
// leaves [A, D, C]. List order therefore changes on removal.
template <class T>
void remove_slot(std::vector<T*>& list, T& item) {
    uint32_t i = item.render_slot;
    // The pointer comparison also turns away an item whose slot number belongs to a different
    // list.
    if (i == UINT32_MAX || i >= list.size() || list[i] != &item) return;
    list[i] = list.back();
    list[i]->render_slot = i;
    list.pop_back();
    // Has to come last: when the item is itself the final entry, the line that updates the moved
    // entry's slot has just written i back into it.
    item.render_slot = UINT32_MAX;
}

glm::vec3 rgb(const Color& c, float scale = 1.f) {
    return glm::vec3(c.r, c.g, c.b) * scale;
}

} // namespace

// backend_ is filled from the start and only ever swapped for another, so the other methods use it
// without a null test.
Renderer::Renderer(int width, int height)
    : backend_(std::make_unique<NullBackend>(width, height)), atlas_(std::make_unique<UiAtlas>()),
      painter_(std::make_unique<UiPainter>()), pointer_(std::make_unique<UiPointer>()),
      gui_(std::make_unique<ImmediateGui>()), null_width_(width), null_height_(height) {
    meshes_.reserve(256);
    lights_.reserve(16);
    frame_.passes.reserve(4);
    frame_.lights.reserve(16);
}

// Members are destroyed in reverse order of declaration, which would take window_ before backend_;
// the explicit resets turn that round.
Renderer::~Renderer() {
    backend_.reset(); // the GL objects go while the window's context still exists
    window_.reset();
}

// Both parts are built in locals and moved into the members once both work, so a failure at either
// step leaves the current backend in place.
bool Renderer::open_window(int width, int height, bool fullscreen) {
    window_error_.clear();
    auto window = std::make_unique<Window>();
    if (!window->open("shooter", width, height, fullscreen, window_error_)) return false;
    auto gl = std::make_unique<GlBackend>(*window);
    if (!gl->init(window_error_)) return false;
    window_ = std::move(window);
    backend_ = std::move(gl);
    return true;
}

int Renderer::width() const {
    return backend_->width();
}
int Renderer::height() const {
    return backend_->height();
}

void Renderer::set_quality_level(int level) {
    quality_level_ = std::clamp(level, 0, quality_level_count - 1);
}

UiAtlas& Renderer::atlas() {
    return *atlas_;
}

void Renderer::render() {
    if (backend_->is_null()) {
        // Cleared here too, or a headless run would pile up boxes and labels frame after frame.
        gui_->clear();
        return;
    }
    build_frame(frame_);
    build_ui(ui_);
    // Only after build_ui has turned this frame's boxes and labels into geometry.
    gui_->clear();
    backend_->draw(frame_, ui_, *atlas_, quality(), stats_);
    ++stats_.frames;
    // Read between draw and present, so the file shows the frame just drawn. The path is cleared
    // even on failure: each request gets one attempt.
    if (!screenshot_path_.empty()) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        if (!backend_->read_pixels(rgba, w, h) || !write_png(screenshot_path_, rgba, w, h))
            std::fprintf(stderr, "screenshot: could not write %s\n", screenshot_path_.c_str());
        screenshot_path_.clear();
    }
    backend_->present();
}

bool Renderer::request_screenshot(const std::string& path) {
    if (backend_->is_null()) return false;
    screenshot_path_ = path;
    return true;
}

bool Renderer::read_pixels(std::vector<uint8_t>& rgba, int& w, int& h) {
    return backend_->read_pixels(rgba, w, h);
}

bool Renderer::write_png(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h) {
    // Four bytes per pixel, so 1280 × 720 needs at least 3,686,400. The cast makes the whole
    // product size_t, where int could overflow.
    if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * h * 4) return false;
    return stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4) != 0;
}

// Later geometry lies over earlier: canvases first, then the immediate-mode pass, then the overlay
// if one is set.
void Renderer::build_ui(UiDrawList& out) {
    out.clear();
    painter_->paint(width(), height(), *atlas_, out, pointer_.get());
    gui_->draw(out, *atlas_, *painter_, width(), height());
    if (overlay) overlay(out, *atlas_, *painter_, width(), height());
}

void Renderer::build_frame(FrameList& f) const {
    f.width = width();
    f.height = height();
    // Wrapped in double before narrowing, so a float still resolves about a quarter of a
    // millisecond after hours of running. The time jumps back to 0 once an hour.
    f.time =
        Engine::exists() ? static_cast<float>(std::fmod(Engine::current().time().unscaled_now, 3600.0)) : 0.f;
    const QualityPreset& q = quality();
    // A height of zero gives a square aspect instead of a division by zero.
    const float aspect = f.height > 0 ? static_cast<float>(f.width) / static_cast<float>(f.height) : 1.f;

    // Cameras in depth order; equal depths keep the order they were enabled in.
    static thread_local std::vector<Camera*> cameras;
    Camera::enabled(cameras);
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });

    // Each renderer's world matrix once, whatever the number of cameras.
    struct Placed {
        const MeshRenderer* r;
        glm::mat4 model;
        glm::vec3 centre;
        float radius;
        int layer;
    };
    static thread_local std::vector<Placed> placed;
    placed.clear();
    for (const MeshRenderer* r : meshes_) {
        if (!r->is_active_and_enabled()) continue;
        glm::mat4 m = r->object().transform().world_matrix();
        placed.push_back({r, m, glm::vec3(m[3]), r->bounding_radius() * max_scale(m), r->object().layer()});
    }

    // Passes only grow, so their inner lists keep their capacity. Entries from pass_count onwards
    // are left from earlier frames and must not be read.
    if (f.passes.size() < cameras.size()) f.passes.resize(cameras.size());
    f.pass_count = cameras.size();
    f.color_correction = false;
    for (size_t i = 0; i < cameras.size(); ++i) {
        const Camera& cam = *cameras[i];
        CameraPass& pass = f.passes[i];
        pass.camera = &cam;
        pass.view = cam.view();
        pass.projection = cam.projection(aspect);
        pass.eye = cam.transform().position();
        // After the sort, index 0 is the camera with the lowest depth.
        pass.draws_sky = i == 0;
        pass.opaque.clear();
        pass.transparent.clear();
        // Projection times view starts from world space, so the planes can be tested against the
        // world-space centres directly.
        auto planes = frustum_planes(pass.projection * pass.view);
        for (const Placed& p : placed) {
            if (!cam.draws_layer(p.layer) || !sphere_visible(planes, p.centre, p.radius)) continue;
            DrawItem item;
            item.model = p.model;
            item.color = p.r->color;
            item.emission = p.r->emission;
            item.primitive = p.r->primitive();
            item.mesh = p.r->generated_mesh();
            item.surface = p.r->surface_look();
            item.distance = glm::length(p.centre - pass.eye);
            item.source = p.r;
            (p.r->transparent() ? pass.transparent : pass.opaque).push_back(item);
        }
        // Opaque items grouped by what they share, so a backend draws each group at once.
        std::sort(pass.opaque.begin(), pass.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.mesh != b.mesh) return a.mesh < b.mesh;
            if (a.primitive != b.primitive) return a.primitive < b.primitive;
            return a.surface < b.surface;
        });
        // Farthest first, since blending needs what lies behind to be drawn already.
        std::sort(pass.transparent.begin(), pass.transparent.end(),
                  [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });

        // Particles: the quality level draws every n-th one, sized up a little to keep the look.
        pass.particles.clear();
        pass.glowing.clear();
        const float amount = std::clamp(q.particle_amount, 0.05f, 1.f);
        // An amount of 0.5 gives a stride of 2 and the minimum of 0.05 gives 20. Rounding means
        // 0.7 (1.43) still draws every particle.
        const size_t stride = static_cast<size_t>(std::lround(1.f / amount));
        // Area grows with the square of size: at stride 4 a quarter of the particles are drawn,
        // each twice as wide, covering about the same area in total.
        const float grow = std::sqrt(static_cast<float>(stride));
        for (const ParticleSystem* ps : particles_) {
            if (!ps->is_active_and_enabled() || !cam.draws_layer(ps->object().layer())) continue;
            auto& out = ps->additive ? pass.glowing : pass.particles;
            const auto& list = ps->particles();
            for (size_t k = 0; k < list.size(); k += stride) {
                const Particle& p = list[k];
                float t = std::clamp(p.age / p.life, 0.f, 1.f);
                ParticleItem item;
                item.position = p.position;
                // Halfway through life, a size going from 0.2 to 1.0 is 0.6; with a size_scale of
                // 1 and stride 4 it is drawn at 1.2.
                item.size = (ps->start_size + (ps->end_size - ps->start_size) * t) * p.size_scale * grow;
                const Color &a = ps->start_color, &b = ps->end_color;
                item.color = Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                                   a.a + (b.a - a.a) * t};
                item.distance = glm::length(p.position - pass.eye);
                out.push_back(item);
            }
        }
        // The glowing list stays unsorted, because additive colour sums to the same result in any
        // order.
        std::sort(pass.particles.begin(), pass.particles.end(),
                  [](const ParticleItem& a, const ParticleItem& b) { return a.distance > b.distance; });
        pass.texts.clear();
        for (const TextMesh* t : texts_)
            if (t->is_active_and_enabled() && !t->text.empty() && cam.draws_layer(t->object().layer()))
                pass.texts.push_back({t->object().transform().world_matrix(), t});
        // The first camera in depth order with an enabled correction decides for the whole frame.
        // Saturation and tint count only while the flag is true, which the quality level can
        // prevent.
        if (!f.color_correction)
            if (auto* cc = cam.get_component<ColorCorrection>(); cc && cc->is_active_and_enabled()) {
                f.color_correction = q.image_effects;
                f.saturation = cc->saturation;
                f.tint = cc->tint;
            }
    }

    // Lights: the first directional one is the sun; the others are kept nearest first.
    f.has_sun = false;
    f.lights.clear();
    // One light list serves all passes, ranked from the first camera's position, or from the
    // origin when there is no camera.
    glm::vec3 eye = f.pass_count ? f.passes[0].eye : glm::vec3(0.f);
    for (const Light* l : lights_) {
        if (!l->is_active_and_enabled()) continue;
        Light::Type t = l->light_type();
        glm::vec3 colour = rgb(l->color, l->intensity);
        if (t == Light::Type::Directional) {
            // Further directional lights are dropped, not treated as ordinary ones. Which is first
            // follows list order, which a removal can change.
            if (f.has_sun) continue;
            f.has_sun = true;
            f.sun_direction = glm::normalize(l->transform().forward());
            f.sun_color = colour;
            continue;
        }
        LightItem item;
        item.type = t;
        item.position = l->transform().position();
        item.direction = glm::normalize(l->transform().forward());
        item.color = colour;
        item.range = std::max(l->range, 0.01f);
        if (t == Light::Type::Spot) {
            // spot_angle is the full cone: 60 degrees gives a half angle of 30, so cos_outer is
            // 0.866, and the inner cone at 24 degrees gives 0.914. The inner cosine is the larger
            // one.
            float half = glm::radians(std::clamp(l->spot_angle, 1.f, 179.f) * 0.5f);
            item.cos_outer = std::cos(half);
            item.cos_inner = std::cos(half * 0.8f);
        }
        f.lights.push_back(item);
    }
    std::sort(f.lights.begin(), f.lights.end(), [&](const LightItem& a, const LightItem& b) {
        // Ranks by distance to the edge of a light's reach. One 20 m away with a 15 m range scores
        // 5 and comes before one 10 m away with a 2 m range, which scores 8.
        return glm::length(a.position - eye) - a.range < glm::length(b.position - eye) - b.range;
    });
    // Cut after sorting, so the lights that reach least towards the camera go first. The sun is
    // not counted.
    if (f.lights.size() > static_cast<size_t>(q.max_lights))
        f.lights.resize(static_cast<size_t>(q.max_lights));

    static const RenderSettings defaults;
    const RenderSettings& s = settings_ ? *settings_ : defaults;
    // Fog needs both the scene and the quality level to allow it.
    f.look = SceneLook{s.ambient,      s.sky_top,   s.sky_horizon, s.sky_ground,
                       s.fog && q.fog, s.fog_color, s.fog_start,   s.fog_end};
}

void Renderer::add(MeshRenderer& r) {
    add_slot(meshes_, r);
}
void Renderer::remove(MeshRenderer& r) {
    remove_slot(meshes_, r);
}
void Renderer::add(ParticleSystem& p) {
    add_slot(particles_, p);
}
void Renderer::remove(ParticleSystem& p) {
    remove_slot(particles_, p);
}
void Renderer::add(TextMesh& t) {
    add_slot(texts_, t);
}
void Renderer::remove(TextMesh& t) {
    remove_slot(texts_, t);
}
void Renderer::add(Light& l) {
    add_slot(lights_, l);
}
void Renderer::remove(Light& l) {
    remove_slot(lights_, l);
}
void Renderer::set_settings(RenderSettings* s) {
    // The holder stays until it is cleared; a later component does not replace it.
    if (!settings_) settings_ = s;
}
void Renderer::clear_settings(RenderSettings* s) {
    // A component that was never the holder also calls this when disabled, and must not drop the
    // one in use.
    if (settings_ == s) settings_ = nullptr;
}

} // namespace eng
