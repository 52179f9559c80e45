// The player in the proving ground: 10 s of game time (500 physics steps, 600 frames) with
// the player walking forward and 1,000 ray casts every physics step, through the whole
// engine (scene, components, the walker's own casts, contact events, the camera, the loop);
// against the same Bullet world built and stepped directly, with a capsule pushed forward
// each step and the same 1,000 rays. The ratio of the two is the engine's overhead over the
// physics floor.
//
// The direct Bullet side needs Bullet's headers on the include path (pkg-config "bullet");
// without them only the engine side is built.
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <benchmark/benchmark.h>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#if __has_include(<btBulletDynamicsCommon.h>)
#include <btBulletDynamicsCommon.h>
// Switches on the second of two measurements of the same ten seconds of play. The first loads the
// scene into a full engine, holds Forward and lets a RayFan component cast the rays from
// fixed_update. The second copies the scene's colliders into a plain Bullet world and drives it
// with Step. Both take their rays from Rays(), and both build and tear down their worlds with the
// timer paused, so the two times can be compared.
#define BENCH_PLAYER_RAW_BULLET 1
#endif

namespace {

constexpr int kRays = 1000;
constexpr int kFrames = 600; // 10 s at 60 frames a second
constexpr float kRayLength = 60.f;

eng::EngineConfig bench_config() {
    eng::EngineConfig c;
    c.profile_path =
        (std::filesystem::temp_directory_path() / ("bench-player-" + std::to_string(getpid()) + ".db"))
            .string();
    if (const char* assets = std::getenv("SHOOTER_ASSETS")) c.assets_dir = assets;
    return c;
}

struct Ray {
    glm::vec3 origin, direction;
};

// The same 1,000 rays for both sides: from points over the course, in every direction.
const std::vector<Ray>& Rays() {
    static const std::vector<Ray> rays = [] {
        std::vector<Ray> out;
        // A fixed seed gives the same rays on every run. Unsigned overflow wraps by definition, so
        // the multiplication below is well defined.
        uint32_t s = 12345;
        auto next = [&] {
            s = s * 1664525u + 1013904223u;
            // Dropping the low 8 bits leaves 24, which a float holds exactly; divided by 2^24 the
            // result reaches 0 but stays below 1.
            return static_cast<float>(s >> 8) / 16777216.f;
        };
        for (int i = 0; i < kRays; ++i) {
            // Braces evaluate their elements left to right, so x, y and z take their numbers in a
            // fixed order; parentheses would leave that order to the compiler. Origins span -35 to
            // 35 m across and 0.5 to 10.5 m up.
            glm::vec3 o{next() * 70.f - 35.f, 0.5f + next() * 10.f, next() * 70.f - 35.f};
            // The vertical part runs from -1.2 to 0.8 before normalizing, so the rays lean
            // downwards on average.
            glm::vec3 d{next() * 2.f - 1.f, next() * 2.f - 1.2f, next() * 2.f - 1.f};
            out.push_back({o, glm::normalize(d)});
        }
        return out;
    }();
    return rays;
}

// Casts the rays once every physics step, inside the engine.
class RayFan : public eng::Component {
public:
    int hits = 0;
    void fixed_update() override {
        eng::PhysicsWorld& physics = eng::physics();
        eng::RaycastHit hit;
        for (const Ray& r : Rays())
            if (physics.raycast(r.origin, r.direction, hit, kRayLength)) ++hits;
    }
};
// The empty function registers no operations; nothing calls this component by name.
const eng::ComponentRegistration<RayFan> ray_fan_reg("BenchRayFan", [](auto&) {});

void BM_ProvingGroundThroughTheEngine(benchmark::State& state) {
    int hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh engine for each pass, so each one starts from the same scene state.
        auto engine = std::make_unique<eng::Engine>(bench_config());
        std::string error;
        if (!engine->scenes().read_build_list(error) || !engine->scenes().load_now(4, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        // The first frame after the load is spent before the timer starts.
        engine->frame();
        RayFan* fan = engine->active_scene()->create_object("Rays")->add_component<RayFan>();
        // Nothing here releases the input, so it stays pressed for the whole run.
        engine->input().press("Forward");
        state.ResumeTiming();
        engine->run_frames(kFrames);
        state.PauseTiming();
        // Copied out now because the component goes away with the engine, as does the config that
        // holds the profile path.
        hits = fan->hits;
        std::filesystem::remove(engine->config().profile_path);
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["ray_hits"] = hits;
    state.counters["steps"] = 500;
}
BENCHMARK(BM_ProvingGroundThroughTheEngine)->Unit(benchmark::kMillisecond)->Iterations(5);

#ifdef BENCH_PLAYER_RAW_BULLET

btVector3 bt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}

// The proving ground's colliders as Bullet objects of their own, read once from the scene
// file through the engine (geometry only; no engine object takes part in the stepping).
struct RawWorld {
    // The world holds pointers to the four objects above it. Members are destroyed in reverse
    // order, so the world goes before them.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Bullet keeps raw pointers to shapes, triangle data, objects and motion states; these vectors
    // own them. They are declared after the world and so are destroyed before it, which is why the
    // destructor must unregister the objects first.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btTriangleMesh>> meshes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btDefaultMotionState>> states;
    // Stays null when the scene has no enabled solid capsule; Step then only moves the platforms
    // and casts the rays.
    btRigidBody* player = nullptr;
    std::vector<btRigidBody*> movers;

    RawWorld() {
        world.setGravity({0, -9.81f, 0});
        world.setForceUpdateAllAabbs(false); // scenery does not move
        // Lives only for this constructor. What Bullet needs is copied out, so no pointer into the
        // engine is kept.
        eng::Engine engine(bench_config());
        std::string error;
        engine.scenes().read_build_list(error);
        engine.scenes().load_now(4, error);
        engine.frame();
        std::vector<eng::Collider*> colliders;
        for (eng::SceneObject* root : engine.active_scene()->roots())
            root->get_components_in_children<eng::Collider>(colliders, false);
        for (eng::Collider* c : colliders) {
            if (!c->enabled()) continue;
            const eng::Transform& t = c->object().transform();
            const glm::mat4 m = t.world_matrix();
            btTransform pose;
            // A default btTransform is uninitialized, and the mesh branch uses the pose as it
            // stands.
            pose.setIdentity();
            if (auto* mesh = dynamic_cast<eng::MeshCollider*>(c)) {
                auto tri = std::make_unique<btTriangleMesh>();
                const eng::Mesh& data = mesh->mesh();
                // Testing i + 2 against the size skips an incomplete last triangle and also
                // handles an empty list, where size() - 2 would wrap round.
                for (size_t i = 0; i + 2 < data.indices.size(); i += 3) {
                    glm::vec3 p[3];
                    // Vertices are moved into world space here, so the mesh is added with the
                    // identity pose; giving it the object's pose as well would apply the transform
                    // twice.
                    for (int k = 0; k < 3; ++k)
                        p[k] = glm::vec3(m * glm::vec4(data.vertices[data.indices[i + k]] + c->center, 1.f));
                    tri->addTriangle(bt(p[0]), bt(p[1]), bt(p[2]));
                }
                // The shape refers to the triangle mesh without copying it, so both are kept.
                auto shape = std::make_unique<btBvhTriangleMeshShape>(tri.get(), true);
                AddStatic(shape.get(), pose, false);
                shapes.push_back(std::move(shape));
                meshes.push_back(std::move(tri));
            } else if (auto* box = dynamic_cast<eng::BoxCollider*>(c)) {
                // Bullet takes half extents: size 2 at scale 3 gives 3.
                auto shape = std::make_unique<btBoxShape>(bt(box->size * t.local_scale * 0.5f));
                pose.setOrigin(bt(t.transform_point(box->center)));
                const glm::quat q = t.rotation();
                pose.setRotation({q.x, q.y, q.z, q.w});
                // Boxes on kinematic bodies are the moving platforms; other boxes become static,
                // whatever body they have.
                if (c->attached_rigidbody() && c->attached_rigidbody()->is_kinematic) {
                    movers.push_back(AddBody(shape.get(), pose, 0.f, true));
                } else {
                    AddStatic(shape.get(), pose, box->is_trigger);
                }
                shapes.push_back(std::move(shape));
            } else if (auto* capsule = dynamic_cast<eng::CapsuleCollider*>(c);
                       capsule && !capsule->is_trigger) {
                // Bullet's height is the distance between the two cap centres, so a capsule 2 m
                // tall with radius 0.5 is passed as 1.
                auto shape =
                    std::make_unique<btCapsuleShape>(capsule->radius, capsule->height - 2 * capsule->radius);
                pose.setOrigin(bt(t.position()));
                player = AddBody(shape.get(), pose, 1.f, false);
                // No rotation, so the capsule cannot tip over. It is also kept awake, because an
                // impulse does not wake a sleeping body.
                player->setAngularFactor(0.f);
                player->setActivationState(DISABLE_DEACTIVATION);
                shapes.push_back(std::move(shape));
            }
        }
        std::filesystem::remove(engine.config().profile_path);
    }

    void AddStatic(btCollisionShape* shape, const btTransform& pose, bool trigger) {
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(shape);
        obj->setWorldTransform(pose);
        // A trigger still takes part in contact detection and ray tests but pushes nothing.
        if (trigger)
            obj->setCollisionFlags(obj->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // Static objects are left out of each other's pairs, which could never produce movement.
        world.addCollisionObject(obj.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        statics.push_back(std::move(obj));
    }

    btRigidBody* AddBody(btCollisionShape* shape, const btTransform& pose, float mass, bool kinematic) {
        btVector3 inertia(0, 0, 0);
        // Zero mass marks a body that forces do not move; its inertia stays zero.
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        auto state = std::make_unique<btDefaultMotionState>(pose);
        auto body = std::make_unique<btRigidBody>(mass, state.get(), shape, inertia);
        // Set before the body joins the world, which looks at its flags on adding it. Staying
        // active also keeps a platform's bounds refreshed while forced updates are off.
        if (kinematic) {
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setActivationState(DISABLE_DEACTIVATION);
        }
        world.addRigidBody(body.get());
        // Taken before the move below empties the pointer.
        btRigidBody* raw = body.get();
        bodies.push_back(std::move(body));
        states.push_back(std::move(state));
        return raw;
    }

    ~RawWorld() {
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
        for (auto& o : statics)
            world.removeCollisionObject(o.get());
    }

    // One step: the capsule pushed towards 4 m/s forward with the second gravity, the
    // platforms moved along, the world stepped and the rays cast.
    int Step(float dt, int step) {
        if (player) {
            const btVector3 v = player->getLinearVelocity();
            // Works as a velocity change only because the player's mass is 1: at z speed 1 the
            // impulse is 3 and the result 4. Sideways speed is cancelled and vertical speed left
            // to gravity.
            player->applyCentralImpulse(btVector3(-v.x(), 0.f, 4.f - v.z()));
            player->applyCentralForce(btVector3(0.f, -9.81f, 0.f));
        }
        for (btRigidBody* mover : movers) {
            btTransform t;
            mover->getMotionState()->getWorldTransform(t);
            // Direction flips every 150 steps. At 0.04 m a step, a platform goes 6 m one way in
            // steps 0 to 149 and returns in steps 150 to 299.
            t.setOrigin(t.getOrigin() + btVector3(0.f, 0.f, (step / 150 % 2 ? -2.f : 2.f) * dt));
            // Bullet reads a kinematic body's pose from its motion state, so the move is written
            // there.
            mover->getMotionState()->setWorldTransform(t);
        }
        // Zero substeps makes Bullet take exactly one step of dt, with no time carried over or
        // interpolated.
        world.stepSimulation(dt, 0, dt);
        int hits = 0;
        for (const Ray& r : Rays()) {
            const btVector3 from = bt(r.origin), to = bt(r.origin + r.direction * kRayLength);
            // A new callback for each ray, since it remembers the closest hit so far.
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            world.rayTest(from, to, cb);
            if (cb.hasHit()) ++hits;
        }
        return hits;
    }
};

void BM_ProvingGroundInBulletDirectly(benchmark::State& state) {
    int hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto raw = std::make_unique<RawWorld>();
        state.ResumeTiming();
        // Reset each pass, so the counter reports the last pass and not a sum over all of them.
        hits = 0;
        for (int i = 0; i < 500; ++i)
            hits += raw->Step(0.02f, i);
        state.PauseTiming();
        raw.reset();
        state.ResumeTiming();
    }
    state.counters["ray_hits"] = hits;
    state.counters["steps"] = 500;
}
BENCHMARK(BM_ProvingGroundInBulletDirectly)->Unit(benchmark::kMillisecond)->Iterations(5);

#endif

} // namespace
