/*
 * Runs the menu's data side: mission cards, gun shop, item store, score page and quest rewards.
 * Purchases take two steps: a check method opens either a confirmation or a "not enough" window,
 * and a Yes method checks again, spends and saves. Gun_Num and itemtype/otheritemtype carry the
 * selection between those steps, so a gun or item has to be selected first. The profile is the
 * lasting record; PlayerPref holds working copies, which ReloadTotals() refreshes before money is
 * compared or spent. Spending usually starts a counter tween that calls back into this class by
 * operation name.
 */
#include "game/menu/MM_manager.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/platform/App.h"
#include "engine/store/ProfileStore.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/menu/Loading.h"
#include "game/menu/MM_Animation.h"
#include "game/mission/AllMissionInfo.h"
#include "game/mission/PlayerPref.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// A list of switches reads and writes as a list of true/false values.
template <>
struct eng::Reflect<BoolEntry> {
    // The accessors get the address of one list element. BoolEntry makes that possible, because
    // std::vector<bool> packs its values and has no separate bool to point at.
    static TypeDesc describe() {
        TypeDesc d{Kind::Bool, "bool"};
        d.get = [](const void* at) { return Value(static_cast<const BoolEntry*>(at)->value); };
        d.set = [](void* at, const Value& v, std::string& err) {
            // The comma expression stores the message and then yields false, so the caller gets
            // both from one return. The element keeps its old value.
            if (!v.is<bool>())
                return err = "expected true or false, got " + std::string(v.kind_name()), false;
            // The dereference relies on the kind test above; without it a value of another kind
            // could give a null pointer here.
            static_cast<BoolEntry*>(at)->value = *v.as<bool>();
            return true;
        };
        return d;
    }
};

namespace {

using M = MM_manager;

const eng::RecordRegistration<M::Menu> menuReg("MM_manager.Menu", [](auto& t) {
    t.field("TxtMedal", &M::Menu::TxtMedal)
        .field("TxtCash", &M::Menu::TxtCash)
        .field("Gun_modal", &M::Menu::Gun_modal);
});

const eng::RecordRegistration<M::LevelSelection> levelReg("MM_manager.LevelSelection", [](auto& t) {
    t.field("LevelSelectionO", &M::LevelSelection::LevelSelectionO)
        .field("LoadingSlder", &M::LevelSelection::LoadingSlder)
        .field("Star", &M::LevelSelection::Star)
        .field("info", &M::LevelSelection::info);
});

const eng::RecordRegistration<M::Weapon> weaponReg("MM_manager.Weapon", [](auto& t) {
    using W = M::Weapon;
    t.field("Gun", &W::Gun)
        .field("slRange", &W::slRange)
        .field("slDamage", &W::slDamage)
        .field("slAccuracy", &W::slAccuracy)
        .field("slUpgRange", &W::slUpgRange)
        .field("slUpgDamage", &W::slUpgDamage)
        .field("slUpgAccuracy", &W::slUpgAccuracy)
        .field("slBRange", &W::slBRange)
        .field("slBDamage", &W::slBDamage)
        .field("slBAccuracy", &W::slBAccuracy)
        .field("slBUpgRange", &W::slBUpgRange)
        .field("slBUpgDamage", &W::slBUpgDamage)
        .field("slBUpgAccuracy", &W::slBUpgAccuracy)
        .field("slBPlusRange", &W::slBPlusRange)
        .field("slBPlusDamage", &W::slBPlusDamage)
        .field("slBPlusAccuracy", &W::slBPlusAccuracy)
        .field("range", &W::range)
        .field("damage", &W::damage)
        .field("accuracy", &W::accuracy)
        .field("upgRange", &W::upgRange)
        .field("upgDamage", &W::upgDamage)
        .field("upgAccuracy", &W::upgAccuracy)
        .field("TxtTotalDaller", &W::TxtTotalDaller)
        .field("TxtTotalMedal", &W::TxtTotalMedal)
        .field("TxtTotalGarnade", &W::TxtTotalGarnade)
        .field("TxtTotalArmor", &W::TxtTotalArmor)
        .field("Buy", &W::Buy)
        .field("upgrade", &W::upgrade)
        .field("ItemUpgrade", &W::ItemUpgrade)
        .field("TxtGunName", &W::TxtGunName)
        .field("GunName", &W::GunName)
        .field("IsBuyedByDoller", &W::IsBuyedByDoller)
        .field("GunPrice", &W::GunPrice)
        .field("upgradePrice", &W::upgradePrice)
        .field("OtherItemPrice", &W::OtherItemPrice)
        .field("primary", &W::primary)
        .field("secondary", &W::secondary)
        .field("Select_Pr_Sec", &W::Select_Pr_Sec)
        .field("UnSelect_Pr_Sec", &W::UnSelect_Pr_Sec)
        .field("LOfMondy", &W::LOfMondy)
        .field("SWantoBuyGun", &W::SWantoBuyGun)
        .field("SWantoBuyOtherItem", &W::SWantoBuyOtherItem)
        .field("SWantoUpgradeGun", &W::SWantoUpgradeGun)
        .field("SWantoUpgradeItem", &W::SWantoUpgradeItem)
        .field("SWantoUpgradeOtherItem", &W::SWantoUpgradeOtherItem)
        .field("txtCDollerBuy", &W::txtCDollerBuy)
        .field("TxtCMedalUpgrade", &W::TxtCMedalUpgrade)
        .field("CDoller", &W::CDoller)
        .field("CMedal", &W::CMedal)
        .field("CUpdrage", &W::CUpdrage)
        .field("CTxtupgradePrice", &W::CTxtupgradePrice)
        .field("CSliders", &W::CSliders)
        .field("CGarnade", &W::CGarnade)
        .field("CArmor", &W::CArmor)
        .field("BtnOtherItem", &W::BtnOtherItem)
        .field("BtnGuns", &W::BtnGuns)
        .field("grenadePrice", &W::grenadePrice)
        .field("ArmorPrice", &W::ArmorPrice)
        .field("Btnprimary", &W::Btnprimary)
        .field("BtnSecodary", &W::BtnSecodary)
        .field("BtnCheck", &W::BtnCheck)
        .field("BtnUncheck", &W::BtnUncheck)
        .field("GunPanel", &W::GunPanel);
});

const eng::RecordRegistration<M::Quest> questReg("MM_manager.Quest", [](auto& t) {
    t.field("TxtMedal", &M::Quest::TxtMedal)
        .field("TxtCash", &M::Quest::TxtCash)
        .field("TxtGarnade", &M::Quest::TxtGarnade)
        .field("TxtArmor", &M::Quest::TxtArmor);
});

const eng::RecordRegistration<M::Score> scoreReg("MM_manager.Score", [](auto& t) {
    t.field("TxtHeadshot", &M::Score::TxtHeadshot)
        .field("TxtKill", &M::Score::TxtKill)
        .field("TxtTotalTime", &M::Score::TxtTotalTime)
        .field("TxtMedal", &M::Score::TxtMedal)
        .field("TxtCash", &M::Score::TxtCash);
});

const eng::RecordRegistration<M::Store> storeReg("MM_manager.Store", [](auto& t) {
    t.field("TxtMedal", &M::Store::TxtMedal).field("TxtCash", &M::Store::TxtCash);
});

const eng::RecordRegistration<M::Tutorial> tutorialReg("MM_manager.Tutorial", [](auto& t) {
    t.field("Menu", &M::Tutorial::Menu).field("shop", &M::Tutorial::shop);
});

// Some operation names are also used as plain strings: animation_number() hands the tween
// "shopCashAnaimation", "shopMedalAnaimation", "questmadal" and "stopsound". Renaming one of these
// operations means changing those strings too, and the compiler will not notice a mismatch.
const eng::ComponentRegistration<MM_manager> reg("MM_manager", [](auto& t) {
    t.field("total_level_unlock", &M::total_level_unlock)
        .field("OBMenu", &M::OBMenu)
        .field("OBLevelselection", &M::OBLevelselection)
        .field("OBWeapon", &M::OBWeapon)
        .field("OBQuest", &M::OBQuest)
        .field("OBScore", &M::OBScore)
        .field("OBStore", &M::OBStore)
        .field("OBTutorial", &M::OBTutorial)
        .field("plus_range", &M::plus_range)
        .field("plus_demage", &M::plus_demage)
        .field("plus_accuracy", &M::plus_accuracy)
        .field("otheritem", &M::otheritem)
        .field("IsGunBuyed", &M::IsGunBuyed)
        .field("CurrentGun", &M::CurrentGun)
        .field("CurrentUpgradeGun_Level", &M::CurrentUpgradeGun_Level)
        .field("WLock", &M::WLock)
        .field("WPrimary", &M::WPrimary)
        .field("WSeconary", &M::WSeconary)
        .field("WPrice", &M::WPrice)
        .field("WTextPrice", &M::WTextPrice)
        .field("GameName", &M::GameName)
        .field("TextTotalQuest", &M::TextTotalQuest)
        .field("counting", &M::counting)
        .field("Exit_window", &M::Exit_window)
        .field("otheritemtype", &M::otheritemtype)
        .field("ColorDark", &M::ColorDark)
        .field("ColorLowAlpha", &M::ColorLowAlpha)
        .field("Turotial_primary_gun1", &M::Turotial_primary_gun1)
        .field("Turotial_wseconady_gun1", &M::Turotial_wseconady_gun1)
        .field("Turotial_primary_gun2", &M::Turotial_primary_gun2)
        .field("Turotial_wseconady_gun2", &M::Turotial_wseconady_gun2)
        .field("Tutorial_Lock_gun1", &M::Tutorial_Lock_gun1)
        .field("Tutorial_Lock_gun2", &M::Tutorial_Lock_gun2)
        .field("Tutorial_price_gun1", &M::Tutorial_price_gun1)
        .field("Tutorial_price_gun2", &M::Tutorial_price_gun2)
        .field("sprt", &M::sprt)
        .field("itemtype", &M::itemtype)
        .op("defaultvaluesset", &M::defaultvaluesset)
        .op("exitGame", &M::exitGame)
        .op("openurl", &M::openurl)
        .op("ShareLink", &M::ShareLink)
        .op("MenutoShop", &M::MenutoShop)
        .op("ShoptoMenu", &M::ShoptoMenu)
        .op("ShoptoStores", &M::ShoptoStores)
        .op("MenuToScore", &M::MenuToScore)
        .op("ResetDoler", &M::ResetDoler)
        .op("questmadal", &M::questmadal)
        .op("shopCashAnaimation", &M::shopCashAnaimation)
        .op("shopMedalAnaimation", &M::shopMedalAnaimation)
        .op("stopsound", &M::stopsound)
        .op("OpenLevel", &M::OpenLevel)
        .op("Open_Waapon", &M::Open_Waapon)
        .op("SelectGun", &M::SelectGun)
        .op("BWeapon", &M::BWeapon)
        .op("Buy_Gun", &M::Buy_Gun)
        .op("YesBuyGun", &M::YesBuyGun)
        .op("WeaponUpgrade", &M::WeaponUpgrade)
        .op("YesUpdrage", &M::YesUpdrage)
        .op("Primary", &M::Primary)
        .op("Secondary", &M::Secondary)
        .op("Tutorial_Gun1", &M::Tutorial_Gun1)
        .op("Tutorial_Gun2", &M::Tutorial_Gun2)
        .op("openOtherItem", &M::openOtherItem)
        .op("Buy_OtherItem", &M::Buy_OtherItem)
        .op("YesBuyOtherItem", &M::YesBuyOtherItem)
        .op("ItemUpgrade", &M::ItemUpgrade)
        .op("YesUpgradeItem", &M::YesUpgradeItem)
        .op("QuestTaskComplete", &M::QuestTaskComplete);
});

// Gun and item upgrade levels run from 0 (guns) or 1 (items) to this.
constexpr int MaxLevel = 4;

eng::ProfileStore& Profile() {
    return eng::Engine::current().store();
}

bool Online() {
    return eng::Engine::current().app().internet_reachable();
}

void Show(const eng::Ref<eng::SceneObject>& obj, bool on) {
    if (obj) obj->set_active(on);
}
void Show(eng::SceneObject* obj, bool on) {
    if (obj) obj->set_active(on);
}

// Entry i of a list of widgets or numbers; null (or `fallback`) outside the list, since
// indices come from the profile, whose values are never range-checked.
template <class T>
T* At(const std::vector<eng::Ref<T>>& list, int i) {
    // The sign is tested before the cast, because -1 converted to size_t becomes a huge index.
    // OpenLevel(0), for example, asks for entry -1 and gets null.
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)].get() : nullptr;
}
// A caller that must tell a missing entry from a genuine 0 has to pass its own fallback, as
// YesBuyGun() does with -1.
int At(const std::vector<int>& list, int i, int fallback = 0) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)] : fallback;
}
bool InList(size_t size, int i) {
    return i >= 0 && i < static_cast<int>(size);
}

