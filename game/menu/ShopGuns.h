#pragma once
// The guns of the weapon shop, in shop order: the one list that ties a shop gun number to
// the weapon it becomes in a mission. Shop gun g is the weapon in slot g + 2 of the
// player's weapon list (slot 0 is empty hands, slot 1 the knife), and its name is the
// weapon's `CurrentWeaponName`, which the per-weapon kill statistics and the quests are
// keyed by ("Total Enemies Kills By Weapon " + name).
//
// The shop's own tables (prices, stats, the names shown) are scene data on the menu's
// MM_manager; a test keeps the menu scene's `GunName` list in step with this one.
#include <array>
#include <string_view>

namespace ShopGuns {

inline constexpr std::array<std::string_view, 7> Names = {"M1911", "FNP", "MP5",   "Shotgun",
                                                          "AK47",  "M4",  "Sniper"};

inline constexpr int Count = static_cast<int>(Names.size());

// Guns 0 and 1 are owned from the first menu start.
inline constexpr int FreeGuns = 2;

// The player's weapon slot of shop gun `gun`, and back.
constexpr int WeaponSlot(int gun) {
    return gun + 2;
}
constexpr int GunOfSlot(int slot) {
    return slot - 2;
}

} // namespace ShopGuns
