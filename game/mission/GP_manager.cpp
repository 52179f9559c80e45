/*
 * Runs one attempt at a mission, from the scene's start to the panel that ends it, and keeps the
 * HUD and the saved profile in step. PlayerPref holds the state shared during play and the profile
 * store holds what outlasts it; the methods move values between the two and redraw the labels.
 * start() fills both before update() advances the clock, and kills come in through KillEnemy,
 * which may decide the attempt. The ending methods and the scene buttons first test ending_,
 * endingShown_ or leaving_, so these flags must be set before any work that could lead to a second
 * ending.
 */
#include "game/mission/GP_manager.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/App.h"
#include "engine/render/Camera.h"
#include "engine/render/ColorCorrection.h"
#include "engine/store/ProfileStore.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ads/ADManager.h"
#include "game/mission/AllMissionInfo.h"
#include "game/mission/ExtraItemADs.h"
#include "game/mission/GP_animation.h"
#include "game/mission/PlayerPref.h"
#include "game/mission/Target.h"
#include "game/player/CameraControl.h"
#include "game/player/FPSPlayer.h"
#include "game/weapons/WeaponEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// PowerBar (an image) and powerbar (a scene object) are separate fields whose names differ only in
// case, so an edit here must keep the two apart.
const eng::RecordRegistration<GP_MainC> mainReg("GP_MainC", [](auto& t) {
    t.field("TxtCash", &GP_MainC::TxtCash)
        .field("TxtMedal", &GP_MainC::TxtMedal)
        .field("TxtHealth", &GP_MainC::TxtHealth)
        .field("TxtBulletLeft", &GP_MainC::TxtBulletLeft)
        .field("TxtTime", &GP_MainC::TxtTime)
        .field("TxtKill", &GP_MainC::TxtKill)
        .field("TxtAmmo", &GP_MainC::TxtAmmo)
        .field("TxtGarnade", &GP_MainC::TxtGarnade)
        .field("TxtArmor", &GP_MainC::TxtArmor)
        .field("ImgArmor", &GP_MainC::ImgArmor)
        .field("PowerBar", &GP_MainC::PowerBar)
        .field("crossHair1", &GP_MainC::crossHair1)
        .field("crossCentre", &GP_MainC::crossCentre)
        .field("Menu", &GP_MainC::Menu)
        .field("Pause", &GP_MainC::Pause)
        .field("Minimap", &GP_MainC::Minimap)
        .field("FPSMenu", &GP_MainC::FPSMenu)
        .field("GlowArmor", &GP_MainC::GlowArmor)
        .field("powerbar", &GP_MainC::powerbar)
        .field("ArmorAds", &GP_MainC::ArmorAds)
        .field("healthanimation", &GP_MainC::healthanimation);
});

const eng::RecordRegistration<Zoom> zoomReg("Zoom", [](auto& t) {
    t.field("Zoomimage", &Zoom::Zoomimage)
        .field("MainMenu", &Zoom::MainMenu)
        .field("Jump", &Zoom::Jump)
        .field("garnade", &Zoom::garnade)
        .field("Gun", &Zoom::Gun)
        .field("MoveInput", &Zoom::MoveInput)
        .field("ZoomSlider", &Zoom::ZoomSlider)
        .field("WeaponCamera", &Zoom::WeaponCamera);
});

const eng::RecordRegistration<GP_GameComplete> completeReg("GP_GameComplete", [](auto& t) {
    t.field("TxtCash", &GP_GameComplete::TxtCash)
        .field("TxtQuest", &GP_GameComplete::TxtQuest)
        .field("Hint", &GP_GameComplete::Hint)
        .field("Gamecompleted", &GP_GameComplete::Gamecompleted);
});

const eng::RecordRegistration<GP_GamePause> pauseReg("GP_GamePause", [](auto& t) {
    t.field("hint", &GP_GamePause::hint)
        .field("Pause", &GP_GamePause::Pause)
        .field("music", &GP_GamePause::music);
});

const eng::RecordRegistration<GP_GameOver> overReg("GP_GameOver", [](auto& t) {
    t.field("GameOver", &GP_GameOver::GameOver)
        .field("Cash", &GP_GameOver::Cash)
        .field("Quest", &GP_GameOver::Quest)
        .field("Hint", &GP_GameOver::Hint);
});

const eng::RecordRegistration<GP_MissionInfo> missionReg("GP_MissionInfo", [](auto& t) {
    t.field("TotalExtraItemTime", &GP_MissionInfo::TotalExtraItemTime)
        .field("IsExtraItemPick", &GP_MissionInfo::IsExtraItemPick)
        .field("TotalExtraItemPick", &GP_MissionInfo::TotalExtraItemPick);
});

