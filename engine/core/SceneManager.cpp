#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/nav/NavWorld.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>

namespace eng {

struct SceneManager::Pending {
    int build_index;
    bool async;
    int step = 0;
    std::shared_ptr<AsyncLoad> record;
    std::unique_ptr<Scene> staged;
};

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}
SceneManager::~SceneManager() = default;

bool SceneManager::read_build_list(std::string& error) {
    std::string path = engine_.asset_path("scenes/build.json");
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot read the build list";
        return false;
    }
    try {
        auto doc = nlohmann::json::parse(in, nullptr, true, true);
        if (!doc.contains("scenes") || !doc["scenes"].is_array()) {
            error = path + ": /: field \"scenes\": expected an array of scene files";
            return false;
        }
        build_list_.clear();
        for (auto& s : doc["scenes"]) {
            if (!s.is_string()) {
                error = path + ": /: field \"scenes\": expected scene file paths";
                return false;
            }
            build_list_.push_back(s.get<std::string>());
        }
    } catch (const nlohmann::json::parse_error& e) {
        error = path + ": syntax error at byte " + std::to_string(e.byte);
        return false;
    }
    return true;
}

int SceneManager::active_index() const { return active_ ? active_->build_index() : -1; }

bool SceneManager::build(int build_index, std::unique_ptr<Scene>& out, std::string& error) {
    if (build_index < 0 || build_index >= scene_count()) {
        error = "scene " + std::to_string(build_index) + " is not in the build list (" +
                std::to_string(scene_count()) + " scenes)";
        return false;
    }
    const std::string& file = build_list_[build_index];
    auto scene = std::make_unique<Scene>(file, build_index);
    scene->begin_staging();
    try {
        SceneLoader::load_scene_file(*scene, engine_.config().assets_dir, file);
    } catch (const LoadError& e) {
        error = e.what();
        return false; // `scene` and everything built into it go away here
    }
    out = std::move(scene);
    return true;
}

bool SceneManager::swap_in(std::unique_ptr<Scene> next) {
    // The old scene's objects are torn down first (their delayed calls, routines and tweens
    // go with them), then the new one wakes.
    active_.reset();
    active_ = std::move(next);
    engine_.time().level_load_time = engine_.time().now;
    // The navigation mesh comes from the new scene's static walkable colliders, baked
    // before its agents wake.
    std::string nav_error;
    if (!engine_.nav().bake_scene(*active_, &nav_error) && !nav_error.empty())
        std::fprintf(stderr, "%s: navigation mesh: %s\n", active_->name().c_str(), nav_error.c_str());
    active_->end_staging();
    return true;
}

bool SceneManager::load_now(int build_index, std::string& error) {
    std::unique_ptr<Scene> next;
    if (!build(build_index, next, error)) return false;
    pending_.reset();
    return swap_in(std::move(next));
}

bool SceneManager::load_text(const std::string& text, const std::string& label, std::string& error) {
    auto scene = std::make_unique<Scene>(label, -1);
    scene->begin_staging();
    try {
        SceneLoader::load_scene_text(*scene, engine_.config().assets_dir, text, label);
    } catch (const LoadError& e) {
        error = e.what();
        return false;
    }
    pending_.reset();
    return swap_in(std::move(scene));
}

void SceneManager::load(int build_index) {
    if (pending_) return;
    pending_ = std::make_unique<Pending>(Pending{build_index, false, 0, nullptr, nullptr});
}

void SceneManager::reload() { load(active_index()); }

std::shared_ptr<const AsyncLoad> SceneManager::load_async(int build_index) {
    // One load at a time: a second request while one is under way is ignored.
    if (pending_) return pending_->record;
    auto record = std::make_shared<AsyncLoad>();
    record->build_index = build_index;
    pending_ = std::make_unique<Pending>(Pending{build_index, true, 0, record, nullptr});
    return record;
}

std::shared_ptr<const AsyncLoad> SceneManager::reload_async() { return load_async(active_index()); }

void SceneManager::unload_all() {
    pending_.reset();
    active_.reset();
}

void SceneManager::fail(const std::string& error) {
    last_error_ = error;
    std::fprintf(stderr, "%s\n", error.c_str());
    if (pending_ && pending_->record) {
        pending_->record->failed = true;
        pending_->record->done = true;
        pending_->record->error = error;
    }
    pending_.reset();
}

// A synchronous load happens at the end of the frame it was asked in. A background load
// builds the new scene over the following frames, off to the side, and swaps it in at the
// end, so the old scene keeps running (and drawing its progress bar) meanwhile.
void SceneManager::end_of_frame() {
    if (!pending_) return;
    Pending& p = *pending_;
    std::string error;
    if (!p.async) {
        std::unique_ptr<Scene> next;
        if (!build(p.build_index, next, error)) return fail(error);
        pending_.reset();
        swap_in(std::move(next));
        return;
    }
    switch (p.step++) {
    case 0: p.record->progress = 0.1f; return;
    case 1:
        if (!build(p.build_index, p.staged, error)) return fail(error);
        p.record->progress = 0.9f;
        return;
    default: {
        auto record = p.record;
        auto staged = std::move(p.staged);
        pending_.reset();
        record->progress = 1.f;
        record->done = true;
        swap_in(std::move(staged));
    }
    }
}

} // namespace eng
