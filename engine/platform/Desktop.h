#pragma once
// The windowed game's main loop: the window's events to the interface, the on-screen
// controls, the keyboard and mouse, gamepads and the console; then one engine frame with
// the real frame time (or the fixed step when a frame count is given, so a screenshot run
// is repeatable).
//
// Losing focus pauses the game (no frames run) and mutes it. In play, meaning while time
// runs and a look zone is on screen, the mouse is captured for looking; Tab frees it (or
// captures it anywhere else), and it is free whenever time stops (pause, end panels).
// The backquote key opens the console, which runs the same commands as --exec; the input
// "FullScreen" (F11) switches full screen.
#include "engine/input/Bindings.h"
#include "engine/input/DeviceSources.h"
#include "engine/input/TouchControls.h"

#include <glm/vec2.hpp>

#include <deque>
#include <functional>
#include <string>
#include <vector>

union SDL_Event;

namespace eng {

class Engine;
class Console;
class UiAtlas;
class UiPainter;
struct UiDrawList;

struct DesktopOptions {
    long frames = -1;          // run this many frames, then stop; -1 runs until closed
    std::string screenshot;    // with frames: the last frame is written here as a PNG
    std::string bindings_file; // the player's own bindings; a missing file is fine
};

class Desktop {
public:
    Desktop(Engine& engine, Console& console, DesktopOptions options);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Runs until the window closes, the game quits or the frame count is reached. Returns
    // 0, 1 when the screenshot could not be written, 2 when a scene was refused.
    int run();

private:
    void handle(const SDL_Event& e);
    void handle_console_key(const SDL_Event& e);
    void update_capture();
    void set_pointer(glm::vec2 window_pixels);
    void draw_console(UiDrawList& out, UiAtlas& atlas, UiPainter& painter, int w, int h);
    bool in_play() const;

    Engine& engine_;
    Console& console_;
    DesktopOptions options_;
    Bindings bindings_;
    KeyboardMouse keyboard_mouse_;
    Gamepads gamepads_;
    TouchControls touch_;
    bool console_open_ = false;
    bool skip_text_ = false;
    std::string console_line_;
    std::deque<std::string> console_lines_;
    std::vector<std::string> history_;
    size_t history_at_ = 0;
    bool user_free_ = false, user_capture_ = false, was_in_play_ = false;
    float muted_volume_ = -1.f;
    bool pads_ready_ = false;
    int primary_finger_ = 0; // the finger acting as the primary pointer button, 0 for none
    std::function<void(const std::string&)> previous_out_;
};

} // namespace eng
