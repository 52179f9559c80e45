// What a frame holds, without a window: the camera passes in depth order with what each
// culling mask lets through, frustum culling, the order of see-through items, lights kept
// by the quality preset, the image effect, and the primitive meshes themselves.
#include "engine/render/Camera.h"
#include "engine/render/ColorCorrection.h"
#include "engine/render/FrameList.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Quality.h"
#include "engine/render/RenderMesh.h"
#include "engine/render/Renderer.h"
#include "tests/support/Harness.h"

#include <glm/geometric.hpp>
#include <set>
#include <string>
#include <vector>

namespace {

// A player's two cameras as the player prefab sets them up: the main camera leaves out the
// weapon (layer 8) and the scoped weapon (layer 22); the weapon camera draws layer 8 on top.
const char* two_cameras = R"({"objects": [
    {"name": "Sun", "rotation": [50, 0, 0], "components": [{"type": "Light", "kind": "directional"}]},
    {"name": "Weapon Camera", "position": [0, 1.6, 0], "components": [
        {"type": "Camera", "field_of_view": 90, "culling_mask": 256, "depth": 1}]},
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 1.6, 0], "components": [
        {"type": "Camera", "culling_mask": -4194561},
        {"type": "ColorCorrection", "enabled": false, "saturation": 0.2}]},
    {"name": "Crate", "position": [0, 1, 5], "components": [{"type": "MeshRenderer"}]},
    {"name": "Behind", "position": [0, 1, -5], "components": [{"type": "MeshRenderer"}]},
    {"name": "Gun", "layer": 8, "position": [0.2, 1.4, 0.5], "components": [
        {"type": "MeshRenderer", "mesh": "box", "surface": "Metal"}]},
    {"name": "Scoped Gun", "layer": 22, "position": [0, 1.5, 0.5], "components": [{"type": "MeshRenderer"}]},
    {"name": "Near Glass", "position": [0, 1.5, 3], "components": [
        {"type": "MeshRenderer", "mesh": "quad", "surface": "Glass"}]},
    {"name": "Far Water", "position": [0, 0, 12], "components": [
        {"type": "MeshRenderer", "mesh": "plane", "color": [0.1, 0.3, 0.5, 0.7]}]}
]})";

std::set<std::string> names(const std::vector<eng::DrawItem>& items) {
    std::set<std::string> out;
    for (const auto& i : items)
        out.insert(i.source->object().name());
    return out;
}

TEST(RenderFrameTest, CamerasDrawInDepthOrderWhatTheirMasksAndViewsLetThrough) {
    test::Harness h;
    h.load_text(two_cameras);
    h.frames(1);
    eng::FrameList f;
    h.engine.renderer().build_frame(f);
    ASSERT_EQ(f.pass_count, 2u);

    const eng::CameraPass& world = f.passes[0];
    EXPECT_EQ(world.camera->object().name(), "Main Camera");
    EXPECT_TRUE(world.draws_sky);
    // Behind the camera is culled; the weapon layers belong to the other camera or nobody.
    EXPECT_EQ(names(world.opaque), (std::set<std::string>{"Crate"}));
    ASSERT_EQ(world.transparent.size(), 2u);
    EXPECT_EQ(world.transparent[0].source->object().name(), "Far Water"); // far to near
    EXPECT_EQ(world.transparent[1].source->object().name(), "Near Glass");

    const eng::CameraPass& weapon = f.passes[1];
    EXPECT_EQ(weapon.camera->object().name(), "Weapon Camera");
    EXPECT_FALSE(weapon.draws_sky);
    EXPECT_EQ(names(weapon.opaque), (std::set<std::string>{"Gun"}));
    EXPECT_EQ(weapon.opaque[0].surface, eng::Surface::Metal);

    // The scope puts the weapon on layer 22: now nobody draws it.
    h.find("Gun")->set_layer(22);
    h.engine.renderer().build_frame(f);
    EXPECT_TRUE(f.passes[1].opaque.empty());
    EXPECT_EQ(names(f.passes[0].opaque), (std::set<std::string>{"Crate"}));

    // A hidden object or a disabled renderer is not drawn; enabling brings it back.
    h.find("Crate")->set_active(false);
    h.engine.renderer().build_frame(f);
    EXPECT_TRUE(f.passes[0].opaque.empty());
    h.find("Crate")->set_active(true);
    h.component<eng::MeshRenderer>("Crate")->set_enabled(false);
    h.engine.renderer().build_frame(f);
    EXPECT_TRUE(f.passes[0].opaque.empty());
    h.component<eng::MeshRenderer>("Crate")->set_enabled(true);
    h.engine.renderer().build_frame(f);
    EXPECT_EQ(names(f.passes[0].opaque), (std::set<std::string>{"Crate"}));
    EXPECT_TRUE(f.has_sun);
}

