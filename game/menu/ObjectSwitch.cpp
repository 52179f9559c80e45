/*
 * Both button operations go through Set, so showing and hiding pick their objects by the same
 * rule.
 */
#include "game/menu/ObjectSwitch.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

namespace {

const eng::ComponentRegistration<ObjectSwitch> reg("ObjectSwitch", [](auto& t) {
    t.field("targets", &ObjectSwitch::targets)
        .op("Show", &ObjectSwitch::Show)
        .op("Hide", &ObjectSwitch::Hide);
});

void Set(ObjectSwitch& s, bool on) {
    // Only an empty list selects the component's own object; null entries in a filled list are
    // skipped.
    if (s.targets.empty()) return s.object().set_active(on);
    for (const auto& target : s.targets)
        if (target) target->set_active(on);
}

} // namespace

void ObjectSwitch::Show() {
    Set(*this, true);
}

void ObjectSwitch::Hide() {
    Set(*this, false);
}
