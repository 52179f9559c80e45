#pragma once
// The death animation of a dead-body model: falls forwards or backwards at random.
#include "engine/core/Component.h"

namespace eng {
class Animator;
}

class EnemyDeath : public eng::Component {
public:
    eng::Ref<eng::Animator> anim;

    void stopanimation();
    void start() override;
};