// The Write, Show and Set helpers accept unset references and do nothing, so a scene that lacks a
// widget still runs the rest of a method.
void Write(const eng::Ref<eng::Text>& label, const std::string& text) {
    if (label) label->text = text;
}
void Write(const eng::Ref<eng::Text>& label, int number) {
    Write(label, std::to_string(number));
}
void Write(eng::Text* label, const std::string& text) {
    if (label) label->text = text;
}

void SetSlider(const eng::Ref<eng::Slider>& slider, int value) {
    if (slider) slider->set_value(static_cast<float>(value));
}

void SetSprite(const eng::Ref<eng::SceneObject>& obj, const eng::AssetRef& picture) {
    if (!obj) return;
    if (auto* image = obj->get_component<eng::Image>()) image->sprite = picture;
}

// Passing null through lets lookups be nested: a missing outer object makes the whole chain null
// instead of failing halfway.
eng::SceneObject* Child(eng::SceneObject* obj, std::string_view name) {
    return obj ? obj->find_child(name) : nullptr;
}
eng::SceneObject* Child(const eng::Ref<eng::SceneObject>& obj, std::string_view name) {
    return Child(obj.get(), name);
}
template <class T>
T* ChildComponent(eng::SceneObject* obj, std::string_view name) {
    eng::SceneObject* child = Child(obj, name);
    return child ? child->get_component<T>() : nullptr;
}

// The ready count is shown with at least two digits.
std::string TwoDigits(int n) {
    char buf[16];
    // 7 becomes "07" and 123 stays "123"; two is the minimum width and cuts nothing off.
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

int GunLevel(int gun) {
    return Profile().get_int(ProfileKey::upgrade(gun));
}

} // namespace

// ---- start-up ---------------------------------------------------------------------------