// GameOver, GameCompleted, TimeControll, UpdateArmor and armorend are also passed as strings to
// invoke and to the armour tween below. Renaming one of them means changing the op name and those
// strings together.
const eng::ComponentRegistration<GP_manager> reg("GP_manager", [](auto& t) {
    t.field("is_apply_change", &GP_manager::is_apply_change)
        .field("GPMain", &GP_manager::GPMain)
        .field("GPZoom", &GP_manager::GPZoom)
        .field("GPGameCompleted", &GP_manager::GPGameCompleted)
        .field("GPGamePause", &GP_manager::GPGamePause)
        .field("GPGameOver", &GP_manager::GPGameOver)
        .field("GPMissionInfo", &GP_manager::GPMissionInfo)
        .field("WeaponEffectsComponent", &GP_manager::WeaponEffectsComponent)
        .field("minutes", &GP_manager::minutes)
        .field("seconds", &GP_manager::seconds)
        .field("tempt", &GP_manager::tempt)
        .field("armortime", &GP_manager::armortime)
        .field("bulletLeft", &GP_manager::bulletLeft)
        .field("info", &GP_manager::info)
        .field("hints", &GP_manager::hints)
        // Lifecycle and endings.
        .op("Resetvalues", &GP_manager::Resetvalues)
        .op("Timeover", &GP_manager::Timeover)
        .op("GameOver", &GP_manager::GameOver)
        .op("GameCompleted", &GP_manager::GameCompleted)
        .op("TimeControll", &GP_manager::TimeControll)
        .op("ratesusandlevelcompletesave", &GP_manager::ratesusandlevelcompletesave)
        .op("EnjoyingWindow_out", &GP_manager::EnjoyingWindow_out)
        .op("RateUs", &GP_manager::RateUs)
        .op("Pause", &GP_manager::Pause)
        .op("Resume", &GP_manager::Resume)
        .op("Replay", &GP_manager::Replay)
        .op("Home", &GP_manager::Home)
        .op("NextMission", &GP_manager::NextMission)
        .op("musiconnoff", &GP_manager::musiconnoff)
        .op("setting", &GP_manager::setting)
        .op("unsetting", &GP_manager::unsetting)
        // HUD and aids.
        .op("Health", &GP_manager::Health)
        .op("Ammo", &GP_manager::Ammo)
        .op("usegarnade", &GP_manager::usegarnade)
        .op("usearmor", &GP_manager::usearmor)
        .op("StartArmor", &GP_manager::StartArmor)
        .op("UpdateArmor", &GP_manager::UpdateArmor)
        .op("armorend", &GP_manager::armorend)
        .op("ArmorAdsShow", &GP_manager::ArmorAdsShow)
        .op("CrossHairShow", &GP_manager::CrossHairShow)
        .op("CrossHairHide", &GP_manager::CrossHairHide)
        .op("CrossHairColer_red", &GP_manager::CrossHairColer_red)
        .op("CrossHairColer_white", &GP_manager::CrossHairColer_white)
        .op("Zoom_in1", &GP_manager::Zoom_in1)
        .op("Zoom_out", &GP_manager::Zoom_out)
        .op("ValueChangeCheck", &GP_manager::ValueChangeCheck)
        .op("Reset", &GP_manager::Reset)
        .op("healthTextanimate", &GP_manager::healthTextanimate)
        .op("magzinefullanimation", &GP_manager::magzinefullanimation)
        // Kill accounting.
        .op("KillEnemy", &GP_manager::KillEnemy)
        .op("SaveTotalHeadShoot", &GP_manager::SaveTotalHeadShoot)
        .op("CheckMissionCompleteCondition", &GP_manager::CheckMissionCompleteCondition)
        .op("saveTotalEnemiesInMission", &GP_manager::saveTotalEnemiesInMission)
        .op("SaveTotalEnemiesKillInAllMission", &GP_manager::SaveTotalEnemiesKillInAllMission)
        .op("SaveTotalEnemiesKillByWeapon", &GP_manager::SaveTotalEnemiesKillByWeapon)
        .op("saveTotalTime", &GP_manager::saveTotalTime);
});

// The attempt's clock is shared by every manager, so the console reads it as GP_manager.timer.
const eng::StaticRegistration timerReg("GP_manager",
                                       [](eng::StaticBuilder& t) { t.field("timer", &GP_manager::timer); });

// The store's product page; the application's own identifier is appended.
constexpr const char* kStorePage = "https://play.google.com/store/apps/details?id=";

constexpr float kCompletedDelay = 2.f;
constexpr float kTimeControlDelay = 3.f;
constexpr float kGameOverDelay = 1.f;
constexpr float kRatePromptDelay = 2.7f;
// Twice the full health of 100 that Resetvalues sets.
constexpr float kTimeOverDamage = 200.f;
constexpr float kArmorSeconds = 3 * 5.f; // armour level 3, five seconds a level
// SetLayerOnAll compares its argument with the scope layer to tell a zoom in from a zoom out, so
// these two layer numbers must stay different.
constexpr int kScopeLayer = 22;
constexpr int kWeaponLayer = 8;
constexpr float kScopeLayerDelay = 0.25f;
constexpr float kScopeSliderValue = 25.f;
constexpr float kWeaponCameraFov = 90.f;
constexpr float kLowHealth = 40.f;

eng::Engine& engine() {
    return eng::Engine::current();
}
eng::ProfileStore& store() {
    return engine().store();
}
// The scale is overwritten, not counted: two stops followed by one call with 1 leave the game
// running.
void SetTimeScale(float scale) {
    engine().time().scale = scale;
}

// A widget left unassigned in the scene is skipped, so callers need no null check of their own.
void Show(const eng::Ref<eng::SceneObject>& obj, bool on) {
    if (obj) obj->set_active(on);
}

// The zoom slider sets the scope's magnification, so it is on screen only with the scope.
void ShowZoomSlider(const eng::Ref<eng::Slider>& slider, bool on) {
    if (slider) slider->object().set_active(on);
}

void SetText(const eng::Ref<eng::Text>& label, const char* text) {
    if (label) label->text.assign(text);
}

