#include "game/mission/Hostage.h"

#include "engine/core/Reflection.h"

namespace {

const eng::ComponentRegistration<Hostage> reg("Hostage", [](auto& t) {
    t.field("isDead", &Hostage::isDead).op("Die", &Hostage::Die).op("Rescue_hostage", &Hostage::Rescue_hostage);
});

} // namespace

void Hostage::Die() { isDead = true; }
void Hostage::Rescue_hostage() {}
