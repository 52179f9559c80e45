// Ragdoll joints on real Bullet: a joint holds a body at its anchor, forms only once a side
// is dynamic, and ends cleanly when a side goes away.
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/Harness.h"

#include <glm/geometric.hpp>

namespace {

// A kinematic "shoulder" at 5 m and an "arm" box hanging from it, its top at the shoulder.
const char* kScene = R"({"objects": [
  {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
  {"name": "Shoulder", "position": [0, 5, 0], "components": [
     {"type": "Rigidbody", "is_kinematic": true}, {"type": "BoxCollider", "size": [0.4, 0.4, 0.4]}]},
  {"name": "Arm", "position": [0, 4.5, 0], "components": [
     {"type": "Rigidbody", "is_kinematic": %KIN%}, {"type": "BoxCollider", "size": [0.2, 1, 0.2]},
     {"type": "CharacterJoint", "connected_body": "/Shoulder:Rigidbody", "anchor": [0, 0.5, 0], "limit": 60}]}
]})";

std::string Scene(bool kinematic) {
    std::string s = kScene;
    return s.replace(s.find("%KIN%"), 5, kinematic ? "true" : "false");
}

} // namespace

TEST(RagdollJoint, HoldsTheBodyAtItsAnchor) {
    test::Harness h;
    h.load_text(Scene(false));
    h.seconds(2.f);
    auto* joint = h.component<eng::CharacterJoint>("Arm");
    ASSERT_TRUE(joint);
    EXPECT_TRUE(joint->formed());
    const glm::vec3 top = h.find("Arm")->transform().transform_point(glm::vec3(0.f, 0.5f, 0.f));
    EXPECT_NEAR(glm::distance(top, glm::vec3(0.f, 5.f, 0.f)), 0.f, 0.05f) << "hangs from the shoulder";

    // Without the joint the arm falls to the floor.
    h.find("Arm")->get_component<eng::CharacterJoint>()->set_enabled(false);
    EXPECT_FALSE(joint->formed());
    h.seconds(2.f);
    EXPECT_LT(h.find("Arm")->transform().position().y, 1.f);
}

TEST(RagdollJoint, FormsOnlyWhenASideIsDynamic) {
    test::Harness h;
    h.load_text(Scene(true));
    h.seconds(0.5f);
    auto* joint = h.component<eng::CharacterJoint>("Arm");
    EXPECT_FALSE(joint->formed()) << "two animated bones are not held";
    h.find("Arm")->get_component<eng::Rigidbody>()->is_kinematic = false;
    h.seconds(1.f);
    EXPECT_TRUE(joint->formed());
    EXPECT_GT(h.find("Arm")->transform().position().y, 4.f);
}

TEST(RagdollJoint, EndsWhenTheOtherBodyGoes) {
    test::Harness h;
    h.load_text(Scene(false));
    h.seconds(0.5f);
    ASSERT_TRUE(h.component<eng::CharacterJoint>("Arm")->formed());
    h.engine.active_scene()->destroy(*h.find("Shoulder"));
    h.seconds(1.f);
    EXPECT_FALSE(h.component<eng::CharacterJoint>("Arm")->formed());
    EXPECT_LT(h.find("Arm")->transform().position().y, 4.f) << "falls free";
    // And the other way round: the jointed body itself going away.
    h.load_text(Scene(false));
    h.seconds(0.5f);
    h.engine.active_scene()->destroy(*h.find("Arm"));
    h.seconds(0.5f);
}
