/*
 * Turns SDL events into interface, game and console input, and steps the engine one frame at a
 * time. The constructor hooks this object into the engine's input, the console's output and the
 * renderer's overlay; the destructor undoes those hooks. run() polls the window, which passes
 * events to handle(), then settles mouse capture and runs a frame. handle() offers an event to the
 * console or the interface first and gives the rest to keyboard_mouse_ or gamepads_. The
 * console_open_ flag and the capture flags, shared by these methods, decide who gets an event.
 */
#include "engine/platform/Desktop.h"

#include "engine/audio/AudioSystem.h"
#include "engine/console/Console.h"
#include "engine/core/Engine.h"
#include "engine/platform/App.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAtlas.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiPointer.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace eng {
namespace {

// Output lines kept for the console. draw_console sizes its panel from this too, with one more row
// for the input line.
constexpr size_t console_keep = 12;

// SDL reports the mouse in window units, while widgets are tested in drawable pixels. At a pixel
// ratio of 2, (100, 50) becomes (200, 100).
glm::vec2 to_pixels(const Window& w, int x, int y) {
    float r = w.pixel_ratio();
    return {static_cast<float>(x) * r, static_cast<float>(y) * r};
}

// Folds SDL's 64-bit id into a positive int. The added 1 keeps 0 free, because 0 is the mouse's
// pointer id and also means no finger in primary_finger_: SDL finger 0 becomes 1.
int finger_id(SDL_FingerID f) {
    return static_cast<int>(f & 0x3fffffff) + 1;
}

} // namespace

// The hooks set below capture this, so the object must stay where it is until its destructor has
// removed them.
Desktop::Desktop(Engine& engine, Console& console, DesktopOptions options)
    : engine_(engine), console_(console), options_(std::move(options)), keyboard_mouse_(bindings_),
      gamepads_(bindings_) {
    if (!options_.bindings_file.empty())
        bindings_.load_file(options_.bindings_file, [](const std::string& line) {
            std::fprintf(stderr, "bindings: %s (ignored)\n", line.c_str());
        });
    // A failure here is not fatal: the game runs without pads, and the flag stops the destructor
    // from closing a subsystem that never opened.
    pads_ready_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!pads_ready_) std::fprintf(stderr, "gamepads: unavailable (%s)\n", SDL_GetError());
    Input& in = engine_.input();
    in.add_source(touch_);
    in.add_source(keyboard_mouse_);
    in.add_source(gamepads_);
    // Motion axes are deltas: smoothing would smear them across frames.
    // (The pointer's position is not a delta, but smoothing would make it lag behind.)
    for (const char* name : {"Mouse X", "Mouse Y", "Mouse Scroll Wheel", "Pointer X", "Pointer Y"})
        in.define_axis(name, {0.f, 0.f, false});
    // Chains onto the existing output: the earlier receiver still gets each line first, and the
    // destructor puts it back.
    previous_out_ = console_.out;
    console_.out = [this](const std::string& line) {
        if (previous_out_) previous_out_(line);
        console_lines_.push_back(line);
        while (console_lines_.size() > console_keep)
            console_lines_.pop_front();
    };
    engine_.renderer().overlay = [this](UiDrawList& out, UiAtlas& atlas, UiPainter& painter, int w, int h) {
        draw_console(out, atlas, painter, w, h);
    };
}

