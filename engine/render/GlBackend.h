#pragma once
// The OpenGL backend: OpenGL 3.3 core through libepoxy, with shaders written to the
// OpenGL ES 3.0 subset (no features beyond it, only the version line differs) so the same
// code serves a phone. The 3D picture is drawn into an off-screen target at the quality
// preset's resolution (and multisampling), then composed onto the window with the image
// effect; the interface is drawn last at the window's full resolution.
//
// Mesh renderers that share a mesh and a surface look are drawn as one instanced call.
#include "engine/render/RenderBackend.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Window;

class GlBackend final : public RenderBackend {
public:
    explicit GlBackend(Window& window);
    ~GlBackend() override;

    // Compiles the shaders and makes the meshes. False with a one-line reason.
    bool init(std::string& error);

    bool is_null() const override { return false; }
    int width() const override;
    int height() const override;
    void draw(const FrameList& frame, const UiDrawList& ui, UiAtlas& atlas, const QualityPreset& quality,
              RenderStats& stats) override;
    bool read_pixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
    void present() override;
    void finish() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Window& window_;
};

} // namespace eng
