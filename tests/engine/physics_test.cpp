// Physics through a real engine and its loop: bodies landing, triggers, the layer matrix and
// per-pair ignores, every query, forces, materials, run-time shape changes, and colliders
// torn down from inside their own contact callbacks.
#include "engine/core/Reflection.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/Harness.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace {

// Records every contact callback its object receives.
struct ContactLog : eng::Component {
    struct Entry {
        std::string kind;  // "trigger_enter", "collision_stay", ...
        std::string other; // name of the other collider's object
        glm::vec3 normal{0.f};
        glm::vec3 relative_velocity{0.f};
        size_t contacts = 0;
        eng::Rigidbody* other_body = nullptr;
    };
    std::vector<Entry> log;
    // Runs inside the callback, after it is logged.
    std::function<void(ContactLog&, const std::string& kind, eng::Collider& other)> react;

    void note(const std::string& kind, eng::Collider& other, const eng::Collision* c = nullptr) {
        Entry e{kind, other.object().name()};
        if (c) {
            e.normal = c->normal;
            e.relative_velocity = c->relative_velocity;
            e.contacts = c->contacts.size();
            e.other_body = c->rigidbody;
        }
        log.push_back(e);
        if (react) react(*this, kind, other);
    }
    void on_trigger_enter(eng::Collider& o) override { note("trigger_enter", o); }
    void on_trigger_stay(eng::Collider& o) override { note("trigger_stay", o); }
    void on_trigger_exit(eng::Collider& o) override { note("trigger_exit", o); }
    void on_collision_enter(const eng::Collision& c) override { note("collision_enter", *c.collider, &c); }
    void on_collision_stay(const eng::Collision& c) override { note("collision_stay", *c.collider, &c); }
    void on_collision_exit(const eng::Collision& c) override { note("collision_exit", *c.collider, &c); }

    int count(const std::string& kind, const std::string& other = "") const {
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const Entry& e) {
            return e.kind == kind && (other.empty() || e.other == other);
        }));
    }
    const Entry* first(const std::string& kind) const {
        for (const Entry& e : log)
            if (e.kind == kind) return &e;
        return nullptr;
    }
};
const eng::ComponentRegistration<ContactLog> contact_log_reg("PhysicsContactLog", [](auto&) {});

// Holds a body's horizontal velocity at a target by velocity changes every physics step,
// the way a walking character is driven.
struct Walker : eng::Component {
    glm::vec3 target{0.f};
    float max_change = 5.f;
    void fixed_update() override {
        auto* rb = get_component<eng::Rigidbody>();
        glm::vec3 change = target - rb->velocity();
        change.x = std::clamp(change.x, -max_change, max_change);
        change.z = std::clamp(change.z, -max_change, max_change);
        change.y = 0;
        rb->add_force(change, eng::ForceMode::velocity_change);
    }
};
const eng::ComponentRegistration<Walker> walker_reg("PhysicsTestWalker", [](auto&) {});

eng::EngineConfig one_step_per_frame() {
    eng::EngineConfig c;
    c.frame_step = 0.02f; // the default fixed step: every frame runs exactly one physics step
    return c;
}

struct PhysicsTest : ::testing::Test {
    test::Harness h{one_step_per_frame()};
    eng::Scene* scene = nullptr;

    void SetUp() override { scene = &h.load_text(R"({"objects": []})"); }

    eng::PhysicsWorld& world() { return h.engine.physics(); }

    eng::SceneObject* make(const std::string& name, glm::vec3 position, int layer = 0,
                           eng::SceneObject* parent = nullptr) {
        eng::SceneObject* o = scene->create_object(name, parent);
        o->transform().local_position = position;
        o->set_layer(layer);
        return o;
    }
    eng::BoxCollider* box(eng::SceneObject* o, glm::vec3 size, bool trigger = false) {
        auto* c = o->add_component<eng::BoxCollider>();
        c->size = size;
        c->is_trigger = trigger;
        return c;
    }
    eng::SphereCollider* sphere(eng::SceneObject* o, float radius, bool trigger = false) {
        auto* c = o->add_component<eng::SphereCollider>();
        c->radius = radius;
        c->is_trigger = trigger;
        return c;
    }
    eng::Rigidbody* body(eng::SceneObject* o, float mass = 1.f, bool gravity = true) {
        auto* rb = o->add_component<eng::Rigidbody>();
        rb->mass = mass;
        rb->use_gravity = gravity;
        return rb;
    }
    ContactLog* log(eng::SceneObject* o) { return o->add_component<ContactLog>(); }
    // A 20 x 1 x 20 slab whose top is at y = 0.
    eng::SceneObject* floor(const std::string& name = "Floor", int layer = 0) {
        eng::SceneObject* o = make(name, {0, -0.5f, 0}, layer);
        box(o, {20, 1, 20});
        return o;
    }
    eng::SceneObject* ball(const std::string& name, glm::vec3 position, float radius = 0.5f, int layer = 0) {
        eng::SceneObject* o = make(name, position, layer);
        sphere(o, radius);
        body(o);
        return o;
    }
    void steps(int n) { h.frames(n); }
};

// ---- bodies ---------------------------------------------------------------------------

