#pragma once
// The desktop's input devices as sources of named inputs, through a binding table:
// KeyboardMouse (keys, mouse buttons, mouse motion and wheel) and Gamepads (every SDL game
// controller plugged in, merged). Each is fed the window's events with handle() and
// reports, at the start of each frame, the names whose value it changed; motion and wheel
// are what happened since the previous frame, so a still mouse reads 0.
#include "engine/input/Bindings.h"
#include "engine/input/Input.h"

#include <glm/vec2.hpp>

#include <array>
#include <memory>
#include <vector>

union SDL_Event;
struct _SDL_GameController;

namespace eng {

// The mouse axis codes from which on an input is a position rather than a motion.
inline constexpr int pointer_x_code = 3;

// Shared by both: evaluates the bindings of some devices and writes what changed.
class BoundSource : public InputSource {
public:
    explicit BoundSource(const Bindings& bindings) : bindings_(&bindings) {}
    void set_bindings(const Bindings& bindings);
    void poll(Input& input) override;
    // Lets go of everything (focus lost); the next poll reports the releases.
    virtual void release_all() = 0;

protected:
    virtual bool handles(BindingInput::Device device) const = 0;
    virtual float read(const BindingInput& in) const = 0;
    virtual void after_poll() {}

private:
    const Bindings* bindings_;
    std::vector<float> written_; // per binding, what was last reported
};

class KeyboardMouse final : public BoundSource {
public:
    using BoundSource::BoundSource;
    // True when the event was a keyboard or mouse event.
    bool handle(const SDL_Event& e);
    void set_key(int scancode, bool down);
    void set_mouse_button(int button, bool down); // 1 left, 2 middle, 3 right
    void add_motion(float dx, float dy);          // pixels, +Y down
    void add_wheel(float steps);
    // Where the pointer is, as fractions of the window (0,0 upper left, 1,1 lower right);
    // read by `mouse:px` / `mouse:py` and kept until it moves again.
    void set_pointer(glm::vec2 fraction);
    void release_all() override;

protected:
    bool handles(BindingInput::Device d) const override;
    float read(const BindingInput& in) const override;
    void after_poll() override;

private:
    std::array<bool, 512> keys_{};
    std::array<bool, 8> buttons_{};
    float motion_x_ = 0.f, motion_y_ = 0.f, wheel_ = 0.f;
    glm::vec2 pointer_{0.5f};
};

class Gamepads final : public BoundSource {
public:
    using BoundSource::BoundSource;
    ~Gamepads() override;
    // True when the event came from a game controller; `used` is set when it was a press
    // or a real stick movement (so the on-screen controls can step aside).
    bool handle(const SDL_Event& e, bool& used);
    void set_button(int button, bool down);
    void set_axis(int axis, float value); // -1..1
    void release_all() override;
    size_t connected() const { return pads_.size(); }

protected:
    bool handles(BindingInput::Device d) const override;
    float read(const BindingInput& in) const override;

private:
    std::vector<_SDL_GameController*> pads_;
    std::array<bool, 32> buttons_{};
    std::array<float, 8> axes_{};
};

} // namespace eng
