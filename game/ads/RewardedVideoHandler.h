#pragma once
// The reward buttons' end of the rewarded videos. In the menu (beside MM_manager) a press
// shows a video when one is ready and grants cash, medals, a grenade or an armour charge
// with a pop-up; in a mission (beside GP_manager and ExtraItemADs) the offer buttons record
// their reward type, and the grant step hands it to the mission's offers.
//
// Every grant re-reads the profile entry it adds to, so a reward never writes back a copy
// this scene took earlier (the menu, for one, never loads the grenade and armour copies).
#include "engine/core/Component.h"

#include <string>

class RewardedVideoHandler : public eng::Component {
public:
    std::string gameID;                         // the ad network's game identifier (7 digits)
    eng::Ref<eng::SceneObject> RewardAds;       // the pop-up: "RewardText" and four icons
    eng::Ref<eng::SceneObject> RewardAds_panal; // its backing panel

    void ShowRewardedAd(std::string type);
    void ONCompleteVedioAds();

private:
    void ShowPopUp(const std::string& text, const char* icon);
};
