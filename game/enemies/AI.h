#pragma once
// A character's brain: patrol, watch, follow and hunt on the navigation mesh, notice the
// player or characters of other factions by sight and by the sound of their shots, turn and
// shoot, and drive the model's animation, footsteps and voice.
//
// One top-level behaviour routine runs at a time (Patrol, StandWatch, or AttackTarget for a
// hunter); Patrol and StandWatch run AttackTarget nested when a target is seen or heard and
// take over again when it gives up. The loops pass every 0.3 s, so sight rays and registry
// scans run a few times a second per character. All times are seconds of the scaled game
// clock; distances metres; angles degrees.
#include "engine/core/Component.h"
#include "engine/core/Value.h"

#include <glm/vec3.hpp>
#include <string_view>
#include <vector>

namespace eng {
class Animation;
class Animator;
class AudioSource;
class Collider;
class NavMeshAgent;
class Transform;
} // namespace eng

class CameraControl;
class CharacterDamage;
class FPSRigidBodyWalker;
class NPCAttack;
class NPCRegistry;
class NPCSpawner;
class PlayerWeapons;
class WaypointGroup;
class WeaponBehavior;

// Where the last sight ray met the target.
struct AIHit {
    eng::Ref<eng::Collider> collider;
    glm::vec3 point{0.f};
    glm::vec3 normal{0.f};
    float distance = 0.f;
};

class AI : public eng::Component {
public:
    static constexpr int kSearchMask = (1 << 0) | (1 << 10) | (1 << 11) | (1 << 13) | (1 << 20);

    bool spawned = false;
    eng::Ref<eng::SceneObject> playerObj;
    eng::Ref<eng::SceneObject> playerTransform; // the player's object; its transform is the target
    eng::Ref<eng::SceneObject> NPCMgrObj;
    eng::Ref<FPSRigidBodyWalker> FPSWalker;
    eng::Ref<NPCAttack> NPCAttackComponent;
    eng::Ref<PlayerWeapons> PlayerWeaponsComponent;
    eng::Ref<WeaponBehavior> WeaponBehaviorComponent;
    eng::Ref<CharacterDamage> CharacterDamageComponent;
    eng::Ref<NPCSpawner> NPCSpawnerComponent;
    eng::Ref<NPCRegistry> NPCRegistryComponent;
    eng::Ref<AI> TargetAIComponent;
    eng::Ref<eng::NavMeshAgent> agent;
    std::vector<eng::Ref<eng::Collider>> colliders;
    bool collisionState = false;
    eng::Ref<eng::Animation> AnimationComponent;
    eng::Ref<eng::Animator> AnimatorComponent;
    bool useAnimator = false;
    eng::Ref<eng::SceneObject> objectWithAnims;
    float randomSpawnChance = 1.f;
    float runSpeed = 6.f;
    float walkSpeed = 1.f;
    float walkAnimSpeed = 1.f;
    float runAnimSpeed = 1.f;
    float speedAmt = 1.f;
    float lastRunTime = 0.f;
    float idleYaw = 0.f;
    float movingYaw = 0.f;
    float yawAmt = 0.f;
    int factionNum = 1;
    bool ignoreFriendlyFire = false;
    bool playerAttacked = false;
    float attackedTime = -16.f;
    glm::vec3 upVec{0.f, 1.f, 0.f};
    bool huntPlayer = false;
    bool patrolOnce = false;
    bool walkOnPatrol = true;
    eng::Ref<eng::SceneObject> curWayPoint;
    eng::Ref<WaypointGroup> waypointGroup;
    int firstWaypoint = 1;
    bool standWatch = false;
    bool followPlayer = false;
    bool followOnUse = false;
    bool leadPlayer = false;
    bool orderedMove = false;
    bool animInit = false;
    bool animInitialized = false;
    float commandedTime = 0.f;
    float talkedTime = 0.f;
    bool countBackwards = false;
    float pickNextDestDist = 2.5f;
    glm::vec3 startPosition{0.f};
    float spawnTime = 0.f;
    float vocalVol = 0.7f;
    eng::AssetRef stayFx1, stayFx2, followFx1, followFx2, moveToFx1, moveToFx2, jokeFx, jokeFx2;
    int jokeActivate = 33;
    float jokePlaying = 0.f;
    int jokeCount = 0;
    std::vector<eng::AssetRef> tauntSnds;
    bool cancelAttackTaunt = false;
    float lastTauntTime = 0.f;
    float tauntDelay = 2.f;
    float tauntChance = 0.5f;
    float tauntVol = 0.7f;
    std::vector<eng::AssetRef> alertSnds;
    float alertVol = 0.7f;
    bool alertTaunt = false;
    eng::Ref<eng::AudioSource> vocalFx;
    eng::Ref<eng::AudioSource> footstepsFx;
    std::vector<eng::AssetRef> footSteps;
    float footStepVol = 0.5f;
    float walkStepTime = 1.f;
    float runStepTime = 1.f;
    float stepInterval = -1.f;
    float shootRange = 15.f;
    float attackRange = 30.f;
    float listenRange = 30.f;
    float shotDuration = 0.f;
    float shootAnimSpeed = 1.f;
    float attackRangeAmt = 30.f;
    float sneakRangeMod = 0.4f;
    float shootAngle = 3.f;
    float delayShootTime = 0.35f;
    float randShotDelay = 0.75f;
    float eyeHeight = 0.4f;
    eng::Ref<eng::SceneObject> target;
    bool targetVisible = false;
    glm::vec3 targetPos{0.f};
    float attackTime = -16.f;
    bool attackFinished = true;
    bool turning = false;
    bool cancelRotate = false;
    bool followed = false;
    float targetDistance = 0.f;
    glm::vec3 targetDirection{0.f};
    bool sightBlocked = false;
    bool playerIsBehind = false;
    float targetEyeHeight = 0.f;
    bool pursueTarget = false;
    glm::vec3 lastVisibleTargetPosition{0.f};
    float timeout = 0.f;
    bool heardPlayer = false;
    bool heardTarget = false;
    bool damaged = false;
    int searchMask = kSearchMask;
    AIHit attackHit;
    int power = 0;

