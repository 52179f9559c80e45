#pragma once
// The game's side of the ad SDK: initialises it once with the application key and offers
// the banner to the mission panels and the launcher.
//
// One instance is registered at a time. It lives on the mission manager's object, so it is
// not carried across scene loads: each scene's manager registers when the previous scene's
// one has gone. The SDK itself (and so the banner's state) belongs to the engine and
// outlives every scene.
#include "engine/core/Component.h"

#include <string>

class ADManager : public eng::Component {
public:
    static inline eng::Ref<ADManager> _instance;
    std::string mediationAppKey = "5f3c9a1e";

    // The registered manager; when none is, the first one found in the loaded scenes.
    static ADManager* Instance();

    void ShowBanner();
    void HideBanner();

    void awake() override;
    void start() override;
};
