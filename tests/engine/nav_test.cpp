// Navigation through a real engine: a level of a floor, a wall, a ramp up to a platform,
// baked from its colliders; paths, mesh queries, and agents on the crowd.
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavWorld.h"
#include "tests/support/Harness.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <string>

namespace {

// Floor 30 x 30 m with its top at y = 0; a wall 20 m long across z = 0; a platform 2 m high
// at z 9..13 reached by a ramp rising from z = 3; a trigger volume and a loose crate that
// must not cut holes in the floor.
const char* const level = R"({"objects": [
  {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [30, 1, 30]}]},
  {"name": "Wall", "position": [0, 1.5, 0], "components": [{"type": "BoxCollider", "size": [20, 3, 1]}]},
  {"name": "Platform", "position": [0, 1, 11], "components": [{"type": "BoxCollider", "size": [6, 2, 4]}]},
  {"name": "Ramp", "position": [0, 0, 6],
   "components": [{"type": "MeshCollider", "primitive": "ramp", "size": [4, 2, 6]}]},
  {"name": "Trigger", "position": [-12, 1, -8],
   "components": [{"type": "BoxCollider", "size": [2, 2, 2], "is_trigger": true}]},
  {"name": "Crate", "position": [12, 0.5, -8],
   "components": [{"type": "Rigidbody"}, {"type": "BoxCollider", "size": [2, 1, 2]}]}
]})";

struct NavTest : ::testing::Test {
    test::Harness h;
    eng::NavWorld nav; // after the harness, so it goes first and agents see it go

    void SetUp() override {
        h.load_text(level);
        bake();
    }
    void bake() {
        std::string error;
        ASSERT_TRUE(nav.bake_scene(*h.engine.active_scene(), &error)) << error;
    }
    eng::NavMeshAgent* agent_at(glm::vec3 at, const std::string& name = "Agent") {
        eng::SceneObject* o = h.engine.active_scene()->create_object(name);
        o->transform().local_position = at;
        return o->add_component<eng::NavMeshAgent>();
    }
    static glm::vec3 pos(const eng::NavMeshAgent* a) { return a->object().transform().position(); }
    // Frames until `done` holds, at most `seconds` of game time; false on timeout.
    template <class F>
    bool run_until(float seconds, F done) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            h.frames(1);
            if (done()) return true;
        }
        return false;
    }
};

bool inside_wall(glm::vec3 p) {
    return std::abs(p.x) < 10.f && std::abs(p.z) < 0.5f;
}

