/*
 * Runs the mission's shop offers and the panels that slide in over play. A purchase re-reads the
 * stored cash, checks it, grants the goods and animates the cash counter, while a video grant
 * skips the cash and closes the panels. Offers and the not-enough-cash window share the global
 * time scale, so whatever opens one needs its closing counterpart to set the scale back to 1.
 * Notices and tweens name their follow-up methods by string, which ties those strings to the
 * registration table. The weapon in hand is looked up again for each ammunition action.
 */
#include "game/mission/ExtraItemADs.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"
#include "engine/store/ProfileStore.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/AnimatedPanel.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/mission/PlayerPref.h"
#include "game/mission/WeaponAmmo.h"
#include "game/player/CameraControl.h"
#include "game/player/FPSPlayer.h"
#include "game/weapons/PlayerWeapons.h"
#include "game/weapons/WeaponBehavior.h"

#include <cstdio>

namespace {

// The invoke and tween calls below pass these operation names as text. Renaming one here means
// changing the matching string too, and the compiler will not catch a mismatch.
const eng::ComponentRegistration<ExtraItemADs> reg("ExtraItemADs", [](auto& t) {
    t.field("m_Canvas", &ExtraItemADs::m_Canvas)
        .field("health", &ExtraItemADs::health)
        .field("Lackofcash", &ExtraItemADs::Lackofcash)
        .field("bullets", &ExtraItemADs::bullets)
        .field("Cash", &ExtraItemADs::Cash)
        .field("AmmoEquiped", &ExtraItemADs::AmmoEquiped)
        .field("armorEquiped", &ExtraItemADs::armorEquiped)
        .field("healthEquiped", &ExtraItemADs::healthEquiped)
        .field("healthFull", &ExtraItemADs::healthFull)
        .field("HeadShoot", &ExtraItemADs::HeadShoot)
        .field("MagazineFull", &ExtraItemADs::MagazineFull)
        .field("FreeGrenade", &ExtraItemADs::FreeGrenade)
        .field("FreeArmor", &ExtraItemADs::FreeArmor)
        .field("EnjoyingWindow", &ExtraItemADs::EnjoyingWindow)
        .field("RateusWindow", &ExtraItemADs::RateusWindow)
        .field("TextMinesNearby", &ExtraItemADs::TextMinesNearby)
        .field("TextExtraWarning", &ExtraItemADs::TextExtraWarning)
        .field("TxtCash", &ExtraItemADs::TxtCash)
        .field("counting", &ExtraItemADs::counting)
        .field("AudioHeadShoot", &ExtraItemADs::AudioHeadShoot)
        .field("AudioSwipe", &ExtraItemADs::AudioSwipe)
        .field("player", &ExtraItemADs::player)
        .field("TxtAmo", &ExtraItemADs::TxtAmo)
        .field("LackoffCash_Health", &ExtraItemADs::LackoffCash_Health)
        .field("LackoffCash_Bullet", &ExtraItemADs::LackoffCash_Bullet)
        .field("Grenade_amo", &ExtraItemADs::Grenade_amo)
        .field("weaponObj", &ExtraItemADs::weaponObj)
        .field("WeaponBehaviorComponent", &ExtraItemADs::WeaponBehaviorComponent)
        .field("PlayerWeaponsComponent", &ExtraItemADs::PlayerWeaponsComponent)
        // Offers.
        .op("healthAnimate_in", &ExtraItemADs::healthAnimate_in)
        .op("healthAnimate_out", &ExtraItemADs::healthAnimate_out)
        .op("BulletAnimate_in", &ExtraItemADs::BulletAnimate_in)
        .op("bulletAnimate_out", &ExtraItemADs::bulletAnimate_out)
        .op("useButon_health", &ExtraItemADs::useButon_health)
        .op("useButon_Bullet", &ExtraItemADs::useButon_Bullet)
        .op("Lackofcashw", &ExtraItemADs::Lackofcashw)
        .op("lackofcash_out", &ExtraItemADs::lackofcash_out)
        .op("delaytimetozero", &ExtraItemADs::delaytimetozero)
        .op("HealthAdsByVedioAds", &ExtraItemADs::HealthAdsByVedioAds)
        .op("BulletAdsByVedioAds", &ExtraItemADs::BulletAdsByVedioAds)
        .op("Resetmagzine", &ExtraItemADs::Resetmagzine)
        .op("shopCashAnaimation", &ExtraItemADs::shopCashAnaimation)
        .op("stopsound", &ExtraItemADs::stopsound)
        // Notices.
        .op("healthPick_in", &ExtraItemADs::healthPick_in)
        .op("healthPick_out", &ExtraItemADs::healthPick_out)
        .op("healthfull_in", &ExtraItemADs::healthfull_in)
        .op("healthFull_out", &ExtraItemADs::healthFull_out)
        .op("ammoPick_in", &ExtraItemADs::ammoPick_in)
        .op("ammoPick_out", &ExtraItemADs::ammoPick_out)
        .op("MagazineFull_in", &ExtraItemADs::MagazineFull_in)
        .op("MagazineFull_out", &ExtraItemADs::MagazineFull_out)
        .op("armorPick_in", &ExtraItemADs::armorPick_in)
        .op("armorPick_out", &ExtraItemADs::armorPick_out)
        .op("FreeGrenade_in", &ExtraItemADs::FreeGrenade_in)
        .op("FreeGrenade_out", &ExtraItemADs::FreeGrenade_out)
        .op("MinesNearby_in", &ExtraItemADs::MinesNearby_in)
        .op("Minesnearby_out", &ExtraItemADs::Minesnearby_out)
        .op("ExtraTextShow_in", &ExtraItemADs::ExtraTextShow_in)
        .op("ExtraTextShow_out", &ExtraItemADs::ExtraTextShow_out)
        .op("headshoot_in", &ExtraItemADs::headshoot_in)
        .op("headshoot_out", &ExtraItemADs::headshoot_out)
        // Rating windows.
        .op("EnjoyingWindwoAnimate_in", &ExtraItemADs::EnjoyingWindwoAnimate_in)
        .op("EnjoyingWindwoAnimate_out", &ExtraItemADs::EnjoyingWindwoAnimate_out)
        .op("RateusAnimate_in", &ExtraItemADs::RateusAnimate_in)
        .op("RateusAnimate_out", &ExtraItemADs::RateusAnimate_out);
});

constexpr float kNoticeSeconds = 3.f;
constexpr float kHeadShotSeconds = 2.f;
constexpr float kCounterSeconds = 1.f;
constexpr float kTimeStopDelay = 1.f;
// The health offer compares PlayerPref::Health with this fixed figure, not with the player's
// maximumHitPoints.
constexpr float kFullHealth = 100.f;

eng::Engine& engine() {
    return eng::Engine::current();
}

void SetTimeScale(float scale) {
    engine().time().scale = scale;
}

void MoveIn(const eng::Ref<eng::AnimatedPanel>& panel) {
    if (panel) panel->move_in();
}

void MoveOut(const eng::Ref<eng::AnimatedPanel>& panel) {
    if (panel) panel->move_out();
}

void Show(const eng::Ref<eng::SceneObject>& obj, bool on) {
    if (obj) obj->set_active(on);
}

// The cash as the profile holds it now: a pickup or a reward may have changed it since.
int StoredCash() {
    // Also refreshes the shared TotalDoller, which Pay later subtracts from, so calling this has
    // an effect beyond its return value.
    PlayerPref::TotalDoller = engine().store().get_int(ProfileKey::TotalDoller);
    return PlayerPref::TotalDoller;
}

} // namespace

