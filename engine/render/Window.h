#pragma once
// The game's window and its OpenGL context (SDL2). Resizable and HiDPI-aware: sizes given
// to open() are in screen points, while drawable_width/height are pixels, which is what
// the renderer and the pointer work in. Events are handed out by poll().
#include <functional>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace eng {

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Creates the window with an OpenGL 3.3 core context. False with a one-line reason.
    bool open(const std::string& title, int width, int height, bool fullscreen, std::string& error);
    bool is_open() const { return window_ != nullptr; }

    int drawable_width() const;
    int drawable_height() const;
    // Pixels per screen point (2 on a typical HiDPI screen).
    float pixel_ratio() const;

    void set_title(const std::string& title);
    void set_fullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    bool focused() const { return focused_; }
    void set_focused(bool f) { focused_ = f; }

    // Calls `handle` for each pending event. Returns false once the window was asked to close.
    bool poll(const std::function<void(const SDL_Event&)>& handle);
    void swap();
    // Captures the mouse for looking (hidden cursor, relative motion) or frees it.
    void set_mouse_captured(bool on);
    bool mouse_captured() const { return captured_; }

    SDL_Window* sdl() const { return window_; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    bool focused_ = true;
    bool captured_ = false;
    bool close_requested_ = false;
};

} // namespace eng
