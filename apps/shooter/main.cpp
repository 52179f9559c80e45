// The game's executable. Headless, it loads the menu scene and plays console scripts:
//   shooter --headless [--profile PATH] [--assets DIR] [--offline] [--exec FILE]... [--cmd "LINE"]...
// Exit status: 0, 1 when a command failed, 2 when a scene or prefab file was refused.
#include "engine/console/Console.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/platform/App.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void usage() {
    std::puts(
        "usage: shooter [options]\n"
        "  --headless            run without a window (the only mode in this build)\n"
        "  --profile PATH        the profile database (default: the user's data directory)\n"
        "  --assets DIR          the assets folder (default: $SHOOTER_ASSETS or ./assets)\n"
        "  --offline             the device reports no internet connection\n"
        "  --ads available|unavailable   whether rewarded videos fill\n"
        "  --ad-key KEY          the ad SDK's application key (default: $SHOOTER_AD_KEY)\n"
        "  --seed N              the random seed\n"
        "  --exec FILE           run a console script (repeatable, in order)\n"
        "  --cmd LINE            run one console command (repeatable, in order)\n"
        "  --frames N            with no script: run N frames, then exit\n"
        "  --help                this text");
}

struct Step {
    bool is_file;
    std::string text;
};

} // namespace

int main(int argc, char** argv) {
    eng::EngineConfig config;
    std::vector<Step> steps;
    long frames = -1;
    if (const char* key = std::getenv("SHOOTER_AD_KEY")) config.ad_app_key = key;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "shooter: %s needs a value\n", a.c_str());
                std::exit(1);
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") return usage(), 0;
        else if (a == "--headless") config.headless = true;
        else if (a == "--profile") config.profile_path = next();
        else if (a == "--assets") config.assets_dir = next();
        else if (a == "--offline") config.offline = true;
        else if (a == "--ads") {
            std::string v = next();
            if (v != "available" && v != "unavailable") {
                std::fprintf(stderr, "shooter: --ads takes available or unavailable\n");
                return 1;
            }
            config.ads_available = v == "available";
        } else if (a == "--ad-key") config.ad_app_key = next();
        else if (a == "--seed") config.seed = std::strtoull(next().c_str(), nullptr, 10);
        else if (a == "--exec") steps.push_back({true, next()});
        else if (a == "--cmd") steps.push_back({false, next()});
        else if (a == "--frames") frames = std::strtol(next().c_str(), nullptr, 10);
        else {
            std::fprintf(stderr, "shooter: unknown option %s (see --help)\n", a.c_str());
            return 1;
        }
    }

    eng::Engine engine(config);
    std::string error;
    if (!engine.scenes().read_build_list(error) || !engine.scenes().load_now(0, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }

    eng::Console console(engine);
    auto refused = [&] { return console.load_failed() || !engine.scenes().last_error().empty(); };
    for (const Step& s : steps) {
        if (s.is_file) console.run_file(s.text);
        else console.run_line(s.text);
        if (refused()) return 2;
        if (console.quit_requested() || engine.app().quit_requested()) break;
    }
    if (steps.empty()) {
        for (long n = 0; (frames < 0 || n < frames) && !engine.app().quit_requested(); ++n) {
            engine.frame();
            if (refused()) return 2;
        }
    }
    return console.failures() > 0 ? 1 : 0;
}
