#pragma once
// The renderer service (Engine::renderer()). Each frame, in step 7 of the loop, it gathers
// the scene into a FrameList: the enabled cameras in depth order, each with the mesh
// renderers on the layers its culling mask draws, the lights, the sky and fog of the
// scene's RenderSettings and the main camera's image effect; then the canvases into a
// UiDrawList; then a backend draws both. Headless, the backend is the null one and the
// frame is not gathered at all: only pixels are missing, every component runs the same.
//
// Mesh renderers, lights and render settings register themselves here while enabled, so a
// frame costs what is visible, not what the scene holds.
#include "engine/render/FrameList.h"
#include "engine/render/Quality.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/UiDrawList.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Engine;
class MeshRenderer;
class Light;
class ParticleSystem;
class TextMesh;
class RenderSettings;
class Window;
class UiAtlas;
class UiPainter;
class UiPointer;
class ImmediateGui;
struct EngineConfig;

class Renderer {
public:
    // The null backend with a virtual screen of `width` × `height` pixels (the size the
    // interface is laid out for headless).
    Renderer(int width = 1280, int height = 720);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Opens the game's window (size in screen points) and its OpenGL backend. False when no
    // window can be had (no display, no OpenGL 3.3): the null backend stays and
    // window_error() says why in one line.
    bool open_window(int width, int height, bool fullscreen);
    const std::string& window_error() const { return window_error_; }
    Window* window() const { return window_.get(); }
    bool headless() const { return backend_->is_null(); }

    // Step 7 of the frame.
    void render();

    // The drawable size in pixels.
    int width() const;
    int height() const;

    // Quality presets (Quality.h); the default is level 3.
    int quality_level() const { return quality_level_; }
    void set_quality_level(int level);
    const QualityPreset& quality() const { return quality_preset(quality_level_); }

    // Writes the next drawn frame to a PNG file. False at once when headless.
    bool request_screenshot(const std::string& path);
    // Reads back the last drawn frame (top row first, RGBA). False headless.
    bool read_pixels(std::vector<uint8_t>& rgba, int& width, int& height);
    static bool write_png(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

    const RenderStats& stats() const { return stats_; }
    // Waits for the device to finish drawing (benchmarks).
    void finish() { backend_->finish(); }

    // Gathers the frame as render() would; public so tools and tests can see what a frame
    // holds without a window.
    void build_frame(FrameList& out) const;
    const FrameList& last_frame() const { return frame_; }
    // Builds the interface's geometry as render() would.
    void build_ui(UiDrawList& out);
    UiAtlas& atlas();
    // The immediate-mode pass: boxes and labels for this frame only, over the canvases.
    ImmediateGui& gui() { return *gui_; }
    // Drawn over everything each frame (the console); window pixels.
    std::function<void(UiDrawList& out, UiAtlas& atlas, UiPainter& painter, int width, int height)> overlay;
    UiPainter& painter() { return *painter_; }
    // Pointer and touch routing onto the canvases, in this renderer's window pixels.
    UiPointer& pointer() { return *pointer_; }

    // Registration, called by the components themselves.
    void add(MeshRenderer& r);
    void remove(MeshRenderer& r);
    void add(Light& l);
    void remove(Light& l);
    void add(ParticleSystem& p);
    void remove(ParticleSystem& p);
    void add(TextMesh& t);
    void remove(TextMesh& t);
    void set_settings(RenderSettings* s);
    void clear_settings(RenderSettings* s);
    size_t mesh_renderer_count() const { return meshes_.size(); }

private:
    std::unique_ptr<RenderBackend> backend_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<UiAtlas> atlas_;
    std::unique_ptr<UiPainter> painter_;
    std::unique_ptr<UiPointer> pointer_;
    std::unique_ptr<ImmediateGui> gui_;
    int null_width_, null_height_;
    int quality_level_ = default_quality_level;
    RenderStats stats_;
    FrameList frame_;
    UiDrawList ui_;
    std::string screenshot_path_;
    std::string window_error_;
    std::vector<MeshRenderer*> meshes_;
    std::vector<Light*> lights_;
    std::vector<ParticleSystem*> particles_;
    std::vector<TextMesh*> texts_;
    RenderSettings* settings_ = nullptr;
};

} // namespace eng
