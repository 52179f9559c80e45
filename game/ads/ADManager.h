#pragma once
// The game's side of the ad SDK: it starts the SDK once with the application key (a
// setting: --ad-key or $SHOOTER_AD_KEY, never a value built into the game), listens to
// every SDK event, and offers the game the banner, interstitials and rewarded videos.
//
// One manager is registered at a time and lives to the end of the process. The menu's
// manager sits alone on its own object and is carried across scene loads; a manager that
// wakes while another is registered removes itself. Mission scenes keep one on their
// mission manager's object so a mission started on its own has ads too: that one is never
// carried out of its scene (it would take the mission manager along), and when a carried
// manager is already registered it removes only itself, never the object it shares.
//
// SDK events arrive from the SDK's update() in the frame loop, on the main thread.
#include "engine/core/Component.h"

#include <string>

class ADManager : public eng::Component {
public:
    static inline eng::Ref<ADManager> _instance;
    // The SDK's application key, taken from the configuration when the manager starts.
    std::string mediationAppKey;

    // The registered manager; when none is registered, the first one found in the loaded
    // scenes, which is registered then.
    static ADManager* Instance();

    void ShowBanner();
    void HideBanner();
    void ShowInterstitial();
    bool isRewarded();
    void ShowRewarded();

    void awake() override;
    void start() override;

private:
    static void Register(ADManager& manager);
    void Subscribe();
    eng::Routine RetryInterstitial();

    bool duplicate_ = false; // woke while another manager was registered; removing itself
};
