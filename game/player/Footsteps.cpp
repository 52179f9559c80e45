/*
 * Chooses and plays the sounds of the player's feet. `start` finds the walker on the same object
 * and makes sure there is an audio source. `FootstepSfx` reads the walker's state and the ground
 * material, picks one clip list with its volume, and hands both to `PlayFrom`, which draws a clip
 * and starts it. `LandClip` stands apart: it only looks up a landing clip and leaves the playing
 * to its caller.
 */
#include "game/player/Footsteps.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "game/mission/PlayerPref.h"
#include "game/player/FPSRigidBodyWalker.h"

namespace {

const eng::ComponentRegistration<Footsteps> reg("Footsteps", [](auto& t) {
    using F = Footsteps;
    t.field("onTerrain", &F::onTerrain)
        .field("materialType", &F::materialType)
        .field("defaultSteps", &F::defaultSteps)
        .field("dirtSteps", &F::dirtSteps)
        .field("stoneSteps", &F::stoneSteps)
        .field("grassSteps", &F::grassSteps)
        .field("gravelSteps", &F::gravelSteps)
        .field("sandSteps", &F::sandSteps)
        .field("woodSteps", &F::woodSteps)
        .field("metalSteps", &F::metalSteps)
        .field("proneSteps", &F::proneSteps)
        .field("climbSounds", &F::climbSounds)
        .field("waterSounds", &F::waterSounds)
        .field("volumeAmt", &F::volumeAmt)
        .field("defaultStepVol", &F::defaultStepVol)
        .field("dirtStepVol", &F::dirtStepVol)
        .field("stoneStepVol", &F::stoneStepVol)
        .field("grassStepVol", &F::grassStepVol)
        .field("gravelStepVol", &F::gravelStepVol)
        .field("sandStepVol", &F::sandStepVol)
        .field("woodStepVol", &F::woodStepVol)
        .field("metalStepVol", &F::metalStepVol)
        .field("proneStepVol", &F::proneStepVol)
        .field("climbSoundVol", &F::climbSoundVol)
        .field("waterSoundVol", &F::waterSoundVol)
        .field("dirtTerrainIndex1", &F::dirtTerrainIndex1)
        .field("stoneTerrainIndex1", &F::stoneTerrainIndex1)
        .field("grassTerrainIndex1", &F::grassTerrainIndex1)
        .field("gravelTerrainIndex1", &F::gravelTerrainIndex1)
        .field("sandTerrainIndex1", &F::sandTerrainIndex1)
        .field("dirtLand", &F::dirtLand)
        .field("woodLand", &F::woodLand)
        .field("metalLand", &F::metalLand)
        .field("stoneLand", &F::stoneLand)
        .field("waterLand", &F::waterLand)
        .field("aSource", &F::aSource)
        .field("stepsPlayed", &F::stepsPlayed)
        .field("lastStep", &F::lastStep)
        .op("FootstepSfx", &F::FootstepSfx);
});

} // namespace

void Footsteps::start() {
    walker_ = get_component<FPSRigidBodyWalker>();
    // A source that is already assigned is kept with its own settings; the two settings below
    // apply only to one created here.
    if (!aSource) {
        auto* source = object().add_component<eng::AudioSource>();
        // A blend of 0 makes the sound flat, with no fading by distance or panning by position.
        source->spatial_blend = 0.f;
        source->play_on_awake = false;
        aSource = source;
    }
}

// Hands back a reference to a member, so the result is valid only as long as this component lives.
// Tags must match exactly, including case.
const eng::AssetRef& Footsteps::LandClip(const std::string& tag, bool climbingNow) const {
    if (!climbingNow) {
        if (tag == "Water") return waterLand;
        if (tag == "Wood") return woodLand;
        if (tag == "Metal") return metalLand;
        if (tag == "Stone") return stoneLand;
    }
    return dirtLand;
}

// An empty list or muted sound leaves `lastStep` and `stepsPlayed` untouched, so both describe
// only steps that got past this check.
void Footsteps::PlayFrom(const std::vector<eng::AssetRef>& list, float volume) {
    if (list.empty() || !PlayerPref::IsSoundOn) return;
    // The pick is used directly as an index, so the upper bound has to be exclusive: a list of 4
    // gives 0 to 3.
    const int pick = eng::random().range(0, static_cast<int>(list.size()));
    lastStep = list[static_cast<size_t>(pick)];
    ++stepsPlayed;
    if (aSource) {
        aSource->clip = lastStep;
        // The surface's own volume is scaled by the shared one: 0.5 with a `volumeAmt` of 0.8
        // plays at 0.4.
        aSource->volume = volume * volumeAmt;
        aSource->play();
    }
}

// The first matching state wins, so the order matters: a prone player in water gets the prone
// list. These three states are tested before the ground check and therefore sound even when the
// walker is not grounded.
void Footsteps::FootstepSfx() {
    FPSRigidBodyWalker* w = walker_.get();
    if (!w) return;
    if (w->prone) return PlayFrom(proneSteps, proneStepVol);
    if (w->climbing) return PlayFrom(climbSounds, climbSoundVol);
    // Holding the breath halves the volume, for example from 0.8 to 0.4.
    if (w->inWater) return PlayFrom(waterSounds, w->holdingBreath ? waterSoundVol * 0.5f : waterSoundVol);
    // Ordinary steps need ground contact and stay silent until more than 0.3 has passed since
    // `landStartTime`, so no step follows directly upon a landing.
    if (!w->grounded || eng::time().now - w->landStartTime <= 0.3) return;
    // Terrain texture weights need a terrain; scenes are built of meshes, so the ground's
    // tag decides.
    const std::string& m = materialType;
    if (m == "Wood") return PlayFrom(woodSteps, woodStepVol);
    if (m == "Metal") return PlayFrom(metalSteps, metalStepVol);
    if (m == "Dirt") return PlayFrom(dirtSteps, dirtStepVol);
    if (m == "Stone") return PlayFrom(stoneSteps, stoneStepVol);
    if (m == "Sand") return PlayFrom(sandSteps, sandStepVol);
    if (m == "Gravel") return PlayFrom(gravelSteps, gravelStepVol);
    if (m == "Grass") return PlayFrom(grassSteps, grassStepVol);
    // An empty or unlisted material ends here.
    PlayFrom(defaultSteps, defaultStepVol);
}
