/*
 * Plays the weapon's step, jump and land clips and switches deadzone zooming. The three play
 * methods each count the request and hand their clip to a shared helper that restarts it at
 * animSpeed. start() collects the animation player and the FPSPlayer that these methods use, and
 * either may be absent.
 */
#include "game/player/WeaponPivot.h"

#include "engine/anim/Animation.h"
#include "engine/core/Reflection.h"
#include "game/player/FPSPlayer.h"

namespace {

const eng::ComponentRegistration<WeaponPivot> reg("WeaponPivot", [](auto& t) {
    t.field("noDeadzoneAiming", &WeaponPivot::noDeadzoneAiming)
        .field("deadzoneLooking", &WeaponPivot::deadzoneLooking)
        .field("deadzoneZooming", &WeaponPivot::deadzoneZooming)
        .field("swayLeadingMode", &WeaponPivot::swayLeadingMode)
        .field("wasDeadzoneZooming", &WeaponPivot::wasDeadzoneZooming)
        .field("swayLeadingFollowCrosshair", &WeaponPivot::swayLeadingFollowCrosshair)
        .field("verticalSpeed", &WeaponPivot::verticalSpeed)
        .field("horizontalSpeed", &WeaponPivot::horizontalSpeed)
        .field("swayAmount", &WeaponPivot::swayAmount)
        .field("neutralSpeed", &WeaponPivot::neutralSpeed)
        .field("animSpeed", &WeaponPivot::animSpeed)
        .field("maxFreeAimFOV", &WeaponPivot::maxFreeAimFOV)
        .field("animationComponent", &WeaponPivot::animationComponent)
        .field("stepAnims", &WeaponPivot::stepAnims)
        .field("jumpAnims", &WeaponPivot::jumpAnims)
        .field("landAnims", &WeaponPivot::landAnims)
        .op("PlayAnim", &WeaponPivot::PlayAnim)
        .op("PlayJumpAnim", &WeaponPivot::PlayJumpAnim)
        .op("PlayLandAnim", &WeaponPivot::PlayLandAnim)
        .op("ToggleDeadzoneZooming", &WeaponPivot::ToggleDeadzoneZooming);
});

// Without an animation player or a clip of that name nothing happens. The rewind comes before the
// fade so that a clip still running from the last step starts over instead of carrying on from the
// middle.
void Play(eng::Animation* anim, const char* clip, float speed) {
    if (!anim) return;
    if (auto* state = anim->state(clip)) {
        state->speed = speed;
        anim->rewind(clip);
        anim->cross_fade(clip, 0.1f);
    }
}

} // namespace

void WeaponPivot::start() {
    if (!animationComponent) animationComponent = get_component<eng::Animation>();
    // The search begins at the root because the player component need not sit on a direct ancestor
    // of the pivot.
    if (eng::SceneObject* root = object().root())
        FPSPlayerComponent = root->get_component_in_children<FPSPlayer>(true);
}

void WeaponPivot::PlayAnim() {
    // Counted before playing, so the number rises even when there is no clip to show.
    ++stepAnims;
    Play(animationComponent.get(), "WeaponPivotVert", animSpeed);
}

void WeaponPivot::PlayJumpAnim() {
    ++jumpAnims;
    Play(animationComponent.get(), "WeaponPivotJump", animSpeed);
}

void WeaponPivot::PlayLandAnim() {
    ++landAnims;
    Play(animationComponent.get(), "WeaponPivotLand", animSpeed);
}

void WeaponPivot::ToggleDeadzoneZooming() {
    // noDeadzoneAiming locks the mode: neither the switch nor its remembered previous state
    // changes.
    if (noDeadzoneAiming) return;
    wasDeadzoneZooming = deadzoneZooming;
    deadzoneZooming = !deadzoneZooming;
    // Switching the mode on hides the reticle by its alpha; switching it off doesn't touch the
    // colour.
    if (deadzoneZooming && FPSPlayerComponent) FPSPlayerComponent->reticleColor.a = 0.f;
}
