/*
 * Drives one character: its spawn, movement, senses, shots, voice and the player's orders.
 * on_enable and start gather references, then SpawnNPC starts one main coroutine: AttackTarget for
 * a hunter, Patrol for a character with a usable route, StandWatch otherwise. Patrol and
 * StandWatch open each pass with LoopHead, which refreshes the senses through CanSeeTarget, and
 * await AttackTarget while something is seen or heard. The coroutines talk through fields:
 * speedAmt and stepInterval for movement, target with its visible and heard flags for the senses,
 * attackFinished and attackTime for shots. A caller sets speedAmt before TravelToPoint, which
 * applies it to the agent and the animation.
 */
#include "game/enemies/AI.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/enemies/CharacterDamage.h"
#include "game/enemies/NPCAttack.h"
#include "game/enemies/NPCRegistry.h"
#include "game/enemies/NPCSpawner.h"
#include "game/enemies/WaypointGroup.h"
#include "game/mission/PlayerPref.h"
#include "game/player/CameraControl.h"
#include "game/player/FPSRigidBodyWalker.h"
#include "game/weapons/PlayerWeapons.h"
#include "game/weapons/WeaponBehavior.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdio>

namespace {

const eng::RecordRegistration<AIHit> hitReg("AIHit", [](auto& t) {
    t.field("collider", &AIHit::collider)
        .field("point", &AIHit::point)
        .field("normal", &AIHit::normal)
        .field("distance", &AIHit::distance);
});

const eng::ComponentRegistration<AI> reg("AI", [](auto& t) {
    t.field("spawned", &AI::spawned)
        .field("playerObj", &AI::playerObj)
        .field("playerTransform", &AI::playerTransform)
        .field("NPCMgrObj", &AI::NPCMgrObj)
        .field("FPSWalker", &AI::FPSWalker)
        .field("NPCAttackComponent", &AI::NPCAttackComponent)
        .field("PlayerWeaponsComponent", &AI::PlayerWeaponsComponent)
        .field("WeaponBehaviorComponent", &AI::WeaponBehaviorComponent)
        .field("CharacterDamageComponent", &AI::CharacterDamageComponent)
        .field("NPCSpawnerComponent", &AI::NPCSpawnerComponent)
        .field("NPCRegistryComponent", &AI::NPCRegistryComponent)
        .field("TargetAIComponent", &AI::TargetAIComponent)
        .field("agent", &AI::agent)
        .field("collisionState", &AI::collisionState)
        .field("AnimationComponent", &AI::AnimationComponent)
        .field("AnimatorComponent", &AI::AnimatorComponent)
        .field("useAnimator", &AI::useAnimator)
        .field("objectWithAnims", &AI::objectWithAnims)
        .field("randomSpawnChance", &AI::randomSpawnChance)
        .field("runSpeed", &AI::runSpeed)
        .field("walkSpeed", &AI::walkSpeed)
        .field("walkAnimSpeed", &AI::walkAnimSpeed)
        .field("runAnimSpeed", &AI::runAnimSpeed)
        .field("speedAmt", &AI::speedAmt)
        .field("lastRunTime", &AI::lastRunTime)
        .field("idleYaw", &AI::idleYaw)
        .field("movingYaw", &AI::movingYaw)
        .field("yawAmt", &AI::yawAmt)
        .field("factionNum", &AI::factionNum)
        .field("ignoreFriendlyFire", &AI::ignoreFriendlyFire)
        .field("playerAttacked", &AI::playerAttacked)
        .field("attackedTime", &AI::attackedTime)
        .field("upVec", &AI::upVec)
        .field("huntPlayer", &AI::huntPlayer)
        .field("patrolOnce", &AI::patrolOnce)
        .field("walkOnPatrol", &AI::walkOnPatrol)
        .field("curWayPoint", &AI::curWayPoint)
        .field("waypointGroup", &AI::waypointGroup)
        .field("firstWaypoint", &AI::firstWaypoint)
        .field("standWatch", &AI::standWatch)
        .field("followPlayer", &AI::followPlayer)
        .field("followOnUse", &AI::followOnUse)
        .field("leadPlayer", &AI::leadPlayer)
        .field("orderedMove", &AI::orderedMove)
        .field("animInit", &AI::animInit)
        .field("animInitialized", &AI::animInitialized)
        .field("commandedTime", &AI::commandedTime)
        .field("talkedTime", &AI::talkedTime)
        .field("countBackwards", &AI::countBackwards)
        .field("pickNextDestDist", &AI::pickNextDestDist)
        .field("startPosition", &AI::startPosition)
        .field("spawnTime", &AI::spawnTime)
        .field("vocalVol", &AI::vocalVol)
        .field("stayFx1", &AI::stayFx1)
        .field("stayFx2", &AI::stayFx2)
        .field("followFx1", &AI::followFx1)
        .field("followFx2", &AI::followFx2)
        .field("moveToFx1", &AI::moveToFx1)
        .field("moveToFx2", &AI::moveToFx2)
        .field("jokeFx", &AI::jokeFx)
        .field("jokeFx2", &AI::jokeFx2)
        .field("jokeActivate", &AI::jokeActivate)
        .field("jokePlaying", &AI::jokePlaying)
        .field("jokeCount", &AI::jokeCount)
        .field("tauntSnds", &AI::tauntSnds)
        .field("cancelAttackTaunt", &AI::cancelAttackTaunt)
        .field("lastTauntTime", &AI::lastTauntTime)
        .field("tauntDelay", &AI::tauntDelay)
        .field("tauntChance", &AI::tauntChance)
        .field("tauntVol", &AI::tauntVol)
        .field("alertSnds", &AI::alertSnds)
        .field("alertVol", &AI::alertVol)
        .field("alertTaunt", &AI::alertTaunt)
        .field("vocalFx", &AI::vocalFx)
        .field("footstepsFx", &AI::footstepsFx)
        .field("footSteps", &AI::footSteps)
        .field("footStepVol", &AI::footStepVol)
        .field("walkStepTime", &AI::walkStepTime)
        .field("runStepTime", &AI::runStepTime)
        .field("stepInterval", &AI::stepInterval)
        .field("shootRange", &AI::shootRange)
        .field("attackRange", &AI::attackRange)
        .field("listenRange", &AI::listenRange)
        .field("shotDuration", &AI::shotDuration)
        .field("shootAnimSpeed", &AI::shootAnimSpeed)
        .field("attackRangeAmt", &AI::attackRangeAmt)
        .field("sneakRangeMod", &AI::sneakRangeMod)
        .field("shootAngle", &AI::shootAngle)
        .field("delayShootTime", &AI::delayShootTime)
        .field("randShotDelay", &AI::randShotDelay)
        .field("eyeHeight", &AI::eyeHeight)
        .field("target", &AI::target)
        .field("targetVisible", &AI::targetVisible)
        .field("targetPos", &AI::targetPos)
        .field("attackTime", &AI::attackTime)
        .field("attackFinished", &AI::attackFinished)
        .field("turning", &AI::turning)
        .field("cancelRotate", &AI::cancelRotate)
        .field("followed", &AI::followed)
        .field("targetDistance", &AI::targetDistance)
        .field("targetDirection", &AI::targetDirection)
        .field("sightBlocked", &AI::sightBlocked)
        .field("playerIsBehind", &AI::playerIsBehind)
        .field("targetEyeHeight", &AI::targetEyeHeight)
        .field("pursueTarget", &AI::pursueTarget)
        .field("lastVisibleTargetPosition", &AI::lastVisibleTargetPosition)
        .field("timeout", &AI::timeout)
        .field("heardPlayer", &AI::heardPlayer)
        .field("heardTarget", &AI::heardTarget)
        .field("damaged", &AI::damaged)
        .field("searchMask", &AI::searchMask)
        .field("attackHit", &AI::attackHit)
        .field("power", &AI::power)
        .op("SpawnNPC", &AI::SpawnNPC)
        .op("CommandNPC", &AI::CommandNPC)
        .op("ChangeFaction", &AI::ChangeFaction)
        .op("CanSeeTarget", &AI::CanSeeTarget)
        .op("InitializeAnim", &AI::InitializeAnim);
});

// Drops the height, so a waypoint up a slope still counts as reached. An offset of (3, 5, 4)
// measures 5 this way instead of about 7.07.
glm::vec3 Flat(glm::vec3 v) {
    return {v.x, 0.f, v.z};
}

} // namespace

