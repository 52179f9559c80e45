/*
 * Moves the menu between its screens by sliding panels, with `status` as the single record of the
 * screen on show. The public transitions are thin wrappers that pass a pair of panels and a status
 * word to Leave() or Return(). start() uses the status to decide which panels to switch off, and
 * update() uses it to choose the way back when the back key is released. The status words
 * therefore have to agree between the transitions, ScreenOf() and update().
 */
#include "game/menu/MM_Animation.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/ui/AnimatedPanel.h"
#include "engine/ui/Canvas.h"
#include "game/menu/MM_manager.h"

namespace {

const eng::ComponentRegistration<MM_Animation> reg("MM_Animation", [](auto& t) {
    using A = MM_Animation;
    t.field("m_Canvas", &A::m_Canvas)
        .field("MainMenu", &A::MainMenu)
        .field("Store", &A::Store)
        .field("Shop", &A::Shop)
        .field("Quest", &A::Quest)
        .field("LevelSelection", &A::LevelSelection)
        .field("Score", &A::Score)
        .field("Setting", &A::Setting)
        .field("QuestMedal", &A::QuestMedal)
        .field("ShopMedal", &A::ShopMedal)
        .field("ShopCash", &A::ShopCash)
        .field("Fire", &A::Fire)
        .field("status", &A::status)
        .field("Exit_window", &A::Exit_window)
        .op("MenuToLevelSelection", &A::MenuToLevelSelection)
        .op("MenuToShop", &A::MenuToShop)
        .op("MenuToScore", &A::MenuToScore)
        .op("MenuToStore", &A::MenuToStore)
        .op("MenuToQuest", &A::MenuToQuest)
        .op("MenuToSetting", &A::MenuToSetting)
        .op("LevelSelectionToMenu", &A::LevelSelectionToMenu)
        .op("ShopToMenu", &A::ShopToMenu)
        .op("ScoreToMenu", &A::ScoreToMenu)
        .op("StoreToMenu", &A::StoreToMenu)
        .op("QuestToMenu", &A::QuestToMenu)
        .op("SettingToMenu", &A::SettingToMenu)
        .op("ShopToStore", &A::ShopToStore)
        .op("QuestMedalA", &A::QuestMedalA)
        .op("ShopCashA", &A::ShopCashA)
        .op("ShopMedalA", &A::ShopMedalA);
});

} // namespace

void MM_Animation::awake() {
    // The menu runs its own entrance.
    if (enabled()) eng::AnimatedPanel::set_auto_start(false);
}

void MM_Animation::start() {
    // Every screen is active in the scene file, so the components on them (the quest list,
    // the settings) start with the menu; only the screen on show stays (the main screen,
    // unless a screen was opened before the menu's first frame).
    const eng::Ref<eng::AnimatedPanel>* onShow = ScreenOf(status);
    // The address comparison asks which member this is, so ScreenOf() must return a pointer to the
    // member and not to a copy. The last test spares a slot that refers to the same panel as
    // MainMenu, which would otherwise be hidden with the rest.
    for (const auto* panel : {&Store, &Shop, &Quest, &LevelSelection, &Score, &Setting})
        if (*panel && panel != onShow && *panel != MainMenu) (*panel)->object().set_active(false);
    // A screen opened before the first frame was already moved in by its own transition, so just
    // the main screen needs its entrance here.
    if (MainMenu && onShow == &MainMenu) MainMenu->move_in_with_children();
    if (m_Canvas) m_Canvas->enable_input();
}

// Matching is exact and case-sensitive: "Levelselection" and "setting" are spelled as the
// transitions write them. An empty or unknown word gives the main screen.
const eng::Ref<eng::AnimatedPanel>* MM_Animation::ScreenOf(const std::string& s) const {
    if (s == "Levelselection") return &LevelSelection;
    if (s == "Shop") return &Shop;
    if (s == "Score") return &Score;
    if (s == "Store") return &Store;
    if (s == "Quest") return &Quest;
    if (s == "setting") return &Setting;
    return &MainMenu;
}

