// The game's executable. In a window when there is a display, headless otherwise or with
// --headless, where it loads the menu scene and plays console scripts:
//   shooter --headless [--profile PATH] [--assets DIR] [--offline] [--exec FILE]... [--cmd "LINE"]...
//   shooter [--fullscreen] [--size WxH] [--screenshot FILE --frames N] [--exec FILE]...
// Exit status: 0, 1 when a command failed (or a screenshot could not be written), 2 when a
// scene or prefab file was refused.
#include "engine/audio/AudioSystem.h"
#include "engine/console/Console.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/platform/App.h"
#include "engine/platform/Desktop.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Parses the options into an engine config and one ordered list of console steps, then builds the
// engine, loads the build list's first scene and runs the steps. A windowed run then hands over to
// the desktop loop, while a headless run without steps plays plain frames. Option errors return
// before the engine exists. A refused scene or prefab ends the run at once with 2, but a failed
// command is only counted and turns the final status into 1.
void usage() {
    std::puts("usage: shooter [options]\n"
              "  --headless            run without a window (the default when there is no display)\n"
              "  --fullscreen          start in full screen (F11 switches)\n"
              "  --size WxH            the window's size in screen points (default 1280x720)\n"
              "  --screenshot FILE     with --frames: write the last frame to FILE as a PNG, then exit\n"
              "  --profile PATH        the profile database (default: the user's data directory)\n"
              "  --assets DIR          the assets folder (default: $SHOOTER_ASSETS or ./assets)\n"
              "  --offline             the device reports no internet connection\n"
              "  --ads available|unavailable   whether rewarded videos fill\n"
              "  --ad-key KEY          the ad SDK's application key (default: $SHOOTER_AD_KEY)\n"
              "  --seed N              the random seed\n"
              "  --exec FILE           run a console script (repeatable, in order)\n"
              "  --cmd LINE            run one console command (repeatable, in order)\n"
              "  --frames N            headless with no script: run N frames, then exit;\n"
              "                        in a window: run N frames of 1/60 s, then exit\n"
              "  --help                this text\n"
              "In a window: the backquote key opens the console, Tab frees or captures the mouse,\n"
              "Escape is the back key. Key bindings can be changed in bindings.txt next to the profile.");
}

// One --exec or --cmd option; text is a path when is_file is set and a console line otherwise.
// Both kinds share one list, so they run in the order given, even when mixed.
struct Step {
    bool is_file;
    std::string text;
};