// The longest int takes 11 characters with its sign, so 16 bytes are enough. With twoDigits 7
// becomes "07", while 123 stays "123" because the width is a minimum.
void SetNumber(const eng::Ref<eng::Text>& label, int value, bool twoDigits = false) {
    char buf[16];
    if (twoDigits)
        std::snprintf(buf, sizeof buf, "%02d", value);
    else
        std::snprintf(buf, sizeof buf, "%d", value);
    SetText(label, buf);
}

// Switches the Image component alone and leaves the object's active state as it was. The crosshair
// is seen only when both are on.
void SetImageEnabled(const eng::Ref<eng::SceneObject>& obj, bool on) {
    if (!obj) return;
    if (auto* image = obj->get_component<eng::Image>()) image->set_enabled(on);
}

void SetImageColor(const eng::Ref<eng::SceneObject>& obj, eng::Color color) {
    if (!obj) return;
    if (auto* image = obj->get_component<eng::Image>()) image->color = color;
}

// The object itself is moved first and then its children at every depth, so parts attached to a
// weapon change layer along with it.
void SetLayerRecursively(eng::SceneObject& obj, int layer) {
    obj.set_layer(layer);
    for (eng::SceneObject* child : obj.children())
        SetLayerRecursively(*child, layer);
}

// The profile holds the only copy of these counters. Each call reads, adds and writes back, so
// there is no total in memory to fall out of step.
void AddOne(std::string_view key) {
    store().set_int(key, store().get_int(key) + 1);
}

// Callers test the result for null, so the endings and the pause work without an ad manager.
ADManager* Ads() {
    return ADManager::Instance();
}

} // namespace

// ---- start-up and the clock --------------------------------------------------------

void GP_manager::start() {
    // Pause and both end panels turn the listener down to 0, and leaving the scene does not turn
    // it up again, so each new attempt has to.
    engine().audio().set_listener_volume(1.f);

    if (eng::Camera* cam = eng::Camera::main())
        if (auto* control = cam->get_component<CameraControl>()) {
            // This overwrites a component assigned in the scene, even with null if the weapon
            // object carries none. The assigned one is kept only when there is no weapon object to
            // ask.
            if (control->weaponObj)
                WeaponEffectsComponent = control->weaponObj->get_component<WeaponEffects>();
            // Fallback for when the weapon object gave nothing: search below the player instead.
            if (!WeaponEffectsComponent && control->playerObj)
                WeaponEffectsComponent = control->playerObj->get_component_in_children<WeaponEffects>(true);
            if (control->playerObj) player_ = control->playerObj->get_component<FPSPlayer>();
        }
    // Second way to the player, by object name. If this fails too, player_ stays null,
    // PlayerDown() answers false and only the ending flags guard the attempt.
    if (!player_)
        if (eng::SceneObject* body = engine().find("FPS Player")) player_ = body->get_component<FPSPlayer>();

    // Has to come before the labels are drawn: it zeroes the kill count shown below and sets the
    // time limit that ShowClock reads.
    Resetvalues();
    PlayerPref::TotalDoller = store().get_int(ProfileKey::TotalDoller);
    PlayerPref::TotalMedal = store().get_int(ProfileKey::TotalMedal);
    PlayerPref::is_apply_chang = is_apply_change;

    // The lambda ignores the value it is handed, because ValueChangeCheck reads the slider itself
    // and can therefore also be called directly.
    if (GPZoom.ZoomSlider) GPZoom.ZoomSlider->add_listener(*this, [this](float) { ValueChangeCheck(); });
    ShowZoomSlider(GPZoom.ZoomSlider, false); // the scope is down at the start

    // Two ints of up to 11 characters, the slash and the terminator need 24 bytes, so 32 cannot be
    // overrun.
    char kills[32];
    std::snprintf(kills, sizeof kills, "%d/%d", PlayerPref::KillEnemy, PlayerPref::TotalEnemy);
    SetText(GPMain.TxtKill, kills);
    // Deliberately one off the real count so that the first Ammo() call sees a difference and
    // draws. With 30 rounds this holds 31, and 31 against 30 forces the redraw.
    bulletLeft = PlayerPref::BulletLeft + 1;
    SetNumber(GPMain.TxtCash, PlayerPref::TotalDoller);
    SetNumber(GPMain.TxtMedal, PlayerPref::TotalMedal);
    CrossHairHide();
    store().set_int(ProfileKey::TotalEnemyInMission(PlayerPref::MissionNo), PlayerPref::TotalEnemy);
    PlayerPref::TotalGrenade = store().get_int(ProfileKey::TotalGarnade);
    // Must be loaded before ArmorAdsShow below, which decides from this count whether the armour
    // offer is shown.
    PlayerPref::TotalArmor = store().get_int(ProfileKey::TotalArmor);
    SetNumber(GPMain.TxtGarnade, PlayerPref::TotalGrenade, true);
    SetNumber(GPMain.TxtArmor, PlayerPref::TotalArmor, true);
    ArmorAdsShow();
    ShowClock(); // 0:00, or the full time of a timed mission, before the first frame counts
}

// Clears the shared state left by the last attempt and copies the scene's mission settings into
// it. It leaves ending_, endingShown_ and leaving_ alone, so calling it in mid-scene does not
// reopen an attempt that is already decided.
void GP_manager::Resetvalues() {
    timer = 0;
    // Reset together with timer, as both are static and survive a scene change. With 90 left here,
    // a 60 s attempt would save max(0, 60 - 90) = 0 and lose its play time.
    timerSaved_ = 0;
    PlayerPref::DefuseBombTime = GPMissionInfo.TotalExtraItemTime;
    PlayerPref::isExtraItemPick = GPMissionInfo.IsExtraItemPick;
    PlayerPref::ExtraTask_achivement = 0;
    PlayerPref::TotalExtraTask = GPMissionInfo.TotalExtraItemPick;
    PlayerPref::Fov = 15;
    PlayerPref::Health = 100;
    PlayerPref::KillEnemy = 0;
    PlayerPref::IsGameOver = false;
    PlayerPref::IsGamePause = false;
    PlayerPref::isMinesTextShow = false;
    PlayerPref::isGarnadeThrough = false;
}