void ExtraItemADs::awake() {
    // Set on the class rather than on one panel, and done in awake so that it is in force before
    // start moves the first panels.
    eng::AnimatedPanel::set_auto_start(false);
}

void ExtraItemADs::start() {
    // Closing the health offer also puts the time scale back to 1, so the mission begins with time
    // running whatever the scale was before.
    healthAnimate_out();
    if (m_Canvas) m_Canvas->enable_input();
    MoveIn(Cash);
    if (eng::Camera* cam = eng::Camera::main())
        if (auto* control = cam->get_component<CameraControl>()) {
            // References that are already set win; the camera's link only fills the empty ones. If
            // neither source gives a value, Heal does nothing and WeaponInHand returns null.
            if (control->weaponObj && !PlayerWeaponsComponent)
                PlayerWeaponsComponent = control->weaponObj->get_component_in_children<PlayerWeapons>(true);
            if (control->playerObj && !player) player = control->playerObj->get_component<FPSPlayer>();
        }
}

// ---- offers --------------------------------------------------------------------------

void ExtraItemADs::healthAnimate_in() {
    SetTimeScale(0);
    MoveIn(health);
}

void ExtraItemADs::healthAnimate_out() {
    SetTimeScale(1);
    MoveOut(health);
}

void ExtraItemADs::BulletAnimate_in() {
    SetTimeScale(0);
    MoveIn(bullets);
}

