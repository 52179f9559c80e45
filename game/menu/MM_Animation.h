#pragma once
// The menu's screen mover, on the menu object beside MM_manager. It slides the screens in
// and out, remembers which one is on show in `status`, and answers the device's back key
// by returning towards the main screen (and, on the main screen, offering to quit).
//
// Every screen change first sets `status`, then moves the outgoing and the incoming panel
// with their children. Changes back to the main screen start the incoming slide first;
// changes away from it start the outgoing one first.
#include "engine/core/Component.h"

#include <string>

namespace eng {
class AnimatedPanel;
class Canvas;
} // namespace eng

class MM_Animation : public eng::Component {
public:
    eng::Ref<eng::Canvas> m_Canvas;
    eng::Ref<eng::AnimatedPanel> MainMenu;
    eng::Ref<eng::AnimatedPanel> Store;
    eng::Ref<eng::AnimatedPanel> Shop;
    eng::Ref<eng::AnimatedPanel> Quest;
    eng::Ref<eng::AnimatedPanel> LevelSelection;
    eng::Ref<eng::AnimatedPanel> Score;
    eng::Ref<eng::AnimatedPanel> Setting;
    eng::Ref<eng::AnimatedPanel> QuestMedal;
    eng::Ref<eng::AnimatedPanel> ShopMedal;
    eng::Ref<eng::AnimatedPanel> ShopCash;
    eng::Ref<eng::SceneObject> Fire;
    std::string status = "Menu";
    eng::Ref<eng::SceneObject> Exit_window;

    void MenuToLevelSelection();
    void MenuToShop();
    void MenuToScore();
    void MenuToStore();
    void MenuToQuest();
    void MenuToSetting();
    void LevelSelectionToMenu();
    void ShopToMenu();
    void ScoreToMenu();
    void StoreToMenu();
    void QuestToMenu();
    void SettingToMenu();
    void ShopToStore();
    void QuestMedalA();
    void ShopCashA();
    void ShopMedalA();

    void awake() override;
    void start() override;
    void update() override;

private:
    void Leave(const eng::Ref<eng::AnimatedPanel>& from, const eng::Ref<eng::AnimatedPanel>& to,
               const char* newStatus);
    void Return(const eng::Ref<eng::AnimatedPanel>& from, const eng::Ref<eng::AnimatedPanel>& to,
                const char* newStatus);
    void ShowFire();
    // The panel of a screen status (the main screen's for "Menu" and anything unknown).
    const eng::Ref<eng::AnimatedPanel>* ScreenOf(const std::string& status) const;
};