void MM_manager::awake() {
    eng::Engine& engine = eng::Engine::current();
    eng::ProfileStore& store = engine.store();
    // Sets the overall volume back to full on entering the menu, whatever level was in force
    // before.
    engine.audio().set_listener_volume(1.f);
    store.set_int(ProfileKey::TutotialComplete, 1);
    // The card list depends on the profile and the catalogue but not on the totals loaded below,
    // so it can be built first.
    BuildMissionList();
    store.set_int(ProfileKey::IsGunBuyed(0), 1);
    PlayerPref::TotalDoller = store.get_int(ProfileKey::TotalDoller);
    PlayerPref::TotalMedal = store.get_int(ProfileKey::TotalMedal);
    // These two are this component's own copies, separate from PlayerPref::TotalArmor and
    // PlayerPref::TotalGrenade, which YesBuyOtherItem() loads.
    TotalArmor = store.get_int(ProfileKey::TotalArmor);
    TotalGrenade = store.get_int(ProfileKey::TotalGarnade);
    defaultvaluesset();
    Write(OBMenu.TxtCash, PlayerPref::TotalDoller);
    Write(OBQuest.TxtCash, PlayerPref::TotalDoller);
    Write(OBMenu.TxtMedal, PlayerPref::TotalMedal);
    Write(OBQuest.TxtMedal, PlayerPref::TotalMedal);
    // Gun 0 is a valid choice, so the presence of the key and not its value shows whether a choice
    // was saved. Both choices are written together, as guns 0 and 1, which defaultvaluesset() has
    // just marked as owned.
    if (!store.has_key(ProfileKey::Primary)) {
        store.set_int(ProfileKey::Primary, 0);
        store.set_int(ProfileKey::Secandary, 1);
    }
    PlayerPref::primarygun = store.get_int(ProfileKey::Primary);
    PlayerPref::secondarygun = store.get_int(ProfileKey::Secandary);
}

void MM_manager::BuildMissionList() {
    eng::ProfileStore& store = Profile();
    const auto& cards = OBLevelselection.LevelSelectionO;
    // The list gets one slot per card, so slot i belongs to card i. A missing card or a card
    // without a slider leaves its slot null, and the users of the list test for that.
    OBLevelselection.LoadingSlder.assign(cards.size(), {});
    // A new profile starts with one unlocked mission; a stored count is left as it is.
    if (!store.has_key(ProfileKey::Total_unlock_levels)) store.set_int(ProfileKey::Total_unlock_levels, 1);
    total_level_unlock = store.get_int(ProfileKey::Total_unlock_levels);
    const AllMissionInfo* info = OBLevelselection.info.get();
    const auto& stars = OBLevelselection.Star;
    auto star = [&](int i) {
        // The star index comes from the profile, so a number outside the list gives an empty
        // picture reference instead of reading past the end.
        return InList(stars.size(), i) ? stars[static_cast<size_t>(i)] : eng::AssetRef{};
    };
    for (size_t c = 0; c < cards.size(); ++c) {
        eng::SceneObject* card = cards[c].get();
        if (!card) continue;
        const int i = static_cast<int>(c);
        // Card i shows catalogue row i, counted from 0, while mission numbers count from 1: card 0
        // is mission 1. Cards beyond the catalogue keep the text they have in the scene.
        if (info && i < info->MissionCount()) {
            Write(ChildComponent<eng::Text>(card, "LevelName"), info->MissionName[c]);
            Write(ChildComponent<eng::Text>(card, "TargetTask"), info->MissionTask[c]);
        }
        if (eng::SceneObject* bar = Child(card, "Slider")) {
            OBLevelselection.LoadingSlder[c] = bar->get_component<eng::Slider>();
            // The bar stays hidden until OpenLevel() or Loading::LoadLevel() switches it on for
            // the chosen mission. Its slider was stored first, so it can still be reached while
            // hidden.
            bar->set_active(false);
        }
        // Every card starts with the same star picture (the original draw is from 2 up to,
        // but not including, 3).
        const std::string key = ProfileKey::Star(i);
        // Written just when the key is missing, so a star value saved earlier survives the next
        // menu start.
        if (!store.has_key(key)) store.set_int(key, 2);
        auto* picture = ChildComponent<eng::Image>(card, "Stars");
        eng::SceneObject* lock = Child(card, "Lock");
        // The stored number is a count compared with an index from 0: with 3 unlocked, cards 0, 1
        // and 2 are open, which are missions 1 to 3.
        if (i < total_level_unlock) {
            if (picture) picture->sprite = star(store.get_int(key));
            Show(lock, false);
        } else {
            Show(lock, true);
            // A locked card shows picture 0 even though the profile already holds a star value for
            // it.
            if (picture) picture->sprite = star(0);
        }
    }
}

void MM_manager::defaultvaluesset() {
    // Safe to repeat, since it sets ownership flags and touches neither the totals nor the upgrade
    // levels. It keeps the two default choices, guns 0 and 1, owned.
    Profile().set_int(ProfileKey::IsGunBuyed(0), 1);
    Profile().set_int(ProfileKey::IsGunBuyed(1), 1);
}

// ---- screens, counters and links --------------------------------------------------------

void MM_manager::exitGame() {
    eng::Engine::current().app().quit();
}

void MM_manager::openurl(std::string url) {
    eng::Engine::current().app().open_url(url);
}

void MM_manager::ShareLink(std::string body) {
    eng::Engine::current().app().share_text(GameName, body);
}

void MM_manager::MenutoShop() {
    Show(OBMenu.Gun_modal, true);
}

void MM_manager::ShoptoMenu() {
    // Hides the selected gun as well as the model holder, then copies the totals to the main
    // screen, because purchases in the shop update the shop's own labels. MM_Animation calls this
    // on the back key before it slides the panels.
    Show(CurrentGun, false);
    Show(OBMenu.Gun_modal, false);
    Write(OBMenu.TxtCash, PlayerPref::TotalDoller);
    Write(OBMenu.TxtMedal, PlayerPref::TotalMedal);
}

void MM_manager::ShoptoStores() {
    Show(OBMenu.Gun_modal, false);
}

void MM_manager::MenuToScore() {
    eng::ProfileStore& store = Profile();
    // The score page reads the profile directly, so its medals and cash are the saved amounts and
    // not the PlayerPref copies.
    Write(OBScore.TxtKill, store.get_int(ProfileKey::TotalEnemiesKillsInAllMissions));
    Write(OBScore.TxtHeadshot, store.get_int(ProfileKey::TotalShotArea("HeadShot")));
    Write(OBScore.TxtMedal, store.get_int(ProfileKey::TotalMedal));
    Write(OBScore.TxtCash, store.get_int(ProfileKey::TotalDoller));
    const double played = store.get_float(ProfileKey::TotalTimePlayed);
    // Minutes are not split into hours: 3725 s gives 62 whole minutes and a remainder of 5 s,
    // shown as "62:05". Fractions of a second are dropped.
    const long long minutes = static_cast<long long>(std::floor(played / 60.0));
    const long long seconds = static_cast<long long>(std::fmod(played, 60.0));
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", minutes, seconds);
    Write(OBScore.TxtTotalTime, buf);
}

