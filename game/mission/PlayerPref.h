#pragma once
// The shared state of the whole game: process-wide values that carry the chosen mission,
// the loadout, the live counters of a mission and a few flags from the menu into a mission
// and between the components of a mission. They take these values once, when the process
// starts, and keep them across scene loads. Nothing here is saved: the parts that own a
// value copy it to and from its profile entry themselves.
//
// The profile keys live in ProfileKey below, the composed ones built in one place so no
// caller ever spells "Total Enemy In Mission " (with its space) or "Total Enemies Kill In
// Mission" (without one) by hand.
#include "engine/core/Ref.h"

#include <string>
#include <string_view>

namespace eng {
class SceneObject;
class Slider;
} // namespace eng

class PlayerPref {
public:
    PlayerPref() = delete;

    static inline int Fov = 1;
    static inline int Score = 0;
    static inline int Health = 0;
    static inline int Remaining_Bullet = 0;
    static inline int Range_AutoFire = 500;
    static inline int TotalEnemy = 10;
    static inline int KillEnemy = 0;
    static inline int BulletLeft = 0;
    static inline int Ammo = 0;
    static inline int LevelNo = 0;
    static inline int TotalDoller = 0;
    static inline int TotalMedal = 0;
    static inline int TotalGrenade = 0;
    static inline int TotalArmor = 0;
    static inline int MissionNo = 1;
    static inline int TotalEnemyKills = 0;
    static inline int HeadShoot = 0;
    static inline int TotalHeadShoot = 0;
    static inline int TotalQuest = 0;
    static inline int primarygun = 0;
    static inline int secondarygun = 2;
    static inline int CurrentGunIndex = 0;
    static inline int RewardedBonus = 0;
    static inline int DefuseBombTime = 0;
    static inline int ExtraTask_achivement = 0;
    static inline int TotalExtraTask = 0;
    static inline float TotalTimePlayed = 0.0f;
    static inline float Sensitivity = 0.0f;
    static inline bool is_apply_chang = true;
    static inline bool Use_AutoFire = true;
    static inline bool AutoFire = true;
    static inline bool IsGameOver = false;
    static inline bool IsGamePause = false;
    static inline bool IsSoundOn = true;
    static inline bool IsMusicOn = true;
    static inline bool IsQualityLow = true;
    static inline bool IsZoom = false;
    static inline bool IsPickArmor = false;
    static inline bool IsStartArmor = false;
    static inline bool IsComeFromMenu = true;
    static inline bool isGarnadeThrough = false;
    static inline bool isMinesTextShow = false;
    static inline bool isExtraItemPick = false;
    static inline eng::Ref<eng::Slider> Menu_Loading;
    static inline eng::Ref<eng::SceneObject> CurrentGun;
    static inline std::string CurrentWeaponName = "Sniper";
    static inline std::string RewardedBonusType = "Cash";
    static inline std::string MissionTask = "Eleminate all Enemies in the first mission";
    static inline std::string MissionName = "SuicideFactory";
};

// Kept for the quest screen's button bookkeeping; nothing reads it.
class PlayerPrefQuest {
public:
    PlayerPrefQuest() = delete;

    static inline int ClickButton = 0;
};

// Every profile key of the saved game, letter for letter: they are the save format.
namespace ProfileKey {

inline constexpr std::string_view TotalDoller = "TotalDoller";
inline constexpr std::string_view TotalMedal = "TotalMedal";
inline constexpr std::string_view TotalGarnade = "TotalGarnade";
inline constexpr std::string_view TotalArmor = "TotalArmor";
inline constexpr std::string_view upgradegrenade = "upgradegrenade";
inline constexpr std::string_view upgradearmor = "upgradearmor";
inline constexpr std::string_view Primary = "Primary";
inline constexpr std::string_view Secandary = "Secandary";
inline constexpr std::string_view Total_unlock_levels = "Total_unlock_levels";
inline constexpr std::string_view TutotialComplete = "TutotialComplete";
inline constexpr std::string_view TotalEnemiesKillsInAllMissions = "Total Enemies Kills In All Missions";
inline constexpr std::string_view TotalTimePlayed = "Total Time Played";
inline constexpr std::string_view TotalDistanceShot = "Total Distance Shot";
inline constexpr std::string_view sound = "sound";
inline constexpr std::string_view music = "music";
inline constexpr std::string_view autoshoot = "autoshoot";
inline constexpr std::string_view lowquality = "lowquality";
inline constexpr std::string_view sensivity = "sensivity";
inline constexpr std::string_view IsRate = "IsRate";
inline constexpr std::string_view GameType = "Game Type";

// Composed keys: the prefix followed directly by the decimal number or the text.
std::string IsGunBuyed(int gun);
std::string upgrade(int gun);
std::string PlusRange(int gun);
std::string PlusDamage(int gun);
std::string PlusAccuracy(int gun);
std::string Star(int card);                                     // "Star 0"
std::string TotalEnemyInMission(int mission);                   // "Total Enemy In Mission 3"
std::string TotalEnemiesKillInMission(int mission);             // "Total Enemies Kill In Mission3"
std::string TotalEnemiesKillsByWeapon(std::string_view weapon); // "Total Enemies Kills By Weapon Sniper"
std::string TotalShotArea(std::string_view shotArea);           // "Total HeadShot"
std::string TaskCompleted(int quest);
std::string TempPercentage(int quest); // "Temp_percentage =7"

} // namespace ProfileKey
