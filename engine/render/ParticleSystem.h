#pragma once
// Particles: round, camera-facing sprites that are emitted from the object, fly, fall, grow
// or shrink and fade over their life. `preset` fills every field with a ready look ("muzzle_flash",
// "impact", "blood", "smoke", "explosion", "tracer", "bubbles"); fields given in the scene
// file after it win. Glowing particles (`additive`) add their light to the picture (fire,
// flashes, tracers); others cover it (smoke, blood).
//
// Particles move in game time, so they freeze while the time scale is 0. They live in the
// object's world space once emitted (a moving gun leaves its smoke behind). The particle
// count is capped at `max_particles` and never allocates after the first play; the quality
// preset draws a fraction of them.
#include "engine/core/Component.h"
#include "engine/core/Value.h"

#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace eng {

struct Particle {
    glm::vec3 position{0.f};
    glm::vec3 velocity{0.f};
    float age = 0.f;
    float life = 1.f;
    float size_scale = 1.f; // per particle, 0.5..1.5 of the system's size
};

class ParticleSystem : public Component {
public:
    std::string preset; // applied once, when the system wakes
    Color start_color{1.f, 0.8f, 0.4f, 1.f};
    Color end_color{1.f, 0.3f, 0.1f, 0.f};
    float start_size = 0.1f; // metres
    float end_size = 0.3f;   // metres
    float lifetime = 0.5f;   // seconds (each particle varies ±30 %)
    float speed = 2.f;       // metres per second, along the object's forward axis
    float spread = 20.f;     // degrees round forward; 180 throws everywhere
    float gravity = 0.f;     // metres per second squared, downwards (negative rises)
    float drag = 0.f;        // fraction of speed lost per second
    float rate = 0.f;        // particles per second while playing
    int burst = 10;          // particles at each play
    bool loop = false;       // keep emitting at `rate` until stopped
    bool play_on_awake = false;
    bool additive = true;
    int max_particles = 64;

    void play(); // a burst, and with `loop` continuous emission
    void stop(); // emission ends; living particles fade out
    void emit(int count);
    void clear(); // removes every particle now
    bool is_playing() const { return playing_; }
    bool alive() const { return !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Sets every look field from a preset name; false for an unknown name.
    bool apply_preset(const std::string& name);

    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void update() override;

    uint32_t render_slot = UINT32_MAX;

private:
    std::vector<Particle> particles_;
    bool playing_ = false;
    float carry_ = 0.f; // fractional particles owed by `rate`
    uint32_t seed_ = 1;
    float random01();
};

} // namespace eng
