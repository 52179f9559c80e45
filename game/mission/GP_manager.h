#pragma once
// The mission manager, on the object "GP_Manager" of every mission scene. It starts the
// attempt from the shared state and the profile, runs the mission clock (up, or down for a
// timed mission), ends the attempt (complete, game over, time over) and pays its cash,
// unlocks the next mission, offers the rating prompt, carries out the buttons of the pause
// and end panels, keeps the HUD in step with the player, and counts the kills and the
// lifetime statistics.
//
// An attempt ends once. The first event that decides it (the completing report, a time-out,
// the game over itself) wins; a second ending, the same ending reached again, or a report
// after the player has fallen changes nothing and pays nothing. Leaving the scene cancels
// whatever the manager still had scheduled, so no ending of the old attempt lands on the
// next scene.
#include "engine/core/Component.h"

#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace eng {
class AudioSource;
class Camera;
class Image;
class Slider;
class Text;
} // namespace eng

class AllMissionInfo;
class FPSPlayer;
class WeaponEffects;

// The main HUD widgets.
struct GP_MainC {
    eng::Ref<eng::Text> TxtCash;
    eng::Ref<eng::Text> TxtMedal;
    eng::Ref<eng::Text> TxtHealth;
    eng::Ref<eng::Text> TxtBulletLeft;
    eng::Ref<eng::Text> TxtTime;
    eng::Ref<eng::Text> TxtKill;
    eng::Ref<eng::Text> TxtAmmo;
    eng::Ref<eng::Text> TxtGarnade;
    eng::Ref<eng::Text> TxtArmor;
    eng::Ref<eng::Image> ImgArmor;
    eng::Ref<eng::Image> PowerBar;
    eng::Ref<eng::SceneObject> crossHair1;
    eng::Ref<eng::SceneObject> crossCentre;
    eng::Ref<eng::SceneObject> Menu;
    eng::Ref<eng::SceneObject> Pause;
    eng::Ref<eng::SceneObject> Minimap;
    eng::Ref<eng::SceneObject> FPSMenu;
    eng::Ref<eng::SceneObject> GlowArmor;
    eng::Ref<eng::SceneObject> powerbar;
    eng::Ref<eng::SceneObject> ArmorAds;
    eng::Ref<eng::SceneObject> healthanimation;
};

// The scope widgets and the touch control groups hidden while scoped.
struct Zoom {
    eng::Ref<eng::SceneObject> Zoomimage;
    eng::Ref<eng::SceneObject> MainMenu;
    eng::Ref<eng::SceneObject> Jump;
    eng::Ref<eng::SceneObject> garnade;
    eng::Ref<eng::SceneObject> Gun;
    eng::Ref<eng::SceneObject> MoveInput;
    eng::Ref<eng::Slider> ZoomSlider;
    eng::Ref<eng::Camera> WeaponCamera;
};

struct GP_GameComplete {
    eng::Ref<eng::Text> TxtCash;
    eng::Ref<eng::Text> TxtQuest;
    eng::Ref<eng::Text> Hint;
    eng::Ref<eng::SceneObject> Gamecompleted;
};

struct GP_GamePause {
    eng::Ref<eng::Text> hint;
    eng::Ref<eng::SceneObject> Pause;
    eng::Ref<eng::AudioSource> music;
};

struct GP_GameOver {
    eng::Ref<eng::SceneObject> GameOver;
    eng::Ref<eng::Text> Cash;
    eng::Ref<eng::Text> Quest;
    eng::Ref<eng::Text> Hint;
};

// Per-scene mission settings.
struct GP_MissionInfo {
    int TotalExtraItemTime = 0; // minutes
    bool IsExtraItemPick = false;
    int TotalExtraItemPick = 0;
};

class GP_manager : public eng::Component {
public:
    bool is_apply_change = true;
    GP_MainC GPMain;
    Zoom GPZoom;
    GP_GameComplete GPGameCompleted;
    GP_GamePause GPGamePause;
    GP_GameOver GPGameOver;
    GP_MissionInfo GPMissionInfo;
    eng::Ref<WeaponEffects> WeaponEffectsComponent;
    float minutes = 0;
    float seconds = 0;
    float tempt = 0;
    static inline float timer = 0; // game seconds of the current attempt
    float armortime = 1.0f;
    int bulletLeft = 0;
    eng::Ref<AllMissionInfo> info;
    std::vector<std::string> hints;

    // ---- lifecycle and endings -----------------------------------------------------
    void Resetvalues();
    void Timeover(glm::vec3 point);
    void GameOver();
    void GameCompleted();
    void TimeControll();
    void ratesusandlevelcompletesave();
    eng::Routine EnjoyingWindow_in();
    void EnjoyingWindow_out();
    void RateUs(std::string url);
    void Pause();
    void Resume();
    void Replay();
    void Home();
    void NextMission();
    void musiconnoff();
    void setting();
    void unsetting();

    // ---- HUD and player aids ---------------------------------------------------------
    void Health(float health);
    void Ammo();
    void Amo(int amo, int bulletleft);
    void usegarnade();
    void usearmor();
    void StartArmor();
    void UpdateArmor(float newvalue);
    void armorend();
    void ArmorAdsShow();
    void CrossHairShow();
    void CrossHairHide();
    void CrossHairColer_red();
    void CrossHairColer_white();
    void Zoom_in1();
    void Zoom_out();
    void ValueChangeCheck();
    eng::Routine SetLayerOnAll(int layer, float delay);
    void Reset();
    void healthTextanimate();
    void magzinefullanimation();

    // ---- kill accounting and statistics ----------------------------------------------
    void KillEnemy();
    void SaveTotalHeadShoot(std::string shottype);
    void CheckMissionCompleteCondition();
    void saveTotalEnemiesInMission();
    void SaveTotalEnemiesKillInAllMission();
    void SaveTotalEnemiesKillByWeapon();
    void saveTotalTime();

    void start() override;
    void update() override;

private:
    enum class Ending { None, Failed, Completed };

    // True once the attempt's ending is decided, the scene is being left, or the player has
    // fallen: nothing may then start a (second) ending.
    bool AttemptDecided() const;
    bool PlayerDown() const;
    void BeginLeaving();
    void LoadMenu();
    void ShowClock();
    std::string RandomHint();
    void PayAttempt(const eng::Ref<eng::Text>& label);
    glm::vec3 MainCameraPosition() const;

    Ending ending_ = Ending::None;       // the ending this attempt has taken (or is taking)
    bool endingShown_ = false;           // an end panel is up and the cash is paid
    bool leaving_ = false;               // Replay, Home or NextMission is loading another scene
    static inline float timerSaved_ = 0; // part of `timer` already added to "Total Time Played"
    int shownMinutes_ = -1, shownSeconds_ = -1;
    int reserveShown_ = 0; // the reserve `TxtAmmo` shows, beside `bulletLeft`
    bool clockRed_ = false;
    uint32_t armorTween_ = 0;
    eng::Ref<FPSPlayer> player_;
};