// ---- references --------------------------------------------------------------------------

float AI::Now() const {
    return static_cast<float>(eng::time().now);
}

eng::Transform* AI::PlayerTransform() const {
    return playerTransform ? &playerTransform->transform() : nullptr;
}

// The pivot that moves with the player's lean. It serves as a second target standing for the
// player, and is null until a walker has been found.
eng::SceneObject* AI::LeanPivot() const {
    return FPSWalker ? FPSWalker->leanObj.get() : nullptr;
}

// A quarter of the capsule's height above the player's origin: a height of 2 gives 0.5, the same
// as the fallback used without a capsule.
float AI::PlayerChestHeight() const {
    return FPSWalker && FPSWalker->capsule ? FPSWalker->capsule->height * 0.25f : 0.5f;
}

// The null test comes first because without a player or pivot those pointers are null too, and an
// empty target would otherwise compare equal to them.
bool AI::TargetIsPlayerOrLean() const {
    eng::SceneObject* t = target.get();
    return t && (t == playerTransform.get() || t == LeanPivot());
}

// The player has no AI component to check, so being the target is enough; another character must
// still have its AI enabled.
bool AI::TargetIsValid() const {
    if (!target) return false;
    if (TargetIsPlayerOrLean()) return true;
    return TargetAIComponent && TargetAIComponent->enabled();
}

// ---- lifecycle ---------------------------------------------------------------------------

bool AI::InHierarchy(const eng::SceneObject* obj, const eng::SceneObject* root) {
    // Walks up the parents, so a hit on a child collider counts for the character that owns it. A
    // null object or root gives false.
    for (; obj && root; obj = obj->parent())
        if (obj == root) return true;
    return false;
}

CameraControl* AI::MainCameraControl() {
    eng::Camera* cam = eng::Camera::main();
    return cam ? cam->object().get_component<CameraControl>() : nullptr;
}

// Reaches the player through the main camera's CameraControl. Without one, the references already
// held are left as they are, which lets on_enable try early and start try again.
void AI::ResolvePlayer() {
    CameraControl* control = MainCameraControl();
    if (!control) return;
    playerObj = control->playerObj;
    playerTransform = control->playerObj;
    if (control->weaponObj)
        PlayerWeaponsComponent = control->weaponObj->get_component_in_children<PlayerWeapons>(true);
    if (playerObj) FPSWalker = playerObj->get_component<FPSRigidBodyWalker>();
}

// Runs on each enable, so it resets the per-life state and looks up the components again. It ends
// by starting the behaviour or leaving that to start.
void AI::on_enable() {
    upVec = glm::vec3(0.f, 1.f, 0.f);
    startPosition = transform().position();
    timeout = 0.f;
    // Far enough back that the six-second "recently attacked" tests are false even when the clock
    // reads 0: -16 + 6 is -10.
    attackedTime = -16.f;
    // The collider list is rebuilt below, so LoopHead has to switch off collisions with the player
    // again.
    collisionState = false;
    // Lets CommandNPC treat the joke as finished from the first moment: for a 3 s clip this is -6,
    // and -6 + 3 is below a clock of 0.
    if (!jokeFx.path.empty())
        if (const eng::AudioClip* clip = eng::Engine::current().audio().clip(jokeFx))
            jokePlaying = -2.f * clip->length;

    // The voice and footstep sources are made once; a re-enable keeps them.
    auto makeSource = [&](float volume) {
        auto* s = object().add_component<eng::AudioSource>();
        s->volume = volume;
        s->spatial_blend = 1.f;
        s->pitch = 1.f;
        s->max_distance = 10.f;
        s->play_on_awake = false;
        return s;
    };
    if (!footstepsFx) footstepsFx = makeSource(footStepVol);
    if (!vocalFx) vocalFx = makeSource(vocalVol);

    searchMask = kSearchMask;
    if (!objectWithAnims) objectWithAnims = &object();
    if (!useAnimator) {
        AnimationComponent = objectWithAnims->get_component<eng::Animation>();
        if (eng::Animation* anim = AnimationComponent.get()) {
            // The three movement clips loop on layer -1, while shoot plays once and keeps the
            // layer it has. Clips that the model lacks are skipped.
            for (const char* name : {"idle", "walk", "run", "shoot"})
                if (eng::AnimationState* s = anim->state(name)) {
                    const bool shoot = std::string_view(name) == "shoot";
                    s->wrap = shoot ? eng::WrapMode::once : eng::WrapMode::loop;
                    if (!shoot) s->layer = -1;
                }
            if (auto* s = anim->state("walk")) s->speed = walkAnimSpeed;
            if (auto* s = anim->state("shoot")) s->speed = shootAnimSpeed;
            if (auto* s = anim->state("run")) s->speed = runAnimSpeed;
            anim->stop();
        }
    } else {
        AnimatorComponent = objectWithAnims->get_component<eng::Animator>();
    }

    ResolvePlayer();
    NPCAttackComponent = get_component<NPCAttack>();
    CharacterDamageComponent = get_component<CharacterDamage>();
    agent = get_component<eng::NavMeshAgent>();
    if (agent) {
        agent->speed = runSpeed;
        agent->acceleration = 60.f;
    }
    std::vector<eng::Collider*> found;
    object().get_components_in_children(found, true);
    colliders.assign(found.begin(), found.end());
    // LoopHead widens this copy for a while after an attack, so it starts from the plain range.
    attackRangeAmt = attackRange;
    ShowIdle();

    // The first enable waits for the first frame, so the navigation agent beside it is on
    // the mesh and a spawner that made the character has marked it before it starts.
    if (!started())
        pendingSpawn_ = true;
    else if (!spawned) {
        // The old loops are stopped before new ones start, so a character switched off and on does
        // not run two sets. One marked spawned is left out, since its spawner calls SpawnNPC.
        stop_all_routines();
        SpawnNPC();
    }
}