TEST(RenderFrameTest, ColourCorrectionFollowsItsComponentAndTheQualityLevel) {
    test::Harness h;
    h.load_text(two_cameras);
    auto* cc = h.component<eng::ColorCorrection>("Main Camera");
    ASSERT_TRUE(cc);
    eng::Renderer& r = h.engine.renderer();
    eng::FrameList f;
    r.build_frame(f);
    EXPECT_FALSE(f.color_correction);

    cc->set_enabled(true); // the game-over screen
    struct Case {
        int level;
        bool corrected;
    };
    for (Case c :
         {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, true}, Case{4, true}, Case{5, true}}) {
        SCOPED_TRACE(c.level);
        r.set_quality_level(c.level);
        r.build_frame(f);
        EXPECT_EQ(f.color_correction, c.corrected);
    }
    EXPECT_FLOAT_EQ(f.saturation, 0.2f);
    r.set_quality_level(99);
    EXPECT_EQ(r.quality_level(), eng::quality_level_count - 1);
    r.set_quality_level(-3);
    EXPECT_EQ(r.quality_level(), 0);
}

TEST(RenderFrameTest, TheNearestPointLightsWithinTheQualityBudgetAreKept) {
    test::Harness h;
    std::string scene =
        R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]})";
    for (int i = 0; i < 10; ++i)
        scene += R"(, {"name": "L)" + std::to_string(i) + R"(", "position": [0, 0, )" +
                 std::to_string(5 + i * 10) +
                 R"(], "components": [{"type": "Light", "kind": "point", "range": 2}]})";
    scene += "]}";
    h.load_text(scene);
    eng::Renderer& r = h.engine.renderer();
    eng::FrameList f;
    for (int level : {3, 4}) {
        r.set_quality_level(level);
        r.build_frame(f);
        ASSERT_EQ(f.lights.size(), static_cast<size_t>(eng::quality_preset(level).max_lights));
        for (size_t i = 0; i < f.lights.size(); ++i)
            EXPECT_FLOAT_EQ(f.lights[i].position.z, 5.f + 10.f * i);
    }
    EXPECT_FALSE(f.has_sun);
    EXPECT_LT(eng::quality_preset(3).max_lights, eng::quality_preset(4).max_lights);
    EXPECT_LE(eng::quality_preset(3).render_scale, eng::quality_preset(4).render_scale);
}

TEST(RenderFrameTest, MeshAndSurfaceNamesAreReadAndUnknownOnesFallBack) {
    test::Harness h;
    h.load_text(R"({"objects": [{"name": "A", "components": [
        {"type": "MeshRenderer", "mesh": "Capsule", "surface": "Wood"}]}]})");
    auto* m = h.component<eng::MeshRenderer>("A");
    EXPECT_EQ(m->primitive(), eng::PrimitiveKind::Capsule);
    EXPECT_EQ(m->surface_look(), eng::Surface::Wood);
    m->mesh = "teapot";
    m->surface = "wood"; // tags are exact
    EXPECT_EQ(m->primitive(), eng::PrimitiveKind::Box);
    EXPECT_EQ(m->surface_look(), eng::Surface::Plain);
    for (const char* tag : {"Dirt", "Metal", "Wood", "Stone", "Glass", "Water", "Flesh"})
        EXPECT_STREQ(eng::surface_name(eng::parse_surface(tag)), tag);
    m->surface = "Water";
    EXPECT_TRUE(m->transparent());
}