void MM_manager::ResetDoler() {
    // Despite the method's name no total is reset: the current PlayerPref values are written to
    // every label that shows them. Neither the profile nor this component's own armor and grenade
    // copies are read, so the PlayerPref values must be up to date before the call.
    for (const auto* label : {&OBMenu.TxtCash, &OBQuest.TxtCash, &OBStore.TxtCash, &OBWeapon.TxtTotalDaller})
        Write(*label, PlayerPref::TotalDoller);
    for (const auto* label :
         {&OBMenu.TxtMedal, &OBQuest.TxtMedal, &OBStore.TxtMedal, &OBWeapon.TxtTotalMedal})
        Write(*label, PlayerPref::TotalMedal);
    Write(OBWeapon.TxtTotalArmor, PlayerPref::TotalArmor);
    Write(OBWeapon.TxtTotalGarnade, PlayerPref::TotalGrenade);
}

float MM_manager::CounterDuration(int difference) {
    // The sign is dropped, so spending and earning the same amount take equally long.
    const int d = std::abs(difference);
    float step = 0.002f;
    if (d <= 5)
        step = 0.1f;
    else if (d <= 10)
        step = 0.08f;
    else if (d <= 15)
        step = 0.05f;
    else if (d <= 50)
        step = 0.02f;
    else if (d <= 100)
        step = 0.01f;
    else if (d <= 200)
        step = 0.005f;
    // The time per unit shrinks as the change grows, which keeps counts short: a change of 5 takes
    // 0.5 s, 50 takes 1 s, 200 takes 1 s and 1000 takes 2 s. The last one uses the initial step of
    // 0.002.
    return static_cast<float>(d) * step;
}

void MM_manager::animation_number(int from_value, int to_value, std::string updatefunction) {
    // The sound starts with the count, and "stopsound" is passed along to end it. The tween deals
    // with the displayed number alone; callers change and save the real total themselves, and they
    // pass the old and new amounts before doing so.
    if (counting) counting->play();
    eng::Engine::current().tweens().value(*this, static_cast<float>(from_value), static_cast<float>(to_value),
                                          CounterDuration(to_value - from_value), updatefunction,
                                          "stopsound");
}

void MM_manager::questmadal(float newvalue) {
    // The tween hands over fractional values, and the cast cuts them to whole medals for the
    // label. This and the two callbacks below change no total.
    Write(OBQuest.TxtMedal, static_cast<int>(newvalue));
    if (MM_Animation* a = Animation()) a->QuestMedalA();
}

void MM_manager::shopCashAnaimation(float newvalue) {
    Write(OBWeapon.TxtTotalDaller, static_cast<int>(newvalue));
    if (MM_Animation* a = Animation()) a->ShopCashA();
}

void MM_manager::shopMedalAnaimation(float newvalue) {
    Write(OBWeapon.TxtTotalMedal, static_cast<int>(newvalue));
    if (MM_Animation* a = Animation()) a->ShopMedalA();
}

void MM_manager::stopsound() {
    if (counting) counting->stop();
}

// Looked up on each call and null when the menu object has no mover, which is why the callers test
// the result.
MM_Animation* MM_manager::Animation() const {
    return get_component<MM_Animation>();
}

// ---- mission list -----------------------------------------------------------------------

void MM_manager::OpenLevel(int missionno) {
    // While a launch is loading, the shared state belongs to the mission on its way.
    if (auto* launcher = get_component<Loading>(); launcher && launcher->is_open_scene) return;
    // Records the choice and shows its progress bar but loads nothing; Loading::LoadLevel() starts
    // the load and sets these values again. The number is not checked against the catalogue here.
    PlayerPref::LevelNo = missionno;
    PlayerPref::MissionNo = missionno;
    // Mission numbers start at 1 and slots at 0, so mission 3 uses slot 2. A number without a slot
    // gives null, which also clears the bar left from an earlier choice.
    eng::Slider* bar = At(OBLevelselection.LoadingSlder, missionno - 1);
    PlayerPref::Menu_Loading = bar;
    if (bar) bar->object().set_active(true);
}

// ---- shared pieces of the shop ----------------------------------------------------------

void MM_manager::ReloadTotals() {
    // Overwrites the working copies with the saved amounts, so an unsaved change in PlayerPref is
    // lost. Code that changes a total therefore has to save it in the same method, as the purchase
    // methods do.
    PlayerPref::TotalDoller = Profile().get_int(ProfileKey::TotalDoller);
    PlayerPref::TotalMedal = Profile().get_int(ProfileKey::TotalMedal);
}

bool MM_manager::Owned(int gun) const {
    // Any value other than 0 counts as owned.
    return Profile().get_int(ProfileKey::IsGunBuyed(gun)) != 0;
}

void MM_manager::SetChoiceLook() {
    const auto& w = OBWeapon;
    // Compares the saved choices with the gun on show, so Gun_Num must be set before the call. At
    // most one button is lit, with primary tested first; a gun that is in neither slot leaves both
    // unlit.
    const bool isPrimary = PlayerPref::primarygun == Gun_Num;
    const bool isSecondary = !isPrimary && PlayerPref::secondarygun == Gun_Num;
    SetSprite(w.primary, isPrimary ? w.Select_Pr_Sec : w.UnSelect_Pr_Sec);
    SetSprite(w.secondary, isSecondary ? w.Select_Pr_Sec : w.UnSelect_Pr_Sec);
}

void MM_manager::HideLackOfCurrency() {
    // ShowLackOf() switches one message on and leaves the others alone, so a check method calls
    // this first or two messages could appear together. The window itself is not closed here.
    eng::SceneObject* panel = Child(OBWeapon.LOfMondy, "Panel");
    for (const char* name : {"Cash", "Medal", "Grenade", "Armor", "Cash_withoutnet", "Medal_withoutnet",
                             "Grenade_withoutnet", "Armor_withoutnet"})
        Show(Child(panel, name), false);
}

void MM_manager::ShowLackOf(const char* currency) {
    std::string name = currency;
    // Each message has an offline twin whose name has this ending: "Cash" becomes
    // "Cash_withoutnet" without a network. The child objects in the scene have to follow that
    // naming.
    if (!Online()) name += "_withoutnet";
    Show(Child(Child(OBWeapon.LOfMondy, "Panel"), name), true);
    Show(OBWeapon.LOfMondy, true);
}

// Makes the level indicator of `level` the one on show.
void MM_manager::ShowUpgradeLevel(int level) {
    // Hiding comes before showing because both can be the same object: when the level has not
    // changed, the reverse order would leave it hidden. A level without an indicator shows nothing
    // and leaves the current reference null.
    Show(CurrentUpgradeGun_Level, false);
    eng::SceneObject* indicator = At(OBWeapon.CUpdrage, level);
    Show(indicator, true);
    CurrentUpgradeGun_Level = indicator;
}

// ---- weapon shop ------------------------------------------------------------------------

