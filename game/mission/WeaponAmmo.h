#pragma once
// The ammunition of a weapon as the in-mission offers see it: its reserve `ammo`, the
// ceiling `maxAmmo` and the magazine `bulletsLeft`. With no weapon in hand the label reads
// from the shared mirror the weapon in hand writes every frame.
#include "game/mission/PlayerPref.h"
#include "game/weapons/WeaponBehavior.h"

#include <cstddef>
#include <cstdio>

namespace WeaponAmmo {

// Adds `rounds` to the reserve unless that would pass the ceiling, in which case the reserve
// is filled to it. True when the rounds were added (and so are to be paid for).
inline bool TopUp(WeaponBehavior& weapon, int rounds) {
    if (weapon.maxAmmo < weapon.ammo + rounds) {
        weapon.ammo = weapon.maxAmmo;
        return false;
    }
    weapon.ammo += rounds;
    return true;
}

// "magazine/reserve" into `out`.
template <std::size_t N>
void Label(const WeaponBehavior* weapon, char (&out)[N]) {
    const int magazine = weapon ? weapon->bulletsLeft : PlayerPref::BulletLeft;
    const int reserve = weapon ? weapon->ammo : PlayerPref::Ammo;
    std::snprintf(out, N, "%d/%d", magazine, reserve);
}

} // namespace WeaponAmmo