// Every primitive faces outwards: each triangle's winding agrees with its vertex normals,
// and the bounding radius the culling uses really holds the mesh.
TEST(RenderMeshTest, PrimitivesWindOutwardsAndFitTheirBounds) {
    test::Harness h;
    h.load_text(R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer"}]}]})");
    auto* m = h.component<eng::MeshRenderer>("A");
    for (int k = 0; k < static_cast<int>(eng::PrimitiveKind::Count); ++k) {
        auto kind = static_cast<eng::PrimitiveKind>(k);
        SCOPED_TRACE(eng::primitive_name(kind));
        const eng::RenderMesh& mesh = eng::primitive_mesh(kind);
        ASSERT_GT(mesh.triangle_count(), 0u);
        m->mesh = eng::primitive_name(kind);
        float radius = m->bounding_radius();
        int wrong = 0;
        for (size_t t = 0; t < mesh.indices.size(); t += 3) {
            const auto& a = mesh.vertices[mesh.indices[t]];
            const auto& b = mesh.vertices[mesh.indices[t + 1]];
            const auto& c = mesh.vertices[mesh.indices[t + 2]];
            glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
            if (glm::length(n) < 1e-9f) continue; // the poles of a sphere
            if (glm::dot(n, a.normal + b.normal + c.normal) <= 0.f) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
        for (const auto& v : mesh.vertices)
            EXPECT_LE(glm::length(v.position), radius + 1e-4f);
    }
}

TEST(ParticleTest, BurstsFlyAndDieInGameTimeWithinTheirCap) {
    test::Harness h;
    h.load_text(R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
        {"name": "Smoke", "position": [0, 0, 5], "rotation": [-90, 0, 0], "components": [
            {"type": "ParticleSystem", "preset": "smoke", "start_color": [0, 0, 1, 1], "burst": 5, "max_particles": 8}]},
        {"name": "Flash", "position": [0, 0, 3], "components": [{"type": "ParticleSystem", "preset": "muzzle_flash"}]}]})");
    auto* smoke = h.component<eng::ParticleSystem>("Smoke");
    auto* flash = h.component<eng::ParticleSystem>("Flash");
    // The preset fills the look; what the file gave itself stays.
    EXPECT_TRUE(smoke->loop);
    EXPECT_EQ(smoke->start_color, (eng::Color{0, 0, 1, 1}));
    EXPECT_EQ(smoke->burst, 5);
    EXPECT_EQ(smoke->max_particles, 8);
    EXPECT_FLOAT_EQ(smoke->rate, 6.f);

    smoke->play();
    flash->play();
    EXPECT_EQ(smoke->particles().size(), 5u);
    EXPECT_EQ(flash->particles().size(), 6u);
    h.seconds(0.5f);
    EXPECT_TRUE(flash->particles().empty());  // a flash is over in a fraction of a second
    EXPECT_EQ(smoke->particles().size(), 8u); // still emitting, held at its cap
    for (const auto& p : smoke->particles())
        EXPECT_GT(p.position.y, 0.f); // rising up from the emitter

    // Frozen while time stands still; stop lets the living ones fade out.
    h.engine.time().scale = 0.f;
    float age = smoke->particles()[0].age;
    h.seconds(0.5f);
    EXPECT_FLOAT_EQ(smoke->particles()[0].age, age);
    h.engine.time().scale = 1.f;
    smoke->stop();
    h.seconds(5.f);
    EXPECT_FALSE(smoke->alive());

    // The frame holds glowing and covering particles apart; the quality level thins them.
    smoke->play();
    flash->play();
    eng::Renderer& r = h.engine.renderer();
    eng::FrameList f;
    r.set_quality_level(4);
    r.build_frame(f);
    EXPECT_EQ(f.passes[0].particles.size(), 5u);
    EXPECT_EQ(f.passes[0].glowing.size(), 6u);
    r.set_quality_level(0);
    r.build_frame(f);
    EXPECT_LT(f.passes[0].glowing.size(), 6u);
    EXPECT_GT(f.passes[0].glowing.size(), 0u);
    h.find("Smoke")->set_active(false);
    EXPECT_FALSE(smoke->alive());
}

TEST(RenderTest, HeadlessDrawsNothingAndTakesNoScreenshot) {
    test::Harness h;
    eng::Renderer& r = h.engine.renderer();
    EXPECT_TRUE(r.headless());
    EXPECT_EQ(r.width(), 1280);
    EXPECT_EQ(r.height(), 720);
    EXPECT_FALSE(r.request_screenshot(h.dir.file("shot.png")));
    h.frames(3);
    EXPECT_EQ(r.stats().frames, 0u);
    std::vector<uint8_t> px;
    int w = 0, hh = 0;
    EXPECT_FALSE(r.read_pixels(px, w, hh));
}

} // namespace
