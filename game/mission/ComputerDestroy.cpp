#include "game/mission/ComputerDestroy.h"

#include "engine/core/Reflection.h"

namespace {

const eng::ComponentRegistration<ComputerDestroy> reg("ComputerDestroy", [](auto& t) {
    t.op("FireAtComputer", &ComputerDestroy::FireAtComputer);
});

} // namespace

void ComputerDestroy::FireAtComputer() {}
