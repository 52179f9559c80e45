#pragma once
// The ammunition of a weapon component as the in-mission offers and pickups see it: its
// reserve `ammo`, the ceiling `maxAmmo` and the magazine `bulletsLeft`. Only a weapon that
// carries all three takes part; any other has no ammunition to top up, and its label reads
// from the shared mirror the weapon in hand writes every frame.
#include "game/mission/PlayerPref.h"

#include <cstdio>

template <class W>
concept CarriesAmmo = requires(W& w) {
    w.ammo;
    w.maxAmmo;
    w.bulletsLeft;
};

namespace WeaponAmmo {

// Adds `rounds` to the reserve unless that would pass the ceiling, in which case the reserve
// is filled to it. True when the rounds were added (and so are to be paid for).
template <class W>
bool TopUp(W& weapon, int rounds) {
    if constexpr (CarriesAmmo<W>) {
        if (weapon.maxAmmo < weapon.ammo + rounds) {
            weapon.ammo = weapon.maxAmmo;
            return false;
        }
        weapon.ammo += rounds;
        return true;
    } else {
        return false;
    }
}

// "magazine/reserve" into `out`.
template <class W, size_t N>
void Label(const W* weapon, char (&out)[N]) {
    int magazine = PlayerPref::BulletLeft, reserve = PlayerPref::Ammo;
    if constexpr (CarriesAmmo<W>) {
        if (weapon) {
            magazine = static_cast<int>(weapon->bulletsLeft);
            reserve = static_cast<int>(weapon->ammo);
        }
    }
    std::snprintf(out, N, "%d/%d", magazine, reserve);
}

} // namespace WeaponAmmo
