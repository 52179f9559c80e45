// Cameras and their image effect: the field of view's limits on every path that writes it,
// the main camera lookup, and the fields scene files set.
#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"
#include "engine/render/ColorCorrection.h"
#include "tests/support/Harness.h"

#include <cmath>
#include <limits>

namespace {

// Checks the camera through scene files, direct calls, calls by name and reflected writes. Tests
// load a small scene from text, fetch the components by object name, change them and read the
// result back. The main camera tests also switch, destroy and reload objects, since the lookup has
// to follow those changes.
struct CameraTest : ::testing::Test {
    test::Harness h;
};

TEST_F(CameraTest, FieldOfViewNeverReachesZeroWhateverSetsIt) {
    h.load_text(R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "components": [
        {"type": "Camera", "field_of_view": 0}]}]})");
    auto* cam = h.component<eng::Camera>("Main Camera");
    ASSERT_TRUE(cam);
    EXPECT_FLOAT_EQ(cam->field_of_view(), 1.f); // from the scene file

    struct Case {
        float set, expected;
    };
    // Values below, inside and above the accepted range of 1 to 179 degrees. 0.25 shows that the
    // floor is 1 and not merely something above zero.
    const Case cases[] = {{0.f, 1.f}, {-25.f, 1.f}, {0.25f, 1.f}, {15.f, 15.f}, {90.f, 90.f}, {400.f, 179.f}};
    const eng::FieldInfo* field = cam->type().find_field("field_of_view");
    ASSERT_TRUE(field);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        cam->set_field_of_view(c.set); // code
        EXPECT_FLOAT_EQ(cam->field_of_view(), c.expected);

        // Moves to a known value between the paths, so that a write which did nothing cannot pass
        // on the result of the one before.
        cam->set_field_of_view(60.f);
        ASSERT_TRUE(cam->call("set_field_of_view", eng::Value(c.set))); // by name
        EXPECT_FLOAT_EQ(cam->field_of_view(), c.expected);

        cam->set_field_of_view(60.f);
        std::string error; // the console's path: a reflected write
        // This writes through the field's address and type, not through a setter the test names,
        // and the limits must hold all the same.
        ASSERT_TRUE(field->type->set(field->address(cam), eng::Value(c.set), error)) << error;
        EXPECT_FLOAT_EQ(cam->field_of_view(), c.expected);
        float read = 0;
        ASSERT_TRUE(field->type->get(field->address(cam)).to_float(read));
        EXPECT_FLOAT_EQ(read, c.expected);
    }
    // NaN fails every ordered comparison, so it can slip through a plain clamp. The 179 expected
    // below is what the last case, 400, left behind.
    cam->set_field_of_view(std::numeric_limits<float>::quiet_NaN()); // ignored
    EXPECT_FLOAT_EQ(cam->field_of_view(), 179.f);

    // A perspective matrix divides by the tangent of half the angle, so the narrowest accepted
    // view is the one to check for infinite entries.
    cam->set_field_of_view(1.f);
    glm::mat4 p = cam->projection(16.f / 9.f);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_TRUE(std::isfinite(p[c][r]));
}

TEST_F(CameraTest, MainIsTheFirstActiveEnabledCameraTaggedMainCamera) {
    // The untagged camera is listed first and the inactive one last, so neither file order alone
    // nor the tag alone gives the right answer.
    h.load_text(R"({"objects": [
        {"name": "WeaponCamera", "components": [{"type": "Camera", "depth": 1}]},
        {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera", "field_of_view": 75}]},
        {"name": "Spare", "tag": "MainCamera", "active": false, "components": [{"type": "Camera"}]}
    ]})");
    auto* main = h.component<eng::Camera>("Main Camera");
    auto* spare = h.component<eng::Camera>("Spare");
    ASSERT_TRUE(main && spare);
    EXPECT_EQ(eng::Camera::main(), main);

    main->set_enabled(false);
    EXPECT_EQ(eng::Camera::main(), nullptr); // the untagged weapon camera never counts
    h.find("Spare")->set_active(true);
    EXPECT_EQ(eng::Camera::main(), spare);
    // Enabling again puts this camera behind Spare, though it comes earlier in the scene file.
    main->set_enabled(true);
    EXPECT_EQ(eng::Camera::main(), spare); // enabled first, found first

    // Destruction waits for the end of the frame, so a frame has to run before the lookup changes.
    h.engine.active_scene()->destroy(*h.find("Spare"));
    h.frames(1);
    EXPECT_EQ(eng::Camera::main(), main);
    // The new scene has no cameras, and the lookup must not go on answering with one from the old
    // scene.
    h.load_text(R"({"objects": []})");
    EXPECT_EQ(eng::Camera::main(), nullptr);
}

TEST_F(CameraTest, SceneFilesSetCameraAndColourCorrectionFields) {
    h.load_text(R"({"objects": [{"name": "Cam", "components": [
        {"type": "Camera", "near_clip": 0.1, "far_clip": 300, "culling_mask": 4352},
        {"type": "ColorCorrection", "enabled": false, "saturation": 0.5, "tint": [1, 0.9, 0.8, 1]}]}]})");
    auto* cam = h.component<eng::Camera>("Cam");
    auto* cc = h.component<eng::ColorCorrection>("Cam");
    ASSERT_TRUE(cam && cc);
    // The scene text leaves this field out, so the default of 60 stays.
    EXPECT_FLOAT_EQ(cam->field_of_view(), 60.f);
    EXPECT_FLOAT_EQ(cam->near_clip, 0.1f);
    EXPECT_FLOAT_EQ(cam->far_clip, 300.f);
    // 4352 is 256 + 4096, that is 1 << 8 and 1 << 12.
    EXPECT_TRUE(cam->draws_layer(8)); // 4352 = layers 8 and 12
    EXPECT_TRUE(cam->draws_layer(12));
    EXPECT_FALSE(cam->draws_layer(0));
    // Out of range for a 32-bit mask. A shift count that wrapped at 32 would turn 40 into 8, which
    // is set here.
    EXPECT_FALSE(cam->draws_layer(40));
    EXPECT_FALSE(cc->enabled());
    EXPECT_FLOAT_EQ(cc->saturation, 0.5f);
    EXPECT_EQ(cc->tint, (eng::Color{1, 0.9f, 0.8f, 1}));

    eng::Camera defaults;
    EXPECT_TRUE(defaults.draws_layer(0) && defaults.draws_layer(31)); // -1 draws every layer
}

} // namespace