void GP_manager::update() {
    // IsGameOver is set here only when an end panel opens, so the clock normally keeps counting
    // during the 2 s between the completing report and the panel.
    if (PlayerPref::IsGameOver || PlayerPref::IsGamePause) return;
    timer += eng::time().delta;
    ShowClock();
    // Relies on ShowClock having just refreshed tempt, which starts at 0 and would otherwise read
    // as time already up. A completed attempt whose clock runs out before its panel opens is left
    // alone by the ending_ test in Timeover.
    if (PlayerPref::isExtraItemPick && tempt <= 0) Timeover(MainCameraPosition());

    eng::Input& input = engine().input();
    if (input.back_released()) {
        Show(GPMain.Pause, true);
        SetTimeScale(0);
    }
}

// Shows elapsed time, or the time left in a timed mission. With a limit of 2 minutes and timer at
// 50.5, tempt is 120 - 50.5 = 69.5, which gives minutes 1, seconds 9.5 and the label "1:09".
void GP_manager::ShowClock() {
    double shown = timer;
    if (PlayerPref::isExtraItemPick) {
        tempt = std::max(0.f, static_cast<float>(PlayerPref::DefuseBombTime) * 60.f - timer);
        shown = tempt;
        // clockRed_ makes this happen once, in the last ten seconds. It is set only when the label
        // exists, so a label assigned late still turns red.
        if (tempt <= 10 && !clockRed_ && GPMain.TxtTime) {
            GPMain.TxtTime->color = eng::Color::red();
            clockRed_ = true;
        }
    }
    // These two fields are refreshed on every call, and seconds keeps its fraction; only the label
    // below waits for a whole second to pass.
    minutes = static_cast<float>(std::floor(shown / 60.0));
    seconds = static_cast<float>(std::fmod(shown, 60.0));
    // The label only changes once a second; write it then, not every frame.
    const int m = static_cast<int>(minutes);
    // Keeps the label from ever reading "1:60", should the conversion to float round a value just
    // under 60 upwards.
    const int s = std::min(59, static_cast<int>(seconds));
    // The shown values start at -1, which no clock reading equals, so the first call always writes
    // the label.
    if (m == shownMinutes_ && s == shownSeconds_) return;
    shownMinutes_ = m;
    shownSeconds_ = s;
    char buf[24];
    std::snprintf(buf, sizeof buf, "%d:%02d", m, s);
    SetText(GPMain.TxtTime, buf);
}

// Gives the time-out explosion a place even without a main camera, by falling back to the
// manager's own position.
glm::vec3 GP_manager::MainCameraPosition() const {
    if (eng::Camera* cam = eng::Camera::main()) return cam->transform().position();
    return transform().position();
}

// Anything below one hit point counts as fallen. With no player found the answer is false, so a
// missing player does not block a completion.
bool GP_manager::PlayerDown() const {
    return player_ && player_->hitPoints < 1;
}

// For callers that must not act once the player is down. Timeover and GameOver test the flags
// themselves instead, because a game over has to go through for a fallen player.
bool GP_manager::AttemptDecided() const {
    return ending_ != Ending::None || leaving_ || PlayerDown();
}

// ---- endings -----------------------------------------------------------------------

void GP_manager::Timeover(glm::vec3 point) {
    // The clock calls this every frame once it reads 0:00, and a bomber may call it too:
    // the time-out happens once and the game over follows once.
    if (leaving_ || ending_ != Ending::None) return;
    // Set before the damage is dealt, so whatever the player's fall sets off already finds the
    // attempt failed.
    ending_ = Ending::Failed;
    if (eng::SceneObject* body = engine().find("FPS Player"))
        if (auto* fps = body->get_component<FPSPlayer>()) fps->ApplyDamage(kTimeOverDamage);
    // Puts the shared health and the bar at zero directly, whatever the hit above left the player
    // with.
    Health(0);
    if (WeaponEffectsComponent) WeaponEffectsComponent->ExplosionEffect(point);
    // The Failed state set above does not stop this call: GameOver turns back only for a completed
    // attempt, a panel already shown or a scene being left.
    invoke("GameOver", kGameOverDelay);
}

void GP_manager::GameOver() {
    // May be reached twice, for example directly during the second after a time-out and then by
    // the scheduled call. The first one sets endingShown_, and the second returns here without
    // paying again.
    if (leaving_ || endingShown_ || ending_ == Ending::Completed) return;
    ending_ = Ending::Failed;
    endingShown_ = true;
    if (ADManager* ads = Ads()) ads->ShowBanner();
    engine().audio().set_listener_volume(0.f);
    if (eng::Camera* cam = eng::Camera::main())
        if (auto* effect = cam->get_component<eng::ColorCorrection>()) effect->set_enabled(true);
    if (GPGamePause.music) GPGamePause.music->pause();
    PlayerPref::IsGameOver = true;
    Show(GPMain.Menu, false);
    Show(GPMain.Minimap, false);
    Show(GPMain.FPSMenu, false);
    Show(GPGameOver.GameOver, true);
    if (GPGameOver.Hint && !hints.empty()) GPGameOver.Hint->text = RandomHint();
    SetNumber(GPGameOver.Quest, PlayerPref::TotalQuest);
    PayAttempt(GPGameOver.Cash);
    SetTimeScale(0);
}