// Across the ground: the mesh lies a few centimetres above the floor it was baked from.
float ground(glm::vec3 a, glm::vec3 b) {
    return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

TEST_F(NavTest, BakesTheCollidersIntoAWalkableMesh) {
    EXPECT_TRUE(nav.has_mesh());
    EXPECT_GT(nav.stats().polygons, 0);
    EXPECT_GE(nav.stats().tiles, 1);

    struct Case {
        glm::vec3 p;
        bool on;
        const char* what;
    };
    const Case cases[] = {
        {{0, 0, -5}, true, "open floor"},
        {{0, 0, 0}, false, "inside the wall"},
        {{0, 0, -0.8f}, false, "within the agent's radius of the wall"},
        {{14.8f, 0, 0}, false, "within the agent's radius of the floor's edge"},
        {{40, 0, 0}, false, "beyond the floor"},
        {{0, 2, 11}, true, "on the platform"},
        {{0, 1, 6}, true, "half way up the ramp"},
        {{0, 5, -5}, false, "high above the floor"},
        {{-12, 0, -8}, true, "under a trigger volume"},
        {{12, 0, -8}, true, "under a crate that physics moves"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nav.is_on_mesh(c.p), c.on) << c.what;

    // A scene still being built (nothing in it awake yet) bakes the same, so a load can bake
    // before it wakes the agents.
    {
        eng::Scene staged("staged");
        staged.begin_staging();
        eng::SceneLoader::load_scene_text(staged, h.engine.config().assets_dir, level, "staged.json");
        eng::NavWorld other;
        ASSERT_TRUE(other.bake_scene(staged));
        EXPECT_EQ(other.stats().polygons, nav.stats().polygons);

        // Broken geometry is refused with a reason, and leaves no mesh behind.
        eng::NavGeometry broken;
        broken.vertices = {{0, 0, 0}, {1, 0, 0}};
        broken.indices = {0, 1, 2};
        std::string error;
        EXPECT_FALSE(other.bake(broken, &error));
        EXPECT_NE(error.find("vertex 2"), std::string::npos) << error;
        EXPECT_FALSE(other.has_mesh());
        EXPECT_FALSE(other.is_on_mesh({0, 0, -5}));
    }

    glm::vec3 near;
    ASSERT_TRUE(nav.sample_position({0, 0, 0}, 2.f, near));
    EXPECT_NEAR(std::abs(near.z), 1.f, 0.15f) << "the wall's face plus the agent's radius";
    EXPECT_FALSE(nav.sample_position({40, 0, 0}, 2.f, near));
}

TEST_F(NavTest, PathsGoAroundTheWallAndUpTheRamp) {
    eng::NavPath path;
    ASSERT_TRUE(nav.find_path({0, 0, -5}, {0, 0, 2}, path));
    EXPECT_EQ(path.status, eng::NavPathStatus::complete);
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_GT(path.length(), 20.f) << "straight through would be 7 m";
    bool rounds_an_end = false;
    for (glm::vec3 c : path.corners)
        rounds_an_end |= std::abs(c.x) >= 10.f;
    EXPECT_TRUE(rounds_an_end);
    // Corners sit on the floor, and no leg of the path crosses the wall.
    for (size_t i = 1; i < path.corners.size(); ++i)
        for (float t = 0; t <= 1.f; t += 0.05f)
            EXPECT_FALSE(inside_wall(glm::mix(path.corners[i - 1], path.corners[i], t)));

    // The platform's sides are 2 m high, far above a step: the way up is the ramp.
    ASSERT_TRUE(nav.find_path({8, 0, 11}, {0, 2, 11}, path));
    EXPECT_EQ(path.status, eng::NavPathStatus::complete);
    EXPECT_NEAR(path.corners.back().y, 2.f, 0.2f);
    bool via_ramp = false;
    for (size_t i = 1; i < path.corners.size(); ++i)
        for (float t = 0; t <= 1.f; t += 0.05f) {
            const glm::vec3 p = glm::mix(path.corners[i - 1], path.corners[i], t);
            via_ramp |= p.z > 4.f && p.z < 8.f && std::abs(p.x) < 2.f && p.y > 0.3f && p.y < 1.7f;
        }
    EXPECT_TRUE(via_ramp);
    EXPECT_GT(path.length(), 12.f);

    // A destination off the mesh has no path; so has a start off it.
    EXPECT_FALSE(nav.find_path({0, 0, -5}, {40, 0, 0}, path));
    EXPECT_EQ(path.status, eng::NavPathStatus::invalid);
    EXPECT_FALSE(nav.find_path({40, 0, 0}, {0, 0, -5}, path));
}

TEST_F(NavTest, RaycastStopsAtTheWallsEdgeOfTheMesh) {
    eng::NavHit hit;
    ASSERT_TRUE(nav.raycast({0, 0, -5}, {0, 0, 5}, hit));
    EXPECT_NEAR(hit.position.z, -1.f, 0.15f);
    EXPECT_NEAR(hit.distance, 4.f, 0.15f);
    EXPECT_LT(hit.normal.z, -0.9f) << "the edge faces back along the ray";
    // Past the wall's end the floor is open.
    EXPECT_FALSE(nav.raycast({-12, 0, -5}, {-12, 0, 5}, hit));
    EXPECT_NEAR(hit.position.z, 5.f, 0.01f);
}

TEST_F(NavTest, AnAgentWalksAroundTheWallAndStopsShortByItsStoppingDistance) {
    eng::NavMeshAgent* a = agent_at({0, 0, -5});
    a->stopping_distance = 0.5f;
    ASSERT_TRUE(a->is_on_nav_mesh());
    EXPECT_EQ(nav.agent_count(), 1);
    EXPECT_FALSE(a->has_path());
    EXPECT_FLOAT_EQ(a->remaining_distance(), 0.f) << "no destination yet";

    ASSERT_TRUE(a->set_destination({0, 0, 2}));
    EXPECT_TRUE(a->path_pending());
    EXPECT_TRUE(std::isinf(a->remaining_distance())) << "unknown until planned";
    ASSERT_TRUE(run_until(1.f, [&] { return !a->path_pending(); }));
    EXPECT_TRUE(a->has_path());
    eng::NavPath path;
    ASSERT_TRUE(nav.find_path(pos(a), {0, 0, 2}, path));
    EXPECT_NEAR(a->remaining_distance(), path.length(), 0.5f);

    float last = a->remaining_distance();
    bool faced_heading = false, crossed = false;
    const bool arrived = run_until(20.f, [&] {
        crossed |= inside_wall(pos(a));
        glm::vec3 v = a->velocity();
        if (glm::length(v) > 1.f)
            faced_heading |= glm::dot(a->object().transform().forward(), glm::normalize(v)) > 0.95f;
        if (a->has_path()) {
            EXPECT_LE(a->remaining_distance(), last + 0.05f);
            last = a->remaining_distance();
        }
        return !a->has_path();
    });
    ASSERT_TRUE(arrived);
    EXPECT_FALSE(crossed);
    EXPECT_TRUE(faced_heading);
    EXPECT_LE(a->remaining_distance(), 0.5f + 0.06f);
    EXPECT_LE(ground(pos(a), glm::vec3(0, 0, 2)), 0.7f);
    EXPECT_LT(ground(a->destination(), glm::vec3(0, 0, 2)), 0.01f);
    EXPECT_NEAR(a->destination().y, 0.f, 0.15f) << "on the mesh, a little above the floor";
    EXPECT_FALSE(a->path_pending());
    h.seconds(1.f);
    EXPECT_LT(glm::length(a->velocity()), 0.05f) << "it brakes to a halt";
    EXPECT_LE(ground(pos(a), glm::vec3(0, 0, 2)), 0.7f);
}

TEST_F(NavTest, StopHoldsTheAgentOnItsPathAndResumeGoesOn) {
    eng::NavMeshAgent* a = agent_at({-12, 0, -10});
    a->speed = 4.f;
    a->acceleration = 20.f;
    ASSERT_TRUE(a->set_destination({-12, 0, 10}));
    h.seconds(1.f);
    EXPECT_GT(glm::length(a->velocity()), 3.f);

    a->stop();
    EXPECT_TRUE(a->is_stopped());
    h.seconds(0.5f);
    const glm::vec3 held = pos(a);
    EXPECT_LT(glm::length(a->velocity()), 0.01f);
    h.seconds(1.f);
    EXPECT_LT(glm::distance(pos(a), held), 0.01f);
    EXPECT_TRUE(a->has_path()) << "stopping keeps the path";
    EXPECT_GT(a->remaining_distance(), 10.f);

    a->resume();
    EXPECT_FALSE(a->is_stopped());
    ASSERT_TRUE(run_until(10.f, [&] { return !a->has_path(); }));
    EXPECT_LE(ground(pos(a), glm::vec3(-12, 0, 10)), 0.1f);
}

TEST_F(NavTest, WarpAndAgentsOffTheMesh) {
    eng::NavMeshAgent* off = agent_at({40, 0, 40}, "Lost");
    EXPECT_FALSE(off->is_on_nav_mesh());
    EXPECT_FALSE(off->set_destination({0, 0, -5}));
    EXPECT_FALSE(off->warp({50, 0, 50}));
    h.frames(10);
    EXPECT_EQ(pos(off), glm::vec3(40, 0, 40)) << "an agent off the mesh stays where it was put";

    // Warping onto the mesh puts it there.
    ASSERT_TRUE(off->warp({5, 0, -5}));
    EXPECT_TRUE(off->is_on_nav_mesh());
    EXPECT_LT(glm::distance(pos(off), glm::vec3(5, 0, -5)), 0.06f);

    // Warping a walking agent forgets its path; it stands at the new place.
    ASSERT_TRUE(off->set_destination({5, 0, 5}));
    h.seconds(0.5f);
    EXPECT_TRUE(off->has_path());
    ASSERT_TRUE(off->warp({-5, 0, -10}));
    EXPECT_FALSE(off->has_path());
    h.seconds(0.5f);
    EXPECT_LT(ground(pos(off), glm::vec3(-5, 0, -10)), 0.05f);

    // A failed warp leaves the agent as it was.
    const glm::vec3 before = pos(off);
    EXPECT_FALSE(off->warp({17.5f, 0, 0})); // 3 m past the floor's walkable edge
    EXPECT_TRUE(off->is_on_nav_mesh());
    EXPECT_EQ(pos(off), before);
}

TEST_F(NavTest, AnObjectMovedFromOutsideTakesItsAgentAlong) {
    eng::NavMeshAgent* a = agent_at({-12, 0, -10});
    ASSERT_TRUE(a->set_destination({12, 0, 10}));
    h.seconds(0.5f);
    // A spawner, say, puts the character elsewhere: it heads on from there.
    a->object().transform().local_position = {12, 0, 5};
    h.frames(1);
    EXPECT_LT(ground(pos(a), glm::vec3(12, 0, 5)), 0.05f);
    ASSERT_TRUE(run_until(10.f, [&] { return !a->has_path() && !a->path_pending(); }));
    EXPECT_LE(ground(pos(a), glm::vec3(12, 0, 10)), 0.1f);
}

TEST_F(NavTest, AgentsKeepWorkingWhenTheMeshIsRebaked) {
    eng::NavMeshAgent* walker = agent_at({0, 0, -5}, "Walker");
    ASSERT_TRUE(walker->set_destination({0, 0, 2}));
    h.seconds(1.f);
    ASSERT_TRUE(walker->has_path());

    // An agent enabled while there is no mesh waits off it, and the next bake places it.
    nav.clear();
    EXPECT_FALSE(walker->is_on_nav_mesh());
    eng::NavMeshAgent* late = agent_at({5, 0, -10}, "Late");
    EXPECT_FALSE(late->is_on_nav_mesh());
    h.frames(5);

    // The new level has no wall: the walker goes straight through where it stood.
    h.engine.active_scene()->destroy_immediate(*h.find("Wall"));
    bake();
    EXPECT_TRUE(walker->is_on_nav_mesh());
    EXPECT_TRUE(late->is_on_nav_mesh());
    EXPECT_TRUE(walker->path_pending() || walker->has_path()) << "the destination survives the bake";
    eng::NavPath path;
    ASSERT_TRUE(nav.find_path({0, 0, -5}, {0, 0, 2}, path));
    EXPECT_NEAR(path.length(), 7.f, 0.1f);

    ASSERT_TRUE(late->set_destination({5, 0, 10}));
    ASSERT_TRUE(run_until(20.f, [&] { return !walker->has_path() && !late->has_path(); }));
    EXPECT_LE(ground(pos(walker), glm::vec3(0, 0, 2)), 0.1f);
    EXPECT_LE(ground(pos(late), glm::vec3(5, 0, 10)), 0.1f);
}

TEST_F(NavTest, TheCrowdGrowsAndFollowsEnableAndDestroy) {
    eng::NavSettings small = nav.settings();
    small.crowd_capacity = 2;
    nav.set_settings(small);
    bake();
    std::vector<eng::NavMeshAgent*> agents;
    for (int i = 0; i < 9; ++i)
        agents.push_back(agent_at({-8.f + 2.f * static_cast<float>(i), 0, -10}));
    EXPECT_EQ(nav.agent_count(), 9);
    EXPECT_EQ(nav.agents_on_mesh(), 9) << "past its capacity the crowd grows";
    for (size_t i = 0; i < agents.size(); ++i)
        ASSERT_TRUE(agents[i]->set_destination({-8.f + 2.f * static_cast<float>(i), 0, -6}));

    agents[0]->set_enabled(false);
    EXPECT_EQ(nav.agent_count(), 8);
    EXPECT_FALSE(agents[0]->is_on_nav_mesh());
    EXPECT_FALSE(agents[0]->has_path()) << "disabling forgets the path";
    agents[1]->object().set_active(false);
    EXPECT_EQ(nav.agent_count(), 7);
    h.engine.active_scene()->destroy(agents[2]->object());
    h.frames(1);
    EXPECT_EQ(nav.agent_count(), 6);

    agents[0]->set_enabled(true);
    EXPECT_TRUE(agents[0]->is_on_nav_mesh());
    ASSERT_TRUE(run_until(10.f, [&] {
        for (size_t i = 3; i < agents.size(); ++i)
            if (agents[i]->has_path() || agents[i]->path_pending()) return false;
        return true;
    }));
    for (size_t i = 3; i < agents.size(); ++i)
        EXPECT_LE(ground(pos(agents[i]), glm::vec3(-8.f + 2.f * static_cast<float>(i), 0, -6)), 0.1f);
}

TEST_F(NavTest, AgentFieldsComeFromSceneFilesAndBrakingStopsAtTheStoppingDistance) {
    // Two runners side by side, one braking for its stop and one not.
    std::string text = level;
    text.replace(text.rfind(']'), 1, R"(,
      {"name": "Braker", "position": [-13.5, 0, -10],
       "components": [{"type": "NavMeshAgent", "speed": 6, "acceleration": 20, "stopping_distance": 1.5}]},
      {"name": "Runner", "position": [-11.5, 0, -10],
       "components": [{"type": "NavMeshAgent", "speed": 6, "acceleration": 20, "stopping_distance": 1.5,
                       "auto_braking": false}]}])");
    h.load_text(text);
    bake();
    auto* braker = h.component<eng::NavMeshAgent>("Braker");
    auto* runner = h.component<eng::NavMeshAgent>("Runner");
    ASSERT_TRUE(braker && runner);
    EXPECT_FLOAT_EQ(runner->speed, 6.f);
    EXPECT_FLOAT_EQ(runner->stopping_distance, 1.5f);
    EXPECT_FALSE(runner->auto_braking);
    ASSERT_TRUE(runner->is_on_nav_mesh()) << "placed by the bake that followed the load";
    ASSERT_TRUE(braker->set_destination({-13.5f, 0, 10}));
    ASSERT_TRUE(runner->set_destination({-11.5f, 0, 10}));
    h.seconds(1.5f);
    EXPECT_NEAR(glm::length(runner->velocity()), 6.f, 0.3f);
    ASSERT_TRUE(run_until(5.f, [&] { return !runner->has_path() && !braker->has_path(); }));
    h.seconds(1.f);
    // Braking from 6 m/s at 20 m/s² takes 0.9 m: the runner only starts at its stopping
    // distance and so ends up well inside it.
    EXPECT_NEAR(ground(pos(braker), glm::vec3(-13.5f, 0, 10)), 1.5f, 0.1f);
    EXPECT_LT(ground(pos(runner), glm::vec3(-11.5f, 0, 10)), 1.f);
}

} // namespace
