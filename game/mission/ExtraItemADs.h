#pragma once
// The in-mission offers, notices and rating windows, on the object "GP_Manager".
//
// Offers: the health offer (10 hit points) and the ammunition offer (6 reserve rounds) each
// cost 100 cash or a rewarded video. An open offer panel stops game time; paying with cash
// keeps it open (the cash counter then runs its second once play resumes), a video grant
// closes it. Short of cash, the not-enough-cash window takes the health offer's place and
// stops time a second of game time later, unless it has been closed by then.
//
// Notices play their sound, slide their panel in and slide it out again by themselves a few
// seconds of game time later; raised again before that, a notice slides in again and
// schedules a second close.
#include "engine/core/Component.h"

namespace eng {
class AnimatedPanel;
class AudioSource;
class Canvas;
class Text;
} // namespace eng

class FPSPlayer;
class PlayerWeapons;
class WeaponBehavior;

class ExtraItemADs : public eng::Component {
public:
    static constexpr int OfferPrice = 100;   // cash
    static constexpr float OfferHealth = 10; // hit points
    static constexpr int OfferRounds = 6;    // reserve rounds

    eng::Ref<eng::Canvas> m_Canvas;
    eng::Ref<eng::AnimatedPanel> health;
    eng::Ref<eng::AnimatedPanel> Lackofcash;
    eng::Ref<eng::AnimatedPanel> bullets;
    eng::Ref<eng::AnimatedPanel> Cash;
    eng::Ref<eng::AnimatedPanel> AmmoEquiped;
    eng::Ref<eng::AnimatedPanel> armorEquiped;
    eng::Ref<eng::AnimatedPanel> healthEquiped;
    eng::Ref<eng::AnimatedPanel> healthFull;
    eng::Ref<eng::AnimatedPanel> HeadShoot;
    eng::Ref<eng::AnimatedPanel> MagazineFull;
    eng::Ref<eng::AnimatedPanel> FreeGrenade;
    eng::Ref<eng::AnimatedPanel> FreeArmor;
    eng::Ref<eng::AnimatedPanel> EnjoyingWindow;
    eng::Ref<eng::AnimatedPanel> RateusWindow;
    eng::Ref<eng::AnimatedPanel> TextMinesNearby;
    eng::Ref<eng::AnimatedPanel> TextExtraWarning;
    eng::Ref<eng::Text> TxtCash;
    eng::Ref<eng::AudioSource> counting;
    eng::Ref<eng::AudioSource> AudioHeadShoot;
    eng::Ref<eng::AudioSource> AudioSwipe;
    eng::Ref<FPSPlayer> player;
    eng::Ref<eng::Text> TxtAmo;
    eng::Ref<eng::SceneObject> LackoffCash_Health;
    eng::Ref<eng::SceneObject> LackoffCash_Bullet;
    eng::Ref<WeaponBehavior> Grenade_amo;
    eng::Ref<eng::SceneObject> weaponObj;
    eng::Ref<WeaponBehavior> WeaponBehaviorComponent;
    eng::Ref<PlayerWeapons> PlayerWeaponsComponent;

    // Offers.
    void healthAnimate_in();
    void healthAnimate_out();
    void BulletAnimate_in();
    void bulletAnimate_out();
    void useButon_health();
    void useButon_Bullet();
    void Lackofcashw();
    void lackofcash_out();
    void delaytimetozero();
    void HealthAdsByVedioAds();
    void BulletAdsByVedioAds();
    void Resetmagzine();
    void shopCashAnaimation(float value);
    void stopsound();

    // Notices.
    void healthPick_in();
    void healthPick_out();
    void healthfull_in();
    void healthFull_out();
    void ammoPick_in();
    void ammoPick_out();
    void MagazineFull_in();
    void MagazineFull_out();
    void armorPick_in();
    void armorPick_out();
    void FreeGrenade_in();
    void FreeGrenade_out();
    void MinesNearby_in();
    void Minesnearby_out();
    void ExtraTextShow_in();
    void ExtraTextShow_out();
    void headshoot_in();
    void headshoot_out();

    // Rating windows.
    void EnjoyingWindwoAnimate_in();
    void EnjoyingWindwoAnimate_out();
    void RateusAnimate_in();
    void RateusAnimate_out();

    void awake() override;
    void start() override;

private:
    void Notice(const eng::Ref<eng::AudioSource>& sound, const eng::Ref<eng::AnimatedPanel>& panel,
                const char* closeOp, float closeAfter);
    // The weapon in hand (the inventory's slot PlayerPref::CurrentGunIndex), into weaponObj
    // and WeaponBehaviorComponent; null when the slot holds no weapon.
    WeaponBehavior* WeaponInHand();
    void ShowAmmo();
    void Pay();
    void LackOfCash(bool forHealth);
    void Heal();
};