TEST_F(PhysicsTest, FallingBodyLandsOnStaticBoxFromASceneFile) {
    h.load_text(R"({"objects": [
        {"name": "Ground", "components": [{"type": "BoxCollider", "size": [10, 1, 10]},
                                          {"type": "PhysicsContactLog"}]},
        {"name": "Ball", "position": [0, 5, 0], "components": [
            {"type": "SphereCollider", "radius": 0.5, "material": {"bounciness": 0, "friction_combine": 3}},
            {"type": "Rigidbody", "mass": 2, "angular_drag": 0.5},
            {"type": "PhysicsContactLog"}]}
    ]})");
    eng::SceneObject* ball = h.find("Ball");
    auto* rb = ball->get_component<eng::Rigidbody>();
    auto* col = ball->get_component<eng::SphereCollider>();
    ASSERT_TRUE(rb && col);
    EXPECT_FLOAT_EQ(rb->mass, 2.f);
    EXPECT_EQ(col->material.friction_combine, eng::CombineRule::maximum);
    EXPECT_EQ(col->attached_rigidbody(), rb);
    EXPECT_EQ(h.find("Ground")->get_component<eng::BoxCollider>()->attached_rigidbody(), nullptr);
    EXPECT_EQ(world().static_collider_count(), 1);
    EXPECT_EQ(world().body_count(), 1);

    // Free fall, integrated step by step: y(n) = y0 - g dt^2 n (n + 1) / 2.
    steps(25);
    EXPECT_NEAR(ball->transform().position().y, 5.f - 9.81f * 0.0004f * 25 * 26 / 2, 0.01f);
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.5f, 0.01f);

    steps(150);
    EXPECT_NEAR(ball->transform().position().y, 1.f, 0.03f); // resting on the top face at 0.5
    EXPECT_NEAR(glm::length(rb->velocity()), 0.f, 0.05f);

    auto* ball_log = ball->get_component<ContactLog>();
    auto* ground_log = h.find("Ground")->get_component<ContactLog>();
    EXPECT_EQ(ball_log->count("collision_enter", "Ground"), 1);
    EXPECT_EQ(ground_log->count("collision_enter", "Ball"), 1);
    EXPECT_EQ(ball_log->count("collision_exit"), 0);
    EXPECT_GT(ball_log->count("collision_stay", "Ground"), 10);
    const ContactLog::Entry* hit = ball_log->first("collision_enter");
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->normal.y, 1.f, 1e-3f);   // from the ground towards the ball
    EXPECT_GT(hit->relative_velocity.y, 7.f); // the ground came up at the ball at about 8.3 m/s
    EXPECT_GE(hit->contacts, 1u);
    EXPECT_EQ(hit->other_body, nullptr); // the ground is static
    const ContactLog::Entry* seen = ground_log->first("collision_enter");
    EXPECT_NEAR(seen->normal.y, -1.f, 1e-3f);
    EXPECT_EQ(seen->other_body, rb);
}

