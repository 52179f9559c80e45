/*
 * Gathers keyboard, mouse and gamepad state from SDL events and turns it into named buttons and
 * axes. The handle() methods and setters only record state; poll() later walks the binding table,
 * combines the inputs that handles() accepts, using read() for each, and passes changed results to
 * Input. What was last reported is kept in written_, matched to the table by position. The table
 * is held by pointer, so it must outlive the source.
 */
#include "engine/input/DeviceSources.h"

#include <SDL.h>

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>

namespace eng {

// The remembered values belong to positions in the old table, so they are dropped and the next
// poll() starts from zeros.
void BoundSource::set_bindings(const Bindings& bindings) {
    bindings_ = &bindings;
    written_.clear();
}

void BoundSource::poll(Input& input) {
    const auto& all = bindings_->all();
    // Also covers a table whose size changed since the last poll. Starting from 0 means an input
    // at rest writes nothing.
    if (written_.size() != all.size()) written_.assign(all.size(), 0.f);
    for (size_t i = 0; i < all.size(); ++i) {
        const Binding& b = all[i];
        float v = 0.f;
        bool mine = false, motion = false;
        for (const BindingInput& in : b.inputs) {
            if (!handles(in.device)) continue;
            mine = true;
            // Codes 0 to 2 are motion, 3 and 4 are positions. One motion input lifts the cap for
            // the whole binding.
            motion |= in.device == BindingInput::Device::MouseAxis && in.code < pointer_x_code;
            float r = read(in);
            // Axis inputs add up: key:D and -key:A both down give 1 - 1 = 0. A button only uses
            // the sign of the scale: with -pad:leftx a reading of -0.6 counts as down and 0.6 does
            // not.
            if (b.axis) {
                v += r * in.scale;
            } else if (in.scale >= 0.f ? r > 0.5f : r < -0.5f) {
                v = 1.f;
            }
        }
        // Without an input of its own, this source must not write a 0 over what another source
        // reported for the name.
        if (!mine) continue;
        // Mouse motion is a distance this frame, not a stick position: it is not capped at 1.
        if (b.axis && !motion) v = std::clamp(v, -1.f, 1.f);
        // Input keeps the last value, so an unchanged one needs no repeat. This also lets two
        // sources feed one name: a resting pad does not overwrite a held key.
        if (v == written_[i]) continue;
        written_[i] = v;
        if (b.axis && motion)
            input.set_axis_delta(b.name, v);
        else if (b.axis)
            input.set_axis(b.name, v);
        else
            input.set_button(b.name, v > 0.f);
    }
    // Runs after the whole table, so two bindings on the same motion both see the full distance.
    after_poll();
}

// ---- keyboard and mouse ----------------------------------------------------------------

bool KeyboardMouse::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (!e.key.repeat) set_key(e.key.keysym.scancode, e.type == SDL_KEYDOWN);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        set_mouse_button(e.button.button, e.type == SDL_MOUSEBUTTONDOWN);
        return true;
    case SDL_MOUSEMOTION:
        add_motion(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
        return true;
    case SDL_MOUSEWHEEL:
        add_wheel(e.wheel.preciseY);
        return true;
    default:
        return false;
    }
}

void KeyboardMouse::set_key(int sc, bool down) {
    if (sc >= 0 && sc < static_cast<int>(keys_.size())) keys_[static_cast<size_t>(sc)] = down;
}
void KeyboardMouse::set_mouse_button(int b, bool down) {
    if (b >= 0 && b < static_cast<int>(buttons_.size())) buttons_[static_cast<size_t>(b)] = down;
}
// Several events can arrive between two polls, so they are summed: 3, 4 and -2 pixels read as 5.
void KeyboardMouse::add_motion(float dx, float dy) {
    motion_x_ += dx;
    motion_y_ += dy;
}
void KeyboardMouse::set_pointer(glm::vec2 fraction) {
    pointer_ = glm::clamp(fraction, glm::vec2(0.f), glm::vec2(1.f));
}
void KeyboardMouse::add_wheel(float steps) {
    wheel_ += steps;
}

// The pointer position stays, as there is nothing in it to let go of.
void KeyboardMouse::release_all() {
    keys_.fill(false);
    buttons_.fill(false);
    motion_x_ = motion_y_ = wheel_ = 0.f;
}

