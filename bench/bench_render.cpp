// Frame time of the OpenGL renderer in Mesa's software renderer at 1280 × 720: a mission
// scene (a walled yard with crates, barrels, buildings, a squad of soldiers made of
// primitives, lights, the player's two cameras and the HUD) at the low and the high
// quality level, against an empty scene as the floor. Each frame waits for the device,
// so the time is the whole frame's. Reported beside the mean: the median and 99th
// percentile frame time and the draw calls per frame. The shipped mission 3 (the busiest
// scenery) is measured too; it reads the assets from $SHOOTER_ASSETS or ./assets.
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Writes scenes as JSON text, loads one into a windowed engine and times its frames. The small
// helpers turn numbers, objects and HUD widgets into fragments, which mission_scene joins into one
// document; nesting is done by passing finished fragments as children. The frames function does
// the measuring for all three benchmarks: it loads the chosen subject, sets the quality level,
// warms up, and then times each frame until the device has finished.
std::string f(float v) {
    return std::to_string(v);
}

// Pastes its arguments in unescaped, so names must not contain quotes or backslashes. The colour
// is a ready JSON array, and children is a comma-separated list of objects without brackets; when
// it is empty the key is left out.
std::string object(const std::string& name, const std::string& mesh, float x, float y, float z, float sx,
                   float sy, float sz, const std::string& colour, const std::string& surface, int layer = 0,
                   const std::string& children = "") {
    return R"({"name": ")" + name + R"(", "layer": )" + std::to_string(layer) + R"(, "position": [)" + f(x) +
           "," + f(y) + "," + f(z) + R"(], "scale": [)" + f(sx) + "," + f(sy) + "," + f(sz) +
           R"(], "components": [{"type": "MeshRenderer", "mesh": ")" + mesh + R"(", "color": )" + colour +
           R"(, "surface": ")" + surface + R"("}])" +
           (children.empty() ? "" : R"(, "children": [)" + children + "]") + "}";
}

// Both anchors are the same point, so the size is fixed by w and h and x, y are an offset from
// that point. The component is a complete JSON object.
std::string widget(const std::string& name, float ax, float ay, float x, float y, float w, float h,
                   const std::string& component) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform", "anchor_min": [)" + f(ax) +
           "," + f(ay) + R"(,0], "anchor_max": [)" + f(ax) + "," + f(ay) + R"(,0], "anchored_position": [)" +
           f(x) + "," + f(y) + R"(,0], "size_delta": [)" + f(w) + "," + f(h) + R"(,0]}, )" + component + "]}";
}