void MM_manager::Open_Waapon() {
    auto& w = OBWeapon;
    // The shop opens on gun 0, and this has to be set before SetChoiceLook() and the level and
    // ownership lookups below, which all use it.
    Gun_Num = 0;
    // The five lists are sized to the number of cards, so one index reaches every part of a card.
    // Parts that a card lacks stay null and are skipped later.
    const size_t cards = w.GunPanel.size();
    WLock.assign(cards, {});
    WPrimary.assign(cards, {});
    WSeconary.assign(cards, {});
    WPrice.assign(cards, {});
    WTextPrice.assign(cards, {});
    for (size_t i = 0; i < cards; ++i) {
        eng::SceneObject* card = w.GunPanel[i].get();
        WLock[i] = Child(card, "lock");
        WPrimary[i] = Child(card, "primary");
        WSeconary[i] = Child(card, "secondary");
        WPrice[i] = Child(card, "price");
        WTextPrice[i] = ChildComponent<eng::Text>(Child(card, "price"), "Text");
    }
    SetChoiceLook();
    // The tutorial references point at the first two cards' parts, so they are taken after the
    // lists have been filled.
    Tutorial_Lock_gun1 = At(WLock, 0);
    Tutorial_Lock_gun2 = At(WLock, 1);
    Tutorial_price_gun1 = At(WPrice, 0);
    Tutorial_price_gun2 = At(WPrice, 1);

    Show(OBMenu.Gun_modal, true);
    CurrentGun = At(w.Gun, 0);
    Show(CurrentGun, true);

    // The shop's item counters read the profile, not the copies taken at menu start: a
    // rewarded video or a purchase since then has changed them.
    TotalArmor = Profile().get_int(ProfileKey::TotalArmor);
    TotalGrenade = Profile().get_int(ProfileKey::TotalGarnade);
    Write(w.TxtTotalDaller, PlayerPref::TotalDoller);
    Write(w.TxtTotalMedal, PlayerPref::TotalMedal);
    Write(w.TxtTotalArmor, TotalArmor);
    Write(w.TxtTotalGarnade, TotalGrenade);

    Write(w.TxtGunName, w.GunName.empty() ? std::string() : w.GunName[0]);
    Show(w.CGarnade, false);
    Show(w.CArmor, false);
    SetSlider(w.slRange, At(w.range, 0));
    SetSlider(w.slDamage, At(w.damage, 0));
    SetSlider(w.slAccuracy, At(w.accuracy, 0));
    SetSlider(w.slUpgRange, At(w.upgRange, 0));
    SetSlider(w.slUpgDamage, At(w.upgDamage, 0));
    SetSlider(w.slUpgAccuracy, At(w.upgAccuracy, 0));
    Profile().set_int(ProfileKey::IsGunBuyed(0), 1);
    Show(At(WPrimary, PlayerPref::primarygun), true);
    Show(At(WSeconary, PlayerPref::secondarygun), true);

    const int shownLevel = GunLevel(Gun_Num);
    // Runs over the guns and not over the cards; the bounds checks in At() cover a gun that has no
    // card. Lock and price are shown or hidden together, and the price text is written for owned
    // guns too, where it stays hidden.
    for (int i = 0; i < static_cast<int>(w.Gun.size()); ++i) {
        const bool owned = Owned(i);
        Show(At(WLock, i), !owned);
        Show(At(WPrice, i), !owned);
        if (eng::Text* price = At(WTextPrice, i)) price->text = std::to_string(At(w.GunPrice, i));
    }
    // The indicator, the buy button and the upgrade price follow the gun on show (gun 0,
    // always owned), and only its indicator is lit.
    for (const auto& indicator : w.CUpdrage)
        Show(indicator, false);
    // The loop has just hidden every indicator, so the old reference is dropped before
    // ShowUpgradeLevel() picks the new one.
    CurrentUpgradeGun_Level = nullptr;
    IsGunBuyed = Owned(Gun_Num);
    Show(w.Buy, !IsGunBuyed);
    ShowUpgradeLevel(IsGunBuyed ? shownLevel : 0);
    Write(w.CTxtupgradePrice, At(w.upgradePrice, shownLevel));

    // Upgrades end at MaxLevel: the button shows for levels 0 to 3 and disappears at 4.
    Show(w.upgrade, shownLevel < MaxLevel);
    Show(w.primary, true);
    Show(w.secondary, true);
    Show(w.BtnOtherItem, false);
    Show(w.BtnGuns, true);
}

void MM_manager::SelectGun(int Gunno) {
    auto& w = OBWeapon;
    const int g = Gunno;
    eng::ProfileStore& store = Profile();
    // Set before anything else because SetChoiceLook() compares against it, and because the buy,
    // upgrade and choice methods later act on this number without taking one of their own.
    Gun_Num = g;
    // The old model is hidden before the reference moves on; afterwards nothing here would know
    // which one to hide. A number without a model leaves no gun on show.
    Show(CurrentGun, false);
    CurrentGun = At(w.Gun, g);
    Show(CurrentGun, true);
    SetChoiceLook();
    // The current value is the gun's base plus the bonus saved by its last upgrade: a base of 40
    // with a saved bonus of 10 shows 50. The second set of sliders below shows the fully upgraded
    // values.
    SetSlider(w.slRange, At(w.range, g) + store.get_int(ProfileKey::PlusRange(g)));
    SetSlider(w.slDamage, At(w.damage, g) + store.get_int(ProfileKey::PlusDamage(g)));
    SetSlider(w.slAccuracy, At(w.accuracy, g) + store.get_int(ProfileKey::PlusAccuracy(g)));
    SetSlider(w.slUpgRange, At(w.upgRange, g));
    SetSlider(w.slUpgDamage, At(w.upgDamage, g));
    SetSlider(w.slUpgAccuracy, At(w.upgAccuracy, g));
    Write(w.TxtGunName, InList(w.GunName.size(), g) ? w.GunName[static_cast<size_t>(g)] : std::string());
    Show(w.CSliders, true);
    const int level = GunLevel(g);
    // A gun that is not owned offers just the purchase: upgrading and choosing it for a slot are
    // hidden, and its indicator is shown as level 0.
    if (!Owned(g)) {
        IsGunBuyed = false;
        Show(w.Buy, true);
        Show(w.upgrade, false);
        Show(w.primary, false);
        Show(w.secondary, false);
        Write(w.txtCDollerBuy, At(w.GunPrice, g));
        Write(w.TxtCMedalUpgrade, 50);
        ShowUpgradeLevel(0);
        Write(w.CTxtupgradePrice, At(w.upgradePrice, level));
        // The flag decides the currency. A gun without an entry in the list is priced in medals,
        // and the purchase methods apply the same rule.
        const bool cash = InList(w.IsBuyedByDoller.size(), g) && w.IsBuyedByDoller[static_cast<size_t>(g)];
        Show(w.CDoller, cash);
        Show(w.CMedal, !cash);
    } else {
        IsGunBuyed = true;
        Show(w.Buy, false);
        Show(w.upgrade, level < MaxLevel);
        Show(w.primary, true);
        Show(w.secondary, true);
        ShowUpgradeLevel(level);
        Write(w.CTxtupgradePrice, At(w.upgradePrice, level));
    }
    // Clears what openOtherItem() may have left on show, since guns and items share this screen.
    Show(w.CArmor, false);
    Show(w.CGarnade, false);
    Show(w.BtnOtherItem, false);
    Show(w.BtnGuns, true);
}

void MM_manager::BWeapon() {
    auto& w = OBWeapon;
    CurrentGun = At(w.Gun, Gun_Num);
    Show(CurrentGun, true);
    SetSlider(w.slRange, At(w.range, Gun_Num));
    SetSlider(w.slDamage, At(w.damage, Gun_Num));
    SetSlider(w.slAccuracy, At(w.accuracy, Gun_Num));
}

