// Animation through a real engine: clips sampled at times under each wrap mode, speed and
// rewind, cross-fade weights, layers, clips read from scene files, and the parameter
// animator's transitions and layer weights.
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "tests/support/Harness.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using eng::AnimProperty;
using eng::WrapMode;

eng::AnimTrack track(std::string path, AnimProperty property, std::vector<std::pair<float, glm::vec3>> keys) {
    eng::AnimTrack t;
    t.path = std::move(path);
    t.property = property;
    for (auto& [time, value] : keys)
        t.keys.push_back({time, value});
    return t;
}

eng::AnimClip clip(std::string name, WrapMode wrap, std::vector<eng::AnimTrack> tracks, float length = 0.f) {
    eng::AnimClip c;
    c.name = std::move(name);
    c.wrap = wrap;
    c.length = length;
    c.tracks = std::move(tracks);
    return c;
}

// A clip that holds the arm at height `y` (and the leg at `leg`, when given).
eng::AnimClip pose(std::string name, float y, WrapMode wrap = WrapMode::loop, float leg = -1.f) {
    std::vector<eng::AnimTrack> tracks{
        track("Body/Arm", AnimProperty::position, {{0, {0, y, 0}}, {1, {0, y, 0}}})};
    if (leg >= 0)
        tracks.push_back(track("Leg", AnimProperty::position, {{0, {0, leg, 0}}, {1, {0, leg, 0}}}));
    return clip(std::move(name), wrap, std::move(tracks));
}

// Turn about +Y and about +Z, in degrees, read from where the local axes point.
float yaw(const eng::SceneObject* o) {
    const glm::vec3 f = o->transform().local_rotation * glm::vec3(0, 0, 1);
    return glm::degrees(std::atan2(f.x, f.z));
}
float roll(const eng::SceneObject* o) {
    const glm::vec3 r = o->transform().local_rotation * glm::vec3(1, 0, 0);
    return glm::degrees(std::atan2(r.y, r.x));
}

struct AnimTest : ::testing::Test {
    test::Harness h;
    eng::SceneObject* model = nullptr;
    eng::SceneObject* arm = nullptr;
    eng::SceneObject* leg = nullptr;

    void SetUp() override {
        h.load_text(R"({"objects": [{"name": "Model", "children": [
            {"name": "Body", "children": [{"name": "Arm", "position": [0, 5, 0]}]},
            {"name": "Leg", "position": [0, 7, 0]}]}]})");
        model = h.find("Model");
        arm = h.find("Model/Body/Arm");
        leg = h.find("Model/Leg");
        ASSERT_TRUE(model && arm && leg);
    }
    float arm_y() const { return arm->transform().local_position.y; }
    float leg_y() const { return leg->transform().local_position.y; }
};