void AI::start() {
    NPCMgrObj = eng::Engine::current().find("NPC Manager");
    if (NPCMgrObj) NPCRegistryComponent = NPCMgrObj->get_component<NPCRegistry>();
    if (NPCRegistryComponent) {
        NPCRegistryComponent->RegisterNPC(this);
        registered_ = true;
    }
    // The player may wake after the characters; by the first frame every object is up.
    ResolvePlayer();
    // The roll is compared with the chance, so with 0.3 a roll of 0.5 removes the character and
    // about three in ten stay.
    if (eng::random().value() > randomSpawnChance) {
        // A character that does not exist this time leaves the registry at once.
        if (NPCRegistryComponent) NPCRegistryComponent->UnregisterNPC(this);
        object().scene().destroy(object());
        return;
    }
    // The conversion to int drops the fraction: 100.5 hit points give a power of 100.
    if (CharacterDamageComponent) power = static_cast<int>(CharacterDamageComponent->hitPoints);
    // Carries out the spawn that on_enable put off. A character marked spawned in the meantime is
    // left to its spawner.
    if (pendingSpawn_ && !spawned) {
        pendingSpawn_ = false;
        stop_all_routines();
        SpawnNPC();
    }
}

void AI::on_destroy() {
    // A character removed by the roll in start has already been unregistered, so this can be a
    // repeated call for it.
    if (NPCRegistryComponent) NPCRegistryComponent->UnregisterNPC(this);
}

// ---- starting ----------------------------------------------------------------------------

void AI::SpawnNPC() {
    pendingSpawn_ = false;
    // Without a usable agent no coroutine starts and the character stays inert. A later call tries
    // again, and inert_ limits the message to once until a spawn succeeds.
    if (!agent || !agent->enabled() || !agent->is_on_nav_mesh()) {
        if (!inert_)
            std::printf("<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or "
                        "reposition NPC closer to navmesh.\n");
        inert_ = true;
        return;
    }
    inert_ = false;
    // CanSeeTarget does nothing during the first second after this time.
    spawnTime = Now();
    stop_routine("PlayFootSteps");
    start_routine("PlayFootSteps", PlayFootSteps());
    // Needs a separate model object: the routine sets local angles outright, and on the
    // character's own object that would overwrite the heading RotateTowards gives it.
    if (objectWithAnims && objectWithAnims.get() != &object()) {
        stop_routine("UpdateModelYaw");
        start_routine("UpdateModelYaw", UpdateModelYaw());
    }
    // A hunter gets AttackTarget as its own routine, with neither Patrol nor StandWatch beneath
    // it. Its faction and attackRange fields are overwritten, not just overridden for the moment.
    if (huntPlayer) {
        factionNum = 2;
        target = playerTransform;
        targetEyeHeight = PlayerChestHeight();
        if (eng::Transform* p = PlayerTransform())
            lastVisibleTargetPosition = p->position() + p->up() * targetEyeHeight;
        attackRange = 2048.f;
        start_routine("AttackTarget", AttackTarget());
        speedAmt = runSpeed;
        if (eng::Transform* p = PlayerTransform()) TravelToPoint(p->position());
        return;
    }
    WaypointGroup* route = waypointGroup.get();
    // firstWaypoint counts from 1, so 1 is index 0. A value of 0 gives -1, fails the range test
    // below and leaves the character on watch.
    const int first = firstWaypoint - 1;
    if (!standWatch && route && first >= 0 && first < static_cast<int>(route->wayPoints.size()) &&
        route->wayPoints[static_cast<size_t>(first)]) {
        curWayPoint = route->wayPoints[static_cast<size_t>(first)];
        speedAmt = runSpeed;
        // The post moves to the first waypoint, so code that sends the character back to
        // startPosition leads to the route.
        startPosition = curWayPoint->transform().position();
        TravelToPoint(startPosition);
        start_routine("Patrol", Patrol());
        return;
    }
    TravelToPoint(startPosition);
    start_routine("StandWatch", StandWatch());
}

// Only records the order; a running loop acts on it in a later pass. With runToPos false,
// StandWatch walks to the new post, while Patrol with a waypoint keeps to its route. cancelRotate
// ends a turn in progress, which would hold the agent still.
void AI::GoToPosition(glm::vec3 position, bool runToPos) {
    orderedMove = runToPos;
    cancelRotate = true;
    startPosition = position;
}

void AI::ChangeFaction(int factionChange) {
    // The old target may now be on the same side, so it is dropped and the next search uses the
    // new faction number.
    target = nullptr;
    factionNum = factionChange;
}

// ---- movement and animation --------------------------------------------------------------

bool AI::AgentHasPath() const {
    // A path still being computed counts too. Otherwise SetSpeed, called right after
    // set_destination, would see no path and show idle while the character sets off.
    return agent && (agent->has_path() || agent->path_pending());
}