// One set and non-empty variable is enough; an empty one counts as unset.
// SDL_VIDEODRIVER=offscreen therefore also selects the windowed path.
bool display_available() {
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* v = std::getenv(var); v && *v) return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    eng::EngineConfig config;
    std::vector<Step> steps;
    // Negative means no limit. Zero is a real limit that runs no headless frames.
    long frames = -1;
    bool headless_flag = false, fullscreen = false;
    int width = 1280, height = 720;
    std::string screenshot;
    // Read before the options, so --ad-key replaces the value from the environment.
    if (const char* key = std::getenv("SHOOTER_AD_KEY")) config.ad_app_key = key;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Captures i by reference: taking a value also moves the loop past it, so the value is not
        // parsed as an option. Exits with 1 when the option is the last argument.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "shooter: %s needs a value\n", a.c_str());
                std::exit(1);
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h")
            return usage(), 0;
        else if (a == "--headless")
            config.headless = headless_flag = true;
        else if (a == "--profile")
            config.profile_path = next();
        else if (a == "--assets")
            config.assets_dir = next();
        else if (a == "--offline")
            config.offline = true;
        else if (a == "--ads") {
            std::string v = next();
            if (v != "available" && v != "unavailable") {
                std::fprintf(stderr, "shooter: --ads takes available or unavailable\n");
                return 1;
            }
            config.ads_available = v == "available";
        } else if (a == "--ad-key")
            config.ad_app_key = next();
        else if (a == "--seed")
            config.seed = std::strtoull(next().c_str(), nullptr, 10);
        else if (a == "--exec")
            steps.push_back({true, next()});
        else if (a == "--cmd")
            steps.push_back({false, next()});
        else if (a == "--frames")
            frames = std::strtol(next().c_str(), nullptr, 10);
        else if (a == "--fullscreen")
            fullscreen = true;
        else if (a == "--screenshot")
            screenshot = next();
        else if (a == "--size") {
            std::string v = next();
            // sscanf writes straight into width and height, which is harmless on failure because
            // the program returns. Both limits are inclusive: 64x64 and 16384x16384 pass, 63x720
            // does not.
            if (std::sscanf(v.c_str(), "%dx%d", &width, &height) != 2 || width < 64 || height < 64 ||
                width > 16384 || height > 16384) {
                std::fprintf(stderr, "shooter: --size takes WIDTHxHEIGHT, for example 1280x720\n");
                return 1;
            }
        } else {
            std::fprintf(stderr, "shooter: unknown option %s (see --help)\n", a.c_str());
            return 1;
        }
    }

    // --headless wins over a display that is present.
    const bool windowed = !headless_flag && display_available();
    if (!screenshot.empty() && (!windowed || frames < 0)) {
        std::fprintf(stderr, "shooter: --screenshot needs a window and --frames N\n");
        return 1;
    }
    // Without a window, --size and --fullscreen are accepted but have no effect.
    if (windowed) {
        config.headless = false;
        config.windowed = true;
        config.width = width;
        config.height = height;
        config.fullscreen = fullscreen;
    }

    // Declared before the console and the desktop, which are built on it and so are destroyed
    // first.
    eng::Engine engine(config);
    if (windowed) {
        // A null window means it could not be opened; the run stops here and does not fall back to
        // headless.
        eng::Window* window = engine.renderer().window();
        if (!window) {
            std::fprintf(stderr, "shooter: %s (use --headless to run without a window)\n",
                         engine.renderer().window_error().c_str());
            return 1;
        }
        window->set_title("Mission Shooter");
        engine.audio().open_device();
    }
    std::string error;
    // The order matters: index 0 refers to the build list, so the list is read first, and a
    // failure there skips the load and leaves its own message in error.
    if (!engine.scenes().read_build_list(error) || !engine.scenes().load_now(0, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }

    eng::Console console(engine);
    // Covers files refused through the console and errors kept by the scene manager. It is asked
    // after each step and each headless frame.
    auto refused = [&] { return console.load_failed() || !engine.scenes().last_error().empty(); };
    for (const Step& s : steps) {
        if (s.is_file)
            console.run_file(s.text);
        else
            console.run_line(s.text);
        // Checked before the quit request, so a step that does both still gives status 2.
        if (refused()) return 2;
        if (console.quit_requested() || engine.app().quit_requested()) break;
    }
    if (windowed) {
        // A script that asked to quit ends the run before the desktop loop starts.
        if (console.quit_requested() || engine.app().quit_requested()) return console.failures() > 0 ? 1 : 0;
        eng::DesktopOptions options;
        options.frames = frames;
        options.screenshot = screenshot;
        // Uses the engine's own config for the path. A profile at /data/p.db gives
        // /data/bindings.txt; a bare p.db has an empty parent and gives bindings.txt in the
        // working directory.
        options.bindings_file =
            (std::filesystem::path(engine.config().profile_path).parent_path() / "bindings.txt").string();
        eng::Desktop desktop(engine, console, options);
        int status = desktop.run();
        // The desktop loop's own failure takes precedence over failed commands.
        if (status != 0) return status;
        return console.failures() > 0 ? 1 : 0;
    }
    // With steps given, no frames are added after them. With none, --frames 3 runs n = 0, 1 and 2,
    // and a negative count runs until the app asks to quit.
    if (steps.empty()) {
        for (long n = 0; (frames < 0 || n < frames) && !engine.app().quit_requested(); ++n) {
            engine.frame();
            if (refused()) return 2;
        }
    }
    return console.failures() > 0 ? 1 : 0;
}