TEST_F(AnimTest, ClipsSampleTheirKeysAtTimesUnderEachWrapMode) {
    auto* anim = model->add_component<eng::Animation>();
    // Arm rises 0 -> 2 m and turns 0 -> 90 degrees over a second; the leg's scale goes out
    // and back through a middle key given out of order.
    anim->clips.push_back(
        clip("swing", WrapMode::once,
             {track("Body/Arm", AnimProperty::position, {{0, {0, 0, 0}}, {1, {0, 2, 0}}}),
              track("Body/Arm", AnimProperty::rotation, {{0, {0, 0, 0}}, {1, {0, 90, 0}}}),
              track("Leg", AnimProperty::scale, {{1, {1, 1, 1}}, {0, {1, 1, 1}}, {0.5f, {3, 3, 3}}})}));
    struct Case {
        WrapMode wrap;
        float time, arm, turn, leg_scale;
    };
    const Case cases[] = {
        {WrapMode::once, 0.25f, 0.5f, 22.5f, 2.f},      {WrapMode::once, 0.75f, 1.5f, 67.5f, 2.f},
        {WrapMode::loop, 1.25f, 0.5f, 22.5f, 2.f},      {WrapMode::loop, 2.5f, 1.f, 45.f, 3.f},
        {WrapMode::clamp, 1.25f, 2.f, 90.f, 1.f},       {WrapMode::clamp, -1.f, 0.f, 0.f, 1.f},
        {WrapMode::ping_pong, 1.25f, 1.5f, 67.5f, 2.f}, {WrapMode::ping_pong, 2.25f, 0.5f, 22.5f, 2.f},
    };
    for (const Case& c : cases) {
        eng::AnimationState* s = anim->state("swing");
        ASSERT_TRUE(s);
        EXPECT_FLOAT_EQ(s->length(), 1.f);
        s->wrap = c.wrap;
        ASSERT_TRUE(anim->play("swing"));
        s->time = c.time;
        anim->sample();
        const std::string what = std::string(eng::to_string(c.wrap)) + " at " + std::to_string(c.time);
        EXPECT_NEAR(arm_y(), c.arm, 1e-4) << what;
        EXPECT_NEAR(yaw(arm), c.turn, 1e-2) << what;
        EXPECT_NEAR(leg->transform().local_scale.x, c.leg_scale, 1e-4) << what;
        anim->stop();
    }

    // Played through the loop: once lets go at its end, clamp holds the last pose.
    anim->state("swing")->wrap = WrapMode::once;
    anim->play("swing");
    h.frames(30);
    EXPECT_NEAR(arm_y(), 1.f, 1e-3);
    h.frames(32);
    EXPECT_FALSE(anim->is_playing("swing"));
    EXPECT_FALSE(anim->is_playing());
    anim->state("swing")->wrap = WrapMode::clamp;
    anim->play("swing");
    h.frames(90);
    EXPECT_TRUE(anim->is_playing("swing"));
    EXPECT_NEAR(arm_y(), 2.f, 1e-4);
    EXPECT_FALSE(anim->play("no such clip"));
    EXPECT_EQ(anim->state("no such clip"), nullptr);
}

TEST_F(AnimTest, SpeedRewindAndStopActOnTheClipsState) {
    auto* anim = model->add_component<eng::Animation>();
    anim->clips.push_back(
        clip("rise", WrapMode::loop,
             {track("Body/Arm", AnimProperty::position, {{0, {0, 0, 0}}, {2, {0, 2, 0}}})}));
    anim->state("rise")->speed = 2.f;
    anim->play("rise");
    h.frames(15); // 0.25 s at twice the speed
    EXPECT_NEAR(anim->state("rise")->time, 0.5f, 1e-4);
    EXPECT_NEAR(arm_y(), 0.5f, 1e-3);

    // Game time stops the pose; playing an already playing clip does not restart it.
    h.engine.time().scale = 0;
    h.frames(30);
    EXPECT_NEAR(anim->state("rise")->time, 0.5f, 1e-4);
    h.engine.time().scale = 1;
    anim->play("rise");
    EXPECT_NEAR(anim->state("rise")->time, 0.5f, 1e-4);

    anim->rewind("rise");
    EXPECT_FLOAT_EQ(anim->state("rise")->time, 0.f);
    EXPECT_TRUE(anim->is_playing("rise"));
    anim->stop("rise");
    EXPECT_FALSE(anim->is_playing("rise"));
    EXPECT_FLOAT_EQ(anim->state("rise")->weight, 0.f);
}

TEST_F(AnimTest, CrossFadeMovesWeightsOverTheFadeTime) {
    auto* anim = model->add_component<eng::Animation>();
    anim->clips = {pose("low", 0.f), pose("high", 2.f)};
    anim->play("low");
    h.frames(1);
    EXPECT_NEAR(arm_y(), 0.f, 1e-4);

    anim->cross_fade("high", 0.5f);
    h.frames(15); // half the fade
    EXPECT_NEAR(anim->state("low")->weight, 0.5f, 1e-3);
    EXPECT_NEAR(anim->state("high")->weight, 0.5f, 1e-3);
    EXPECT_NEAR(arm_y(), 1.f, 1e-3);
    h.frames(16);
    EXPECT_FALSE(anim->is_playing("low")) << "faded out and stopped";
    EXPECT_FLOAT_EQ(anim->state("high")->weight, 1.f);
    EXPECT_NEAR(arm_y(), 2.f, 1e-4);

    // The default fade is 0.3 s.
    anim->cross_fade("low");
    h.frames(9);
    EXPECT_NEAR(anim->state("low")->weight, 0.5f, 1e-3);
    EXPECT_NEAR(arm_y(), 1.f, 1e-3);

    // Fading in from nothing blends from the model's rest pose (the arm rests at 5 m).
    anim->stop();
    anim->cross_fade("high", 0.5f);
    h.frames(15);
    EXPECT_NEAR(arm_y(), 3.5f, 1e-3);
}

