#include "game/enemies/RemoveBody.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "game/mission/FreePooledObjects.h"

namespace {

const eng::ComponentRegistration<RemoveBody> reg("RemoveBody", [](auto& t) {
    t.field("startTime", &RemoveBody::startTime)
        .field("bodyStayTime", &RemoveBody::bodyStayTime)
        .field("GunPickup", &RemoveBody::GunPickup);
});

} // namespace

// The timer counts from when removal is switched on (at death), not from the body's creation,
// so a character that lived longer than bodyStayTime does not vanish the moment it falls.
void RemoveBody::on_enable() {
    startTime = static_cast<float>(eng::time().now);
}

void RemoveBody::fixed_update() {
    if (static_cast<float>(eng::time().now) < startTime + bodyStayTime || object().destroying()) return;
    // The weapon stays where it lies when the body goes.
    if (GunPickup && GunPickup->parent()) GunPickup->set_parent(nullptr);
    // So do the arrows stuck in it, and pooled marks go back to the pool.
    FreePooledObjects(object());
    object().scene().destroy(object());
}
