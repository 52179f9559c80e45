#pragma once
// What draws a frame: the OpenGL backend in a window, or the null backend headless. The
// renderer gathers the frame (FrameList, UiDrawList) and a backend turns it into pixels.
#include "engine/render/FrameList.h"
#include "engine/render/Quality.h"
#include "engine/ui/UiDrawList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class UiAtlas;

struct RenderStats {
    int draw_calls = 0;  // of the last frame
    int triangles = 0;   // of the last frame
    int passes = 0;      // camera passes of the last frame
    uint64_t frames = 0; // frames drawn since start
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual bool is_null() const = 0;
    // The drawable size in pixels (larger than the window's size on a HiDPI screen).
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual void draw(const FrameList& frame, const UiDrawList& ui, UiAtlas& atlas,
                      const QualityPreset& quality, RenderStats& stats) = 0;
    // The last drawn frame as rows of RGBA bytes, top row first. False when there are no
    // pixels (the null backend).
    virtual bool read_pixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
    // Shows the frame (swaps the window's buffers).
    virtual void present() {}
    // Waits until the device has finished every frame handed to it (for measuring).
    virtual void finish() {}
};

} // namespace eng