void MM_manager::Buy_Gun() {
    auto& w = OBWeapon;
    const int g = Gun_Num;
    // This method checks and opens windows but spends nothing. The totals are read again first,
    // because they may have changed since the shop was opened.
    ReloadTotals();
    HideLackOfCurrency();
    // A gun without a price entry or one already owned ends here with no window opened; messages
    // from an earlier check have already been cleared.
    if (!InList(w.GunPrice.size(), g) || Owned(g)) return;
    const int price = w.GunPrice[static_cast<size_t>(g)];
    const bool cash = InList(w.IsBuyedByDoller.size(), g) && w.IsBuyedByDoller[static_cast<size_t>(g)];
    if (cash) {
        // Having exactly the price is enough, which matches the test in YesBuyGun().
        if (PlayerPref::TotalDoller >= price) {
            Show(w.SWantoBuyGun, true);
            if (!Online()) {
                // Without a network the window's video offer cannot play: dim it and switch
                // its button off.
                eng::SceneObject* ads = Child(Child(w.SWantoBuyGun, "Panel"), "ADS");
                if (ads) {
                    if (auto* image = ads->get_component<eng::Image>()) image->color = ColorDark;
                    if (auto* button = ads->get_component<eng::Button>()) button->interactable = false;
                    if (auto* icon = ChildComponent<eng::Image>(ads, "icon")) icon->color = ColorLowAlpha;
                }
            }
        } else {
            ShowLackOf("Cash");
        }
    } else if (PlayerPref::TotalMedal >= price) {
        Show(w.SWantoBuyGun, true);
    } else {
        ShowLackOf("Medal");
    }
}

void MM_manager::YesBuyGun() {
    auto& w = OBWeapon;
    const int g = Gun_Num;
    ReloadTotals();
    // Confirmed once: a gun already owned, or a total that no longer covers the price (the
    // window was opened before something else spent it), buys nothing.
    const int price = At(w.GunPrice, g, -1);
    const bool cash = InList(w.IsBuyedByDoller.size(), g) && w.IsBuyedByDoller[static_cast<size_t>(g)];
    // A reference to the currency being spent, so the test, the subtraction and the save below are
    // written once for both. It must stay a reference: with a copy, PlayerPref would keep the old
    // amount.
    int& total = cash ? PlayerPref::TotalDoller : PlayerPref::TotalMedal;
    if (price < 0 || Owned(g) || total < price) {
        Show(w.SWantoBuyGun, false);
        return;
    }
    // Called while the total still holds the old amount. With 500 in hand and a price of 200, the
    // label counts from 500 to 300 in 1 s, while the real total drops at once on the next line.
    animation_number(total, total - price, cash ? "shopCashAnaimation" : "shopMedalAnaimation");
    total -= price;
    Profile().set_int(cash ? ProfileKey::TotalDoller : ProfileKey::TotalMedal, total);

    // Updates the card and the buttons in place, so the shop need not be opened again to show the
    // gun as owned.
    Show(At(WLock, g), false);
    Show(At(WPrice, g), false);
    Show(w.Buy, false);
    Show(w.upgrade, true);
    Show(w.primary, true);
    Show(w.secondary, true);
    if (cash) Show(w.SWantoBuyGun, false);
    // Ownership is saved here, and a second confirmation is then turned away by the Owned() test
    // above.
    Profile().set_int(ProfileKey::IsGunBuyed(g), 1);
    if (!cash) Show(w.SWantoBuyGun, false);
    IsGunBuyed = true;
    ShowUpgradeLevel(GunLevel(g));
}

int MM_manager::upgragevalue(int up, int org) {
    // One third of the way from the base to the full value, in whole numbers: 70 to 100 gives 10,
    // while 70 to 80 gives 3 because the remainder is dropped.
    return (up - org) / 3;
}

void MM_manager::FillUpgradeConfirmation(int g, int level) {
    auto& w = OBWeapon;
    eng::ProfileStore& store = Profile();
    // Three sets of sliders are filled for comparison: the gun as it is now, its fully upgraded
    // values, and the result of the upgrade on offer.
    SetSlider(w.slBRange, At(w.range, g) + store.get_int(ProfileKey::PlusRange(g)));
    SetSlider(w.slBDamage, At(w.damage, g) + store.get_int(ProfileKey::PlusDamage(g)));
    SetSlider(w.slBAccuracy, At(w.accuracy, g) + store.get_int(ProfileKey::PlusAccuracy(g)));
    SetSlider(w.slBUpgRange, At(w.upgRange, g));
    SetSlider(w.slBUpgDamage, At(w.upgDamage, g));
    SetSlider(w.slBUpgAccuracy, At(w.upgAccuracy, g));
    // The bonus counts from the base value and is a multiple of the step: with a base of 70, a
    // full value of 100 and level 3 it is 3 × 10 = 30, which reaches 100. The three results stay
    // in members, where YesUpdrage() picks them up.
    plus_range = level * upgragevalue(At(w.upgRange, g), At(w.range, g));
    plus_demage = level * upgragevalue(At(w.upgDamage, g), At(w.damage, g));
    plus_accuracy = level * upgragevalue(At(w.upgAccuracy, g), At(w.accuracy, g));
    SetSlider(w.slBPlusRange, At(w.range, g) + plus_range);
    SetSlider(w.slBPlusDamage, At(w.damage, g) + plus_demage);
    SetSlider(w.slBPlusAccuracy, At(w.accuracy, g) + plus_accuracy);
}

void MM_manager::WeaponUpgrade(int type) {
    auto& w = OBWeapon;
    const int g = Gun_Num;
    const int level = GunLevel(g);
    ReloadTotals();
    // Upgrade prices are listed by level and not by gun, so two guns at the same level cost the
    // same to upgrade.
    Write(w.CTxtupgradePrice, At(w.upgradePrice, level));
    HideLackOfCurrency();
    if (type == 1) {
        // A gun at the top level (or one not owned) has no upgrade to offer.
        if (level < 0 || level >= MaxLevel || !Owned(g)) return;
        // Upgrading a gun costs cash whatever currency the gun itself was bought with.
        if (PlayerPref::TotalDoller >= At(w.upgradePrice, level))
            Show(w.SWantoUpgradeGun, true);
        else
            ShowLackOf("Cash");
        // The comparison sliders are filled whether or not the player can pay.
        FillUpgradeConfirmation(g, level);
    } else if (type == 2) {
        // Type 2 is a check for a purchase and not for an upgrade: it compares medals with the
        // gun's own price and opens the purchase window.
        if (PlayerPref::TotalMedal >= At(w.GunPrice, g))
            Show(w.SWantoBuyGun, true);
        else
            ShowLackOf("Medal");
    }
}

void MM_manager::YesUpdrage(int type) {
    auto& w = OBWeapon;
    ReloadTotals();
    // Any type other than 1 ends here, with the totals refreshed and nothing bought.
    if (type != 1) return;
    const int g = Gun_Num;
    const int level = GunLevel(g);
    const int price = At(w.upgradePrice, level);
    // Repeats the tests of the check step, because the confirmation may be pressed after the cash
    // was spent or the top level was reached. A refusal just closes the window.
    if (level < 0 || level >= MaxLevel || !Owned(g) || PlayerPref::TotalDoller < price) {
        Show(w.SWantoUpgradeGun, false);
        return;
    }
    // The bonuses follow from the level being bought, whatever check ran last.
    FillUpgradeConfirmation(g, level);
    eng::ProfileStore& store = Profile();
    // The saved bonus is replaced and not added to. Each bonus is already counted from the base
    // value, so adding them up would count earlier upgrades twice.
    store.set_int(ProfileKey::PlusRange(g), plus_range);
    store.set_int(ProfileKey::PlusDamage(g), plus_demage);
    store.set_int(ProfileKey::PlusAccuracy(g), plus_accuracy);
    SetSlider(w.slRange, At(w.range, g) + plus_range);
    SetSlider(w.slDamage, At(w.damage, g) + plus_demage);
    SetSlider(w.slAccuracy, At(w.accuracy, g) + plus_accuracy);
    // The count needs the old total, so it starts before the subtraction below.
    animation_number(PlayerPref::TotalDoller, PlayerPref::TotalDoller - price, "shopCashAnaimation");
    PlayerPref::TotalDoller -= price;
    store.set_int(ProfileKey::TotalDoller, PlayerPref::TotalDoller);
    store.set_int(ProfileKey::upgrade(g), level + 1);
    // Going from level 3 to 4 makes the test 4 <= 3, which hides the button.
    Show(w.upgrade, level + 1 <= MaxLevel - 1);
    ShowUpgradeLevel(level + 1);
    // The price shown is now that of the following upgrade. If the list has no entry for that
    // level, the label shows 0.
    Write(w.CTxtupgradePrice, At(w.upgradePrice, level + 1));
    Show(w.SWantoUpgradeGun, false);
}

