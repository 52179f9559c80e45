#pragma once
// A character that walks the navigation mesh. Give it a destination and the crowd plans the
// path, steers around walls and other agents, and each frame this component moves its
// object's transform to where the crowd put it (and turns it towards where it is going).
//
// Units: metres, seconds, degrees. The object's pivot is at its feet, `base_offset` metres
// above the mesh.
//
// Lifetime: an enabled agent is registered with NavWorld::current() and placed on the mesh
// point nearest its object; disabling it takes it out of the crowd and forgets its path.
// Moving the object from outside (setting its position) places the agent again where it
// was put, keeping its destination. A rebake places it again in the same way.
//
// Path state follows the crowd: `path_pending` while a path is being planned, `has_path`
// while the agent has one to follow, cleared once it arrives (within stopping_distance of
// the end of its path), by reset_path, warp or disable.
#include "engine/core/Component.h"

#include <glm/vec3.hpp>

namespace eng {

class NavWorld;

class NavMeshAgent : public Component {
public:
    float speed = 3.5f;            // top speed, m/s
    float acceleration = 8.f;      // m/s², also how hard it brakes
    float angular_speed = 120.f;   // degrees per second of turning towards its heading
    float stopping_distance = 0.f; // metres short of the end of its path where it stops
    float radius = 0.5f;           // metres, for steering around other agents
    float height = 2.f;            // metres
    bool auto_braking = true;      // slow down to stop at stopping_distance instead of overrunning it
    bool update_rotation = true;   // turn the object towards its heading
    float base_offset = 0.f;       // metres from the mesh up to the object's pivot
    int avoidance_quality = 2;     // 0 none, 1 low, 2 medium, 3 high

    // Plans a path to the mesh point nearest `target`. False (and nothing changes) when the
    // agent is not on the mesh or no mesh is near `target`.
    bool set_destination(glm::vec3 target);
    // The mesh point it is going to, or its own position without a destination.
    glm::vec3 destination() const;
    // Holds the agent where it is (braking at `acceleration`); the path is kept.
    void stop();
    void resume();
    bool is_stopped() const { return stopped_; }
    // Forgets the destination and path; the agent brakes to a halt.
    void reset_path();

    bool has_path() const;
    bool path_pending() const;
    // True when the path it follows ends short of the destination (it is unreachable).
    bool path_partial() const;
    // Metres along the path to its end: 0 without a destination, infinity while the path is
    // unknown (pending or failed).
    float remaining_distance() const;
    glm::vec3 velocity() const; // m/s; 0 when not on the mesh
    // Moves the agent at once to the mesh point nearest `position` and forgets its path.
    // False (and nothing changes) when no mesh is near.
    bool warp(glm::vec3 position);
    bool is_on_nav_mesh() const { return crowd_index_ >= 0; }

    ~NavMeshAgent() override;
    void on_enable() override;
    void on_disable() override;
    void update() override;

private:
    friend class NavWorld;
    void attach();
    void forget_path();
    // Re-issues the destination to a crowd it was just placed in (after a rebake or a move).
    void request_again();
    // Sends changed settings (and the speed braking or stop() allow) to the crowd.
    void push_parameters();
    float effective_speed() const;
    void mark_sent();
    void follow_crowd(float dt);
    void arrive_or_brake();
    // Length still to go along the corridor, computed at most once per crowd step.
    float path_length_now() const;

    NavWorld* world_ = nullptr;
    int crowd_index_ = -1;
    bool stopped_ = false;
    bool has_destination_ = false; // a destination is set and not reached
    bool arrived_ = false;         // the last destination was reached
    bool path_known_ = false;      // the crowd has a corridor for the destination
    glm::vec3 requested_{0.f};     // as asked, before moving onto the mesh
    glm::vec3 target_{0.f};        // on the mesh
    glm::vec3 velocity_{0.f};
    glm::vec3 written_{0.f};     // where this component last put the object
    float brake_speed_ = -1.f;   // the top speed braking currently allows; < 0 when not braking
    float arrived_length_ = 0.f; // what was left when it arrived
    mutable uint64_t length_step_ = UINT64_MAX;
    mutable float length_ = 0.f;
    // What the crowd was last told, so only changes are sent.
    float sent_speed_ = -1.f, sent_acceleration_ = -1.f, sent_radius_ = -1.f, sent_height_ = -1.f;
    int sent_quality_ = -1;
};

} // namespace eng
