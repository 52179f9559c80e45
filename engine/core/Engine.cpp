/*
 * Builds the engine's services from its configuration, publishes the engine as the process-wide
 * current one, and tears it down again. Construction settles the paths first, since the store
 * opens with them. Frames are then driven by count or by elapsed real time.
 */
#include "engine/core/Engine.h"

#include "engine/ads/AdSdk.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/App.h"
#include "engine/render/Renderer.h"
#include "engine/store/ProfileStore.h"
#include "engine/tween/TweenManager.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace eng {

namespace {
Engine* g_current = nullptr;
}

// Aborts rather than returning null, so callers need no check; exists() is the way to ask first.
Engine& Engine::current() {
    if (!g_current) {
        std::fprintf(stderr, "no engine: a component ran outside of an Engine's lifetime\n");
        std::abort();
    }
    return *g_current;
}

bool Engine::exists() { return g_current != nullptr; }

Engine::Engine(EngineConfig config)
    : config_(std::move(config)), persistent_(std::make_unique<Scene>("DontDestroyOnLoad")), scenes_(*this),
      random_(config_.seed) {
    // Engines nest like a stack: the destructor restores this pointer, so they must be destroyed
    // in reverse order of creation.
    previous_ = g_current;
    g_current = this;
    if (config_.assets_dir.empty()) {
        const char* env = std::getenv("SHOOTER_ASSETS");
        // A variable that is set but empty counts as unset.
        config_.assets_dir = env && *env ? env : "assets";
    }
    if (config_.profile_path.empty()) config_.profile_path = ProfileStore::default_path();
    store_ = std::make_unique<ProfileStore>();
    store_->open(config_.profile_path);
    app_ = std::make_unique<App>();
    app_->set_headless(config_.headless);
    app_->set_offline(config_.offline);
    ads_ = std::make_unique<AdSdk>();
    ads_->set_available(config_.ads_available);
    if (!config_.ad_app_key.empty()) ads_->init(config_.ad_app_key);
    tweens_ = std::make_unique<TweenManager>();
    input_ = std::make_unique<Input>();
    audio_ = std::make_unique<AudioSystem>();
    physics_ = std::make_unique<PhysicsWorld>();
    nav_ = std::make_unique<NavWorld>();
    renderer_ = std::make_unique<Renderer>(config_.width, config_.height);
    if (config_.windowed) renderer_->open_window(config_.width, config_.height, config_.fullscreen);
    end_of_frame_.reserve(16);
}

Engine::~Engine() {
    // Scenes go first, while every service their components may call is still here.
    scenes_.unload_all();
    persistent_->destroy_all();
    routines_.clear();
    invoker_.clear();
    // Restored last, because hooks run during the teardown above may still call Engine::current().
    g_current = previous_;
}

std::string Engine::asset_path(const std::string& relative) const {
    return config_.assets_dir.empty() ? relative : config_.assets_dir + "/" + relative;
}

// An object in the active scene hides a persistent one of the same name.
SceneObject* Engine::find(std::string_view name_or_path) const {
    if (Scene* s = scenes_.active())
        if (SceneObject* o = s->find(name_or_path)) return o;
    return persistent_->find(name_or_path);
}

// The whole tree moves, even when obj is a deep child.
void Engine::dont_destroy_on_load(SceneObject& obj) { persistent_->adopt(*obj.root()); }

void Engine::run_frames(int n) {
    for (int i = 0; i < n; ++i) frame();
}

void Engine::run_seconds(float seconds) {
    // The small slack keeps rounding in the summed clock from costing an extra frame; zero seconds
    // runs none.
    double until = time_.unscaled_now + seconds - 1e-9;
    while (time_.unscaled_now < until) frame();
}

} // namespace eng