void GP_manager::GameCompleted() {
    // Completed is let through, because CheckMissionCompleteCondition sets it 2 s before this
    // runs; endingShown_ is what stops a repeat.
    if (leaving_ || endingShown_ || ending_ == Ending::Failed) return;
    ending_ = Ending::Completed;
    endingShown_ = true;
    if (ADManager* ads = Ads()) ads->ShowBanner();
    engine().audio().set_listener_volume(0.f);
    if (GPGamePause.music) GPGamePause.music->pause();
    PlayerPref::IsGameOver = true;
    saveTotalTime();
    Show(GPGameCompleted.Gamecompleted, true);
    Show(GPMain.Menu, false);
    Show(GPMain.Minimap, false);
    Show(GPMain.FPSMenu, false);
    if (GPGameCompleted.Hint && !hints.empty()) GPGameCompleted.Hint->text = RandomHint();
    SetNumber(GPGameCompleted.TxtQuest, PlayerPref::TotalQuest);
    PayAttempt(GPGameCompleted.TxtCash);
    SetTimeScale(0);
}

void GP_manager::PayAttempt(const eng::Ref<eng::Text>& label) {
    // Two for each kill plus a flat 12, the same for a win and a loss: 10 kills pay 32 and show
    // "+32". There is no guard here against paying twice, so callers must have set endingShown_
    // first.
    const int reward = PlayerPref::KillEnemy * 2 + 12;
    PlayerPref::TotalDoller += reward;
    char buf[24];
    std::snprintf(buf, sizeof buf, "+%d", reward);
    SetText(label, buf);
    // Stores the total held in memory over the saved one, so cash spent or earned during the
    // mission must already be in PlayerPref::TotalDoller or it is lost here.
    store().set_int(ProfileKey::TotalDoller, PlayerPref::TotalDoller);
}

std::string GP_manager::RandomHint() {
    // The list must not be empty, as there would be no valid index to pick. Each caller checks
    // that first.
    return hints[static_cast<size_t>(eng::random().range(0, static_cast<int>(hints.size())))];
}

void GP_manager::TimeControll() {
    // Without this test a late call could stop the time that Replay or LoadMenu has just set
    // running for the next scene.
    if (leaving_) return;
    SetTimeScale(0);
}

void GP_manager::ratesusandlevelcompletesave() {
    // Asks only while online and until RateUs has set IsRate to 1.
    if (engine().app().internet_reachable() && store().get_int(ProfileKey::IsRate) == 0)
        start_routine("EnjoyingWindow_in", EnjoyingWindow_in());
    // The stored number only grows. Finishing mission 3 with 3 unlocked writes 4, while replaying
    // it with 7 unlocked writes nothing. This runs at the completing report, so the unlock is kept
    // even if the player quits before the panel.
    const int unlocked = store().get_int(ProfileKey::Total_unlock_levels);
    if (unlocked <= PlayerPref::MissionNo)
        store().set_int(ProfileKey::Total_unlock_levels, PlayerPref::MissionNo + 1);
}

eng::Routine GP_manager::EnjoyingWindow_in() {
    co_await eng::wait_realtime(kRatePromptDelay); // the complete panel has stopped game time by then
    if (auto* offers = get_component<ExtraItemADs>()) offers->EnjoyingWindwoAnimate_in();
}

void GP_manager::EnjoyingWindow_out() {
    if (auto* offers = get_component<ExtraItemADs>()) offers->EnjoyingWindwoAnimate_out();
}

void GP_manager::RateUs(std::string /*url*/) {
    // Set before the store page opens, so choosing to rate ends the prompts whatever the player
    // does on that page. The url argument is not used; the address is built from the constant and
    // the application's identifier.
    store().set_int(ProfileKey::IsRate, 1);
    engine().app().open_url(std::string(kStorePage) + engine().app().store_identifier());
    if (auto* offers = get_component<ExtraItemADs>()) offers->RateusAnimate_out();
}

// ---- pause and leaving -------------------------------------------------------------

void GP_manager::Pause() {
    if (ADManager* ads = Ads()) ads->ShowBanner();
    engine().audio().set_listener_volume(0.f);
    if (GPGamePause.music) GPGamePause.music->pause();
    if (GPGamePause.hint && !hints.empty()) GPGamePause.hint->text = RandomHint();
    // Stops update(), and with it the mission clock, independently of the time scale set at the
    // end.
    PlayerPref::IsGamePause = true;
    if (GPGamePause.Pause)
        if (eng::SceneObject* panel = GPGamePause.Pause->find_child("Panel")) {
            eng::SceneObject* online = panel->find_child("BOTTOM");
            eng::SceneObject* offline = panel->find_child("BOTTOM_withoutnet");
            // Both rows are hidden first, so at most one is visible afterwards. The connection is
            // tested once per pause, and the row does not change if it drops while the panel is
            // open.
            if (online) online->set_active(false);
            if (offline) offline->set_active(false);
            const bool net = engine().app().internet_reachable();
            if (net && online) online->set_active(true);
            if (!net && offline) offline->set_active(true);
        }
    SetTimeScale(0);
}

void GP_manager::Resume() {
    engine().audio().set_listener_volume(1.f);
    musiconnoff();
    SetTimeScale(1);
    PlayerPref::IsGamePause = false;
    if (ADManager* ads = Ads()) ads->HideBanner();
}

