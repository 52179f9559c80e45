#pragma once
// The build list of scenes and loading by build index: at once, or in the background with
// a progress value from 0 to 1. A load asked for during a frame happens at its end, so no
// component is torn down while it is running.
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Scene;
class Engine;

struct AsyncLoad {
    int build_index = -1;
    float progress = 0; // 0 to 1
    bool done = false;
    bool failed = false;
    std::string error;
};

class SceneManager {
public:
    explicit SceneManager(Engine& engine);
    ~SceneManager();

    // Reads assets/scenes/build.json. False (with `error`) when it is missing or broken.
    bool read_build_list(std::string& error);
    int scene_count() const { return static_cast<int>(build_list_.size()); }
    const std::string& scene_path(int index) const { return build_list_.at(index); }

    // Loads now. Returns false with a one-line error; the previous scene stays untouched.
    bool load_now(int build_index, std::string& error);
    // Replaces the active scene with one built from scene-file text (tests, tools).
    bool load_text(const std::string& text, const std::string& label, std::string& error);
    // Loads at the end of the current frame.
    void load(int build_index);
    void reload();
    // Loads over the next frames; the returned record's progress goes from 0 to 1.
    std::shared_ptr<const AsyncLoad> load_async(int build_index);
    std::shared_ptr<const AsyncLoad> reload_async();

    Scene* active() const { return active_.get(); }
    int active_index() const;
    bool loading() const { return pending_ != nullptr; }
    const std::string& last_error() const { return last_error_; }

    // Tears the active scene down (engine shutdown).
    void unload_all();
    // Called by the engine's loop at the end of each frame.
    void end_of_frame();

private:
    struct Pending;
    bool swap_in(std::unique_ptr<Scene> next);
    bool build(int build_index, std::unique_ptr<Scene>& out, std::string& error);
    void fail(const std::string& error);

    Engine& engine_;
    std::vector<std::string> build_list_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Pending> pending_;
    std::string last_error_;
};

} // namespace eng
