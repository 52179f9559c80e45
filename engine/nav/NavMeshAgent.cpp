/*
 * Drives one object from its agent in the Detour crowd. update() attaches to the current NavWorld
 * when needed, has it step the crowd once per frame, then copies the crowd's position to the
 * transform and sends back changed settings. has_destination_, path_known_ and arrived_ describe
 * the path and follow the crowd's target state after a step. crowd_index_ is -1 while the agent is
 * off the mesh and has to be checked before the crowd is asked about it. written_ tells this
 * component's own moves from someone else's.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/nav/NavWorld.h"

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

namespace {

// How close to the end of its path an agent with no stopping distance counts as there,
// metres: the crowd eases into its goal and would otherwise creep for a long time.
constexpr float arrive_slack = 0.05f;
// Moves of the object smaller than this (metres) are rounding, not someone placing it.
constexpr float moved_from_outside = 1e-3f;

glm::vec3 vec(const float* f) {
    return {f[0], f[1], f[2]};
}

bool pending_state(unsigned char s) {
    return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

} // namespace

NavMeshAgent::~NavMeshAgent() {
    // The world holds a plain pointer to this agent, so it has to be dropped before the memory
    // goes.
    if (world_) world_->remove_agent(*this);
}

void NavMeshAgent::attach() {
    // Called from several places, so it does nothing once attached; without a current world the
    // agent stays detached and its next update tries again.
    if (world_ || !is_active_and_enabled()) return;
    world_ = NavWorld::current();
    if (world_) world_->add_agent(*this);
}

void NavMeshAgent::on_enable() {
    attach();
}

void NavMeshAgent::on_disable() {
    if (world_) world_->remove_agent(*this);
    world_ = nullptr;
    forget_path();
}

void NavMeshAgent::forget_path() {
    has_destination_ = false;
    arrived_ = false;
    path_known_ = false;
    brake_speed_ = -1.f;
    velocity_ = glm::vec3(0.f);
}

float NavMeshAgent::effective_speed() const {
    // stop() wins over braking, and braking can only lower the top speed: with speed 3.5, a
    // brake_speed_ of 2 gives 2 and one of 5 gives 3.5.
    if (stopped_) return 0.f;
    const float top = std::max(speed, 0.f);
    return brake_speed_ >= 0.f ? std::min(top, brake_speed_) : top;
}

void NavMeshAgent::mark_sent() {
    sent_speed_ = effective_speed();
    sent_acceleration_ = acceleration;
    sent_radius_ = radius;
    sent_height_ = height;
    sent_quality_ = avoidance_quality;
}

void NavMeshAgent::push_parameters() {
    if (!world_ || crowd_index_ < 0) return;
    // The raw settings are compared, not the values fill_params clamps, so an out-of-range setting
    // is not sent again every frame.
    if (effective_speed() == sent_speed_ && acceleration == sent_acceleration_ && radius == sent_radius_ &&
        height == sent_height_ && avoidance_quality == sent_quality_)
        return;
    dtCrowdAgentParams p;
    world_->fill_params(*this, p);
    world_->crowd()->updateAgentParameters(crowd_index_, &p);
    mark_sent();
}

bool NavMeshAgent::set_destination(glm::vec3 target) {
    attach();
    if (!world_ || crowd_index_ < 0) return false;
    dtPolyRef ref = 0;
    glm::vec3 on_mesh;
    world_->query()->findNearestPoly(&target.x, &world_->settings().query_extents.x, &world_->filter(), &ref,
                                     &on_mesh.x);
    if (!ref) return false;
    // A new destination keeps the path being followed until the new one is planned, as the
    // crowd does; after an arrival there is none.
    if (!has_destination_) path_known_ = false;
    // The point as asked is kept beside the one on the mesh, so after a rebake the search starts
    // from the caller's wish and not from a point on the old surface.
    requested_ = target;
    target_ = on_mesh;
    has_destination_ = true;
    arrived_ = false;
    world_->crowd()->requestMoveTarget(crowd_index_, ref, &on_mesh.x);
    return true;
}

void NavMeshAgent::request_again() {
    if (!has_destination_) return;
    dtPolyRef ref = 0;
    glm::vec3 on_mesh;
    world_->query()->findNearestPoly(&requested_.x, &world_->settings().query_extents.x, &world_->filter(),
                                     &ref, &on_mesh.x);
    // The new mesh may have nothing near the destination; the agent then gives it up and does not
    // head for a point that is gone.
    if (!ref) {
        forget_path();
        return;
    }
    target_ = on_mesh;
    path_known_ = false;
    world_->crowd()->requestMoveTarget(crowd_index_, ref, &on_mesh.x);
}

glm::vec3 NavMeshAgent::destination() const {
    return has_destination_ || arrived_ ? target_ : object().transform().position();
}

void NavMeshAgent::stop() {
    stopped_ = true;
    push_parameters();
}

void NavMeshAgent::resume() {
    stopped_ = false;
    push_parameters();
}

void NavMeshAgent::reset_path() {
    if (world_ && crowd_index_ >= 0) world_->crowd()->resetMoveTarget(crowd_index_);
    forget_path();
    push_parameters();
}

bool NavMeshAgent::has_path() const {
    return has_destination_ && path_known_ && crowd_index_ >= 0;
}

bool NavMeshAgent::path_pending() const {
    if (!has_destination_ || crowd_index_ < 0) return false;
    return pending_state(world_->crowd()->getAgent(crowd_index_)->targetState);
}

bool NavMeshAgent::path_partial() const {
    return has_path() && world_->crowd()->getAgent(crowd_index_)->partial;
}

float NavMeshAgent::path_length_now() const {
    // Steps are what carry the agent along its corridor, so the step count is the cache key;
    // length_step_ starts at UINT64_MAX, which forces the first measurement.
    if (length_step_ != world_->step_count()) {
        length_ = world_->corridor_length(crowd_index_);
        length_step_ = world_->step_count();
    }
    return length_;
}

float NavMeshAgent::remaining_distance() const {
    // Tested first because arrival also clears has_destination_: the distance left at that moment,
    // say 0.04 m, would otherwise read as 0.
    if (arrived_) return arrived_length_;
    if (!has_destination_) return 0.f;
    if (crowd_index_ < 0 || !path_known_ || path_pending()) return std::numeric_limits<float>::infinity();
    return path_length_now();
}

glm::vec3 NavMeshAgent::velocity() const {
    if (!world_ || crowd_index_ < 0) return glm::vec3(0.f);
    return vec(world_->crowd()->getAgent(crowd_index_)->vel);
}

bool NavMeshAgent::warp(glm::vec3 position) {
    attach();
    if (!world_ || !world_->crowd()) return false;
    dtPolyRef ref = 0;
    // The search starts at the feet, base_offset below the pivot, and comes before unplace() so
    // that a failure leaves the agent and its path as they were.
    glm::vec3 feet = position - glm::vec3(0.f, base_offset, 0.f), on_mesh;
    world_->query()->findNearestPoly(&feet.x, &world_->settings().placement_extents.x, &world_->filter(),
                                     &ref, &on_mesh.x);
    if (!ref) return false;
    world_->unplace(*this);
    forget_path();
    object().transform().set_position(on_mesh + glm::vec3(0.f, base_offset, 0.f));
    return world_->place(*this, object().transform().position());
}

void NavMeshAgent::update() {
    attach();
    if (!world_) return;
    const Time& t = time();
    world_->step_frame(t.frame_count, t.delta);
    if (crowd_index_ < 0) return;

    const glm::vec3 pos = object().transform().position();
    const glm::vec3 moved = pos - written_;
    if (glm::dot(moved, moved) > moved_from_outside * moved_from_outside) {
        // Someone put the object somewhere: the agent goes there and heads on from it.
        world_->unplace(*this);
        // place() enters the crowd without a target, so the destination has to be requested again.
        // It also sends the current settings, so returning before push_parameters() loses nothing.
        if (world_->place(*this, pos)) request_again();
        return;
    }
    follow_crowd(t.delta);
    push_parameters();
}

void NavMeshAgent::follow_crowd(float dt) {
    const dtCrowdAgent* ag = world_->crowd()->getAgent(crowd_index_);
    if (has_destination_) {
        const unsigned char s = ag->targetState;
        if (s == DT_CROWDAGENT_TARGET_FAILED) {
            path_known_ = false;
        } else if (s == DT_CROWDAGENT_TARGET_VALID || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                   s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH) {
            // While a full plan is awaited the corridor already holds a first, possibly partial
            // route, so there is a path to follow. Arrival is judged only on a VALID one, since
            // the early route may end short.
            path_known_ = true;
            if (s == DT_CROWDAGENT_TARGET_VALID) arrive_or_brake();
        }
    }

    Transform& tr = object().transform();
    tr.set_position(vec(ag->npos) + glm::vec3(0.f, base_offset, 0.f));
    // Read back from the transform, so that rounding inside it is not mistaken for an outside
    // move.
    written_ = tr.position();

    const glm::vec3 v = vec(ag->vel);
    if (update_rotation && dt > 0 && v.x * v.x + v.z * v.z > 1e-4f) {
        const glm::vec3 fwd = tr.forward();
        const float yaw = std::atan2(fwd.x, fwd.z);
        const float want = std::atan2(v.x, v.z);
        // remainder gives the short way round: from 170 to -170 degrees the raw difference is -340
        // and the turn becomes 20. At 120 degrees per second and a dt of 0.02 the clamp then
        // allows 2.4 of it.
        float turn = std::remainder(want - yaw, 2.f * glm::pi<float>());
        const float step = glm::radians(std::max(angular_speed, 0.f)) * dt;
        turn = std::clamp(turn, -step, step);
        tr.set_rotation(glm::angleAxis(yaw + turn, glm::vec3(0, 1, 0)));
    }
}

// Arrival and braking from the crowd's next few corners. When they reach the end of the
// path their length is exact; otherwise they give a lower bound, and the full corridor is
// measured only when that bound says the end may be near.
void NavMeshAgent::arrive_or_brake() {
    const dtCrowdAgent* ag = world_->crowd()->getAgent(crowd_index_);
    glm::vec3 prev = vec(ag->npos);
    float bound = 0.f;
    for (int i = 0; i < ag->ncorners; ++i) {
        const glm::vec3 c = vec(&ag->cornerVerts[i * 3]);
        bound += glm::distance(prev, c);
        prev = c;
    }
    const bool exact = ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
    if (!exact) bound += glm::distance(prev, vec(ag->corridor.getTarget()));

    const float stop_at = std::max(stopping_distance, 0.f);
    const float accel = std::max(acceleration, 0.01f);
    const float top = std::max(speed, 0.f);
    // Stopping from speed v takes v² / 2a: 3.5 m/s at 8 m/s² needs 12.25 / 16, about 0.77 m, so
    // with no stopping distance the end counts as near from about 0.82 m.
    const float braking_room = auto_braking ? top * top / (2.f * accel) : 0.f;
    const float old_brake = brake_speed_;
    if (bound > stop_at + arrive_slack + braking_room) {
        brake_speed_ = -1.f;
    } else {
        float left = bound;
        if (exact) {
            // The exact length also fills the cache of path_length_now(), which saves measuring
            // the corridor again in this step.
            length_ = bound;
            length_step_ = world_->step_count();
        } else {
            left = path_length_now();
        }
        if (left <= stop_at + arrive_slack) {
            world_->crowd()->resetMoveTarget(crowd_index_);
            has_destination_ = false;
            path_known_ = false;
            arrived_ = true;
            arrived_length_ = left;
            brake_speed_ = -1.f;
        } else if (auto_braking) {
            // The speed from which `acceleration` stops it at the stopping distance.
            brake_speed_ = std::sqrt(2.f * accel * std::max(left - stop_at, 0.f));
        } else {
            brake_speed_ = -1.f;
        }
    }
    if (brake_speed_ != old_brake) push_parameters();
}

namespace {
const ComponentRegistration<NavMeshAgent> reg("NavMeshAgent", [](auto& t) {
    t.field("speed", &NavMeshAgent::speed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("angular_speed", &NavMeshAgent::angular_speed)
        .field("stopping_distance", &NavMeshAgent::stopping_distance)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height)
        .field("auto_braking", &NavMeshAgent::auto_braking)
        .field("update_rotation", &NavMeshAgent::update_rotation)
        .field("base_offset", &NavMeshAgent::base_offset)
        .field("avoidance_quality", &NavMeshAgent::avoidance_quality)
        .op("set_destination", &NavMeshAgent::set_destination)
        .op("warp", &NavMeshAgent::warp)
        .op("stop", &NavMeshAgent::stop)
        .op("resume", &NavMeshAgent::resume)
        .op("reset_path", &NavMeshAgent::reset_path);
});
} // namespace

} // namespace eng
