// The shared state's layout as the console and the scene tools see it, and the profile keys
// that make up the saved-game format.
#include "MissionFixture.h"

#include "game/mission/PlayerPref.h"

namespace {

// The keys are the names under which saved games hold their values, so a changed space or letter
// would leave existing entries unread. Plain string building, hence no mission fixture.
TEST(ProfileKeys, ComposedKeysAreThePrefixFollowedDirectlyByTheValue) {
    struct Case {
        std::string key, want;
    };
    // The spacing is not uniform: the enemy total has a space before the number, while the kill
    // count has none. The rows pin such differences, along with numbers of two digits and weapon
    // names containing a space.
    const Case cases[] = {
        {ProfileKey::TotalEnemyInMission(3), "Total Enemy In Mission 3"},
        {ProfileKey::TotalEnemiesKillInMission(3), "Total Enemies Kill In Mission3"},
        {ProfileKey::TotalEnemiesKillInMission(12), "Total Enemies Kill In Mission12"},
        {ProfileKey::TotalEnemiesKillsByWeapon("Sniper"), "Total Enemies Kills By Weapon Sniper"},
        {ProfileKey::TotalEnemiesKillsByWeapon("Desert Eagle"), "Total Enemies Kills By Weapon Desert Eagle"},
        {ProfileKey::TotalShotArea("HeadShot"), "Total HeadShot"},
        {ProfileKey::Star(0), "Star 0"},
        {ProfileKey::IsGunBuyed(1), "IsGunBuyed1"},
        {ProfileKey::upgrade(4), "upgrade4"},
        {ProfileKey::TempPercentage(7), "Temp_percentage =7"},
        {ProfileKey::TaskCompleted(99), "TaskCompleted99"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.key, c.want);
    // The two per-mission keys look much alike, and sharing one would let the kill count overwrite
    // the enemy total.
    EXPECT_NE(ProfileKey::TotalEnemyInMission(3), ProfileKey::TotalEnemiesKillInMission(3));
}

// Every shared value, in declaration order, with the value it has when the process starts:
// the console reads them by these names, and the menu and missions rely on the start values.
TEST_F(MissionTest, SharedStateIsRegisteredInOrderWithItsStartValues) {
    // eng::Value can hold any of the field types, so a single table covers numbers, flags, strings
    // and empty references.
    struct Field {
        const char* name;
        eng::Value start;
    };
    // A field added to, removed from or moved within the shared state needs the same change here.
    // These are the values before any mission: Fov is 1 and Health 0 here, while a mission's start
    // makes them 15 and 100.
    const Field fields[] = {
        {"Fov", 1},
        {"Score", 0},
        {"Health", 0},
        {"Remaining_Bullet", 0},
        {"Range_AutoFire", 500},
        {"TotalEnemy", 10},
        {"KillEnemy", 0},
        {"BulletLeft", 0},
        {"Ammo", 0},
        {"LevelNo", 0},
        {"TotalDoller", 0},
        {"TotalMedal", 0},
        {"TotalGrenade", 0},
        {"TotalArmor", 0},
        {"MissionNo", 1},
        {"TotalEnemyKills", 0},
        {"HeadShoot", 0},
        {"TotalHeadShoot", 0},
        {"TotalQuest", 0},
        {"primarygun", 0},
        {"secondarygun", 2},
        {"CurrentGunIndex", 0},
        {"RewardedBonus", 0},
        {"DefuseBombTime", 0},
        {"ExtraTask_achivement", 0},
        {"TotalExtraTask", 0},
        {"TotalTimePlayed", 0.f},
        {"Sensitivity", 0.f},
        {"is_apply_chang", true},
        {"Use_AutoFire", true},
        {"AutoFire", true},
        {"IsGameOver", false},
        {"IsGamePause", false},
        {"IsSoundOn", true},
        {"IsMusicOn", true},
        {"IsQualityLow", true},
        {"IsZoom", false},
        {"IsPickArmor", false},
        {"IsStartArmor", false},
        {"IsComeFromMenu", true},
        {"isGarnadeThrough", false},
        {"isMinesTextShow", false},
        {"isExtraItemPick", false},
        {"Menu_Loading", eng::Value(eng::Ref<eng::Component>())},
        {"CurrentGun", eng::Value(eng::Ref<eng::SceneObject>())},
        {"CurrentWeaponName", "Sniper"},
        {"RewardedBonusType", "Cash"},
        {"MissionTask", "Eleminate all Enemies in the first mission"},
        {"MissionName", "SuicideFactory"},
    };
    const eng::RecordInfo* info = eng::Reflection::get().find_static("PlayerPref");
    // An assertion that ends the test, because the pointer is dereferenced on the next line.
    ASSERT_NE(info, nullptr);
    // The loop below indexes the registered fields by the table's length, so unequal counts must
    // stop the test before it reads past the end.
    ASSERT_EQ(info->fields.size(), std::size(fields));
    // The fixture has put the start-of-process values back.
    for (size_t i = 0; i < std::size(fields); ++i) {
        const eng::FieldInfo& f = info->fields[i];
        // Name and position are checked together, so two swapped fields fail even when their
        // values are equal.
        EXPECT_EQ(f.name.str(), fields[i].name) << "field " << i;
        // The shared values are static and belong to no instance, so the address is asked for with
        // a null object.
        eng::Value now = f.type->get(f.address(nullptr));
        EXPECT_TRUE(eng::values_equal(now, fields[i].start))
            << fields[i].name << " starts at " << now.to_string() << ", want " << fields[i].start.to_string();
    }
    const eng::RecordInfo* quest = eng::Reflection::get().find_static("PlayerPrefQuest");
    ASSERT_NE(quest, nullptr);
    // The count has to hold before the first field is read, as an empty list would have no element
    // 0.
    ASSERT_EQ(quest->fields.size(), 1u);
    EXPECT_EQ(quest->fields[0].name.str(), "ClickButton");
}

} // namespace