    // ---- operations ------------------------------------------------------------------
    void SpawnNPC();
    void GoToPosition(glm::vec3 position, bool runToPos);
    void RotateTowards(glm::vec3 position, float rotationSpeed, float turnTimer, bool attacking);
    void CommandNPC();
    void ChangeFaction(int factionChange);
    void TravelToPoint(glm::vec3 position);
    void SearchTarget();
    void SetSpeed(float speed);
    eng::SceneObject* PickNextWaypoint(eng::SceneObject* current, int number);
    void InitializeAnim();
    void CanSeeTarget();
    // Speaks a voice line once (when sound is on), pitch 0.94 to 1, fully positional.
    void PlayVoice(const eng::AssetRef& clip, float volume);
    // Stops the voice (death, a shot with cancelAttackTaunt).
    void StopVoice();

    // The player's transform, lean pivot and chest height as this brain sees them.
    eng::Transform* PlayerTransform() const;
    eng::SceneObject* LeanPivot() const;
    float PlayerChestHeight() const;
    bool TargetIsPlayerOrLean() const;
    // The target is the player, the lean pivot, or a character whose brain is enabled.
    bool TargetIsValid() const;
    float Now() const;

    // Whether `obj` is `root` or lies below it.
    static bool InHierarchy(const eng::SceneObject* obj, const eng::SceneObject* root);
    // The main camera's link to the player, or null.
    static CameraControl* MainCameraControl();

    void on_enable() override;
    void start() override;
    void on_destroy() override;

private:
    eng::Routine Patrol();
    eng::Routine StandWatch();
    eng::Routine AttackTarget();
    eng::Routine Shoot();
    eng::Routine RotateTowardsRoutine(glm::vec3 position, float rotationSpeed, float turnTimer,
                                      bool attacking);
    eng::Routine PlayFootSteps();
    eng::Routine UpdateModelYaw();

    // Steps 1 to 5 shared by Patrol and StandWatch: false when the routine must end (the
    // character turned hunter); `attacked` tells whether AttackTarget ran.
    bool LoopHead(bool& attackNow);
    void ResolvePlayer();
    void StandStill();
    void FollowSpeed();
    void CrossFade(std::string_view clip, float fade);
    void ShowIdle();
    void SetAnimBools(bool idle, bool walk, bool run);
    void SetAttacking(bool attacking);
    bool AgentHasPath() const;
    void StopAgent();
    float LoopPause() const { return animInit ? 0.f : 0.3f; }
    bool SeeOrHeard() const;

    bool pendingSpawn_ = false;
    bool registered_ = false;
    bool inert_ = false;
};
