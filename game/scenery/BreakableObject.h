#pragma once
// Scenery that breaks when shot or caught in a blast (layers 0 and 1): crates, bottles,
// panes. Damage wears `hitPoints` down; at 0 or below it breaks once: the break sound plays
// there, the broken version (`brokenObj`, a template) takes its place, the marks stuck to it
// go back to the pool and the object is removed.
#include "engine/core/Component.h"
#include "engine/core/Value.h"

class BreakableObject : public eng::Component {
public:
    float hitPoints = 1.f;
    eng::Ref<eng::SceneObject> brokenObj;
    eng::AssetRef breakSound;
    bool broken = false;

    void ApplyDamage(float damage);
};