TEST_F(AnimTest, HigherLayersOverrideLowerOnesPropertyByProperty) {
    auto* anim = model->add_component<eng::Animation>();
    // Walking moves arm and leg; shooting only the arm, once, over a second.
    anim->clips = {pose("walk", 1.f, WrapMode::loop, 1.f), pose("shoot", 3.f, WrapMode::once)};
    anim->state("walk")->layer = -1;
    anim->play("walk");
    anim->cross_fade("shoot", 0.5f);
    EXPECT_TRUE(anim->is_playing("walk")) << "another layer's clip keeps playing";
    h.frames(15);
    EXPECT_NEAR(arm_y(), 2.f, 1e-3) << "half way from walking to shooting";
    EXPECT_NEAR(leg_y(), 1.f, 1e-4);
    h.frames(30);
    EXPECT_NEAR(arm_y(), 3.f, 1e-4);
    EXPECT_NEAR(leg_y(), 1.f, 1e-4) << "the leg is not the shot's";
    h.frames(20);
    EXPECT_FALSE(anim->is_playing("shoot"));
    EXPECT_NEAR(arm_y(), 1.f, 1e-4) << "back to walking once the shot is over";
}

const char* const prefab_scene = R"({"objects": [{"name": "Soldier", "children": [{"name": "Arm"}],
  "components": [{"type": "Animation", "clip": "wave", "play_automatically": true, "clips": [
    {"name": "wave", "length": 2, "wrap": "%WRAP%", "tracks": [
      {"path": "Arm", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 0, 90]}]}]}]}]}]})";

std::string with_wrap(const std::string& wrap) {
    std::string s = prefab_scene;
    return s.replace(s.find("%WRAP%"), 6, wrap);
}

TEST_F(AnimTest, ClipsComeFromSceneFilesAndCopiesAnimateTheirOwnModel) {
    h.load_text(with_wrap("ping_pong"));
    auto* soldier = h.find("Soldier");
    ASSERT_TRUE(soldier);
    auto* anim = soldier->get_component<eng::Animation>();
    ASSERT_TRUE(anim);
    ASSERT_EQ(anim->clips.size(), 1u);
    EXPECT_EQ(anim->clips[0].wrap, WrapMode::ping_pong);
    EXPECT_EQ(anim->clips[0].tracks[0].property, AnimProperty::rotation);
    EXPECT_TRUE(anim->is_playing("wave")) << "played automatically";
    h.frames(60);
    EXPECT_NEAR(roll(soldier->find_child("Arm")), 45.f, 0.1f);

    // A copy carries the clips and moves its own arm, not the original's.
    eng::SceneObject* copy = eng::instantiate(*soldier);
    auto* copy_anim = copy->get_component<eng::Animation>();
    ASSERT_TRUE(copy_anim);
    copy_anim->stop();
    copy_anim->play("wave");
    copy_anim->state("wave")->time = 2.f;
    copy_anim->sample();
    EXPECT_NEAR(roll(copy->find_child("Arm")), 90.f, 0.1f);
    EXPECT_NEAR(roll(soldier->find_child("Arm")), 45.f, 0.1f);

    // A misspelt wrap mode refuses the file with the field named.
    std::string error;
    EXPECT_FALSE(h.engine.scenes().load_text(with_wrap("looping"), "bad.json", error));
    EXPECT_NE(error.find("wrap"), std::string::npos) << error;
    EXPECT_NE(error.find("looping"), std::string::npos) << error;
}