void GP_manager::musiconnoff() {
    if (!GPGamePause.music) return;
    if (store().get_int(ProfileKey::music) == 1)
        GPGamePause.music->play();
    else
        GPGamePause.music->unpause();
}

// Stops game time and nothing else: the pause flag, the sound and the ad banner stay as they are,
// and unsetting only starts the time again.
void GP_manager::setting() {
    SetTimeScale(0);
}
void GP_manager::unsetting() {
    SetTimeScale(1);
}

void GP_manager::BeginLeaving() {
    // Whatever this attempt still had scheduled (a game over a second after a time-out, the
    // complete panel, the time stop) must not run in the frames the next scene takes to load.
    leaving_ = true;
    // cancel_invoke drops a pending GameOver, GameCompleted or TimeControll; stop_all_routines
    // drops the rating prompt and the delayed layer switch of the scope.
    cancel_invoke();
    stop_all_routines();
    if (ADManager* ads = Ads()) ads->HideBanner();
}

void GP_manager::Replay() {
    if (leaving_) return;
    BeginLeaving();
    // The pause and end panels leave the scale at 0. It belongs to the engine rather than the
    // scene, so the reloaded mission would start frozen.
    SetTimeScale(1);
    engine().scenes().reload_async();
}

// Shared by Home and by NextMission after the last mission. It does not set leaving_ itself, so
// BeginLeaving has to be called first.
void GP_manager::LoadMenu() {
    SetTimeScale(1);
    // Must be saved before the scene changes, since the next manager's start() puts timer and
    // timerSaved_ back to zero.
    saveTotalTime();
    engine().scenes().load_async(0);
}

void GP_manager::Home() {
    if (leaving_) return;
    BeginLeaving();
    LoadMenu();
}

void GP_manager::NextMission() {
    if (leaving_) return;
    const int n = PlayerPref::MissionNo + 1;
    // If the catalogue object is not in the scene, info keeps whatever was assigned to it before,
    // and the test below copes with null.
    if (eng::SceneObject* catalogue = engine().find("AllMissionInfo"))
        info = catalogue->get_component<AllMissionInfo>();
    // Past the last mission there is no row and no scene: the campaign is over, so the
    // button takes the player home instead.
    const bool exists = info && info->HasMission(n) && n < engine().scenes().scene_count();
    BeginLeaving();
    if (!exists) {
        LoadMenu();
        return;
    }
    // Raises the unlock count but never lowers it, so going on from an early mission keeps later
    // ones open.
    if (store().get_int(ProfileKey::Total_unlock_levels) < n)
        store().set_int(ProfileKey::Total_unlock_levels, n);
    // All of these must be written before the load, because the next scene's manager reads the
    // mission number and the enemy total in its start().
    PlayerPref::IsComeFromMenu = true;
    PlayerPref::LevelNo = n;
    PlayerPref::MissionNo = n;
    // Missions count from 1 and the tables from 0, so mission 4 reads row 3. The scene index is n
    // itself, as scene 0 is the menu. info cannot be null here because exists requires it.
    PlayerPref::MissionTask = info->MissionTask[n - 1];
    PlayerPref::MissionName = info->MissionName[n - 1];
    PlayerPref::TotalEnemy = info->TotalKillInMission[n - 1];
    engine().scenes().load_async(n);
}

// ---- HUD ---------------------------------------------------------------------------

void GP_manager::Health(float health) {
    // The shared value is cut to a whole number, while the low-health test uses the rounded one.
    // At 39.6 the player has 39 and the bar fills to 0.39, but 40 is not below the limit, so the
    // plain bar stays.
    PlayerPref::Health = static_cast<int>(std::clamp(health, 0.f, 100.f));
    // Halves go to the even neighbour, so 39.5 and 40.5 both read as 40.
    const float rounded = std::clamp(std::nearbyint(health), 0.f, 100.f);
    eng::SceneObject* simple = GPMain.powerbar ? GPMain.powerbar->find_child("bar_simple") : nullptr;
    eng::SceneObject* glow = GPMain.powerbar ? GPMain.powerbar->find_child("bar_glow") : nullptr;
    const bool low = rounded < kLowHealth;
    if (simple) simple->set_active(!low);
    if (glow) glow->set_active(low);
    Show(GPMain.healthanimation, low);
    // Filled even while the glowing bar has replaced it, so it shows the right level as soon as
    // health rises again.
    if (simple)
        if (auto* bar = simple->get_component<eng::Image>())
            bar->set_fill_amount(std::clamp(PlayerPref::Health * 0.01f, 0.f, 1.f));
}

void GP_manager::Ammo() {
    // A pickup or an offer can top up the reserve alone: that redraws too, not only a shot.
    if (bulletLeft == PlayerPref::BulletLeft && reserveShown_ == PlayerPref::Ammo) return;
    bulletLeft = PlayerPref::BulletLeft;
    reserveShown_ = PlayerPref::Ammo;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d/%d", PlayerPref::BulletLeft, PlayerPref::Ammo);
    SetText(GPMain.TxtAmmo, buf);
}

// Writes the counts it is given to a different label from Ammo(), without comparing them to what
// is already shown.
void GP_manager::Amo(int amo, int bulletleft) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d/%d", amo, bulletleft);
    SetText(GPMain.TxtBulletLeft, buf);
}