void MM_Animation::Leave(const eng::Ref<eng::AnimatedPanel>& from, const eng::Ref<eng::AnimatedPanel>& to,
                         const char* newStatus) {
    // The status changes even when a panel is not set, so the back key keeps working on a menu
    // that lacks one of its panels.
    status = newStatus;
    if (from) from->move_out_with_children();
    if (to) to->move_in_with_children();
}

void MM_Animation::Return(const eng::Ref<eng::AnimatedPanel>& from, const eng::Ref<eng::AnimatedPanel>& to,
                          const char* newStatus) {
    status = newStatus;
    if (to) to->move_in_with_children();
    if (from) from->move_out_with_children();
}

void MM_Animation::MenuToLevelSelection() {
    Leave(MainMenu, LevelSelection, "Levelselection");
}
void MM_Animation::MenuToShop() {
    Leave(MainMenu, Shop, "Shop");
}
void MM_Animation::MenuToScore() {
    Leave(MainMenu, Score, "Score");
}
void MM_Animation::MenuToStore() {
    Leave(MainMenu, Store, "Store");
}
void MM_Animation::MenuToQuest() {
    Leave(MainMenu, Quest, "Quest");
}
void MM_Animation::MenuToSetting() {
    Leave(MainMenu, Setting, "setting");
}
void MM_Animation::LevelSelectionToMenu() {
    Return(LevelSelection, MainMenu, "Menu");
}
void MM_Animation::ShopToMenu() {
    Return(Shop, MainMenu, "Menu");
}
void MM_Animation::ScoreToMenu() {
    Return(Score, MainMenu, "Menu");
}
void MM_Animation::StoreToMenu() {
    Return(Store, MainMenu, "Menu");
}
void MM_Animation::QuestToMenu() {
    Return(Quest, MainMenu, "Menu");
}
void MM_Animation::SettingToMenu() {
    Return(Setting, MainMenu, "Menu");
}
// Uses Return() although it does not lead to the main screen: the store starts sliding in before
// the shop slides out. Going back from the store then leads to the main screen, not to the shop.
void MM_Animation::ShopToStore() {
    Return(Shop, Store, "Store");
}

// This and the two methods below are called from MM_manager's counter callbacks, so a single count
// can ask for the same slide many times.
void MM_Animation::QuestMedalA() {
    if (QuestMedal) QuestMedal->move_in();
}
void MM_Animation::ShopCashA() {
    if (ShopCash) ShopCash->move_in();
}
void MM_Animation::ShopMedalA() {
    if (ShopMedal) ShopMedal->move_in();
}

// The back key calls this after leaving the score, store, quest and settings screens, but not
// after level selection or the shop.
void MM_Animation::ShowFire() {
    if (Fire) Fire->set_active(true);
}

void MM_Animation::update() {
    // An empty status switches the back key off altogether.
    if (!eng::Engine::current().input().back_released() || status.empty()) return;
    if (status == "Menu") {
        // On the main screen the key just opens the window; quitting is left to
        // MM_manager::exitGame().
        if (Exit_window) Exit_window->set_active(true);
    } else if (status == "Levelselection") {
        LevelSelectionToMenu();
    } else if (status == "Shop") {
        // The two calls have similar names but different work: the manager hides the gun models
        // and refreshes the menu's counters, while the second call slides the panels and sets the
        // status.
        if (auto* manager = get_component<MM_manager>()) manager->ShoptoMenu();
        ShopToMenu();
    } else if (status == "Score") {
        ScoreToMenu();
        ShowFire();
    } else if (status == "Store") {
        StoreToMenu();
        ShowFire();
    } else if (status == "Quest") {
        QuestToMenu();
        ShowFire();
    } else if (status == "setting") {
        SettingToMenu();
        ShowFire();
    }
}