void MM_manager::Primary() {
    auto& w = OBWeapon;
    // The old choices are copied first, because the branches below overwrite PlayerPref and still
    // need the previous numbers for the swap.
    const int p = PlayerPref::primarygun, s = PlayerPref::secondarygun, g = Gun_Num;
    // Only an owned gun goes into a mission (the choice buttons show for owned guns only).
    if (p == g || !Owned(g)) return;
    SetSprite(w.primary, w.Select_Pr_Sec);
    SetSprite(w.secondary, w.UnSelect_Pr_Sec);
    // The marks on both old cards are cleared and then set again, so no card keeps a mark from its
    // former role.
    Show(At(WPrimary, p), false);
    Show(At(WSeconary, s), false);
    Show(At(WPrimary, g), true);
    Show(At(WSeconary, g), false);
    // Picking the current secondary gun swaps the two, so one gun cannot fill both slots. With
    // primary 0, secondary 1 and gun 1 on show, the result is primary 1 and secondary 0.
    if (s == g) {
        PlayerPref::secondarygun = p;
        Profile().set_int(ProfileKey::Secandary, p);
        Show(At(WSeconary, p), true);
        PlayerPref::primarygun = g;
        Profile().set_int(ProfileKey::Primary, g);
        Show(At(WPrimary, g), true);
    } else {
        PlayerPref::primarygun = g;
        Profile().set_int(ProfileKey::Primary, g);
        Show(At(WPrimary, g), true);
        // The secondary choice is unchanged, but its mark was cleared above and has to be put
        // back. With primary 0, secondary 1 and gun 3, gun 0 drops out and the result is 3 and 1.
        Show(At(WSeconary, s), true);
    }
}

void MM_manager::Secondary() {
    auto& w = OBWeapon;
    const int p = PlayerPref::primarygun, s = PlayerPref::secondarygun, g = Gun_Num;
    // The mirror image of Primary(): the gun already in this slot or one not owned changes
    // nothing.
    if (s == g || !Owned(g)) return;
    SetSprite(w.primary, w.UnSelect_Pr_Sec);
    SetSprite(w.secondary, w.Select_Pr_Sec);
    Show(At(WPrimary, p), false);
    Show(At(WSeconary, s), false);
    Show(At(WPrimary, g), false);
    Show(At(WSeconary, g), true);
    // Picking the current primary gun hands its slot to the old secondary: with primary 0,
    // secondary 1 and gun 0 on show, the result is primary 1 and secondary 0.
    if (p == g) {
        PlayerPref::primarygun = s;
        Profile().set_int(ProfileKey::Primary, s);
        Show(At(WPrimary, s), true);
        PlayerPref::secondarygun = g;
        Profile().set_int(ProfileKey::Secandary, g);
    } else {
        PlayerPref::secondarygun = g;
        Profile().set_int(ProfileKey::Secandary, g);
        // The primary gun stays as it was, so its cleared mark is switched on again.
        Show(At(WPrimary, p), true);
    }
}

// The tutorial's practice purchases: they spend 100 of a currency and own nothing new,
// so they spend only what the profile holds.
void MM_manager::Tutorial_Gun1() {
    // The saved amount is loaded before the test, so the limit of 100 applies to what the profile
    // holds and the total cannot fall below 0.
    ReloadTotals();
    if (PlayerPref::TotalDoller < 100) return;
    animation_number(PlayerPref::TotalDoller, PlayerPref::TotalDoller - 100, "shopCashAnaimation");
    PlayerPref::TotalDoller -= 100;
    Profile().set_int(ProfileKey::TotalDoller, PlayerPref::TotalDoller);
}

void MM_manager::Tutorial_Gun2() {
    // Just the button pictures change here; the saved secondary gun stays the same.
    SetSprite(OBWeapon.primary, OBWeapon.UnSelect_Pr_Sec);
    SetSprite(OBWeapon.secondary, OBWeapon.Select_Pr_Sec);
    ReloadTotals();
    if (PlayerPref::TotalMedal < 100) return;
    animation_number(PlayerPref::TotalMedal, PlayerPref::TotalMedal - 100, "shopMedalAnaimation");
    PlayerPref::TotalMedal -= 100;
    Profile().set_int(ProfileKey::TotalMedal, PlayerPref::TotalMedal);
}

// ---- item store -------------------------------------------------------------------------

int MM_manager::ItemPrice() const {
    if (otheritemtype == "grenade") return OBWeapon.grenadePrice;
    if (otheritemtype == "armor") return OBWeapon.ArmorPrice;
    // No real price is negative, so -1 tells the callers that no known item is selected, and they
    // stop before spending anything.
    return -1;
}

void MM_manager::openOtherItem(std::string type) {
    auto& w = OBWeapon;
    eng::ProfileStore& store = Profile();
    // Item levels start at 1, unlike gun levels, which start at 0. The grenade key stands for
    // both: if it is missing, both levels are set to 1.
    if (!store.has_key(ProfileKey::upgradegrenade)) {
        store.set_int(ProfileKey::upgradegrenade, 1);
        store.set_int(ProfileKey::upgradearmor, 1);
    }
    // Buying reads otheritemtype and upgrading reads itemtype, so they are set together here to
    // keep both actions on the same item.
    itemtype = type;
    otheritem = type;
    otheritemtype = type;
    // The key is put together from the type, and ItemUpgrade() and YesUpgradeItem() build it the
    // same way, so the three have to change together.
    const int level = store.get_int("upgrade" + type);
    Show(w.ItemUpgrade, level <= MaxLevel - 1);
    Write(ChildComponent<eng::Text>(w.ItemUpgrade.get(), "price"),
          std::to_string(At(w.OtherItemPrice, level)));
    // Items share the level indicators with the guns; showing the item's level replaces the gun's.
    ShowUpgradeLevel(level);
    Write(w.CTxtupgradePrice, At(w.upgradePrice, level));
    const bool grenade = type == "grenade";
    // A known item takes the gun's place on the screen, and the gun's sliders and slot buttons are
    // hidden with it. SelectGun() brings them back. For an unknown type the gun stays on show.
    if (grenade || type == "armor") {
        Show(CurrentGun, false);
        Write(w.TxtGunName, grenade ? "GRENADE" : "ARMOR");
        Show(w.CSliders, false);
        Show(w.primary, false);
        Show(w.secondary, false);
        Show(grenade ? w.CArmor : w.CGarnade, false);
        Show(grenade ? w.CGarnade : w.CArmor, true);
    }
    Show(w.BtnOtherItem, true);
    Show(w.BtnGuns, false);
}

