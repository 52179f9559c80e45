#pragma once
// One Engine per process (tests make a fresh one per test). It owns the clocks, the scene
// manager, the schedulers and every service, each with a real backend and, where no
// device exists, a headless one.
#include "engine/core/Invoker.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Scene;
class SceneObject;
class ProfileStore;
class App;
class AdSdk;
class TweenManager;
class Input;
class AudioSystem;
class PhysicsWorld;
class NavWorld;
class Renderer;

struct EngineConfig {
    std::string assets_dir;       // default: $SHOOTER_ASSETS, else ./assets
    std::string profile_path;     // default: the user's data directory
    bool headless = true;
    bool offline = false;
    bool ads_available = true;
    std::string ad_app_key;       // the ad SDK's application key (a setting)
    float frame_step = 1.f / 60;  // headless frame length, seconds
    uint64_t seed = 1;
    // A window with the OpenGL renderer instead of the null one (width, height in points).
    bool windowed = false;
    int width = 1280, height = 720;
    bool fullscreen = false;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool exists();

    const EngineConfig& config() const { return config_; }
    std::string asset_path(const std::string& relative) const;

    // One frame of the loop (engine/core/loop.cpp); `real_dt` is the real frame time.
    void frame(float real_dt);
    void frame() { frame(config_.frame_step); }
    void run_frames(int n);
    void run_seconds(float seconds); // whole frames until at least `seconds` of real time

    Time& time() { return time_; }
    Invoker& invoker() { return invoker_; }
    RoutineScheduler& routines() { return routines_; }
    SceneManager& scenes() { return scenes_; }
    Scene& persistent_scene() { return *persistent_; }
    Scene* active_scene() const { return scenes_.active(); }
    Random& random() { return random_; }
    ProfileStore& store() { return *store_; }
    App& app() { return *app_; }
    AdSdk& ads() { return *ads_; }
    TweenManager& tweens() { return *tweens_; }
    Input& input() { return *input_; }
    AudioSystem& audio() { return *audio_; }
    PhysicsWorld& physics() { return *physics_; }
    NavWorld& nav() { return *nav_; }
    Renderer& renderer() { return *renderer_; }

    // Finds an object by name or path in the active scene, then among the survivors of
    // scene loads.
    SceneObject* find(std::string_view name_or_path) const;
    void dont_destroy_on_load(SceneObject& obj);

    // Work queued for the end of the frame by services (a scene load, for one).
    void at_end_of_frame(std::function<void()> fn) { end_of_frame_.push_back(std::move(fn)); }

private:
    void run_fixed_steps();
    void end_frame();

    EngineConfig config_;
    Time time_;
    double accumulator_ = 0;
    float smooth_accumulator_ = 0;
    Invoker invoker_;
    RoutineScheduler routines_;
    std::unique_ptr<PhysicsWorld> physics_; // outlives the scenes, whose colliders it holds
    std::unique_ptr<NavWorld> nav_;         // outlives the scenes, whose agents it moves
    std::unique_ptr<Scene> persistent_;
    SceneManager scenes_;
    Random random_;
    std::unique_ptr<ProfileStore> store_;
    std::unique_ptr<App> app_;
    std::unique_ptr<AdSdk> ads_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<Renderer> renderer_;
    std::vector<std::function<void()>> end_of_frame_;
    Engine* previous_ = nullptr;
};

// Shorthands for components.
inline Time& time() { return Engine::current().time(); }
inline Random& random() { return Engine::current().random(); }

} // namespace eng
