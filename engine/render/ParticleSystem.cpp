/*
 * Simulates a pool of particles on the CPU, which the renderer can read while the component is
 * enabled. awake settles the fields and the random seed, and has to come before on_enable, whose
 * play already uses them. Bursts and the steady rate both go through emit, which adds to the pool
 * or, when it is full, overwrites its most aged particle. update first emits what the rate owes,
 * then ages, moves and removes particles. The pool is unordered, because a removed particle's
 * place is taken by the last one.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/geometric.hpp>
#include <tuple>
#include <utility>

namespace eng {
namespace {

const ComponentRegistration<ParticleSystem> reg("ParticleSystem", [](auto& t) {
    t.field("preset", &ParticleSystem::preset)
        .field("start_color", &ParticleSystem::start_color)
        .field("end_color", &ParticleSystem::end_color)
        .field("start_size", &ParticleSystem::start_size)
        .field("end_size", &ParticleSystem::end_size)
        .field("lifetime", &ParticleSystem::lifetime)
        .field("speed", &ParticleSystem::speed)
        .field("spread", &ParticleSystem::spread)
        .field("gravity", &ParticleSystem::gravity)
        .field("drag", &ParticleSystem::drag)
        .field("rate", &ParticleSystem::rate)
        .field("burst", &ParticleSystem::burst)
        .field("loop", &ParticleSystem::loop)
        .field("play_on_awake", &ParticleSystem::play_on_awake)
        .field("additive", &ParticleSystem::additive)
        .field("max_particles", &ParticleSystem::max_particles)
        .op("play", &ParticleSystem::play)
        .op("stop", &ParticleSystem::stop)
        .op("emit", &ParticleSystem::emit)
        .op("clear", &ParticleSystem::clear);
});

// The rows below are initialised by position, so the members must stay in the order of the table's
// columns.
struct Look {
    const char* name;
    Color start, end;
    float start_size, end_size, lifetime, speed, spread, gravity, drag, rate;
    int burst;
    bool loop, additive;
    int max;
};

// One look a row: name; start and end colour; start and end size (m); lifetime (s); speed
// (m/s); spread (degrees); gravity (m/s2); drag; rate (a second); burst; loop; additive; pool.
// clang-format off
constexpr Look looks[] = {
    {"muzzle_flash",  {1.f, 0.85f, 0.45f, 1.f    }, {1.f, 0.4f, 0.1f, 0.f    }, 0.08f, 0.22f, 0.06f, 3.f,   18.f,  0.f,   0.f,  0.f,  6,  false, true,  16},
    {"impact",        {0.75f, 0.7f, 0.6f, 0.9f   }, {0.5f, 0.48f, 0.45f, 0.f }, 0.04f, 0.16f, 0.45f, 3.5f,  45.f,  6.f,   1.f,  0.f,  12, false, false, 32},
    {"blood",         {0.55f, 0.02f, 0.02f, 1.f  }, {0.3f, 0.f, 0.f, 0.f     }, 0.05f, 0.12f, 0.5f,  2.5f,  35.f,  9.f,   0.5f, 0.f,  14, false, false, 32},
    {"smoke",         {0.45f, 0.45f, 0.45f, 0.5f }, {0.6f, 0.6f, 0.6f, 0.f   }, 0.3f,  1.6f,  3.f,   0.6f,  25.f,  -0.4f, 0.3f, 6.f,  2,  true,  false, 48},
    {"explosion",     {1.f, 0.75f, 0.3f, 1.f     }, {0.35f, 0.3f, 0.28f, 0.f }, 0.6f,  3.2f,  1.1f,  7.f,   180.f, -1.f,  2.5f, 0.f,  40, false, true,  64},
    {"tracer",        {1.f, 0.9f, 0.5f, 1.f      }, {1.f, 0.7f, 0.3f, 0.f    }, 0.05f, 0.03f, 0.12f, 120.f, 0.5f,  0.f,   0.f,  0.f,  1,  false, true,  8},
    {"bubbles",       {0.8f, 0.9f, 1.f, 0.6f     }, {0.8f, 0.9f, 1.f, 0.f    }, 0.04f, 0.07f, 2.f,   0.3f,  30.f,  -1.5f, 0.5f, 4.f,  3,  true,  false, 32},
};
// clang-format on

} // namespace

// Overwrites the look fields at once but leaves living particles alone. An unknown name changes
// nothing.
bool ParticleSystem::apply_preset(const std::string& name) {
    for (const Look& l : looks) {
        if (name != l.name) continue;
        start_color = l.start;
        end_color = l.end;
        start_size = l.start_size;
        end_size = l.end_size;
        lifetime = l.lifetime;
        speed = l.speed;
        spread = l.spread;
        gravity = l.gravity;
        drag = l.drag;
        rate = l.rate;
        burst = l.burst;
        loop = l.loop;
        additive = l.additive;
        max_particles = l.max;
        return true;
    }
    return false;
}

void ParticleSystem::awake() {
    // The scene file set its fields before waking, the preset among them. The preset fills
    // the look; a field the file also gave (one that differs from the default) keeps the
    // file's value, so "smoke, but blue" is a preset and one colour.
    if (!preset.empty()) {
        // The snapshot and the restore below both walk this list. It must name every field
        // apply_preset writes, or a value from the scene file would be lost to the preset.
        constexpr auto fields =
            std::make_tuple(&ParticleSystem::start_color, &ParticleSystem::end_color,
                            &ParticleSystem::start_size, &ParticleSystem::end_size, &ParticleSystem::lifetime,
                            &ParticleSystem::speed, &ParticleSystem::spread, &ParticleSystem::gravity,
                            &ParticleSystem::drag, &ParticleSystem::rate, &ParticleSystem::burst,
                            &ParticleSystem::loop, &ParticleSystem::additive, &ParticleSystem::max_particles);
        // A value equal to the default counts as not given: with "smoke", a file's speed of 2
        // becomes 0.6, while a speed of 3 stays 3.
        const ParticleSystem defaults;
        // Copied before apply_preset runs, since that overwrites the fields.
        auto given = std::apply([this](auto... f) { return std::make_tuple(this->*f...); }, fields);
        if (!apply_preset(preset)) {
            std::fprintf(stderr, "ParticleSystem on %s: unknown preset \"%s\"\n",
                         object_path(&object()).c_str(), preset.c_str());
        } else {
            // Visits the list index by index at compile time and puts back each value that differs
            // from its default.
            [&]<size_t... I>(std::index_sequence<I...>) {
                ((std::get<I>(given) == defaults.*std::get<I>(fields)
                      ? void()
                      : void(this->*std::get<I>(fields) = std::get<I>(given))),
                 ...);
            }
            (std::make_index_sequence<std::tuple_size_v<decltype(fields)>>{});
        }
    }
    // Each system its own stream, the same on every run; the game's random source is left
    // alone so effects never change what the game draws from it.
    static uint32_t systems = 0;
    // The | 1 keeps the seed from being 0, a state xorshift can never leave. The second system,
    // for instance, gets 1013904226 | 1 = 1013904227. Seeds follow the order in which systems
    // wake.
    seed_ = (++systems * 2654435761u) | 1u;
}

// A xorshift step on this system's own state. Only the low 24 bits are used, which a float holds
// exactly, so the result can be 0 but never reaches 1.
float ParticleSystem::random01() {
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return static_cast<float>(seed_ & 0xFFFFFF) / static_cast<float>(0x1000000);
}

void ParticleSystem::play() {
    if (!is_active_and_enabled()) return;
    // Without `loop` the burst is all there is, and is_playing stays false even while its
    // particles live.
    playing_ = loop;
    carry_ = 0.f;
    emit(burst);
}

void ParticleSystem::stop() {
    playing_ = false;
}

void ParticleSystem::clear() {
    particles_.clear();
    playing_ = false;
}

void ParticleSystem::emit(int count) {
    if (!is_active_and_enabled() || count <= 0) return;
    // At least one slot, so the replacement branch below always has a particle to pick.
    const int cap = std::max(max_particles, 1);
    // Reserving the whole cap up front keeps push_back from reallocating; only a raised
    // max_particles allocates again.
    if (particles_.capacity() < static_cast<size_t>(cap)) particles_.reserve(static_cast<size_t>(cap));
    const Transform& t = transform();
    glm::vec3 origin = t.position(), fwd = t.forward(), right = t.right(), up = t.up();
    // The angle is measured from the forward axis to the cone's edge: 90 covers half a sphere, and
    // 180 gives a cosine of -1 and so every direction.
    const float cone = glm::radians(std::clamp(spread, 0.f, 180.f));
    for (int i = 0; i < count; ++i) {
        // A direction inside the cone, evenly over its solid angle.
        float cos_a = 1.f - random01() * (1.f - std::cos(cone));
        // Rounding can take the difference slightly below 0, and the square root would then be
        // NaN.
        float sin_a = std::sqrt(std::max(0.f, 1.f - cos_a * cos_a));
        float phi = random01() * 6.2831853f;
        glm::vec3 dir = fwd * cos_a + (right * std::cos(phi) + up * std::sin(phi)) * sin_a;
        Particle p;
        p.position = origin;
        // The factor runs from 0.7 to just under 1.3, for speed here and for life below.
        p.velocity = dir * speed * (0.7f + 0.6f * random01());
        // The floor keeps life above 0 even for a zero or negative lifetime, because age is
        // divided by it.
        p.life = std::max(lifetime * (0.7f + 0.6f * random01()), 0.01f);
        p.size_scale = 0.6f + 0.8f * random01();
        // Age is compared as a fraction of life, and a tie goes to the first. A burst of 100 into
        // an empty pool of 64 fills it, then the other 36 overwrite the first slot in turn.
        if (particles_.size() < static_cast<size_t>(cap)) {
            particles_.push_back(p);
        } else {
            // Full: the oldest makes way.
            auto oldest = std::max_element(
                particles_.begin(), particles_.end(),
                [](const Particle& a, const Particle& b) { return a.age / a.life < b.age / b.life; });
            *oldest = p;
        }
    }
}

void ParticleSystem::update() {
    const float dt = time().delta;
    if (dt <= 0.f) return;
    if (playing_ && rate > 0.f) {
        // Carries the fraction between frames so low rates still emit: at 6 a second and steps of
        // 0.05 s the sum grows by 0.3, and the fourth step reaches 1.2, emits one and keeps 0.2.
        carry_ += rate * dt;
        int n = static_cast<int>(carry_);
        carry_ -= static_cast<float>(n);
        // Runs before the loop below, so new particles already age and move by this frame's dt.
        emit(n);
    }
    // Clamped so that strong drag on a long frame stops a particle instead of reversing it: drag
    // 2.5 keeps 0.75 at 0.1 s, but would give -0.25 at 0.5 s.
    const float keep = std::max(0.f, 1.f - drag * dt);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.life) {
            // The last particle fills the gap and `i` stays put, so the moved one is still updated
            // this frame.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        // Velocity changes before position, and drag also scales the gravity just added.
        p.velocity.y -= gravity * dt;
        p.velocity *= keep;
        p.position += p.velocity * dt;
        ++i;
    }
}

void ParticleSystem::on_enable() {
    if (Engine::exists()) Engine::current().renderer().add(*this);
    // Comes after registration; play works only on an active, enabled component.
    if (play_on_awake) play();
}

void ParticleSystem::on_disable() {
    // Drops the particles at once, so enabling again starts from an empty pool; its memory is
    // kept.
    clear();
    if (Engine::exists()) Engine::current().renderer().remove(*this);
}

} // namespace eng