void ExtraItemADs::bulletAnimate_out() {
    SetTimeScale(1);
    MoveOut(bullets);
}

void ExtraItemADs::useButon_health() {
    // Read before the health check, so Pay works on the stored amount. Exactly 100 cash is enough
    // and leaves 0, while 99 raises the not-enough-cash window.
    const int cash = StoredCash();
    if (PlayerPref::Health >= kFullHealth) {
        healthfull_in(); // nothing to buy: nothing is paid
    } else if (cash >= OfferPrice) {
        Pay();
        healthPick_in();
        Heal();
    } else {
        LackOfCash(true);
    }
}

void ExtraItemADs::useButon_Bullet() {
    // The cash check has to come before TopUp, because TopUp changes the weapon at once and Pay
    // does no check of its own.
    if (StoredCash() < OfferPrice) return LackOfCash(false);
    WeaponBehavior* weapon = WeaponInHand();
    if (!weapon) return;
    // The result decides the charge: true means pay, false means the full-magazine notice and no
    // payment.
    if (WeaponAmmo::TopUp(*weapon, OfferRounds)) {
        Pay();
        ammoPick_in();
    } else {
        MagazineFull_in(); // filled to the ceiling for free
    }
    ShowAmmo();
}

// Requires that the caller has just called StoredCash and found at least OfferPrice, since the
// balance is reduced without a check. The new balance is stored at once and the tween only drives
// the display: from 250 cash, 150 is saved immediately while the counter runs from 250 down to
// 150.
void ExtraItemADs::Pay() {
    const int before = PlayerPref::TotalDoller;
    PlayerPref::TotalDoller -= OfferPrice;
    engine().store().set_int(ProfileKey::TotalDoller, PlayerPref::TotalDoller);
    if (counting && PlayerPref::IsSoundOn) counting->play();
    engine().tweens().value(*this, static_cast<float>(before), static_cast<float>(PlayerPref::TotalDoller),
                            kCounterSeconds, "shopCashAnaimation", "stopsound");
}

void ExtraItemADs::Heal() {
    if (player) player->HealPlayer(OfferHealth, false);
}

// Switches on exactly one of the two LackoffCash objects, so the shared window shows the content
// for the offer that failed, and then raises the window.
void ExtraItemADs::LackOfCash(bool forHealth) {
    Show(LackoffCash_Health, forHealth);
    Show(LackoffCash_Bullet, !forHealth);
    Lackofcashw();
}

