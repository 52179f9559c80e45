/*
 * Picks one of two death clips at start by the parity of a random number; stopanimation later
 * switches the animator off.
 */
#include "game/enemies/EnemyDeath.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace {

const eng::ComponentRegistration<EnemyDeath> reg("EnemyDeath", [](auto& t) {
    t.field("anim", &EnemyDeath::anim).op("stopanimation", &EnemyDeath::stopanimation);
});

} // namespace

void EnemyDeath::start() {
    if (!anim) anim = get_component<eng::Animator>();
    if (!anim) return;
    const int roll = eng::random().range(0, 1000);
    // An odd roll such as 7 falls forwards, an even one such as 8 backwards.
    anim->play(roll % 2 == 1 ? "Die forward" : "Die backwards");
}

void EnemyDeath::stopanimation() {
    if (anim) anim->set_enabled(false);
}