void GP_manager::usegarnade() {
    // Counts down from the saved number rather than the one in memory. With none left, 0 - 1 is
    // lifted back to 0, so the store never goes negative.
    PlayerPref::TotalGrenade = std::max(0, store().get_int(ProfileKey::TotalGarnade) - 1);
    store().set_int(ProfileKey::TotalGarnade, PlayerPref::TotalGrenade);
    SetNumber(GPMain.TxtGarnade, PlayerPref::TotalGrenade);
}

void GP_manager::usearmor() {
    PlayerPref::TotalArmor = store().get_int(ProfileKey::TotalArmor);
    // One charge at a time: IsPickArmor stays set until armorend or ArmorAdsShow clears it, so a
    // second press costs nothing. The countdown is not started here but in StartArmor.
    if (PlayerPref::IsPickArmor || PlayerPref::TotalArmor <= 0) return;
    PlayerPref::TotalArmor = std::max(0, PlayerPref::TotalArmor - 1);
    store().set_int(ProfileKey::TotalArmor, PlayerPref::TotalArmor);
    SetNumber(GPMain.TxtArmor, PlayerPref::TotalArmor, true);
    if (GPMain.ImgArmor) GPMain.ImgArmor->set_fill_amount(1.f);
    PlayerPref::IsPickArmor = true;
    Show(GPMain.GlowArmor, true);
    if (auto* offers = get_component<ExtraItemADs>()) offers->armorPick_in();
}

void GP_manager::StartArmor() {
    armortime = 1.0f;
    // One charge runs at a time; a second start restarts the countdown instead of racing it.
    if (armorTween_) engine().tweens().stop(armorTween_);
    // Runs from 1 down to 0 over 15 s, passing each value to UpdateArmor and finishing in
    // armorend. The returned id is kept so that a restart can stop this tween.
    armorTween_ = engine().tweens().value(*this, armortime, 0.f, kArmorSeconds, "UpdateArmor", "armorend");
}

void GP_manager::UpdateArmor(float newvalue) {
    if (GPMain.ImgArmor) GPMain.ImgArmor->set_fill_amount(std::clamp(newvalue, 0.f, 1.f));
}

void GP_manager::armorend() {
    // Zero means no charge is running. An old id left here would make the next StartArmor try to
    // stop a tween that has already finished.
    armorTween_ = 0;
    PlayerPref::IsPickArmor = false;
    PlayerPref::IsStartArmor = false;
    Show(GPMain.GlowArmor, false);
}

void GP_manager::ArmorAdsShow() {
    // The flags are shared between attempts, so a charge still marked as worn when the last one
    // ended would otherwise make usearmor refuse the next.
    PlayerPref::IsPickArmor = false;
    PlayerPref::IsStartArmor = false;
    Show(GPMain.ArmorAds, PlayerPref::TotalArmor < 1);
}

void GP_manager::CrossHairShow() {
    Show(GPMain.crossHair1, true);
}
void GP_manager::CrossHairHide() {
    Show(GPMain.crossHair1, false);
}
void GP_manager::CrossHairColer_red() {
    SetImageColor(GPMain.crossHair1, eng::Color::red());
}
void GP_manager::CrossHairColer_white() {
    SetImageColor(GPMain.crossHair1, eng::Color::white());
}

void GP_manager::Zoom_in1() {
    Show(GPZoom.MainMenu, false);
    Show(GPZoom.Jump, false);
    Show(GPZoom.garnade, false);
    Show(GPZoom.Gun, false);
    Show(GPZoom.MoveInput, false);
    // A zoom out within the layer delay must not be overtaken by this zoom in's late switch.
    stop_routine("SetLayerOnAll");
    start_routine("SetLayerOnAll", SetLayerOnAll(kScopeLayer, kScopeLayerDelay));
    ShowZoomSlider(GPZoom.ZoomSlider, true);
    if (GPZoom.ZoomSlider) {
        GPZoom.ZoomSlider->set_value(kScopeSliderValue);
        // Set here as well as in the listener, so it is right even if set_value reports no change.
        // Reading the slider back takes whatever value it accepted.
        PlayerPref::Fov = static_cast<int>(GPZoom.ZoomSlider->value);
    }
    // CrossHairShow may activate the object again while scoped, so its image is switched off too
    // and it stays out of sight.
    SetImageEnabled(GPMain.crossHair1, false);
    SetImageEnabled(GPMain.crossCentre, false);
    CrossHairHide();
    PlayerPref::IsZoom = true;
}

void GP_manager::Zoom_out() {
    PlayerPref::IsZoom = false;
    Show(GPZoom.Zoomimage, false);
    ShowZoomSlider(GPZoom.ZoomSlider, false);
    Show(GPZoom.MainMenu, true);
    Show(GPZoom.Jump, true);
    Show(GPZoom.garnade, true);
    Show(GPZoom.Gun, true);
    Show(GPZoom.MoveInput, true);
    stop_routine("SetLayerOnAll");
    // A delay of 0 skips the wait, so the weapon returns to its own layer without the quarter
    // second that a zoom in takes.
    start_routine("SetLayerOnAll", SetLayerOnAll(kWeaponLayer, 0.f));
    if (GPZoom.WeaponCamera) GPZoom.WeaponCamera->set_field_of_view(kWeaponCameraFov);
    SetImageEnabled(GPMain.crossHair1, true);
    SetImageEnabled(GPMain.crossCentre, true);
    // The images are enabled again, but crossHair1 itself stays hidden until CrossHairShow is
    // called.
    CrossHairHide();
}