std::string mission_scene() {
    std::vector<std::string> objs;
    objs.push_back(
        R"({"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "kind": "directional"}]})");
    objs.push_back(R"({"name": "Look", "components": [{"type": "RenderSettings"}]})");
    // The rifle's parts carry layer 8 like the rifle itself, which the camera masks below rely on.
    std::string gun =
        object("Body", "box", 0, 0, 0, 1, 1, 1, "[0.15,0.15,0.17,1]", "Metal", 8) + "," +
        object("Barrel", "cylinder", 0, 0.1f, 0.9f, 0.25f, 0.4f, 0.25f, "[0.1,0.1,0.1,1]", "Metal", 8) + "," +
        object("Stock", "box", 0, -0.3f, -0.7f, 0.8f, 1.2f, 0.5f, "[0.4,0.25,0.1,1]", "Wood", 8);
    // The masks split the drawing: 256 is bit 8 alone, and -4194561 is every bit except 8 and 22.
    // The rifle's layer 8 is therefore drawn by the weapon camera and skipped by the main one.
    objs.push_back(
        R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 1.7, -30], "rotation": [5, 10, 0],
        "components": [{"type": "Camera", "field_of_view": 65, "culling_mask": -4194561}], "children": [
        {"name": "Weapon Camera", "components": [{"type": "Camera", "field_of_view": 90, "culling_mask": 256, "depth": 1}]},
        )" +
        object("Rifle", "box", 0.25f, -0.25f, 0.6f, 0.08f, 0.1f, 0.5f, "[0.15,0.15,0.17,1]", "Metal", 8,
               gun) +
        "]}");
    objs.push_back(object("Ground", "plane", 0, 0, 0, 12, 1, 12, "[0.45,0.4,0.3,1]", "Dirt"));
    // Walls 0 and 1 stand at x = -60 and 60 and run along z; walls 2 and 3 stand at z = -60 and 60
    // and run along x.
    for (int i = 0; i < 4; ++i) {
        float a = i < 2 ? (i ? 60.f : -60.f) : 0.f, b = i >= 2 ? (i == 3 ? 60.f : -60.f) : 0.f;
        objs.push_back(object("Wall" + std::to_string(i), "box", a, 2, b, i < 2 ? 1.f : 120.f, 4,
                              i < 2 ? 120.f : 1.f, "[0.55,0.55,0.5,1]", "Stone"));
    }
    // Multiplying and taking the remainder scatters the crates without a random generator, so the
    // layout never changes: crate 1 lands at x -13, z 3. Since 37 and 100 share no factor, no two
    // crates have the same x. Every third crate is raised by 1 m.
    for (int i = 0; i < 60; ++i)
        objs.push_back(object("Crate" + std::to_string(i), "box", static_cast<float>((i * 37) % 100 - 50),
                              0.5f + (i % 3 == 0 ? 1.f : 0.f), static_cast<float>((i * 53) % 100 - 50), 1, 1,
                              1, "[0.6,0.42,0.22,1]", "Wood"));
    // The same scattering over a 90 m square; drum 4 lands at x -19.
    for (int i = 0; i < 20; ++i)
        objs.push_back(object("Drum" + std::to_string(i), "cylinder", static_cast<float>((i * 29) % 90 - 45),
                              0.45f, static_cast<float>((i * 61) % 90 - 45), 0.6f, 0.45f, 0.6f,
                              "[0.7,0.1,0.08,1]", "Metal"));
    // Four columns 30 m apart and three rows 35 m apart: house 5 stands at x -15, z 15. The window
    // is placed in the house's scaled space, where -0.51 lies just outside the wall at -0.5, about
    // 8 cm at this depth, so the two surfaces do not coincide.
    for (int i = 0; i < 12; ++i)
        objs.push_back(
            object("House" + std::to_string(i), "box", static_cast<float>((i % 4) * 30 - 45), 4,
                   static_cast<float>((i / 4) * 35 - 20), 10, 8, 8, "[0.62,0.6,0.55,1]", "Stone", 0,
                   object("Window", "quad", 0, 0.1f, -0.51f, 0.3f, 0.2f, 1, "[0.7,0.85,0.9,0.4]", "Glass")));
    // Each soldier is a body with six child parts, so the 16 soldiers add 112 mesh renderers.
    for (int i = 0; i < 16; ++i) {
        std::string parts =
            object("Head", "sphere", 0, 1.05f, 0, 0.45f, 0.45f, 0.45f, "[0.85,0.65,0.5,1]", "Flesh") + "," +
            object("ArmL", "capsule", -0.45f, 0.3f, 0, 0.22f, 0.35f, 0.22f, "[0.3,0.38,0.22,1]", "") + "," +
            object("ArmR", "capsule", 0.45f, 0.3f, 0.1f, 0.22f, 0.35f, 0.22f, "[0.3,0.38,0.22,1]", "") + "," +
            object("LegL", "capsule", -0.18f, -0.75f, 0, 0.25f, 0.45f, 0.25f, "[0.25,0.3,0.2,1]", "") + "," +
            object("LegR", "capsule", 0.18f, -0.75f, 0, 0.25f, 0.45f, 0.25f, "[0.25,0.3,0.2,1]", "") + "," +
            object("Gun", "box", 0.35f, 0.2f, 0.5f, 0.08f, 0.12f, 0.8f, "[0.1,0.1,0.1,1]", "Metal");
        // Two ranks of eight, 6 m apart within a rank and 10 m between them: soldier 9 stands at x
        // -15, z 10.
        objs.push_back(object("Soldier" + std::to_string(i), "capsule", static_cast<float>((i % 8) * 6 - 21),
                              1.25f, static_cast<float>((i / 8) * 10), 0.7f, 0.5f, 0.5f, "[0.3,0.38,0.22,1]",
                              "", 13, parts));
    }
    // Six point lights in a row along x, from -40 to 35 in steps of 15.
    for (int i = 0; i < 6; ++i)
        objs.push_back(
            R"({"name": "Lamp)" + std::to_string(i) + R"(", "position": [)" + f(i * 15.f - 40.f) +
            R"(, 3, 0], "components": [{"type": "Light", "kind": "point", "range": 12, "color": [1, 0.7, 0.4, 1]}]})");
    // Raised 2 cm so that it does not fight with the ground plane for the same depth.
    objs.push_back(object("Pond", "plane", 20, 0.02f, -20, 0.8f, 1, 0.6f, "[0.1,0.3,0.45,0.8]", "Water"));

    // The stick and the look zone are each 640 by 720 and centred at a quarter and three quarters
    // of the width, so together they cover a 1280 by 720 canvas.
    std::vector<std::string> hud = {
        widget("HealthBack", 0, 1, 170, -40, 300, 28, R"({"type": "Image", "color": [0, 0, 0, 0.5]})"),
        widget("Health", 0, 1, 170, -40, 300, 28,
               R"({"type": "Image", "color": [0.1, 0.85, 0.2, 1], "fill_amount": 0.7})"),
        widget("Cross", 0.5f, 0.5f, 0, 0, 40, 40, R"({"type": "Image", "sprite": "builtin:crosshair"})"),
        widget("Stick", 0.25f, 0.5f, 0, 0, 640, 720, R"({"type": "TouchStick"})"),
        widget("Look", 0.75f, 0.5f, 0, 0, 640, 720, R"({"type": "TouchZone"})"),
    };
    const char* texts[] = {"TxtCash", "TxtMedal", "TxtHealth",  "TxtBulletLeft", "TxtTime",
                           "TxtKill", "TxtAmmo",  "TxtGarnade", "TxtArmor",      "TxtNotice"};
    // A column down the right edge, one label every 40 units from -40 to -400.
    for (int i = 0; i < 10; ++i)
        hud.push_back(widget(texts[i], 1, 1, -120, -40.f - 40.f * i, 200, 36,
                             R"({"type": "Text", "text": "1234/5678", "font_size": 28, "alignment": 5})"));
    const char* buttons[] = {"Fire",  "Zoom",          "Reload", "Jump", "Crouch",
                             "Prone", "Throw Grenade", "Use",    "Slot1"};
    // A three by three grid growing left and up from the bottom right corner: button 4 sits at
    // -210, 210.
    for (int i = 0; i < 9; ++i)
        hud.push_back(widget(std::string("Btn") + std::to_string(i), 1, 0, -90.f - 120.f * (i % 3),
                             90.f + 120.f * (i / 3), 100, 100,
                             R"({"type": "TouchButton", "input": ")" + std::string(buttons[i]) +
                                 R"(", "label": "B"})"));
    hud.push_back(widget("BtnPause", 0.5f, 1, 0, -40, 90, 60, R"({"type": "Button"})"));
    std::string canvas = R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)";
    // The comma goes before each element except the first, because JSON allows none after the
    // last.
    for (size_t i = 0; i < hud.size(); ++i)
        canvas += (i ? "," : "") + hud[i];
    canvas += "]}";
    objs.push_back(canvas);

    std::string s = R"({"objects": [)";
    for (size_t i = 0; i < objs.size(); ++i)
        s += (i ? ",\n" : "") + objs[i];
    return s + "]}";
}

