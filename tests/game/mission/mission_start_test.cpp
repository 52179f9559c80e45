// A mission scene's start: the attempt's live values, the HUD drawn from the profile, and
// the briefing chosen by how the scene was entered.
#include "MissionFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/ui/Image.h"
#include "game/mission/AllMissionInfo.h"
#include "game/mission/Typewriter.h"
#include "game/player/FPSPlayer.h"
#include "game/weapons/WeaponEffects.h"

namespace {

// The profile and the leftovers are written before Play, because the mission's start is what reads
// the first and must overwrite the second. Each leftover differs from the value expected
// afterwards, so a reset that was skipped shows up.
TEST_F(MissionTest, StartResetsTheAttemptAndDrawsTheHudFromTheProfile) {
    store().set_int("TotalDoller", 50);
    store().set_int("TotalMedal", 7);
    store().set_int("TotalGarnade", 3);
    store().set_int("TotalArmor", 0);
    // Leftovers of a previous attempt.
    PlayerPref::KillEnemy = 5;
    PlayerPref::ExtraTask_achivement = 2;
    PlayerPref::IsGameOver = true;
    PlayerPref::IsGamePause = true;
    PlayerPref::isGarnadeThrough = true;
    PlayerPref::isMinesTextShow = true;
    PlayerPref::Health = 3;
    PlayerPref::Fov = 60;
    PlayerPref::IsPickArmor = true;
    PlayerPref::BulletLeft = 7;
    // The timer is a static member and outlives the scene, so a new attempt has to reset it
    // explicitly.
    GP_manager::timer = 99;
    Play(Mission1);

    GP_manager& m = gp();
    EXPECT_EQ(PlayerPref::KillEnemy, 0);
    EXPECT_EQ(PlayerPref::ExtraTask_achivement, 0);
    EXPECT_FALSE(PlayerPref::IsGameOver);
    EXPECT_FALSE(PlayerPref::IsGamePause);
    EXPECT_FALSE(PlayerPref::isGarnadeThrough);
    EXPECT_FALSE(PlayerPref::isMinesTextShow);
    EXPECT_FALSE(PlayerPref::IsPickArmor);
    EXPECT_EQ(PlayerPref::Health, 100);
    EXPECT_EQ(PlayerPref::Fov, 15);
    EXPECT_EQ(PlayerPref::TotalDoller, 50);
    EXPECT_EQ(PlayerPref::TotalMedal, 7);
    EXPECT_EQ(PlayerPref::TotalGrenade, 3);
    // Frames may have run since the start, so the timer is held below a small bound instead of
    // being compared with 0.
    EXPECT_LT(GP_manager::timer, 0.1f);
    EXPECT_EQ(m.bulletLeft, PlayerPref::BulletLeft); // the gun in hand has reported its magazine

    EXPECT_EQ(TextOf(m.GPMain.TxtKill), "0/10");
    EXPECT_EQ(TextOf(m.GPMain.TxtCash), "50");
    EXPECT_EQ(TextOf(m.GPMain.TxtMedal), "7");
    // Grenades and armour are padded to two digits, so 3 reads 03 and 0 reads 00, while cash and
    // medals are written as they are.
    EXPECT_EQ(TextOf(m.GPMain.TxtGarnade), "03");
    EXPECT_EQ(TextOf(m.GPMain.TxtArmor), "00");
    EXPECT_TRUE(Shown(m.GPMain.ArmorAds)); // no armour left: offer the video
    EXPECT_TRUE(Shown(m.GPMain.crossHair1)); // an armed player aims
    EXPECT_EQ(store().get_int("Total Enemy In Mission 1"), 10);
    // The kill count is not written until there is a kill. Asking whether the key exists matters,
    // since reading a 0 could not tell a missing key from a stored zero.
    EXPECT_FALSE(store().has_key("Total Enemies Kill In Mission1"));
    EXPECT_FLOAT_EQ(engine().audio().listener_volume(), 1.f);
    EXPECT_FLOAT_EQ(TimeScale(), 1.f);
    ASSERT_TRUE(m.WeaponEffectsComponent);
    // Compares object addresses, so the manager must have found the component on this very object
    // and not on another one.
    EXPECT_EQ(&m.WeaponEffectsComponent->object(), Find("/FPS Player/Main Camera/Weapons"));
    // The player reported its health at its start.
    EXPECT_FLOAT_EQ(On<eng::Image>("/Canvas/HUD/powerbar/bar_simple").fill_amount, 1.f);
}

// Mission 3 brings its own settings: its start copies them into the shared state, and the clock
// text is built from them.
TEST_F(MissionTest, TimedMissionCopiesItsSettingsAndStartsTheClockAtItsLimit) {
    store().set_int("TotalArmor", 2);
    PlayerPref::MissionNo = 3;
    PlayerPref::TotalEnemy = 8;
    // Entered as if not from the menu, so no briefing stands before the mission.
    PlayerPref::IsComeFromMenu = false;
    Load(Mission3);
    engine().time().scale = 0; // entered from the next-mission button: time stands until the player starts
    engine().frame();
    EXPECT_TRUE(PlayerPref::isExtraItemPick);
    EXPECT_EQ(PlayerPref::DefuseBombTime, 3);
    EXPECT_EQ(PlayerPref::TotalExtraTask, 2);
    // A DefuseBombTime of 3 reads as 3:00 on the clock, so the setting counts minutes.
    EXPECT_EQ(TextOf(gp().GPMain.TxtTime), "3:00");
    EXPECT_EQ(TextOf(gp().GPMain.TxtArmor), "02");
    // With 2 armour in the profile the video offer stays hidden. It appears at 0, as the previous
    // test shows.
    EXPECT_FALSE(Shown(gp().GPMain.ArmorAds));
    EXPECT_FLOAT_EQ(TimeScale(), 1.f); // set by the player's start
    EXPECT_EQ(store().get_int("Total Enemy In Mission 3"), 8);
}

// Each row expects exactly one opening: the title sequence, the typed details or the task banner.
// Missions 1 and 2 open with the title, mission 3 goes directly to the typed details, and an entry
// that is not from the menu gets the banner.
TEST_F(MissionTest, BriefingDependsOnHowTheMissionWasEntered) {
    struct Case {
        const char* name;
        int mission;
        bool fromMenu;
        bool titleSequence, typedDetails, bannerAtOnce;
    };
    const Case cases[] = {
        {"mission 1 from the menu", 1, true, true, false, false},
        {"mission 2 from the menu", 2, true, true, false, false},
        {"mission 3 from the menu", 3, true, false, true, false},
        {"mission 1 replayed", 1, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Written after SetUp, which puts the shared state back to its start values, and before
        // Load, whose scene chooses the briefing from them.
        PlayerPref::MissionNo = c.mission;
        PlayerPref::IsComeFromMenu = c.fromMenu;
        Load(c.mission);
        engine().frame();
        EXPECT_EQ(Shown(Find("/Canvas/Briefing/LevelOneInfo")), c.titleSequence);
        EXPECT_EQ(Shown(Find("/Canvas/Briefing/MissionDetails")), c.typedDetails);
        EXPECT_EQ(Shown(Find("/Canvas/TaskBanner/TargetTask")), c.bannerAtOnce);
        // The flying camera shares the banner's column because the two start together, once no
        // briefing is left to show.
        EXPECT_EQ(Shown(Find("/GP_Manager/FlyingCamera")), c.bannerAtOnce);
        EXPECT_FALSE(PlayerPref::IsComeFromMenu); // a later replay skips the briefing
    }
}

// Walks the whole chain by the clock: title at the start, typed details after 20 s, title object
// destroyed a second later, and the banner once the typing has ended.
TEST_F(MissionTest, TitleSequenceHandsOverToTheTypedDetailsAndThenToTheTaskBanner) {
    PlayerPref::MissionNo = 1;
    PlayerPref::MissionTask = "Eleminate all Enemies in the first mission";
    Load(Mission1);
    Seconds(1);
    EXPECT_TRUE(On<eng::AnimatedPanel>("/Canvas/Briefing/LevelOneInfo/Title").shown);
    EXPECT_TRUE(On<eng::AudioSource>("/Canvas/Briefing/LevelOneInfo").is_playing());
    // One second has already passed, so this reaches 20.1 s, just beyond the hand-over.
    Seconds(19.1f);
    ASSERT_TRUE(Shown(Find("/Canvas/Briefing/MissionDetails"))); // 20 s after the title began
    Seconds(1.1f);
    // A null result means the object has been destroyed. A hidden panel would still be found, so
    // this asks for more than Shown being false.
    EXPECT_EQ(Find("/Canvas/Briefing/LevelOneInfo"), nullptr); // gone a second later
    Seconds(5);
    // Every line typed, the panel removed, the mission proper begun.
    EXPECT_EQ(Find("/Canvas/Briefing/MissionDetails"), nullptr);
    EXPECT_TRUE(Shown(Find("/Canvas/TaskBanner/TargetTask")));
    EXPECT_EQ(On<eng::Text>("/Canvas/TaskBanner/TargetTask/TxtTargetTask").text,
              "Eleminate all Enemies in the first mission");
    EXPECT_TRUE(Shown(Find("/GP_Manager/FlyingCamera")));
}

// Four lines share one panel and are typed in sequence. Sampling after ten frames catches the
// first line half typed, and sampling after four more seconds finds the four lines complete with
// the panel still up.
TEST_F(MissionTest, TypedBriefingTypesTheCatalogueRowLineAfterLine) {
    PlayerPref::MissionNo = 3;
    Load(Mission3);
    auto& init = On<eng::Text>("/Canvas/Briefing/MissionDetails/LineInit");
    auto& name = On<eng::Text>("/Canvas/Briefing/MissionDetails/LineName");
    auto& date = On<eng::Text>("/Canvas/Briefing/MissionDetails/LineDate");
    auto& where = On<eng::Text>("/Canvas/Briefing/MissionDetails/LineLocation");
    // These references point into the briefing panel, which is destroyed at the end of the test.
    // After that the panel may only be asked for through Find.
    auto& last = On<Typewriter>("/Canvas/Briefing/MissionDetails/LineLocation");
    Frames(10);
    EXPECT_FALSE(init.text.empty());
    // Together with the check above, this pins the line between its first and its last letter, so
    // the text is neither missing nor put up in one go.
    EXPECT_LT(init.text.size(), std::string("Initializing Mission Sequence...").size());
    EXPECT_TRUE(name.text.empty()); // the next line waits for this one's last letter
    Seconds(4);
    EXPECT_EQ(init.text, "Initializing Mission Sequence...");
    EXPECT_EQ(name.text, "Mission: SilentCountdown");
    EXPECT_EQ(date.text, "Date: 02 April 2031");
    EXPECT_EQ(where.text, "Location: Decommissioned power station");
    // Only the last line schedules the end of the briefing.
    EXPECT_FALSE(On<Typewriter>("/Canvas/Briefing/MissionDetails/LineName").is_invoking("delayf"));
    // The finished briefing stays readable until this scheduled call fires. The call then removes
    // the panel and brings in the banner, which is why the banner must still be hidden here.
    EXPECT_TRUE(last.is_invoking("delayf"));
    EXPECT_FALSE(Shown(Find("/Canvas/TaskBanner/TargetTask")));
    Seconds(1.1f);
    EXPECT_TRUE(Shown(Find("/Canvas/TaskBanner/TargetTask")));
    EXPECT_EQ(Find("/Canvas/Briefing/MissionDetails"), nullptr);
}

// Outside the briefing a typewriter can carry its own text. With no content flag set it must type
// textToWrite and ignore the catalogue, even though it holds a reference to it.
TEST_F(MissionTest, TypewriterWithoutAContentFlagTypesItsOwnText) {
    Play(Mission1);
    // Built by hand, so the label, the text and the catalogue reference are assigned here before
    // the first frame runs.
    eng::SceneObject* line = engine().active_scene()->create_object("Line");
    auto* label = line->add_component<eng::Text>();
    auto* typer = line->add_component<Typewriter>();
    typer->textToWrite = "Stay low.";
    typer->MissionDetailsTextField = label;
    typer->ObAllmissoninfo = Find("AllMissionInfo")->get_component<AllMissionInfo>();
    typer->doStart = true;
    Seconds(0.5f);
    EXPECT_EQ(label->text, "Stay low.");
    EXPECT_EQ(typer->detailsTypingIndex, 1);
    // A line typed on its own counts as the last one, so it schedules the closing call just as the
    // briefing's last line does.
    EXPECT_TRUE(typer->is_invoking("delayf"));
}

} // namespace