TEST_F(PhysicsTest, CollidersOnChildObjectsMoveWithTheirBodyAndWriteBackThePose) {
    floor();
    eng::SceneObject* root = make("Crate", {0, 3, 0});
    body(root, 4.f)->freeze_rotation = true;
    eng::SceneObject* left = make("Left", {-1, 0, 0}, 0, root);
    eng::SceneObject* right = make("Right", {1, 0, 0}, 5, root);
    box(left, {1, 1, 1});
    box(right, {1, 1, 1});
    steps(100);
    // Both halves stand on the floor: the root settles at half a box above it.
    EXPECT_NEAR(root->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(right->transform().position().x, 1.f, 1e-3f);
    EXPECT_EQ(right->get_component<eng::BoxCollider>()->attached_rigidbody(),
              root->get_component<eng::Rigidbody>());
    EXPECT_EQ(world().body_count(), 1);

    // A ray finds the very child collider it crosses, with the child's layer.
    eng::RaycastHit hit;
    ASSERT_TRUE(world().raycast({1, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.object, right);
    EXPECT_EQ(hit.rigidbody, root->get_component<eng::Rigidbody>());
    ASSERT_TRUE(world().raycast({1, 5, 0}, {0, -1, 0}, hit, 100.f, ~(1 << 5)));
    EXPECT_EQ(hit.object->name(), "Floor"); // the right half's layer is masked out
}

TEST_F(PhysicsTest, NestedBodiesParentsAndKinematicSwitchesKeepPosesRight) {
    floor();
    // A body below another body, as ragdoll bones are: poses are written parents first,
    // so the child lands where it is, not shifted by its parent's move.
    eng::SceneObject* hips = make("Hips", {0, 3, 0});
    box(hips, {1, 1, 1});
    auto* hips_body = body(hips);
    hips_body->is_kinematic = true;
    eng::SceneObject* leg = make("Leg", {3, 0, 0}, 0, hips);
    box(leg, {1, 1, 1});
    auto* leg_body = body(leg);
    leg_body->is_kinematic = true;
    steps(10);
    EXPECT_NEAR(hips->transform().position().y, 3.f, 1e-4f); // kinematic: held in place
    EXPECT_NEAR(leg->transform().position().y, 3.f, 1e-4f);
    hips_body->is_kinematic = false; // the ragdoll goes limp
    leg_body->is_kinematic = false;
    steps(150);
    EXPECT_NEAR(hips->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(leg->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(leg->transform().position().x, 3.f, 0.05f);

    // A body under a moving object is carried with it, as a player standing on a platform.
    eng::SceneObject* platform = make("Platform", {10, 0.25f, 0});
    box(platform, {4, 0.5f, 4});
    auto* lift = body(platform);
    lift->is_kinematic = true;
    eng::SceneObject* rider = make("Rider", {0, 0.75f, 0}, 0, platform);
    auto* feet = box(rider, {0.5f, 1, 0.5f});
    feet->material.static_friction = feet->material.dynamic_friction = 0.f; // only the parent carries it
    feet->material.friction_combine = eng::CombineRule::minimum;
    body(rider)->freeze_rotation = true;
    steps(10);
    for (int i = 0; i < 40; ++i) {
        lift->move_position(platform->transform().position() + glm::vec3(0.05f, 0, 0));
        steps(1);
    }
    EXPECT_NEAR(platform->transform().position().x, 12.f, 1e-3f);
    EXPECT_NEAR(rider->transform().position().x, 12.f, 0.02f);
    EXPECT_NEAR(rider->transform().position().y, 1.f, 0.03f);
}

TEST_F(PhysicsTest, VelocityChangesDriveACapsuleRegardlessOfMass) {
    floor();
    struct Case {
        float mass;
    };
    for (Case c : {Case{1.f}, Case{70.f}}) {
        SCOPED_TRACE(c.mass);
        eng::SceneObject* player = make("Player", {0, 1.05f, 0});
        auto* capsule = player->add_component<eng::CapsuleCollider>();
        capsule->radius = 0.5f;
        capsule->height = 2.f;
        // Frictionless, as a walking body is while it moves, so the step does not eat into
        // the speed the changes set.
        capsule->material.static_friction = capsule->material.dynamic_friction = 0.f;
        capsule->material.friction_combine = eng::CombineRule::minimum;
        auto* rb = body(player, c.mass);
        rb->freeze_rotation = true;
        steps(10);
        rb->add_force({0, 2, 0}, eng::ForceMode::velocity_change); // one change: exactly 2 m/s up
        EXPECT_NEAR(rb->velocity().y, 2.f, 0.05f);
        auto* walker = player->add_component<Walker>();
        walker->target = {4, 0, 0};
        steps(60);
        EXPECT_NEAR(rb->velocity().x, 4.f, 0.05f);
        EXPECT_NEAR(player->transform().position().y, 1.f, 0.05f); // standing on the floor again
        glm::quat r = player->transform().rotation();
        EXPECT_NEAR(std::abs(r.w), 1.f, 1e-4f); // frozen rotation: still upright
        // An impulse changes the velocity by impulse / mass.
        walker->set_enabled(false);
        glm::vec3 before = rb->velocity();
        rb->add_force({0, 0, 3.f * c.mass}, eng::ForceMode::impulse);
        EXPECT_NEAR(rb->velocity().z - before.z, 3.f, 1e-3f);
        scene->destroy(*player);
        steps(1);
    }
}

TEST_F(PhysicsTest, ExplosionForceFallsOffLinearlyToTheRadius) {
    struct Case {
        float distance;
        float expected_speed; // force 12 impulse, radius 4, mass 2
    };
    const Case cases[] = {{1.f, 4.5f}, {2.f, 3.f}, {3.f, 1.5f}, {5.f, 0.f}};
    std::vector<eng::Rigidbody*> bodies;
    for (size_t i = 0; i < std::size(cases); ++i) {
        eng::SceneObject* o = make("Barrel" + std::to_string(i), {cases[i].distance, 0, i * 20.f});
        sphere(o, 0.25f);
        bodies.push_back(body(o, 2.f, false));
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].distance);
        bodies[i]->add_explosion_force(12.f, {0, 0, i * 20.f}, 4.f, 0.f, eng::ForceMode::impulse);
        glm::vec3 v = bodies[i]->velocity();
        EXPECT_NEAR(glm::length(v), cases[i].expected_speed, 1e-3f);
        if (cases[i].expected_speed > 0) {
            EXPECT_NEAR(v.x / glm::length(v), 1.f, 1e-4f); // straight away
        }
    }
    // The upward modifier pushes from below the centre, so a body level with it is lifted.
    bodies[0]->set_velocity({0, 0, 0});
    bodies[0]->add_explosion_force(12.f, {0, 0, 0}, 4.f, 1.f, eng::ForceMode::impulse);
    glm::vec3 v = bodies[0]->velocity();
    EXPECT_GT(v.y, 0.f);
    EXPECT_NEAR(v.y / v.x, 1.f, 1e-3f); // from (0, -1, 0) to (1, 0, 0)
    EXPECT_NEAR(glm::length(v), 4.5f, 1e-3f);
}

TEST_F(PhysicsTest, KinematicBodiesFollowTheirTransformAndMovePositionCarriesVelocity) {
    floor();
    eng::SceneObject* pusher = make("Pusher", {-3, 0.5f, 0});
    box(pusher, {1, 1, 1});
    auto* k = body(pusher);
    k->is_kinematic = true;
    eng::SceneObject* crate = make("Crate", {0, 0.5f, 0});
    box(crate, {1, 1, 1});
    body(crate, 1.f);
    steps(5);
    // Driving the kinematic body into the crate pushes it.
    for (int i = 0; i < 50; ++i) {
        k->move_position(pusher->transform().position() + glm::vec3(0.1f, 0, 0));
        steps(1);
    }
    EXPECT_NEAR(pusher->transform().position().x, 2.f, 1e-3f);
    EXPECT_GT(crate->transform().position().x, 2.4f);
    EXPECT_NEAR(k->velocity().x, 5.f, 1e-3f); // 0.1 m per 0.02 s step
    // Setting the Transform teleports it.
    pusher->transform().local_position = {10, 0.5f, 10};
    steps(1);
    EXPECT_NEAR(k->position().x, 10.f, 1e-4f);
    EXPECT_NEAR(glm::length(k->velocity()), 0.f, 1e-4f); // a jump carries no velocity
}

// ---- triggers, layers and ignores ------------------------------------------------------

TEST_F(PhysicsTest, TriggersReportEnterStayAndExitOnceEachForEveryKindOfMover) {
    struct Case {
        const char* mover;
        bool expect_events;
    };
    const Case cases[] = {{"dynamic", true}, {"kinematic", true}, {"static", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mover);
        eng::SceneObject* zone = make("Zone", {0, 0, 0});
        box(zone, {2, 2, 2}, true);
        ContactLog* zone_log = log(zone);
        eng::SceneObject* mover = make("Mover", {-4, 0, 0});
        sphere(mover, 0.5f);
        ContactLog* mover_log = log(mover);
        eng::Rigidbody* rb = nullptr;
        if (std::string(c.mover) != "static") {
            rb = body(mover, 1.f, false);
            rb->is_kinematic = std::string(c.mover) == "kinematic";
        }
        for (int i = 0; i < 80; ++i) { // 0.1 m a step, through the zone and out
            if (rb && !rb->is_kinematic)
                rb->set_velocity({5, 0, 0});
            else
                mover->transform().local_position.x += 0.1f;
            steps(1);
        }
        EXPECT_GT(mover->transform().position().x, 3.5f); // nothing stopped it
        int expected = c.expect_events ? 1 : 0;
        EXPECT_EQ(zone_log->count("trigger_enter", "Mover"), expected);
        EXPECT_EQ(zone_log->count("trigger_exit", "Mover"), expected);
        EXPECT_EQ(mover_log->count("trigger_enter", "Zone"), expected);
        EXPECT_EQ(mover_log->count("trigger_exit", "Zone"), expected);
        EXPECT_EQ(zone_log->count("collision_enter"), 0);
        if (c.expect_events) {
            // Inside from x = -1.5 to 1.5: about thirty steps of stay between enter and exit.
            EXPECT_NEAR(zone_log->count("trigger_stay", "Mover"), 29, 2);
            EXPECT_EQ(zone_log->log.front().kind, "trigger_enter");
            EXPECT_EQ(zone_log->log.back().kind, "trigger_exit");
        }
        scene->destroy(*zone);
        scene->destroy(*mover);
        steps(1);
    }
}

TEST_F(PhysicsTest, LayerMatrixAndPerPairIgnoresDecideWhatTouches) {
    world().ignore_layer_collision(8, 0);
    EXPECT_TRUE(world().layer_collision_ignored(0, 8)); // symmetric
    EXPECT_FALSE(world().layer_collision_ignored(8, 8));
    eng::SceneObject* ground = floor();
    eng::SceneObject* ghost = ball("Ghost", {-3, 1, 0}, 0.5f, 8);
    eng::SceneObject* solid = ball("Solid", {0, 1, 0}, 0.5f, 9);
    eng::SceneObject* ignored = ball("Ignored", {3, 1, 0}, 0.5f, 0);
    eng::SceneObject* resting = ball("Resting", {6, 0.5f, 0}, 0.5f, 0);
    ContactLog* resting_log = log(resting);
    eng::SceneObject* sitting = ball("Sitting", {-6, 0.5f, 0}, 0.5f, 10);
    ContactLog* sitting_log = log(sitting);
    world().ignore_collision(*ignored->get_component<eng::Collider>(),
                             *ground->get_component<eng::Collider>());
    EXPECT_TRUE(world().collision_ignored(*ground->get_component<eng::Collider>(),
                                          *ignored->get_component<eng::Collider>()));
    steps(50);
    EXPECT_LT(ghost->transform().position().y, -2.f);
    EXPECT_NEAR(solid->transform().position().y, 0.5f, 0.03f);
    EXPECT_LT(ignored->transform().position().y, -2.f);
    EXPECT_NEAR(resting->transform().position().y, 0.5f, 0.03f);
    EXPECT_EQ(resting_log->count("collision_enter", "Floor"), 1);

    // Changing the matrix, or a layer, while touching ends the contact: the resting balls
    // drop through.
    EXPECT_EQ(sitting_log->count("collision_enter", "Floor"), 1);
    world().ignore_layer_collision(10, 0);
    resting->set_layer(3);
    world().ignore_layer_collision(3, 0);
    steps(30);
    EXPECT_LT(sitting->transform().position().y, -0.5f);
    EXPECT_EQ(sitting_log->count("collision_exit", "Floor"), 1);
    EXPECT_LT(resting->transform().position().y, -0.5f);
    EXPECT_EQ(resting_log->count("collision_exit", "Floor"), 1);

    // A per-pair ignore survives the collider being switched off and on.
    auto* ignored_collider = ignored->get_component<eng::Collider>();
    ignored->transform().local_position = {3, 1, 0};
    ignored->get_component<eng::Rigidbody>()->set_velocity({0, 0, 0});
    ignored_collider->set_enabled(false);
    ignored_collider->set_enabled(true);
    steps(50);
    EXPECT_LT(ignored->transform().position().y, -2.f);
    // Lifting the ignore lets it land again.
    world().ignore_collision(*ignored_collider, *ground->get_component<eng::Collider>(), false);
    ignored->transform().local_position = {3, 1, 0};
    ignored->get_component<eng::Rigidbody>()->set_velocity({0, 0, 0});
    steps(50);
    EXPECT_NEAR(ignored->transform().position().y, 0.5f, 0.03f);
}

// ---- queries ----------------------------------------------------------------------------

TEST_F(PhysicsTest, RaycastFindsTheClosestAndRaycastAllEveryHitInOrder) {
    box(make("Near", {0, 0, 5}, 1), {1, 1, 1});
    box(make("Zone", {0, 0, 7}, 2), {1, 1, 1}, true);
    box(make("Middle", {0, 0, 10}, 3), {1, 1, 1});
    box(make("Far", {0, 0, 15}, 4), {1, 1, 1});
    eng::PhysicsWorld& w = world();

    eng::RaycastHit hit;
    ASSERT_TRUE(w.raycast({0, 0, 0}, {0, 0, 2}, hit)); // direction need not be unit length
    EXPECT_EQ(hit.object->name(), "Near");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);
    EXPECT_EQ(hit.rigidbody, nullptr);

    ASSERT_TRUE(w.raycast({0, 0, 0}, {0, 0, 1}, hit, 100.f, ~(1 << 1)));
    EXPECT_EQ(hit.object->name(), "Zone"); // triggers count by default
    ASSERT_TRUE(w.raycast({0, 0, 0}, {0, 0, 1}, hit, 100.f, ~(1 << 1), eng::QueryTriggers::ignore));
    EXPECT_EQ(hit.object->name(), "Middle");
    w.queries_hit_triggers = false;
    ASSERT_TRUE(w.raycast({0, 0, 0}, {0, 0, 1}, hit, 100.f, ~(1 << 1)));
    EXPECT_EQ(hit.object->name(), "Middle");
    ASSERT_TRUE(w.raycast({0, 0, 0}, {0, 0, 1}, hit, 100.f, ~(1 << 1), eng::QueryTriggers::collide));
    EXPECT_EQ(hit.object->name(), "Zone");
    EXPECT_FALSE(w.raycast({0, 0, 0}, {0, 0, 1}, 4.4f)); // too short
    EXPECT_FALSE(w.raycast({0, 0, 5}, {0, 0, -1}));      // starts inside Near, nothing behind

    std::vector<eng::RaycastHit> all;
    EXPECT_EQ(w.raycast_all({0, 0, 0}, {0, 0, 1}, all, 100.f, -1, eng::QueryTriggers::collide), 4);
    std::vector<std::string> names;
    for (auto& a : all)
        names.push_back(a.object->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Near", "Zone", "Middle", "Far"}));
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_LT(all[i - 1].distance, all[i].distance);
    const auto& masked = w.raycast_all({0, 0, 20}, {0, 0, -1}, 100.f, (1 << 1) | (1 << 4));
    ASSERT_EQ(masked.size(), 2u);
    EXPECT_EQ(masked[0].object->name(), "Far");
    EXPECT_EQ(masked[1].object->name(), "Near");

    EXPECT_FALSE(w.linecast({0, 0, 0}, {0, 0, 4}));
    ASSERT_TRUE(w.linecast({0, 0, 20}, {0, 0, 0}, hit));
    EXPECT_EQ(hit.object->name(), "Far");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_FALSE(w.raycast({0, 0, 0}, {0, 0, 0})); // no direction, no ray

    // Capsules and meshes: an upright pole, and a ramp rising 1 m over 2 m along +Z.
    make("Pole", {-5, 0, 0}, 5)->add_component<eng::CapsuleCollider>();
    auto* ramp = make("Ramp", {5, 0, 0}, 6)->add_component<eng::MeshCollider>();
    ramp->primitive = "ramp";
    ramp->size = {2, 1, 2};
    ASSERT_TRUE(w.raycast({-5, 0, 5}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.object->name(), "Pole");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, 1.f, 1e-3f);
    ASSERT_TRUE(w.raycast({5, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.object->name(), "Ramp");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f); // halfway up the slope
    EXPECT_NEAR(hit.normal.y, 2 / std::sqrt(5.f), 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1 / std::sqrt(5.f), 1e-3f);
    ASSERT_TRUE(w.raycast({5, -1, 0}, {0, 1, 0}, hit)); // from below, onto its floor
    EXPECT_NEAR(hit.distance, 1.f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, -1.f, 1e-3f);
    EXPECT_FALSE(w.raycast({5, 0.2f, 0}, {0, 1, 0})); // from inside the closed mesh
}

TEST_F(PhysicsTest, SphereAndCapsuleCastsStopWhereTheShapeTouches) {
    floor();
    box(make("Wall", {0, 1, 5.5f}, 2), {4, 2, 1}); // front face at z = 5
    eng::PhysicsWorld& w = world();
    eng::RaycastHit hit;

    ASSERT_TRUE(w.sphere_cast({0, 1, 0}, 0.5f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.object->name(), "Wall");
    EXPECT_NEAR(hit.distance, 4.5f, 0.02f);
    EXPECT_NEAR(hit.normal.z, -1.f, 1e-2f);
    EXPECT_NEAR(hit.point.z, 5.f, 0.02f);
    EXPECT_FALSE(w.sphere_cast({0, 1, 0}, 0.5f, {0, 0, 1}, hit, 4.4f));
    EXPECT_FALSE(w.sphere_cast({0, 1, 0}, 0.5f, {0, 0, 1}, hit, 100.f, ~(1 << 2)));

    // Down onto the floor; a sweep that starts touching the floor ignores it.
    ASSERT_TRUE(w.sphere_cast({0, 3, 0}, 0.5f, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.distance, 2.5f, 0.02f);
    EXPECT_NEAR(hit.normal.y, 1.f, 1e-2f);
    EXPECT_FALSE(w.sphere_cast({0, 0.3f, 0}, 0.5f, {0, -1, 0}, hit, 2.f));

    // An upright capsule: end spheres at 0.5 and 1.5 above the floor.
    ASSERT_TRUE(w.capsule_cast({0, 0.6f, 0}, {0, 1.6f, 0}, 0.5f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.object->name(), "Wall");
    EXPECT_NEAR(hit.distance, 4.5f, 0.02f);
    // Lying along X and only partly in front of the wall, it still meets its face.
    ASSERT_TRUE(w.capsule_cast({4, 1, 0}, {1, 1, 0}, 0.5f, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 0.02f);
    // Above the wall it passes.
    EXPECT_FALSE(w.capsule_cast({0, 3, 0}, {0, 4, 0}, 0.4f, {0, 0, 1}, hit, 10.f));
}

TEST_F(PhysicsTest, OverlapSphereAndCheckCapsuleFindWhatIsInside) {
    box(make("Crate", {1.5f, 0, 0}, 1), {1, 1, 1});    // its near face 1 m away
    sphere(make("Zone", {0, 0, 1.5f}, 2), 0.6f, true); // 0.9 m away
    box(make("Distant", {4, 0, 0}, 1), {1, 1, 1});
    eng::SceneObject* car = make("Car", {0, 0, -3}); // a body with two parts
    body(car, 1.f, false);
    box(make("Bonnet", {0, 0, 1.2f}, 3, car), {1, 1, 1});
    box(make("Boot", {0, 0, -1.2f}, 3, car), {1, 1, 1});
    auto* ramp = make("Ramp", {-2.5f, 0, 0}, 4)->add_component<eng::MeshCollider>();
    ramp->primitive = "ramp";
    ramp->size = {1, 1, 1};
    eng::PhysicsWorld& w = world();

    auto names = [](const std::vector<eng::Collider*>& cs) {
        std::vector<std::string> out;
        for (auto* c : cs)
            out.push_back(c->object().name());
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(names(w.overlap_sphere({0, 0, 0}, 1.1f)), (std::vector<std::string>{"Crate", "Zone"}));
    EXPECT_EQ(names(w.overlap_sphere({0, 0, 0}, 1.1f, -1, eng::QueryTriggers::ignore)),
              (std::vector<std::string>{"Crate"}));
    EXPECT_EQ(names(w.overlap_sphere({0, 0, 0}, 0.8f)), std::vector<std::string>{});
    EXPECT_EQ(names(w.overlap_sphere({0, 0, -3}, 1.f)), (std::vector<std::string>{"Bonnet", "Boot"}));
    std::vector<eng::Collider*> mine;
    EXPECT_EQ(w.overlap_sphere({0, 0, -1.5f}, 0.2f, mine), 1); // the bonnet reaches from -2.3 to -1.3
    EXPECT_EQ(mine[0]->object().name(), "Bonnet");
    EXPECT_EQ(w.overlap_sphere({0, 0, 0}, 10.f, mine, 1 << 1), 2); // Crate and Distant only

    // The ramp: hollow triangles, touched only where the sphere reaches a face.
    EXPECT_EQ(names(w.overlap_sphere({-2.5f, 1.1f, 0.5f}, 0.15f)), (std::vector<std::string>{"Ramp"}));
    EXPECT_EQ(names(w.overlap_sphere({-2.5f, 1.1f, -0.5f}, 0.15f)), std::vector<std::string>{});

    EXPECT_TRUE(w.check_capsule({0, -2, 0}, {0, 2, 0}, 0.95f)); // the zone, 0.9 m away
    EXPECT_FALSE(w.check_capsule({0, -2, 0}, {0, 2, 0}, 0.95f, 1 << 1));
    EXPECT_FALSE(w.check_capsule({0, 3, 0}, {0, 5, 0}, 0.5f));
    EXPECT_TRUE(w.check_capsule({0, 0, -0.5f}, {0, 0, -1.0f}, 0.35f)); // reaches the bonnet at -1.3
}

// ---- materials and shapes ---------------------------------------------------------------

TEST_F(PhysicsTest, FrictionAndBounceFollowTheCombineRules) {
    using R = eng::CombineRule;
    struct Case {
        float friction;
        R rule;
        float combined; // with the floor's 0.6
    };
    const Case cases[] = {{0.2f, R::average, 0.4f},
                          {0.2f, R::maximum, 0.6f},
                          {0.2f, R::minimum, 0.2f},
                          {0.2f, R::multiply, 0.12f}};
    eng::SceneObject* ground = floor();
    auto* floor_collider = ground->get_component<eng::BoxCollider>();
    floor_collider->material.static_friction = floor_collider->material.dynamic_friction = 0.6f;
    float lane = -8;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.rule));
        eng::SceneObject* slider = make("Slider", {-8, 0.25f, lane});
        auto* b = box(slider, {1, 0.5f, 1});
        b->material.static_friction = b->material.dynamic_friction = c.friction;
        b->material.friction_combine = c.rule;
        auto* rb = body(slider);
        rb->freeze_rotation = true;
        steps(5);
        rb->set_velocity({4, 0, 0});
        steps(200);
        // Sliding to rest from v: d = v^2 / (2 mu g).
        float expected = 16.f / (2 * c.combined * 9.81f);
        EXPECT_NEAR(slider->transform().position().x + 8.f, expected, expected * 0.12f);
        lane += 4;
    }

    // Bounce: the floor keeps nothing, the ball 0.8; the maximum rule keeps 0.8.
    for (R rule : {R::average, R::maximum}) {
        SCOPED_TRACE(static_cast<int>(rule));
        eng::SceneObject* o = ball("Bouncer", {9, 2.5f, 9});
        auto* s = o->get_component<eng::SphereCollider>();
        s->material.bounciness = 0.8f;
        s->material.bounce_combine = rule;
        float top = 0;
        bool landed = false;
        for (int i = 0; i < 120; ++i) {
            steps(1);
            float y = o->transform().position().y;
            if (!landed && y < 0.6f) landed = true;
            if (landed) top = std::max(top, y - 0.5f);
        }
        // Dropped from 2 m above the floor: the rebound rises about e^2 * 2.
        if (rule == R::maximum)
            EXPECT_NEAR(top, 0.64f * 2.f, 0.35f);
        else
            EXPECT_LT(top, 0.5f);
        scene->destroy(*o);
        steps(1);
    }
}

TEST_F(PhysicsTest, ShapeSizesChangeAtRunTime) {
    floor();
    eng::SceneObject* o = ball("Ball", {0, 0.5f, 0});
    auto* s = o->get_component<eng::SphereCollider>();
    steps(20);
    EXPECT_NEAR(o->transform().position().y, 0.5f, 0.02f);
    s->radius = 1.f; // a plain field write, picked up before the next step
    steps(60);
    EXPECT_NEAR(o->transform().position().y, 1.f, 0.03f);

    // A trigger grown with the setter counts at once for queries, and at the next step
    // for contacts.
    eng::SceneObject* zone = make("Zone", {5, 0.5f, 0});
    auto* area = sphere(zone, 0.5f, true);
    ContactLog* zone_log = log(zone);
    steps(2);
    EXPECT_TRUE(world().overlap_sphere({0, 1, 0}, 0.1f).size() == 1u);
    area->set_radius(5.f);
    auto found = world().overlap_sphere({2, 1, 0}, 0.1f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], area);
    steps(1);
    EXPECT_EQ(zone_log->count("trigger_enter", "Ball"), 1);
    area->set_radius(0.5f);
    steps(1);
    EXPECT_EQ(zone_log->count("trigger_exit", "Ball"), 1);

    // A capsule shortened on a body, as a crouch does: it rests lower.
    eng::SceneObject* p = make("Player", {-5, 1, 0});
    auto* cap = p->add_component<eng::CapsuleCollider>();
    body(p)->freeze_rotation = true;
    steps(30);
    EXPECT_NEAR(p->transform().position().y, 1.f, 0.03f);
    cap->set_height(1.2f);
    steps(40);
    EXPECT_NEAR(p->transform().position().y, 0.6f, 0.03f);
}

TEST_F(PhysicsTest, MovedScenerySleepingBodiesAndLayerChangesArePickedUp) {
    eng::SceneObject* ground = floor();
    eng::SceneObject* o = ball("Ball", {0, 0.5f, 0});
    auto* rb = o->get_component<eng::Rigidbody>();
    steps(200);
    EXPECT_TRUE(rb->is_sleeping());
    // Scenery moved by its Transform is where the next step (or a sync) says.
    eng::SceneObject* pillar = make("Pillar", {10, 1, 0});
    box(pillar, {1, 2, 1});
    steps(1);
    pillar->transform().local_position = {0, 1, 10};
    EXPECT_TRUE(world().raycast({10, 1, -5}, {0, 0, 1})); // not yet seen
    world().sync_transforms();
    EXPECT_FALSE(world().raycast({10, 1, -5}, {0, 0, 1}));
    eng::RaycastHit hit;
    ASSERT_TRUE(world().raycast({0, 1, 5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.object, pillar);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    // A layer change is followed.
    pillar->set_layer(7);
    steps(1);
    EXPECT_FALSE(world().raycast({0, 1, 5}, {0, 0, 1}, 100.f, ~(1 << 7)));
    // The floor goes away under a sleeping body: it wakes and falls.
    ground->transform().local_position = {0, -10, 0};
    steps(30);
    EXPECT_FALSE(rb->is_sleeping());
    EXPECT_LT(o->transform().position().y, -0.5f);
}

// ---- lifetime -------------------------------------------------------------------------------

TEST_F(PhysicsTest, CollidersDestroyedOrDisabledInsideCallbacksEndTheirContactsSafely) {
    eng::SceneObject* ground = floor();
    ContactLog* ground_log = log(ground);

    // Destroys itself on landing; a second ball destroyed by the first in the same step
    // never reports anything.
    eng::SceneObject* a = ball("A", {0, 1, 0});
    eng::SceneObject* b = ball("B", {2, 1, 0});
    ContactLog* a_log = log(a);
    log(b);
    a_log->react = [&](ContactLog& self, const std::string& kind, eng::Collider&) {
        if (kind != "collision_enter") return;
        self.object().scene().destroy(self.object());
        if (h.find("B")) scene->destroy(*b);
    };
    steps(40);
    EXPECT_EQ(h.find("A"), nullptr);
    EXPECT_EQ(h.find("B"), nullptr);
    EXPECT_EQ(ground_log->count("collision_enter", "A"), 1);
    EXPECT_EQ(ground_log->count("collision_exit", "A"), 1); // when A went, at the end of its frame
    EXPECT_EQ(ground_log->count("collision_enter", "B"), ground_log->count("collision_exit", "B"));
    EXPECT_EQ(ground_log->count("collision_stay", "A"), 0);

    // The other side's callback destroys the object it touched.
    eng::SceneObject* c = ball("C", {-2, 1, 0});
    int c_entered = 0; // counted outside C, which does not outlive the test
    log(c)->react = [&](ContactLog&, const std::string& kind, eng::Collider&) {
        c_entered += kind == "collision_enter";
    };
    ground_log->react = [&](ContactLog&, const std::string& kind, eng::Collider& other) {
        if (kind == "collision_enter" && other.object().name() == "C") scene->destroy(other.object());
    };
    steps(40);
    EXPECT_EQ(h.find("C"), nullptr);
    EXPECT_EQ(ground_log->count("collision_exit", "C"), 1);
    EXPECT_EQ(c_entered, 0); // marked for destruction before its turn

    // Even torn down at once from inside a callback, no listener after it is handed the
    // freed collider.
    ball("F", {-4, 1, 0});
    ContactLog* second = log(ground);
    ground_log->react = [&](ContactLog&, const std::string& kind, eng::Collider& other) {
        if (kind == "collision_enter" && other.object().name() == "F")
            scene->destroy_immediate(other.object());
    };
    steps(40);
    ground_log->react = nullptr;
    EXPECT_EQ(h.find("F"), nullptr);
    EXPECT_EQ(ground_log->count("collision_exit", "F"), 1);
    EXPECT_EQ(second->count("collision_enter", "F"), 0);

    // A trigger switched off from inside an enter: the exit comes at once, the trigger still
    // whole but already out of the world. Whichever side heard the enter hears the exit;
    // a side whose enter was cut short by the other's callback hears nothing at all.
    eng::SceneObject* zone = make("Zone", {5, 0.5f, 0});
    auto* area = box(zone, {2, 1, 2}, true);
    ContactLog* zone_log = log(zone);
    eng::SceneObject* d = ball("D", {5, 3, 0});
    ContactLog* d_log = log(d);
    std::string exit_saw;
    d_log->react = [&](ContactLog&, const std::string& kind, eng::Collider& other) {
        if (kind == "trigger_enter") area->set_enabled(false);
        if (kind == "trigger_exit") exit_saw = other.object().name() + (other.simulated() ? "+" : "-");
    };
    steps(60);
    EXPECT_EQ(d_log->count("trigger_enter", "Zone"), 1);
    EXPECT_EQ(d_log->count("trigger_exit", "Zone"), 1);
    EXPECT_EQ(exit_saw, "Zone-");
    EXPECT_EQ(zone_log->count("trigger_enter", "D"), zone_log->count("trigger_exit", "D"));
    EXPECT_EQ(zone_log->count("trigger_stay") + d_log->count("trigger_stay"), 0);

    eng::SceneObject* late = ball("Late", {5, 3, 3});
    ContactLog* late_log = log(late);
    area->set_enabled(true);
    zone->transform().local_position = {5, 0.5f, 3};
    auto switch_off = [&](ContactLog&, const std::string& kind, eng::Collider&) {
        if (kind == "trigger_enter") area->set_enabled(false);
    };
    zone_log->react = switch_off;
    late_log->react = switch_off;
    steps(60);
    zone_log->react = nullptr;
    int zone_heard = zone_log->count("trigger_enter", "Late"), late_heard = late_log->count("trigger_enter");
    EXPECT_EQ(zone_heard + late_heard, 1);
    EXPECT_EQ(zone_log->count("trigger_exit", "Late"), zone_heard);
    EXPECT_EQ(late_log->count("trigger_exit"), late_heard);

    // An object deactivated while resting: the floor hears the exit, the object nothing.
    EXPECT_EQ(ground_log->count("collision_exit", "D"), 0);
    size_t d_entries = d_log->log.size();
    d->set_active(false);
    EXPECT_EQ(ground_log->count("collision_exit", "D"), 1);
    EXPECT_EQ(d_log->log.size(), d_entries);
    steps(5);
    EXPECT_EQ(ground_log->count("collision_enter", "D"), 1);

    // Unloading the scene with contacts alive tears everything down cleanly.
    ball("E", {0, 0.5f, 0});
    steps(5);
    h.load_text(R"({"objects": []})");
    EXPECT_EQ(world().collider_count(), 0);
    EXPECT_EQ(world().body_count(), 0);
}

TEST_F(PhysicsTest, QueriesAndSteadyStepsDoNotAllocate) {
    floor();
    for (int i = 0; i < 20; ++i)
        box(make("Wall" + std::to_string(i), {i * 2.f - 20, 1, 6}, i % 4), {1, 2, 1});
    sphere(make("Zone", {0, 1, 3}), 1.f, true);
    eng::SceneObject* car = make("Car", {4, 0.5f, 0});
    body(car);
    box(make("Front", {0, 0, 0.6f}, 0, car), {1, 1, 1});
    box(make("Back", {0, 0, -0.6f}, 0, car), {1, 1, 1});
    eng::SceneObject* runner = make("Runner", {0, 1, 3}); // inside the zone, walking slowly
    runner->add_component<eng::CapsuleCollider>();
    auto* runner_body = body(runner);
    runner_body->freeze_rotation = true;
    eng::PhysicsWorld& w = world();

    std::vector<eng::RaycastHit> hits;
    std::vector<eng::Collider*> found;
    hits.reserve(64);
    found.reserve(64);
    eng::RaycastHit hit;
    auto run = [&] {
        for (int i = 0; i < 20; ++i) {
            float x = i - 10.f;
            w.raycast({x, 1, -10}, {0, 0, 1}, hit);
            w.raycast_all({x, 1, -10}, {0, 0, 1}, hits);
            w.raycast_all({x, 1, -10}, {0, 0, 1});
            w.linecast({x, 1, -10}, {x, 1, 10}, hit);
            w.sphere_cast({x, 1, -10}, 0.3f, {0, 0, 1}, hit);
            w.capsule_cast({x, 0.5f, -10}, {x, 1.5f, -10}, 0.3f, {0, 0, 1}, hit);
            w.overlap_sphere({x, 1, 0}, 2.f, found);
            w.overlap_sphere({x, 1, 0}, 2.f);
            w.check_capsule({x, 0.5f, 0}, {x, 1.5f, 0}, 0.5f);
        }
        runner_body->set_velocity({0, 0, 0.5f});
        w.step(0.02f);
        w.dispatch_events();
    };
    for (int i = 0; i < 30; ++i)
        run(); // warm up: buffers grow to their working size
    uint64_t backend_before = eng::PhysicsWorld::backend_allocations();
    long allocations = 0;
    {
        test::AllocationCount counter;
        for (int i = 0; i < 20; ++i)
            run();
        allocations = counter.count();
    }
    if (test::allocation_counting_available()) {
        EXPECT_EQ(allocations, 0);
    }
    EXPECT_EQ(eng::PhysicsWorld::backend_allocations() - backend_before, 0u);
    EXPECT_GT(runner->transform().position().z, 3.3f); // the steps did run
}

} // namespace