bool KeyboardMouse::handles(BindingInput::Device d) const {
    return d == BindingInput::Device::Key || d == BindingInput::Device::MouseButton ||
           d == BindingInput::Device::MouseAxis;
}

float KeyboardMouse::read(const BindingInput& in) const {
    switch (in.device) {
    case BindingInput::Device::Key:
        return in.code >= 0 && in.code < static_cast<int>(keys_.size()) && keys_[static_cast<size_t>(in.code)]
                   ? 1.f
                   : 0.f;
    case BindingInput::Device::MouseButton:
        return in.code >= 0 && in.code < static_cast<int>(buttons_.size()) &&
                       buttons_[static_cast<size_t>(in.code)]
                   ? 1.f
                   : 0.f;
    case BindingInput::Device::MouseAxis:
        switch (in.code) {
        case 0:
            return motion_x_;
        case 1:
            return motion_y_;
        case 2:
            return wheel_;
        case pointer_x_code:
            return pointer_.x;
        // Code 4 ends up here, as does any code not listed above.
        default:
            return pointer_.y;
        }
    default:
        return 0.f;
    }
}

// The next poll() without events then reads 0, which differs from what was written and so is sent
// on. Otherwise Input would keep the last distance.
void KeyboardMouse::after_poll() {
    motion_x_ = motion_y_ = wheel_ = 0.f;
}

// ---- gamepads ------------------------------------------------------------------------

Gamepads::~Gamepads() {
    for (auto* p : pads_)
        SDL_GameControllerClose(p);
}

bool Gamepads::handle(const SDL_Event& e, bool& used) {
    used = false;
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // For this event `which` is a device index; for the removal below it is an instance id.
        if (SDL_IsGameController(e.cdevice.which))
            if (auto* p = SDL_GameControllerOpen(e.cdevice.which)) pads_.push_back(p);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED: {
        // The handle can only be found while the controller is open, so the close comes last. For
        // a controller that was never opened this is null, and nothing is erased or closed.
        SDL_GameController* gone = SDL_GameControllerFromInstanceID(e.cdevice.which);
        std::erase(pads_, gone);
        if (gone) SDL_GameControllerClose(gone);
        // The state is shared by the pads, so clearing it earlier would drop what is held on
        // another one.
        if (pads_.empty()) release_all();
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        set_button(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        used = e.type == SDL_CONTROLLERBUTTONDOWN;
        return true;
    case SDL_CONTROLLERAXISMOTION: {
        // The lowest SDL value, -32768, gives slightly less than -1, which set_axis() clamps. The
        // test for `used` looks at the value before the dead zone is taken off.
        float v = static_cast<float>(e.caxis.value) / 32767.f;
        set_axis(e.caxis.axis, v);
        used = std::abs(v) > 0.5f;
        return true;
    }
    default:
        return false;
    }
}

void Gamepads::set_button(int b, bool down) {
    if (b >= 0 && b < static_cast<int>(buttons_.size())) buttons_[static_cast<size_t>(b)] = down;
}

void Gamepads::set_axis(int a, float v) {
    // Sticks rest a little off centre; below this they read as centred.
    constexpr float dead = 0.12f;
    v = std::clamp(v, -1.f, 1.f);
    // Stretches what lies outside the dead zone over the full range, so there is no jump at its
    // edge and 1 stays reachable: 0.56 gives (0.56 - 0.12) / 0.88 = 0.5.
    v = std::abs(v) < dead ? 0.f : (v - std::copysign(dead, v)) / (1.f - dead);
    if (a >= 0 && a < static_cast<int>(axes_.size())) axes_[static_cast<size_t>(a)] = v;
}

void Gamepads::release_all() {
    buttons_.fill(false);
    axes_.fill(0.f);
}

bool Gamepads::handles(BindingInput::Device d) const {
    return d == BindingInput::Device::PadButton || d == BindingInput::Device::PadAxis;
}

float Gamepads::read(const BindingInput& in) const {
    if (in.device == BindingInput::Device::PadButton)
        return in.code >= 0 && in.code < static_cast<int>(buttons_.size()) &&
                       buttons_[static_cast<size_t>(in.code)]
                   ? 1.f
                   : 0.f;
    return in.code >= 0 && in.code < static_cast<int>(axes_.size()) ? axes_[static_cast<size_t>(in.code)]
                                                                    : 0.f;
}

} // namespace eng
