#include "game/scenery/AppleFall.h"

#include "engine/core/Reflection.h"

namespace {

const eng::ComponentRegistration<AppleFall> reg("AppleFall", [](auto& t) { t.op("ApplyDamage", &AppleFall::ApplyDamage); });

} // namespace

void AppleFall::ApplyDamage(float) {}
