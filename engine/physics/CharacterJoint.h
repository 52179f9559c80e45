#pragma once
// A ragdoll joint: holds this object's Rigidbody to `connected_body` at `anchor` (metres, in
// this object's local space), letting it turn up to `limit` degrees about each axis from the
// pose the two bodies had when the joint formed. Bodies joined this way do not collide with
// each other.
//
// The joint forms on the first physics step where both bodies are simulated and at least
// one of them is dynamic, so a character animated with kinematic bones forms its joints in
// the pose it falls in. Disabling or destroying either side's component ends the joint.
#include "engine/core/Component.h"

#include <glm/vec3.hpp>

#include <memory>

class btRigidBody;
class btTypedConstraint;

namespace eng {

class Rigidbody;

class CharacterJoint : public Component {
public:
    Ref<Rigidbody> connected_body;
    glm::vec3 anchor{0.f};
    float limit = 45.f; // degrees either way about each axis

    bool formed() const { return constraint_ != nullptr; }

    ~CharacterJoint() override;
    void fixed_update() override;
    void on_disable() override;

private:
    void release();
    btRigidBody* body_of(Rigidbody* rb) const;

    std::unique_ptr<btTypedConstraint> constraint_;
    btRigidBody* a_ = nullptr;
    btRigidBody* b_ = nullptr;
};

} // namespace eng