void AI::StopAgent() {
    if (agent && agent->enabled()) agent->stop();
}

// Refused while a shot is in progress, so the character does not slide during the attack
// animation.
void AI::TravelToPoint(glm::vec3 position) {
    if (!attackFinished || !agent || !agent->enabled()) return;
    // The destination comes before SetSpeed, which shows walk or run only when the agent has a
    // path.
    agent->set_destination(position);
    agent->resume();
    agent->speed = speedAmt;
    SetSpeed(speedAmt);
}

void AI::CrossFade(std::string_view clip, float fade) {
    if (AnimationComponent && AnimationComponent->enabled()) AnimationComponent->cross_fade(clip, fade);
}

void AI::SetAnimBools(bool idle, bool walk, bool run) {
    if (!AnimatorComponent) return;
    AnimatorComponent->set_bool("Idle", idle);
    AnimatorComponent->set_bool("Walk", walk);
    AnimatorComponent->set_bool("Run", run);
}

void AI::SetAttacking(bool attacking) {
    if (AnimatorComponent) AnimatorComponent->set_bool("Attacking", attacking);
}

// Chooses the animation and the footstep pace; it does not change the agent's speed. Anything
// above walkSpeed runs, so with walkSpeed 2 a speed of 2 walks and 5 runs. A positive speed
// without a path counts as standing.
void AI::SetSpeed(float speed) {
    const bool moving = speed > 0.f && AgentHasPath();
    if (moving) {
        const bool run = speed > walkSpeed;
        if (!useAnimator)
            CrossFade(run ? "run" : "walk", eng::Animation::default_fade);
        else {
            SetAttacking(false);
            SetAnimBools(false, !run, run);
        }
        stepInterval = run ? runStepTime : walkStepTime;
    } else {
        if (!useAnimator)
            CrossFade("idle", eng::Animation::default_fade);
        else if (AnimatorComponent) {
            // While a shot is unfinished or attackTime has not passed, Idle stays off so that it
            // does not compete with the attack.
            if (attackFinished && attackTime < Now()) {
                AnimatorComponent->set_bool("Idle", true);
                SetAttacking(false);
            } else {
                AnimatorComponent->set_bool("Idle", false);
            }
            AnimatorComponent->set_bool("Walk", false);
            AnimatorComponent->set_bool("Run", false);
        }
        // A negative interval silences PlayFootSteps and tells UpdateModelYaw to use the idle
        // angle.
        stepInterval = -1.f;
    }
}

void AI::ShowIdle() {
    if (!useAnimator)
        CrossFade("idle", 0.3f);
    else
        SetAnimBools(true, false, false);
}

// Leaves speedAmt at 0, so the next caller of TravelToPoint has to choose a speed first.
void AI::StandStill() {
    speedAmt = 0.f;
    StopAgent();
    SetSpeed(0.f);
    if (!useAnimator)
        CrossFade("idle", 0.3f);
    else if (AnimatorComponent) {
        if (attackFinished && attackTime < Now()) AnimatorComponent->set_bool("Idle", true);
        AnimatorComponent->set_bool("Walk", false);
        AnimatorComponent->set_bool("Run", false);
    }
}

// Two thresholds keep the pace from flickering. With pickNextDestDist 2.5 the character runs
// beyond 5 units, and changes to a walk when it is within 5 and more than two seconds have passed
// since it last had to run. Until then speedAmt is left alone.
void AI::FollowSpeed() {
    eng::Transform* p = PlayerTransform();
    if (!p) return;
    const float d = glm::distance(transform().position(), p->position());
    if (d > 2.f * pickNextDestDist) {
        speedAmt = runSpeed;
        lastRunTime = Now();
    } else if (lastRunTime + 2.f < Now()) {
        speedAmt = walkSpeed;
    }
}

// The first call sets animInit, which makes the calling loop wait one frame instead of 0.3 s, so
// the first movement is refreshed quickly. The next call clears it, and animInitialized keeps
// later calls from setting it again.
void AI::InitializeAnim() {
    if (!animInit && !animInitialized) {
        animInit = true;
        animInitialized = true;
    } else {
        animInit = false;
    }
}

// Goes up the route and back down it: with four points the indices run 0, 1, 2, 3, 2, 1, 0, 1.
// countBackwards remembers the direction between calls.
eng::SceneObject* AI::PickNextWaypoint(eng::SceneObject*, int number) {
    WaypointGroup* route = waypointGroup.get();
    if (!route || route->wayPoints.empty()) return nullptr;
    const int count = static_cast<int>(route->wayPoints.size());
    int next;
    if (!countBackwards) {
        if (number < count - 1)
            next = number + 1;
        else {
            countBackwards = true;
            next = number - 1;
        }
    } else if (number != 0) {
        next = number - 1;
    } else {
        countBackwards = false;
        next = 1;
    }
    // Catches a route of one point, where the steps above give -1 or 1, neither of them valid.
    if (next < 0 || next >= count) next = 0;
    return route->wayPoints[static_cast<size_t>(next)].get();
}

// ---- the behaviour loops -----------------------------------------------------------------

bool AI::SeeOrHeard() const {
    return (target && targetVisible) || heardPlayer || heardTarget;
}

// Returns false when the calling loop must end, and sets attackNow when it should await
// AttackTarget.
bool AI::LoopHead(bool& attackNow) {
    attackNow = false;
    // A character turned into a hunter while on patrol or watch is started afresh. SpawnNPC
    // launches AttackTarget separately, so the calling loop has to finish.
    if (huntPlayer) {
        SpawnNPC();
        return false;
    }
    // For six seconds after being attacked the character notices six times as far: a range of 20
    // becomes 120.
    attackRangeAmt = attackedTime + 6.f > Now() ? attackRange * 6.f : attackRange;
    // Done once per enable, as soon as the player is active and has a capsule, so the two do not
    // push each other about.
    if (!collisionState && playerObj && playerObj->active_in_hierarchy() && FPSWalker && FPSWalker->capsule) {
        eng::PhysicsWorld& physics = eng::Engine::current().physics();
        for (auto& c : colliders)
            if (c) physics.ignore_collision(*c, *FPSWalker->capsule);
        collisionState = true;
    }
    CanSeeTarget();
    if (SeeOrHeard()) {
        attackNow = true;
        return true;
    }
    // Whatever the search finds is not acted on here; attackNow stays false, and the next pass
    // checks the target with CanSeeTarget first.
    if (NPCRegistryComponent)
        NPCRegistryComponent->FindClosestTarget(&object(), this, transform().position(), attackRangeAmt,
                                                factionNum);
    return true;
}