void ExtraItemADs::Lackofcashw() {
    // The window takes the health offer's place whichever offer raised it.
    if (health) health->move_out_with_children();
    if (Lackofcash) Lackofcash->move_in_with_children();
    // Time keeps its current scale until this fires; lackofcash_out cancels it by the same name,
    // so the two strings must stay equal.
    invoke("delaytimetozero", kTimeStopDelay);
}

void ExtraItemADs::lackofcash_out() {
    // A window closed before its time stop came must not freeze the game afterwards with no
    // panel up.
    cancel_invoke("delaytimetozero");
    SetTimeScale(1);
    MoveOut(Lackofcash);
}

void ExtraItemADs::delaytimetozero() {
    SetTimeScale(0);
}

// The outcome of a rewarded video, with no cash involved. Both branches close the cash window as
// well as the offer, because the video may have been started from either. Closing them also
// returns the time scale to 1, which the notice needs because its closing delay runs in game time.
void ExtraItemADs::HealthAdsByVedioAds() {
    if (PlayerPref::Health < kFullHealth) {
        healthPick_in();
        Heal();
        lackofcash_out();
        healthAnimate_out();
    } else {
        lackofcash_out();
        healthAnimate_out();
        healthfull_in();
    }
}

void ExtraItemADs::BulletAdsByVedioAds() {
    WeaponBehavior* weapon = WeaponInHand();
    if (!weapon) return;
    // TopUp acts on the weapon immediately, so its result only selects the notice; both branches
    // close both panels and let time run again.
    if (WeaponAmmo::TopUp(*weapon, OfferRounds)) {
        lackofcash_out();
        bulletAnimate_out();
        ammoPick_in();
    } else {
        bulletAnimate_out();
        MagazineFull_in();
        lackofcash_out();
    }
    ShowAmmo();
}

// Adds no rounds. WeaponInHand is called for its side effect of refreshing
// WeaponBehaviorComponent, which ShowAmmo then reads.
void ExtraItemADs::Resetmagzine() {
    WeaponInHand();
    ShowAmmo();
    MagazineFull_in();
}

WeaponBehavior* ExtraItemADs::WeaponInHand() {
    // Both references are cleared first, so a failed lookup leaves null rather than the previously
    // held weapon for ShowAmmo to display.
    weaponObj = nullptr;
    WeaponBehaviorComponent = nullptr;
    if (!PlayerWeaponsComponent) return nullptr;
    const auto& order = PlayerWeaponsComponent->weaponOrder;
    const int slot = PlayerPref::CurrentGunIndex;
    // With three slots, 0 to 2 are accepted, while -1, 3 or an empty slot give null. The negative
    // test must come before the cast to size_t, which would turn -1 into a huge index.
    if (slot < 0 || slot >= static_cast<int>(order.size()) || !order[static_cast<size_t>(slot)])
        return nullptr;
    weaponObj = order[static_cast<size_t>(slot)];
    // An object without a WeaponBehavior still leaves weaponObj set, while the returned pointer is
    // null.
    WeaponBehaviorComponent = weaponObj->get_component<WeaponBehavior>();
    return WeaponBehaviorComponent.get();
}

// Shows whatever WeaponInHand found last, so call that first. After Resetmagzine the weapon may be
// null, and Label is handed that null.
void ExtraItemADs::ShowAmmo() {
    if (!TxtAmo) return;
    char text[32];
    WeaponAmmo::Label(WeaponBehaviorComponent.get(), text);
    TxtAmo->text.assign(text);
}

// Called by the tween that Pay starts, with the running amount. The cast drops the fraction, so
// 249.7 shows as 249, and 16 characters hold any 32-bit int with its sign and terminator.
void ExtraItemADs::shopCashAnaimation(float value) {
    if (TxtCash) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
        TxtCash->text.assign(text);
    }
    MoveIn(Cash);
}

// Ends the counting sound with the tween, so the sound lasts no longer than the counter, even if
// its clip is longer.
void ExtraItemADs::stopsound() {
    if (counting) counting->stop();
}