// Input, renderer and console outlive this object and still point into it, so they are detached
// before the members go away.
Desktop::~Desktop() {
    Input& in = engine_.input();
    in.remove_source(touch_);
    in.remove_source(keyboard_mouse_);
    in.remove_source(gamepads_);
    engine_.renderer().overlay = nullptr;
    console_.out = previous_out_;
    if (pads_ready_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Stopped time answers no at once; otherwise one enabled zone is enough. The zone list may hold
// nulls.
bool Desktop::in_play() const {
    if (engine_.time().scale <= 0.f) return false;
    for (const auto& z : TouchControls::zones())
        if (z && z->is_active_and_enabled()) return true;
    return false;
}

// Works out whether the mouse should be captured now and switches only on a change. It needs a
// window, which run() has checked.
void Desktop::update_capture() {
    Window* w = engine_.renderer().window();
    bool play = in_play();
    // Entering or leaving play drops the player's Tab choice, so each state starts from its
    // default: captured in play, free elsewhere.
    if (play != was_in_play_) user_free_ = user_capture_ = false;
    was_in_play_ = play;
    bool want = w->focused() && !console_open_ && (play ? !user_free_ : user_capture_);
    // A press begun in one mode must not carry on into the other, so widget presses are cancelled
    // and both buttons let go before the switch.
    if (want != w->mouse_captured()) {
        engine_.renderer().pointer().cancel_all();
        keyboard_mouse_.set_mouse_button(SDL_BUTTON_LEFT, false);
        keyboard_mouse_.set_mouse_button(SDL_BUTTON_RIGHT, false);
        w->set_mouse_captured(want);
    }
}

// Without a window it returns 1 at once. A negative frame count means no limit.
int Desktop::run() {
    Renderer& r = engine_.renderer();
    Window* window = r.window();
    if (!window) return 1;
    const bool counted = options_.frames >= 0;
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    bool was_focused = true;
    // Checked after each frame, so a scene that fails to load ends the run with 2, even if a quit
    // was requested in the same frame.
    auto refused = [&] { return console_.load_failed() || !engine_.scenes().last_error().empty(); };
    int status = 0;
    for (long n = 0; !counted || n < options_.frames;) {
        if (!window->poll([this](const SDL_Event& e) { handle(e); })) break;

        // Pause and mute while another window has the focus. A counted run (a screenshot
        // under a test's display server, which may never give focus) keeps going.
        bool focused = window->focused();
        // Acts only on a change of focus. Keys and buttons are let go because their release may be
        // delivered to another window.
        if (focused != was_focused) {
            was_focused = focused;
            AudioSystem& audio = engine_.audio();
            if (!focused) {
                // A saved volume of 0 is valid, so -1 stands for nothing saved.
                muted_volume_ = audio.listener_volume();
                audio.set_listener_volume(0.f);
                r.pointer().cancel_all();
                keyboard_mouse_.release_all();
                primary_finger_ = 0;
                gamepads_.release_all();
            } else if (muted_volume_ >= 0.f) {
                audio.set_listener_volume(muted_volume_);
                muted_volume_ = -1.f;
            }
        }
        // Still polls about 20 times a second to notice focus coming back. Resetting last keeps
        // the time away out of the next frame's dt.
        if (!focused && !counted) {
            update_capture();
            SDL_Delay(50);
            last = SDL_GetPerformanceCounter();
            continue;
        }
        update_capture();

        Uint64 now = SDL_GetPerformanceCounter();
        // The cap keeps a stall from becoming one huge step: a 2 second hitch advances the game by
        // 0.25 seconds.
        float dt = counted ? engine_.config().frame_step
                           : static_cast<float>(std::min(static_cast<double>(now - last) / freq, 0.25));
        last = now;
        // Asked for before the last frame is drawn, so that this frame is the one saved: with 10
        // frames, when n is 9.
        if (counted && n + 1 == options_.frames && !options_.screenshot.empty())
            r.request_screenshot(options_.screenshot);
        // Compared after the frame. If the scene already switched the mode, toggling again would
        // undo it.
        const bool was_fullscreen = window->fullscreen();
        engine_.frame(dt);
        ++n;
        // The full-screen key, unless a scene component already answered it this frame.
        if (engine_.input().pressed("FullScreen") && window->fullscreen() == was_fullscreen)
            window->set_fullscreen(!was_fullscreen);
        if (refused()) return 2;
        if (engine_.app().quit_requested() || console_.quit_requested()) break;
        // n now includes the frame just run. Success is judged by whether the file can be opened.
        if (counted && n == options_.frames && !options_.screenshot.empty()) {
            std::FILE* f = std::fopen(options_.screenshot.c_str(), "rb");
            if (!f)
                status = 1;
            else
                std::fclose(f);
        }
    }
    window->set_mouse_captured(false);
    return status;
}

// Routes one event. It runs inside the window's poll, before the frame that will read the input.
void Desktop::handle(const SDL_Event& e) {
    Renderer& r = engine_.renderer();
    Window& w = *r.window();
    UiPointer& pointer = r.pointer();
    switch (e.type) {
    case SDL_KEYDOWN:
        // The scancode names the key's position, whatever the layout. Repeats are ignored, or
        // holding the key would flicker the console.
        if (e.key.keysym.scancode == SDL_SCANCODE_GRAVE && !e.key.repeat) {
            console_open_ = !console_open_;
            if (console_open_) {
                SDL_StartTextInput();
                skip_text_ = true; // the backquote itself arrives as text next
                // Key releases are not passed on while the console is open, so a key held now
                // would otherwise stay down.
                keyboard_mouse_.release_all();
            } else {
                SDL_StopTextInput();
            }
            return;
        }
        if (console_open_) return handle_console_key(e);
        // Flips the override that belongs to the current state; update_capture applies it later in
        // the same loop pass.
        if (e.key.keysym.scancode == SDL_SCANCODE_TAB && !e.key.repeat) {
            (in_play() ? user_free_ : user_capture_) ^= true;
            return;
        }
        keyboard_mouse_.handle(e);
        return;
    case SDL_KEYUP:
        if (!console_open_) keyboard_mouse_.handle(e);
        return;
    case SDL_TEXTINPUT:
        if (!console_open_) return;
        // The flag is spent on the first text to arrive, whatever it is, but only a lone backquote
        // is dropped.
        if (skip_text_) {
            skip_text_ = false;
            if (std::string_view(e.text.text) == "`") return;
        }
        console_line_ += e.text.text;
        return;
    case SDL_MOUSEBUTTONDOWN:
        TouchControls::set_hidden(false);
        // The position is set before the press, so the press acts where the mouse is. A free left
        // click goes to the widgets first and reaches the game only if none takes it.
        if (!w.mouse_captured()) set_pointer(to_pixels(w, e.button.x, e.button.y));
        if (w.mouse_captured()) {
            keyboard_mouse_.handle(e);
        } else if (e.button.button != SDL_BUTTON_LEFT ||
                   !pointer.press(0, to_pixels(w, e.button.x, e.button.y), r.width(), r.height())) {
            keyboard_mouse_.handle(e);
        }
        return;
    case SDL_MOUSEBUTTONUP:
        // A release follows its press: if a widget holds pointer 0, the widget gets it.
        if (e.button.button == SDL_BUTTON_LEFT && pointer.captures(0))
            pointer.release(0, to_pixels(w, e.button.x, e.button.y));
        else
            keyboard_mouse_.handle(e);
        return;
    case SDL_MOUSEMOTION:
        if (w.mouse_captured()) {
            keyboard_mouse_.handle(e);
        } else {
            set_pointer(to_pixels(w, e.motion.x, e.motion.y));
            pointer.move(0, to_pixels(w, e.motion.x, e.motion.y));
        }
        return;
    case SDL_MOUSEWHEEL:
        // Over a list the wheel scrolls it; elsewhere (and in play) it is the game's.
        if (w.mouse_captured() || !pointer.wheel(to_pixels(w, e.wheel.mouseX, e.wheel.mouseY),
                                                 e.wheel.preciseY, r.width(), r.height()))
            keyboard_mouse_.handle(e);
        return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        TouchControls::set_hidden(false);
        // SDL gives touches as fractions of the window, so 0.5 across a 1920 pixel width is 960.
        glm::vec2 p{e.tfinger.x * static_cast<float>(r.width()),
                    e.tfinger.y * static_cast<float>(r.height())};
        int id = finger_id(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
            set_pointer(p);
            // Outside play, a finger that no widget took is the primary pointer button, as a
            // mouse click there would be (tapping objects in the world); one finger at a
            // time. In play the on-screen controls are the touch interface, and a stray tap
            // must not fire.
            if (!pointer.press(id, p, r.width(), r.height()) && primary_finger_ == 0 && !in_play()) {
                primary_finger_ = id;
                keyboard_mouse_.set_mouse_button(SDL_BUTTON_LEFT, true);
            }
        } else if (e.type == SDL_FINGERMOTION) {
            // A finger dragging a widget must not move the game's pointer as well, unless it is
            // the primary one.
            if (id == primary_finger_ || !pointer.captures(id)) set_pointer(p);
            pointer.move(id, p);
        } else {
            pointer.release(id, p);
            // Only the finger that pressed the button lets it go; lifting another leaves it held.
            if (id == primary_finger_) {
                primary_finger_ = 0;
                keyboard_mouse_.set_mouse_button(SDL_BUTTON_LEFT, false);
            }
        }
        return;
    }
    default: {
        bool used = false;
        // Pad use hides the on-screen controls; a mouse click or a touch shows them again.
        if (gamepads_.handle(e, used) && used) TouchControls::set_hidden(true);
        return;
    }
    }
}

// Stores the position as a fraction of the drawable: (960, 270) in 1920 by 1080 is (0.5, 0.25).
// The floor of 1 avoids dividing by zero.
void Desktop::set_pointer(glm::vec2 window_pixels) {
    const Renderer& r = engine_.renderer();
    keyboard_mouse_.set_pointer({window_pixels.x / static_cast<float>(std::max(r.width(), 1)),
                                 window_pixels.y / static_cast<float>(std::max(r.height(), 1))});
}

// Handles editing keys only; characters arrive as text events in handle().
void Desktop::handle_console_key(const SDL_Event& e) {
    switch (e.key.keysym.scancode) {
    case SDL_SCANCODE_ESCAPE:
        // The unfinished line is kept and shows again when the console reopens.
        console_open_ = false;
        SDL_StopTextInput();
        break;
    case SDL_SCANCODE_BACKSPACE:
        // Remove one whole UTF-8 character.
        while (!console_line_.empty()) {
            // Continuation bytes look like 10xxxxxx, so removal goes on until another kind of byte
            // is gone: for C3 A9, A9 continues and C3 stops.
            unsigned char c = static_cast<unsigned char>(console_line_.back());
            console_line_.pop_back();
            if ((c & 0xC0) != 0x80) break;
        }
        break;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        if (!console_line_.empty()) {
            console_.out("> " + console_line_);
            history_.push_back(console_line_);
            // One past the newest entry means not browsing, so the next Up brings back the line
            // just run.
            history_at_ = history_.size();
            console_.run_line(console_line_);
            console_line_.clear();
        }
        break;
    case SDL_SCANCODE_UP:
        if (history_at_ > 0) console_line_ = history_[--history_at_];
        break;
    case SDL_SCANCODE_DOWN:
        // Adding 1 on the left avoids unsigned wrap-around when the history is empty. Going past
        // the newest entry gives an empty line.
        if (history_at_ + 1 < history_.size())
            console_line_ = history_[++history_at_];
        else {
            history_at_ = history_.size();
            console_line_.clear();
        }
        break;
    default:
        break;
    }
}

void Desktop::draw_console(UiDrawList& out, UiAtlas& atlas, UiPainter& painter, int w, int h) {
    if (!console_open_) return;
    // At a height of 1080, px is 27, a row 33.75 and the panel 465.75.
    const float px = std::max(14.f, static_cast<float>(h) / 40.f);
    const float line = px * 1.25f;
    const float height = line * static_cast<float>(console_keep + 1) + px;
    out.quad({0.f, 0.f}, {static_cast<float>(w), height}, atlas.solid().uv0, atlas.solid().uv1,
             pack_rgba(0.02f, 0.03f, 0.05f, 0.86f));
    float y = px * 0.5f;
    for (const std::string& l : console_lines_) {
        painter.text(out, atlas, l, {px, y}, {static_cast<float>(w) - px, y + line}, px, Text::upper_left,
                     pack_rgba(0.85f, 0.9f, 0.85f, 1.f));
        y += line;
    }
    // Pinned to the bottom whatever the log holds. At 1080 it starts at 425.25, just below twelve
    // full rows, which end at 418.5.
    y = height - line - px * 0.25f;
    painter.text(out, atlas, "> " + console_line_ + "_", {px, y}, {static_cast<float>(w) - px, y + line}, px,
                 Text::upper_left, pack_rgba(1.f, 0.8f, 0.3f, 1.f));
}

} // namespace eng