std::string empty_scene() {
    return R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]}]})";
}

// Which scene a run draws: the synthetic mission above, the camera alone, or a shipped
// mission scene of the build list (its scenery, HUD and on-screen controls).
enum class Subject { synthetic, empty, mission3 };

void frames(benchmark::State& state, Subject subject) {
    // Must come before the engine opens its window. The final 0 keeps a driver the user has
    // already chosen.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    eng::EngineConfig c;
    c.windowed = true;
    c.headless = false;
    if (const char* assets = std::getenv("SHOOTER_ASSETS")) c.assets_dir = assets;
    c.profile_path =
        (std::filesystem::temp_directory_path() / ("bench-render-" + std::to_string(getpid()) + ".db"))
            .string();
    {
        // The enclosing block destroys the engine before the profile file is removed below.
        eng::Engine engine(c);
        eng::Renderer& r = engine.renderer();
        // Falling back to headless would time frames that draw nothing, so the run is reported as
        // skipped.
        if (r.headless()) {
            state.SkipWithError(("no OpenGL window: " + r.window_error()).c_str());
            return;
        }
        std::string error;
        // The shipped mission needs the build list read first, since it is loaded by its index
        // there; the other two come from generated text.
        bool loaded =
            subject == Subject::mission3
                ? engine.scenes().read_build_list(error) && engine.scenes().load_now(3, error)
                : engine.scenes().load_text(subject == Subject::synthetic ? mission_scene() : empty_scene(),
                                            "bench", error);
        if (!loaded) {
            state.SkipWithError(error.c_str());
            return;
        }
        r.set_quality_level(static_cast<int>(state.range(0)));
        for (int i = 0; i < 5; ++i)
            engine.frame(); // shaders, glyphs and buffers settle
        // Waits for the warm-up's drawing, which would otherwise be charged to the first timed
        // frame.
        r.finish();
        std::vector<double> ms;
        // Room for 4096 samples up front, so shorter runs do not reallocate inside the loop.
        ms.reserve(4096);
        for (auto _ : state) {
            // Individual times are kept because the library's mean cannot give a median or a
            // percentile. The clock stops only after finish, so queued drawing is included.
            auto t0 = std::chrono::steady_clock::now();
            engine.frame();
            r.finish();
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        // Both figures below index into the sorted list.
        std::sort(ms.begin(), ms.end());
        state.counters["median_ms"] = ms[ms.size() / 2];
        // With 200 samples this is index 198; with 50 it is index 49, the slowest frame, so short
        // runs report their maximum.
        state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
        // Read once after the loop, so the drawing counts are not averages over the run.
        state.counters["draw_calls"] = r.stats().draw_calls;
        state.counters["triangles"] = r.stats().triangles;
        state.counters["mesh_renderers"] = static_cast<double>(r.mesh_renderer_count());
    }
    std::filesystem::remove(c.profile_path);
}

void BM_RenderMission(benchmark::State& state) {
    frames(state, Subject::synthetic);
}
void BM_RenderEmpty(benchmark::State& state) {
    frames(state, Subject::empty);
}
void BM_RenderMission3Scene(benchmark::State& state) {
    frames(state, Subject::mission3);
}

// Wall-clock time is used because the main thread's CPU time would miss drawing done on other
// threads. The minimum of two seconds gathers more samples for the percentile.
BENCHMARK(BM_RenderMission)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_RenderMission3Scene)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_RenderEmpty)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

} // namespace