// An animator with locomotion states on the base layer and an aim on an upper layer.
eng::Animator* make_animator(eng::SceneObject& model) {
    auto* a = model.add_component<eng::Animator>();
    a->clips = {pose("idle", 0.f, WrapMode::loop, 0.f), pose("walk", 1.f, WrapMode::loop, 1.f),
                pose("run", 2.f, WrapMode::loop, 2.f), pose("trip", 4.f, WrapMode::once, 4.f),
                pose("aim", 10.f)};
    a->parameters = {{"Idle", eng::AnimParamType::boolean, 1.f},
                     {"Walk", eng::AnimParamType::boolean, 0.f},
                     {"Run", eng::AnimParamType::boolean, 0.f},
                     {"Speed", eng::AnimParamType::number, 0.f}};
    using M = eng::AnimConditionMode;
    eng::AnimLayer base;
    base.name = "Base";
    base.states = {{"idle", "idle", 1.f}, {"walk", "walk", 1.f}, {"run", "run", 1.f}, {"trip", "trip", 1.f}};
    // In priority order. "Trip" is not declared: the condition declares it.
    base.transitions = {
        {"", "run", {{"Run", M::if_true, 0.f}}, 0.2f},
        {"", "run", {{"Speed", M::greater, 4.f}}, 0.2f},
        {"walk", "trip", {{"Trip", M::if_true, 0.f}}, 0.f}, // only a walker trips
        {"",
         "walk",
         {{"Walk", M::if_true, 0.f}, {"Run", M::if_false, 0.f}, {"Trip", M::if_false, 0.f}},
         0.2f},
        {"", "idle", {{"Idle", M::if_true, 0.f}}, 0.2f},
    };
    eng::AnimLayer upper;
    upper.name = "Upper";
    upper.weight = 0.f;
    upper.states = {{"aim", "aim", 1.f}};
    a->layers = {base, upper};
    return a;
}

TEST_F(AnimTest, TheAnimatorFollowsItsParameters) {
    eng::Animator* a = make_animator(*model);
    EXPECT_EQ(a->current_state(), "idle");
    EXPECT_TRUE(a->get_bool("Idle"));

    struct Step {
        const char* set; // parameter to change
        float value;
        const char* state;
        float arm;
    };
    const Step steps[] = {
        {"Walk", 1, "walk", 1.f}, // Idle is still set, but walking comes first in the list
        {"Idle", 0, "walk", 1.f},  {"Run", 1, "run", 2.f},   // running outranks walking
        {"Run", 0, "walk", 1.f},   {"Trip", 1, "trip", 4.f}, // from walking only
        {"Walk", 0, "trip", 4.f},                            // nothing else holds, so the state stays
        {"Idle", 1, "idle", 0.f},  {"Speed", 6, "run", 2.f}, // a float over its threshold
        {"Speed", 3, "idle", 0.f}, {"Trip", 0, "idle", 0.f},
        {"Trip", 1, "idle", 0.f}, // idle has no way to trip
    };
    for (const Step& s : steps) {
        if (std::string(s.set) == "Speed")
            a->set_float(s.set, s.value);
        else
            a->set_bool(s.set, s.value != 0);
        h.frames(30);
        EXPECT_EQ(a->current_state(), s.state) << s.set << " = " << s.value;
        EXPECT_NEAR(arm_y(), s.arm, 1e-3) << s.set << " = " << s.value;
    }
    EXPECT_FLOAT_EQ(a->get_float("Speed"), 3.f);
    EXPECT_TRUE(a->get_bool("Trip"));

    // The transition's duration is a cross-fade: half way, half of each.
    a->set_bool("Trip", false);
    a->set_bool("Walk", true);
    h.frames(6); // 0.1 s of 0.2
    EXPECT_EQ(a->current_state(), "walk");
    EXPECT_NEAR(arm_y(), 0.5f, 1e-3);
    EXPECT_NEAR(leg_y(), 0.5f, 1e-3);

    // play() jumps at once and holds until a parameter changes.
    ASSERT_TRUE(a->play("run"));
    h.frames(2);
    EXPECT_NEAR(arm_y(), 2.f, 1e-4);
    h.frames(30);
    EXPECT_EQ(a->current_state(), "run");
    EXPECT_FALSE(a->play("fly"));
    a->set_bool("Idle", false); // re-evaluates: Walk is set
    h.frames(30);
    EXPECT_EQ(a->current_state(), "walk");
}

