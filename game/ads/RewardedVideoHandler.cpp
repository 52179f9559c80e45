/*
 * Grants the rewards named by PlayerPref::RewardedBonusType. ShowRewardedAd records the type
 * there, and ONCompleteVedioAds reads it back and either finds it in the MenuRewards table or
 * handles one of the four mission types. Menu rewards and the mission's grenade and armour go
 * through Grant, which updates the profile and the shared PlayerPref copy together; health and
 * bullets are left to ExtraItemADs.
 */
#include "game/ads/RewardedVideoHandler.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/store/ProfileStore.h"
#include "engine/ui/Text.h"
#include "game/ads/ADManager.h"
#include "game/menu/MM_manager.h"
#include "game/mission/ExtraItemADs.h"
#include "game/mission/GP_manager.h"
#include "game/mission/PlayerPref.h"

#include <string_view>

namespace {

const eng::ComponentRegistration<RewardedVideoHandler> reg("RewardedVideoHandler", [](auto& t) {
    t.field("gameID", &RewardedVideoHandler::gameID)
        .field("RewardAds", &RewardedVideoHandler::RewardAds)
        .field("RewardAds_panal", &RewardedVideoHandler::RewardAds_panal)
        .op("ShowRewardedAd", &RewardedVideoHandler::ShowRewardedAd)
        .op("ONCompleteVedioAds", &RewardedVideoHandler::ONCompleteVedioAds);
});

// A menu reward: how much of what, the profile entry, the shared copy, the pop-up.
struct MenuReward {
    // Must equal the string passed to ShowRewardedAd, as rows are matched by it.
    std::string_view type;
    int amount;
    std::string_view key;
    int* shared;
    const char* text;
    const char* icon;
};

// The pop-up text repeats the amount by hand, so a changed amount needs a changed text. Each icon
// must be one of the four child names that ShowPopUp goes through.
const MenuReward MenuRewards[] = {
    {"Cash", 15, ProfileKey::TotalDoller, &PlayerPref::TotalDoller, "Cash + 15", "cash"},
    {"Medal", 3, ProfileKey::TotalMedal, &PlayerPref::TotalMedal, "Medal + 3", "medal"},
    {"Grenade", 1, ProfileKey::TotalGarnade, &PlayerPref::TotalGrenade, "Grenade + 1", "grenade"},
    {"Armor", 1, ProfileKey::TotalArmor, &PlayerPref::TotalArmor, "Armor + 1", "armor"},
};

bool InMission(std::string_view type) {
    return type == "Playmode_Grenade" || type == "Playmode_Bullet" || type == "Playmode_Armor" ||
           type == "Playmode_Health";
}

// Adds `amount` to the entry `key` as the profile holds it now, and mirrors it.
int Grant(std::string_view key, int& shared, int amount) {
    // With 4 in the profile and an amount of 1, both the profile and the shared copy become 5,
    // whatever the copy held before. The new total is returned for the labels.
    eng::ProfileStore& store = eng::Engine::current().store();
    shared = store.get_int(key) + amount;
    store.set_int(key, shared);
    return shared;
}

} // namespace

void RewardedVideoHandler::ShowRewardedAd(std::string type) {
    // Recorded before anything else, because the grant step takes the type from here and not from
    // an argument.
    PlayerPref::RewardedBonusType = type;
    if (InMission(type)) return; // recorded; the offer's own video button grants it
    if (ADManager* ads = ADManager::Instance()) {
        if (ads->isRewarded()) ads->ShowRewarded();
    }
    ONCompleteVedioAds();
}

void RewardedVideoHandler::ShowPopUp(const std::string& text, const char* icon) {
    if (RewardAds) RewardAds->set_active(true);
    if (RewardAds_panal) RewardAds_panal->set_active(true);
    if (!RewardAds) return;
    if (eng::SceneObject* label = RewardAds->find_child("RewardText"))
        if (auto* t = label->get_component<eng::Text>()) t->text = text;
    // Switches on the one icon whose name matches and switches the others off, so an icon from an
    // earlier reward does not stay. The string_view makes this compare text, not pointers.
    for (const char* name : {"cash", "medal", "grenade", "armor"})
        if (eng::SceneObject* i = RewardAds->find_child(name)) i->set_active(std::string_view(name) == icon);
}

void RewardedVideoHandler::ONCompleteVedioAds() {
    const std::string& type = PlayerPref::RewardedBonusType;
    for (const MenuReward& r : MenuRewards) {
        if (type != r.type) continue;
        ShowPopUp(r.text, r.icon);
        Grant(r.key, *r.shared, r.amount);
        // MM_manager is looked up on this same object and may be absent; the grant above stands
        // either way.
        if (auto* menu = get_component<MM_manager>()) menu->ResetDoler();
        return;
    }
    // The mission's offers grant health and ammunition and show the free-grenade notice.
    auto* offers = get_component<ExtraItemADs>();
    // Either component may be missing. Grenade and armour are still added to the profile then, and
    // just the label or notice is skipped.
    auto* gp = get_component<GP_manager>();
    if (type == "Playmode_Health") {
        if (offers) offers->HealthAdsByVedioAds();
    } else if (type == "Playmode_Bullet") {
        if (offers) offers->BulletAdsByVedioAds();
    } else if (type == "Playmode_Grenade") {
        const int count = Grant(ProfileKey::TotalGarnade, PlayerPref::TotalGrenade, 1);
        if (gp && gp->GPMain.TxtGarnade) gp->GPMain.TxtGarnade->text = std::to_string(count);
        if (offers) offers->FreeGrenade_in();
    } else if (type == "Playmode_Armor") {
        const int count = Grant(ProfileKey::TotalArmor, PlayerPref::TotalArmor, 1);
        if (gp && gp->GPMain.TxtArmor) gp->GPMain.TxtArmor->text = std::to_string(count);
        if (gp) gp->ArmorAdsShow();
    }
}