eng::Routine AI::Patrol() {
    for (;;) {
        WaypointGroup* route = waypointGroup.get();
        // The waypoint or the route can disappear during play; the character then guards
        // startPosition.
        if (!curWayPoint || !route) {
            start_routine("StandWatch", StandWatch());
            co_return;
        }
        const glm::vec3 here = transform().position();
        const glm::vec3 waypointPosition = curWayPoint->transform().position();
        const float waypointDist = glm::distance(Flat(here), Flat(waypointPosition));
        const int waypointNumber = route->IndexOf(curWayPoint.get());
        const int last = static_cast<int>(route->wayPoints.size()) - 1;
        // True at the last point of a route walked once, or on a route of one point. With three
        // points and patrolOnce, index 2 ends the patrol.
        const bool guardHere = (patrolOnce && waypointNumber == last) || last == 0;
        // A negative index means the waypoint is not on this route, so the character takes it as
        // its post without having to reach it first.
        if (guardHere || waypointNumber < 0) {
            if (waypointDist < pickNextDestDist || waypointNumber < 0) {
                speedAmt = 0.f;
                startPosition = waypointPosition;
                start_routine("StandWatch", StandWatch());
                co_return;
            }
        } else if (waypointDist < pickNextDestDist) {
            // Kept before curWayPoint moves on, because the test below measures to the point just
            // reached.
            eng::SceneObject* reached = curWayPoint.get();
            curWayPoint = PickNextWaypoint(reached, waypointNumber);
            // A spawned character runs to its route and walks from the first point it reaches.
            if (spawned &&
                glm::distance(Flat(here), Flat(reached->transform().position())) < pickNextDestDist)
                walkOnPatrol = true;
        }

        bool attackNow = false;
        if (!LoopHead(attackNow)) co_return;
        if (attackNow) {
            // Awaited, not started as a routine, so the patrol goes on from the same waypoint when
            // the attack ends.
            co_await AttackTarget();
        } else if (attackTime < Now()) {
            // Following the player outranks an ordered move here, and both outrank the route. In
            // StandWatch an ordered move outranks following.
            if (orderedMove && !followPlayer) {
                if (glm::distance(Flat(transform().position()), Flat(startPosition)) < pickNextDestDist) {
                    StandStill();
                    // Arrival ends the patrol for good: StandWatch takes over with the ordered
                    // place as its post.
                    start_routine("StandWatch", StandWatch());
                    co_return;
                }
                speedAmt = runSpeed;
                TravelToPoint(startPosition);
            } else if (followPlayer) {
                eng::Transform* p = PlayerTransform();
                if (p && glm::distance(transform().position(), p->position()) < pickNextDestDist)
                    StandStill();
                else if (p) {
                    FollowSpeed();
                    TravelToPoint(p->position());
                }
            } else if (curWayPoint) {
                speedAmt = walkOnPatrol ? walkSpeed : runSpeed;
                TravelToPoint(curWayPoint->transform().position());
            }
        }
        co_await eng::wait_seconds(0.3f);
    }
}

eng::Routine AI::StandWatch() {
    for (;;) {
        bool attackNow = false;
        if (!LoopHead(attackNow)) co_return;
        if (attackNow) co_await AttackTarget();
        // attackTime lies two seconds after the last shot, so the character holds its ground for
        // that long before going back or following.
        if (attackTime < Now()) {
            const glm::vec3 here = transform().position();
            eng::Transform* p = PlayerTransform();
            if ((!followPlayer || orderedMove) &&
                glm::distance(Flat(here), Flat(startPosition)) > pickNextDestDist) {
                // An order is carried out at a run, while drifting back to the post is done at a
                // walk.
                speedAmt = orderedMove ? runSpeed : walkSpeed;
                InitializeAnim();
                TravelToPoint(startPosition);
            } else if (followPlayer && !orderedMove && p &&
                       glm::distance(here, p->position()) > pickNextDestDist) {
                FollowSpeed();
                InitializeAnim();
                TravelToPoint(p->position());
            } else {
                StandStill();
            }
        }
        if (animInit)
            co_await eng::next_frame();
        else
            co_await eng::wait_seconds(0.3f);
    }
}