eng::Routine GP_manager::SetLayerOnAll(int layer, float delay) {
    if (delay > 0) co_await eng::wait_seconds(delay);
    CrossHairHide();
    // The gun is looked up after the wait, so a weapon changed during the delay is the one that
    // gets the layer.
    if (eng::SceneObject* gun = PlayerPref::CurrentGun.get()) SetLayerRecursively(*gun, layer);
    // The scope picture appears together with the layer switch, not at the moment the zoom in
    // begins.
    if (layer == kScopeLayer) Show(GPZoom.Zoomimage, true);
}

void GP_manager::ValueChangeCheck() {
    // The fraction is dropped, so a slider at 25.9 gives 25.
    if (GPZoom.ZoomSlider) PlayerPref::Fov = static_cast<int>(GPZoom.ZoomSlider->value);
    // The slider lifts a pause (the scope closes the pause panel's hold on the clock), but
    // it never revives an attempt that has ended or a player who has fallen.
    if (!AttemptDecided()) PlayerPref::IsGameOver = false;
    PlayerPref::IsGamePause = false;
}

// Redraws from the values in memory and does not read the profile, so code that changes a stored
// count must update PlayerPref before calling this.
void GP_manager::Reset() {
    SetNumber(GPMain.TxtCash, PlayerPref::TotalDoller);
    SetNumber(GPMain.TxtMedal, PlayerPref::TotalMedal);
    SetNumber(GPMain.TxtGarnade, PlayerPref::TotalGrenade, true);
    SetNumber(GPMain.TxtArmor, PlayerPref::TotalArmor, true);
}

void GP_manager::healthTextanimate() {
    if (auto* offers = get_component<ExtraItemADs>()) offers->healthfull_in();
}

void GP_manager::magzinefullanimation() {
    if (auto* offers = get_component<ExtraItemADs>()) offers->Resetmagzine();
}

// ---- kill accounting -----------------------------------------------------------------

void GP_manager::KillEnemy() {
    // The count is only shown and stored here, not raised: whoever reports the kill must have
    // increased PlayerPref::KillEnemy first.
    char kills[32];
    std::snprintf(kills, sizeof kills, "%d/%d", PlayerPref::KillEnemy, PlayerPref::TotalEnemy);
    SetText(GPMain.TxtKill, kills);
    saveTotalEnemiesInMission();
    SaveTotalEnemiesKillInAllMission();
    SaveTotalEnemiesKillByWeapon();
    // Comes after the statistics are stored, so the kill that ends the mission is counted as well.
    CheckMissionCompleteCondition();
    if (auto* areas = get_component<Target>()) areas->checkClearArea();
}

void GP_manager::saveTotalEnemiesInMission() {
    const std::string key = ProfileKey::TotalEnemiesKillInMission(PlayerPref::MissionNo);
    // Keeps the best attempt: with 12 stored, a run of 8 kills leaves 12, and the thirteenth kill
    // of a better run writes 13.
    if (store().get_int(key) < PlayerPref::KillEnemy) store().set_int(key, PlayerPref::KillEnemy);
}

void GP_manager::SaveTotalEnemiesKillInAllMission() {
    AddOne(ProfileKey::TotalEnemiesKillsInAllMissions);
}

void GP_manager::SaveTotalEnemiesKillByWeapon() {
    // The kill goes to the weapon named at the time of this call, so the name must still be the
    // right one when the kill is reported.
    AddOne(ProfileKey::TotalEnemiesKillsByWeapon(PlayerPref::CurrentWeaponName));
}

void GP_manager::SaveTotalHeadShoot(std::string shottype) {
    AddOne(ProfileKey::TotalShotArea(shottype));
    // Every shot type has its own counter, but only this exact spelling also brings up the
    // headshot notice.
    if (shottype == "HeadShot")
        if (auto* offers = get_component<ExtraItemADs>()) offers->headshoot_in();
}

void GP_manager::CheckMissionCompleteCondition() {
    if (PlayerPref::KillEnemy < PlayerPref::TotalEnemy) return;
    // The completion starts once: later kills and reports inside the 2 s before the panel,
    // and reports that arrive after a time-out or the player's fall, change nothing.
    if (AttemptDecided()) return;
    if (GPMissionInfo.IsExtraItemPick) {
        auto* banner = get_component<GP_animation>();
        // Killing everyone is not enough here. With 3 items wanted and 2 done this returns with
        // ending_ still None, so a later call can complete the mission. The task banner comes back
        // as a reminder only while none is done.
        if (PlayerPref::ExtraTask_achivement < GPMissionInfo.TotalExtraItemPick) {
            if (PlayerPref::ExtraTask_achivement == 0 && banner) banner->TargetTaskTextShow();
            return;
        }
        if (banner) banner->ExtraTaskCompleteHide();
    }
    // Decided now although the panel is 2 s away, so a time-out in between is refused and a
    // further report schedules nothing more.
    ending_ = Ending::Completed;
    ratesusandlevelcompletesave();
    invoke("GameCompleted", kCompletedDelay);
    invoke("TimeControll", kTimeControlDelay);
}

void GP_manager::saveTotalTime() {
    // Each second of the attempt is added once, however often this runs (the complete
    // panel, then Home).
    const float unsaved = std::max(0.f, timer - timerSaved_);
    // If the panel saves at 95 s and Home follows with timer still at 95, the second call adds 95
    // - 95 = 0.
    timerSaved_ = timer;
    PlayerPref::TotalTimePlayed = store().get_float(ProfileKey::TotalTimePlayed) + unsaved;
    store().set_float(ProfileKey::TotalTimePlayed, PlayerPref::TotalTimePlayed);
}
