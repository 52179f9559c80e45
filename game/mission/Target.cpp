/*
 * Opens the areas of a mission one after another. start() leaves only area 0 enabled, and each
 * call of checkClearArea() counts one kill for the open area, whichever enemy died, until the
 * kills match that area's list and the next area is enabled.
 */
#include "game/mission/Target.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

namespace {

const eng::RecordRegistration<GP_TargetArea> areaReg("GP_TargetArea", [](auto& t) {
    t.field("Enemyies", &GP_TargetArea::Enemyies).field("killEnemy", &GP_TargetArea::killEnemy);
});

const eng::ComponentRegistration<Target> reg("Target", [](auto& t) {
    t.field("GPTargetArea", &Target::GPTargetArea)
        .field("TotalArea", &Target::TotalArea)
        .field("currentArea", &Target::currentArea)
        .op("checkClearArea", &Target::checkClearArea);
});

} // namespace

void Target::start() {
    TotalArea = static_cast<int>(GPTargetArea.size());
    currentArea = 0;
    for (int i = 0; i < TotalArea; ++i)
        EnableArea(i, i == 0);
}

void Target::EnableArea(int area, bool on) {
    for (auto& enemy : GPTargetArea[static_cast<size_t>(area)].Enemyies)
        if (enemy) enemy->set_active(on);
}

void Target::checkClearArea() {
    if (currentArea < 0 || currentArea >= TotalArea) return; // past the last area
    GP_TargetArea& area = GPTargetArea[static_cast<size_t>(currentArea)];
    ++area.killEnemy;
    // With three enemies listed, the first two calls return here and the third moves on to the
    // next area.
    if (area.killEnemy < static_cast<int>(area.Enemyies.size())) return;
    ++currentArea;
    if (currentArea < TotalArea) EnableArea(currentArea, true);
}