// Pursues and shoots at the current target until it is lost, goes out of range or stays unseen too
// long, then returns to the loop that awaited it. Only the hunter's copy runs with no loop behind
// it.
eng::Routine AI::AttackTarget() {
    for (;;) {
        if (eng::time().since_level_load() < 1.0) co_await eng::wait_seconds(1.f);
        // was_set tells a target whose AI has been destroyed from one that never had an AI
        // reference, such as the player.
        if (!target || (TargetAIComponent.was_set() && !TargetAIComponent && !TargetIsPlayerOrLean()) ||
            (TargetAIComponent && !TargetAIComponent->enabled() && !huntPlayer)) {
            timeout = 0.f;
            // The heard flags have to go, because SeeOrHeard would otherwise send the calling loop
            // straight back in here.
            heardPlayer = heardTarget = damaged = false;
            TargetAIComponent = nullptr;
            co_return;
        }
        const float now = Now();
        // A taunt needs the delay to have passed and the roll to succeed. If there are alert
        // sounds, one must have been played first.
        if (tauntDelay + lastTauntTime < now && eng::random().value() < tauntChance &&
            (alertTaunt || alertSnds.empty()) && !tauntSnds.empty()) {
            PlayVoice(
                tauntSnds[static_cast<size_t>(eng::random().range(0, static_cast<int>(tauntSnds.size())))],
                tauntVol);
            lastTauntTime = now;
        }
        // Played once per encounter; alertTaunt is cleared when the search is given up, so a new
        // sighting sounds the alert again.
        if (!alertTaunt && !alertSnds.empty()) {
            PlayVoice(
                alertSnds[static_cast<size_t>(eng::random().range(0, static_cast<int>(alertSnds.size())))],
                alertVol);
            lastTauntTime = now;
            alertTaunt = true;
        }

        float distance = glm::distance(transform().position(), target->transform().position());
        if (huntPlayer) {
            InitializeAnim();
            target = playerTransform;
            speedAmt = runSpeed;
            if (target) TravelToPoint(target->transform().position());
        } else {
            if (heardPlayer && TargetIsPlayerOrLean()) {
                InitializeAnim();
                speedAmt = runSpeed;
                SearchTarget();
            }
            if (heardTarget) {
                InitializeAnim();
                speedAmt = runSpeed;
                SearchTarget();
            }
            // A target outside the current range is dropped at once, without the six-second search
            // used when sight is lost.
            if (distance > attackRangeAmt) {
                speedAmt = walkSpeed;
                target = nullptr;
                co_return;
            }
        }
        if (!target) {
            co_await eng::wait_seconds(0.3f);
            continue;
        }

        // A leaning player is aimed at through the pivot itself, so no eye height is added.
        if (pursueTarget && LeanPivot())
            lastVisibleTargetPosition = LeanPivot()->transform().position();
        else
            lastVisibleTargetPosition =
                target->transform().position() + target->transform().up() * targetEyeHeight;

        // This can clear target, which is why it is tested again on the next line.
        CanSeeTarget();
        if (target && targetVisible) {
            // Each sighting renews six seconds of memory, during which the character keeps
            // searching after it loses sight.
            timeout = Now() + 6.f;
            if (distance > shootRange) {
                if (!huntPlayer) SearchTarget();
            } else {
                // A turn in progress is left to finish; starting another on each pass would reset
                // its timer.
                if (!turning) {
                    stop_routine("RotateTowards");
                    RotateTowards(lastVisibleTargetPosition, 20.f, 2.f, true);
                }
                speedAmt = 0.f;
                SetSpeed(0.f);
                if (agent) agent->speed = 0.f;
            }
            InitializeAnim();
            // Only the stored speed is restored, ready for the next journey; the agent's own speed
            // stays as set above.
            speedAmt = runSpeed;
            const glm::vec3 eye = transform().position() + upVec * eyeHeight;
            const glm::vec3 toTarget = Flat(lastVisibleTargetPosition - eye);
            const glm::vec3 facing = Flat(transform().forward());
            // Starts at 180 so that an unknown facing prevents a shot, while a target straight
            // above or below counts as 0. Heights are ignored: facing (0, 0, 1) with the target
            // toward (1, 3, 1) gives 45 degrees. The clamp matters because rounding can push the
            // dot product past 1, where acos has no result.
            float angle = 180.f;
            if (glm::length(toTarget) > 1e-5f && glm::length(facing) > 1e-5f)
                angle = glm::degrees(std::acos(
                    glm::clamp(glm::dot(glm::normalize(toTarget), glm::normalize(facing)), -1.f, 1.f)));
            else if (glm::length(toTarget) <= 1e-5f)
                angle = 0.f;
            if (distance < shootRange && angle < shootAngle) {
                if (attackFinished)
                    co_await Shoot();
                else {
                    speedAmt = 0.f;
                    SetSpeed(0.f);
                    StopAgent();
                }
            }
        } else if (!huntPlayer && attackTime < Now()) {
            // Out of sight but still remembered, so the character runs toward the target; after
            // that the attack is given up and its flags are cleared.
            if (timeout > Now()) {
                InitializeAnim();
                speedAmt = runSpeed;
                SetSpeed(runSpeed);
                SearchTarget();
            } else {
                heardPlayer = heardTarget = alertTaunt = false;
                speedAmt = 0.f;
                SetSpeed(0.f);
                StopAgent();
                target = nullptr;
                co_return;
            }
        }
        if (animInit)
            co_await eng::next_frame();
        else
            co_await eng::wait_seconds(0.3f);
    }
}

// Runs to the target's present position. A hunter is skipped because AttackTarget already sends it
// on each pass. When the target is no longer valid, timeout is zeroed so that the search ends.
void AI::SearchTarget() {
    if (!attackFinished) return;
    if (TargetIsValid()) {
        if (!huntPlayer) {
            speedAmt = runSpeed;
            TravelToPoint(target->transform().position());
        }
        return;
    }
    timeout = 0.f;
    damaged = false;
}

eng::Routine AI::Shoot() {
    // Set before anything else: from here TravelToPoint and SearchTarget refuse to move the
    // character, and SetSpeed(0) keeps the Animator's Idle off.
    attackFinished = false;
    if (!useAnimator)
        CrossFade("shoot", 0.3f);
    else {
        SetAnimBools(false, false, false);
        SetAttacking(true);
    }
    speedAmt = 0.f;
    SetSpeed(0.f);
    StopAgent();
    co_await eng::wait_seconds(delayShootTime);
    // Looked at after the delay, since the attack component may have been removed or disabled
    // during it.
    if (NPCAttackComponent && NPCAttackComponent->enabled()) NPCAttackComponent->Fire();
    if (cancelAttackTaunt) StopVoice();
    // Besides holding the character in place, this time tells others that it fired lately:
    // CanSeeTarget reads it from a target to decide whether that target was heard.
    attackTime = Now() + 2.f;
    float wait;
    if (!useAnimator) {
        const eng::AnimationState* s = AnimationComponent ? AnimationComponent->state("shoot") : nullptr;
        // With a 1 s clip, a delay of 0.2, shotDuration 0.5 and randShotDelay 0.5, the character
        // is free again 1.7 to 2.2 s after firing.
        wait = (s ? s->length() : 0.f) + delayShootTime +
               eng::random().range(shotDuration, shotDuration + randShotDelay);
    } else {
        wait = delayShootTime + eng::random().range(shotDuration, shotDuration + 0.75f);
    }
    co_await eng::wait_seconds(wait);
    attackFinished = true;
    if (useAnimator) SetAttacking(false);
}

// Runs the turn as a named routine, so callers can stop an earlier one before asking for another.
void AI::RotateTowards(glm::vec3 position, float rotationSpeed, float turnTimer, bool attacking) {
    start_routine("RotateTowards", RotateTowardsRoutine(position, rotationSpeed, turnTimer, attacking));
}