TEST_F(AnimTest, AnUpperLayerOverridesTheBaseByItsWeight) {
    eng::Animator* a = make_animator(*model);
    a->set_bool("Idle", false);
    a->set_bool("Walk", true);
    h.frames(30);
    EXPECT_NEAR(arm_y(), 1.f, 1e-4) << "weight 0: only the base";

    struct Case {
        float weight, arm;
    };
    for (Case c : {Case{0.5f, 5.5f}, Case{1.f, 10.f}, Case{0.25f, 3.25f}, Case{0.f, 1.f}}) {
        a->set_layer_weight(1, c.weight);
        EXPECT_FLOAT_EQ(a->get_layer_weight(1), c.weight);
        h.frames(1);
        EXPECT_NEAR(arm_y(), c.arm, 1e-3) << "weight " << c.weight;
        EXPECT_NEAR(leg_y(), 1.f, 1e-4) << "the aim does not touch the leg";
    }
    EXPECT_EQ(a->layer_count(), 2);
    EXPECT_EQ(a->current_state(1), "aim");
}

TEST_F(AnimTest, AnimatorStateMachinesComeFromSceneFiles) {
    h.load_text(R"({"objects": [{"name": "Gunner", "children": [{"name": "Arm"}],
      "components": [{"type": "Animator",
        "clips": [{"name": "rest", "wrap": "loop", "tracks": [{"path": "Arm", "keys": [{"time": 0, "value": [0, 0, 0]}]}]},
                  {"name": "fire", "wrap": "loop", "tracks": [{"path": "Arm", "keys": [{"time": 0, "value": [0, 1, 0]}]}]}],
        "parameters": [{"name": "Heat", "type": "float", "value": 0}],
        "layers": [{"name": "Base", "default_state": "rest",
          "states": [{"name": "rest", "clip": "rest"}, {"name": "fire", "clip": "fire", "speed": 2}],
          "transitions": [{"to": "fire", "conditions": [{"parameter": "Heat", "mode": "greater", "threshold": 0.5}],
                           "duration": 0},
                          {"to": "rest", "duration": 0}]}]}]}]})");
    auto* a = h.component<eng::Animator>("Gunner");
    ASSERT_TRUE(a);
    ASSERT_EQ(a->layers.size(), 1u);
    EXPECT_EQ(a->layers[0].transitions[0].conditions[0].mode, eng::AnimConditionMode::greater);
    EXPECT_EQ(a->parameters[0].type, eng::AnimParamType::number);
    h.frames(1);
    EXPECT_EQ(a->current_state(), "rest");
    a->set_float("Heat", 0.8f);
    h.frames(30);
    EXPECT_EQ(a->current_state(), "fire");
    EXPECT_NEAR(a->state_time(), 1.f, 1e-3) << "half a second at twice the speed";
    EXPECT_NEAR(h.find("Gunner/Arm")->transform().local_position.y, 1.f, 1e-4);
    a->set_float("Heat", 0.2f); // the unconditioned transition catches everything else
    h.frames(1);
    EXPECT_EQ(a->current_state(), "rest");

    std::string error;
    const std::string bad = R"({"objects": [{"name": "G", "components": [{"type": "Animator",
        "parameters": [{"name": "Heat", "type": "double"}]}]}]})";
    EXPECT_FALSE(h.engine.scenes().load_text(bad, "bad.json", error));
    EXPECT_NE(error.find("type"), std::string::npos) << error;
}

} // namespace