void MM_manager::Buy_OtherItem() {
    auto& w = OBWeapon;
    ReloadTotals();
    eng::SceneObject* panel = Child(w.SWantoBuyOtherItem, "Panel");
    // All four pictures are hidden first, because just one is switched on below and the window may
    // still hold the one from an earlier visit.
    for (const char* name : {"Grenade", "Armor", "Grenade_withoutnet", "Armor_withoutnet"})
        Show(Child(panel, name), false);
    HideLackOfCurrency();
    const int price = ItemPrice();
    if (price < 0) return;
    // ItemPrice() has already ruled out other types, so anything that is not a grenade is armor
    // here.
    const char* item = otheritemtype == "grenade" ? "Grenade" : "Armor";
    if (PlayerPref::TotalDoller >= price) {
        Show(w.SWantoBuyOtherItem, true);
        Show(Child(panel, Online() ? std::string(item) : std::string(item) + "_withoutnet"), true);
    } else {
        // The message is chosen by the item and not by the currency: being short of cash for a
        // grenade shows "Grenade", or its offline twin.
        ShowLackOf(item);
    }
}

void MM_manager::YesBuyOtherItem() {
    auto& w = OBWeapon;
    eng::ProfileStore& store = Profile();
    ReloadTotals();
    // The counts are raised in PlayerPref and then saved, so they are loaded first; starting from
    // an old copy would overwrite items gained in the meantime.
    PlayerPref::TotalArmor = store.get_int(ProfileKey::TotalArmor);
    PlayerPref::TotalGrenade = store.get_int(ProfileKey::TotalGarnade);
    const int price = ItemPrice();
    if (price < 0 || PlayerPref::TotalDoller < price) {
        Show(w.SWantoBuyOtherItem, false);
        return;
    }
    // Unlike the gun purchase this one has no counter animation, so the cash label is written
    // directly with the new total.
    PlayerPref::TotalDoller -= price;
    store.set_int(ProfileKey::TotalDoller, PlayerPref::TotalDoller);
    Write(w.TxtTotalDaller, PlayerPref::TotalDoller);
    Show(w.SWantoBuyOtherItem, false);
    if (otheritemtype == "grenade") {
        ++PlayerPref::TotalGrenade;
        store.set_int(ProfileKey::TotalGarnade, PlayerPref::TotalGrenade);
        // Keeps this component's own copy equal to the new count; the armor branch does the same.
        TotalGrenade = PlayerPref::TotalGrenade;
        Write(w.TxtTotalGarnade, PlayerPref::TotalGrenade);
    } else {
        ++PlayerPref::TotalArmor;
        store.set_int(ProfileKey::TotalArmor, PlayerPref::TotalArmor);
        TotalArmor = PlayerPref::TotalArmor;
        Write(w.TxtTotalArmor, PlayerPref::TotalArmor);
    }
}

void MM_manager::ItemUpgrade() {
    auto& w = OBWeapon;
    const int level = Profile().get_int("upgrade" + itemtype);
    HideLackOfCurrency();
    // The top level has nothing further to offer, so no window opens.
    if (level >= MaxLevel) return;
    ReloadTotals();
    // Buying an item costs cash, but upgrading it costs medals, at a price listed by level.
    if (PlayerPref::TotalMedal >= At(w.OtherItemPrice, level)) {
        Show(w.SWantoUpgradeItem, true);
        eng::SceneObject* panel = Child(w.SWantoUpgradeItem, "Panel");
        // Both versions of the offer are hidden before the one that fits the network state is
        // shown, since that state may have changed since the last time.
        Show(Child(panel, "ADS_withoutnet"), false);
        Show(Child(panel, "ADS"), false);
        Show(Child(panel, Online() ? "ADS" : "ADS_withoutnet"), true);
    } else {
        ShowLackOf("Medal");
    }
}

void MM_manager::YesUpgradeItem() {
    auto& w = OBWeapon;
    eng::ProfileStore& store = Profile();
    ReloadTotals();
    const std::string key = "upgrade" + itemtype;
    const int level = store.get_int(key);
    const int price = At(w.OtherItemPrice, level);
    // The type is tested as well, because the profile key is built from it: an unknown type would
    // otherwise save a level under a key that belongs to no item.
    if ((itemtype != "grenade" && itemtype != "armor") || level >= MaxLevel ||
        PlayerPref::TotalMedal < price) {
        Show(w.SWantoUpgradeItem, false);
        return;
    }
    animation_number(PlayerPref::TotalMedal, PlayerPref::TotalMedal - price, "shopMedalAnaimation");
    PlayerPref::TotalMedal -= price;
    store.set_int(ProfileKey::TotalMedal, PlayerPref::TotalMedal);
    // Medals and level are saved one after the other in the same call, so the next check starts
    // from both new values.
    store.set_int(key, level + 1);
    Show(w.ItemUpgrade, level + 1 <= MaxLevel - 1);
    ShowUpgradeLevel(level + 1);
    Write(w.CTxtupgradePrice, At(w.upgradePrice, level + 1));
    Show(w.SWantoUpgradeItem, false);
    // The item's button has its own price label, which now needs the price for the following
    // level. At level 4 the button has just been hidden, so the text no longer matters.
    Write(ChildComponent<eng::Text>(w.ItemUpgrade.get(), "price"),
          std::to_string(At(w.OtherItemPrice, level + 1)));
}

// ---- quests -----------------------------------------------------------------------------

void MM_manager::QuestTaskComplete(eng::Ref<eng::SceneObject> gm) {
    // The quest entry carries its data in two sliders: "No" holds the quest number and "Price" the
    // reward in medals. If either is missing, nothing can be paid.
    auto* no = ChildComponent<eng::Slider>(gm.get(), "No");
    auto* price = ChildComponent<eng::Slider>(gm.get(), "Price");
    if (!no || !price) return;
    // Slider values are floats, and the cast cuts off any fraction, so they are expected to hold
    // whole numbers.
    const int n = static_cast<int>(no->value);
    const int reward = static_cast<int>(price->value);
    eng::ProfileStore& store = Profile();
    // A quest pays once, and only once it has reached its goal: a second press of the same
    // claim (or a claim of a quest still in progress) pays nothing.
    if (store.get_int(ProfileKey::TaskCompleted(n)) != 0 ||
        store.get_int(ProfileKey::TempPercentage(n)) < 100)
        return;
    // The quest is marked as done before the reward is added, and it is this mark that turns away
    // a repeated claim.
    store.set_int(ProfileKey::TaskCompleted(n), 1);
    ReloadTotals();
    // The count starts from the old total; the medals themselves are added and saved right after
    // it, without waiting for the animation.
    animation_number(PlayerPref::TotalMedal, PlayerPref::TotalMedal + reward, "questmadal");
    PlayerPref::TotalMedal += reward;
    store.set_int(ProfileKey::TotalMedal, PlayerPref::TotalMedal);
    Write(OBQuest.TxtCash, PlayerPref::TotalDoller);
    // The stored progress becomes a negative number that depends on the quest: quest 3 gets -30.
    // For quest numbers from 0 up the result is below 100, so the progress test above would refuse
    // another claim as well.
    store.set_int(ProfileKey::TempPercentage(n), -10 * n);
    // The number of quests ready to claim goes down by one but not below 0, even if the counter
    // was already at 0.
    PlayerPref::TotalQuest = std::max(0, PlayerPref::TotalQuest - 1);
    Write(TextTotalQuest, TwoDigits(PlayerPref::TotalQuest));
}