// ---- notices -------------------------------------------------------------------------

void ExtraItemADs::Notice(const eng::Ref<eng::AudioSource>& sound, const eng::Ref<eng::AnimatedPanel>& panel,
                          const char* closeOp, float closeAfter) {
    // A missing source or muted sound skips only the audio; the panel still appears and its close
    // is still scheduled.
    if (sound && PlayerPref::IsSoundOn) sound->play();
    MoveIn(panel);
    // Nothing cancels this call when the panel is closed by other means, so the closing method has
    // to tolerate a panel that is already out.
    invoke(closeOp, closeAfter);
}

// Pattern for the notices that follow: the _in method hands Notice its sound, its panel and the
// registered name of its _out method, and that _out method only slides the panel away. A new
// notice needs both methods registered.
void ExtraItemADs::healthPick_in() {
    Notice(AudioSwipe, healthEquiped, "healthPick_out", kNoticeSeconds);
}
void ExtraItemADs::healthPick_out() {
    MoveOut(healthEquiped);
}
void ExtraItemADs::healthfull_in() {
    Notice(AudioSwipe, healthFull, "healthFull_out", kNoticeSeconds);
}
void ExtraItemADs::healthFull_out() {
    MoveOut(healthFull);
}
void ExtraItemADs::ammoPick_in() {
    Notice(AudioSwipe, AmmoEquiped, "ammoPick_out", kNoticeSeconds);
}
void ExtraItemADs::ammoPick_out() {
    MoveOut(AmmoEquiped);
}
void ExtraItemADs::MagazineFull_in() {
    Notice(AudioSwipe, MagazineFull, "MagazineFull_out", kNoticeSeconds);
}
void ExtraItemADs::MagazineFull_out() {
    MoveOut(MagazineFull);
}
void ExtraItemADs::armorPick_in() {
    Notice(AudioSwipe, armorEquiped, "armorPick_out", kNoticeSeconds);
}
void ExtraItemADs::armorPick_out() {
    MoveOut(armorEquiped);
}
void ExtraItemADs::FreeGrenade_in() {
    Notice(AudioSwipe, FreeGrenade, "FreeGrenade_out", kNoticeSeconds);
}
void ExtraItemADs::FreeGrenade_out() {
    MoveOut(FreeGrenade);
}
void ExtraItemADs::MinesNearby_in() {
    // The closing name is spelled with a small n, unlike MinesNearby_in, and must match the
    // registered spelling exactly.
    Notice(AudioSwipe, TextMinesNearby, "Minesnearby_out", kNoticeSeconds);
}
void ExtraItemADs::Minesnearby_out() {
    MoveOut(TextMinesNearby);
}
void ExtraItemADs::ExtraTextShow_in() {
    Notice(AudioSwipe, TextExtraWarning, "ExtraTextShow_out", kNoticeSeconds);
}
void ExtraItemADs::ExtraTextShow_out() {
    MoveOut(TextExtraWarning);
}
void ExtraItemADs::headshoot_in() {
    // Differs from the other notices in having its own sound and closing after two seconds instead
    // of three.
    Notice(AudioHeadShoot, HeadShoot, "headshoot_out", kHeadShotSeconds);
}
void ExtraItemADs::headshoot_out() {
    MoveOut(HeadShoot);
}

// ---- rating windows ------------------------------------------------------------------

void ExtraItemADs::EnjoyingWindwoAnimate_in() {
    // The rating windows neither schedule a close nor touch the time scale, so each stays up until
    // its _out method is called.
    MoveIn(EnjoyingWindow);
}
void ExtraItemADs::EnjoyingWindwoAnimate_out() {
    MoveOut(EnjoyingWindow);
}
void ExtraItemADs::RateusAnimate_in() {
    MoveIn(RateusWindow);
}
void ExtraItemADs::RateusAnimate_out() {
    MoveOut(RateusWindow);
}
