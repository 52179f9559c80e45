/*
 * Exposes the shared game state to the console and builds the numbered and named profile keys. The
 * values themselves are inline statics defined in the header, so only registrations and key
 * functions live here. Each key function passes its fixed prefix to Compose, which appends the
 * number or text with no separator; spaces and signs therefore belong to the prefix. The results
 * are save-format names, and changing a prefix would leave values already saved under the old key
 * unread.
 */
#include "game/mission/PlayerPref.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Slider.h"

namespace {

// The console reads and writes the shared state as "PlayerPref.KillEnemy".
const eng::StaticRegistration pref("PlayerPref", [](eng::StaticBuilder& t) {
    // These are pointers to the statics themselves, so a console write changes the live value that
    // the rest of the game reads.
    t.field("Fov", &PlayerPref::Fov)
        .field("Score", &PlayerPref::Score)
        .field("Health", &PlayerPref::Health)
        .field("Remaining_Bullet", &PlayerPref::Remaining_Bullet)
        .field("Range_AutoFire", &PlayerPref::Range_AutoFire)
        .field("TotalEnemy", &PlayerPref::TotalEnemy)
        .field("KillEnemy", &PlayerPref::KillEnemy)
        .field("BulletLeft", &PlayerPref::BulletLeft)
        .field("Ammo", &PlayerPref::Ammo)
        .field("LevelNo", &PlayerPref::LevelNo)
        .field("TotalDoller", &PlayerPref::TotalDoller)
        .field("TotalMedal", &PlayerPref::TotalMedal)
        .field("TotalGrenade", &PlayerPref::TotalGrenade)
        .field("TotalArmor", &PlayerPref::TotalArmor)
        .field("MissionNo", &PlayerPref::MissionNo)
        .field("TotalEnemyKills", &PlayerPref::TotalEnemyKills)
        .field("HeadShoot", &PlayerPref::HeadShoot)
        .field("TotalHeadShoot", &PlayerPref::TotalHeadShoot)
        .field("TotalQuest", &PlayerPref::TotalQuest)
        .field("primarygun", &PlayerPref::primarygun)
        .field("secondarygun", &PlayerPref::secondarygun)
        .field("CurrentGunIndex", &PlayerPref::CurrentGunIndex)
        .field("RewardedBonus", &PlayerPref::RewardedBonus)
        .field("DefuseBombTime", &PlayerPref::DefuseBombTime)
        .field("ExtraTask_achivement", &PlayerPref::ExtraTask_achivement)
        .field("TotalExtraTask", &PlayerPref::TotalExtraTask)
        .field("TotalTimePlayed", &PlayerPref::TotalTimePlayed)
        .field("Sensitivity", &PlayerPref::Sensitivity)
        .field("is_apply_chang", &PlayerPref::is_apply_chang)
        .field("Use_AutoFire", &PlayerPref::Use_AutoFire)
        .field("AutoFire", &PlayerPref::AutoFire)
        .field("IsGameOver", &PlayerPref::IsGameOver)
        .field("IsGamePause", &PlayerPref::IsGamePause)
        .field("IsSoundOn", &PlayerPref::IsSoundOn)
        .field("IsMusicOn", &PlayerPref::IsMusicOn)
        .field("IsQualityLow", &PlayerPref::IsQualityLow)
        .field("IsZoom", &PlayerPref::IsZoom)
        .field("IsPickArmor", &PlayerPref::IsPickArmor)
        .field("IsStartArmor", &PlayerPref::IsStartArmor)
        .field("IsComeFromMenu", &PlayerPref::IsComeFromMenu)
        .field("isGarnadeThrough", &PlayerPref::isGarnadeThrough)
        .field("isMinesTextShow", &PlayerPref::isMinesTextShow)
        .field("isExtraItemPick", &PlayerPref::isExtraItemPick)
        .field("Menu_Loading", &PlayerPref::Menu_Loading)
        .field("CurrentGun", &PlayerPref::CurrentGun)
        .field("CurrentWeaponName", &PlayerPref::CurrentWeaponName)
        .field("RewardedBonusType", &PlayerPref::RewardedBonusType)
        .field("MissionTask", &PlayerPref::MissionTask)
        .field("MissionName", &PlayerPref::MissionName);
});

const eng::StaticRegistration quest("PlayerPrefQuest", [](eng::StaticBuilder& t) {
    t.field("ClickButton", &PlayerPrefQuest::ClickButton);
});

// The number is written in plain decimal without padding: 7 gives "7", not "07". No range is
// checked, so -1 would give a key ending in "-1".
std::string Compose(std::string_view prefix, int number) {
    std::string key(prefix);
    key += std::to_string(number);
    return key;
}

// Copies both parts into a new string, so the views need to stay valid only during the call.
std::string Compose(std::string_view prefix, std::string_view text) {
    std::string key(prefix);
    key += text;
    return key;
}

} // namespace

namespace ProfileKey {

std::string IsGunBuyed(int gun) {
    return Compose("IsGunBuyed", gun);
}
// Cannot clash with the fixed keys "upgradegrenade" and "upgradearmor", because what follows the
// prefix here is a number: gun 3 gives "upgrade3".
std::string upgrade(int gun) {
    return Compose("upgrade", gun);
}
std::string PlusRange(int gun) {
    return Compose("PlusRange", gun);
}
std::string PlusDamage(int gun) {
    return Compose("PlusDamage", gun);
}
std::string PlusAccuracy(int gun) {
    return Compose("PlusAccuracy", gun);
}
// The space belongs to the key: card 2 gives "Star 2", and "Star2" would be a different entry.
std::string Star(int card) {
    return Compose("Star ", card);
}
std::string TotalEnemyInMission(int mission) {
    return Compose("Total Enemy In Mission ", mission);
}
// "Kill" is singular here but "Kills" in the per-weapon key; the spelling must stay as it is in
// both.
std::string TotalEnemiesKillInMission(int mission) {
    return Compose("Total Enemies Kill In Mission", mission);
}
std::string TotalEnemiesKillsByWeapon(std::string_view weapon) {
    return Compose("Total Enemies Kills By Weapon ", weapon);
}
// Shares the prefix "Total " with fixed keys, so an area named "Time Played" or "Distance Shot"
// would land on their entries.
std::string TotalShotArea(std::string_view shotArea) {
    return Compose("Total ", shotArea);
}
std::string TaskCompleted(int quest) {
    return Compose("TaskCompleted", quest);
}
// The prefix ends in an equals sign with a space before it but none after; both are part of the
// key.
std::string TempPercentage(int quest) {
    return Compose("Temp_percentage =", quest);
}

} // namespace ProfileKey
