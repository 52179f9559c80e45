#pragma once
// What the explosives and the mines share: finding the player's weapon effects for the
// explosion flash, handing one victim of a blast its damage by the victim's layer, pushing
// its body, hiding the meshes of the blown-up object and the pitch of the blast sound.
//
// Layers route the damage: 11 the player, 13 characters and their body parts, 0 scenery,
// explosives and mines. Anything else in a blast is only pushed.
#include <glm/vec3.hpp>

namespace eng {
class AudioSource;
class Collider;
class SceneObject;
class Transform;
} // namespace eng

class WeaponEffects;

namespace Blast {

constexpr int PlayerLayer = 11;
constexpr int CharacterLayer = 13;
constexpr int SceneryLayer = 0;
constexpr float UpwardsModifier = 3.f; // metres below the blast the push comes from

// Which component of a layer-0 victim takes the damage, when it has several: an explosive
// object asks breakables, apples, explosives, mines in that order; a mine puts apples last.
enum class SceneryOrder { Explosive, Mine };

// The player's weapon effects, reached through the main camera's camera control.
WeaponEffects* FindWeaponEffects();

// Delivers `amount` to the victim by its layer, as a blast from `source` (zero attack
// direction, not the player's doing, an explosion). `piercesArmor` clears the armour flag
// first, so a running armour charge does not absorb a barrel or a grenade.
void Deliver(eng::Collider& victim, float amount, eng::Transform& source, bool piercesArmor,
             SceneryOrder order);

// An explosion impulse of `blastForce` × the victim body's mass from `from`; nothing for a
// victim without a body.
void Push(eng::Collider& victim, float blastForce, glm::vec3 from, float radius);

// Whether `obj` is `root` or lies below it.
bool InHierarchy(const eng::SceneObject& obj, const eng::SceneObject& root);

// Shows or hides every mesh renderer of the hierarchy.
void ShowMeshes(eng::SceneObject& root, bool on);

// Plays the blast sound at a pitch in [0.75 × time scale, time scale], so slow motion
// deepens it.
void PlaySound(eng::AudioSource& source);

} // namespace Blast