// Stops the agent and turns a little each frame until turnTimer runs out or cancelRotate is set.
// The point is refreshed as it goes: the lean pivot when pursued, the target when attacking,
// otherwise the fixed position that was passed in.
eng::Routine AI::RotateTowardsRoutine(glm::vec3 position, float rotationSpeed, float turnTimer,
                                      bool attacking) {
    const float started = Now();
    SetSpeed(0.f);
    StopAgent();
    while (Now() - started < turnTimer && !cancelRotate) {
        turning = true;
        if (pursueTarget && LeanPivot()) {
            position = LeanPivot()->transform().position();
            lastVisibleTargetPosition = position;
        } else if (attacking && TargetIsValid()) {
            lastVisibleTargetPosition =
                target->transform().position() + target->transform().up() * targetEyeHeight;
        } else {
            lastVisibleTargetPosition = position;
        }
        const glm::vec3 dir = Flat(lastVisibleTargetPosition - transform().position());
        // Only a target straight above or below leaves no way to turn; one lying exactly
        // along an axis is faced like any other.
        if (dir.x == 0.f && dir.z == 0.f) break;
        const glm::quat want = glm::quatLookAtLH(glm::normalize(dir), glm::vec3(0.f, 1.f, 0.f));
        // The share of the remaining angle covered this frame: speed 10 and a 0.02 s frame give
        // 0.2, so the turn slows as it nears the end. The clamp keeps a long frame from turning
        // past the target.
        const float t = glm::clamp(rotationSpeed * eng::time().delta, 0.f, 1.f);
        const glm::quat turned = glm::slerp(transform().rotation(), want, t);
        // Yaw only: the character stays upright.
        const glm::vec3 fwd = Flat(turned * glm::vec3(0.f, 0.f, 1.f));
        if (glm::length(fwd) > 1e-5f)
            transform().set_rotation(glm::quatLookAtLH(glm::normalize(fwd), glm::vec3(0.f, 1.f, 0.f)));
        co_await eng::next_frame();
    }
    cancelRotate = false;
    turning = false;
}

// Checks each frame while standing, so the first step sounds as soon as stepInterval turns
// positive, and then waits one interval between steps.
eng::Routine AI::PlayFootSteps() {
    for (;;) {
        if (!footSteps.empty() && stepInterval > 0.f && footstepsFx) {
            footstepsFx->pitch = 1.f;
            footstepsFx->volume = footStepVol;
            const auto& step =
                footSteps[static_cast<size_t>(eng::random().range(0, static_cast<int>(footSteps.size())))];
            if (PlayerPref::IsSoundOn) footstepsFx->play_one_shot(step);
        }
        if (stepInterval > 0.f)
            co_await eng::wait_seconds(stepInterval);
        else
            co_await eng::next_frame();
    }
}

eng::Routine AI::UpdateModelYaw() {
    for (;;) {
        const float want = stepInterval > 0.f ? movingYaw : idleYaw;
        // The model turns at 180 degrees a second: from 0 to 45 takes a quarter of a second. The
        // last part is set exactly, so the angle does not swing about its goal.
        const float step = 180.f * eng::time().delta;
        if (std::fabs(want - yawAmt) <= step)
            yawAmt = want;
        else
            yawAmt += want > yawAmt ? step : -step;
        if (objectWithAnims) objectWithAnims->transform().set_local_euler_angles(glm::vec3(0.f, yawAmt, 0.f));
        co_await eng::next_frame();
    }
}

// ---- voice -------------------------------------------------------------------------------

void AI::PlayVoice(const eng::AssetRef& clip, float volume) {
    if (!vocalFx || clip.path.empty()) return;
    vocalFx->volume = volume;
    // A slightly different pitch each time keeps repeated lines from sounding the same.
    vocalFx->pitch = eng::random().range(0.94f, 1.f);
    vocalFx->spatial_blend = 1.f;
    if (PlayerPref::IsSoundOn) vocalFx->play_one_shot(clip);
}

void AI::StopVoice() {
    if (vocalFx) vocalFx->stop();
}

// ---- ally commands -----------------------------------------------------------------------

void AI::CommandNPC() {
    // Only faction 1 characters that allow it take orders; for others the joke count below is not
    // reached either.
    if (factionNum != 1 || !followOnUse) return;
    const float now = Now();
    // Presses within half a second of the last accepted one do not switch the order again, but
    // they still count towards the joke.
    if (commandedTime + 0.5f < now) {
        orderedMove = false;
        // Cleared so that a cancel left from an earlier order does not stop the turn started
        // below.
        cancelRotate = false;
        commandedTime = now;
        if (attackFinished && !turning) {
            stop_routine("RotateTowards");
            if (eng::Transform* p = PlayerTransform()) RotateTowards(p->position(), 10.f, 2.f, false);
        }
        const eng::AudioClip* joke =
            jokeFx.path.empty() ? nullptr : eng::Engine::current().audio().clip(jokeFx);
        // An order's spoken reply is held back while the joke is still playing; the order itself
        // takes effect all the same.
        const bool jokeQuiet = !joke || jokePlaying + joke->length < now;
        auto speak = [&](const eng::AssetRef& one, const eng::AssetRef& two) {
            if ((one.path.empty() && two.path.empty()) || !jokeQuiet || !vocalFx) return;
            // With both clips set each has an even chance; with one missing the other is used.
            const eng::AssetRef& line =
                (eng::random().value() <= 0.5f && !two.path.empty()) || one.path.empty() ? two : one;
            vocalFx->pitch = eng::random().range(0.94f, 1.f);
            vocalFx->spatial_blend = 1.f;
            if (PlayerPref::IsSoundOn) vocalFx->play_one_shot(line);
        };
        if (!followPlayer) {
            speak(followFx1, followFx2);
            followPlayer = true;
        } else {
            speak(stayFx1, stayFx2);
            // The place where the character is told to stay becomes its post.
            startPosition = transform().position();
            followPlayer = false;
        }
    }
    if (jokeFx.path.empty()) return;
    // Counts quick presses, each less than half a second after the one before. With jokeActivate 3
    // the fourth plays the joke and the count starts over. A slower press only resets the count to
    // 0 and is not counted itself.
    if (jokeCount == 0) talkedTime = now;
    if (now < talkedTime + 0.5f) {
        talkedTime = now;
        jokeCount += 1;
        if (jokeCount <= jokeActivate) return;
        const eng::AssetRef& line = !jokeFx2.path.empty() && eng::random().value() <= 0.5f ? jokeFx2 : jokeFx;
        PlayVoice(line, vocalFx ? vocalFx->volume : vocalVol);
        jokePlaying = now;
    }
    jokeCount = 0;
}

// ---- senses ------------------------------------------------------------------------------

