#pragma once
// Footstep and landing sounds by what is underfoot, on the player body. The walker tells
// it the ground's tag (or that the ground is terrain); `FootstepSfx` plays one clip picked
// at random from the surface's list on the component's own non-positional source, only
// while sound effects are on. Prone, climbing and water have lists of their own.
#include "engine/core/Component.h"
#include "engine/core/Value.h"

#include <string>
#include <vector>

namespace eng {
class AudioSource;
}

class FPSRigidBodyWalker;

class Footsteps : public eng::Component {
public:
    bool onTerrain = false;
    std::string materialType;
    std::vector<eng::AssetRef> defaultSteps, dirtSteps, stoneSteps, grassSteps, gravelSteps, sandSteps;
    std::vector<eng::AssetRef> woodSteps, metalSteps, proneSteps, climbSounds, waterSounds;
    float volumeAmt = 1.f;
    float defaultStepVol = 1.f, dirtStepVol = 1.f, stoneStepVol = 1.f, grassStepVol = 1.f,
          gravelStepVol = 1.f;
    float sandStepVol = 1.f, woodStepVol = 1.f, metalStepVol = 1.f, proneStepVol = 1.f, climbSoundVol = 1.f;
    float waterSoundVol = 1.f;
    int dirtTerrainIndex1 = 0, dirtTerrainIndex2 = -1, dirtTerrainIndex3 = -1;
    int stoneTerrainIndex1 = 1, stoneTerrainIndex2 = -1, stoneTerrainIndex3 = -1;
    int grassTerrainIndex1 = 2, grassTerrainIndex2 = -1, grassTerrainIndex3 = -1;
    int gravelTerrainIndex1 = 3, gravelTerrainIndex2 = -1, gravelTerrainIndex3 = -1;
    int sandTerrainIndex1 = 4, sandTerrainIndex2 = -1, sandTerrainIndex3 = -1;
    eng::AssetRef dirtLand, woodLand, metalLand, stoneLand, waterLand;
    eng::Ref<eng::AudioSource> aSource;

    int stepsPlayed = 0;    // clips started, whether or not a device plays them
    eng::AssetRef lastStep; // the clip chosen last

    // The landing clip for a ground tag (climbing or an unknown tag: dirt); empty when the
    // surface has none.
    const eng::AssetRef& LandClip(const std::string& tag, bool climbingNow) const;
    void FootstepSfx();

    void start() override;

private:
    void PlayFrom(const std::vector<eng::AssetRef>& list, float volume);
    eng::Ref<FPSRigidBodyWalker> walker_;
};