void AI::CanSeeTarget() {
    const float now = Now();
    // Leaves target and flags as they are for the first second after a spawn.
    if (now - spawnTime < 1.f) return;
    if (!target) TargetAIComponent = nullptr;
    // A target that was switched off or lost its AI is forgotten before anything is measured
    // against it.
    if (target && ((TargetAIComponent && !TargetAIComponent->enabled()) || !target->active_in_hierarchy())) {
        target = nullptr;
        TargetAIComponent = nullptr;
        targetVisible = false;
        heardTarget = false;
        return;
    }
    eng::SceneObject* player = playerTransform.get();
    eng::SceneObject* lean = LeanPivot();
    const glm::vec3 eye = transform().position() + upVec * eyeHeight;
    const bool playerCapsule = FPSWalker && FPSWalker->capsule && player;
    // A faction 1 character takes no notice of the player here until playerAttacked is set.
    if (!(factionNum == 1 && !playerAttacked) && playerCapsule) {
        const float chest = PlayerChestHeight();
        const glm::vec3 chestPoint = player->transform().position() + player->transform().up() * chest;
        const float playerDistance = glm::distance(eye, chestPoint);
        if (!heardPlayer && !huntPlayer) {
            if (PlayerWeaponsComponent)
                WeaponBehaviorComponent = PlayerWeaponsComponent->CurrentWeaponBehaviorComponent;
            WeaponBehavior* weapon = WeaponBehaviorComponent.get();
            eng::SceneObject* t = target.get();
            // The player is heard when a weapon without silentShots fired within the last two
            // seconds, inside listenRange, and the player has not dropped lately. A character
            // already busy with another target does not react.
            if (FPSWalker->dropTime + 2.5f < now && playerDistance < listenRange &&
                (t == player || (t && t == lean) || !t) && weapon && weapon->shootStartTime + 2.f > now &&
                !weapon->silentShots) {
                if (t && t == lean) {
                    targetEyeHeight = 0.f;
                    pursueTarget = true;
                } else {
                    target = player;
                    TargetAIComponent = nullptr;
                    targetEyeHeight = chest;
                }
                timeout = now + 6.f;
                heardPlayer = true;
                return;
            }
        }
        if (huntPlayer) {
            target = player;
            TargetAIComponent = nullptr;
            targetEyeHeight = chest;
        }
        if (playerDistance < attackRangeAmt && lean) {
            const float leanAmt = std::fabs(FPSWalker->leanAmt);
            // Beyond 2 units a clear lean moves the aim to the pivot, if the character was
            // attacked lately or heard the player. Coming close or straightening up moves it back
            // to the body. The eye height is 0 for the pivot, as it is itself the point to aim at.
            if (playerDistance > 2.f && leanAmt > 0.1f && target.get() == player &&
                (attackedTime + 6.f > now || heardPlayer)) {
                target = lean;
                targetEyeHeight = 0.f;
            } else if ((playerDistance < 2.f || leanAmt < 0.1f) && target.get() == lean) {
                target = player;
                targetEyeHeight = chest;
            }
        }
    }

    if (!TargetIsPlayerOrLean() && !(target && TargetAIComponent && TargetAIComponent->enabled())) {
        targetVisible = false;
        return;
    }
    eng::Transform& tt = target->transform();
    targetPos = tt.position() + tt.up() * targetEyeHeight;
    targetDistance = glm::distance(eye, targetPos);
    // At zero distance there is no direction to normalise, so the character's own forward is used
    // and a division by zero is avoided.
    targetDirection = targetDistance > 0.f ? (targetPos - eye) / targetDistance : transform().forward();
    // Too far counts as blocked, and the ray is not cast at all.
    if (targetDistance > attackRangeAmt) {
        sightBlocked = true;
        targetVisible = false;
        return;
    }
    const std::vector<eng::RaycastHit>& hits =
        eng::Engine::current().physics().raycast_all(eye, targetDirection, targetDistance, searchMask);
    sightBlocked = false;

    const bool targetIsPlayerBody = TargetIsPlayerOrLean();
    // An unalerted character misses a player behind it. The limit of -0.45 means more than about
    // 117 degrees off its forward. Sprinting, a heard shot, an attack within six seconds or a
    // running timeout each lift this.
    if (!huntPlayer && timeout < now && attackedTime + 6.f < now && targetIsPlayerBody && !heardPlayer &&
        (!FPSWalker || !FPSWalker->sprintActive) &&
        glm::dot(targetDirection, transform().forward()) < -0.45f) {
        sightBlocked = true;
        playerIsBehind = true;
        targetVisible = false;
        return;
    }
    playerIsBehind = false;
    eng::Collider* leanCol = FPSWalker ? static_cast<eng::Collider*>(FPSWalker->leanCol.get()) : nullptr;
    eng::Collider* bodyCol = FPSWalker ? static_cast<eng::Collider*>(FPSWalker->capsule.get()) : nullptr;
    const bool holdFire = factionNum == 1 && !playerAttacked;
    // Expects hits ordered from near to far, as the first one that settles the matter ends the
    // loop. The character's own colliders are passed over, and when nothing is hit the target
    // counts as visible.
    for (const eng::RaycastHit& hit : hits) {
        const bool onTarget = AI::InHierarchy(hit.object, target.get());
        const bool onSelf = AI::InHierarchy(hit.object, &object());
        if (!onTarget && !onSelf) {
            sightBlocked = true;
            break;
        }
        // The test above already stops an ally whose line to another target crosses the player.
        // This one covers the player or the lean pivot being the target itself.
        if (holdFire && hit.collider && (hit.collider == leanCol || hit.collider == bodyCol)) {
            sightBlocked = true;
            break;
        }
        if (onTarget) {
            attackHit.collider = hit.collider;
            attackHit.point = hit.point;
            attackHit.normal = hit.normal;
            attackHit.distance = hit.distance;
            break;
        }
    }
    if (!sightBlocked) {
        targetVisible = true;
        // Set only while the lean pivot is the visible target; AttackTarget and the turning
        // routine then follow the pivot.
        pursueTarget = target.get() == lean && lean;
        return;
    }
    // Another character hidden from view is still heard if it fired recently, since its attackTime
    // runs two seconds past the shot, and stands within listenRange. That keeps the search going
    // for six more seconds.
    if (target && TargetAIComponent && !huntPlayer && TargetAIComponent->attackTime > now &&
        glm::distance(transform().position(), target->transform().position()) < listenRange) {
        heardTarget = true;
        timeout = now + 6.f;
    }
    targetVisible = false;
}
